/*
 * Brings the kit's system up, runs its frame and fixed-step passes, and takes it down. Awake leads
 * to InitSystem, which configures the output through SetupOutput and then builds a master group
 * with a dry and a wet child. Sources move between three lists: ScheduleSource parks them, Update
 * starts them on the DSP clock and hands them to the playing list, and SetPause shifts them to and
 * from the paused list. The player loop calls in through the hooks that InitializeClass installs.
 * A null m_System means there is no audio, and the passes then do nothing.
 */
#include "Runtime/Audio/AudioManager.h"

#include <limits>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioPlayerLoopHooks.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS_HAS_INIT(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
const int kMaxChannels = 100;
const int kRigidbodyClassID = 54;
const std::uint32_t kStreamBufferBytes = 64000;
// The volume's meta flags; no transfer acts on them.
const TransferMetaFlags kVolumeMetaFlags = 2048;

// The player loop reaches whichever audio manager the manager table holds.
class AudioManagerHooks : public AudioPlayerLoopHooks
{
public:
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
    }
};
AudioManagerHooks gHooks;

// Walks a list whose members may move to another list while they are visited.
template <class T, class Visit>
void ForEachInList(IntrusiveList& list, Visit visit)
{
    IntrusiveListNode* node = list.Begin();
    while (node != list.End())
    {
        // The next node is read before the visit, so visit may unlink or move the node it is
        // given. It must not unlink the one after it, because the walk already holds that pointer.
        IntrusiveListNode* next = node->GetNext();
        visit(*static_cast<ListNode<T>*>(node)->GetOwner());
        node = next;
    }
}

// Collects the live objects of a class and its subclasses, whether or not they are in the
// manager's lists. The cast is unchecked, so classID has to be T's own class or one derived from
// it.
template <class T>
std::vector<T*> LiveObjects(int classID)
{
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(classID, &objects);
    std::vector<T*> typed;
    for (Object* object : objects)
        typed.push_back(static_cast<T*>(object));
    return typed;
}

AudioKit::Vector ToKit(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

// The platform's extra driver data: the audio-session category and whether other audio mixes in.
struct ExtraDriverData
{
    std::int32_t sessionCategory;
    std::uint8_t reserved;
    std::uint8_t mixWithOthers;
    std::uint8_t padding[2];
};
static_assert(sizeof(ExtraDriverData) == 8, "the extra driver data is 8 bytes");
} // namespace

AudioManager::AudioManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator)
    , m_Volume(1.0f)
    , m_CurrentVolume(1.0f)
    , m_SpeedOfSound(347.0f)
    , m_DopplerFactor(1.0f)
    , m_PauseState(0)
    , m_System(nullptr)
    , m_MasterGroup(nullptr)
    , m_WetParentGroup(nullptr)
    , m_DryParentGroup(nullptr)
    , m_DefaultSpeakerMode(AudioKit::kSpeakerModeStereo)
    , m_SetupSpeakerMode(AudioKit::kSpeakerModeStereo)
    , m_ControlPanelSpeakerMode(AudioKit::kSpeakerModeStereo)
    , m_RolloffScale(1.0f)
    , m_DSPBufferSize(0)
    , m_LastErrorCode(0)
{
}

// CloseSystem goes first because the live objects must give back what they hold while the system
// still exists; ReleaseSystem then drops the system itself. Clearing the lists unlinks the nodes
// of objects that may outlive the manager.
AudioManager::~AudioManager()
{
    CloseSystem();
    ReleaseSystem();
    m_PlayingSources.Clear();
    m_PausedSources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.Clear();
}

void AudioManager::InitializeClass()
{
    SetAudioPlayerLoopHooks(&gHooks);
}

void AudioManager::CleanupClass()
{
    if (&GetAudioPlayerLoopHooks() == &gHooks)
        SetAudioPlayerLoopHooks(nullptr);
}

// The strings are the stored names and several differ from the members, so renaming a member must
// leave its string alone.
template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kVolumeMetaFlags);
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.TransferWithTypeString(m_DefaultSpeakerMode, "Default Speaker Mode", "SInt32");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DSPBufferSize, "iOS DSP Buffer Size");
}

