/*
 * Turns a clip's encoded bytes, or a byte range of a resource file, into kit sounds and hands out
 * channels to play them. Serialization or SetAudioData fills the source fields, then Awake or
 * ThreadAwake runs LoadSound, and CreateChannel serves each playback. GetSoundMode is the shared
 * decision: its stream flag determines whether the bytes are freed after loading and how channels
 * are made. A non-empty resource path marks a clip as streamed from a file. Sounds belong to the
 * clip and are released by Cleanup, which each load runs first.
 */
#include "Runtime/Audio/AudioClip.h"

#include <type_traits>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace
{
// Awake modes: bit 2 says the threaded awake already ran on the loading thread.
const int kThreadAwakeDoneMode = 2;
// The clip fields' meta flags; no transfer acts on them.
const TransferMetaFlags kClipFieldMetaFlags = 16;
// The 2D and 3D bases differ only in their last flag; GetSoundMode adds the flags for where the
// data lies and how it is opened.
const std::uint32_t kBaseMode2D = AudioKit::kModeLoopNormal | AudioKit::kModeSoftware | AudioKit::kModeMpegSearch |
                                  AudioKit::kModeCustomRolloff3D | AudioKit::kMode2D;
const std::uint32_t kBaseMode3D = AudioKit::kModeLoopNormal | AudioKit::kModeSoftware | AudioKit::kModeMpegSearch |
                                  AudioKit::kModeCustomRolloff3D | AudioKit::kMode3D;

// Tells which types can stay compressed as a sample. It matters only for kCompressedInMemory
// clips, where the other types are streamed from memory instead.
bool IsCompressedSampleType(int type)
{
    switch (type)
    {
    case 2:
    case 9:
    case 10:
    case 12:
    case 13:
    case 17:
    case 20:
    case 21:
    case 22: return true;
    default: return false;
    }
}
} // namespace

AudioClip::AudioClip(BaseAllocator* allocator)
    : NamedObject(allocator)
    , m_Frequency(0)
    , m_Type(0)
    , m_Format(0)
    , m_Channels(0)
    , m_3D(true)
    , m_UseHardware(false)
    , m_Stream(0)
    , m_ResourceOffset(0)
    , m_ResourceSize(0)
    , m_Sound(nullptr)
{
}

AudioClip::~AudioClip()
{
    Cleanup();
}

template <class TransferFunction>
void AudioClip::TransferAudioData(TransferFunction& transfer)
{
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        const ResourceImageSet* images = transfer.GetResourceImages();
        // Needs m_Stream, which Transfer must therefore read before it calls this. Without a
        // streaming image the bytes are read inline as m_AudioData.
        if (m_Stream == kStreamFromResource && images != nullptr && images->streamingImage != nullptr)
        {
            // The bytes stay in the streaming resource image; the clip keeps where they are.
            transfer.SetPendingResourceImage(BinaryReadTransfer::kStreamingResourceImage);
            StreamingInfo info;
            if (transfer.ReadStreamingInfo(info))
            {
                m_ResourceOffset = info.offset;
                m_ResourceSize = info.size;
                // The path is what switches the clip to resource streaming: IsStreamedFromResource
                // tests it, not m_Stream.
                m_ResourcePath = info.path;
            }
            transfer.ClearPendingResourceImage();
            m_AudioData.clear();
            return;
        }
    }
    if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        if (m_Stream == kStreamFromResource && transfer.GetStreamingResourceImage() != nullptr)
        {
            std::vector<std::uint8_t>& image = *transfer.GetStreamingResourceImage();
            std::int32_t size = static_cast<std::int32_t>(m_AudioData.size());
            // The offset is the image's size before the append. With 1000 bytes in the image and
            // 200 in the clip, size 200 and offset 1000 are written and the image grows to 1200.
            std::int32_t offset = static_cast<std::int32_t>(image.size());
            image.insert(image.end(), m_AudioData.begin(), m_AudioData.end());
            transfer.Transfer(size, "ri_size");
            transfer.Transfer(offset, "ri_offset");
            return;
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.TransferWithTypeString(m_Format, "m_Format", "SInt32", kClipFieldMetaFlags);
    transfer.TransferWithTypeString(m_Type, "m_Type", "SInt32", kClipFieldMetaFlags);
    transfer.Transfer(m_3D, "m_3D", kClipFieldMetaFlags);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kClipFieldMetaFlags);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", kClipFieldMetaFlags);
    TransferAudioData(transfer);
}

void AudioClip::SetAudioData(const std::vector<std::uint8_t>& bytes, int type, int stream, bool is3D, bool useHardware)
{
    // Sounds are released before the buffer they were created from is replaced. No new sound is
    // made here; that takes an Awake or LoadSound afterwards.
    Cleanup();
    m_AudioData = bytes;
    m_Type = type;
    m_Stream = stream;
    m_3D = is3D;
    m_UseHardware = useHardware;
    // A path left over would make the next load read the file and ignore the new bytes.
    m_ResourcePath.clear();
    m_ResourceOffset = m_ResourceSize = 0;
}

