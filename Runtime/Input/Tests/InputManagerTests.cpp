/*
 * Tests the input manager from key bits up to serialized axes, using real objects made by the
 * class registry. The fixture puts a new input manager and time manager into the manager table for
 * each test. A step moves the time on, lets ProcessInput update the axes from keys, sticks and
 * mouse delta, and then clears the per-frame state. Tests of exact arithmetic call Update on a
 * lone axis instead, with the manager as its source of input. The serialization tests feed
 * hand-built bytes in the stored field order and look at the resulting axes, the bytes written
 * back and the type tree.
 */
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputPlayerLoopHooks.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// SetUp runs before each test, but class registration is process-wide, so the flag lets only the
// first call through.
void RegisterInputTestClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Object::SetMaxClassID(200);
    RegisterClass_InputManager();
    RegisterClass_TimeManager();
    Object::InitializeClassRegistry();
    InitializeManagerClassIDs();
}

const float kFrame = 1.0f / 60.0f;

// Both managers are made anew for each test, so no held key, stick position or axis value carries
// over from one test to the next.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterInputTestClassesOnce();
        input = static_cast<InputManager*>(Object::Produce(InputManager::kClassID));
        time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID));
        GetManagerTable().managers[ManagerTable::kInputManager] = input;
        GetManagerTable().managers[ManagerTable::kTimeManager] = time;
    }
    void TearDown() override
    {
        Object::DestroyAndDelete(input);
        Object::DestroyAndDelete(time);
    }

    // Advances the axes by one frame of the given length; the keys of the frame are set before.
    void Process(float deltaTime)
    {
        // The time manager takes an absolute time, so the frame length is added to the current
        // frame time. ProcessInput has no delta argument and depends on this having been set
        // first.
        time->SetTime(time->GetDynamicTime().curFrameTime + deltaTime);
        input->ProcessInput();
    }
    // One whole player-loop step: the axes advance, then the frame state is cleared.
    void Step(float deltaTime)
    {
        Process(deltaTime);
        // Clearing has to come last: it drops the press bits and the mouse delta, which the axes
        // would otherwise miss.
        input->ClearFrameState();
    }
    // The reference points into the manager's container, so fetch it again after adding axes or
    // loading data.
    InputAxis& Axis(int index) { return input->GetAxes()[index]; }

    InputManager* input = nullptr;
    TimeManager* time = nullptr;
};

// Sets only the two main buttons. The other fields keep what the InputAxis constructor gives them,
// so a caller that depends on sensitivity or gravity sets it itself.
InputAxis MakeKeyAxis(const char* name, const char* positive, const char* negative)
{
    InputAxis axis(name);
    axis.positiveButton = StringToKey(positive);
    axis.negativeButton = StringToKey(negative);
    return axis;
}
}

// Many cases sit at the ends of a name range, where an error by one would show. Joystick codes
// start at 330 for the joystick without a number and take 20 per joystick: "joystick 3 button 5"
// is 330 + 3 * 20 + 5 = 395.
TEST(InputKeyNames, CodesAndNamesMapBothWays)
{
    struct Case
    {
        int code;
        const char* name;
    } cases[] = {
        {8, "backspace"}, {13, "return"}, {32, "space"}, {34, "\""}, {39, "'"}, {64, "@"}, {92, "\\"},
        {96, "`"}, {97, "a"}, {122, "z"}, {127, "delete"}, {160, "world 0"}, {255, "world 95"}, {256, "[0]"},
        {266, "[.]"}, {270, "[+]"}, {271, "enter"}, {281, "page down"}, {282, "f1"}, {296, "f15"},
        {300, "numlock"}, {304, "left shift"}, {313, "alt gr"}, {322, "undo"}, {323, "mouse 0"},
        {329, "mouse 6"}, {330, "joystick button 0"}, {349, "joystick button 19"}, {350, "joystick 1 button 0"},
        {395, "joystick 3 button 5"}, {529, "joystick 9 button 19"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.name, KeyToString(c.code)) << c.code;
        EXPECT_EQ(c.code, StringToKey(c.name)) << c.name;
    }
}

