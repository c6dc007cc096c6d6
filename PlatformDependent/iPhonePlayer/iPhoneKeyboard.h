#pragma once
// The on-screen keyboard's native side: a hidden controller view in the main window, one delegate
// that owns the text-entry views and follows the keyboard's notifications, and one small object per
// script keyboard. Scripts poll whether the user is done and read the text; nothing calls back.

#include "Platform/Shell/TextEntry.h"

#include <string>

// Owns the text field, the text view and their toolbars; all script keyboards share its text and
// its done flag. Made once, never destroyed.
class KeyboardDelegate : public KeyboardObserver
{
public:
    // The views, hidden, and the keyboard notifications.
    KeyboardDelegate();
    ~KeyboardDelegate() override;

    void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                      const std::string& placeholder);
    // Closes the keyboard and reports done.
    void HideKeyboard();
    void KeyboardDidShow(const KeyboardNotification& notification) override;
    void KeyboardWillHide(const KeyboardNotification& notification) override;
    // The Done buttons and the text field's Return key.
    void TextFieldDone();
    bool TextFieldShouldReturn();
    void TextViewDone();

    std::string text;
    TextEntryView textView{TextEntryView::kMultilineText};
    TextEntryView textField{TextEntryView::kTextField};
    TextEntryView* inputView = nullptr;
    TextEntryView viewToolbar{TextEntryView::kToolbar};
    TextEntryView fieldToolbar{TextEntryView::kToolbar};
    TextEntryView* toolbar = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool visible = false;
};

// The hidden view that holds the keyboard's views, and whether the screen may rotate under it.
class KeyboardViewController
{
public:
    KeyboardViewController();
    // The flag of the orientation 1..4, the flag of index 0 for any other value.
    bool ShouldAutorotateToInterfaceOrientation(int orientation) const;

    TextEntryView view{TextEntryView::kPlainView};
};

// The native part of one script keyboard.
class KeyboardInstance
{
public:
    // Stores the settings, makes sure the delegate exists, gives it the initial text and shows the
    // keyboard. Destroying the instance leaves the keyboard on screen.
    KeyboardInstance(const std::string& initialText, const std::string& placeholder, int keyboardType,
                     bool autocorrection, bool multiline, bool secure, bool alert);
    // What is typed so far, or the final text after Done.
    std::string GetText() const;

    int keyboardType;  // 0..7
    std::string placeholder;
    bool autocorrection;
    bool multiline;
    bool secure;
    bool alert;
};

bool IsKeyboardDone();
bool IsKeyboardActive();
// index 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right.
void SetKeyboardAutorotation(int index, bool autorotate);
// The flag of index 1..4; the flag of index 0 for any other value.
bool GetKeyboardAutorotation(int index);
// At start-up: the hidden controller view, added to the main window when there is one.
void CreateKeyboardController();
void CreateKeyboardDelegate();
// When a level load finishes.
void HideKeyboardIfCreated();

// Null until made.
KeyboardDelegate* GetKeyboardDelegate();
KeyboardViewController* GetKeyboardController();
// Tests: drop the controller and the delegate and set every autorotation flag again.
void ResetKeyboardForTesting();
