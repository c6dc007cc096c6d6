/*
 * Shows, lays out and hides a text-entry keyboard through one shared delegate, and lets callers
 * poll the result. The controller view must exist before a keyboard can appear, so
 * CreateKeyboardController has to run before the first KeyboardInstance is made. An instance puts
 * its initial text into the delegate, ShowKeyboard copies it into the field or the text view, and
 * the shown notification then places and reveals the views. Finishing copies the typed text back
 * to the delegate before hiding, and pollers see that through the done and active flags.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

namespace
{
const float kToolbarHeight = 48.0f;
const float kTextViewHeight = 100.0f;
// Room beside the text field on its toolbar: the bar's margins and the Done button.
const float kFieldMargins = 36.0f;
const float kDoneButtonWidth = 50.0f;

KeyboardViewController* gController = nullptr;
KeyboardDelegate* gDelegate = nullptr;
bool gAutorotation[5] = {true, true, true, true, true};

TextEntryFrame Frame(float x, float y, float width, float height)
{
    TextEntryFrame frame;
    frame.x = x;
    frame.y = y;
    frame.width = width;
    frame.height = height;
    return frame;
}

void ApplyEntrySettings(TextEntryView& view, const std::string& text, int keyboardType, bool autocorrection,
                        bool secure, bool alert)
{
    view.text = text;
    view.keyboardType = keyboardType;
    view.autocorrection = autocorrection;
    view.secureEntry = secure;
    view.alertAppearance = alert;
}
}

KeyboardDelegate::KeyboardDelegate()
{
    // Starting frames of the text view and toolbars only; KeyboardDidShow replaces them once the
    // keyboard's size is known.
    textView.frame = Frame(0, 480, 480, 30);
    textView.fontSize = 18.0f;
    textView.hidden = true;

    viewToolbar.frame = Frame(0, 160, 320, 64);
    viewToolbar.hidden = true;
    // The actions capture this, so the delegate has to stay at one address while its views can
    // call them.
    viewToolbar.doneAction = [this]() { TextViewDone(); };

    textField.frame = Frame(0, 0, 480, 30);
    textField.roundedBorder = true;
    textField.fontSize = 20.0f;
    textField.clearButtonWhileEditing = true;
    textField.shouldReturn = [this]() { return TextFieldShouldReturn(); };

    fieldToolbar.frame = Frame(0, 160, 320, 64);
    fieldToolbar.hidden = true;
    fieldToolbar.SetItemView(&textField);
    fieldToolbar.doneAction = [this]() { TextFieldDone(); };

    ShellAddKeyboardObserver(this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    ShellRemoveKeyboardObserver(this);
}

void KeyboardDelegate::ShowKeyboard(int keyboardType, bool autocorrection, bool isMultiline, bool secure, bool alert,
                                    const std::string& placeholderText)
{
    // An open keyboard is closed before multiline is overwritten, because HideKeyboard reads the
    // old value to know whether the text view must be detached.
    if (active)
        HideKeyboard();
    TextEntryView* window = ShellGetMainWindow();
    if (window == nullptr || gController == nullptr)
        return;

    multiline = isMultiline;
    TextEntryView& controllerView = gController->view;
    if (!multiline)
    {
        textField.placeholder = placeholderText;
        ApplyEntrySettings(textField, text, keyboardType, autocorrection, secure, alert);
        textField.returnKeyType = 0;
        inputView = &textField;
        toolbar = &fieldToolbar;
        controllerView.AddSubview(fieldToolbar);
    }
    else
    {
        ApplyEntrySettings(textView, text, keyboardType, autocorrection, secure, alert);
        inputView = &textView;
        toolbar = &viewToolbar;
        controllerView.AddSubview(textView);
        controllerView.AddSubview(viewToolbar);
    }

    window->BringSubviewToFront(controllerView);
    inputView->BecomeFirstResponder();
    // Cleared only once the views are in place; the early return above leaves done as it was.
    done = false;
    active = true;
}

void KeyboardDelegate::HideKeyboard()
{
    // Run directly rather than waiting for the notification, so active and visible are already
    // false when the input view gives up focus.
    KeyboardWillHide(KeyboardNotification());
    if (inputView != nullptr)
        inputView->ResignFirstResponder();
    if (multiline)
        textView.RemoveFromSuperview();
    if (toolbar != nullptr)
        toolbar->RemoveFromSuperview();
    done = true;
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardNotification& notification)
{
    if (!notification.hasUserInfo || inputView == nullptr)
        return;
    // The notification gives the keyboard's centre, so half its height leads to its top edge. With
    // centerY 372 and height 216 the top is 264, the toolbar starts at 216 and a text view at 116.
    const float keyboardTop = notification.centerY - notification.height / 2.0f;
    const float toolbarY = keyboardTop - kToolbarHeight;
    const float width = notification.width;
    toolbar->frame = Frame(0, toolbarY, width, kToolbarHeight);
    if (multiline)
    {
        textView.frame = Frame(0, toolbarY - kTextViewHeight, width, kTextViewHeight);
        textView.hidden = false;
    }
    else
    {
        // Only the width changes, as the field sits inside the toolbar. A 320 wide keyboard leaves
        // 320 - 36 - 50 = 234.
        textField.frame.width = width - kFieldMargins - kDoneButtonWidth;
    }
    toolbar->hidden = false;
    if (gController != nullptr)
        gController->view.hidden = false;
    active = true;
    visible = true;
}

void KeyboardDelegate::KeyboardWillHide(const KeyboardNotification&)
{
    // ShowKeyboard sets inputView and toolbar together, so this check covers the toolbar used
    // below as well.
    if (inputView == nullptr)
        return;
    if (gController != nullptr)
        gController->view.hidden = true;
    toolbar->hidden = true;
    textView.hidden = true;
    active = false;
    visible = false;
}

void KeyboardDelegate::TextFieldDone()
{
    // The typed text is saved in the shared string, which GetText falls back on when the view is
    // empty.
    text = textField.text;
    HideKeyboard();
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    TextFieldDone();
    return true;
}

void KeyboardDelegate::TextViewDone()
{
    text = textView.text;
    HideKeyboard();
}

KeyboardViewController::KeyboardViewController()
{
    view.hidden = true;
    view.autoresizesSubviews = true;
}

bool KeyboardViewController::ShouldAutorotateToInterfaceOrientation(int orientation) const
{
    return GetKeyboardAutorotation(orientation);
}

KeyboardInstance::KeyboardInstance(const std::string& initialText, const std::string& placeholderText,
                                   int type, bool autocorrectionOn, bool isMultiline, bool isSecure, bool isAlert)
    : keyboardType(type), placeholder(placeholderText), autocorrection(autocorrectionOn), multiline(isMultiline),
      secure(isSecure), alert(isAlert)
{
    CreateKeyboardDelegate();
    // Must come before ShowKeyboard, which copies the delegate's text into the view. Closing a
    // keyboard that is still open does not change this string.
    gDelegate->text = initialText;
    gDelegate->ShowKeyboard(keyboardType, autocorrection, multiline, secure, alert, placeholder);
}

std::string KeyboardInstance::GetText() const
{
    KeyboardDelegate& delegate = *gDelegate;
    const TextEntryView& view = multiline ? delegate.textView : delegate.textField;
    // Although the method is const, it updates the text shared by all instances.
    if (!view.text.empty())
        delegate.text = view.text;
    return delegate.text;
}

bool IsKeyboardDone()
{
    return gDelegate != nullptr && gDelegate->done;
}

bool IsKeyboardActive()
{
    return gDelegate != nullptr && gDelegate->active;
}

void SetKeyboardAutorotation(int index, bool autorotate)
{
    // Other indexes are ignored, which keeps the write inside the five flags; index 0 sets the
    // fallback.
    if (index >= 0 && index <= 4)
        gAutorotation[index] = autorotate;
}

bool GetKeyboardAutorotation(int index) { return gAutorotation[index >= 1 && index <= 4 ? index : 0]; }

void CreateKeyboardController()
{
    TextEntryView* window = ShellGetMainWindow();
    if (gController == nullptr)
        gController = new KeyboardViewController();
    CreateKeyboardDelegate();
    // Without a window the controller is still made, but its view stays unattached until a later
    // call finds one.
    if (window != nullptr)
        window->AddSubview(gController->view);
}

void CreateKeyboardDelegate()
{
    if (gDelegate == nullptr)
        gDelegate = new KeyboardDelegate();
}

void HideKeyboardIfCreated()
{
    if (gDelegate != nullptr)
        gDelegate->HideKeyboard();
}

KeyboardDelegate* GetKeyboardDelegate()
{
    return gDelegate;
}

KeyboardViewController* GetKeyboardController()
{
    return gController;
}

void ResetKeyboardForTesting()
{
    // The delegate's destructor also removes it from the keyboard observers. The null pointers let
    // the create functions build new objects.
    delete gDelegate;
    gDelegate = nullptr;
    delete gController;
    gController = nullptr;
    for (bool& flag : gAutorotation)
        flag = true;
}
