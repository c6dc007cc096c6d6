#pragma once
// AudioSource: the component that plays clips on kit channels where its game object is. It keeps
// the playback settings and pushes them to its main channel and its one-shot channels, starts
// playback paused so that the audio manager unpauses it on the DSP clock, routes its channels
// through its own dry or wet group (the wet one carries the filters of its game object), and moves
// its channels in 3D with its game object every pass.

#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AudioClip;

class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour, 82)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Rolloff modes.
    enum
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    // A clip played over the main channel; its address with bit 0 set is its channel's user data.
    // It keeps the clip's frequency, not the clip: a script may destroy the clip while it plays
    // (its channel then ends and the next audio pass drops the one-shot).
    struct OneShot
    {
        AudioKit::Channel channel;
        float clipFrequency;
        float volumeScale;
        AudioSource* source;
    };

    explicit AudioSource(BaseAllocator* allocator);
    ~AudioSource() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;
    void Update() override;
    void FixedUpdate() override;

    // Playback. delay: output samples after the DSP clock of the next audio update.
    void Play(std::uint64_t delay);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Pause();
    void Stop();
    bool IsPlaying() const;
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void SetTime(float seconds);

    // Settings: each is stored and pushed to the main channel and the one-shots.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan(float pan);
    float GetPan() const { return m_Pan2D; }
    void SetConeInsideAngle(float angle);
    void SetConeOutsideAngle(float angle);
    void SetConeOutsideVolume(float volume);
    void SetBypassEffects(bool bypass);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetRolloffMode() const { return m_RolloffMode; }
    AnimationCurve& GetRolloffCustomCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCustomCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCustomCurve() { return m_SpreadCustomCurve; }

    // Channel routing and parameters.
    void ApplyParameters();
    void SetupGroups(AudioKit::Channel* channel);
    void ApplyFilters();
    // Stops everything and releases the groups and the filters' units (the manager closes the kit).
    void Cleanup();

    // The 3D pass: every live channel follows the game object; ended ones are dropped.
    void UpdateChannels();

    // What the audio manager reads and links.
    AudioKit::Channel GetChannel() const { return m_Channel; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }
    bool GetPausedFlag() const { return m_Paused; }
    ListNode<AudioSource>& GetPlayNode() { return m_PlayNode; }
    ListNode<AudioSource>& GetScheduleNode() { return m_ScheduleNode; }
    std::uint64_t GetScheduledDelay() const { return m_ScheduledDelay; }
    void SetScheduledDelay(std::uint64_t delay) { m_ScheduledDelay = delay; }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }

    static void PlayOnAwakeCallback(Object* object, void* userData);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void DecideVelocityUpdateMode();
    // Where the game object is and how fast it moves this pass.
    bool GetPositionAndVelocity(Vector3f& position, Vector3f& velocity);
    bool UpdateChannel3D(AudioKit::Channel channel, const Vector3f& position, const Vector3f& velocity);
    void StopOneShots();
    // The distances and the cone to the main channel (read back) and to every one-shot.
    void PushDistances();
    void PushCone();
    void ReleaseGroups();
    void ResetSettings();

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle;
    float m_ConeOutsideAngle;
    float m_ConeOutsideVolume;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    float m_Pitch;
    float m_Volume;
    int m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_BypassEffects;
    std::vector<OneShot*> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    AudioKit::Channel m_Channel;
    ListNode<AudioSource> m_PlayNode;
    ListNode<AudioSource> m_ScheduleNode;
    std::uint64_t m_ScheduledDelay;
    AudioKit::ChannelGroup* m_DryGroup;
    AudioKit::ChannelGroup* m_WetGroup;
    bool m_PlayOnAwake;
    VelocityUpdateMode m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    std::uint32_t m_StartPosition;
    bool m_Paused;
};

// The kit's rolloff callback: the gain for a channel of a source at a distance from the listener,
// by the source's rolloff mode (not held to [0, 1]; the mixer does that).
float AudioRolloffCallback(AudioKit::Channel channel, float distance);

DECLARE_REGISTER_CLASS(AudioSource);