void AudioClip::Awake(int awakeMode)
{
    NamedObject::Awake(awakeMode);
    // Mode 1 loads here, since 1 & 2 is 0; mode 3 does not, since 3 & 2 is 2 and ThreadAwake has
    // already loaded the sound.
    if ((awakeMode & kThreadAwakeDoneMode) == 0)
        LoadSound();
}

void AudioClip::ThreadAwake()
{
    LoadSound();
}

std::uint32_t AudioClip::GetSoundMode() const
{
    const std::uint32_t base = m_3D ? kBaseMode3D : kBaseMode2D;
    if (IsStreamedFromResource())
        return base | AudioKit::kModeCreateStream;
    // Also covers a kStreamFromResource clip that has no path because its bytes were stored
    // inline: it is opened from memory like a decompressed one.
    if (m_Stream != kCompressedInMemory)
        return base | AudioKit::kModeOpenMemory;
    if (IsCompressedSampleType(m_Type))
        return base | AudioKit::kModeOpenMemory | AudioKit::kModeCreateCompressedSample;
    return base | AudioKit::kModeOpenMemory | AudioKit::kModeCreateStream;
}

AudioKit::CreateSoundExInfo AudioClip::FillSoundInfo() const
{
    AudioKit::CreateSoundExInfo info = {};
    info.cbsize = sizeof(info);
    info.length = IsStreamedFromResource() ? m_ResourceSize : static_cast<std::uint32_t>(m_AudioData.size());
    info.fileOffset = IsStreamedFromResource() ? m_ResourceOffset : 0;
    // Channel count and frequency are zero before the first load; LoadSound fills them from the
    // kit's sound, and later sounds are created with those values.
    info.numChannels = m_Channels;
    info.defaultFrequency = m_Frequency;
    info.format = m_Format;
    info.suggestedSoundType = m_Type;
    return info;
}

bool AudioClip::CheckResourceRange() const
{
    const std::uint64_t fileLength = GetFileLength(m_ResourcePath);
    // The sum is made in 64 bits so that a large offset cannot wrap around. Offset 100 with size
    // 50 needs a file of at least 150 bytes; an empty range is refused too.
    if (static_cast<std::uint64_t>(m_ResourceOffset) + m_ResourceSize <= fileLength && m_ResourceSize != 0)
        return true;
    ErrorStringObject(FormatString("The audio clip \"%s\" lies outside its resource file \"%s\" (bytes %u to %llu of "
                                   "%llu); it has no sound.",
                                   GetName(), m_ResourcePath.c_str(), m_ResourceOffset,
                                   static_cast<unsigned long long>(m_ResourceOffset) + m_ResourceSize,
                                   static_cast<unsigned long long>(fileLength)),
                      GetInstanceID());
    return false;
}

// The first argument of CreateSound is either a file path or the address of the bytes, and the
// mode from GetSoundMode has to match. The result is null without a manager or without bytes, and
// the caller owns a sound it gets.
AudioKit::Sound* AudioClip::CreateNewSound(std::uint32_t mode)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (IsStreamedFromResource())
        return manager->CreateSound(m_ResourcePath.c_str(), FillSoundInfo(), mode, m_UseHardware);
    if (m_AudioData.empty())
        return nullptr;
    return manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), FillSoundInfo(), mode,
                                m_UseHardware);
}

AudioKit::Sound* AudioClip::CreateSoundForClip()
{
    const std::uint32_t mode = GetSoundMode();
    AudioKit::Sound* sound = CreateNewSound(mode);
    // Streams keep their bytes because CreateChannel may build further sounds from them.
    if (sound != nullptr && (mode & AudioKit::kModeCreateStream) == 0)
    {
        // The kit holds the decoded sound; the encoded bytes are no longer needed.
        std::vector<std::uint8_t>().swap(m_AudioData);
    }
    return sound;
}

// Drops the current sounds first, even if the load then fails. A clip whose bytes were freed by an
// earlier load has nothing left to load from, so it must go through ReloadAndLoadSound.
bool AudioClip::LoadSound()
{
    Cleanup();
    if (IsStreamedFromResource() && !CheckResourceRange())
        return false;
    const bool hadData = IsStreamedFromResource() || !m_AudioData.empty();
    m_Sound = CreateSoundForClip();
    if (m_Sound == nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        // Without a manager or a kit system the load fails silently; the error is kept for clips
        // that fail while audio is running.
        if (manager != nullptr && manager->GetSystem() != nullptr)
        {
            const std::string reason = hadData ? manager->GetLastErrorText() : std::string("it holds no audio data.");
            ErrorStringObject(FormatString("The audio clip \"%s\" has no sound: %s", GetName(), reason.c_str()),
                              GetInstanceID());
        }
        return false;
    }
    const std::uint32_t mode = GetSoundMode();
    if ((mode & AudioKit::kModeCreateStream) != 0 && !m_UseHardware)
        m_StreamInstances.emplace_back(m_Sound, AudioKit::Channel());
    m_Sound->GetFormat(nullptr, nullptr, &m_Channels, nullptr);
    float frequency = 0.0f;
    m_Sound->GetDefaults(&frequency, nullptr);
    m_Frequency = static_cast<int>(frequency);
    // A hardware stream is opened here just to learn its channels and frequency; CreateChannel
    // makes a new sound for each playback.
    if (m_UseHardware && (mode & AudioKit::kModeCreateStream) != 0)
    {
        m_Sound->Release();
        m_Sound = nullptr;
    }
    return true;
}