// The text is looked up before the lock and logged after it, so the mutex is held just for the two
// assignments. Without a prefix the error is kept but not logged.
void AudioManager::StoreError(int result, const char* prefix, int logMode)
{
    const std::string text = AudioKit::GetErrorText(result);
    {
        std::lock_guard<std::mutex> guard(m_ErrorMutex);
        m_LastErrorText = text;
        m_LastErrorCode = result;
    }
    if (prefix != nullptr)
        DebugStringToFile(std::string(prefix) + text, 0, VEMTA_FILE_IDENTIFIER, __LINE__, logMode);
}

std::string AudioManager::GetLastErrorText() const
{
    std::lock_guard<std::mutex> guard(m_ErrorMutex);
    return m_LastErrorText;
}

int AudioManager::GetLastErrorCode() const
{
    std::lock_guard<std::mutex> guard(m_ErrorMutex);
    return m_LastErrorCode;
}

void AudioManager::ReleaseSystem()
{
    if (m_System != nullptr)
        m_System->Release();
    m_System = nullptr;
    m_MasterGroup = m_WetParentGroup = m_DryParentGroup = nullptr;
}

bool AudioManager::FailInit(int result, const char* message)
{
    StoreError(result, message, kLogModeError);
    ReleaseSystem();
    return false;
}

