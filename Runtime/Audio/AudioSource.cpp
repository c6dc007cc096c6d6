/*
 * Plays a clip on one main channel, plus overlapping one-shots, and keeps the kit in step with the
 * source's fields. Play and PlayOneShot create a channel, route it through SetupGroups into the
 * source's dry or wet group, push the settings with ApplyParameters and hand the source to the
 * audio manager. The settings' setters store a value, send it to the main channel and then to the
 * one-shots. Stop undoes all this: it ends the channels, deletes the one-shot records, releases
 * the groups and leaves the manager's lists.
 */
#include "Runtime/Audio/AudioSource.h"

#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS_HAS_INIT(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
// Meta flags of two fields; no transfer acts on them.
const TransferMetaFlags kClipMetaFlags = 2;
const TransferMetaFlags kPlayOnAwakeMetaFlags = 2048;
// Awake modes after which the source takes its position: loaded, instantiated, activated.
const int kTakePositionAwakeMask = 1 | 4 | 8;
const float kDelayedCallAtOnce = -10.0f;
const int kDelayedCallFirstPass = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunStartupFrame;

// The value held to [low, high]; NaN gives low.
float Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// A component added to the object makes the source run ApplyFilters again, so a new filter joins
// an existing wet group without a restart of the sound. The cast relies on InitializeClass
// registering this handler for AudioSource.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

void LogKitError(AudioKit::Result result, int instanceID)
{
    if (result != AudioKit::kOK)
        ErrorStringObject(AudioKit::GetErrorText(result), instanceID);
}

} // namespace

AudioSource::AudioSource(BaseAllocator* allocator)
    : AudioBehaviour(allocator)
    , m_PlayNode(this)
    , m_ScheduleNode(this)
    , m_ScheduledDelay(0)
    , m_DryGroup(nullptr)
    , m_WetGroup(nullptr)
    , m_PlayOnAwake(true)
    , m_VelocityUpdateMode(kVelocityUpdateModeAuto)
    , m_LastPosition(Vector3f::zero)
    , m_StartPosition(0)
    , m_Paused(true)
{
    // Gives volume, pitch, distances and the other settings their first values, which the
    // initializer list leaves out.
    ResetSettings();
}

AudioSource::~AudioSource()
{
    // The channels carry the address of this source, or of a one-shot record pointing to it, as
    // user data, so they have to end before the object does.
    Stop();
    ReleaseGroups();
    m_PlayNode.RemoveFromList();
    m_ScheduleNode.RemoveFromList();
}

void AudioSource::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidAddComponent, &OnDidAddComponent,
                                       Component::GetClassIDStatic());
}

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_AudioClip, "m_audioClip", kClipMetaFlags);
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kPlayOnAwakeMetaFlags);
    // Single-byte bools can leave the stream off its alignment; the padding brings it back before
    // the next field. Loop and Mute share one padding below because they follow each other.
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.TransferWithTypeString(m_RolloffMode, "rolloffMode", "SInt32");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}

void AudioSource::ResetSettings()
{
    // Transfer does not carry the three cone values, so a loaded source has these until a setter
    // changes them.
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = false;
    m_Mute = false;
    m_BypassEffects = false;
    m_PlayOnAwake = true;
    m_PanLevelCustomCurve.AssignSingleKey(1.0f);
    m_SpreadCustomCurve.AssignSingleKey(0.0f);
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    ResetSettings();
}

void AudioSource::CheckConsistency()
{
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = m_Priority < 0 ? 0 : (m_Priority > 255 ? 255 : m_Priority);
    // NaN is caught first and gives normal pitch; Clamp alone would turn it into -3.
    m_Pitch = std::isnan(m_Pitch) ? 1.0f : Clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = Clamp(m_MinDistance, 0.0f, 3.0e38f);
    // Depends on the minimum clamped just before: distances 20 and 5 become 20 and 20.
    m_MaxDistance = Clamp(m_MaxDistance, m_MinDistance, 3.0e38f);
    m_Pan2D = Clamp(m_Pan2D, -1.0f, 1.0f);
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_SpreadCustomCurve})
    {
        if (curve->GetKeyCount() == 0)
            curve->AssignSingleKey(1.0f);
        else if (curve->GetKeyCount() == 1)
            curve->AssignSingleKey(Clamp(curve->GetKey(0).value, 0.0f, 1.0f));
    }
}

void AudioSource::Awake(int awakeMode)
{
    AudioBehaviour::Awake(awakeMode);
    // Passes the fields on to channels that already exist, in case Awake runs on a source that is
    // playing.
    ApplyParameters();
    if (IsActive() && (awakeMode & kTakePositionAwakeMask) != 0)
    {
        // The constructor left the last position at the origin; this replaces it with the place
        // where the object stands.
        if (Transform* transform = QueryComponent<Transform>())
            m_LastPosition = transform->GetPosition();
    }
}

