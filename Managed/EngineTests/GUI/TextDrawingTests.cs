using VemtaEngine;
using VemtaTesting;

// What a text field draws: the composition spliced over the selection, the scroll that keeps the
// caret in view, and the caret's blinking.
public class TextDrawingTests
{
    [Test]
    public static void CompositionReplacesTheSelectionInEitherDirection()
    {
        string[][] cases =
        {
            // text, composition, cursor, anchor, drawn
            new[] { "abcdef", "XY", "2", "4", "abXYef" },
            new[] { "abcdef", "XY", "4", "2", "abXYef" },
            new[] { "abc", "X", "3", "3", "abcX" },
            new[] { "ab", "X", "9", "7", "abX" },
            new[] { "ab", "X", "-4", "1", "Xb" },
            new[] { "abc", "", "1", "2", "abc" },
            new[] { null, "X", "0", "0", "X" },
        };
        foreach (string[] c in cases)
        {
            string drawn = TextEditor.ComposeDrawnText(c[0], c[1], int.Parse(c[2]), int.Parse(c[3]));
            Assert.AreEqual(c[4], drawn, "\"" + c[0] + "\" with \"" + c[1] + "\" at " + c[2] + ", " + c[3]);
        }
    }

    static TextEditor Field()
    {
        TextEditor editor = new TextEditor();
        GUIStyle style = new GUIStyle();
        style.padding.left = 4;
        style.padding.right = 4;
        style.padding.top = 2;
        style.padding.bottom = 2;
        editor.style = style;
        editor.fieldRect = new Rect(0, 0, 100, 60);
        return editor;
    }

    [Test]
    public static void ScrollKeepsTheCaretInView()
    {
        // content width, caret x, scroll x before -> scroll x after (the field shows 92 pixels)
        float[][] horizontal =
        {
            new[] { 80f, 500f, 30f, 0f },
            new[] { 300f, 150f, 0f, 58f },
            new[] { 300f, 10f, 58f, 6f },
            new[] { 300f, 50f, 20f, 20f },
        };
        foreach (float[] c in horizontal)
        {
            TextEditor editor = Field();
            editor.caretPixelPosition = new Vector2(c[1], 0);
            editor.scrollOffset = new Vector2(c[2], 0);
            editor.ScrollToCursor(new Vector2(c[0], 10));
            Assert.AreEqual(c[3], editor.scrollOffset.x, 0, "content " + c[0] + ", caret x " + c[1] + ", scroll " + c[2]);
        }
        // content height, caret y, scroll y before -> scroll y after, plus that many line heights
        // (56 pixels visible)
        float[][] vertical =
        {
            new[] { 10f, 50f, 5f, 0f, 0f },
            new[] { 100f, 50f, 0f, -8f, 1f },
            new[] { 70f, 90f, 0f, 10f, 0f },
            new[] { 60f, 0f, 5f, 0f, 0f },
        };
        foreach (float[] c in vertical)
        {
            TextEditor editor = Field();
            float lineHeight = editor.style.lineHeight;
            editor.caretPixelPosition = new Vector2(0, c[1]);
            editor.scrollOffset = new Vector2(0, c[2]);
            editor.ScrollToCursor(new Vector2(10, c[0]));
            Assert.AreEqual(lineHeight, editor.style.lineHeight, 0, "the line height is steady");
            float expected = c[3] + c[4] * lineHeight;
            Assert.AreEqual(expected, editor.scrollOffset.y, 0, "content " + c[0] + ", caret y " + c[1] + ", scroll " + c[2]);
        }
    }

    [Test]
    public static void CaretBlinksInTheFirstHalfOfEachPeriod()
    {
        Color white = new Color(1, 1, 1, 1);
        Color clear = new Color(0, 0, 0, 0);
        float[] visible = { 0f, 0.5f, 0.99f, 2f, 2.5f };
        float[] hidden = { 1f, 1.5f, 1.99f, 3.2f };
        foreach (float t in visible)
            Assert.AreEqual(white, GUIStyle.CursorColorAt(2, t, white), "visible at " + t);
        foreach (float t in hidden)
            Assert.AreEqual(clear, GUIStyle.CursorColorAt(2, t, white), "hidden at " + t);
        Assert.AreEqual(white, GUIStyle.CursorColorAt(0, 1.5f, white), "a speed of 0 never blinks");
    }
}
