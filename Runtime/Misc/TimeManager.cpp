/*
 * Keeps the game's clocks: a frame clock that follows real time with scaling and clamping, and a
 * fixed clock that catches up with it in equal steps. Update moves the frame clock once per frame;
 * StepFixedTime is then called until it answers false, and while it answers true the active clock
 * is a copy of the fixed one. The frame clock is tied to real time by m_ZeroTime, which is moved
 * whenever game time departs from it. Settings that would stall the clocks are replaced with a
 * warning.
 */
#include "Runtime/Misc/TimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/SettingsFieldFlags.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
const float kDefaultFixedDeltaTime = 0.02f;
const float kDefaultMaximumTimestep = 1.0f / 3.0f;
// A frame right after a reset or a pause counts as this long.
const float kStartFrameDeltaTime = 0.02f;
// A frame in which the real-time clock barely moved still advances this much.
const float kMinimumFrameAdvance = 0.00001f;

// Lives outside the manager so that its address stays valid when the manager in the table is
// replaced.
int g_PublishedFrameCount = 0;

// Lets delayed calls read the clock of whichever manager is in the table at that moment; with none
// there, time and frame count are 0.
class TimeManagerTimeSource : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override
    {
        TimeManager* timeManager = GetTimeManagerPtr();
        return timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    }
    int GetFrameCount() const override
    {
        TimeManager* timeManager = GetTimeManagerPtr();
        return timeManager != nullptr ? timeManager->GetFrameCount() : 0;
    }
};
TimeManagerTimeSource gDelayedCallTimeSource;
}

float CalcInvDeltaTime(float deltaTime)
{
    if (deltaTime > 0.00001f)
        return 1.0f / deltaTime;
    return 1.0f;
}

TimeManager::TimeManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator)
    , m_FixedTime()
    , m_DynamicTime()
    , m_ActiveTime()
    , m_FirstFrameAfterReset(true)
    , m_FirstFrameAfterPause(true)
    , m_FirstFixedFrameAfterReset(true)
    , m_FrameCount(0)
    , m_SecondFrameCount(0)
    , m_RenderFrameCount(0)
    , m_ZeroTime(0.0)
    , m_StartTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_IsInFixedStep(false)
    , m_TimeScale(1.0f)
    , m_MaximumTimestep(kDefaultMaximumTimestep)
    , m_FixedStepsThisFrame(0)
    , m_ReportedFixedStepCap(false)
{
    // Must be set before ResetTime, which divides by it.
    m_FixedTime.deltaTime = kDefaultFixedDeltaTime;
    ResetTime();
}

void TimeManager::Awake(int awakeMode)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is caught
    // too.
    if (!(m_FixedTime.deltaTime > 0.0f) || !std::isfinite(m_FixedTime.deltaTime))
        ReplaceUnusableFixedDeltaTime();
    // Only the step itself is stored, so its smoothed and inverse values are derived again after
    // loading.
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    // Placed in the table before it wakes: from now on its count is the one scripts read.
    PublishFrameCount();
}

void TimeManager::CheckConsistency()
{
    // A value that cannot advance the fixed time is a damaged file: say so rather than clamp quietly.
    if (!(m_FixedTime.deltaTime > 0.0f) || !std::isfinite(m_FixedTime.deltaTime))
        ReplaceUnusableFixedDeltaTime();
    float fixedDelta = m_FixedTime.deltaTime;
    if (fixedDelta < 0.0001f)
        fixedDelta = 0.0001f;
    if (fixedDelta > 10.0f)
        fixedDelta = 10.0f;
    m_FixedTime.deltaTime = fixedDelta;
    // Compared with the clamped step: a step of 20 has become 10 here, and a maximum of 0.25 is
    // raised to 10. A shorter maximum could not hold one fixed step.
    if (m_MaximumTimestep < fixedDelta)
        m_MaximumTimestep = fixedDelta;
    m_TimeScale = UsableTimeScale(m_TimeScale, DescribeSourceFile());
}

void TimeManager::SetTimeScale(float timeScale)
{
    m_TimeScale = UsableTimeScale(timeScale, std::string());
}

// NaN and infinities become 1, negative scales become 0, and everything else, 0 included, passes
// without a warning. The text in where is inserted after the value, and is empty when the scale
// was not checked as loaded data.
float TimeManager::UsableTimeScale(float timeScale, const std::string& where) const
{
    float usable = timeScale;
    if (!std::isfinite(timeScale))
        usable = 1.0f;
    else if (timeScale < 0.0f)
        usable = 0.0f;
    else
        return timeScale;
    WarningStringObject(FormatString("Time scale %g%s is %s; using %g instead.", static_cast<double>(timeScale),
                                     where.c_str(), usable == 1.0f ? "not a finite number" : "negative",
                                     static_cast<double>(usable)),
                        GetInstanceID());
    return usable;
}