// ---- Playback ---------------------------------------------------------------------------------

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Resolve();
}

void AudioSource::Play(std::uint64_t delay)
{
    // Comes before the clip check, so paused one-shots go on even when the source has no clip of
    // its own.
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetPaused(false);
    AudioClip* clip = GetAudioClip();
    AudioManager* manager = GetAudioManagerPtr();
    if (clip == nullptr || manager == nullptr)
        return;

    // An existing channel is either continued or replaced. If it is paused and not waiting for a
    // scheduled start, it goes on from where it stopped, and the delay is ignored. In every other
    // case it is stopped and a new channel starts from m_StartPosition.
    if (!m_Channel.IsNull())
    {
        bool paused = false;
        // A channel still waiting for its scheduled start counts as playing: it starts over.
        const bool scheduled = m_ScheduleNode.IsInList();
        if (m_Channel.GetPaused(&paused) == AudioKit::kOK && paused && !scheduled)
        {
            ApplyParameters();
            m_Channel.SetPaused(false);
            m_Paused = false;
            manager->AddSource(*this);
            return;
        }
        // Ends the one-shots as well and releases both groups; SetupGroups creates new groups for
        // the new channel.
        Stop();
    }

    m_Channel = clip->CreateChannel();
    if (m_Channel.IsNull())
        return;
    m_Channel.SetUserData(this);
    SetupGroups(&m_Channel);
    ApplyParameters();
    Vector3f position, velocity;
    if (GetPositionAndVelocity(position, velocity))
    {
        UpdateChannel3D(m_Channel, position, velocity);
        m_LastPosition = position;
    }
    // Counted in PCM frames, the unit in which SetTime stores it while there is no channel.
    m_Channel.SetPosition(m_StartPosition, AudioKit::kTimeUnitPCM);
    // Comes after the group, settings and start position, so that the channel is complete when the
    // manager takes over its start.
    manager->ScheduleSource(*this, delay);
    // Cleared even if the delay is still running, which lets IsPlaying report true during the
    // wait.
    m_Paused = false;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // The record keeps the clip's frequency because SetPitch needs it later and the record holds
    // no clip. The source owns the record, and StopOneShots deletes it.
    OneShot* oneShot = new OneShot{clip.CreateChannel(), static_cast<float>(clip.GetFrequency()), volumeScale, this};
    if (oneShot->channel.IsNull())
    {
        delete oneShot;
        return;
    }
    SetupGroups(&oneShot->channel);
    // The lowest bit marks the user data as a one-shot. Alignment leaves that bit clear in a real
    // pointer, so a record at 0x1000 is stored as 0x1001, while Play stores the plain address of
    // the source. Code that reads the value must clear the bit before using it as a pointer.
    oneShot->channel.SetUserData(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(oneShot) | 1));
    Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const AudioKit::Vector kitPosition = {position.x, position.y, position.z};
    const AudioKit::Vector still = {0.0f, 0.0f, 0.0f};
    oneShot->channel.Set3DAttributes(&kitPosition, &still);
    // Has to precede ApplyParameters, which reaches one-shots through this list; otherwise the new
    // channel would be unpaused without the source's volume, pitch and other settings.
    m_OneShots.push_back(oneShot);
    ApplyParameters();
    oneShot->channel.SetPaused(false);
    manager->AddSource(*this);
}

void AudioSource::Pause()
{
    // The channels are kept, so a later Play can continue them. The flag makes IsPlaying consult
    // the kit instead of answering true at once.
    m_Paused = true;
    m_Channel.SetPaused(true);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetPaused(true);
}

void AudioSource::StopOneShots()
{
    for (OneShot* oneShot : m_OneShots)
    {
        oneShot->channel.Stop();
        delete oneShot;
    }
    m_OneShots.clear();
}

void AudioSource::ReleaseGroups()
{
    // Works on the addresses of the members so that each becomes null. A second call then does
    // nothing, and SetupGroups knows that it must create the groups again.
    for (AudioKit::ChannelGroup** group : {&m_WetGroup, &m_DryGroup})
    {
        if (*group != nullptr)
            (*group)->Release();
        *group = nullptr;
    }
}

void AudioSource::Stop()
{
    m_Channel.Stop();
    // With the handle dropped, IsNull holds: setters go by the fields alone, and the next Play
    // creates a new channel.
    m_Channel = AudioKit::Channel();
    StopOneShots();
    // Follows the end of the channels, which play through these groups.
    ReleaseGroups();
    // The manager takes the source off its lists; without one, the nodes are unlinked here.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    else
    {
        m_ScheduleNode.RemoveFromList();
        m_PlayNode.RemoveFromList();
    }
}

