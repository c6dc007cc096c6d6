/*
 * Drives a TimeManager with a fake host clock and checks frame time, fixed steps, settings repair
 * and the published frame count. A frame is a clock advance, one Update, then StepFixedTime until
 * it answers false; RunFrame does all three and returns the number of steps. The first two frames
 * after a reset ignore the wall clock, so many tests run them first to reach normal timing. The
 * manager is looked up through the manager table, which is why tests that replace it create the
 * new one in the table as well.
 */
#include "Runtime/Misc/TimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/Tests/MiscTestSupport.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Each test gets a new manager in the table. The fake clock is a member, so it exists before SetUp
// creates the manager, whose constructor already reads the time.
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Time = CreateTimeManagerInTable(TimeManager::kClassID); }
    void TearDown() override { DestroyObject(m_Time); }

    // One frame after `wallGap` seconds of real time; answers how many fixed steps it ran. Stops
    // counting far above the per-frame cap so that a fault fails instead of hanging.
    int RunFrame(double wallGap)
    {
        FakeHostClock::Advance(wallGap);
        m_Time->Update();
        int steps = 0;
        // The loop has to run until false is returned, since that last call hands the active clock
        // back to the frame time the tests read afterwards.
        while (m_Time->StepFixedTime())
        {
            if (++steps > 3 * TimeManager::kMaxFixedStepsPerFrame)
                break;
        }
        return steps;
    }

    // Held for its lifetime only; the tests move the time through the static Advance.
    FakeHostClock m_Clock;
    TimeManager* m_Time = nullptr;
};

// One simulated frame: the real time that passes before it, then the values expected once its
// fixed steps are done.
struct Frame
{
    double wallGap;
    double time;
    float deltaTime;
    float smoothDeltaTime;
    int fixedSteps;
};

// Frames of one case build on each other: time, smoothing and leftover fixed time carry over from
// row to row.
struct ScaleCase
{
    const char* name;
    float timeScale;
    std::vector<Frame> frames;
};

TEST_F(TimeManagerTest, FramesAdvanceByScaledClampedWallClockAfterTheTwoStartFrames)
{
    // The default maximum time step, which limits the 2 s gaps below. With scale 0.5 the limit
    // applies before scaling, so such a frame advances by 1/6 s. In the third frame at scale 1,
    // smoothing gives 0.2 * 0.05 + 0.8 * 0.02 = 0.026, and the steps at 0.04 and 0.06 fit below
    // 0.07. The clamped frame then reaches about 0.403 and runs the 17 steps from 0.08 to 0.40.
    const float third = 1.0f / 3.0f;
    const ScaleCase cases[] = {
        {"scale 1", 1.0f,
         {
             // The first frame after a reset keeps time 0 whatever the wall clock did.
             {0.5, 0.0, 0.02f, 0.0f, 1},
             // The reset also counts as a pause: the second frame is 0.02 long.
             {0.5, 0.02, 0.02f, 0.02f, 1},
             {0.05, 0.07, 0.05f, 0.026f, 2},
             // A 2 s gap is clamped to the maximum allowed time step...
             {2.0, 0.07 + third, third, 0.0874667f, 17},
             // ...and the next frame measures from the clamped time.
             {0.1, 0.17 + third, 0.1f, 0.0899733f, 5},
         }},
        {"scale 0.5", 0.5f,
         {
             {0.5, 0.0, 0.02f, 0.0f, 1},
             {0.5, 0.01, 0.01f, 0.01f, 0},
             {0.12, 0.07, 0.06f, 0.02f, 3},
             {2.0, 0.07 + third * 0.5f, third * 0.5f, 0.0493333f, 8},
         }},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager brings back the start frames and empties the smoothing history, so the
        // cases do not affect each other.
        DestroyObject(m_Time);
        m_Time = CreateTimeManagerInTable(TimeManager::kClassID);
        m_Time->SetTimeScale(c.timeScale);
        int frameIndex = 0;
        for (const Frame& frame : c.frames)
        {
            SCOPED_TRACE(frameIndex++);
            EXPECT_EQ(frame.fixedSteps, RunFrame(frame.wallGap));
            EXPECT_NEAR(frame.time, m_Time->GetCurTime(), 1e-6);
            EXPECT_NEAR(frame.deltaTime, m_Time->GetDeltaTime(), 1e-6f);
            EXPECT_NEAR(frame.smoothDeltaTime, m_Time->GetSmoothDeltaTime(), 1e-6f);
            // The index was already incremented by the trace above, so it equals the number of
            // frames run.
            EXPECT_EQ(frameIndex, m_Time->GetFrameCount());
        }
    }
}

