using System;
using System.Collections.Generic;

namespace VemtaEngine
{
    // The editing state of one text field: its content, the caret (cursorIndex) and the other end of
    // the selection (anchorIndex), the scroll offset, and every keyboard and pointer edit. Indices are
    // UTF-16 positions from 0 to the text length; edits never split a surrogate pair.
    public class TextEditor : IKeyboardFocusNotified
    {
        public enum CharClass
        {
            LetterLike = 0,
            Symbol = 1,
            Symbol2 = 2,
            WhiteSpace = 3,
        }

        public enum SnapUnit : byte
        {
            Word = 0,
            Paragraph = 1,
        }

        enum TextEditOp
        {
            MoveLeft, MoveRight, MoveUp, MoveDown, MoveLineStart, MoveLineEnd, MoveTextStart, MoveTextEnd,
            MovePageUp, MovePageDown, MoveVisualLineStart, MoveVisualLineEnd, MoveWordLeft, MoveWordRight,
            MoveParagraphForward, MoveParagraphBackward, MoveToStartOfNextWord, MoveToEndOfPreviousWord,
            SelectLeft, SelectRight, SelectUp, SelectDown, SelectTextStart, SelectTextEnd, SelectPageUp,
            SelectPageDown, ExtendSelectionToVisualLineStart, ExtendSelectionToVisualLineEnd,
            SelectToVisualLineStart, SelectToVisualLineEnd, SelectWordLeft, SelectWordRight,
            SelectToEndOfPreviousWord, SelectToStartOfNextWord, SelectParagraphBackward, SelectParagraphForward,
            Delete, Backspace, DeleteWordBack, DeleteWordForward, Cut, Copy, Paste, SelectAll, SelectNone,
        }

        internal iPhoneKeyboard keyboardOnScreen;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        string backupText;
        public int cursorIndex;
        public int anchorIndex;
        public int controlID;
        public Rect fieldRect;
        public bool multiline;
        internal bool passwordMode;
        public Vector2 scrollOffset;
        Vector2 cursorPixelPos;
        Vector2 anchorPixelPos;
        bool snapDrag;
        int snapOriginIndex;
        SnapUnit snapUnit;
        bool wordJustSelected;
        int dropCursorIndex = -1;
        int backupCursorIndex;
        int backupAnchorIndex;

        public TextEditor() {}

        string text { get { return content.text ?? ""; } set { content.text = value; } }

        public bool hasSelection { get { return cursorIndex != anchorIndex; } }

        public string SelectedText
        {
            get
            {
                ClampEnds();
                if (cursorIndex == anchorIndex)
                    return "";
                int start = Math.Min(cursorIndex, anchorIndex);
                return text.Substring(start, Math.Max(cursorIndex, anchorIndex) - start);
            }
        }

        internal int dropCursor { get { return dropCursorIndex; } }

        public void ClearDropCursor()
        {
            dropCursorIndex = -1;
        }

        // Both selection ends into the text (the drop cursor is left alone).
        void ClampEnds()
        {
            int length = text.Length;
            cursorIndex = Mathf.Clamp(cursorIndex, 0, length);
            anchorIndex = Mathf.Clamp(anchorIndex, 0, length);
        }

        public void ClampIndices()
        {
            int length = text.Length;
            cursorIndex = Mathf.Clamp(cursorIndex, 0, length);
            anchorIndex = Mathf.Clamp(anchorIndex, 0, length);
            if (dropCursorIndex > length)
                dropCursorIndex = length;
        }

        public virtual void OnFocus()
        {
            if (multiline)
                cursorIndex = anchorIndex = 0;
            else
                SelectAll();
        }

        public virtual void OnLostFocus()
        {
            scrollOffset = new Vector2(0, 0);
        }

        public void SaveBackup()
        {
            backupText = text;
            backupCursorIndex = cursorIndex;
            backupAnchorIndex = anchorIndex;
        }

        public void Undo()
        {
            content.text = backupText;
            cursorIndex = backupCursorIndex;
            anchorIndex = backupAnchorIndex;
        }

        public bool CanPaste()
        {
            return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer);
        }

        // ---- Text changes ----

