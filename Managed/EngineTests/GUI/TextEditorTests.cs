using System;
using VemtaEngine;
using VemtaTesting;

// The text editor's pure text logic: word searches, moves, selections and edits by operation code,
// on small texts with hand-worked results.
public class TextEditorTests
{
    // Operation codes as the key table stores them.
    const int MoveLeft = 0, MoveRight = 1, MoveLineStart = 4, MoveLineEnd = 5, MoveTextStart = 6, MoveTextEnd = 7,
              MoveWordLeft = 12, MoveWordRight = 13, MoveParagraphForward = 14, MoveParagraphBackward = 15,
              MoveToStartOfNextWord = 16, MoveToEndOfPreviousWord = 17, SelectLeft = 18, SelectRight = 19,
              SelectTextStart = 22, SelectTextEnd = 23, SelectWordLeft = 30, SelectWordRight = 31,
              SelectParagraphBackward = 34, SelectParagraphForward = 35, Delete = 36, Backspace = 37,
              DeleteWordBack = 38, DeleteWordForward = 39, Cut = 40, Copy = 41, Paste = 42, SelectAll = 43, SelectNone = 44;

    static TextEditor Editor(string text, int cursor, int anchor)
    {
        TextEditor editor = new TextEditor();
        editor.content.text = text;
        editor.cursorIndex = cursor;
        editor.anchorIndex = anchor;
        return editor;
    }

    struct Case
    {
        public int op; public string text; public int cursor, anchor; public string result; public int cursorAfter, anchorAfter; public bool changed;
        public Case(int op, string text, int cursor, int anchor, string result, int cursorAfter, int anchorAfter, bool changed)
        {
            this.op = op; this.text = text; this.cursor = cursor; this.anchor = anchor;
            this.result = result; this.cursorAfter = cursorAfter; this.anchorAfter = anchorAfter; this.changed = changed;
        }
    }

    static readonly Case[] kCases =
    {
        new Case(MoveLeft, "abc", 2, 2, "abc", 1, 1, false),
        new Case(MoveLeft, "abc", 0, 0, "abc", 0, 0, false),
        new Case(MoveLeft, "abc", 3, 1, "abc", 1, 1, false),
        new Case(MoveRight, "abc", 3, 3, "abc", 3, 3, false),
        new Case(MoveRight, "abc", 0, 2, "abc", 2, 2, false),
        new Case(MoveLineStart, "ab\ncd", 4, 4, "ab\ncd", 3, 3, false),
        new Case(MoveLineEnd, "ab\ncd\nef", 3, 3, "ab\ncd\nef", 5, 5, false),
        new Case(MoveTextStart, "abc", 2, 1, "abc", 0, 0, false),
        new Case(MoveTextEnd, "abc", 0, 1, "abc", 3, 3, false),
        new Case(MoveWordLeft, "one two", 6, 6, "one two", 4, 4, false),
        new Case(MoveWordRight, "one two", 1, 1, "one two", 3, 3, false),
        new Case(MoveWordRight, "one two", 3, 3, "one two", 7, 7, false),
        new Case(MoveParagraphForward, "ab\ncd\nef", 0, 0, "ab\ncd\nef", 2, 2, false),
        new Case(MoveParagraphForward, "ab\ncd\nef", 2, 2, "ab\ncd\nef", 5, 5, false),
        new Case(MoveParagraphBackward, "ab\ncd\nef", 7, 7, "ab\ncd\nef", 6, 6, false),
        new Case(MoveParagraphBackward, "ab\ncd\nef", 1, 1, "ab\ncd\nef", 0, 0, false),
        new Case(MoveToStartOfNextWord, "ab  cd", 0, 0, "ab  cd", 4, 4, false),
        new Case(MoveToStartOfNextWord, "ab  cd", 1, 3, "ab  cd", 3, 3, false),
        new Case(MoveToEndOfPreviousWord, "ab  cd", 6, 6, "ab  cd", 4, 4, false),
        new Case(SelectLeft, "abc", 2, 2, "abc", 1, 2, false),
        new Case(SelectRight, "abc", 3, 1, "abc", 3, 1, false),
        new Case(SelectTextStart, "abc", 2, 2, "abc", 0, 2, false),
        new Case(SelectTextEnd, "abc", 1, 1, "abc", 3, 1, false),
        new Case(SelectWordLeft, "one two", 7, 5, "one two", 5, 5, false),
        new Case(SelectWordLeft, "one two", 5, 7, "one two", 4, 7, false),
        new Case(SelectWordRight, "one two", 0, 2, "one two", 2, 2, false),
        new Case(SelectWordRight, "one two", 0, 0, "one two", 3, 0, false),
        new Case(SelectParagraphBackward, "ab\ncd\nef", 8, 8, "ab\ncd\nef", 6, 8, false),
        new Case(SelectParagraphBackward, "ab\ncd\nef", 1, 1, "ab\ncd\nef", 0, 0, false),
        new Case(SelectParagraphForward, "ab\ncd\nef", 0, 0, "ab\ncd\nef", 2, 0, false),
        new Case(SelectParagraphForward, "ab\ncd\nef", 0, 1, "ab\ncd\nef", 1, 1, false),
        new Case(Delete, "abc", 1, 1, "ac", 1, 1, true),
        new Case(Delete, "abc", 3, 3, "abc", 3, 3, false),
        new Case(Delete, "abcd", 3, 1, "ad", 1, 1, true),
        new Case(Backspace, "abc", 0, 0, "abc", 0, 0, false),
        new Case(Backspace, "abc", 2, 2, "ac", 1, 1, true),
        new Case(DeleteWordBack, "ab cd", 5, 5, "ab ", 3, 3, true),
        new Case(DeleteWordBack, "ab", 0, 0, "ab", 0, 0, false),
        new Case(DeleteWordForward, "ab  cd", 0, 0, "cd", 0, 0, true),
        new Case(DeleteWordForward, "ab\rcd", 2, 2, "ab\rcd", 2, 2, false),
        new Case(SelectAll, "hello", 2, 2, "hello", 0, 5, false),
        new Case(SelectNone, "hello", 1, 4, "hello", 1, 1, false),
        // Indices left beyond a text that shrank are clamped before any edit.
        new Case(Backspace, "ab", 9, 9, "a", 1, 1, true),
        new Case(Delete, "ab", -3, -3, "b", 0, 0, true),
    };

