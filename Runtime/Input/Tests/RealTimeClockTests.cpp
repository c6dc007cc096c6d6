/*
 * Checks that GetRealTimeSeconds counts seconds from its first call after the clock source is set.
 * A hand-driven tick counter with a fixed tick length gives exact values, and a pass over the host
 * clock checks only order and rough size.
 */
#include "Runtime/Input/RealTimeClock.h"

#include <gtest/gtest.h>

namespace
{
std::uint64_t gTicks = 0;
std::uint64_t FakeTicks() { return gTicks; }
bool MicrosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-6;
    return true;
}
bool FailingTimebase(double* secondsPerTick) { return false; }

class RealTimeClockTest : public ::testing::Test
{
protected:
    // Drops the fake functions so that no later test reads gTicks.
    void TearDown() override { SetHostClockForTesting(nullptr, nullptr); }
};
}

TEST_F(RealTimeClockTest, CountsSecondsFromItsFirstCallWithTheHostTimebase)
{
    gTicks = 5000000;
    SetHostClockForTesting(&FakeTicks, &MicrosecondTimebase);
    EXPECT_EQ(0.0, GetRealTimeSeconds());
    gTicks += 2500000;
    EXPECT_DOUBLE_EQ(2.5, GetRealTimeSeconds());
    gTicks += 1;
    // 2,500,001 ticks of 1e-6 s: a single tick must still show after larger steps.
    EXPECT_DOUBLE_EQ(2.500001, GetRealTimeSeconds());
}

TEST_F(RealTimeClockTest, StaysAtZeroWhenTheHostCannotTellTheTickLength)
{
    gTicks = 100;
    SetHostClockForTesting(&FakeTicks, &FailingTimebase);
    EXPECT_EQ(0.0, GetRealTimeSeconds());
    gTicks += 1000000000;
    EXPECT_EQ(0.0, GetRealTimeSeconds());
}

TEST_F(RealTimeClockTest, HostClockStartsAtZeroAndNeverGoesBack)
{
    SetHostClockForTesting(nullptr, nullptr);
    double first = GetRealTimeSeconds();
    EXPECT_EQ(0.0, first);
    double previous = first;
    for (int i = 0; i < 1000; ++i)
    {
        double now = GetRealTimeSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
    // A thousand calls take far less than a second, so a wrong tick unit would show here.
    EXPECT_LT(previous, 1.0);
}

TEST_F(RealTimeClockTest, WorldIsPlayingInThePlayer)
{
    EXPECT_TRUE(IsWorldPlaying());
}