// A code without a name gives an empty string and an unknown name gives 0, the value an axis uses
// for "no key". Matching is case-sensitive, and a number just past its range must not run on into
// the next one: "world 96" would be 160 + 96 = 256, which belongs to "[0]".
TEST(InputKeyNames, UnnamedCodesAndUnknownNames)
{
    for (int code : {0, 1, 37, 65, 90, 128, 159, 297, 299, 530, -1})
        EXPECT_EQ("", KeyToString(code)) << code;
    for (const char* name : {"", "Space", "mouse 7", "joystick 10 button 0", "world 96", "f16"})
        EXPECT_EQ(0, StringToKey(name)) << name;
}

TEST_F(InputManagerTest, ConstructionMakesTheDefaultAxes)
{
    // The order matters as well as the names, because other tests address these axes by index. Six
    // names occur twice, once for keys and mouse buttons and once for the joystick; index 12 is
    // the joystick's "Vertical".
    const char* names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
                           "Mouse ScrollWheel", "Window Shake X", "Window Shake Y", "Horizontal", "Vertical",
                           "Fire1", "Fire2", "Fire3", "Jump"};
    ASSERT_EQ(17u, input->GetAxes().size());
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(names[i], Axis(i).GetName()) << i;

    const InputAxis& horizontal = Axis(0);
    // Right has the lower code: 275 drives the axis positive, and 276, the left key, drives it
    // negative.
    EXPECT_EQ(275, horizontal.positiveButton);
    EXPECT_EQ(276, horizontal.negativeButton);
    EXPECT_EQ(StringToKey("d"), horizontal.altPositiveButton);
    EXPECT_EQ(StringToKey("a"), horizontal.altNegativeButton);
    EXPECT_TRUE(horizontal.snap);
    EXPECT_FLOAT_EQ(3.0f, horizontal.sensitivity);

    EXPECT_EQ(StringToKey("mouse 0"), Axis(2).altPositiveButton);
    EXPECT_EQ(0, Axis(2).negativeButton);
    // Index 2 selects the third part of the mouse delta, the scroll wheel.
    EXPECT_EQ(2, Axis(8).axis);
    EXPECT_EQ(InputAxis::kJoystickAxis, Axis(12).type);
    EXPECT_TRUE(Axis(12).invert);
    EXPECT_FLOAT_EQ(0.19f, Axis(12).dead);
    // By the name table 333 is 330 + 3, so the second "Jump" answers to joystick button 3.
    EXPECT_EQ(333, Axis(16).positiveButton);
}

// The down and up bits last until ClearFrameState, while a held key stays held until its release.
TEST_F(InputManagerTest, KeyStateBitsFollowPressesAndReleases)
{
    input->SetKeyState(97, true);
    EXPECT_TRUE(input->GetKey(97));
    EXPECT_TRUE(input->GetKeyDown(97));
    EXPECT_TRUE(input->GetAnyKeyDown());

    // Pressed and released inside one frame still reads as pressed for that frame.
    input->SetKeyState(98, true);
    input->SetKeyState(98, false);
    EXPECT_TRUE(input->GetKey(98));
    EXPECT_TRUE(input->GetKeyUp(98));

    // Key 97 is still held and loses only its down bit. Key 98 was already released, so clearing
    // the frame removes the last trace of it.
    input->ClearFrameState();
    EXPECT_TRUE(input->GetKey(97));
    EXPECT_FALSE(input->GetKeyDown(97));
    EXPECT_FALSE(input->GetKey(98));
    EXPECT_FALSE(input->GetKeyUp(98));
    EXPECT_FALSE(input->GetAnyKeyDown());

    // Setting a held key again is no new press.
    input->SetKeyState(97, true);
    EXPECT_FALSE(input->GetKeyDown(97));
    input->SetKeyState(97, false);
    EXPECT_TRUE(input->GetKeyUp(97));
    // Key 98 above still read as pressed after its release because its press fell in the same
    // frame. This press of 97 is from an earlier frame, so the release shows at once.
    EXPECT_FALSE(input->GetKey(97));
}