TEST_F(TimeManagerTest, FixedStepsRunOnTheFixedClockAndHandBackTheFrameClock)
{
    // First frame: one step at fixed time 0.
    m_Time->Update();
    // The first step after a reset is due without any elapsed time and does not advance the fixed
    // clock, so it runs at 0.
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_TRUE(m_Time->IsInFixedStep());
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, m_Time->GetInvDeltaTime());
    // The refusing call also ends the fixed step and makes the frame clock active again.
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsInFixedStep());

    // Second frame: one step at fixed time 0.02.
    FakeHostClock::Advance(0.3);
    m_Time->Update();
    ASSERT_TRUE(m_Time->StepFixedTime());
    // The step is a float added to a double, so the expected value is 0.02f widened, which differs
    // slightly from 0.02.
    EXPECT_DOUBLE_EQ(static_cast<double>(0.02f), m_Time->GetCurTime());
    EXPECT_FALSE(m_Time->StepFixedTime());
    // Exact equality holds because the active clock is a copy of the frame clock.
    EXPECT_EQ(m_Time->GetDynamicTime().curFrameTime, m_Time->GetCurTime());

    // A frame shorter than a fixed step runs none.
    EXPECT_EQ(0, RunFrame(0.01));
}

TEST_F(TimeManagerTest, TimeScaleZeroStopsTheFrameTimeAndTheFixedSteps)
{
    // These frames bring the time to 0, 0.02 and 0.07. It has to be past 0 before the scale is
    // set, because a frame time of exactly 0 is given a delta of 0.02 instead of 0.
    RunFrame(0.1);
    RunFrame(0.1);
    RunFrame(0.05);
    const double stopped = m_Time->GetCurTime();
    m_Time->SetTimeScale(0.0f);

    EXPECT_EQ(0, RunFrame(0.1));
    EXPECT_EQ(stopped, m_Time->GetCurTime());
    EXPECT_EQ(0.0f, m_Time->GetDeltaTime());
    // A zero delta has no inverse; 1 is answered in its place.
    EXPECT_EQ(1.0f, m_Time->GetInvDeltaTime());
    // This gap goes through the clamp instead, where the maximum step times a scale of 0 adds
    // nothing either.
    EXPECT_EQ(0, RunFrame(5.0));
    EXPECT_EQ(stopped, m_Time->GetCurTime());

    // A frame in which the wall clock barely moved still advances by 1e-5, unscaled.
    EXPECT_EQ(0, RunFrame(0.000001));
    EXPECT_DOUBLE_EQ(stopped + static_cast<double>(0.00001f), m_Time->GetCurTime());
}

TEST_F(TimeManagerTest, APauseNeverProducesALongFrame)
{
    m_Time->SetTimeScale(0.5f);
    RunFrame(0.1);
    RunFrame(0.1);
    RunFrame(0.1);
    const double before = m_Time->GetCurTime();

    // The next frame is then 0.02 s times the scale of 0.5, that is 0.01, whatever the 100 s gap
    // says.
    m_Time->SetFirstFrameAfterPause();
    RunFrame(100.0);
    EXPECT_NEAR(before + 0.01, m_Time->GetCurTime(), 1e-9);
    EXPECT_FLOAT_EQ(0.01f, m_Time->GetDeltaTime());

    // The frame after that counts the wall clock from the resumed time.
    RunFrame(0.1);
    // The 0.1 s gap adds 0.05 at half speed; nothing of the 100 s is caught up, since setting the
    // time also moved the zero point of the clock.
    EXPECT_NEAR(before + 0.01 + 0.05, m_Time->GetCurTime(), 1e-9);
}

