#pragma once
// AnimationState: the playback of one clip inside one Animation component: its clock with speed
// and wrap mode, its weight and the fade that drives it, whether it is enabled, its layer and
// blend mode, the transforms it may move and the position of the next clip event to fire. Once
// per update the component asks each enabled state to advance (UpdateTime), which wraps the time
// into the clip, fires the events the clock passed and runs the fade.

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class AnimationClip;
class Transform;

// Wrap modes of clips, states and components (the same numbers scripts use).
enum AnimationWrapMode : std::int32_t
{
    kWrapDefault = 0,       // no wrapping; for a clip: the component decides
    kWrapOnce = 1,          // clamp and stop
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,  // clamp and hold the end pose
};

enum AnimationBlendMode : std::int32_t
{
    kBlendNormal = 0,
    kBlendAdditive = 1,
};

// What a state samples for one bound target: the clip curve of the target's kind, or null.
union BoundStateCurve
{
    AnimationCurveQuat* rotation;
    AnimationCurveVec3* vector;
    AnimationCurve* value;
    void* any;
};

// The time wrapped into start..end by a wrap mode: loop repeats, ping-pong bounces, 1 and 8
// clamp, anything else leaves the time alone. A range without length wraps onto its start.
float WrapAnimationTime(float time, float start, float end, int wrapMode);

class AnimationState
{
public:
    enum Flags : std::uint8_t
    {
        kFading = 1,
        kEnabled = 2,
        kStopWhenFaded = 4,
        kQueuedClone = 8,
        kAutoFadeStarted = 32,
        kDestroyAtUpdate = 64,
        kClipHasEvents = 128,
    };
    enum DirtyBits : std::uint32_t
    {
        kRebindCurves = 1,
        kResortStates = 2,
    };
    // Event index values that are not an index.
    enum { kLookUpEventIndex = -10, kNoEventLeft = -20 };

    AnimationState();
    // Releases the curves it owns, leaves the clip's users and clears the managed wrapper's
    // pointer, so that scripts holding it see a destroyed state.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode, bool isClone);

    void SetTime(float time);
    void SetWrapMode(int wrapMode);
    // Speeds, weights and fade lengths must be numbers: one NaN or infinity would stay in the
    // clock or the weights for good. A value that is not is logged and refused.
    bool IsUsableValue(float value, const char* what) const;
    void SetSpeed(float speed);
    // Speed times the clip length, without the sign handling and stop time of SetSpeed.
    void SetNormalizedSpeed(float speed);
    void SetEnabled(bool enabled);
    void Stop();
    void SetupFade(float targetWeight, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetAutoFadeLength(float length) { m_AutoFadeLength = length; }
    void SetLayer(int layer);
    void SetBlendMode(int blendMode) { m_BlendMode = blendMode; }

    // Advances the clock to the current time, fires the events it passed and runs the fade;
    // true when a stopping fade completed.
    bool UpdateTime(double currentTime, Animation& owner);
    bool UpdateFading(float elapsed);
    // A stopped state samples once more at the time it stopped, just above the blend threshold.
    void BeginFinalSample();
    void EndFinalSample();

    void AddMixingTransform(Transform* transform, bool recursive);
    bool ShouldMixTransform(Transform& transform) const;

    // Every state owns its array: a clone copies its source's, since either may end first.
    void AllocateCurves(int count);
    void ReleaseCurves();
    void CopyCurves(const AnimationState& source);
    BoundStateCurve* GetCurves() { return m_Curves; }

    // The clip tells its states about a reload (with itself) and its destruction (null).
    static void OnClipChanged(AnimationClip* clip, IntrusiveList& users, int awakeMode);
    static void InstallClipChangedHook();

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool HasFlag(Flags flag) const { return (m_Flags & flag) != 0; }
    void MarkForDestruction() { m_Flags |= kDestroyAtUpdate; }
    void MarkAsQueuedClone() { m_Flags |= kQueuedClone; }
    bool IsClone() const { return (m_CloneFlags & 1) != 0; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    double GetTime() const { return m_Time; }
    int GetLayer() const { return m_Layer; }
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    float GetStopTime() const { return m_StopTime; }
    float GetLength() const { return m_ClipEnd; }
    float GetClipStart() const { return m_ClipStart; }
    float GetClipEnd() const { return m_ClipEnd; }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return m_BlendMode; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetFadeTarget() const { return m_FadeTarget; }
    int GetEventIndex() const { return m_EventIndex; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    // The bits this state asks of its component, handed over (and cleared) once per update.
    std::uint32_t TakeDirty()
    {
        const std::uint32_t dirty = m_Dirty;
        m_Dirty = 0;
        return dirty;
    }
    void SetDirty(std::uint32_t dirty) { m_Dirty = dirty; }
    const std::map<int, bool>& GetMixingTransforms() const { return m_MixingTransforms; }

private:
    void UpdateStopTime();
    // Fires the events between the wrapped time and target in one direction; false when a
    // handler moved the state (the caller then skips the rest of its windows).
    bool FireEvents(float target, bool forward, double cycleStartTime, Animation& owner);
    bool FireEventsForWrapMode(float candidate, float previous, float& newWrapped, Animation& owner);
    int EventCount() const;

    // The managed wrapper's handle comes first: the scripting layer finds it at the record's start.
    std::uint32_t m_ScriptWrapper;
    BoundStateCurve* m_Curves;
    std::int32_t m_CurveCount;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    std::int32_t m_Layer;
    float m_Speed;
    float m_EffectiveSpeed;
    float m_StopTime;
    float m_AutoFadeLength;
    float m_FadeTarget;
    std::uint8_t m_Flags;
    std::uint8_t m_CloneFlags;
    std::int32_t m_EventIndex;
    std::uint32_t m_Dirty;
    std::int32_t m_WrapMode;
    std::int32_t m_BlendMode;
    float m_FadeSpeed;
    float m_SavedWrappedTime;
    float m_SavedWeight;
    float m_ClipStart;
    float m_ClipEnd;
    AnimationClip* m_Clip;
    ListNode<AnimationState> m_ClipUsersNode;
    std::string m_Name;
    std::string m_ParentName;
    std::map<int, bool> m_MixingTransforms;
};
