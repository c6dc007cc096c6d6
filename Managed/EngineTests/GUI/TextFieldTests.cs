using System;
using VemtaEngine;
using VemtaTesting;

// Text fields through real GUI passes. The on-screen keyboard here is the shell's real one; typing
// and Done need scripted input, so the player-run GUI tests cover those.
public class TextFieldTests
{
    static readonly Rect kField = new Rect(20, 20, 120, 24);

    static TextEditor EditorOf(int id)
    {
        return (TextEditor)GUIUtility.QueryStateObject(typeof(TextEditor), id);
    }

    [Test]
    public static void MaxLengthCutsTheTextWithoutInput()
    {
        // text, max length -> returned text
        object[][] cases =
        {
            new object[] { "abcdef", 3, "abc" },
            new object[] { "ab", 3, "ab" },
            new object[] { "abcdef", -1, "abcdef" },
            new object[] { "abcdef", 0, "" },
            new object[] { "a\U0001F600b", 2, "a" },
            new object[] { "a\U0001F600b", 3, "a\U0001F600" },
            new object[] { null, 3, "" },
        };
        foreach (object[] c in cases)
        {
            string text = (string)c[0];
            int max = (int)c[1];
            string field = null, area = null, content = null;
            ControlTests.Pass(EventType.Repaint, 500, 500, () =>
            {
                field = GUI.TextField(kField, text, max);
                area = GUI.TextArea(kField, text, max);
                content = GUI.TextField(kField, new GUIContent(text), max, GUIStyle.none);
            });
            string what = "\"" + text + "\" cut to " + max;
            Assert.AreEqual((string)c[2], field, what + " (field)");
            Assert.AreEqual((string)c[2], area, what + " (area)");
            Assert.AreEqual((string)c[2], content, what + " (content overload)");
        }
    }

    [Test]
    public static void APressInsideOpensOneKeyboardWithTheFieldsText()
    {
        GUIUtility.keyboardControl = 0;
        GUIUtility.hotControl = 0;
        string result = null;
        Action field = () => result = GUI.TextField(kField, "hello");

        Assert.IsFalse(ControlTests.Pass(EventType.MouseDown, 300, 300, field), "a press outside is not used");
        Assert.AreEqual(0, GUIUtility.hotControl, "and makes nothing hot");
        Assert.AreEqual(0, GUIUtility.keyboardControl, "nor focused");

        Assert.IsTrue(ControlTests.Pass(EventType.MouseDown, 30, 30, field), "a press inside is used");
        int id = GUIUtility.hotControl;
        Assert.IsTrue(id > 0, "the field is hot");
        Assert.AreEqual(id, GUIUtility.keyboardControl, "and has keyboard focus");
        TextEditor editor = EditorOf(id);
        iPhoneKeyboard first = editor.keyboardOnScreen;
        try
        {
            Assert.IsNotNull(first, "a keyboard opened");
            Assert.AreEqual("hello", first.text, "with the field's text");
            ControlTests.Pass(EventType.MouseUp, 300, 300, field);
            Assert.AreEqual(0, GUIUtility.hotControl, "the release frees the pointer");
            Assert.AreEqual(id, GUIUtility.keyboardControl, "but keeps the focus");
            ControlTests.Pass(EventType.MouseDown, 300, 300, field);
            Assert.IsTrue(ReferenceEquals(first, editor.keyboardOnScreen) && !first.isClosed, "a press outside keeps the keyboard");

            // Focus is given once: a second focus would select the whole text again.
            editor.cursorIndex = editor.anchorIndex = 2;
            ControlTests.Pass(EventType.MouseDown, 30, 30, field);
            Assert.AreEqual(2, editor.anchorIndex, "the second press leaves the focus as it was");
            Assert.IsFalse(ReferenceEquals(first, editor.keyboardOnScreen), "the second press opens the keyboard again");
            Assert.IsTrue(first.isClosed, "and releases the first one");
            Assert.IsFalse(editor.keyboardOnScreen.isClosed, "keeping the new one");

            // The open keyboard holds "hello": a repaint shows its text whatever the script passes.
            string shown = null;
            bool changedAfter = true;
            ControlTests.Pass(EventType.Repaint, 500, 500, () => { shown = GUI.TextField(kField, "other", 3); changedAfter = GUI.changed; });
            Assert.AreEqual("hel", shown, "the keyboard's text, cut to the maximum");
            Assert.IsFalse(changedAfter, "no change before the user is done");
            Assert.AreEqual("hello", result, "events other than repaint keep the script's text");
        }
        finally
        {
            CloseKeyboard(editor);
        }
    }

    static void CloseKeyboard(TextEditor editor)
    {
        if (editor != null && editor.keyboardOnScreen != null)
            editor.keyboardOnScreen.Close();
        if (editor != null)
            editor.keyboardOnScreen = null;
        GUIUtility.hotControl = 0;
        GUIUtility.keyboardControl = 0;
    }

    [Test]
    public static void PasswordFieldsKeepThePasswordUntilDone()
    {
        GUIUtility.hotControl = 0;
        string result = null;
        bool changedAfter = false;
        Action field = () =>
        {
            GUI.changed = true;
            result = GUI.PasswordField(kField, "secret", '*', 4);
            changedAfter = GUI.changed;
        };
        Assert.IsTrue(ControlTests.Pass(EventType.MouseDown, 30, 30, field), "a press inside is used");
        TextEditor editor = EditorOf(GUIUtility.hotControl);
        try
        {
            iPhoneKeyboard keyboard = editor.keyboardOnScreen;
            Assert.IsNotNull(keyboard, "a keyboard opened");
            Assert.AreEqual("secret", keyboard.text, "with the password, not the mask");
            Assert.AreEqual("secret", result, "the password comes back unchanged");
            Assert.IsTrue(changedAfter, "and an earlier change is kept");

            foreach (EventType type in new[] { EventType.Repaint, EventType.Layout })
            {
                ControlTests.Pass(type, 500, 500, field);
                Assert.AreEqual("secret", result, type + ": unchanged while the keyboard is open");
            }
        }
        finally
        {
            CloseKeyboard(editor);
        }
    }

    [Test]
    public static void NamedFieldsTakeFocusByName()
    {
        Action fields = () =>
        {
            GUI.SetNextControlName("user");
            GUI.TextField(kField, "a");
            GUI.SetNextControlName("pass");
            GUI.PasswordField(new Rect(20, 60, 120, 24), "b", '*');
        };
        ControlTests.Pass(EventType.Layout, 0, 0, fields);
        ControlTests.Pass(EventType.Repaint, 0, 0, () => { fields(); GUI.FocusControl("pass"); });
        int second = GUIUtility.keyboardControl;
        Assert.IsTrue(second > 0, "focus by name");
        ControlTests.Pass(EventType.Repaint, 0, 0, () => { fields(); GUI.FocusControl("user"); });
        Assert.IsTrue(GUIUtility.keyboardControl > 0 && GUIUtility.keyboardControl != second, "each name its own control");
        string name = null;
        ControlTests.Pass(EventType.Repaint, 0, 0, () => { fields(); name = GUI.GetNameOfFocusedControl(); });
        Assert.AreEqual("user", name, "the focused control's name");
        GUIUtility.keyboardControl = 0;
    }
}
