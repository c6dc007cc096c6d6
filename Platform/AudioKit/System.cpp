// The system: set-up, outputs, the objects it creates, voice allocation with stealing, the DSP
// lock and clock, and the per-frame update.

#include "Platform/AudioKit/AudioKitObjects.h"
#include "Platform/AudioKit/AudioOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

namespace AudioKit
{
namespace
{
// A handle holds the slot index plus 1 in its low 12 bits, so 4095 is the highest slot count that
// fits; the generation takes the 20 bits above.
const int kMaxChannels = 4095;
const std::uint32_t kIndexBits = 12;
const std::uint32_t kGenerationMask = 0xFFFFF;

bool Finite(float value)
{
    return std::isfinite(value);
}

// Null passes, since Set3DListenerAttributes takes a null vector to mean that the value stays.
bool FiniteVector(const Vector* v)
{
    return v == nullptr || (Finite(v->x) && Finite(v->y) && Finite(v->z));
}

// Each thread counts its own LockDSP calls. UnlockDSP refuses at 0, because unlocking a recursive
// mutex that the calling thread does not hold is undefined.
thread_local int tDSPLockDepth = 0;
} // namespace

// The downcast relies on System::Create, which makes a SystemObject for the pointer it hands out.
SystemObject& Impl(System& system)
{
    return static_cast<SystemObject&>(system);
}

SystemObject::SystemObject() {}

SystemObject::~SystemObject()
{
    // The output stops before the lock is taken: its thread renders under that lock, and waiting
    // for the thread while holding it would hang.
    if (output != nullptr)
        output->Stop();
    std::lock_guard<std::recursive_mutex> guard(lock);
    ReleaseEverything();
}

// Slot 4 in generation 3 gives 3 << 12 | 5 = 12293. The plus 1 keeps a handle from being 0, which
// stands for no voice.
std::uint32_t SystemObject::HandleOf(std::size_t index) const
{
    return (voices[index].generation << kIndexBits) | static_cast<std::uint32_t>(index + 1);
}

// Undoes HandleOf and answers null for a handle whose voice is gone. FreeVoice raises the slot's
// generation, so 12293 stops matching once slot 4 has moved on to generation 4.
Voice* SystemObject::FindVoice(std::uint32_t handle)
{
    // Low bits of 0 wrap to a huge index here, which the size check refuses.
    const std::uint32_t index = (handle & ((1u << kIndexBits) - 1)) - 1;
    if (handle == 0 || index >= voices.size())
        return nullptr;
    Voice& voice = voices[index];
    if (!voice.inUse || voice.generation != (handle >> kIndexBits))
        return nullptr;
    return &voice;
}

const Voice* SystemObject::FindVoice(std::uint32_t handle) const
{
    return const_cast<SystemObject*>(this)->FindVoice(handle);
}

// Ends a voice and leaves its slot at default values in the next generation, which makes the old
// handles stale. The slot index comes from the voice's address, so the argument has to be an
// element of voices and not a copy.
void SystemObject::FreeVoice(Voice& voice)
{
    const std::size_t index = static_cast<std::size_t>(&voice - voices.data());
    // HandleOf needs the old generation, so the sound lets go of the voice before the slot is
    // reset. A stream that already names another voice keeps that handle.
    if (voice.sound != nullptr && voice.sound->streamVoice == HandleOf(index))
        voice.sound->streamVoice = 0;
    // After 0xFFFFF the generation goes on at 1, passing over 0.
    std::uint32_t generation = (voice.generation + 1) & kGenerationMask;
    if (generation == 0)
        generation = 1;
    voice = Voice();
    voice.generation = generation;
}

// Takes a group out of the tree while its voices play on: they move to the master group, the child
// groups move to the parent, and the DSPs are left without a group. Moving the children needs
// group.parent, so that link is cut only afterwards.
void SystemObject::DetachGroup(ChannelGroupObject& group)
{
    for (Voice& voice : voices)
    {
        if (voice.inUse && voice.group == &group)
            voice.group = master;
    }
    for (ChannelGroupObject* child : group.children)
    {
        child->parent = group.parent;
        if (group.parent != nullptr)
            group.parent->children.push_back(child);
    }
    group.children.clear();
    if (group.parent != nullptr)
    {
        std::vector<ChannelGroupObject*>& siblings = group.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &group), siblings.end());
        group.parent = nullptr;
    }
    // Unlinked directly, since DetachDSP would erase from group.dsps while this loop walks it.
    for (DSPObject* dsp : group.dsps)
        dsp->group = nullptr;
    group.dsps.clear();
}