    [Test]
    public static void OperationsByCode()
    {
        foreach (Case c in kCases)
        {
            TextEditor editor = Editor(c.text, c.cursor, c.anchor);
            bool changed = editor.PerformOperation(c.op);
            string what = "op " + c.op + " on \"" + c.text + "\" (" + c.cursor + ", " + c.anchor + ")";
            Assert.AreEqual(c.result, editor.content.text, what + " text");
            Assert.AreEqual(c.cursorAfter, editor.cursorIndex, what + " cursor");
            Assert.AreEqual(c.anchorAfter, editor.anchorIndex, what + " anchor");
            Assert.AreEqual(c.changed, changed, what + " result");
        }
    }

    [Test]
    public static void WordSearches()
    {
        TextEditor editor = Editor("ab  cd", 0, 0);
        Assert.AreEqual(4, editor.FindStartOfNextWord(0), "over the letters and both spaces");
        Assert.AreEqual(4, editor.FindEndOfPreviousWord(6), "back to the start of the last word");
        Assert.AreEqual(0, editor.FindEndOfPreviousWord(4), "over the spaces to the start of the first word");
        Assert.AreEqual(6, editor.FindStartOfNextWord(6), "at the end");

        TextEditor lines = Editor("a\nb\rc\td", 0, 0);
        Assert.AreEqual(2, lines.FindStartOfNextWord(1), "a line feed is stepped over");
        Assert.AreEqual(3, lines.FindStartOfNextWord(3), "a carriage return is not");
        Assert.AreEqual(6, lines.FindStartOfNextWord(5), "a tab is stepped over");
        Assert.AreEqual(4, Editor("it's.x", 0, 0).FindStartOfNextWord(0), "the apostrophe is part of a word");
    }

    [Test]
    public static void SelectAllThenMoveRightCollapsesToTheEnd()
    {
        TextEditor editor = Editor("hello", 2, 2);
        editor.SelectAll();
        Assert.AreEqual(0, editor.cursorIndex, "cursor after select all");
        Assert.AreEqual(5, editor.anchorIndex, "anchor after select all");
        Assert.AreEqual("hello", editor.SelectedText, "selected text");
        editor.MoveRight();
        Assert.AreEqual(5, editor.cursorIndex, "cursor after move right");
        Assert.AreEqual(5, editor.anchorIndex, "anchor after move right");
        Assert.IsFalse(editor.hasSelection, "nothing selected");
    }