std::string TimeManager::DescribeSourceFile() const
{
    // The settings come from a file; naming it tells the user which data to repair.
    const std::string file = GetObjectSourcePath(GetInstanceID());
    return file.empty() ? std::string() : " in \"" + file + "\"";
}

void TimeManager::ReplaceUnusableFixedDeltaTime()
{
    // The warning is built before the fields are overwritten because it quotes the rejected value.
    const std::string where = DescribeSourceFile();
    WarningStringObject(FormatString("Fixed Timestep %g%s cannot advance the fixed time; using %g instead.",
                                     static_cast<double>(m_FixedTime.deltaTime), where.c_str(),
                                     static_cast<double>(kFallbackFixedDeltaTime)),
                        GetInstanceID());
    m_FixedTime.deltaTime = kFallbackFixedDeltaTime;
    m_FixedTime.smoothDeltaTime = kFallbackFixedDeltaTime;
    m_FixedTime.invDeltaTime = 1.0f / kFallbackFixedDeltaTime;
}

// A smoothed value of 0 means there is no history yet, so the first delta is taken whole. After
// that each frame counts for a fifth: 0.02 followed by 0.05 gives 0.026.
void TimeManager::SetSmoothedDelta(TimeHolder& holder)
{
    if (holder.smoothDeltaTime == 0.0f)
        holder.smoothDeltaTime = holder.deltaTime;
    else
        holder.smoothDeltaTime = 0.2f * holder.deltaTime + 0.8f * holder.smoothDeltaTime;
}

const int* TimeManager::GetPublishedFrameCount()
{
    return &g_PublishedFrameCount;
}