// Cuts both links, the entry in the group's list and dsp.group, and resets the filter. A DSP that
// is in no group returns before the reset.
void SystemObject::DetachDSP(DSPObject& dsp)
{
    if (dsp.group == nullptr)
        return;
    std::vector<DSPObject*>& chain = dsp.group->dsps;
    chain.erase(std::remove(chain.begin(), chain.end(), &dsp), chain.end());
    dsp.group = nullptr;
    dsp.filter.Reset();
}

// Drops the objects the system owns, so plain pointers that callers still hold to its sounds,
// groups, DSPs and reverbs dangle afterwards. The destructor, Close and a failed Init call it
// under the lock, after the output has stopped.
void SystemObject::ReleaseEverything()
{
    // Voices go first: FreeVoice writes to voice.sound and works out the slot from voices, so both
    // still have to exist.
    for (Voice& voice : voices)
    {
        if (voice.inUse)
            FreeVoice(voice);
    }
    voices.clear();
    sounds.clear();
    dsps.clear();
    reverbs.clear();
    groups.clear();
    // It pointed into groups, which is empty by now.
    master = nullptr;
    pending.clear();
    pendingRead = 0;
}

Result System::Create(System** system)
{
    if (system == nullptr)
        return kErrInvalidParameter;
    *system = new SystemObject();
    return kOK;
}

// The object deletes itself, so the pointer must not be used after this call. Close comes first
// and may also have been called already.
Result System::Release()
{
    Close();
    delete &Impl(*this);
    return kOK;
}

Result System::SetOutput(int outputType)
{
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Init picks the output object from this type, so a later change would have no effect on the
    // one that runs.
    if (s.initialized)
        return kErrInitialized;
    if (outputType != kOutputAutoDetect && outputType != kOutputSDL && outputType != kOutputNoSound)
        return kErrInvalidParameter;
    s.outputType = outputType;
    return kOK;
}

Result System::GetOutput(int* outputType) const
{
    if (outputType == nullptr)
        return kErrInvalidParameter;
    *outputType = Impl(const_cast<System&>(*this)).outputType;
    return kOK;
}

// Answers 1 for the no-sound output, the sink's own count when an output override is set, and
// otherwise what SDL lists. Only the SDL branch touches noDeviceReason, which Init may log later
// on.
Result System::GetNumDrivers(int* count)
{
    if (count == nullptr)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.outputType == kOutputNoSound)
        *count = 1;
    else if (WavSink* sink = GetOutputOverride())
        *count = std::max(0, sink->GetSettings().driverCount);
    else
    {
        s.noDeviceReason.clear();
        *count = CountSdlPlaybackDevices(&s.noDeviceReason);
        // With a count of 0 some reason is left behind in every case, as Init takes an empty
        // string to mean that there is nothing to report.
        if (*count != 0)
            s.noDeviceReason.clear();
        else if (s.noDeviceReason.empty())
            s.noDeviceReason = "none was found";
    }
    return kOK;
}

Result System::GetDriver(int* driver) const
{
    if (driver == nullptr)
        return kErrInvalidParameter;
    *driver = Impl(const_cast<System&>(*this)).driver;
    return kOK;
}