// The first code past the end is 530, since 529 is the last joystick button. A refused press must
// leave no trace, so GetAnyKeyDown is checked too.
TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreNeverSetNorRead)
{
    for (int code : {-400, -1, 530, 623, 1 << 20})
    {
        input->SetKeyState(code, true);
        EXPECT_FALSE(input->GetKey(code)) << code;
        EXPECT_FALSE(input->GetKeyDown(code)) << code;
        EXPECT_FALSE(input->GetKeyUp(code)) << code;
    }
    EXPECT_FALSE(input->GetAnyKeyDown());
    input->SetKeyState(529, true);
    EXPECT_TRUE(input->GetKey(529));
}

TEST_F(InputManagerTest, SnappingKeyAxisRampsAndJumpsToZeroOnReversal)
{
    input->SetKeyState(StringToKey("left"), true);
    Step(kFrame);
    // Sensitivity 3 over 1/60 second gives 0.05 per frame, while the raw value jumps straight to
    // the full -1.
    EXPECT_NEAR(-0.05f, input->GetAxis("Horizontal"), 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, input->GetAxisRaw("Horizontal"));
    // With the first step this makes 26 frames, which would reach -1.3, so the check below also
    // covers the limit at -1.
    for (int i = 0; i < 25; ++i)
        Step(kFrame);
    EXPECT_FLOAT_EQ(-1.0f, input->GetAxis("Horizontal"));

    input->SetKeyState(StringToKey("left"), false);
    input->SetKeyState(StringToKey("right"), true);
    Step(kFrame);
    // With snap on, a key against the sign of the value sets it to 0 and that frame adds no ramp.
    // The raw value turns at once, and the next frame starts again with 0.05.
    EXPECT_FLOAT_EQ(0.0f, input->GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(1.0f, input->GetAxisRaw("Horizontal"));
    Step(kFrame);
    EXPECT_NEAR(0.05f, input->GetAxis("Horizontal"), 1e-6f);
}

TEST_F(InputManagerTest, KeyAxisWithoutSnapAddsGravityAgainstTheOldDirection)
{
    // This axis is never added to the manager, which serves only as the source of key states. The
    // frame length goes straight to Update, so the results don't depend on the time manager.
    InputAxis axis = MakeKeyAxis("Throttle", "up", "down");
    axis.sensitivity = 1.0f;
    axis.gravity = 2.0f;
    axis.value = -0.5f;
    input->SetKeyState(StringToKey("up"), true);
    axis.Update(*input, 0.1f);
    EXPECT_NEAR(-0.2f, axis.value, 1e-6f);  // +0.1 from the key, +0.2 from gravity

    // Released: gravity pulls towards 0 without overshooting.
    input->SetKeyState(StringToKey("up"), false);
    // The press happened in this same frame, so without clearing it GetKey would still report the
    // key as held and the axis would go on rising.
    input->ClearFrameState();
    // Gravity takes 2 * 0.05 = 0.1 off the distance, from -0.2 to -0.1. The next update could move
    // 2 * 0.5 = 1.0, but only 0.1 is left, so it stops at 0.
    axis.Update(*input, 0.05f);
    EXPECT_NEAR(-0.1f, axis.value, 1e-6f);
    axis.Update(*input, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, axis.value);
    EXPECT_FLOAT_EQ(0.0f, axis.rawValue);
}

TEST_F(InputManagerTest, HoldingBothDirectionsFreezesTheValue)
{
    input->SetKeyState(StringToKey("right"), true);
    Step(kFrame);
    Step(kFrame);
    // Two steps of 0.05 have brought the value to 0.1.
    const float before = input->GetAxis("Horizontal");
    // "a" is the alternative negative key and counts like the main one, so both directions are now
    // held. The raw value becomes 0, but neither the ramp nor gravity touches the smoothed value.
    input->SetKeyState(StringToKey("a"), true);
    Step(kFrame);
    EXPECT_FLOAT_EQ(before, input->GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(0.0f, input->GetAxisRaw("Horizontal"));
}

TEST_F(InputManagerTest, FireButtonReachesFullValueInOneStep)
{
    input->SetKeyState(StringToKey("mouse 0"), true);
    // Process is used instead of Step because GetButtonDown needs the down bit, which clearing
    // would remove. Reaching 1 within 1/60 second takes a sensitivity of at least 60.
    Process(kFrame);
    EXPECT_FLOAT_EQ(1.0f, input->GetAxis("Fire1"));
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    input->ClearFrameState();
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_FALSE(input->GetButtonDown("Fire1"));
    EXPECT_FALSE(input->GetButton("NoSuchAxis"));
    EXPECT_FLOAT_EQ(0.0f, input->GetAxis("NoSuchAxis"));
}

// A name the settings lack reads like an axis at rest; only HasAxis tells the two apart, whatever
// the axis's type, and names are matched exactly.
TEST_F(InputManagerTest, HasAxisTellsAMissingAxisFromOneAtRest)
{
    InputAxis mouseAxis("Look");
    mouseAxis.type = InputAxis::kMouseMovement;
    input->GetAxes().push_back(mouseAxis);
    EXPECT_TRUE(input->HasAxis("Horizontal"));
    EXPECT_TRUE(input->HasAxis("Look"));
    // No step has run since the axis was added, so it still holds its initial 0, the same answer a
    // missing name gets.
    EXPECT_FLOAT_EQ(0.0f, input->GetAxis("Look"));
    EXPECT_FALSE(input->HasAxis("NoSuchAxis"));
    EXPECT_FALSE(input->HasAxis("horizontal"));
    EXPECT_FALSE(input->HasAxis(""));
}

// GetButton looks at an axis's keys whatever its type, while GetButtonDown skips axes that are not
// key axes. The same press of "q" therefore gives true for one and false for the other.
TEST_F(InputManagerTest, ButtonDownCountsOnlyKeyAxes)
{
    InputAxis mouseAxis("Look");
    mouseAxis.type = InputAxis::kMouseMovement;
    mouseAxis.positiveButton = StringToKey("q");
    input->GetAxes().push_back(mouseAxis);
    input->SetKeyState(StringToKey("q"), true);
    EXPECT_TRUE(input->GetButton("Look"));
    EXPECT_FALSE(input->GetButtonDown("Look"));
}

// The part beyond the dead zone is stretched back over the full range: 0.6 gives (0.6 - 0.2) / (1
// - 0.2) = 0.5. Positions inside the zone give 0, results beyond 1 are limited to 1, and the sign
// is kept. The raw value stays the unprocessed position, even 3.0.
TEST_F(InputManagerTest, JoystickResponseAppliesDeadZoneAndSaturation)
{
    InputAxis axis("Stick");
    axis.type = InputAxis::kJoystickAxis;
    axis.joyNum = 2;
    axis.axis = 4;
    axis.sensitivity = 1.0f;
    axis.dead = 0.2f;
    struct Case
    {
        float position;
        float expected;
    } cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {-0.19f, 0.0f}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1.0f, 1.0f},
                 {3.0f, 1.0f}, {-3.0f, -1.0f}};
    for (const Case& c : cases)
    {
        input->SetJoystickAxis(2, 4, c.position);
        axis.Update(*input, kFrame);
        EXPECT_NEAR(c.expected, axis.value, 1e-6f) << c.position;
        EXPECT_FLOAT_EQ(c.position, axis.rawValue);
    }
    // A joystick or axis index outside the table reads like a stick at rest.
    EXPECT_FLOAT_EQ(0.0f, input->GetJoystickAxis(10, 0));
    EXPECT_FLOAT_EQ(0.0f, input->GetJoystickAxis(0, 20));
    EXPECT_FLOAT_EQ(0.0f, input->GetJoystickAxis(-1, 0));
}