TEST_F(TimeManagerTest, ResetGoesBackToTimeZero)
{
    for (int i = 0; i < 4; ++i)
        RunFrame(0.1);
    FakeHostClock::Advance(1.5);
    // Real time since startup counts the four gaps of 0.1 s and the 1.5 s in full, unscaled and
    // unclamped, even though no frame has run since the last advance.
    EXPECT_NEAR(1.5 + 0.4, m_Time->GetRealtimeSinceStartup(), 1e-9);

    m_Time->ResetTime();
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(0, m_Time->GetFrameCount());
    EXPECT_EQ(0, m_Time->GetSecondFrameCount());
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, m_Time->GetInvDeltaTime());
    EXPECT_EQ(0.0, m_Time->GetRealtimeSinceStartup());
    // Both start frames come back after a reset: one step at time 0, then one at 0.02, with the 3
    // s gaps ignored.
    EXPECT_EQ(1, RunFrame(3.0));
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(1, RunFrame(3.0));
    EXPECT_NEAR(0.02, m_Time->GetCurTime(), 1e-7);
}

TEST_F(TimeManagerTest, ThePublishedFrameCountFollowsOnlyTheManagerInTheTable)
{
    // The pointer is fetched once and read throughout, since the count has a fixed address that
    // does not depend on which manager is in the table.
    const int* published = TimeManager::GetPublishedFrameCount();
    for (int i = 0; i < 3; ++i)
        RunFrame(0.1);
    EXPECT_EQ(3, *published);

    // Produced but not placed in the table, so neither its updates nor its reset may change the
    // published count.
    TimeManager* other = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID));
    other->Update();
    other->Update();
    other->ResetTime();
    EXPECT_EQ(3, *published);
    DestroyObject(other);

    m_Time->ResetTime();
    EXPECT_EQ(0, *published);
    RunFrame(0.1);
    EXPECT_EQ(1, *published);

    // A manager put in the table publishes its own count when it wakes.
    TimeManager* replacement = CreateTimeManagerInTable(TimeManager::kClassID);
    EXPECT_EQ(0, *published);
    // The fixture's manager goes back into the table before the replacement is destroyed, so the
    // table again names the one that TearDown destroys.
    GetManagerTable().managers[ManagerTable::kTimeManager] = m_Time;
    DestroyObject(replacement);
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadStartsAtTheLoad)
{
    // The frames end at 0, 0.02 and 0.27. The load is therefore marked at 0.27, and the next frame
    // of 0.05 is all that counts.
    RunFrame(0.1);
    RunFrame(0.1);
    RunFrame(0.25);
    m_Time->DidLoadLevel();
    EXPECT_EQ(0.0f, m_Time->GetTimeSinceLevelLoad());
    RunFrame(0.05);
    EXPECT_NEAR(0.05f, m_Time->GetTimeSinceLevelLoad(), 1e-6f);
}

TEST_F(TimeManagerTest, RenderFrameCountIsNeverReset)
{
    m_Time->IncreaseRenderFrameCount();
    m_Time->IncreaseRenderFrameCount();
    m_Time->ResetTime();
    // ResetTime clears the other two frame counters but leaves this one.
    EXPECT_EQ(2, m_Time->GetRenderFrameCount());
}

TEST_F(TimeManagerTest, ConsistencyCheckClampsTheSettings)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fixedDelta, maximumTimestep;
        float expectedFixedDelta, expectedMaximumTimestep;
        bool warned;  // a value that cannot advance the fixed time is replaced with a warning
    };
    // Positive finite steps are clamped silently to 0.0001 through 10, while zero, negative and
    // non-finite ones are replaced with a warning. The maximum is raised to the step after that:
    // 20 becomes 10 and pulls 0.25 up to 10.
    const Case cases[] = {
        {0.00005f, 0.25f, 0.0001f, 0.25f, false},
        {20.0f, 0.25f, 10.0f, 10.0f, false},
        {0.02f, 0.01f, 0.02f, 0.02f, false},
        {0.02f, 1.0f / 3.0f, 0.02f, 1.0f / 3.0f, false},
        {0.0f, 0.25f, 0.0001f, 0.25f, true},
        {-1.0f, 0.25f, 0.0001f, 0.25f, true},
        {inf, 0.25f, 0.0001f, 0.25f, true},
        {std::nanf(""), 0.25f, 0.0001f, 0.25f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixedDelta);
        ScopedLogCapture log;
        m_Time->SetFixedDeltaTime(c.fixedDelta);
        m_Time->SetMaximumTimestep(c.maximumTimestep);
        m_Time->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedFixedDelta, m_Time->GetFixedDeltaTime());
        EXPECT_FLOAT_EQ(c.expectedMaximumTimestep, m_Time->GetMaximumTimestep());
        EXPECT_EQ(c.warned ? 1u : 0u, log.CountContaining("cannot advance the fixed time; using 0.0001 instead."));
        // Woken afterwards, the repaired value is not reported again.
        m_Time->Awake(0);
        // Counts all entries, so a second warning from waking, or a different one, would fail
        // here.
        EXPECT_EQ(c.warned ? 1u : 0u, log.Count());
    }
}

