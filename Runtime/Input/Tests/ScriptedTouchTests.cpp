/*
 * Plays a small touch script through the whole input path and checks both ends of it.
 * ScriptedInput parses the text and hands each frame's events to TouchTableTarget, which passes
 * them to ProcessTouches. NextFrame then closes the frame, after which the touch snapshot and the
 * emulated mouse buttons are compared with one row of a table. Queued GUI events are checked at
 * the end, over all frames together.
 */
#include "Platform/Shell/ScriptedInput.h"
#include "Runtime/Input/Tests/TouchTestSupport.h"

namespace
{
class TouchTableTarget : public ScriptedInputTarget
{
public:
    void TouchEvent(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                    std::size_t allTouchCount) override
    {
        ProcessTouches(touches, touchCount, allTouches, allTouchCount);
    }
};

class ScriptedTouchTest : public TouchInputFixture
{
};

TEST_F(ScriptedTouchTest, ScriptedFileDrivesTheTouchTableAndTheMouse)
{
    ScriptedInput input;
    ASSERT_TRUE(input.Parse("0 touch 40 began 10 20\n"
                            "1 touch 41 began 110 20 2\n"
                            "1 touch 40 moved 14 20\n"
                            "1 touch 40 moved 18 26\n"
                            "3 touch 41 ended 110 20\n"
                            "3 touch 40 ended 18 26\n",
                            "drag.txt"));
    TouchTableTarget target;
    struct Frame
    {
        std::vector<int> phases;  // by finger ID order
        Vector2f firstDelta;
        bool button0, button1;
    };
    // In frame 1 touch 40 goes from (10, 20) to (18, 26) in two moves, so the sum is (8, -6) once
    // y is flipped. Frame 2 has no script lines, which makes both touches stationary.
    const Frame frames[] = {
        {{kTouchBegan}, Vector2f(0, 0), true, false},
        {{kTouchMoved, kTouchBegan}, Vector2f(8, -6), true, true},
        {{kTouchStationary, kTouchStationary}, Vector2f(0, 0), true, true},
        {{kTouchEnded, kTouchEnded}, Vector2f(0, 0), false, false},
        {{}, Vector2f(0, 0), false, false},
    };
    for (std::uint32_t frame = 0; frame < 5; ++frame)
    {
        input.PlayFrame(frame, target);
        // Must come between PlayFrame and Snapshot, because a snapshot shows only the frame closed
        // last.
        NextFrame();
        const std::vector<Touch> touches = Snapshot();
        ASSERT_EQ(frames[frame].phases.size(), touches.size()) << frame;
        for (std::size_t i = 0; i < touches.size(); ++i)
        {
            EXPECT_EQ(static_cast<int>(i), touches[i].fingerId) << frame;
            EXPECT_EQ(frames[frame].phases[i], touches[i].phase) << frame << " finger " << i;
        }
        if (!touches.empty())
        {
            EXPECT_EQ(frames[frame].firstDelta, touches[0].deltaPosition) << frame;
        }
        EXPECT_EQ(frames[frame].button0, mouse.GetKey(kMouseButton0Key)) << frame;
        EXPECT_EQ(frames[frame].button1, mouse.GetKey(kMouseButton1Key)) << frame;
    }
    // The touches end at screen points (18, 454) and (110, 460), whose mean is (64, 457).
    EXPECT_EQ(Vector2f(64, 457), mouse.GetMousePosition());

    // Down, then the second finger's down; ups for both when the ends are shown.
    // The click count is the highest tap count of the live touches, so the ups, sent when no
    // touch is live any more, count one click.
    std::vector<int> types;
    std::vector<int> clicks;
    for (const EventRecord& event : gui.events)
    {
        if (event.type == EventRecord::kMouseDown || event.type == EventRecord::kMouseUp)
        {
            // Packs type and button into one number: 1 is button 1 down, 10 is button 0 up.
            types.push_back(event.type * 10 + event.button);
            clicks.push_back(event.clickCount);
        }
    }
    EXPECT_EQ((std::vector<int>{0, 1, 10, 11}), types);
    EXPECT_EQ((std::vector<int>{1, 2, 1, 1}), clicks);
}
}