    [Test]
    public static void ClipboardOperations()
    {
        GUIUtility.systemCopyBuffer = "before";
        TextEditor editor = Editor("secret", 0, 6);
        editor.passwordMode = true;
        Assert.IsFalse(editor.PerformOperation(Copy), "copy never changes the text");
        Assert.AreEqual("before", GUIUtility.systemCopyBuffer, "a password field does not copy");
        Assert.IsFalse(editor.PerformOperation(Cut), "nor cut");
        Assert.AreEqual("secret", editor.content.text, "and nothing is deleted");

        TextEditor plain = Editor("hello world", 6, 11);
        Assert.IsTrue(plain.PerformOperation(Cut), "cut changes the text");
        Assert.AreEqual("world", GUIUtility.systemCopyBuffer, "cut copies first");
        Assert.AreEqual("hello ", plain.content.text, "then deletes");
        Assert.IsTrue(plain.PerformOperation(Paste), "paste");
        Assert.AreEqual("hello world", plain.content.text, "pasted at the cursor");
        Assert.AreEqual(11, plain.cursorIndex, "the cursor after the pasted text");
        Assert.IsTrue(plain.CanPaste(), "the buffer has text");
        GUIUtility.systemCopyBuffer = "";
        Assert.IsFalse(plain.PerformOperation(Paste), "an empty buffer pastes nothing");
        Assert.IsFalse(plain.CanPaste(), "nothing to paste");
    }

    [Test]
    public static void SurrogatePairsStayWhole()
    {
        string pair = "\uD83D\uDE00";
        TextEditor back = Editor("a" + pair, 3, 3);
        Assert.IsTrue(back.Backspace(), "backspace after a pair");
        Assert.AreEqual("a", back.content.text, "removes both halves");
        Assert.AreEqual(1, back.cursorIndex, "and the cursor moves before it");

        TextEditor forward = Editor(pair + "b", 0, 0);
        Assert.IsTrue(forward.Delete(), "delete before a pair");
        Assert.AreEqual("b", forward.content.text, "removes both halves");

        TextEditor moves = Editor("a" + pair + "b", 1, 1);
        moves.MoveRight();
        Assert.AreEqual(3, moves.cursorIndex, "move right steps over the pair");
        moves.MoveLeft();
        Assert.AreEqual(1, moves.cursorIndex, "move left steps back over it");

        TextEditor inside = Editor("a" + pair + "b", 2, 4);
        Assert.IsTrue(inside.DeleteSelection(), "a selection starting inside the pair");
        Assert.AreEqual("a", inside.content.text, "takes the whole pair");

        TextEditor insert = Editor(pair, 1, 1);
        insert.ReplaceSelection("x");
        Assert.AreEqual(pair + "x", insert.content.text, "text is never inserted between the halves");
    }

    [Test]
    public static void UnimplementedCodesOnlyLog()
    {
        foreach (int code in new[] { 8, 9, 24, 25, 45, 1000 })
        {
            TextEditor editor = Editor("abc", 1, 2);
            Assert.IsFalse(editor.PerformOperation(code), "code " + code);
            Assert.AreEqual("abc", editor.content.text, "code " + code + " text");
            Assert.AreEqual(1, editor.cursorIndex, "code " + code + " cursor");
            LogCapture.Take(LogType.Log, "operation " + code + " ", 1);
        }
    }

    [Test]
    public static void FocusAndUndo()
    {
        TextEditor single = Editor("abc", 1, 1);
        single.OnFocus();
        Assert.AreEqual("abc", single.SelectedText, "a single-line field selects all on focus");
        TextEditor multi = Editor("abc", 2, 1);
        multi.multiline = true;
        multi.OnFocus();
        Assert.AreEqual(0, multi.cursorIndex + multi.anchorIndex, "a multi-line field puts the caret at the start");

        TextEditor editor = Editor("abc", 3, 3);
        editor.SaveBackup();
        editor.Backspace();
        editor.Undo();
        Assert.AreEqual("abc", editor.content.text, "undo restores the text");
        Assert.AreEqual(3, editor.cursorIndex, "and the cursor");

        editor.content.text = "a";
        editor.cursorIndex = 7;
        editor.anchorIndex = -2;
        editor.ClampIndices();
        Assert.AreEqual(1, editor.cursorIndex, "clamped cursor");
        Assert.AreEqual(0, editor.anchorIndex, "clamped anchor");
    }
}