Result System::SetDriver(int driver)
{
    if (driver < 0)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.driver = driver;
    return kOK;
}

// The driver number does not change the answer: no capability flags, and stereo as the speaker
// mode. A sink's own setting replaces stereo unless the output type is no-sound.
Result System::GetDriverCaps(int driver, std::uint32_t* caps, int* controlPanelSpeakerMode)
{
    if (driver < 0)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (caps != nullptr)
        *caps = 0;
    if (controlPanelSpeakerMode != nullptr)
    {
        WavSink* sink = GetOutputOverride();
        *controlPanelSpeakerMode = sink != nullptr && s.outputType != kOutputNoSound
                                       ? sink->GetSettings().controlPanelSpeakerMode
                                       : static_cast<int>(kSpeakerModeStereo);
    }
    return kOK;
}

Result System::SetSpeakerMode(int speakerMode)
{
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Init derives the channel count from the mode, 1 for mono and 2 for the others, so the mode
    // is fixed from then on.
    if (s.initialized)
        return kErrInitialized;
    if (speakerMode < kSpeakerModeRaw || speakerMode > kSpeakerModePrologic)
        return kErrInvalidParameter;
    s.speakerMode = speakerMode;
    return kOK;
}

Result System::GetSpeakerMode(int* speakerMode) const
{
    if (speakerMode == nullptr)
        return kErrInvalidParameter;
    *speakerMode = Impl(const_cast<System&>(*this)).speakerMode;
    return kOK;
}

Result System::SetDSPBufferSize(std::uint32_t length, int bufferCount)
{
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.initialized)
        return kErrInitialized;
    // The length is what NoSoundOutput renders per pass and what SdlOutput asks SDL for; 1024
    // frames at 48000 Hz last 21.3 ms. The upper limit equals the 0x8000 at which SdlOutput caps
    // its request.
    if (length < 16 || length > 32768 || bufferCount < 2 || bufferCount > 16)
        return kErrInvalidParameter;
    s.blockLength = length;
    s.blockCount = bufferCount;
    return kOK;
}

Result System::GetDSPBufferSize(std::uint32_t* length, int* bufferCount) const
{
    const SystemObject& s = Impl(const_cast<System&>(*this));
    if (length != nullptr)
        *length = s.blockLength;
    if (bufferCount != nullptr)
        *bufferCount = s.blockCount;
    return kOK;
}

Result System::SetStreamBufferSize(std::uint32_t size, int timeUnit)
{
    if (size == 0 || (timeUnit != kTimeUnitMS && timeUnit != kTimeUnitPCM && timeUnit != kTimeUnitRawBytes))
        return kErrInvalidParameter;
    // Streams decode straight into the mix; there is no buffer to size.
    return kOK;
}