        public bool DeleteSelection()
        {
            ClampEnds();
            if (cursorIndex == anchorIndex)
                return false;
            string t = text;
            int start = Math.Min(cursorIndex, anchorIndex);
            int end = Math.Max(cursorIndex, anchorIndex);
            if (IsInsidePair(t, start))
                start--;
            if (IsInsidePair(t, end))
                end++;
            text = t.Substring(0, start) + t.Substring(end);
            cursorIndex = anchorIndex = start;
            ClearDropCursor();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            if (replace == null)
                replace = "";
            ClampIndices();
            if (IsInsidePair(text, cursorIndex))
                cursorIndex++;
            text = text.Insert(cursorIndex, replace);
            cursorIndex = anchorIndex = cursorIndex + replace.Length;
            ClearDropCursor();
        }

        public void Insert(char c)
        {
            ReplaceSelection(c.ToString());
        }

        public bool Delete()
        {
            if (hasSelection)
                return DeleteSelection();
            ClampIndices();
            string t = text;
            if (cursorIndex < t.Length)
            {
                int end = NextCharBoundary(t, cursorIndex);
                text = t.Remove(cursorIndex, end - cursorIndex);
                return true;
            }
            return false;
        }

        public bool Backspace()
        {
            if (hasSelection)
                return DeleteSelection();
            ClampIndices();
            string t = text;
            if (cursorIndex > 0)
            {
                int start = PreviousCharBoundary(t, cursorIndex);
                text = t.Remove(start, cursorIndex - start);
                cursorIndex = anchorIndex = start;
                ClearDropCursor();
                return true;
            }
            return false;
        }

        public bool DeleteWordBack()
        {
            if (hasSelection)
                return DeleteSelection();
            ClampIndices();
            int start = FindEndOfPreviousWord(cursorIndex);
            if (start == cursorIndex)
                return false;
            text = text.Remove(start, cursorIndex - start);
            cursorIndex = anchorIndex = start;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
                return DeleteSelection();
            ClampIndices();
            string t = text;
            if (cursorIndex < t.Length)
            {
                // At a white-space character other than space, tab and line feed nothing is removed.
                int end = FindStartOfNextWord(cursorIndex);
                text = t.Remove(cursorIndex, end - cursorIndex);
                return end > cursorIndex;
            }
            return false;
        }

        public bool Cut()
        {
            if (passwordMode)
                return false;
            Copy();
            return DeleteSelection();
        }

