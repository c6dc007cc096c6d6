// The GUI's internal calls and the managed Event, driven from scripts; the fixtures live in
// Managed/TestScripts/GUIFixtures.cs.

#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/ManagedGUIStyle.h"
#include "Runtime/Export/Generated/Tests/ScriptFixtureCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
const ScriptFixtureClass kGUI("GUIFixtures");

TEST(GUIBindings, ConstantAnswersAndRoundTrips)
{
    // Page scrollbars on, flash speed 2, copy buffer empty at first and "abc" after a store, null
    // stores "", the mouse-used flag ignores a set outside the repaint pass, skins outside 0..2 are null.
    EXPECT_EQ("True;2;0;abc;[];False;True;True", kGUI.CallText("Bindings"));
}

TEST(GUIBindings, KeyDescriptionsBuildKeyDownEvents)
{
    // type:modifiers:character:keyCode. A modifier clears the character of a plain letter; named keys
    // set their own character and the function-key bit.
    EXPECT_EQ("KeyDown:3:0:97;"      // ^#a
              "KeyDown:0:97:97;"     // a
              "KeyDown:0:0:0;"       // empty
              "KeyDown:1:10:271;"    // #[enter]
              "KeyDown:64:0:284;"    // f3
              "KeyDown:64:0:281;"    // page down
              "KeyDown:0:32:32;"     // Space
              "KeyDown:72:0:276;",   // %left
              kGUI.CallText("KeyboardEvents"));
    ScopedLogCapture log;
    EXPECT_EQ("KeyDown:0", kGUI.CallText("UnknownKey"));
    EXPECT_EQ(1u, log.CountContaining("notakey"));
}

TEST(GUIBindings, DisabledGUIIgnoresInputOfTheCurrentEventOnly)
{
    // Current mouse-down with the GUI disabled reads 11, a repaint that is not current its own 7;
    // a current repaint 7, a mouse-down that is not current its own 0.
    EXPECT_EQ("11;7;7;0", kGUI.CallText("DisabledTypes"));
}

TEST(GUIBindings, EventEqualityComparesKeysAndNeverPasses)
{
    EXPECT_EQ("False;True;True;False;False", kGUI.CallText("EventEquality"));
}

TEST(GUIBindings, StyleApplyReadsWordWrapAsOneByteAndRefusesMissingStates)
{
    MonoObject* managed = kGUI.Call("NewStyle");
    ASSERT_NE(nullptr, managed);
    ManagedGUIStyleFields* fields = GetManagedFields<ManagedGUIStyleFields>(managed);
    GUIStyle* style = static_cast<GUIStyle*>(fields->nativeStyle);
    ASSERT_NE(nullptr, style);

    struct Case
    {
        std::uint8_t wordWrap, nextByte;
        int expected;
    };
    for (const Case& c : {Case{2, 0, 1}, Case{0, 1, 0}, Case{1, 0, 1}})
    {
        fields->wordWrap = c.wordWrap;
        reinterpret_cast<std::uint8_t*>(&fields->wordWrap)[1] = c.nextByte;
        EXPECT_EQ("applied", kGUI.CallText("Apply", {managed}));
        EXPECT_EQ(c.expected, style->wordWrap) << int(c.wordWrap) << "," << int(c.nextByte);
    }

    int alignment = 4;
    kGUI.Call("SetAlignment", {managed, &alignment});
    EXPECT_EQ("applied", kGUI.CallText("Apply", {managed}));
    EXPECT_EQ(4, style->alignment);
    kGUI.Call("DropHoverState", {managed});
    alignment = 7;
    kGUI.Call("SetAlignment", {managed, &alignment});
    EXPECT_EQ("null reference", kGUI.CallText("Apply", {managed}));
    EXPECT_EQ(4, style->alignment);
}
} // namespace
