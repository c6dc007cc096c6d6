/*
 * Keeps a tree of text entry views and routes typed text and keys to the one view that has the
 * focus. A single process-wide state holds the window at the root of the tree, the focus, the
 * keyboard's flag and geometry, and the observers. Taking the focus needs a text view attached to
 * the window, and removing a view from its parent also ends a focus that lies inside it. Added
 * views and observers are held by raw pointer and not owned, so an observer must be removed before
 * it is destroyed. Nothing here locks, so calls belong on one thread.
 */
#include "Platform/Shell/TextEntry.h"

#include <algorithm>

namespace
{
struct TextEntryState
{
    // Built while State() is still initialising its static, so the TextEntryView constructor must
    // not call State().
    TextEntryView window{TextEntryView::kPlainView};
    bool windowPresent = true;
    TextEntryView* focused = nullptr;
    bool keyboardShown = false;
    KeyboardNotification geometry;
    std::vector<KeyboardObserver*> observers;

    TextEntryState()
    {
        geometry.centerX = 160.0f;
        // With a height of 216 this centre makes the keyboard reach from y 264 to y 480 (372 minus
        // and plus 108).
        geometry.centerY = 372.0f;
        geometry.width = 320.0f;
        geometry.height = 216.0f;
    }
};

TextEntryState& State()
{
    // Never destroyed: views owned elsewhere may outlive static destruction.
    static TextEntryState* state = new TextEntryState();
    return *state;
}

void PostDidShow()
{
    // Iterating over a copy lets an observer add or remove observers from its callback without
    // invalidating the loop; one added there is first called in the next round.
    const std::vector<KeyboardObserver*> observers = State().observers;
    for (KeyboardObserver* observer : observers)
        observer->KeyboardDidShow(State().geometry);
}

void PostWillHide()
{
    const std::vector<KeyboardObserver*> observers = State().observers;
    for (KeyboardObserver* observer : observers)
        observer->KeyboardWillHide(State().geometry);
}

bool IsShownInWindow(const TextEntryView& view)
{
    for (const TextEntryView* v = &view; v != nullptr; v = v->GetSuperview())
    {
        if (v->hidden)
            return false;
    }
    return view.IsInWindow();
}

// The frontmost shown toolbar with a Done button below the view.
TextEntryView* FindFrontToolbar(TextEntryView& view)
{
    const std::vector<TextEntryView*>& subviews = view.GetSubviews();
    // Runs from the last subview, which is in front, to the first. The comparison comes before the
    // decrement, so the unsigned index ends the loop at zero. A front branch is searched to its
    // end before the sibling behind it.
    for (size_t i = subviews.size(); i-- > 0;)
    {
        TextEntryView& child = *subviews[i];
        if (child.hidden)
            continue;
        if (child.GetKind() == TextEntryView::kToolbar && child.doneAction)
            return &child;
        if (TextEntryView* found = FindFrontToolbar(child))
            return found;
    }
    return nullptr;
}

void RemoveLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    // For the eight bytes of caf, é and €, end moves from 7 to 5, the first byte of €, and the
    // erase leaves five bytes.
    size_t end = text.size() - 1;
    // Step back over UTF-8 continuation bytes to the character's first byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
}
}

TextEntryView::TextEntryView(Kind kind) : m_Kind(kind)
{
}

TextEntryView::~TextEntryView()
{
    TextEntryState& state = State();
    // Cleared before RemoveFromSuperview, whose own focus walk then finds nothing for this view
    // and posts no hide.
    if (state.focused == this)
    {
        state.focused = nullptr;
        state.keyboardShown = false;
    }
    RemoveFromSuperview();
    // Subviews are not owned: they live on as roots of their own trees, without a pointer to this
    // view.
    for (TextEntryView* child : m_Subviews)
        child->m_Superview = nullptr;
}

void TextEntryView::AddSubview(TextEntryView& view)
{
    if (&view == this)
        return;
    // Detaching first keeps a view under one parent at a time. It also ends a focus inside the
    // view, even when the new parent is in the window. Adding a present child again moves it to
    // the front.
    view.RemoveFromSuperview();
    view.m_Superview = this;
    m_Subviews.push_back(&view);
}

void TextEntryView::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<TextEntryView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
    // A view that leaves the window gives up the keyboard focus of itself or any of its subviews.
    TextEntryState& state = State();
    // Climbs from the focused view towards its root. If a container is removed while a field
    // directly in it has the focus, the second step reaches the container and the field resigns.
    for (TextEntryView* v = state.focused; v != nullptr; v = v->m_Superview)
    {
        if (v == this)
        {
            state.focused->ResignFirstResponder();
            break;
        }
    }
}