// Sets up in two stages: the state and the output object under the lock, then Start without it. If
// Start fails for good, the first stage is undone, so that Init can be called again.
Result System::Init(int maxChannels, std::uint32_t flags, void* extraDriverData)
{
    SystemObject& s = Impl(*this);
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (s.initialized)
            return kErrInitialized;
        if (maxChannels < 1 || maxChannels > kMaxChannels)
            return kErrInvalidParameter;
        s.outputChannels = s.speakerMode == kSpeakerModeMono ? 1 : 2;
        s.sampleRate = kDefaultSampleRate;
        s.dspClock = 0;

        // An override sink takes the place of the device and of the no-sound output, silent for
        // the latter; an explicit kOutputSDL goes past it. Its settings also give the sample rate
        // and the first value of the DSP clock.
        WavSink* sink = GetOutputOverride();
        if (sink != nullptr && s.outputType != kOutputSDL)
        {
            s.sampleRate = sink->GetSettings().sampleRate;
            s.dspClock = sink->GetSettings().initialDSPClock;
            s.output = CreateSinkOutput(*sink, s.outputType == kOutputNoSound);
        }
        else if (s.outputType == kOutputNoSound)
            s.output = CreateNoSoundOutput();
        else
            s.output = CreateSdlOutput();
        // Matters for a rate from the sink's settings. Voices and groups do not exist yet, so
        // dropping the output is all there is to undo.
        if (s.sampleRate < kMinSampleRate || s.sampleRate > kMaxSampleRate)
        {
            s.output.reset();
            return kErrInvalidParameter;
        }

        // The number of slots is settled here; PlaySound hands them out and adds none.
        s.voices.assign(static_cast<std::size_t>(maxChannels), Voice());
        s.groups.emplace_back(new ChannelGroupObject(s, "Master"));
        s.master = s.groups.back().get();
        // Set before Start, since an output may begin to render at once, as the thread of
        // NoSoundOutput does.
        s.initialized = true;
    }

    // Output threads render under the lock, so they start (and stop) without it held.
    Result result = s.output->Start(s);
    // Only auto-detect falls back to the no-sound output; an explicit kOutputSDL hands the failure
    // to the caller.
    if (result != kOK && s.outputType == kOutputAutoDetect && GetOutputOverride() == nullptr)
    {
        // Fetched before the assignment below destroys the output that knows the reason.
        s.noDeviceReason = s.output->DescribeFailure();
        if (s.noDeviceReason.empty())
            s.noDeviceReason = "it would not start";
        s.output = CreateNoSoundOutput();
        result = s.output->Start(s);
    }
    if (result != kOK)
    {
        // Destroyed before the lock is taken, because the destructors of the outputs call Stop.
        s.output.reset();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        s.ReleaseEverything();
        s.initialized = false;
    }
    // A desktop without a sound device plays on in silence; whoever hears nothing learns why.
    else if (s.outputType != kOutputSDL && GetOutputOverride() == nullptr && !s.noDeviceReason.empty())
        LogString("No sound device could be opened (" + s.noDeviceReason + "); the player runs without sound.");
    return result;
}

// Stops the output before taking the lock, which a rendering thread may need to finish its block.
// A second call finds nothing left to drop. Output type, speaker mode and block size stay as set
// and serve the next Init.
Result System::Close()
{
    SystemObject& s = Impl(*this);
    if (s.output != nullptr)
    {
        s.output->Stop();
        s.output.reset();
    }
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.ReleaseEverything();
    s.initialized = false;
    return kOK;
}

Result System::SetCallback(SystemCallback callback)
{
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.callback = callback;
    return kOK;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.rolloffCallback = callback;
    return kOK;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    // NaN fails every comparison, so the tests against 0 alone would let it through. The two
    // scales may be 0, the distance factor may not.
    if (!Finite(dopplerScale) || dopplerScale < 0.0f || !Finite(distanceFactor) || distanceFactor <= 0.0f ||
        !Finite(rolloffScale) || rolloffScale < 0.0f)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.dopplerScale = dopplerScale;
    s.distanceFactor = distanceFactor;
    s.rolloffScale = rolloffScale;
    return kOK;
}

Result System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const
{
    const SystemObject& s = Impl(const_cast<System&>(*this));
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (dopplerScale != nullptr)
        *dopplerScale = s.dopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = s.distanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = s.rolloffScale;
    return kOK;
}

Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    // There is one listener, number 0. All four vectors are checked before the first is written,
    // so a refused call changes nothing; a null one leaves its value as it was.
    if (listener != 0 || !FiniteVector(position) || !FiniteVector(velocity) || !FiniteVector(forward) ||
        !FiniteVector(up))
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (position != nullptr)
        s.listener.position = *position;
    if (velocity != nullptr)
        s.listener.velocity = *velocity;
    if (forward != nullptr)
        s.listener.forward = *forward;
    if (up != nullptr)
        s.listener.up = *up;
    return kOK;
}

Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up) const
{
    if (listener != 0)
        return kErrInvalidParameter;
    const SystemObject& s = Impl(const_cast<System&>(*this));
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (position != nullptr)
        *position = s.listener.position;
    if (velocity != nullptr)
        *velocity = s.listener.velocity;
    if (forward != nullptr)
        *forward = s.listener.forward;
    if (up != nullptr)
        *up = s.listener.up;
    return kOK;
}

