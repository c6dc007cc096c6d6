/*
 * Tests the touch table through the calls the shell and scripts make. Send passes events to
 * ProcessTouches, NextFrame closes the input frame, and Snapshot reads back what scripts would
 * see. Unless a test swaps the screen, it is 320 by 480 in portrait with scale 1, so a window y
 * becomes 480 - y. Several tests depend on which events share a frame, so the places of the
 * NextFrame calls are part of what they check.
 */
#include "Runtime/Input/Tests/TouchTestSupport.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
class TouchInputTest : public TouchInputFixture
{
};

TEST_F(TouchInputTest, NoTouchIsVisibleBeforeTheFirstFrameIsClosed)
{
    // The slot is stamped with frame 1 while the readers look for frame 0, so the touch is live
    // but not yet readable.
    Send({MakeTouch(7, kTouchBegan, 10, 20, 10, 20, 1.0)});
    EXPECT_EQ(0u, GetActiveTouchCount());
    Touch touch;
    EXPECT_FALSE(GetTouchByIndex(0, touch));
    EXPECT_EQ(1u, CountLiveTouches());
}

TEST_F(TouchInputTest, TouchThatBeginsAndEndsBetweenFramesIsSeenAsBeganThenEnded)
{
    const ShellTouch began = MakeTouch(7, kTouchBegan, 10, 20, 10, 20, 1.0);
    const ShellTouch ended = MakeTouch(7, kTouchEnded, 12, 20, 10, 20, 1.05);
    Send({began});
    // The end arrives in the frame of the began, so it is held as a pending phase and shown one
    // frame later.
    Send({ended});

    NextFrame();
    std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(kTouchBegan, touches[0].phase);
    EXPECT_EQ(0, touches[0].fingerId);

    NextFrame();
    touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(kTouchEnded, touches[0].phase);
    // The 2 pixels moved by the end event were added to the began frame; showing the pending end
    // clears the delta.
    EXPECT_EQ(Vector2f(0, 0), touches[0].deltaPosition);

    // Freed by the next event; gone from the step after.
    Send({MakeTouch(8, kTouchBegan, 50, 50, 50, 50, 1.2)});
    NextFrame();
    touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(0, touches[0].fingerId) << "the freed slot is taken again";
    EXPECT_EQ(kTouchBegan, touches[0].phase);
}

TEST_F(TouchInputTest, PhasesAndSumsOfOneFrame)
{
    struct Case
    {
        const char* name;
        std::vector<int> phases;  // events after a began in an earlier frame
        int expectedPhase;
    };
    const Case cases[] = {
        {"moved twice", {kTouchMoved, kTouchMoved}, kTouchMoved},
        {"moved then stationary", {kTouchMoved, kTouchStationary}, kTouchMoved},
        {"stationary then moved", {kTouchStationary, kTouchMoved}, kTouchMoved},
        {"stationary", {kTouchStationary}, kTouchStationary},
        {"moved then ended", {kTouchMoved, kTouchEnded}, kTouchEnded},
        {"moved then cancelled", {kTouchMoved, kTouchCancelled}, kTouchCancelled},
    };
    for (const Case& test : cases)
    {
        // Each case needs an empty table, or touch 1 would still hold a slot from the case before.
        InputInit();
        Send({MakeTouch(1, kTouchBegan, 100, 100, 100, 100, 5.0)});
        NextFrame();

        double time = 5.0;
        float x = 100;
        for (int phase : test.phases)
        {
            time += 0.02;
            // Every event moves x by 3, even a stationary or ended one, so the expected sum
            // depends only on the number of events: two events give 6.
            const ShellTouch touch = MakeTouch(1, phase, x + 3, 100, x, 100, time, 2);
            x += 3;
            Send({touch});
        }
        NextFrame();
        const std::vector<Touch> touches = Snapshot();
        ASSERT_EQ(1u, touches.size()) << test.name;
        EXPECT_EQ(test.expectedPhase, touches[0].phase) << test.name;
        EXPECT_FLOAT_EQ(3.0f * test.phases.size(), touches[0].deltaPosition.x) << test.name;
        // The slot keeps its last timestamp as a float, so the sum is only close to 0.02 per
        // event.
        EXPECT_NEAR(0.02 * test.phases.size(), touches[0].deltaTime, 1e-4) << test.name;
        EXPECT_EQ(2, touches[0].tapCount) << test.name;
        EXPECT_FLOAT_EQ(x, touches[0].position.x) << test.name;
        EXPECT_FLOAT_EQ(380.0f, touches[0].position.y) << test.name;
    }
}

TEST_F(TouchInputTest, BeganAndMovedInOneFrameStaysBeganWithTheMovement)
{
    Send({MakeTouch(3, kTouchBegan, 10, 10, 10, 10, 1.0)});
    Send({MakeTouch(3, kTouchMoved, 14, 7, 10, 10, 1.01)});
    NextFrame();
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(kTouchBegan, touches[0].phase);
    // From (10, 470) to (14, 473) on the screen.
    EXPECT_EQ(Vector2f(4, 3), touches[0].deltaPosition) << "y points down in the window, up on the screen";
}