// Reorders direct subviews only and, unlike adding the view again, leaves the focus alone.
void TextEntryView::BringSubviewToFront(TextEntryView& view)
{
    std::vector<TextEntryView*>::iterator found = std::find(m_Subviews.begin(), m_Subviews.end(), &view);
    if (found == m_Subviews.end())
        return;
    m_Subviews.erase(found);
    m_Subviews.push_back(&view);
}

bool TextEntryView::IsInWindow() const
{
    const TextEntryView* root = this;
    while (root->m_Superview != nullptr)
        root = root->m_Superview;
    // The root is never null, so while there is no main window this comparison is false for every
    // view.
    return root == ShellGetMainWindow();
}

bool TextEntryView::BecomeFirstResponder()
{
    if ((m_Kind != kTextField && m_Kind != kMultilineText) || !IsInWindow())
        return false;
    TextEntryState& state = State();
    // Takes over from a former holder without posting a hide, so moving the focus posts one more
    // show. The state is set first because observers may query it.
    state.focused = this;
    state.keyboardShown = true;
    PostDidShow();
    return true;
}

void TextEntryView::ResignFirstResponder()
{
    TextEntryState& state = State();
    if (state.focused != this)
        return;
    // Cleared before the hide is posted, so an observer that asks finds no focus and no keyboard.
    state.focused = nullptr;
    state.keyboardShown = false;
    PostWillHide();
}

bool TextEntryView::IsFirstResponder() const
{
    return State().focused == this;
}

void TextEntryView::SetItemView(TextEntryView* view)
{
    // An old item that has since moved to another parent is left there.
    if (m_ItemView != nullptr && m_ItemView->GetSuperview() == this)
        m_ItemView->RemoveFromSuperview();
    m_ItemView = view;
    if (view != nullptr)
        AddSubview(*view);
}

void ShellAddKeyboardObserver(KeyboardObserver* observer)
{
    std::vector<KeyboardObserver*>& observers = State().observers;
    // Repeated registration is ignored, so an observer hears each notification once.
    if (observer != nullptr && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void ShellRemoveKeyboardObserver(KeyboardObserver* observer)
{
    std::vector<KeyboardObserver*>& observers = State().observers;
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

TextEntryView* ShellGetMainWindow()
{
    TextEntryState& state = State();
    return state.windowPresent ? &state.window : nullptr;
}

void ShellSetMainWindowPresent(bool present)
{
    // Only the flag changes: views stay attached and count as in the window again once it is set
    // back.
    State().windowPresent = present;
}

void ShellSetKeyboardGeometry(float centerX, float centerY, float width, float height)
{
    // Posts nothing itself; the new values go out with the next show or hide.
    KeyboardNotification& geometry = State().geometry;
    geometry.centerX = centerX;
    geometry.centerY = centerY;
    geometry.width = width;
    geometry.height = height;
}

bool ShellIsKeyboardShown()
{
    return State().keyboardShown;
}

TextEntryView* ShellGetFocusedTextEntry()
{
    return State().focused;
}

void ShellTextEntryType(const std::string& text)
{
    if (TextEntryView* view = ShellGetFocusedTextEntry())
        view->text += text;
}

void ShellTextEntryPressKey(TextEntryKey key)
{
    TextEntryView* view = ShellGetFocusedTextEntry();
    switch (key)
    {
        case kTextEntryReturn:
            if (view == nullptr)
                return;
            if (view->GetKind() == TextEntryView::kMultilineText)
                view->text += '\n';
            else if (view->shouldReturn)
            {
                // Called through a copy, so the handler may replace shouldReturn or destroy the
                // view.
                const std::function<bool()> handler = view->shouldReturn;
                handler();
            }
            return;
        case kTextEntryBackspace:
            if (view != nullptr)
                RemoveLastCharacter(view->text);
            return;
        case kTextEntryDone:
            if (TextEntryView* window = ShellGetMainWindow())
            {
                if (TextEntryView* toolbar = FindFrontToolbar(*window))
                {
                    // The search skips hidden subviews but does not test the window it starts
                    // from; this check covers a hidden window too.
                    if (IsShownInWindow(*toolbar))
                    {
                        // The action may change the view tree; call a copy.
                        const std::function<void()> action = toolbar->doneAction;
                        action();
                    }
                }
            }
            return;
    }
}
