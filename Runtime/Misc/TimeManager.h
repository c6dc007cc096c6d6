#pragma once
// TimeManager: the game clock. Once per frame it advances the frame time from the real-time clock,
// scaled by the time scale and clamped by the maximum allowed time step; the player loop then takes
// fixed steps of a constant length until the fixed time has caught up with the frame time.

#include "Runtime/BaseClasses/GameManager.h"

#include <string>

// One clock: where it is, where it was, and the step between.
struct TimeHolder
{
    double curFrameTime;
    double lastFrameTime;
    float deltaTime;
    float smoothDeltaTime;
    float invDeltaTime;
};

class TimeManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TimeManager, GlobalGameManager, 5)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Above this many fixed steps in one frame the fixed time skips ahead to the frame time.
    enum { kMaxFixedStepsPerFrame = 10000 };
    // Takes the place of a fixed timestep that cannot advance the fixed time.
    static constexpr float kFallbackFixedDeltaTime = 0.0001f;

    explicit TimeManager(BaseAllocator* allocator);

    // Object slots: prepare the fixed clock from the loaded settings; clamp them.
    void Awake(int awakeMode) override;
    void CheckConsistency() override;

    // Advances the frame time; once per frame.
    virtual void Update();
    // One fixed step when one is due: true while the fixed time lags the frame time.
    bool StepFixedTime();
    void SetTime(double time);
    // Back to time 0 (construction and the first scene).
    void ResetTime();
    void SetFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }
    // Time since level load counts from now.
    void DidLoadLevel();
    double GetRealtimeSinceStartup() const;

    // What the rest of the engine reads: the active clock is the fixed one inside a fixed step.
    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetTimeSinceLevelLoad() const { return static_cast<float>(m_ActiveTime.curFrameTime + m_LevelLoadOffset); }
    int GetFrameCount() const { return m_FrameCount; }
    // Where the frame count of the manager in the table is kept for scripts to read without a call
    // into the engine; the cell lives as long as the process.
    static const int* GetPublishedFrameCount();
    int GetSecondFrameCount() const { return m_SecondFrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    void IncreaseRenderFrameCount() { ++m_RenderFrameCount; }
    bool IsInFixedStep() const { return m_IsInFixedStep; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }

    // The settings as loaded ("Fixed Timestep", "Maximum Allowed Timestep", time scale); the
    // fixed clock takes a new fixed timestep at the next Awake.
    void SetFixedDeltaTime(float fixedDeltaTime) { m_FixedTime.deltaTime = fixedDeltaTime; }
    void SetMaximumTimestep(float maximumTimestep) { m_MaximumTimestep = maximumTimestep; }
    // A scale that is not finite becomes 1 and a negative one 0, with a warning: either would make
    // the clock run backwards or without bound.
    void SetTimeScale(float timeScale);

    // Class init and cleanup: the delayed calls read their time from the time manager meanwhile.
    static void InitializeClass();
    static void CleanupClass();

private:
    // Replaces a fixed timestep that cannot move the fixed time (not finite, 0 or less, or lost
    // in the fixed time's precision) and says so once.
    void ReplaceUnusableFixedDeltaTime();
    // The usable scale for the value, warning about a replacement; `where` names its source.
    float UsableTimeScale(float timeScale, const std::string& where) const;
    // " in \"<file>\"" for settings read from a file, else empty.
    std::string DescribeSourceFile() const;
    static void SetSmoothedDelta(TimeHolder& holder);
    // Copies the frame count to the published cell when this is the manager in the table.
    void PublishFrameCount() const;

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_SecondFrameCount;
    int m_RenderFrameCount;
    double m_ZeroTime;
    double m_StartTime;
    double m_LevelLoadOffset;
    bool m_IsInFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;

    int m_FixedStepsThisFrame;
    bool m_ReportedFixedStepCap;
};

// 1 / delta for a delta above 1e-5, else 1.
float CalcInvDeltaTime(float deltaTime);

// Manager-table entry 7; GetTimeManager requires it to exist.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

DECLARE_REGISTER_CLASS(TimeManager);