bool AudioSource::IsPlaying() const
{
    if (m_Channel.IsNull())
        return false;
    bool playing = false, paused = false;
    m_Channel.IsPlaying(&playing);
    // A handle for which the kit reports an error counts as not playing.
    if (m_Channel.GetPaused(&paused) != AudioKit::kOK)
        return false;
    // Covers a channel that is still waiting for its scheduled start. After Pause, or before the
    // first Play, the kit's own two answers decide.
    if (!m_Paused)
        return true;
    return playing && !paused;
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Instance IDs are compared, with 0 for no clip, so assigning the same clip again does not cut
    // off the sound.
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    // Only the main channel ends. One-shots play on, and the new clip is heard from the next Play.
    m_Channel.Stop();
    m_Channel = AudioKit::Channel();
    m_AudioClip = PPtr<AudioClip>(clip);
}

void AudioSource::SetTime(float seconds)
{
    // Times before the start, and NaN, are the start.
    if (!(seconds > 0.0f))
        seconds = 0.0f;
    if (!m_Channel.IsNull())
    {
        // With a channel the position changes at once, in milliseconds: 1.5 seconds gives 1500.
        // The value is computed in double and capped, since converting one beyond 32 bits to an
        // unsigned integer is undefined; infinity ends at the cap too. m_StartPosition stays as it
        // was.
        const double milliseconds = static_cast<double>(seconds) * 1000.0;
        m_Channel.SetPosition(milliseconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(milliseconds),
                              AudioKit::kTimeUnitMS);
        return;
    }
    AudioClip* clip = GetAudioClip();
    // Without a channel the time is kept for the next Play as frames of the current clip: 1.5
    // seconds at 44100 Hz gives 66150. With no clip there is no frequency to convert with, and the
    // start is 0.
    const double frames = clip != nullptr ? static_cast<double>(seconds) * clip->GetFrequency() : 0.0;
    m_StartPosition = frames >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(frames);
}

// ---- Settings ---------------------------------------------------------------------------------