TEST_F(TimeManagerTest, AwakeReplacesAFixedTimestepThatCannotAdvanceTime)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float loaded;
        float used;
        bool warned;
    };
    const Case cases[] = {
        {0.0f, 0.0001f, true},
        {-0.02f, 0.0001f, true},
        {std::nanf(""), 0.0001f, true},
        {inf, 0.0001f, true},
        {-inf, 0.0001f, true},
        // Loaded values that work are used as stored, even where the consistency check would clamp.
        {0.00005f, 0.00005f, false},
        {20.0f, 20.0f, false},
        {0.02f, 0.02f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loaded);
        ScopedLogCapture log;
        m_Time->SetFixedDeltaTime(c.loaded);
        m_Time->SetMaximumTimestep(0.25f);
        m_Time->Awake(0);
        EXPECT_FLOAT_EQ(c.used, m_Time->GetFixedDeltaTime());
        EXPECT_FLOAT_EQ(c.used, m_Time->GetFixedTime().smoothDeltaTime);
        // The smoothed and inverse values must come from the step in use, not from the rejected
        // one: for 0.0001 the inverse is 10000.
        EXPECT_FLOAT_EQ(1.0f / c.used, m_Time->GetFixedTime().invDeltaTime);
        EXPECT_FLOAT_EQ(0.25f, m_Time->GetMaximumTimestep());
        // Stops the test on a wrong count, because the first entry is read below.
        ASSERT_EQ(c.warned ? 1u : 0u, log.Count());
        if (c.warned)
        {
            EXPECT_EQ(kLogModeWarning, log.Entries()[0].mode);
            EXPECT_TRUE(log.Contains("Fixed Timestep")) << log.Entries()[0].message;
            EXPECT_TRUE(log.Contains("using 0.0001 instead")) << log.Entries()[0].message;
        }
    }
}

TEST_F(TimeManagerTest, AFixedTimestepLostInTheFixedTimeIsReplacedInsteadOfLoopingForever)
{
    // 1e-20 is positive and finite, so a plain range check accepts it, yet adding it to a double
    // near 0.02 changes nothing. The other values fail to advance the time directly.
    const float cases[] = {1e-20f, 0.0f, -1.0f, std::nanf("")};
    for (float fixedDelta : cases)
    {
        SCOPED_TRACE(fixedDelta);
        DestroyObject(m_Time);
        m_Time = CreateTimeManagerInTable(TimeManager::kClassID);
        RunFrame(0.1);
        RunFrame(0.1);
        const double fixedBefore = m_Time->GetFixedTime().curFrameTime;
        // The fixed time must have left 0, because 0 + 1e-20 is still greater than 0 and the lost
        // step would not show.
        ASSERT_GT(fixedBefore, 0.0);

        ScopedLogCapture log;
        m_Time->SetFixedDeltaTime(fixedDelta);
        int steps = RunFrame(0.05);
        EXPECT_FLOAT_EQ(0.0001f, m_Time->GetFixedDeltaTime());
        // The frame adds 0.05 s, so the replacement step of 0.0001 should run about 500 times; two
        // either way allow for rounding and the leftover before the frame.
        EXPECT_NEAR(0.05 / 0.0001, steps, 2);
        EXPECT_EQ(1u, log.CountContaining("Fixed Timestep"));
        EXPECT_LE(m_Time->GetFixedTime().curFrameTime, m_Time->GetDynamicTime().curFrameTime);
    }
}