Result System::GetSoftwareFormat(int* sampleRate, int* outputChannels) const
{
    const SystemObject& s = Impl(const_cast<System&>(*this));
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (sampleRate != nullptr)
        *sampleRate = s.sampleRate;
    if (outputChannels != nullptr)
        *outputChannels = s.outputChannels;
    return kOK;
}

// The out pointer is cleared before the state is checked, so a call before Init leaves null there
// and no stale pointer. The create methods below do the same.
Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    *group = nullptr;
    if (!s.initialized)
        return kErrUninitialized;
    *group = s.master;
    return kOK;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    *group = nullptr;
    if (!s.initialized)
        return kErrUninitialized;
    s.groups.emplace_back(new ChannelGroupObject(s, name));
    // The system owns the group through groups and the caller gets a plain pointer. Parent and
    // child are linked both ways, as DetachGroup follows both links.
    ChannelGroupObject* created = s.groups.back().get();
    created->parent = s.master;
    s.master->children.push_back(created);
    *group = created;
    return kOK;
}

// Works in three steps: a check under the lock, opening and decoding without it, and registration
// under it again. Until the last step the sound belongs to this call alone, so an error drops it
// and leaves *sound null.
Result System::CreateSound(const char* nameOrData, std::uint32_t mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParameter;
    *sound = nullptr;
    SystemObject& s = Impl(*this);
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (!s.initialized)
            return kErrUninitialized;
    }
    // A different cbsize means that the caller's struct has another layout than the one read here.
    if (nameOrData == nullptr || (exinfo != nullptr && exinfo->cbsize != static_cast<int>(sizeof(CreateSoundExInfo))))
        return kErrInvalidParameter;

    // Opening and decoding happen outside the lock: the mixer goes on meanwhile, and the loading
    // thread may create sounds while the main thread plays others.
    std::unique_ptr<ByteSource> source;
    if ((mode & kModeOpenMemory) != 0)
    {
        // A bare pointer tells no size, so memory needs a length in exinfo.
        if (exinfo == nullptr || exinfo->length == 0)
            return kErrInvalidParameter;
        source = ByteSource::FromMemory(nameOrData, exinfo->length);
    }
    else
    {
        const Result opened = ByteSource::FromFile(nameOrData, exinfo != nullptr ? exinfo->fileOffset : 0,
                                                   exinfo != nullptr ? exinfo->length : 0, source);
        if (opened != kOK)
            return opened;
    }

    std::unique_ptr<SoundDecoder> decoder;
    const Result opened = OpenSoundDecoder(std::move(source), exinfo != nullptr ? exinfo->suggestedSoundType : 0,
                                           exinfo, (mode & kModeCreateStream) != 0 ? kDecodeStream : kDecodeWhole,
                                           decoder);
    if (opened != kOK)
        return opened;

    std::unique_ptr<SoundObject> created(new SoundObject(s));
    created->mode = mode;
    created->channels = decoder->GetChannels();
    created->sampleRate = decoder->GetSampleRate();
    created->lengthFrames = decoder->GetLengthFrames();
    created->sourceBytes = decoder->GetSourceBytes();
    created->type = decoder->GetType();
    created->format = decoder->GetFormat();
    created->bits = decoder->GetBits();
    // A stream keeps its decoder and reads from it while playing. Other sounds are decoded now,
    // and their decoder goes when this call returns.
    if ((mode & kModeCreateStream) != 0)
    {
        created->decoder = std::move(decoder);
    }
    else
    {
        const Result decoded = DecodeWhole(*decoder, created->frames);
        if (decoded != kOK)
            return decoded;
        // The count of frames really decoded replaces the announced one. It is taken before the
        // extra frame is added: 6 stereo floats make 3 frames, although the vector ends up with 8.
        created->lengthFrames = created->frames.size() / created->channels;
        // A copy of the last frame past the end, so the mixer may always read one frame ahead.
        const std::size_t last = created->frames.size() - static_cast<std::size_t>(created->channels);
        for (int c = 0; c < created->channels; ++c)
        {
            const float value = created->frames[last + static_cast<std::size_t>(c)];
            created->frames.push_back(value);
        }
    }

    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Checked again, as Close may have run on another thread during the decoding.
    if (!s.initialized)
        return kErrUninitialized;
    *sound = created.get();
    s.sounds.push_back(std::move(created));
    return kOK;
}

