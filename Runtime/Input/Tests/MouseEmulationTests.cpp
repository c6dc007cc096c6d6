/*
 * Feeds frames of touches to the mouse emulation and checks the buttons, mouse position, frame
 * delta and GUI events that result. Touches and GUI events measure y from the top, but the mouse
 * position measures it from the bottom of a screen 480 pixels high, so the same point appears with
 * two y values. A test queues touches with Send, runs a step with NextFrame and then empties the
 * event queue with TakeEvents, so that each check sees only new events. The last test covers how
 * event records copy their command name.
 */
#include "Runtime/Input/Tests/TouchTestSupport.h"

#include <string>

namespace
{
class MouseEmulationTest : public TouchInputFixture
{
protected:
    // "type:button@x,y" for each queued event, in order; cleared afterwards.
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> texts;
        for (const EventRecord& event : gui.events)
        {
            // The casts drop fractions, so the tests choose touches whose average falls on whole
            // pixels.
            texts.push_back(std::to_string(event.type) + ":" + std::to_string(event.button) + "@" +
                            std::to_string(static_cast<int>(event.mousePosition.x)) + "," +
                            std::to_string(static_cast<int>(event.mousePosition.y)));
        }
        gui.events.clear();
        return texts;
    }
};

const std::string kDown = "0:";
const std::string kUp = "1:";
const std::string kMove = "2:";
const std::string kDrag = "3:";

TEST_F(MouseEmulationTest, OneFingerHoldsButtonZeroAndQueuesDownAtTheTouch)
{
    Send({MakeTouch(1, kTouchBegan, 100, 50, 100, 50, 1.0)});
    NextFrame();
    EXPECT_TRUE(mouse.GetKey(kMouseButton0Key));
    EXPECT_FALSE(mouse.GetKey(kMouseButton1Key));
    // The y value is 480 - 50 = 430.
    EXPECT_EQ(Vector2f(100, 430), mouse.GetMousePosition());
    // The very first touch moves the mouse from (0, 0), so a drag comes before the down.
    EXPECT_EQ(Vector3f(100, 430, 0), frameDelta);
    // The movement counts as a drag, not a move, because button 0 is already held when the events
    // are made.
    EXPECT_EQ((std::vector<std::string>{kDrag + "0@100,50", kDown + "0@100,50"}), TakeEvents());

    NextFrame();
    EXPECT_TRUE(mouse.GetKey(kMouseButton0Key));
    EXPECT_TRUE(TakeEvents().empty()) << "a frame without movement queues nothing";
}

TEST_F(MouseEmulationTest, TwoFingersHoldTwoButtonsAtTheirMidpoint)
{
    Send({MakeTouch(1, kTouchBegan, 100, 100, 100, 100, 1.0), MakeTouch(2, kTouchBegan, 200, 300, 200, 300, 1.0)});
    NextFrame();
    EXPECT_TRUE(mouse.GetKey(kMouseButton0Key));
    EXPECT_TRUE(mouse.GetKey(kMouseButton1Key));
    EXPECT_FALSE(mouse.GetKey(kMouseButton2Key));
    // The midpoint is (150, 200) from the top, and 480 - 200 = 280. With both buttons held, the
    // drag below names button 1.
    EXPECT_EQ(Vector2f(150, 280), mouse.GetMousePosition());
    EXPECT_EQ((std::vector<std::string>{kDrag + "1@150,200", kDown + "0@150,200", kDown + "1@150,200"}),
              TakeEvents());

    // Lifting both fingers: the ends are seen in the next step, and the buttons go up then.
    const ShellTouch up1 = MakeTouch(1, kTouchEnded, 100, 100, 100, 100, 1.1);
    const ShellTouch up2 = MakeTouch(2, kTouchEnded, 200, 300, 200, 300, 1.1);
    Send({up1, up2});
    NextFrame();
    EXPECT_FALSE(mouse.GetKey(kMouseButton0Key));
    EXPECT_FALSE(mouse.GetKey(kMouseButton1Key));
    EXPECT_EQ((std::vector<std::string>{kUp + "0@150,200", kUp + "1@150,200"}), TakeEvents());

    NextFrame();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(Vector2f(150, 280), mouse.GetMousePosition()) << "no touches leave the mouse where it was";
}