TEST_F(TimeManagerTest, FixedStepsOfOneFrameAreCappedAndTheBacklogDropped)
{
    // Without a limit on the frame length, the 1000 s gap reaches the fixed clock in full and asks
    // for about 50000 steps of 0.02.
    m_Time->SetMaximumTimestep(std::numeric_limits<float>::infinity());
    RunFrame(0.1);
    RunFrame(0.1);

    ScopedLogCapture log;
    EXPECT_EQ(TimeManager::kMaxFixedStepsPerFrame, RunFrame(1000.0));
    // At the cap the fixed time jumps to the frame time itself, so the two are exactly equal.
    EXPECT_EQ(m_Time->GetDynamicTime().curFrameTime, m_Time->GetFixedTime().curFrameTime);
    EXPECT_FALSE(m_Time->IsInFixedStep());
    EXPECT_EQ(m_Time->GetDynamicTime().curFrameTime, m_Time->GetCurTime());
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeWarning, log.Entries()[0].mode);
    EXPECT_TRUE(log.Contains("fixed steps in one frame"));

    // No backlog: a normal frame afterwards runs the normal count; the cap is reported once.
    EXPECT_EQ(2, RunFrame(0.05));
    EXPECT_EQ(TimeManager::kMaxFixedStepsPerFrame, RunFrame(1000.0));
    // The cap was hit twice, but the manager remembers that it has reported it.
    EXPECT_EQ(1u, log.Count());
}

TEST_F(TimeManagerTest, AnUnusableTimeScaleIsReplacedAndTheClockStepsNormally)
{
    struct Case
    {
        float scale;
        float used;
        const char* warning;
        std::vector<int> fixedSteps;  // per frame of 0.1 s after the two start frames
        double timeAfter;
    };
    // With the scale replaced by 1, the frames end at 0, 0.02, 0.12 and 0.22, which gives 1, 1, 5
    // and 5 steps. With 0, only the first step after the reset runs and the time stays at 0.
    const Case cases[] = {
        {std::nanf(""), 1.0f, "Time scale nan is not a finite number; using 1 instead.", {1, 1, 5, 5}, 0.22},
        {std::numeric_limits<float>::infinity(), 1.0f, "Time scale inf is not a finite number; using 1 instead.",
         {1, 1, 5, 5}, 0.22},
        {-std::numeric_limits<float>::infinity(), 1.0f, "Time scale -inf is not a finite number; using 1 instead.",
         {1, 1, 5, 5}, 0.22},
        // Time runs neither backwards nor at all.
        {-2.0f, 0.0f, "Time scale -2 is negative; using 0 instead.", {1, 0, 0, 0}, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        DestroyObject(m_Time);
        m_Time = CreateTimeManagerInTable(TimeManager::kClassID);
        // Starts after the manager is created, so the single expected entry belongs to
        // SetTimeScale.
        ScopedLogCapture log;
        m_Time->SetTimeScale(c.scale);
        EXPECT_EQ(c.used, m_Time->GetTimeScale());
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(kLogModeWarning, log.Entries()[0].mode);
        EXPECT_EQ(c.warning, log.Entries()[0].message);

        std::vector<int> steps;
        for (int frame = 0; frame < 4; ++frame)
            steps.push_back(RunFrame(0.1));
        EXPECT_EQ(c.fixedSteps, steps);
        EXPECT_NEAR(c.timeAfter, m_Time->GetCurTime(), 1e-6);
    }
}

// Delayed call target that counts its runs in the int passed as user data.
void CountCall(Object* object, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(TimeManagerTest, DelayedCallsRunOnTheTimeManagersClock)
{
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::kClassID));
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = calls;
    int count = 0;
    // Requested at time 0 with a delay of 0.05. The frames below end at 0, 0.02 and 0.06, so only
    // the third passes the due time, although 0.2 s of wall clock has gone by before it.
    calls->CallDelayed(&CountCall, PPtr<Object>(m_Time), 0.05f, &count, 0.0f, nullptr,
                       DelayedCallManager::kRunDynamicFrameRate);

    RunFrame(0.1);
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    RunFrame(0.1);
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(0, count);
    RunFrame(0.04);
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(1, count);
    DestroyObject(calls);
}
}