// Settles on a slot in a fixed order: the one asked for, else a free one, else a stolen one. The
// sound then starts there in the master group at its own sample rate, and the caller's channel
// gets the new handle.
Result System::PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    if (sound == nullptr || channel == nullptr)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialized)
        return kErrUninitialized;
    SoundObject& played = static_cast<SoundObject&>(*sound);
    // The sound's stream state is guarded by the lock of its own system, so another system may not
    // play it.
    if (&played.system != &s)
        return kErrInvalidParameter;

    // The value voices.size() means that no slot has been chosen yet, here and in both searches
    // below.
    std::size_t slot = s.voices.size();
    if (channelIndex == kChannelReuse && channel->m_System == this && channel->m_Handle != 0)
    {
        // Takes only the slot number from the old handle and leaves the generation aside, so reuse
        // also works after that voice has ended. If the number does not fit, the search below
        // picks a slot.
        const std::uint32_t index = (channel->m_Handle & ((1u << kIndexBits) - 1)) - 1;
        if (index < s.voices.size())
            slot = index;
    }
    else if (channelIndex >= 0)
    {
        if (static_cast<std::size_t>(channelIndex) >= s.voices.size())
            return kErrInvalidParameter;
        slot = static_cast<std::size_t>(channelIndex);
    }
    else if (channelIndex != kChannelFree && channelIndex != kChannelReuse)
    {
        return kErrInvalidParameter;
    }

    if (slot == s.voices.size())
    {
        for (std::size_t i = 0; i < s.voices.size(); ++i)
        {
            if (!s.voices[i].inUse)
            {
                slot = i;
                break;
            }
        }
    }
    if (slot == s.voices.size())
    {
        // Steal the least important voice: the highest priority number, then the oldest.
        for (std::size_t i = 0; i < s.voices.size(); ++i)
        {
            const Voice& candidate = s.voices[i];
            // A number below the default keeps a voice from being stolen.
            if (candidate.priority < kDefaultChannelPriority)
                continue;
            // With a default of p and voices of priority p, p + 1 and p + 1 started as 5, 9 and 7,
            // the choice moves from the first to the second and ends at the third.
            if (slot == s.voices.size() || candidate.priority > s.voices[slot].priority ||
                (candidate.priority == s.voices[slot].priority && candidate.startOrder < s.voices[slot].startOrder))
                slot = i;
        }
        // All voices are of higher importance than the default, so the new sound is the one to
        // give way.
        if (slot == s.voices.size())
            return kErrChannelAlloc;
    }

    Voice& voice = s.voices[slot];
    // Besides ending the old voice, this puts the slot back to default values, so the fields not
    // set below keep nothing of the last sound.
    if (voice.inUse)
        s.FreeVoice(voice);
    if (played.IsStream())
    {
        // A stream has one read position, so it plays on one voice at a time.
        if (Voice* previous = s.FindVoice(played.streamVoice))
            s.FreeVoice(*previous);
        // Decoder and buffer have to agree on the position, so both go back to frame 0.
        played.decoder->Seek(0);
        played.streamBuffer.clear();
        played.streamBufferStart = 0;
        played.streamNextFrame = 0;
    }

    voice.inUse = true;
    voice.sound = &played;
    voice.startOrder = s.nextStartOrder++;
    voice.paused = paused;
    voice.frequency = static_cast<float>(played.sampleRate);
    voice.mode = played.mode;
    voice.group = s.master;
    // Recorded once the slot's generation is final, so that the next play of this stream finds the
    // voice it has to end.
    if (played.IsStream())
        played.streamVoice = s.HandleOf(slot);
    *channel = s.MakeChannel(slot);
    return kOK;
}