void TimeManager::PublishFrameCount() const
{
    // A manager outside the table must not overwrite the count of the one in use.
    if (GetTimeManagerPtr() == this)
        g_PublishedFrameCount = m_FrameCount;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    PublishFrameCount();
    ++m_SecondFrameCount;
    m_FixedStepsThisFrame = 0;

    // A reset sets both start flags and each is used up by its own frame: the first leaves the
    // time at 0, the second advances it by 0.02 times the scale.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        SetTime(m_DynamicTime.curFrameTime + m_TimeScale * kStartFrameDeltaTime);
        return;
    }

    // The zero point is chosen so that this difference is real time expressed on the game clock;
    // what exceeds the last frame time has passed since then.
    double now = GetRealTimeSeconds() - m_ZeroTime;
    double elapsed = now - m_DynamicTime.curFrameTime;
    // The limit applies to real time, before scaling: a 2 s gap with a maximum of 1/3 and scale
    // 0.5 advances the time by 1/6.
    if (elapsed > m_MaximumTimestep)
    {
        SetTime(m_DynamicTime.curFrameTime + m_MaximumTimestep * m_TimeScale);
    }
    else if (elapsed < kMinimumFrameAdvance)
    {
        SetTime(m_DynamicTime.curFrameTime + kMinimumFrameAdvance);
    }
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
    {
        // At normal speed the clock reading is used directly and the zero point stays, so real
        // time spent between this reading and a second one is not lost.
        m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
        m_DynamicTime.curFrameTime = now;
        m_DynamicTime.deltaTime = static_cast<float>(elapsed);
        m_DynamicTime.invDeltaTime = CalcInvDeltaTime(m_DynamicTime.deltaTime);
        SetSmoothedDelta(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
    else
    {
        SetTime(m_DynamicTime.curFrameTime + elapsed * m_TimeScale);
    }
}

void TimeManager::SetTime(double time)
{
    m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
    m_DynamicTime.curFrameTime = time;
    // Time 0 is treated as a start frame and gets a usable delta of 0.02 instead of 0.
    if (time == 0.0)
        m_DynamicTime.deltaTime = kStartFrameDeltaTime;
    else
        m_DynamicTime.deltaTime = static_cast<float>(time - m_DynamicTime.lastFrameTime);
    m_DynamicTime.invDeltaTime = CalcInvDeltaTime(m_DynamicTime.deltaTime);
    SetSmoothedDelta(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // Scaled or clamped time builds no debt against the real-time clock.
    m_ZeroTime = GetRealTimeSeconds() - time;
}

// Answers whether one more fixed step is to be run now, and if so makes the fixed clock active for
// it. Callers repeat it until false, because only then does the active clock return to the frame
// time.
bool TimeManager::StepFixedTime()
{
    // A step is due only if it ends no later than the frame time: from 0.06 with a step of 0.02, a
    // frame at 0.07 must wait. The first step after a reset is exempt and runs at the current
    // fixed time.
    if (m_FixedTime.curFrameTime + m_FixedTime.deltaTime > m_DynamicTime.curFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_IsInFixedStep = false;
        return false;
    }

    if (m_FixedStepsThisFrame >= kMaxFixedStepsPerFrame)
    {
        if (!m_ReportedFixedStepCap)
        {
            m_ReportedFixedStepCap = true;
            char message[200];
            std::snprintf(message, sizeof(message),
                          "More than %d fixed steps in one frame; the fixed time skips ahead to the frame time.",
                          static_cast<int>(kMaxFixedStepsPerFrame));
            WarningStringObject(message, GetInstanceID());
        }
        // The backlog is dropped by jumping to the frame time; otherwise the next frame would
        // begin with the same unfinished steps.
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
        m_FixedTime.curFrameTime = m_DynamicTime.curFrameTime;
        m_ActiveTime = m_DynamicTime;
        m_IsInFixedStep = false;
        return false;
    }
    ++m_FixedStepsThisFrame;

    m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    if (!m_FirstFixedFrameAfterReset)
    {
        double next = m_FixedTime.curFrameTime + m_FixedTime.deltaTime;
        // A non-finite fixed time comes from a non-finite frame time; the step cap bounds that.
        if (std::isfinite(m_FixedTime.curFrameTime) && !(next > m_FixedTime.curFrameTime))
        {
            // Reached when adding the step did not increase the time: it is zero, negative or NaN,
            // or so small that the double swallows it, like 1e-20 added to 0.02. The sum is then
            // formed again with the fallback step.
            ReplaceUnusableFixedDeltaTime();
            next = m_FixedTime.curFrameTime + m_FixedTime.deltaTime;
        }
        m_FixedTime.curFrameTime = next;
    }
    m_ActiveTime = m_FixedTime;
    m_FirstFixedFrameAfterReset = false;
    m_IsInFixedStep = true;
    return true;
}

// Restarts both clocks, the frame counters and the start flags. The settings and the render frame
// count are kept.
void TimeManager::ResetTime()
{
    m_DynamicTime.curFrameTime = 0.0;
    m_DynamicTime.lastFrameTime = 0.0;
    m_FixedTime.curFrameTime = 0.0;
    m_FixedTime.lastFrameTime = 0.0;
    m_FrameCount = 0;
    m_SecondFrameCount = 0;
    PublishFrameCount();

    if (IsWorldPlaying())
    {
        m_DynamicTime.deltaTime = kStartFrameDeltaTime;
        m_DynamicTime.invDeltaTime = 50.0f;
    }
    else
    {
        m_DynamicTime.deltaTime = 0.0f;
        m_DynamicTime.invDeltaTime = 0.0f;
    }
    // Zero marks the smoothing history as empty, so the next smoothed frame starts it anew.
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FixedStepsThisFrame = 0;

    m_ZeroTime = GetRealTimeSeconds();
    // Both start from the same reading, but later only m_ZeroTime is shifted by scaling, clamping
    // and pauses; m_StartTime keeps counting plain real time.
    m_StartTime = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::DidLoadLevel()
{
    // Stored negated, to be added to the frame time: a load at 0.27 stores -0.27, and a frame at
    // 0.32 is then 0.05 after it.
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return GetRealTimeSeconds() - m_StartTime;
}

void TimeManager::InitializeClass()
{
    // Only the address is handed over, so the source is a file-level object that outlives any
    // single manager.
    SetDelayedCallTimeSource(&gDelayedCallTimeSource);
}

void TimeManager::CleanupClass()
{
    SetDelayedCallTimeSource(nullptr);
}

TimeManager& GetTimeManager()
{
    // Requires a manager in the table, as the pointer is not checked; code that may run without
    // one uses GetTimeManagerPtr.
    return *GetTimeManagerPtr();
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerFromTable(ManagerTable::kTimeManager));
}

IMPLEMENT_CLASS_HAS_INIT(TimeManager)

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order and names of these three fields are the stored layout. Derived values are not
    // stored; Awake computes them from the step.
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kSettingsFieldMask);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSettingsFieldMask);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingsFieldMask);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