TEST_F(InputManagerTest, InvertedJoystickAxisStoresNegatedValues)
{
    // The position is picked to suit the default dead zone of 0.19: (0.595 - 0.19) / (1 - 0.19) =
    // 0.405 / 0.81 = 0.5.
    input->SetJoystickAxis(0, 1, 0.595f);
    Step(kFrame);
    InputAxis& vertical = Axis(12);
    EXPECT_NEAR(-0.5f, vertical.value, 1e-5f);
    EXPECT_NEAR(-0.595f, vertical.rawValue, 1e-6f);
    // The stored value is negated back before each update, so it does not flip between steps.
    Step(kFrame);
    EXPECT_NEAR(-0.5f, vertical.value, 1e-5f);
    // The key axis of the same name is at 0, so the lookup by name answers with the joystick's
    // value.
    EXPECT_NEAR(-0.5f, input->GetAxis("Vertical"), 1e-5f);
}

// Values of axes with the same name are not added up; the one furthest from 0 wins and keeps its
// sign. After one step -0.5 from the stick beats 0.05 from the key. After 21 steps the key axis
// has reached 1 and beats the stick.
TEST_F(InputManagerTest, AxesSharingANameAnswerTheLargestMagnitude)
{
    input->SetKeyState(StringToKey("right"), true);
    input->SetJoystickAxis(0, 0, -0.595f);
    Step(kFrame);
    EXPECT_NEAR(-0.5f, input->GetAxis("Horizontal"), 1e-5f);
    for (int i = 0; i < 20; ++i)
        Step(kFrame);
    EXPECT_FLOAT_EQ(1.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, MouseAndWindowAxesScaleTheFrameDelta)
{
    input->SetMouseDelta(10.0f, -4.0f, 2.0f);
    Step(kFrame);
    // A delta of 10 becomes 1.0, so the default mouse axes scale by 0.1.
    EXPECT_FLOAT_EQ(1.0f, input->GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(-0.4f, input->GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(0.2f, input->GetAxis("Mouse ScrollWheel"));
    // The raw query of a mouse axis answers the scaled value.
    EXPECT_FLOAT_EQ(1.0f, input->GetAxisRaw("Mouse X"));
    EXPECT_FLOAT_EQ(0.0f, input->GetAxis("Window Shake X"));

    input->ClearFrameState();
    Step(kFrame);
    // A mouse axis takes each new delta outright instead of falling back by gravity, so one frame
    // without movement brings it from 1 to 0.
    EXPECT_FLOAT_EQ(0.0f, input->GetAxis("Mouse X"));
}

TEST_F(InputManagerTest, ResetInputStateZeroesAxesKeysAndJoysticks)
{
    input->SetKeyState(StringToKey("space"), true);
    input->SetJoystickAxis(1, 1, 0.7f);
    Step(kFrame);
    // Makes sure the axis really moved; otherwise the zero after the reset would prove nothing. No
    // step follows the reset, so it has to clear the stored axis values itself and not just the
    // keys.
    ASSERT_FLOAT_EQ(1.0f, input->GetAxis("Jump"));
    input->ResetInputState();
    EXPECT_FLOAT_EQ(0.0f, input->GetAxis("Jump"));
    EXPECT_FALSE(input->GetKey(StringToKey("space")));
    EXPECT_FLOAT_EQ(0.0f, input->GetJoystickAxis(1, 1));
}

TEST_F(InputManagerTest, PlayerLoopHooksForwardToTheManagerInTheTable)
{
    InputPlayerLoopHooks& hooks = GetInputPlayerLoopHooks();
    input->SetKeyState(StringToKey("space"), true);
    time->SetTime(kFrame);
    hooks.ProcessInput();
    EXPECT_FLOAT_EQ(1.0f, input->GetAxis("Jump"));
    hooks.ClearFrameState();
    EXPECT_FALSE(input->GetKeyDown(StringToKey("space")));

    input->SetTextFieldInput(true);
    EXPECT_TRUE(hooks.GetTextFieldInput());
    input->SetMousePosition(12.0f, 34.0f);
    float x = 0.0f, y = 0.0f;
    hooks.GetMousePosition(&x, &y);
    EXPECT_FLOAT_EQ(12.0f, x);
    EXPECT_FLOAT_EQ(34.0f, y);

    // With no manager in the table the hooks must still be callable. GetTextFieldInput answers
    // false although the manager's own flag is still true, and ProcessInput returns without a
    // manager to update.
    GetManagerTable().managers[ManagerTable::kInputManager] = nullptr;
    EXPECT_FALSE(hooks.GetTextFieldInput());
    hooks.ProcessInput();
    GetManagerTable().managers[ManagerTable::kInputManager] = input;
}

TEST_F(InputManagerTest, ReadsAxesWithButtonsByName)
{
    SerializedBytes data;
    // The stream holds the axis count, then for each axis three names, four buttons, three floats,
    // two flags and three integers. Buttons are stored by name, not by code. Align pads the two
    // one-byte flags so that the integers after them start on a boundary.
    data.Int(2);
    // A key axis whose alternative negative button has a name the table does not know.
    data.String("Steer").String("Steer right").String("Steer left");
    data.String("left").String("right").String("no such key").String("joystick 3 button 5");
    data.Float(4.0f).Float(0.25f).Float(2.0f).Bool(true).Bool(false).Align();
    data.Int(0).Int(0).Int(0);
    // A joystick axis of joystick 3.
    data.String("Pedal").String("").String("");
    data.String("").String("").String("").String("");
    data.Float(0.0f).Float(0.3f).Float(1.5f).Bool(false).Bool(true).Align();
    data.Int(2).Int(1).Int(3);

    // Pressed before the load so that the check further down can tell whether reading axes
    // disturbs the key state.
    input->SetKeyState(StringToKey("space"), true);
    ASSERT_TRUE(ReadObjectFromVector(*input, data.bytes));
    ASSERT_EQ(2u, input->GetAxes().size());
    const InputAxis& steer = Axis(0);
    EXPECT_EQ("Steer", steer.m_Name);
    EXPECT_EQ("Steer right", steer.descriptiveName);
    EXPECT_EQ("Steer left", steer.descriptiveNegativeName);
    EXPECT_EQ(StringToKey("left"), steer.negativeButton);
    EXPECT_EQ(StringToKey("right"), steer.positiveButton);
    // An unknown button name does not fail the load; that button just becomes 0, no key.
    EXPECT_EQ(0, steer.altNegativeButton);
    EXPECT_EQ(395, steer.altPositiveButton);
    EXPECT_FLOAT_EQ(4.0f, steer.gravity);
    EXPECT_FLOAT_EQ(0.25f, steer.dead);
    EXPECT_FLOAT_EQ(2.0f, steer.sensitivity);
    EXPECT_TRUE(steer.snap);
    EXPECT_FALSE(steer.invert);
    const InputAxis& pedal = Axis(1);
    EXPECT_EQ(InputAxis::kJoystickAxis, pedal.type);
    EXPECT_EQ(1, pedal.axis);
    EXPECT_EQ(3, pedal.joyNum);
    EXPECT_TRUE(pedal.invert);
    // Loading replaces only the axes.
    EXPECT_TRUE(input->GetKey(StringToKey("space")));

    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*input, written));
    std::vector<std::uint8_t> expected = data.bytes;
    // The unknown name comes back as no key.
    SerializedBytes unknownAsEmpty;
    unknownAsEmpty.Int(2).String("Steer").String("Steer right").String("Steer left").String("left").String("right");
    unknownAsEmpty.String("");
    // The expected bytes stop right after the replaced name, so only that first part of the output
    // is compared.
    EXPECT_EQ(std::vector<std::uint8_t>(unknownAsEmpty.bytes.begin(), unknownAsEmpty.bytes.end()),
              std::vector<std::uint8_t>(written.begin(), written.begin() + unknownAsEmpty.bytes.size()));
}

TEST_F(InputManagerTest, WrittenAxesReadBackEqual)
{
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*input, bytes));
    InputManager* copy = static_cast<InputManager*>(Object::Produce(InputManager::kClassID));
    // Construction already fills the copy with the same default axes. Without this clear, a read
    // that did nothing would pass the comparison.
    copy->GetAxes().clear();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    ASSERT_EQ(input->GetAxes().size(), copy->GetAxes().size());
    for (size_t i = 0; i < input->GetAxes().size(); ++i)
    {
        const InputAxis& a = input->GetAxes()[i];
        const InputAxis& b = copy->GetAxes()[i];
        EXPECT_EQ(a.m_Name, b.m_Name);
        EXPECT_EQ(a.positiveButton, b.positiveButton);
        EXPECT_EQ(a.negativeButton, b.negativeButton);
        EXPECT_EQ(a.altPositiveButton, b.altPositiveButton);
        EXPECT_EQ(a.altNegativeButton, b.altNegativeButton);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.axis, b.axis);
        // The floats pass through the stream without arithmetic, so exact equality is expected
        // here.
        EXPECT_EQ(a.gravity, b.gravity);
        EXPECT_EQ(a.dead, b.dead);
        EXPECT_EQ(a.sensitivity, b.sensitivity);
        EXPECT_EQ(a.snap, b.snap);
        EXPECT_EQ(a.invert, b.invert);
    }
    Object::DestroyAndDelete(copy);
}