Result System::CreateDSPByType(int type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    *dsp = nullptr;
    if (!s.initialized)
        return kErrUninitialized;
    // Low-pass is the one type accepted.
    if (type != kDSPTypeLowPass)
        return kErrInvalidParameter;
    s.dsps.emplace_back(new DSPObject(s, type));
    *dsp = s.dsps.back().get();
    return kOK;
}

Result System::CreateReverb(Reverb** reverb)
{
    if (reverb == nullptr)
        return kErrInvalidParameter;
    SystemObject& s = Impl(*this);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    *reverb = nullptr;
    if (!s.initialized)
        return kErrUninitialized;
    s.reverbs.emplace_back(new ReverbObject(s));
    *reverb = s.reverbs.back().get();
    return kOK;
}

// On success the lock stays held after the return, which keeps output threads from mixing until
// UnlockDSP. It is recursive, so the same thread may go on calling the other methods, or LockDSP
// again.
Result System::LockDSP()
{
    SystemObject& s = Impl(*this);
    s.lock.lock();
    if (!s.initialized)
    {
        // The error path gives the lock back and leaves the depth alone, so a failed LockDSP must
        // not be paired with an UnlockDSP.
        s.lock.unlock();
        return kErrUninitialized;
    }
    ++tDSPLockDepth;
    return kOK;
}

Result System::UnlockDSP()
{
    // Only the thread that took the lock through LockDSP gives it back, once per LockDSP.
    if (tDSPLockDepth == 0)
        return kErrInvalidParameter;
    --tDSPLockDepth;
    Impl(*this).lock.unlock();
    return kOK;
}

Result System::GetDSPClock(std::uint32_t* high, std::uint32_t* low) const
{
    if (high == nullptr || low == nullptr)
        return kErrInvalidParameter;
    const SystemObject& s = Impl(const_cast<System&>(*this));
    // Both halves are taken under one lock and so belong to the same moment: a clock of 2^32 + 5
    // gives a high of 1 and a low of 5.
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.initialized)
        return kErrUninitialized;
    *high = static_cast<std::uint32_t>(s.dspClock >> 32);
    *low = static_cast<std::uint32_t>(s.dspClock);
    return kOK;
}

// Hands each 3D voice in use to PlaceVoice. The slots are listed under the lock and PlaceVoice is
// called after its release, so by then a listed voice may have ended or made way for another.
Result System::Update()
{
    SystemObject& s = Impl(*this);
    std::vector<std::size_t> placed;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (!s.initialized)
            return kErrUninitialized;
        for (std::size_t i = 0; i < s.voices.size(); ++i)
        {
            if (s.voices[i].inUse && s.voices[i].Is3D())
                placed.push_back(i);
        }
    }
    for (std::size_t index : placed)
        s.PlaceVoice(index);
    return kOK;
}

// Counts the slots in use, so paused voices are included; after Close, which empties voices, the
// answer is 0.
Result System::GetChannelsPlaying(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParameter;
    const SystemObject& s = Impl(const_cast<System&>(*this));
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    *count = static_cast<int>(std::count_if(s.voices.begin(), s.voices.end(), [](const Voice& v) { return v.inUse; }));
    return kOK;
}
} // namespace AudioKit
