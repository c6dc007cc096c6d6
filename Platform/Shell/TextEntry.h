#pragma once
// The shell's text entry: the views that the on-screen keyboard types into (single-line fields,
// multi-line text views, toolbars with a Done button and plain container views), the main window
// they are shown in, first-responder focus and the keyboard's show and hide notifications. On Linux
// the keys come from SDL2 text input or from a scripted-input file (ShellTextEntryType and
// ShellTextEntryPressKey); nothing is drawn.

#include <functional>
#include <string>
#include <vector>

struct TextEntryFrame
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Keys of the on-screen keyboard besides characters; Done is the toolbar's button.
enum TextEntryKey
{
    kTextEntryReturn,
    kTextEntryBackspace,
    kTextEntryDone,
};

class TextEntryView
{
public:
    enum Kind
    {
        kPlainView,
        kTextField,      // one line
        kMultilineText,  // several lines
        kToolbar,
    };

    explicit TextEntryView(Kind kind);
    // Leaves its superview and lets go of its subviews and of the keyboard focus.
    ~TextEntryView();
    TextEntryView(const TextEntryView&) = delete;
    TextEntryView& operator=(const TextEntryView&) = delete;

    Kind GetKind() const { return m_Kind; }

    // The view tree: a view added last is in front; adding moves a view from its old superview.
    void AddSubview(TextEntryView& view);
    void RemoveFromSuperview();
    void BringSubviewToFront(TextEntryView& view);
    TextEntryView* GetSuperview() const { return m_Superview; }
    const std::vector<TextEntryView*>& GetSubviews() const { return m_Subviews; }
    // True when its superviews lead to the main window.
    bool IsInWindow() const;

    // Keyboard focus. Only text fields and text views in the window take it; the keyboard then
    // shows. Resigning hides the keyboard.
    bool BecomeFirstResponder();
    void ResignFirstResponder();
    bool IsFirstResponder() const;

    TextEntryFrame frame;
    bool hidden = false;
    bool autoresizesSubviews = false;

    // Text fields and text views.
    std::string text;
    std::string placeholder;
    int keyboardType = 0;  // 0..7: default, ASCII, numbers and punctuation, URL, number pad, phone
                           // pad, name phone pad, e-mail address
    bool autocorrection = true;
    bool secureEntry = false;
    bool alertAppearance = false;
    int returnKeyType = 0;  // 0 the default Return key
    float fontSize = 17.0f;
    bool roundedBorder = false;
    bool clearButtonWhileEditing = false;
    // A text field's Return key: answers whether the field accepts it.
    std::function<bool()> shouldReturn;

    // Toolbars: a view wrapped as an item (placed on the bar) and the Done button's action.
    void SetItemView(TextEntryView* view);
    TextEntryView* GetItemView() const { return m_ItemView; }
    std::function<void()> doneAction;

private:
    Kind m_Kind;
    TextEntryView* m_Superview = nullptr;
    std::vector<TextEntryView*> m_Subviews;
    TextEntryView* m_ItemView = nullptr;
};

// What the keyboard's notifications carry: its centre after the animation and its bounds, in
// window points. hasUserInfo is false for a notification without them.
struct KeyboardNotification
{
    bool hasUserInfo = true;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class KeyboardObserver
{
public:
    virtual ~KeyboardObserver() {}
    virtual void KeyboardDidShow(const KeyboardNotification& notification) {}
    virtual void KeyboardWillHide(const KeyboardNotification& notification) {}
};

void ShellAddKeyboardObserver(KeyboardObserver* observer);
void ShellRemoveKeyboardObserver(KeyboardObserver* observer);

// The main window, or null while the shell has none. Present from process start.
TextEntryView* ShellGetMainWindow();
void ShellSetMainWindowPresent(bool present);

// The keyboard's size and place when shown (window points); the default is a portrait phone's
// keyboard: 320 × 216, centred at (160, 372).
void ShellSetKeyboardGeometry(float centerX, float centerY, float width, float height);
bool ShellIsKeyboardShown();
// The view with the keyboard focus, or null.
TextEntryView* ShellGetFocusedTextEntry();

// Typing into the focused view: UTF-8 text, or a key. Return in a text view starts a new line; in
// a text field it asks the field. Backspace removes the last character. Done presses the Done
// button of the toolbar shown in front. Without a focused view, text and Return and Backspace do
// nothing.
void ShellTextEntryType(const std::string& text);
void ShellTextEntryPressKey(TextEntryKey key);