// The joystick response divides by 1 - dead, so a stored dead zone of 1 would give 0 / 0 at full
// deflection. Loading must bring each stored value into the range from 0 up to, but not including,
// 1. NaN has a case of its own because comparisons with it are false, which lets it slip through a
// careless range check.
TEST_F(InputManagerTest, LoadedDeadZoneStaysBelowOne)
{
    struct Case
    {
        float stored;
        // Full deflection gives (1 - dead) / (1 - dead) = 1 for any dead zone below 1, so each
        // case expects the same answer.
        float expectedAtFullDeflection;
    } cases[] = {{1.0f, 1.0f}, {5.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {-0.5f, 1.0f},
                 {0.3f, 1.0f}};
    for (const Case& c : cases)
    {
        SerializedBytes data;
        data.Int(1).String("Stick").String("").String("");
        data.String("").String("").String("").String("");
        data.Float(0.0f).Float(c.stored).Float(1.0f).Bool(false).Bool(false).Align();
        data.Int(InputAxis::kJoystickAxis).Int(0).Int(0);
        ASSERT_TRUE(ReadObjectFromVector(*input, data.bytes));
        const InputAxis& axis = Axis(0);
        EXPECT_GE(axis.dead, 0.0f) << c.stored;
        EXPECT_LT(axis.dead, 1.0f) << c.stored;

        // Positions at and close to full deflection are where a dead zone near 1 would first
        // produce an infinity or NaN.
        for (float position : {1.0f, 0.9999f, 0.5f, -1.0f})
        {
            input->SetJoystickAxis(0, 0, position);
            Step(kFrame);
            EXPECT_TRUE(std::isfinite(input->GetAxis("Stick"))) << c.stored << " at " << position;
        }
        input->SetJoystickAxis(0, 0, 1.0f);
        Step(kFrame);
        EXPECT_FLOAT_EQ(c.expectedAtFullDeflection, input->GetAxis("Stick")) << c.stored;
    }
    // An ordinary dead zone is kept as stored.
    EXPECT_FLOAT_EQ(0.3f, Axis(0).dead);
}

TEST_F(InputManagerTest, TruncatedAxisDataIsReportedNotTrusted)
{
    SerializedBytes data;
    // Claims 1000 axes but ends inside the first one. The read has to fail, and the size check
    // shows that neither the claimed 1000 nor the 17 default axes remain.
    data.Int(1000).String("Only");
    EXPECT_FALSE(ReadObjectFromVector(*input, data.bytes));
    EXPECT_LE(input->GetAxes().size(), 1u);
}

TEST_F(InputManagerTest, TypeTreeNamesTheAxisFieldsWithTheirFlags)
{
    TypeTree tree;
    GenerateTypeTree(*input, tree);
    EXPECT_EQ("InputManager", tree.m_Type);
    ASSERT_EQ(1u, tree.m_Children.size());
    const TypeTree& axes = tree.m_Children.front();
    EXPECT_EQ("m_Axes", axes.m_Name);
    EXPECT_EQ(0x800u, axes.m_MetaFlag & 0x800u);
    const TypeTree& array = axes.m_Children.front();
    // The last child of the array node describes one element.
    const TypeTree& element = array.m_Children.back();
    EXPECT_EQ("InputAxis", element.m_Type);
    EXPECT_EQ(3, element.m_Version);

    // (The axes' flag reaches every field below it, so the fields' own flags do not show here.)
    struct Field
    {
        const char* name;
        // The order is that of the byte stream in the reading test above. Buttons appear as
        // strings because they are stored by name, and the axis type is stored as a plain int.
        const char* type;
    } fields[] = {{"m_Name", "string"},     {"descriptiveName", "string"}, {"descriptiveNegativeName", "string"},
                  {"negativeButton", "string"}, {"positiveButton", "string"}, {"altNegativeButton", "string"},
                  {"altPositiveButton", "string"}, {"gravity", "float"}, {"dead", "float"},
                  {"sensitivity", "float"}, {"snap", "bool"}, {"invert", "bool"},
                  {"type", "int"},          {"axis", "int"},           {"joyNum", "int"}};
    // Fatal on a mismatch, because the loop below indexes the table with the number of children
    // seen.
    ASSERT_EQ(15u, element.m_Children.size());
    int i = 0;
    for (const TypeTree& child : element.m_Children)
    {
        EXPECT_EQ(fields[i].name, child.m_Name);
        EXPECT_EQ(fields[i].type, child.m_Type) << fields[i].name;
        ++i;
    }
}

TEST_F(InputManagerTest, MouseEmulationWritesIntoTheManagerWhileTheClassIsInitialized)
{
    // From here until CleanupClass, the emulation's input is a version that forwards to the
    // manager. The checks go both ways: values set through the emulation are read from the manager
    // and through the emulation again.
    InputManager::InitializeClass();
    MouseEmulationInput& emulation = GetMouseEmulationInput();
    emulation.SetKeyState(kMouseButton0Key, true);
    emulation.SetMousePosition(Vector2f(5.0f, 6.0f));
    emulation.SetMouseDelta(Vector3f(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(input->GetKeyDown(kMouseButton0Key));
    EXPECT_TRUE(emulation.GetKey(kMouseButton0Key));
    EXPECT_FLOAT_EQ(5.0f, input->GetMousePosition().x);
    EXPECT_FLOAT_EQ(6.0f, emulation.GetMousePosition().y);
    EXPECT_FLOAT_EQ(2.0f, input->GetMouseDelta(1));
    InputManager::CleanupClass();
    // Only the addresses are compared. Nothing is called through the old reference, since the
    // object behind it need not be in use after the cleanup.
    EXPECT_NE(&emulation, &GetMouseEmulationInput());
}