// On failure m_System is null again, which is what Awake tests instead of the result. ReloadSystem
// arrives with a closed system still allocated, so Create runs only when there is none.
bool AudioManager::InitSystem()
{
    const char* const kInitFailed = "AudioKit failed to initialize ... ";
    AudioKit::Result result;
    if (m_System == nullptr)
    {
        result = AudioKit::System::Create(&m_System);
        if (result != AudioKit::kOK)
        {
            m_System = nullptr;
            StoreError(result, kInitFailed, kLogModeError);
            return false;
        }
    }
    // A system that did not come up completely is released, so no later pass finds half of one.
    if (!SetupOutput())
    {
        ReleaseSystem();
        return false;
    }
    result = m_System->SetStreamBufferSize(kStreamBufferBytes, AudioKit::kTimeUnitRawBytes);
    if (result != AudioKit::kOK)
        return FailInit(result, kInitFailed);
    result = m_System->SetCallback(&AudioSystemCallback);
    if (result != AudioKit::kOK)
        return FailInit(result, "AudioKit failed to setup system callbacks ... ");
    result = m_System->Set3DRolloffCallback(&AudioRolloffCallback);
    if (result != AudioKit::kOK)
        return FailInit(result, "AudioKit failed to setup channel callbacks ... ");
    const char* const kGroupsFailed = "AudioKit failed to setup channel groups ... ";
    result = m_System->GetMasterChannelGroup(&m_MasterGroup);
    // Each step runs only if the one before it succeeded, so the check at the end reports the
    // first failure.
    if (result == AudioKit::kOK)
        result = m_System->CreateChannelGroup(nullptr, &m_WetParentGroup);
    if (result == AudioKit::kOK)
        result = m_System->CreateChannelGroup(nullptr, &m_DryParentGroup);
    if (result == AudioKit::kOK)
        result = m_MasterGroup->AddGroup(m_DryParentGroup);
    if (result == AudioKit::kOK)
        result = m_MasterGroup->AddGroup(m_WetParentGroup);
    if (result != AudioKit::kOK)
        return FailInit(result, kGroupsFailed);
    // Records the mode asked for, not the lower one SetupOutput may have chosen. Awake compares
    // this with m_DefaultSpeakerMode, so storing the lower one would make it reload the system
    // each time.
    m_SetupSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

bool AudioManager::SetupOutput()
{
    int drivers = 0;
    AudioKit::Result result = m_System->GetNumDrivers(&drivers);
    // With no audio device the kit is switched to silent output, so set-up can go on instead of
    // failing.
    if (result == AudioKit::kOK && drivers == 0)
        result = m_System->SetOutput(AudioKit::kOutputNoSound);
    if (result != AudioKit::kOK)
    {
        StoreError(result, "AudioKit failed to initialize nosound device... ", kLogModeError);
        return false;
    }

    int driver = 0;
    std::uint32_t caps = 0;
    result = m_System->GetDriver(&driver);
    if (result == AudioKit::kOK)
        result = m_System->GetDriverCaps(driver, &caps, &m_ControlPanelSpeakerMode);
    if (result != AudioKit::kOK)
    {
        StoreError(result, "AudioKit failed to get driver capabilities ... ", kLogModeError);
        return false;
    }

    int speakerMode = m_DefaultSpeakerMode;
    // The driver's mode is used when its value is below the wanted one, except that a wanted
    // Prologic is kept. A failure to set the mode is only a warning, and set-up continues.
    if (m_ControlPanelSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != AudioKit::kSpeakerModePrologic)
        speakerMode = m_ControlPanelSpeakerMode;
    result = m_System->SetSpeakerMode(speakerMode);
    if (result != AudioKit::kOK)
        StoreError(result, "AudioKit failed to set speaker mode ... ", kLogModeWarning);

    const PlayerSettings* player = GetPlayerSettingsPtr();
    const bool overrideMusic = player != nullptr && player->overrideIPodMusic;
    // The braces zero the reserved and padding bytes. Overriding the user's music gives category 2
    // without mixing; otherwise, or with no player settings, it is category 1 with mixing.
    ExtraDriverData extra = {};
    extra.sessionCategory = overrideMusic ? 2 : 1;
    extra.mixWithOthers = overrideMusic ? 0 : 1;

    // Zero leaves the kit's own buffer size in place.
    if (m_DSPBufferSize != 0)
    {
        result = m_System->SetDSPBufferSize(static_cast<std::uint32_t>(m_DSPBufferSize), 4);
        if (result != AudioKit::kOK)
        {
            StoreError(result, "AudioKit failed to set DSP Buffer size ... ", kLogModeError);
            return false;
        }
    }
    result = m_System->Init(kMaxChannels, 0, &extra);
    if (result != AudioKit::kOK)
    {
        StoreError(result, "AudioKit failed to initialize ... ", kLogModeError);
        return false;
    }
    return true;
}

// Makes the system when there is none, and otherwise reapplies the volume and 3D settings to it.
// Only a changed default speaker mode forces a rebuild; a new buffer size alone waits until the
// system is next set up.
void AudioManager::Awake(int awakeMode)
{
    if (m_System == nullptr)
    {
        InitSystem();
        m_PauseState = 0;
        if (m_System == nullptr)
            return;
    }
    if (m_SetupSpeakerMode != m_DefaultSpeakerMode)
    {
        ReloadSystem();
        if (m_System == nullptr)
            return;
    }
    m_CurrentVolume = m_Volume;
    AudioKit::ChannelGroup* master = nullptr;
    if (m_System->GetMasterChannelGroup(&master) == AudioKit::kOK)
        master->SetVolume(m_CurrentVolume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::Update()
{
    if (m_System == nullptr)
        return;

    // Every source scheduled this frame is timed from one clock reading, and the mixer sees
    // all of their starts at once.
    if (m_System->LockDSP() == AudioKit::kOK)
    {
        std::uint32_t clockHigh = 0, clockLow = 0;
        m_System->GetDSPClock(&clockHigh, &clockLow);
        // This walks the schedule nodes while moving the play nodes. A source has one of each, so
        // joining the playing list does not disturb the walk, and the Clear below drops the
        // schedule nodes together.
        ForEachInList<AudioSource>(m_ScheduledSources, [&](AudioSource& source) {
            const std::uint64_t delay = source.GetScheduledDelay();
            AudioKit::Channel channel = source.GetChannel();
            if (delay != 0)
            {
                // A start beyond the clock's range waits for ever rather than wrapping into the past.
                const std::uint64_t clock = static_cast<std::uint64_t>(clockHigh) << 32 | clockLow;
                const std::uint64_t latest = std::numeric_limits<std::uint64_t>::max();
                // The two halves form one 64-bit count: high 1 and low 5 make 4294967301, and a
                // delay of 10 gives 4294967311, split again into 1 and 15. Comparing delay with
                // latest - clock finds an overflow without computing the overflowing sum.
                const std::uint64_t start = delay > latest - clock ? latest : clock + delay;
                channel.SetDelay(AudioKit::kDelayTypeDSPClockStart, static_cast<std::uint32_t>(start >> 32),
                                 static_cast<std::uint32_t>(start));
            }
            channel.SetPaused(source.GetPausedFlag());
            m_PlayingSources.PushBack(source.GetPlayNode());
        });
        m_System->UnlockDSP();
    }
    m_ScheduledSources.Clear();

    // Listeners go before sources, so a source that reads the listener's position in this pass
    // sees the new one. The kit's own update comes last, after everything has been set.
    ForEachInList<AudioListener>(m_Listeners, [](AudioListener& listener) { listener.Update(); });
    ForEachInList<AudioSource>(m_PlayingSources, [](AudioSource& source) { source.Update(); });
    ForEachInList<AudioReverbZone>(m_ReverbZones, [](AudioReverbZone& zone) { zone.Update(); });
    m_System->Update();
}

void AudioManager::FixedUpdate()
{
    if (m_System == nullptr)
        return;
    ForEachInList<AudioListener>(m_Listeners, [](AudioListener& listener) { listener.FixedUpdate(); });
    ForEachInList<AudioSource>(m_PlayingSources, [](AudioSource& source) { source.FixedUpdate(); });
}

// State 2 moves the sources that are playing into the paused list; the others stay where they are,
// so a resume does not start them. State 1 just records the value, so sources paused by an earlier
// 2 wait until 0 arrives.
void AudioManager::SetPause(int pauseState)
{
    m_PauseState = pauseState;
    if (pauseState == 2)
    {
        ForEachInList<AudioSource>(m_PlayingSources, [this](AudioSource& source) {
            if (!source.IsPlaying())
                return;
            source.Pause();
            m_PausedSources.PushBack(source.GetPlayNode());
        });
    }
    else if (pauseState == 0)
    {
        // Play moves each source back to the playing sources as the walk goes on.
        ForEachInList<AudioSource>(m_PausedSources, [](AudioSource& source) { source.Play(0); });
    }
}

// Takes info by value, so the changes to it stay in this call. An MPEG stream is first tried with
// the platform decoder. If the kit answers with a format error, the sound is tried once more as
// MPEG, whatever type it had. New sounds start with looping off.
AudioKit::Sound* AudioManager::CreateSound(const char* nameOrData, AudioKit::CreateSoundExInfo info,
                                           std::uint32_t mode, bool useHardware)
{
    AudioKit::System* system = m_System;
    if (system == nullptr)
    {
        StoreError(AudioKit::kErrUninitialized);
        return nullptr;
    }
    std::uint32_t codecPolicy = useHardware ? 0 : 1;
    if ((mode & AudioKit::kModeCreateStream) != 0)
    {
        if (info.suggestedSoundType == AudioKit::kSoundTypeMPEG)
            info.suggestedSoundType = AudioKit::kSoundTypePlatformDecoder;
        info.codecPolicy = &codecPolicy;
    }
    AudioKit::Sound* sound = nullptr;
    AudioKit::Result result = system->CreateSound(nameOrData, mode, &info, &sound);
    if (result == AudioKit::kErrFormat)
    {
        info.suggestedSoundType = AudioKit::kSoundTypeMPEG;
        result = system->CreateSound(nameOrData, mode, &info, &sound);
    }
    if (result != AudioKit::kOK)
    {
        StoreError(result);
        return nullptr;
    }
    sound->SetMode(AudioKit::kModeLoopOff);
    return sound;
}

AudioKit::Channel AudioManager::PlaySound(AudioKit::Sound* sound, bool paused)
{
    AudioKit::Channel channel;
    if (m_System == nullptr || sound == nullptr)
        return channel;
    const AudioKit::Result result = m_System->PlaySound(AudioKit::kChannelFree, sound, paused, &channel);
    if (result != AudioKit::kOK)
    {
        StoreError(result);
        return AudioKit::Channel();
    }
    return channel;
}

void AudioManager::AddSource(AudioSource& source)
{
    m_PlayingSources.PushBack(source.GetPlayNode());
}

// The play node sits in the playing or the paused list, so one unlink covers both. The schedule
// node is separate and has to go too, or Update would still start the source.
void AudioManager::RemoveSource(AudioSource& source)
{
    source.GetScheduleNode().RemoveFromList();
    source.GetPlayNode().RemoveFromList();
}

// Taking the play node out keeps Update from stepping the source before its channel is started.
// The delay counts from the clock reading of the next Update, not from this call.
void AudioManager::ScheduleSource(AudioSource& source, std::uint64_t delay)
{
    source.GetPlayNode().RemoveFromList();
    source.SetScheduledDelay(delay);
    m_ScheduledSources.PushBack(source.GetScheduleNode());
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.GetListNode());
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.GetListNode().RemoveFromList();
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.GetListNode());
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.GetListNode().RemoveFromList();
}

AudioListener* AudioManager::GetFirstListener() const
{
    IntrusiveListNode* first = m_Listeners.GetFirst();
    return first != nullptr ? static_cast<ListNode<AudioListener>*>(first)->GetOwner() : nullptr;
}

void AudioManager::Set3DListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                           const Vector3f& forward)
{
    if (m_System == nullptr)
        return;
    const AudioKit::Vector p = ToKit(position), v = ToKit(velocity), f = ToKit(forward), u = ToKit(up);
    m_System->Set3DListenerAttributes(0, &p, &v, &f, &u);
}