void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp(volume, 0.0f, 1.0f);
    m_Channel.SetVolume(m_Volume);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetVolume(m_Volume * oneShot->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    // NaN and infinity leave the old pitch in place. Finite values are not limited here; the range
    // of -3 to 3 belongs to CheckConsistency.
    if (!std::isfinite(pitch))
    {
        ErrorStringObject(FormatString("Audio source pitch %g is not a finite number; the pitch stays %g.",
                                       static_cast<double>(pitch), static_cast<double>(m_Pitch)),
                          GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    if (AudioClip* clip = GetAudioClip())
        m_Channel.SetFrequency(m_Pitch * static_cast<float>(clip->GetFrequency()));
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetFrequency(m_Pitch * oneShot->clipFrequency);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    m_Channel.SetMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
    // One-shots do not follow the source's loop setting; a looping one would not end by itself.
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetMode(AudioKit::kModeLoopOff);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    if (!m_Channel.IsNull())
    {
        m_Channel.SetMute(mute);
        m_Channel.GetMute(&m_Mute);
    }
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetMute(m_Mute);
}

void AudioSource::SetPriority(int priority)
{
    // Without a channel the range is enforced here. With one, the kit gets the raw value and its
    // answer is read back into the field, so field and channel agree, and the one-shots then
    // follow the field. SetDopplerLevel and SetPan work the same way.
    if (m_Channel.IsNull())
        m_Priority = priority < 0 ? 0 : (priority > 255 ? 255 : priority);
    else
    {
        m_Channel.SetPriority(priority);
        m_Channel.GetPriority(&m_Priority);
    }
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetPriority(m_Priority);
}

void AudioSource::SetDopplerLevel(float level)
{
    if (m_Channel.IsNull())
        m_DopplerLevel = Clamp(level, 0.0f, 5.0f);
    else
    {
        m_Channel.Set3DDopplerLevel(level);
        m_Channel.Get3DDopplerLevel(&m_DopplerLevel);
    }
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.Set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::PushDistances()
{
    if (!m_Channel.IsNull())
    {
        // The kit takes both distances in one call, so changing either sends both, and both fields
        // take over what the kit reports.
        m_Channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
        m_Channel.Get3DMinMaxDistance(&m_MinDistance, &m_MaxDistance);
    }
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = Clamp(distance, 0.0f, 3.0e38f);
    PushDistances();
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = Clamp(distance, m_MinDistance, 3.0e38f);
    PushDistances();
}

void AudioSource::SetPan(float pan)
{
    if (m_Channel.IsNull())
        m_Pan2D = Clamp(pan, -1.0f, 1.0f);
    else
    {
        m_Channel.SetPan(pan);
        m_Channel.GetPan(&m_Pan2D);
    }
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetPan(m_Pan2D);
}

void AudioSource::PushCone()
{
    if (!m_Channel.IsNull())
    {
        // The cone setters store their value unchecked; when there is a channel, the kit's version
        // replaces all three fields.
        m_Channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
        m_Channel.Get3DConeSettings(&m_ConeInsideAngle, &m_ConeOutsideAngle, &m_ConeOutsideVolume);
    }
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    PushCone();
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    PushCone();
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = volume;
    PushCone();
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // Routes live channels again, so that the change is heard without a restart.
    if (!m_Channel.IsNull())
        SetupGroups(&m_Channel);
    for (OneShot* oneShot : m_OneShots)
        SetupGroups(&oneShot->channel);
}

// ---- Routing ----------------------------------------------------------------------------------

void AudioSource::ApplyParameters()
{
    // Sending each field through its setter reaches the main channel and the one-shots alike. It
    // can also change the fields, where a setter clamps or reads back from the kit.
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetPriority(m_Priority);
    SetDopplerLevel(m_DopplerLevel);
    // The minimum goes first because SetMaxDistance clamps against it.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan2D);
    SetPitch(m_Pitch);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetBypassEffects(m_BypassEffects);
    AudioClip* clip = GetAudioClip();
    if (clip != nullptr && !m_Channel.IsNull())
        m_Channel.SetMode(clip->Is3D() ? AudioKit::kMode3D : AudioKit::kMode2D);
}

void AudioSource::SetupGroups(AudioKit::Channel* channel)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    AudioKit::System& system = *manager->GetSystem();
    // Groups are created on first use and attached to the manager's parent group at that moment;
    // later calls find them and just route the channel.
    if (m_DryGroup == nullptr && system.CreateChannelGroup("Dry Group", &m_DryGroup) == AudioKit::kOK &&
        manager->GetDryParentGroup() != nullptr)
        LogKitError(manager->GetDryParentGroup()->AddGroup(m_DryGroup), GetInstanceID());
    if (m_WetGroup == nullptr && system.CreateChannelGroup("Wet Group", &m_WetGroup) == AudioKit::kOK)
    {
        if (manager->GetWetParentGroup() != nullptr)
            LogKitError(manager->GetWetParentGroup()->AddGroup(m_WetGroup), GetInstanceID());
        // A new wet group has no effects yet, so the object's filters are added now.
        ApplyFilters();
    }
    // Bypassing works by routing: ApplyFilters adds effects to the wet group alone, so a channel
    // in the dry group misses them.
    if (channel != nullptr && !channel->IsNull())
        channel->SetChannelGroup(m_BypassEffects ? m_DryGroup : m_WetGroup);
}

void AudioSource::ApplyFilters()
{
    GameObject* go = GetGameObjectPtr();
    if (m_WetGroup == nullptr || go == nullptr)
        return;
    ForEachAudioFilter(*go, [this](AudioFilter& filter) {
        AudioKit::DSP* dsp = filter.GetDSP();
        if (dsp == nullptr)
            return;
        // Taken out before being added, so that running this again does not connect the same unit
        // twice.
        LogKitError(dsp->Remove(), GetInstanceID());
        LogKitError(m_WetGroup->AddDSP(dsp), GetInstanceID());
    });
}

void AudioSource::Cleanup()
{
    // Ends the channels first, so that none is still playing through the filters' units when those
    // are cleaned up.
    Stop();
    if (GameObject* go = GetGameObjectPtr())
        ForEachAudioFilter(*go, [](AudioFilter& filter) { filter.Cleanup(); });
    ReleaseGroups();
}

// ---- Managers ---------------------------------------------------------------------------------

void AudioSource::AddToManager()
{
    if (!m_PlayOnAwake)
        return;
    // The start is queued, not made here. The source may be switched off or played in the
    // meantime, so the callback checks its state again.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CallDelayed(&AudioSource::PlayOnAwakeCallback, PPtr<Object>(this), kDelayedCallAtOnce, nullptr, 0.0f,
                           nullptr, kDelayedCallFirstPass);
}

void AudioSource::PlayOnAwakeCallback(Object* object, void*)
{
    AudioSource& source = *static_cast<AudioSource*>(object);
    // Play on a running channel would start the sound over, so a source already started by other
    // means is left alone.
    if (source.IsPlaying())
        return;
    // A source switched off again before the pass stays silent.
    if (source.IsActive() && source.m_PlayOnAwake && source.GetEnabled())
        source.Play(0);
}

void AudioSource::RemoveFromManager()
{
    Stop();
}

void AudioSource::Deactivate(int deactivateMode)
{
    // Before a scene unload even the base class's step is skipped and the sound goes on, until
    // RemoveFromManager or the destructor calls Stop.
    if (deactivateMode == kWillUnloadSceneDeactivate)
        return;
    AudioBehaviour::Deactivate(deactivateMode);
    Stop();
}