        public void Copy()
        {
            if (cursorIndex == anchorIndex || passwordMode)
                return;
            GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(pasted))
                return false;
            ReplaceSelection(pasted);
            return true;
        }

        public void MoveSelectionToDropCursor()
        {
            if (dropCursorIndex == -1)
                return;
            ClampIndices();
            string selected = SelectedText;
            text = text.Insert(dropCursorIndex, selected);
            if (dropCursorIndex < cursorIndex)
            {
                cursorIndex += selected.Length;
                anchorIndex += selected.Length;
            }
            DeleteSelection();
            cursorIndex = anchorIndex = Math.Min(dropCursorIndex, text.Length);
            ClearDropCursor();
        }

        // ---- Moves and selections ----

        public void SelectAll()
        {
            cursorIndex = 0;
            anchorIndex = text.Length;
            ClearDropCursor();
        }

        public void SelectNone()
        {
            anchorIndex = cursorIndex;
            ClearDropCursor();
        }

        public void MoveLeft()
        {
            if (cursorIndex == anchorIndex)
            {
                cursorIndex = PreviousCharBoundary(text, cursorIndex);
                anchorIndex = cursorIndex;
            }
            else
            {
                cursorIndex = anchorIndex = Math.Min(cursorIndex, anchorIndex);
            }
            ClearDropCursor();
        }

        public void MoveRight()
        {
            ClearDropCursor();
            if (cursorIndex == anchorIndex)
            {
                cursorIndex = NextCharBoundary(text, cursorIndex);
                ClampIndices();
                anchorIndex = cursorIndex;
            }
            else
            {
                cursorIndex = anchorIndex = Math.Max(cursorIndex, anchorIndex);
            }
        }

        public void MoveUp()
        {
            cursorIndex = anchorIndex = Math.Max(cursorIndex, anchorIndex);
            UpdatePixelPositions();
            cursorPixelPos.y -= 1;
            cursorIndex = anchorIndex = IndexAtPixel(cursorPixelPos);
            if (cursorIndex <= 0)
                ClearDropCursor();
        }

        public void MoveDown()
        {
            cursorIndex = anchorIndex = Math.Min(cursorIndex, anchorIndex);
            UpdatePixelPositions();
            cursorPixelPos.y += style.lineHeight + 5;
            cursorIndex = anchorIndex = IndexAtPixel(cursorPixelPos);
            if (cursorIndex == text.Length)
                ClearDropCursor();
        }

        public void MoveLineStart()
        {
            string t = text;
            int p = Mathf.Clamp(Math.Min(cursorIndex, anchorIndex), 0, t.Length);
            while (p > 0 && t[p - 1] != '\n')
                p--;
            cursorIndex = anchorIndex = Mathf.Clamp(p, 0, t.Length);
        }

        public void MoveLineEnd()
        {
            int p = Math.Max(cursorIndex, anchorIndex);
            string t = text;
            while (p < t.Length && t[p] != '\n')
                p++;
            cursorIndex = anchorIndex = Mathf.Clamp(p, 0, t.Length);
        }

        public void MoveTextStart()
        {
            cursorIndex = anchorIndex = 0;
        }

        public void MoveTextEnd()
        {
            cursorIndex = anchorIndex = text.Length;
        }

        public void MoveGraphicalLineStart()
        {
            cursorIndex = anchorIndex = GetVisualLineStart(Math.Min(cursorIndex, anchorIndex));
        }

        public void MoveGraphicalLineEnd()
        {
            cursorIndex = anchorIndex = GetVisualLineEnd(Math.Max(cursorIndex, anchorIndex));
        }

        public void MoveWordLeft()
        {
            cursorIndex = Math.Min(cursorIndex, anchorIndex);
            cursorIndex = anchorIndex = FindWordStartBackward(cursorIndex);
        }

        public void MoveWordRight()
        {
            cursorIndex = Math.Max(cursorIndex, anchorIndex);
            cursorIndex = anchorIndex = FindWordEndForward(cursorIndex);
            ClearDropCursor();
        }

        public void MoveParagraphForward()
        {
            cursorIndex = Math.Max(cursorIndex, anchorIndex);
            string t = text;
            if (cursorIndex < t.Length)
                cursorIndex = anchorIndex = NextLineFeed(t, cursorIndex + 1);
        }

        public void MoveParagraphBackward()
        {
            cursorIndex = Math.Min(cursorIndex, anchorIndex);
            cursorIndex = anchorIndex = cursorIndex >= 2 ? AfterLastLineFeed(text, cursorIndex - 2) : 0;
        }

        public void MoveToStartOfNextWord()
        {
            ClearDropCursor();
            if (cursorIndex != anchorIndex)
                MoveRight();
            else
                cursorIndex = anchorIndex = FindStartOfNextWord(cursorIndex);
        }

        public void MoveToEndOfPreviousWord()
        {
            ClearDropCursor();
            if (cursorIndex != anchorIndex)
                MoveLeft();
            else
                cursorIndex = anchorIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void SelectLeft()
        {
            if (wordJustSelected && cursorIndex > anchorIndex)
                SwapEnds();
            wordJustSelected = false;
            cursorIndex = PreviousCharBoundary(text, cursorIndex);
        }

        public void SelectRight()
        {
            if (wordJustSelected && cursorIndex < anchorIndex)
                SwapEnds();
            wordJustSelected = false;
            cursorIndex = NextCharBoundary(text, cursorIndex);
        }

        public void SelectUp()
        {
            UpdatePixelPositions();
            cursorPixelPos.y -= 1;
            cursorIndex = IndexAtPixel(cursorPixelPos);
        }

        public void SelectDown()
        {
            UpdatePixelPositions();
            cursorPixelPos.y += style.lineHeight + 5;
            cursorIndex = IndexAtPixel(cursorPixelPos);
        }

        public void SelectTextStart()
        {
            cursorIndex = 0;
        }

        public void SelectTextEnd()
        {
            cursorIndex = text.Length;
        }

        public void ExpandSelectGraphicalLineStart()
        {
            ClearDropCursor();
            if (cursorIndex < anchorIndex)
            {
                cursorIndex = GetVisualLineStart(cursorIndex);
            }
            else
            {
                int old = cursorIndex;
                cursorIndex = GetVisualLineStart(anchorIndex);
                anchorIndex = old;
            }
        }

        public void ExpandSelectGraphicalLineEnd()
        {
            ClearDropCursor();
            if (cursorIndex > anchorIndex)
            {
                cursorIndex = GetVisualLineEnd(cursorIndex);
            }
            else
            {
                int old = cursorIndex;
                cursorIndex = GetVisualLineEnd(anchorIndex);
                anchorIndex = old;
            }
        }

        public void SelectGraphicalLineStart()
        {
            ClearDropCursor();
            cursorIndex = GetVisualLineStart(cursorIndex);
        }

        public void SelectGraphicalLineEnd()
        {
            ClearDropCursor();
            cursorIndex = GetVisualLineEnd(cursorIndex);
        }

        public void SelectWordLeft()
        {
            ClearDropCursor();
            int oldCursor = cursorIndex;
            int oldAnchor = anchorIndex;
            anchorIndex = cursorIndex;
            MoveWordLeft();
            anchorIndex = oldAnchor;
            if (anchorIndex < oldCursor && cursorIndex < anchorIndex)
                cursorIndex = anchorIndex;
        }

        public void SelectWordRight()
        {
            ClearDropCursor();
            int oldCursor = cursorIndex;
            int oldAnchor = anchorIndex;
            // The move runs on the caret alone: the selection's other end is not part of it.
            anchorIndex = cursorIndex;
            MoveWordRight();
            anchorIndex = oldAnchor;
            if (oldCursor < anchorIndex && cursorIndex > anchorIndex)
                cursorIndex = anchorIndex;
        }

        public void SelectToEndOfPreviousWord()
        {
            ClearDropCursor();
            cursorIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void SelectToStartOfNextWord()
        {
            ClearDropCursor();
            cursorIndex = FindStartOfNextWord(cursorIndex);
        }

        public void SelectParagraphBackward()
        {
            ClearDropCursor();
            bool wasAfterAnchor = cursorIndex > anchorIndex;
            if (cursorIndex < 2)
            {
                cursorIndex = anchorIndex = 0;
                return;
            }
            cursorIndex = AfterLastLineFeed(text, cursorIndex - 2);
            if (wasAfterAnchor && cursorIndex < anchorIndex)
                cursorIndex = anchorIndex;
        }

        public void SelectParagraphForward()
        {
            ClearDropCursor();
            bool wasBeforeAnchor = cursorIndex < anchorIndex;
            string t = text;
            if (cursorIndex < t.Length)
            {
                cursorIndex = NextLineFeed(t, cursorIndex + 1);
                if (wasBeforeAnchor && cursorIndex > anchorIndex)
                    cursorIndex = anchorIndex;
            }
        }

        public void SelectWordAtCursor()
        {
            ClearDropCursor();
            anchorIndex = cursorIndex;
            int length = text.Length;
            if (length == 0)
                return;
            if (cursorIndex >= length)
                cursorIndex = anchorIndex = length - 1;
            if (cursorIndex < anchorIndex)
            {
                cursorIndex = FindClassRunEnd(cursorIndex, -1);
                anchorIndex = FindClassRunEnd(anchorIndex, 1);
            }
            else
            {
                cursorIndex = FindClassRunEnd(cursorIndex, 1);
                anchorIndex = FindClassRunEnd(anchorIndex, -1);
            }
            wordJustSelected = true;
        }

        public void SelectParagraphAtCursor()
        {
            ClearDropCursor();
            string t = text;
            if (cursorIndex < t.Length)
            {
                int feed = t.IndexOf('\n', Math.Max(cursorIndex, 0));
                cursorIndex = feed < 0 ? t.Length : feed + 1;
            }
            if (anchorIndex != 0)
                anchorIndex = AfterLastLineFeed(t, anchorIndex - 1);
        }

        // ---- Pointer ----

        public void PlaceDropCursorAt(Vector2 point)
        {
            dropCursorIndex = IndexAtPixel(point);
            ClampIndices();
        }

        public void DragSelectTo(Vector2 point)
        {
            int p = IndexAtPixel(point + scrollOffset);
            if (!snapDrag)
            {
                cursorIndex = p;
                ClampIndices();
                return;
            }
            string t = text;
            int origin = Mathf.Clamp(snapOriginIndex, 0, t.Length);
            if (snapUnit == SnapUnit.Word)
            {
                if (p < origin)
                {
                    cursorIndex = FindClassRunEnd(p, -1);
                    anchorIndex = FindClassRunEnd(origin, 1);
                }
                else
                {
                    if (p >= t.Length)
                        p = t.Length - 1;
                    cursorIndex = FindClassRunEnd(p, 1);
                    anchorIndex = FindClassRunEnd(origin - 1, -1);
                }
            }
            else if (p < origin)
            {
                cursorIndex = p < 2 ? 0 : AfterLastLineFeed(t, p - 2);
                anchorIndex = LastLineFeedAtOrBefore(t, origin);
            }
            else
            {
                cursorIndex = p >= t.Length ? t.Length : NextLineFeed(t, p + 1);
                if (cursorIndex < t.Length)
                    cursorIndex++;
                anchorIndex = origin < 2 ? 0 : AfterLastLineFeed(t, origin - 2);
            }
            ClampIndices();
        }

        public void SetSnapDrag(bool on)
        {
            snapDrag = on;
            snapOriginIndex = cursorIndex;
        }

        public void SetSnapUnit(SnapUnit unit)
        {
            snapUnit = unit;
        }

        public bool IsOverSelection(Vector2 point)
        {
            int index = IndexAtPixel(point + scrollOffset);
            return index < Math.Max(cursorIndex, anchorIndex) && index > Math.Min(cursorIndex, anchorIndex);
        }

        public void UpdatePixelPositions()
        {
            cursorPixelPos = style.GetCursorPixelPosition(fieldRect, content, cursorIndex);
            anchorPixelPos = style.GetCursorPixelPosition(fieldRect, content, anchorIndex);
        }

        int IndexAtPixel(Vector2 point)
        {
            return style.GetCursorStringIndex(fieldRect, content, point);
        }

        int GetVisualLineStart(int p)
        {
            Vector2 pixel = style.GetCursorPixelPosition(fieldRect, content, p);
            pixel.x = 0;
            return IndexAtPixel(pixel);
        }

        int GetVisualLineEnd(int p)
        {
            Vector2 pixel = style.GetCursorPixelPosition(fieldRect, content, p);
            pixel.x += 5000;
            return IndexAtPixel(pixel);
        }

        // ---- Drawing ----

        // Draws the field in a repaint, scrolled so that the caret is visible.
        public void DrawAndScroll(string newText)
        {
            string remembered = content.text;
            string composition = GUIUtility.compositionString;
            content.text = ComposeDrawnText(newText, composition, cursorIndex, anchorIndex);
            cursorPixelPos = style.GetCursorPixelPosition(new Rect(0, 0, fieldRect.width, fieldRect.height), content, cursorIndex);
            GUIUtility.textFieldCursorPosition = new Vector2(fieldRect.x + cursorPixelPos.x,
                                                             fieldRect.y + style.lineHeight + cursorPixelPos.y);
            ScrollToCursor(style.CalcSize(content));
            style.contentOffset = -scrollOffset;
            style.clipOffset = scrollOffset;
            if (string.IsNullOrEmpty(composition))
                style.DrawWithTextSelection(fieldRect, content, controlID, cursorIndex, anchorIndex);
            else
                style.DrawWithTextSelection(fieldRect, content, controlID, cursorIndex, cursorIndex + composition.Length, true);
            if (dropCursorIndex != -1)
                style.DrawCursor(fieldRect, content, controlID, dropCursorIndex);
            style.contentOffset = new Vector2(0, 0);
            style.clipOffset = new Vector2(0, 0);
            content.text = remembered;
        }

        // A pending input-method composition replaces the selection in what is drawn. The ends are
        // taken in order and clamped, so a backward selection or a text that changed since the
        // indices were set neither duplicates text nor indexes past it.
        internal static string ComposeDrawnText(string newText, string composition, int cursor, int anchor)
        {
            if (newText == null)
                newText = "";
            if (string.IsNullOrEmpty(composition))
                return newText;
            int start = Mathf.Clamp(Math.Min(cursor, anchor), 0, newText.Length);
            int end = Mathf.Clamp(Math.Max(cursor, anchor), 0, newText.Length);
            return newText.Substring(0, start) + composition + newText.Substring(end);
        }

        // Keeps the caret inside the field (less its padding) given the size of the drawn content.
        internal void ScrollToCursor(Vector2 contentSize)
        {
            RectOffset padding = style.padding;
            Rect r = padding.Remove(fieldRect);
            if (contentSize.x < r.width)
            {
                scrollOffset.x = 0;
            }
            else
            {
                if (scrollOffset.x + r.width < cursorPixelPos.x + 1)
                    scrollOffset.x = cursorPixelPos.x - r.width;
                if (cursorPixelPos.x < scrollOffset.x + padding.left)
                    scrollOffset.x = cursorPixelPos.x - padding.left;
            }
            if (contentSize.y < r.height)
            {
                scrollOffset.y = 0;
            }
            else
            {
                float h = style.lineHeight;
                if (scrollOffset.y + r.height + padding.top < cursorPixelPos.y + h)
                    scrollOffset.y = cursorPixelPos.y - r.height - padding.top + h;
                if (cursorPixelPos.y < scrollOffset.y + padding.top)
                    scrollOffset.y = cursorPixelPos.y - padding.top;
            }
            if (scrollOffset.y > 0 && contentSize.y - scrollOffset.y < r.height)
                scrollOffset.y = contentSize.y - r.height - padding.top - padding.bottom;
            if (scrollOffset.y < 0)
                scrollOffset.y = 0;
        }

        internal Vector2 caretPixelPosition { get { return cursorPixelPos; } set { cursorPixelPos = value; } }

        // ---- Keys ----

        static Dictionary<Event, TextEditOp> s_KeyBindings;

        // Key descriptions (modifier prefixes # shift, ^ control, & alt, % command, then the key) and
        // their operations; a later binding of an equal key replaces an earlier one.
        static readonly string[] kKeyDescriptions =
        {
            "left", "right", "up", "down", "#left", "#right", "#up", "#down", "delete", "backspace", "#backspace",
            "home", "end", "^left", "^right", "^up", "^down", "%left", "%right", "^home", "^end", "#^home", "#^end",
            "#home", "#end", "#^up", "#^down", "#^left", "#^right", "#&up", "#&down", "#%left", "#%right", "#%up",
            "#%down", "^a", "^x", "^c", "^v", "^d", "^h", "^b", "^f", "&home", "&end", "^delete", "^backspace",
        };

        static readonly TextEditOp[] kKeyOperations =
        {
            TextEditOp.MoveLeft, TextEditOp.MoveRight, TextEditOp.MoveUp, TextEditOp.MoveDown,
            TextEditOp.SelectLeft, TextEditOp.SelectRight, TextEditOp.SelectUp, TextEditOp.SelectDown,
            TextEditOp.Delete, TextEditOp.Backspace, TextEditOp.Backspace,
            TextEditOp.MoveVisualLineStart, TextEditOp.MoveVisualLineEnd, TextEditOp.MoveWordLeft, TextEditOp.MoveWordRight,
            TextEditOp.MoveParagraphBackward, TextEditOp.MoveParagraphForward, TextEditOp.MoveVisualLineStart,
            TextEditOp.MoveVisualLineEnd, TextEditOp.MoveTextStart, TextEditOp.MoveTextEnd, TextEditOp.SelectTextStart,
            TextEditOp.SelectTextEnd, TextEditOp.ExtendSelectionToVisualLineStart, TextEditOp.ExtendSelectionToVisualLineEnd,
            TextEditOp.SelectParagraphBackward, TextEditOp.SelectParagraphForward, TextEditOp.SelectWordLeft,
            TextEditOp.SelectWordRight, TextEditOp.SelectParagraphBackward, TextEditOp.SelectParagraphForward,
            TextEditOp.ExtendSelectionToVisualLineStart, TextEditOp.ExtendSelectionToVisualLineEnd,
            TextEditOp.SelectTextStart, TextEditOp.SelectTextEnd, TextEditOp.SelectAll, TextEditOp.Cut, TextEditOp.Copy,
            TextEditOp.Paste, TextEditOp.Delete, TextEditOp.Backspace, TextEditOp.MoveLeft, TextEditOp.MoveRight,
            TextEditOp.MoveLineStart, TextEditOp.MoveLineEnd, TextEditOp.DeleteWordForward, TextEditOp.DeleteWordBack,
        };

        static Dictionary<Event, TextEditOp> KeyBindings()
        {
            if (s_KeyBindings == null)
            {
                Dictionary<Event, TextEditOp> bindings = new Dictionary<Event, TextEditOp>();
                for (int i = 0; i < kKeyDescriptions.Length; i++)
                    bindings[Event.KeyboardEvent(kKeyDescriptions[i])] = kKeyOperations[i];
                s_KeyBindings = bindings;
            }
            return s_KeyBindings;
        }

        // True when the key is bound (whether or not the text changed). Modifier bit 32 never
        // affects the match and is left as it was.
        public bool HandleKeyEvent(Event e)
        {
            Dictionary<Event, TextEditOp> bindings = KeyBindings();
            EventModifiers saved = e.modifiers;
            e.modifiers = saved & ~(EventModifiers)32;
            try
            {
                TextEditOp operation;
                if (!bindings.TryGetValue(e, out operation))
                    return false;
                PerformOperation((int)operation);
                return true;
            }
            finally
            {
                e.modifiers = saved;
            }
        }

        // ---- Operations by code ----

        // True when the text changed.
        internal bool PerformOperation(int operation)
        {
            ClampIndices();
            switch ((TextEditOp)operation)
            {
            case TextEditOp.MoveLeft: MoveLeft(); break;
            case TextEditOp.MoveRight: MoveRight(); break;
            case TextEditOp.MoveUp: MoveUp(); break;
            case TextEditOp.MoveDown: MoveDown(); break;
            case TextEditOp.MoveLineStart: MoveLineStart(); break;
            case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
            case TextEditOp.MoveTextStart: MoveTextStart(); break;
            case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
            case TextEditOp.MoveVisualLineStart: MoveGraphicalLineStart(); break;
            case TextEditOp.MoveVisualLineEnd: MoveGraphicalLineEnd(); break;
            case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
            case TextEditOp.MoveWordRight: MoveWordRight(); break;
            case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
            case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
            case TextEditOp.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
            case TextEditOp.MoveToEndOfPreviousWord: MoveToEndOfPreviousWord(); break;
            case TextEditOp.SelectLeft: SelectLeft(); break;
            case TextEditOp.SelectRight: SelectRight(); break;
            case TextEditOp.SelectUp: SelectUp(); break;
            case TextEditOp.SelectDown: SelectDown(); break;
            case TextEditOp.SelectTextStart: SelectTextStart(); break;
            case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
            case TextEditOp.ExtendSelectionToVisualLineStart: ExpandSelectGraphicalLineStart(); break;
            case TextEditOp.ExtendSelectionToVisualLineEnd: ExpandSelectGraphicalLineEnd(); break;
            case TextEditOp.SelectToVisualLineStart: SelectGraphicalLineStart(); break;
            case TextEditOp.SelectToVisualLineEnd: SelectGraphicalLineEnd(); break;
            case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
            case TextEditOp.SelectWordRight: SelectWordRight(); break;
            case TextEditOp.SelectToEndOfPreviousWord: SelectToEndOfPreviousWord(); break;
            case TextEditOp.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
            case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
            case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
            case TextEditOp.Delete: return Delete();
            case TextEditOp.Backspace: return Backspace();
            case TextEditOp.DeleteWordBack: return DeleteWordBack();
            case TextEditOp.DeleteWordForward: return DeleteWordForward();
            case TextEditOp.Cut: return Cut();
            case TextEditOp.Copy: Copy(); break;
            case TextEditOp.Paste: return Paste();
            case TextEditOp.SelectAll: SelectAll(); break;
            case TextEditOp.SelectNone: SelectNone(); break;
            default:
                Debug.Log("Text editor operation " + operation + " is not implemented");
                break;
            }
            return false;
        }

        // ---- Searches ----

        static CharClass GetCharClass(char c)
        {
            if (char.IsWhiteSpace(c))
                return CharClass.WhiteSpace;
            if (char.IsLetterOrDigit(c) || c == '\'')
                return CharClass.LetterLike;
            return CharClass.Symbol;
        }

        static bool IsLetterLike(char c)
        {
            return GetCharClass(c) == CharClass.LetterLike;
        }

        public int FindStartOfNextWord(int p)
        {
            string t = text;
            int length = t.Length;
            if (p >= length)
                return p;
            if (p < 0)
                return 0;
            char c = t[p];
            CharClass kind = GetCharClass(c);
            if (kind == CharClass.WhiteSpace)
            {
                if (c == '\t' || c == '\n')
                    return p + 1;
                return p;
            }
            while (p < length && GetCharClass(t[p]) == kind)
                p++;
            if (p < length && t[p] == ' ')
            {
                while (p < length && char.IsWhiteSpace(t[p]))
                    p++;
            }
            return p;
        }

        public int FindEndOfPreviousWord(int p)
        {
            string t = text;
            if (p > t.Length)
                p = t.Length;
            if (p <= 0)
                return 0;
            p--;
            while (p > 0 && t[p] == ' ')
                p--;
            if (!char.IsWhiteSpace(t[p]))
            {
                CharClass kind = GetCharClass(t[p]);
                while (p > 0 && GetCharClass(t[p - 1]) == kind)
                    p--;
            }
            return p;
        }

        int FindWordEndForward(int p)
        {
            string t = text;
            int length = t.Length;
            p = Math.Max(p, 0);
            while (p < length && !IsLetterLike(t[p]))
                p++;
            while (p < length && IsLetterLike(t[p]))
                p++;
            return Math.Min(p, length);
        }

        int FindWordStartBackward(int p)
        {
            string t = text;
            p = Math.Min(p, t.Length) - 1;
            while (p > 0 && !IsLetterLike(t[p]))
                p--;
            while (p >= 0 && IsLetterLike(t[p]))
                p--;
            return p + 1;
        }

        int FindClassRunEnd(int p, int direction)
        {
            string t = text;
            int length = t.Length;
            if (p < 0 || p >= length)
                return p;
            CharClass kind = GetCharClass(t[p]);
            int i = p;
            while (true)
            {
                i += direction;
                if (i < 0)
                    return 0;
                if (i >= length)
                    return length;
                if (GetCharClass(t[i]) != kind)
                    return direction > 0 ? i : i + 1;
            }
        }

        // Index of the next line feed at or after from, the text length when none.
        static int NextLineFeed(string t, int from)
        {
            if (from >= t.Length)
                return t.Length;
            int feed = t.IndexOf('\n', Math.Max(from, 0));
            return feed < 0 ? t.Length : feed;
        }

        // One past the last line feed at or before p, 0 when none.
        static int AfterLastLineFeed(string t, int p)
        {
            return LastLineFeedAtOrBefore(t, p) + 1;
        }

        static int LastLineFeedAtOrBefore(string t, int p)
        {
            if (t.Length == 0 || p < 0)
                return -1;
            return t.LastIndexOf('\n', Math.Min(p, t.Length - 1));
        }

        void SwapEnds()
        {
            int old = cursorIndex;
            cursorIndex = anchorIndex;
            anchorIndex = old;
        }

        // Steps over a surrogate pair as one character.
        static int NextCharBoundary(string t, int p)
        {
            if (p >= t.Length)
                return t.Length;
            if (p < 0)
                return 0;
            if (char.IsHighSurrogate(t[p]) && p + 1 < t.Length && char.IsLowSurrogate(t[p + 1]))
                return p + 2;
            return p + 1;
        }

        static bool IsInsidePair(string t, int p)
        {
            return p > 0 && p < t.Length && char.IsLowSurrogate(t[p]) && char.IsHighSurrogate(t[p - 1]);
        }

        static int PreviousCharBoundary(string t, int p)
        {
            if (p <= 0)
                return 0;
            if (p > t.Length)
                return t.Length;
            if (p >= 2 && char.IsLowSurrogate(t[p - 1]) && char.IsHighSurrogate(t[p - 2]))
                return p - 2;
            return p - 1;
        }
    }
}