// Looks for a Rigidbody on the object itself, then up the chain of transform parents, since a
// moving ancestor carries the object along. With none found, or no transform, the object follows
// the frame pass.
VelocityUpdateMode AudioManager::GetVelocityUpdateMode(GameObject& go)
{
    if (go.QueryComponentByClassID(kRigidbodyClassID) != nullptr)
        return kVelocityUpdateModeFixed;
    Transform* transform = go.QueryComponent<Transform>();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* owner = parent->GetGameObjectPtr();
        if (owner != nullptr && owner->QueryComponentByClassID(kRigidbodyClassID) != nullptr)
            return kVelocityUpdateModeFixed;
    }
    return kVelocityUpdateModeDynamic;
}

// Walks all live objects rather than the manager's lists, which leave out disabled listeners.
// Sources are cleaned up before the groups and the clips' sounds they use. The system object stays
// allocated, for InitSystem to open again or ReleaseSystem to free.
void AudioManager::CloseSystem()
{
    if (m_System == nullptr)
        return;
    for (AudioSource* source : LiveObjects<AudioSource>(AudioSource::GetClassIDStatic()))
        source->Cleanup();
    for (AudioListener* listener : LiveObjects<AudioListener>(AudioListener::GetClassIDStatic()))
        listener->DestroyFilters();
    for (AudioReverbZone* zone : LiveObjects<AudioReverbZone>(AudioReverbZone::GetClassIDStatic()))
        zone->Cleanup();
    // Filters on game objects without a source or listener hold units too, which Close would free.
    for (AudioFilter* filter : LiveObjects<AudioFilter>(AudioFilter::GetClassIDStatic()))
        filter->Cleanup();
    for (AudioKit::ChannelGroup** group : {&m_DryParentGroup, &m_WetParentGroup, &m_MasterGroup})
    {
        if (*group != nullptr)
            (*group)->Release();
        *group = nullptr;
    }
    for (AudioClip* clip : LiveObjects<AudioClip>(AudioClip::GetClassIDStatic()))
        clip->Cleanup();
    m_System->Close();
}

// Sounds are reloaded once the new system is up, then listener filters and reverb zones are put
// back. Sources are not restarted here. InitSystem may fail, so the caller has to test m_System
// afterwards.
void AudioManager::ReloadSystem()
{
    CloseSystem();
    InitSystem();
    for (AudioClip* clip : LiveObjects<AudioClip>(AudioClip::GetClassIDStatic()))
        clip->ReloadAndLoadSound();
    ForEachInList<AudioListener>(m_Listeners, [](AudioListener& listener) { listener.ApplyFilters(); });
    ForEachInList<AudioReverbZone>(m_ReverbZones, [](AudioReverbZone& zone) { zone.Init(); });
}

AudioManager* GetAudioManagerPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kAudioManager);
    // The table hands out a plain GameManager pointer, so the class is checked before the cast.
    if (manager == nullptr || !manager->IsDerivedFrom(AudioManager::GetClassIDStatic()))
        return nullptr;
    return static_cast<AudioManager*>(manager);
}

AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}
