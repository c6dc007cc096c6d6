/*
 * Drives the shell's text entry through its public functions and checks focus, keyboard
 * notifications, typing and what destruction does to the view tree. Views are linked by raw
 * pointers into one process-wide window, so each test builds its views on the stack, attaches them
 * to that window and detaches the tree before it ends. The fixture's observer turns notifications
 * into strings, so their order can be compared.
 */
#include "Platform/Shell/TextEntry.h"

#include <gtest/gtest.h>

namespace
{
class RecordingObserver : public KeyboardObserver
{
public:
    // The height is cut to an int, so the default 216.0 is noted as "show 216".
    void KeyboardDidShow(const KeyboardNotification& n) override { log.push_back("show " + std::to_string(int(n.height))); }
    void KeyboardWillHide(const KeyboardNotification&) override { log.push_back("hide"); }
    std::vector<std::string> log;
};

class TextEntryTest : public ::testing::Test
{
protected:
    void SetUp() override { ShellAddKeyboardObserver(&observer); }
    // The observer list outlives the test and holds raw pointers, so the observer must leave
    // before the fixture is destroyed. The window is put back because a test may have taken it
    // away.
    void TearDown() override
    {
        ShellRemoveKeyboardObserver(&observer);
        ShellSetMainWindowPresent(true);
    }
    RecordingObserver observer;
};

TEST_F(TextEntryTest, OnlyTextViewsInTheWindowTakeTheFocusAndShowTheKeyboard)
{
    TextEntryView container(TextEntryView::kPlainView);
    TextEntryView field(TextEntryView::kTextField);
    TextEntryView lines(TextEntryView::kMultilineText);
    container.AddSubview(field);
    container.AddSubview(lines);

    EXPECT_FALSE(field.BecomeFirstResponder()) << "not in the window";
    ShellGetMainWindow()->AddSubview(container);
    EXPECT_FALSE(container.BecomeFirstResponder()) << "a plain view takes no text";
    EXPECT_TRUE(observer.log.empty());

    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_TRUE(ShellIsKeyboardShown());
    EXPECT_EQ(&field, ShellGetFocusedTextEntry());
    ASSERT_TRUE(lines.BecomeFirstResponder());
    EXPECT_FALSE(field.IsFirstResponder());
    field.ResignFirstResponder();
    EXPECT_TRUE(lines.IsFirstResponder()) << "resigning without the focus changes nothing";

    // Leaving the window gives the focus up.
    container.RemoveFromSuperview();
    EXPECT_EQ(nullptr, ShellGetFocusedTextEntry());
    EXPECT_FALSE(ShellIsKeyboardShown());
    // Moving the focus from field to lines shows the keyboard again without a hide in between, and
    // the resign by field, which no longer had the focus, posted nothing.
    EXPECT_EQ((std::vector<std::string>{"show 216", "show 216", "hide"}), observer.log);

    ShellSetMainWindowPresent(false);
    EXPECT_EQ(nullptr, ShellGetMainWindow());
}

TEST_F(TextEntryTest, TypingEditsTheFocusedView)
{
    TextEntryView field(TextEntryView::kTextField);
    TextEntryView toolbar(TextEntryView::kToolbar);
    int returns = 0;
    int dones = 0;
    field.shouldReturn = [&returns] { ++returns; return true; };
    toolbar.doneAction = [&dones] { ++dones; };
    toolbar.SetItemView(&field);
    ShellGetMainWindow()->AddSubview(toolbar);

    ShellTextEntryType("lost");
    EXPECT_EQ("", field.text) << "nothing focused";
    ASSERT_TRUE(field.BecomeFirstResponder());
    // Eight bytes: three for caf, two for é and three for €. The first Backspace must take three
    // bytes and the second two.
    ShellTextEntryType("caf\xC3\xA9\xE2\x82\xAC");
    ShellTextEntryPressKey(kTextEntryBackspace);
    EXPECT_EQ("caf\xC3\xA9", field.text) << "a whole character goes";
    ShellTextEntryPressKey(kTextEntryBackspace);
    EXPECT_EQ("caf", field.text);
    ShellTextEntryPressKey(kTextEntryReturn);
    EXPECT_EQ(1, returns);
    EXPECT_EQ("caf", field.text);

    ShellTextEntryPressKey(kTextEntryDone);
    EXPECT_EQ(1, dones);
    // The bar stays in the window with its action set, so the flag alone is what stops Done.
    toolbar.hidden = true;
    ShellTextEntryPressKey(kTextEntryDone);
    EXPECT_EQ(1, dones) << "a hidden bar's button cannot be pressed";
    toolbar.RemoveFromSuperview();
}

TEST_F(TextEntryTest, DestroyedViewsLeaveTheTreeAndTheFocus)
{
    TextEntryView parent(TextEntryView::kPlainView);
    ShellGetMainWindow()->AddSubview(parent);
    {
        // This field is destroyed while focused and attached, so its destructor has to clear both
        // the parent's list and the focus.
        TextEntryView field(TextEntryView::kTextField);
        parent.AddSubview(field);
        ASSERT_TRUE(field.BecomeFirstResponder());
    }
    EXPECT_TRUE(parent.GetSubviews().empty());
    EXPECT_EQ(nullptr, ShellGetFocusedTextEntry());
    {
        TextEntryView child(TextEntryView::kPlainView);
        {
            // The reverse order: the parent goes first, and the child must not keep a pointer to
            // it.
            TextEntryView owner(TextEntryView::kPlainView);
            owner.AddSubview(child);
        }
        EXPECT_EQ(nullptr, child.GetSuperview());
    }
    parent.RemoveFromSuperview();
}
}