TEST_F(TouchInputTest, TouchWithoutEventsIsStationaryAndKeepsItsTimeAndTaps)
{
    Send({MakeTouch(3, kTouchBegan, 10, 10, 10, 10, 1.0)});
    NextFrame();
    Send({MakeTouch(3, kTouchMoved, 20, 10, 10, 10, 1.25, 3)});
    NextFrame();
    // A second close with no event in between makes the touch stationary. Only phase and movement
    // are replaced; the 0.25 s and the 3 taps of the last event stay.
    NextFrame();
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(kTouchStationary, touches[0].phase);
    EXPECT_EQ(Vector2f(0, 0), touches[0].deltaPosition);
    EXPECT_FLOAT_EQ(0.25f, touches[0].deltaTime);
    EXPECT_EQ(3, touches[0].tapCount);
    EXPECT_EQ(Vector2f(20, 470), touches[0].position);
}

TEST_F(TouchInputTest, TimeGoingBackwardsGivesNoNegativeDelta)
{
    Send({MakeTouch(3, kTouchBegan, 10, 10, 10, 10, 2.0)});
    NextFrame();
    Send({MakeTouch(3, kTouchMoved, 11, 10, 10, 10, 1.5)});
    NextFrame();
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    // 1.5 - 2.0 would give -0.5, which is clamped to zero.
    EXPECT_EQ(0.0f, touches[0].deltaTime);
}

TEST_F(TouchInputTest, SeventeenthTouchIsIgnoredAndFingerIdsFollowSlotOrder)
{
    std::vector<ShellTouch> all;
    for (int i = 0; i < 17; ++i)
    {
        // IDs far apart and out of order: finger IDs come from the slots, not from them.
        all.push_back(MakeTouch(1000 - 37 * i, kTouchBegan, 10.0f * i, 0, 10.0f * i, 0, 1.0));
    }
    // The first 16 touches fill the slots in array order; the 17th, with ID 408, finds none free
    // and is skipped.
    ProcessTouches(all.data(), all.size(), all.data(), all.size());
    NextFrame();
    std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(16u, touches.size());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(i, touches[i].fingerId);
        EXPECT_FLOAT_EQ(10.0f * i, touches[i].position.x);
    }
    EXPECT_EQ(16u, CountLiveTouches());

    // The 17th keeps being ignored when it moves; the others are matched by their IDs.
    std::vector<ShellTouch> moved = all;
    for (ShellTouch& touch : moved)
    {
        touch.phase = kTouchMoved;
        // Set before x advances, so that each touch reports a movement of 1.
        touch.previousX = touch.x;
        touch.x += 1;
    }
    ProcessTouches(moved.data(), moved.size(), moved.data(), moved.size());
    NextFrame();
    touches = Snapshot();
    ASSERT_EQ(16u, touches.size());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(kTouchMoved, touches[i].phase);
        EXPECT_FLOAT_EQ(10.0f * i + 1, touches[i].position.x);
    }
}

TEST_F(TouchInputTest, ReusedTouchIdAfterAnEndInTheSameFrameGetsAnotherSlot)
{
    Send({MakeTouch(5, kTouchBegan, 10, 10, 10, 10, 1.0)});
    NextFrame();
    // The began was shown in an earlier frame, so this end takes effect at once. The slot stays
    // occupied until the frame is over, because scripts have yet to see the end.
    Send({MakeTouch(5, kTouchEnded, 10, 10, 10, 10, 1.1)}, {});
    // The shell hands the same ID to a new finger before the next frame.
    Send({MakeTouch(5, kTouchBegan, 200, 10, 200, 10, 1.15)});
    NextFrame();
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(2u, touches.size());
    EXPECT_EQ(0, touches[0].fingerId);
    EXPECT_EQ(kTouchEnded, touches[0].phase);
    EXPECT_EQ(1, touches[1].fingerId);
    EXPECT_EQ(kTouchBegan, touches[1].phase);
    EXPECT_FLOAT_EQ(200.0f, touches[1].position.x);
    EXPECT_EQ(1u, CountLiveTouches());
}

TEST_F(TouchInputTest, LiveTouchMissingFromTheFullSetIsCancelledWithOneError)
{
    ScopedLogCapture log;
    const ShellTouch first = MakeTouch(1, kTouchBegan, 10, 10, 10, 10, 1.0);
    const ShellTouch second = MakeTouch(2, kTouchBegan, 20, 10, 20, 10, 1.0);
    Send({first, second});
    NextFrame();
    // An event that reports only the second touch: the first was lost without an end.
    Send({MakeTouch(2, kTouchMoved, 25, 10, 20, 10, 1.1)});
    // The first touch is already cancelled and no longer live, so this event logs no second error.
    Send({MakeTouch(2, kTouchMoved, 30, 10, 25, 10, 1.2)});
    NextFrame();

    // The lost touch is no longer live and, having had no event this frame, drops out of the
    // snapshot; the other one keeps its finger ID.
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(1, touches[0].fingerId);
    EXPECT_EQ(kTouchMoved, touches[0].phase);
    EXPECT_EQ(1u, CountLiveTouches());

    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Stale touch detected!", entries[0].message);
    EXPECT_EQ("PlatformDependent/iPhonePlayer/iPhoneInputImpl", entries[0].file);
    EXPECT_EQ(237, entries[0].line);
    EXPECT_EQ(kLogModeError, entries[0].mode);
}

