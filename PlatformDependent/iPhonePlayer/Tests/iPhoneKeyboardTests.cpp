/*
 * Tests the on-screen keyboard by playing the user: the ShellTextEntry functions type and press
 * keys, and the checks read the text, the done and active states and the delegate's views. A
 * KeyboardInstance opens the keyboard, but its controller, delegate and text are shared by all
 * instances. Because that state outlives a test, the fixture resets it before and after each one.
 * A main window has to be present when the controller is created, or nothing is ever shown.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a main window and a new controller with no keyboard open yet.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetKeyboardForTesting();
        // Has to come before CreateKeyboardController, which shows nothing without a main window.
        ShellSetMainWindowPresent(true);
        CreateKeyboardController();
    }
    void TearDown() override
    {
        ResetKeyboardForTesting();
        // One test removes the main window, so it is put back here for whatever runs next.
        ShellSetMainWindowPresent(true);
    }

    // A view counts as shown when neither it nor a view above it is hidden and it is attached to a
    // window. Its own flag is not enough, since a hidden parent hides it too.
    static bool Shown(const TextEntryView& view)
    {
        for (const TextEntryView* v = &view; v != nullptr; v = v->GetSuperview())
        {
            if (v->hidden)
                return false;
        }
        return view.IsInWindow();
    }
};

// Runs the same typing through both ways to finish a single line and through the text view, where
// only Done finishes.
TEST_F(KeyboardTest, TextReadsLiveWhileTypingAndFinalAfterDone)
{
    struct Case
    {
        const char* name;
        bool multiline;
        TextEntryKey finish;  // Done, or Return on a single line
        const char* expected;
    };
    const Case cases[] = {
        {"field, Done button", false, kTextEntryDone, "Hi there"},
        {"field, Return key", false, kTextEntryReturn, "Hi there"},
        {"text view, Done button", true, kTextEntryDone, "Hi there\nsecond line"},
    };
    for (const Case& test : cases)
    {
        // The arguments are the initial text, placeholder, keyboard type, autocorrection and
        // multiline; the last two switch on secure entry and the alert look.
        KeyboardInstance keyboard("Hi", "", 0, true, test.multiline, false, false);
        EXPECT_EQ("Hi", keyboard.GetText()) << test.name;
        EXPECT_TRUE(IsKeyboardActive()) << test.name;
        EXPECT_FALSE(IsKeyboardDone()) << test.name;
        EXPECT_TRUE(ShellIsKeyboardShown()) << test.name;

        ShellTextEntryType(" there");
        EXPECT_EQ("Hi there", keyboard.GetText()) << test.name;
        // In a text view Return adds a line break and leaves the keyboard open. Two backspaces
        // turn "second lime" into "second li", and "ne" completes "second line".
        if (test.multiline)
        {
            ShellTextEntryPressKey(kTextEntryReturn);
            ShellTextEntryType("second lime");
            ShellTextEntryPressKey(kTextEntryBackspace);
            ShellTextEntryPressKey(kTextEntryBackspace);
            ShellTextEntryType("ne");
        }
        EXPECT_FALSE(IsKeyboardDone()) << test.name;

        ShellTextEntryPressKey(test.finish);
        EXPECT_TRUE(IsKeyboardDone()) << test.name;
        EXPECT_FALSE(IsKeyboardActive()) << test.name;
        EXPECT_FALSE(ShellIsKeyboardShown()) << test.name;
        EXPECT_EQ(test.expected, keyboard.GetText()) << test.name;
        // The delegate has to hold the final text itself, since its views are taken down when the
        // keyboard closes.
        EXPECT_EQ(test.expected, GetKeyboardDelegate()->text) << test.name;
        EXPECT_FALSE(GetKeyboardDelegate()->visible) << test.name;
        EXPECT_TRUE(GetKeyboardController()->view.hidden) << test.name;
        EXPECT_EQ(nullptr, GetKeyboardDelegate()->toolbar->GetSuperview()) << test.name;

        // Typing after Done goes nowhere; a new keyboard starts from its own initial text.
        ShellTextEntryType("zzz");
        KeyboardInstance next("New", "", 0, true, test.multiline, false, false);
        EXPECT_FALSE(IsKeyboardDone()) << test.name;
        EXPECT_EQ("New", next.GetText()) << test.name;
        EXPECT_EQ("New", keyboard.GetText()) << "all keyboards share one text: " << test.name;
        // Closes the second keyboard, so that the next case does not start with one open.
        HideKeyboardIfCreated();
    }
}

// The first keyboard is a single line and the second a text view. They use different toolbars and
// entry views, which lets the checks tell the closed one from the open one.
TEST_F(KeyboardTest, SecondKeyboardClosesTheFirstAndShowsItself)
{
    KeyboardInstance first("one", "", 0, true, false, false, false);
    ShellTextEntryType("!");
    // This reference is taken before the second keyboard opens and stays in use, because one
    // delegate serves both.
    KeyboardDelegate& delegate = *GetKeyboardDelegate();
    ASSERT_TRUE(Shown(delegate.textField));

    KeyboardInstance second("two", "", 0, true, true, false, false);
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_TRUE(delegate.visible);
    EXPECT_FALSE(delegate.fieldToolbar.IsInWindow()) << "the first keyboard's bar is gone";
    EXPECT_TRUE(Shown(delegate.textView));
    EXPECT_TRUE(Shown(delegate.viewToolbar));
    EXPECT_EQ(&delegate.textView, ShellGetFocusedTextEntry());
    EXPECT_EQ("two", second.GetText());

    // Done now has to finish the second keyboard, whose text view has the focus.
    ShellTextEntryPressKey(kTextEntryDone);
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(delegate.textView.IsInWindow());
}

TEST_F(KeyboardTest, ShownViewsAreLaidOutAboveTheKeyboardWithTheirSettings)
{
    // The first two numbers are the keyboard's centre, the others its width and height: 372 - 216
    // / 2 puts its top at 264.
    ShellSetKeyboardGeometry(160, 372, 320, 216);
    KeyboardInstance field("", "Name", 4, false, false, true, true);
    KeyboardDelegate& delegate = *GetKeyboardDelegate();
    EXPECT_EQ(&delegate.textField, ShellGetFocusedTextEntry());
    EXPECT_EQ(4, delegate.textField.keyboardType);
    EXPECT_EQ(0, delegate.textField.returnKeyType);
    EXPECT_EQ("Name", delegate.textField.placeholder);
    EXPECT_FALSE(delegate.textField.autocorrection);
    EXPECT_TRUE(delegate.textField.secureEntry);
    EXPECT_TRUE(delegate.textField.alertAppearance);
    EXPECT_TRUE(Shown(delegate.fieldToolbar));
    EXPECT_TRUE(Shown(delegate.textField));
    EXPECT_FALSE(GetKeyboardController()->view.hidden);
    // Keyboard top 264, the bar 48 above it; the field leaves room for the Done button.
    EXPECT_EQ(216.0f, delegate.fieldToolbar.frame.y);
    EXPECT_EQ(48.0f, delegate.fieldToolbar.frame.height);
    EXPECT_EQ(320.0f, delegate.fieldToolbar.frame.width);
    EXPECT_EQ(234.0f, delegate.textField.frame.width);
    EXPECT_EQ(30.0f, delegate.textField.frame.height);

    // Here the top is 214 - 212 / 2 = 108, so the bar, 48 high, starts at 60.
    ShellSetKeyboardGeometry(240, 214, 480, 212);
    KeyboardInstance view("", "", 1, true, true, false, false);
    EXPECT_EQ(60.0f, delegate.viewToolbar.frame.y);
    EXPECT_EQ(480.0f, delegate.viewToolbar.frame.width);
    // A top of -40 and a height of 100 end at 60, the same number as the bar's top.
    EXPECT_EQ(-40.0f, delegate.textView.frame.y);
    EXPECT_EQ(100.0f, delegate.textView.frame.height);
    EXPECT_EQ(480.0f, delegate.textView.frame.width);
    EXPECT_TRUE(delegate.textView.autocorrection);
    // Puts the 320 wide geometry back, so the wide one does not stay set after the test.
    ShellSetKeyboardGeometry(160, 372, 320, 216);
}

// Closes in three situations: a delegate with no keyboard opened yet, no delegate at all, and an
// open keyboard.
TEST_F(KeyboardTest, LevelLoadClosesAnOpenKeyboardAndReportsDone)
{
    HideKeyboardIfCreated();
    EXPECT_TRUE(IsKeyboardDone()) << "the delegate exists from start-up";

    ResetKeyboardForTesting();
    // Closing must not create a delegate as a side effect; without one, done stays false.
    HideKeyboardIfCreated();
    EXPECT_EQ(nullptr, GetKeyboardDelegate());
    EXPECT_FALSE(IsKeyboardDone());

    CreateKeyboardController();
    KeyboardInstance keyboard("abc", "", 0, true, false, false, false);
    ASSERT_TRUE(IsKeyboardActive());
    HideKeyboardIfCreated();
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(ShellIsKeyboardShown());
    // Closing this way keeps the text, just as Done does.
    EXPECT_EQ("abc", keyboard.GetText());
}

TEST_F(KeyboardTest, WithoutAMainWindowNothingIsShownAndItIsNeverDone)
{
    ResetKeyboardForTesting();
    // The flag is cleared between the reset and the new controller, because the one made in SetUp
    // already had a window.
    ShellSetMainWindowPresent(false);
    CreateKeyboardController();
    KeyboardInstance keyboard("start", "", 0, true, false, false, false);
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_FALSE(ShellIsKeyboardShown());
    // No view has the focus, so typing and Done have no target and the initial text stays.
    ShellTextEntryType("ignored");
    ShellTextEntryPressKey(kTextEntryDone);
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ("start", keyboard.GetText());
}

TEST_F(KeyboardTest, NotificationWithoutUserInformationIsIgnored)
{
    KeyboardInstance keyboard("", "", 0, true, false, false, false);
    KeyboardDelegate& delegate = *GetKeyboardDelegate();
    // The keyboard has to be invisible first, or the checks below could not tell whether the empty
    // notification had changed anything.
    delegate.KeyboardWillHide(KeyboardNotification());
    ASSERT_FALSE(delegate.visible);
    KeyboardNotification empty;
    empty.hasUserInfo = false;
    delegate.KeyboardDidShow(empty);
    EXPECT_FALSE(delegate.visible);
    EXPECT_FALSE(delegate.active);
}

TEST_F(KeyboardTest, AutorotationFlagsDecideEachOrientation)
{
    const KeyboardViewController& controller = *GetKeyboardController();
    // All flags start out true, and so do the answers for values outside the flags' range.
    for (int orientation = -1; orientation <= 6; ++orientation)
        EXPECT_TRUE(controller.ShouldAutorotateToInterfaceOrientation(orientation)) << orientation;

    // Flag 2 ends up off and flag 4 is switched off and on again. There is no flag 9, and that
    // call must not fall back to flag 0, which the first expected value checks.
    SetKeyboardAutorotation(2, false);
    SetKeyboardAutorotation(4, false);
    SetKeyboardAutorotation(4, true);
    SetKeyboardAutorotation(9, false);
    const bool expected[] = {true, true, false, true, true};
    for (int orientation = 0; orientation <= 4; ++orientation)
        EXPECT_EQ(expected[orientation], controller.ShouldAutorotateToInterfaceOrientation(orientation)) << orientation;
    EXPECT_TRUE(controller.ShouldAutorotateToInterfaceOrientation(7)) << "other values use flag 0";
}
}
