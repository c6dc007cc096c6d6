// The display link's schedule: one firing per period of its frame interval at 60 Hz, catching up
// after a late frame without bursts, and firing on every turn when unpaced; and the run loop's end.

#include <gtest/gtest.h>

#include <cstdio>

#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ShellApplication.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
TEST(ShellDisplayLink, FiresOncePerPeriodOfItsFrameInterval)
{
    struct Case
    {
        int interval;
        double period;
    };
    for (const Case c : {Case{1, 1 / 60.0}, Case{2, 2 / 60.0}, Case{0, 1 / 60.0}, Case{-3, 1 / 60.0}})
    {
        int fired = 0;
        ShellDisplayLink link([&] { ++fired; });
        link.SetFrameInterval(c.interval);
        EXPECT_DOUBLE_EQ(link.GetPeriod(), c.period) << c.interval;
        EXPECT_FALSE(link.IsDue(1e9)) << "not running before it joins the run loop";
        link.AddToRunLoop();
        const double start = link.GetNextFireTime();
        EXPECT_FALSE(link.IsDue(start - 0.001));
        EXPECT_TRUE(link.IsDue(start));
        link.Fire(start);
        EXPECT_EQ(fired, 1);
        EXPECT_DOUBLE_EQ(link.GetNextFireTime(), start + c.period);
        link.Invalidate();
        EXPECT_FALSE(link.IsDue(1e9));
    }
}

TEST(ShellDisplayLink, ALateFrameIsNotFollowedByABurstOfCatchUpFrames)
{
    ShellDisplayLink link([] {});
    link.AddToRunLoop();
    const double start = link.GetNextFireTime();
    const double period = link.GetPeriod();
    // Slightly late: the schedule keeps its phase.
    link.Fire(start + period * 0.5);
    EXPECT_DOUBLE_EQ(link.GetNextFireTime(), start + period);
    // Ten frames late: the next firing is one period from now.
    const double late = start + 10 * period;
    link.Fire(late);
    EXPECT_DOUBLE_EQ(link.GetNextFireTime(), late + period);
}

TEST(ShellDisplayLink, UnpacedItIsDueOnEveryTurn)
{
    SetShellDisplayLinkPaced(false);
    int fired = 0;
    ShellDisplayLink link([&] { ++fired; });
    link.AddToRunLoop();
    for (int turn = 0; turn < 5; ++turn)
        ShellRunLoopRunOnce();
    EXPECT_EQ(fired, 5);
    link.Invalidate();
    ShellRunLoopRunOnce();
    EXPECT_EQ(fired, 5);
    SetShellDisplayLinkPaced(true);
}

TEST(ShellApplication, ATerminateRequestEndsTheRunLoopWithTheDelegatesTerminateCall)
{
    struct Delegate : ShellApplicationDelegate
    {
        int frames = 0;
        bool terminated = false;
        ShellDisplayLink* link = nullptr;
        void ApplicationDidFinishLaunching() override
        {
            link = new ShellDisplayLink([this] {
                if (++frames == 3)
                    ShellRequestTerminate();
            });
            link->AddToRunLoop();
        }
        void ApplicationWillTerminate() override
        {
            terminated = true;
            delete link;
        }
    };
    SetShellDisplayLinkPaced(false);
    ShellResetTerminateRequest();
    Delegate delegate;
    EXPECT_EQ(ShellApplicationMain(delegate), 0);
    EXPECT_EQ(delegate.frames, 3);
    EXPECT_TRUE(delegate.terminated);
    ShellResetTerminateRequest();
    SetShellDisplayLinkPaced(true);
}
// A run that failed takes the same terminate path and ends with the first failure's status: asked
// for between frames, or at once (the window system gone) from inside a frame, with the delegate's
// terminate call still made before the process exits.
TEST(ShellApplication, AFailedRunEndsThroughTheTerminatePathWithTheFirstFailuresStatus)
{
    struct Delegate : ShellApplicationDelegate
    {
        bool now = false;
        int frames = 0;
        bool terminated = false;
        ShellDisplayLink* link = nullptr;
        void ApplicationDidFinishLaunching() override
        {
            link = new ShellDisplayLink([this] {
                if (++frames < 2)
                    return;
                if (now)
                    ShellTerminateNow(4);
                ShellRequestTerminateWithFailure(3);
                ShellRequestTerminateWithFailure(5);
            });
            link->AddToRunLoop();
        }
        void ApplicationWillTerminate() override
        {
            terminated = true;
            std::printf("terminated after %d frames\n", frames);
            delete link;
        }
    };
    SetShellDisplayLinkPaced(false);
    for (const bool now : {false, true})
    {
        SCOPED_TRACE(now ? "at once" : "between frames");
        const ChildProcessResult child = RunInChildProcess([now]() {
            ShellResetTerminateRequest();
            Delegate delegate;
            delegate.now = now;
            return ShellApplicationMain(delegate);
        });
        EXPECT_EQ(child.exitCode, now ? 4 : 3);
        EXPECT_EQ(child.output, "terminated after 2 frames\n");
    }
    SetShellDisplayLinkPaced(true);
}
}  // namespace