TEST_F(TouchInputTest, EmptyFullSetCancelsEveryLiveTouchButNotDeferredEnds)
{
    ScopedLogCapture log;
    Send({MakeTouch(1, kTouchBegan, 10, 10, 10, 10, 1.0)});
    NextFrame();
    // The full set here holds only touch 2, so this event already cancels touch 1 and logs the
    // error.
    Send({MakeTouch(2, kTouchBegan, 20, 10, 20, 10, 1.1)});
    // Touch 2 is missing from the empty set too, but its end is pending, and the stale check skips
    // such slots.
    Send({MakeTouch(2, kTouchEnded, 20, 10, 20, 10, 1.2)}, {});
    EXPECT_EQ(1u, log.CountContaining("Stale touch detected!")) << "only the first touch is stale";
    EXPECT_EQ(1u, CountLiveTouches()) << "the deferred end counts as live until it is shown";
    NextFrame();
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    // Touch 1 still occupied slot 0 when touch 2 began, hence finger ID 1.
    EXPECT_EQ(1, touches[0].fingerId);
    EXPECT_EQ(kTouchBegan, touches[0].phase);
    NextFrame();
    ASSERT_EQ(1u, Snapshot().size());
    EXPECT_EQ(kTouchEnded, Snapshot()[0].phase);
}

TEST_F(TouchInputTest, WindowPointsBecomeScreenPixelsForEachOrientation)
{
    struct Case
    {
        int orientation;
        int width, height;
        Vector2f expected;
    };
    // The point is (10, 20) in each row. For landscape right it becomes (480 - 20, 320 - 10) =
    // (460, 310); orientation 0 takes the same default branch.
    const Case cases[] = {
        {ScreenManager::kPortrait, 320, 480, Vector2f(10, 460)},
        {ScreenManager::kPortraitUpsideDown, 320, 480, Vector2f(310, 20)},
        {ScreenManager::kLandscapeLeft, 480, 320, Vector2f(20, 10)},
        {ScreenManager::kLandscapeRight, 480, 320, Vector2f(460, 310)},
        {0, 480, 320, Vector2f(460, 310)},
    };
    for (const Case& test : cases)
    {
        FixedScreen rotated(test.width, test.height, test.orientation);
        SetScreenManagerForTesting(&rotated);
        EXPECT_EQ(test.expected, TouchPointToScreen(10, 20)) << test.orientation;

        InputInit();
        Send({MakeTouch(9, kTouchBegan, 10, 20, 10, 20, 1.0)});
        NextFrame();
        const std::vector<Touch> touches = Snapshot();
        ASSERT_EQ(1u, touches.size());
        EXPECT_EQ(test.expected, touches[0].position) << test.orientation;
        // The fixture's screen must be put back before rotated goes out of scope at the end of
        // this pass.
        SetScreenManagerForTesting(&screen);
    }
}

TEST_F(TouchInputTest, ContentScaleTurnsPointsIntoPixels)
{
    FixedScreen retina(640, 960, ScreenManager::kPortrait);
    SetScreenManagerForTesting(&retina);
    SetScreenContentScale(2.0f);
    Send({MakeTouch(9, kTouchBegan, 10, 20, 10, 20, 1.0)});
    Send({MakeTouch(9, kTouchMoved, 15, 20, 10, 20, 1.1)});
    NextFrame();
    const std::vector<Touch> touches = Snapshot();
    ASSERT_EQ(1u, touches.size());
    // Scaling comes before the flip: x is 15 * 2 = 30 and y is 960 - 20 * 2 = 920. The 5 points of
    // movement likewise become 10 pixels.
    EXPECT_EQ(Vector2f(30, 920), touches[0].position);
    EXPECT_EQ(Vector2f(10, 0), touches[0].deltaPosition);
    SetScreenManagerForTesting(&screen);
}

TEST_F(TouchInputTest, ShutdownClearsTheTableAndStopsOrientationNotifications)
{
    // Notifications must be running first, or the check after InputShutdown would pass without it
    // doing anything.
    ShellBeginGeneratingDeviceOrientationNotifications();
    Send({MakeTouch(1, kTouchBegan, 10, 10, 10, 10, 1.0)});
    NextFrame();
    InputShutdown();
    EXPECT_FALSE(ShellIsGeneratingDeviceOrientationNotifications());
    EXPECT_EQ(0u, GetActiveTouchCount());
    EXPECT_EQ(0u, CountLiveTouches());
}
}
