using VemtaEngine;
using VemtaTesting;

// Keys reach the text editor's operations through its key table.
public class TextEditorKeyTests
{
    static TextEditor Editor(string text, int cursor, int anchor)
    {
        TextEditor editor = new TextEditor();
        editor.content.text = text;
        editor.cursorIndex = cursor;
        editor.anchorIndex = anchor;
        return editor;
    }

    [Test]
    public static void KeysRunTheirOperations()
    {
        // key, text, cursor, anchor -> text, cursor, anchor
        object[][] cases =
        {
            new object[] { "left", "abc", 2, 2, "abc", 1, 1 },
            new object[] { "right", "abc", 2, 2, "abc", 3, 3 },
            new object[] { "#left", "abc", 2, 2, "abc", 1, 2 },
            new object[] { "#right", "abc", 1, 1, "abc", 2, 1 },
            new object[] { "delete", "abc", 1, 1, "ac", 1, 1 },
            new object[] { "backspace", "abc", 1, 1, "bc", 0, 0 },
            new object[] { "#backspace", "abc", 1, 1, "bc", 0, 0 },
            new object[] { "^left", "one two", 6, 6, "one two", 4, 4 },
            new object[] { "^right", "one two", 0, 0, "one two", 3, 3 },
            new object[] { "^home", "abc", 2, 1, "abc", 0, 0 },
            new object[] { "^end", "abc", 0, 0, "abc", 3, 3 },
            new object[] { "#^home", "abc", 2, 2, "abc", 0, 2 },
            new object[] { "^a", "abc", 1, 1, "abc", 0, 3 },
            new object[] { "^down", "ab\ncd", 0, 0, "ab\ncd", 2, 2 },
            new object[] { "&home", "ab\ncd", 4, 4, "ab\ncd", 3, 3 },
            new object[] { "&end", "ab\ncd", 3, 3, "ab\ncd", 5, 5 },
            new object[] { "^backspace", "ab cd", 5, 5, "ab ", 3, 3 },
            new object[] { "^delete", "ab cd", 0, 0, "cd", 0, 0 },
        };
        foreach (object[] c in cases)
        {
            TextEditor editor = Editor((string)c[1], (int)c[2], (int)c[3]);
            Assert.IsTrue(editor.HandleKeyEvent(Event.KeyboardEvent((string)c[0])), c[0] + " is bound");
            Assert.AreEqual(c[4], editor.content.text, c[0] + " text");
            Assert.AreEqual(c[5], editor.cursorIndex, c[0] + " cursor");
            Assert.AreEqual(c[6], editor.anchorIndex, c[0] + " anchor");
        }
        Assert.IsFalse(Editor("abc", 1, 1).HandleKeyEvent(Event.KeyboardEvent("x")), "a plain letter is not a binding");
    }

    [Test]
    public static void ModifierBit32IsIgnoredAndKept()
    {
        TextEditor editor = Editor("abc", 2, 2);
        Event key = Event.KeyboardEvent("left");
        EventModifiers withBit = key.modifiers | (EventModifiers)32;
        key.modifiers = withBit;
        Assert.IsTrue(editor.HandleKeyEvent(key), "matches the plain left arrow");
        Assert.AreEqual(1, editor.cursorIndex, "and moves left");
        Assert.AreEqual(withBit, key.modifiers, "the event's modifiers are as they were");

        Event unbound = Event.KeyboardEvent("x");
        unbound.modifiers = (EventModifiers)32;
        Assert.IsFalse(editor.HandleKeyEvent(unbound), "unbound");
        Assert.AreEqual((EventModifiers)32, unbound.modifiers, "kept on a miss too");
    }
}