AudioKit::Channel AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::Channel channel;
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return channel;
    const std::uint32_t mode = GetSoundMode();
    // Sounds that are not streams share the one m_Sound among all their playbacks.
    if ((mode & AudioKit::kModeCreateStream) == 0)
    {
        channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_UseHardware)
    {
        // Hardware streams keep no instance list: the sound of the previous playback is released
        // before the next one is made.
        if (m_Sound != nullptr)
            m_Sound->Release();
        m_Sound = CreateNewSound(mode);
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        bool found = false;
        // Looks for an instance that is not in use, since a stream's sound serves one playback at
        // a time. m_Sound follows the loop, so it ends on the instance chosen or on the last one
        // tried.
        for (std::pair<AudioKit::Sound*, AudioKit::Channel>& instance : m_StreamInstances)
        {
            m_Sound = instance.first;
            if (instance.second.IsNull())
            {
                // If the kit refuses, the handle is reset to null and the search still ends, so
                // the caller gets a null channel and a later call can try this instance again.
                if (manager->GetSystem()->PlaySound(AudioKit::kChannelFree, m_Sound, true, &instance.second) !=
                    AudioKit::kOK)
                    instance.second = AudioKit::Channel();
                channel = instance.second;
                found = true;
                break;
            }
            bool playing = false, paused = false;
            instance.second.IsPlaying(&playing);
            const AudioKit::Result pausedResult = instance.second.GetPaused(&paused);
            if (pausedResult == AudioKit::kOK && !playing && !paused)
            {
                channel = instance.second;
                found = true;
                break;
            }
            if (pausedResult != AudioKit::kOK)
            {
                // The kit ended that voice: the instance's sound starts again on the same handle.
                if (manager->GetSystem()->PlaySound(AudioKit::kChannelReuse, m_Sound, true, &instance.second) !=
                    AudioKit::kOK)
                    instance.second = AudioKit::Channel();
                channel = instance.second;
                found = true;
                break;
            }
        }
        if (!found)
        {
            // Every instance is busy, so the pool grows by one. With two streams playing, a third
            // request adds a third sound, which stays for reuse until Cleanup.
            m_Sound = CreateNewSound(mode);
            if (m_Sound == nullptr)
                return channel;
            channel = manager->PlaySound(m_Sound, true);
            if (!channel.IsNull())
                m_StreamInstances.emplace_back(m_Sound, channel);
            else
            {
                // The sound never joined the list, so it is released here, and m_Sound returns to
                // a listed one rather than pointing at a released sound.
                m_Sound->Release();
                m_Sound = m_StreamInstances.empty() ? nullptr : m_StreamInstances.front().first;
            }
        }
    }
    if (!channel.IsNull())
        channel.SetMode(m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    return channel;
}

void AudioClip::Cleanup()
{
    // With instances present, m_Sound is one of theirs and must not be released a second time. An
    // empty list means that m_Sound, if set, is owned directly.
    if (m_StreamInstances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->Release();
    }
    else
    {
        for (std::pair<AudioKit::Sound*, AudioKit::Channel>& instance : m_StreamInstances)
        {
            // Each channel is stopped before the sound it plays is released.
            if (!instance.second.IsNull())
                instance.second.Stop();
            instance.first->Release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = nullptr;
}

void AudioClip::ReloadAndLoadSound()
{
    // The bytes are gone after a load that was not a stream, so they are read back from disk
    // first. A resource clip needs only its path and range, which it still has.
    if (m_AudioData.empty() && !IsStreamedFromResource())
    {
        if (PersistentManager* persistent = GetPersistentManager())
            persistent->ReloadObjectFromDisk(this);
    }
    LoadSound();
}

// Converts the kit's milliseconds to seconds: 1500 becomes 1.5. With no sound held the length is
// 0, as for a hardware stream that has not been played since its load.
float AudioClip::GetLength() const
{
    if (m_Sound == nullptr)
        return 0.0f;
    std::uint32_t milliseconds = 0;
    m_Sound->GetLength(&milliseconds, AudioKit::kTimeUnitMS);
    return milliseconds / 1000.0f;
}
