#pragma once
// AudioManager: the global manager that owns the audio kit's system. It sets the system up with
// its output, driver, speaker mode and buffer settings, builds the channel-group tree every
// source's channels go through, keeps the live sources, listeners and reverb zones, starts
// scheduled sources on the kit's DSP clock, runs the per-frame and per-fixed-step passes, pauses
// and resumes audio with the player and tears the system down.

#include <cstdint>
#include <mutex>
#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AudioSource;
class AudioListener;
class AudioReverbZone;
class GameObject;

// Where a source or listener works out its velocity: decided at its first pass.
enum VelocityUpdateMode
{
    kVelocityUpdateModeAuto = 0,
    kVelocityUpdateModeFixed = 1,   // it, or a transform ancestor, has a Rigidbody
    kVelocityUpdateModeDynamic = 2,
};

class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager, 11)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioManager(BaseAllocator* allocator);
    // Closes and releases the system and empties the lists.
    ~AudioManager() override;

    static void InitializeClass();
    static void CleanupClass();

    bool InitSystem();
    bool SetupOutput();
    void CloseSystem();
    void ReloadSystem();
    void Awake(int awakeMode) override;

    void Update();
    void FixedUpdate();
    // 0 running, 1 paused without an audio change, 2 paused.
    void SetPause(int pauseState);
    int GetPause() const { return m_PauseState; }

    // Thread-safe (clips create their sounds on the loading thread). Null on failure, with the
    // kit's error kept as the last error.
    AudioKit::Sound* CreateSound(const char* nameOrData, AudioKit::CreateSoundExInfo info, std::uint32_t mode,
                                 bool useHardware);
    // A null channel on failure.
    AudioKit::Channel PlaySound(AudioKit::Sound* sound, bool paused);

    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, std::uint64_t delay);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    AudioListener* GetFirstListener() const;
    void Set3DListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                 const Vector3f& forward);
    static VelocityUpdateMode GetVelocityUpdateMode(GameObject& go);

    AudioKit::System* GetSystem() const { return m_System; }
    AudioKit::ChannelGroup* GetWetParentGroup() const { return m_WetParentGroup; }
    AudioKit::ChannelGroup* GetDryParentGroup() const { return m_DryParentGroup; }
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetDefaultSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetDefaultSpeakerMode(int speakerMode) { m_DefaultSpeakerMode = speakerMode; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }
    std::string GetLastErrorText() const;
    int GetLastErrorCode() const;
    // The kit's error for result, kept as the last error; logs it after prefix when one is given.
    void StoreError(int result, const char* prefix = nullptr, int logMode = 0);

private:
    void ReleaseSystem();
    // Logs the set-up failure, releases the half-made system and answers false.
    bool FailInit(int result, const char* message);

    float m_Volume;
    float m_CurrentVolume;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int m_PauseState;
    IntrusiveList m_PlayingSources;
    IntrusiveList m_PausedSources;
    IntrusiveList m_Listeners;
    IntrusiveList m_ScheduledSources;
    IntrusiveList m_ReverbZones;
    AudioKit::System* m_System;
    AudioKit::ChannelGroup* m_MasterGroup;
    AudioKit::ChannelGroup* m_WetParentGroup;
    AudioKit::ChannelGroup* m_DryParentGroup;
    int m_DefaultSpeakerMode;
    int m_SetupSpeakerMode;
    int m_ControlPanelSpeakerMode;
    float m_RolloffScale;
    int m_DSPBufferSize;
    mutable std::mutex m_ErrorMutex;
    std::string m_LastErrorText;
    int m_LastErrorCode;
};

// Manager-table entry 3; null when absent.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

// The kit's system callback: on a changed device list, the first device is taken.
AudioKit::Result AudioSystemCallback(AudioKit::System* system, int type);

DECLARE_REGISTER_CLASS(AudioManager);