TEST_F(MouseEmulationTest, MovingFingerDragsAndANewTouchStartsFromTheLastAverage)
{
    Send({MakeTouch(1, kTouchBegan, 10, 10, 10, 10, 1.0)});
    NextFrame();
    TakeEvents();
    Send({MakeTouch(1, kTouchMoved, 20, 10, 10, 10, 1.1)});
    NextFrame();
    EXPECT_EQ(Vector3f(10, 0, 0), frameDelta);
    EXPECT_EQ((std::vector<std::string>{kDrag + "0@20,10"}), TakeEvents());

    Send({MakeTouch(1, kTouchEnded, 20, 10, 20, 10, 1.2)});
    // One frame handles the end of the touch, and the next runs with no touches at all.
    NextFrame();
    NextFrame();
    TakeEvents();

    // After a pause the delta is measured from where the last touch was.
    Send({MakeTouch(4, kTouchBegan, 50, 10, 50, 10, 9.0)});
    NextFrame();
    // Measured from the last average at x = 20: 50 - 20 = 30.
    EXPECT_EQ(Vector3f(30, 0, 0), frameDelta);
    EXPECT_EQ((std::vector<std::string>{kDrag + "0@50,10", kDown + "0@50,10"}), TakeEvents());
}

TEST_F(MouseEmulationTest, ThirdFingerHoldsButtonTwoWithoutGUIEvents)
{
    Send({MakeTouch(1, kTouchBegan, 0, 0, 0, 0, 1.0), MakeTouch(2, kTouchBegan, 30, 0, 30, 0, 1.0),
          MakeTouch(3, kTouchBegan, 60, 0, 60, 0, 1.0)});
    NextFrame();
    EXPECT_TRUE(mouse.GetKey(kMouseButton2Key));
    EXPECT_EQ(Vector2f(30, 480), mouse.GetMousePosition());
    EXPECT_EQ(3u, TakeEvents().size()) << "drag, down 0, down 1";

    Send({MakeTouch(3, kTouchCancelled, 60, 0, 60, 0, 1.1)}, {MakeTouch(1, kTouchStationary, 0, 0, 0, 0, 1.1),
                                                               MakeTouch(2, kTouchStationary, 30, 0, 30, 0, 1.1),
                                                               MakeTouch(3, kTouchCancelled, 60, 0, 60, 0, 1.1)});
    NextFrame();
    EXPECT_FALSE(mouse.GetKey(kMouseButton2Key));
    EXPECT_TRUE(mouse.GetKey(kMouseButton1Key));
    // Leaving out touch 3 would give (0 + 30) / 2 = 15 instead of (0 + 30 + 60) / 3 = 30.
    EXPECT_EQ(Vector2f(30, 480), mouse.GetMousePosition()) << "the cancelled touch still counts this step";
    // The average has not moved, so there is no drag, and the release of button 2 is not queued.
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(MouseEmulationTest, EventsCarryTapCountPressureAndFlippedY)
{
    Send({MakeTouch(1, kTouchBegan, 40, 30, 40, 30, 1.0, 2)});
    NextFrame();
    ASSERT_EQ(2u, gui.events.size());
    // Event 0 is the drag caused by the jump from (0, 0), so the press comes second. Its delta is
    // zero even though the mouse moved in this frame.
    const EventRecord& down = gui.events[1];
    EXPECT_EQ(EventRecord::kMouseDown, down.type);
    EXPECT_EQ(Vector2f(40, 30), down.mousePosition);
    EXPECT_EQ(Vector2f(0, 0), down.delta);
    EXPECT_EQ(2, down.clickCount);
    EXPECT_EQ(1.0f, down.pressure);
    EXPECT_EQ(0, down.modifiers);
    EXPECT_EQ(nullptr, down.GetCommandName());
}

TEST(EventRecordTest, CopiesOwnTheirCommandName)
{
    EventRecord original;
    original.type = EventRecord::kMouseUp;
    original.SetCommandName("Copy");
    EventRecord copy(original);
    EventRecord assigned;
    assigned = original;
    // Changing the original afterwards shows whether the copies share its string; a shared one
    // would now read "Paste".
    original.SetCommandName("Paste");
    EXPECT_STREQ("Copy", copy.GetCommandName());
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EXPECT_EQ(EventRecord::kMouseUp, assigned.type);
    // Assigning a record to itself must not free the name before copying it.
    assigned = assigned;
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EventRecord fresh;
    EXPECT_EQ(EventRecord::kIgnore, fresh.type);
    EXPECT_EQ(nullptr, fresh.GetCommandName());
}
}
