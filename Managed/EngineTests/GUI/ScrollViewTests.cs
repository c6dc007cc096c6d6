using System;
using VemtaEngine;
using VemtaTesting;

// Groups and scroll views through real GUI passes: clip coordinates, which bars show, the wheel,
// scroll requests, and the control IDs a scroll view takes in every event.
public class ScrollViewTests
{
    static readonly Rect kView = new Rect(0, 0, 100, 100);

    // A horizontal bar of height 10 with a top margin of 2; a vertical bar of width 8 with a left margin of 1.
    static GUIStyle Horizontal()
    {
        GUIStyle style = FixedStyles.Make(0, 10);
        style.margin.top = 2;
        return style;
    }

    static GUIStyle Vertical()
    {
        GUIStyle style = FixedStyles.Make(8, 0);
        style.margin.left = 1;
        return style;
    }

    static Vector2 Scroll(EventType type, Vector2 scroll, Rect content, Action inside = null, float x = 50, float y = 50,
                          Vector2 delta = default(Vector2))
    {
        Vector2 result = scroll;
        GUIStyle horizontal = Horizontal(), vertical = Vertical();
        ControlTests.PassWith(type, x, y, delta, () =>
        {
            result = GUI.BeginScrollView(kView, scroll, content, false, false, horizontal, vertical, GUIStyle.none);
            if (inside != null)
                inside();
            GUI.EndScrollView();
        });
        return result;
    }

    [Test]
    public static void GroupsMoveTheOriginAndClip()
    {
        Vector2 inside = new Vector2(), nested = new Vector2(), after = new Vector2();
        ControlTests.Pass(EventType.MouseDown, 30, 45, () =>
        {
            GUI.BeginGroup(new Rect(10, 20, 50, 50));
            inside = Event.current.mousePosition;
            GUI.BeginGroup(new Rect(5, 5, 20, 20), "titled");
            nested = Event.current.mousePosition;
            GUI.EndGroup();
            GUI.EndGroup();
            after = Event.current.mousePosition;
        });
        Assert.AreEqual("(20.0, 25.0)", inside.ToString(), "the pointer in the group's coordinates");
        Assert.AreEqual("(15.0, 20.0)", nested.ToString(), "and in a nested group's");
        Assert.AreEqual("(30.0, 45.0)", after.ToString(), "back in the parent's after the ends");

        LogCapture.Take(LogType.Error, "Invalid GUIClip stack popping", 0);
        ControlTests.Pass(EventType.Repaint, 0, 0, () => GUI.EndGroup());
        LogCapture.Take(LogType.Error, "Invalid GUIClip stack popping", 1);
        ControlTests.Pass(EventType.Repaint, 0, 0, () => GUI.BeginGroup(new Rect(0, 0, 10, 10)));
        LogCapture.Take(LogType.Error, "pushing more GUIClips than you are popping", 1);
    }

    [Test]
    public static void BarsShowWhereTheContentDoesNotFit()
    {
        // content size -> scroll position (5, 5) kept on the axes that have a bar, else 0
        // (the horizontal bar takes 12 of the height, the vertical 9 of the width).
        object[][] cases =
        {
            new object[] { 50f, 50f, 0f, 0f, "content inside: no bars" },
            new object[] { 95f, 95f, 0f, 0f, "just inside on both axes" },
            new object[] { 200f, 50f, 5f, 0f, "wider only: horizontal bar" },
            new object[] { 200f, 95f, 5f, 5f, "wider, and taller than what the horizontal bar leaves" },
            new object[] { 50f, 150f, 0f, 5f, "taller only: vertical bar" },
            new object[] { 95f, 150f, 4f, 5f, "taller, and wider than what the vertical bar leaves (by 4)" },
        };
        foreach (object[] c in cases)
        {
            Rect content = new Rect(0, 0, (float)c[0], (float)c[1]);
            Vector2 got = Scroll(EventType.Repaint, new Vector2(5, 5), content);
            Assert.AreEqual(new Vector3((float)c[2], (float)c[3], 0), new Vector3(got.x, got.y, 0), 0.001f, (string)c[4]);
            Vector2 layout = Scroll(EventType.Layout, new Vector2(5, 5), content);
            Assert.AreEqual(new Vector3(5, 5, 0), new Vector3(layout.x, layout.y, 0), 0, (string)c[4] + ": layout leaves the position alone");
        }
    }

    [Test]
    public static void ContentsAreOffsetByTheScrollPosition()
    {
        Vector2 local = new Vector2();
        Scroll(EventType.MouseMove, new Vector2(0, 30), new Rect(0, 10, 100, 400), () => local = Event.current.mousePosition, 20, 40);
        Assert.AreEqual("(20.0, 80.0)", local.ToString(), "pointer y 40 + scroll 30 + the content's top 10");
    }

    [Test]
    public static void TheWheelScrollsAtTheNextBegin()
    {
        Rect tall = new Rect(0, 0, 50, 500);
        bool used = false;
        ControlTests.PassWith(EventType.ScrollWheel, 300, 300, new Vector2(0, 3), () =>
        {
            GUI.BeginScrollView(kView, new Vector2(), tall, false, false, Horizontal(), Vertical(), GUIStyle.none);
            GUI.EndScrollView();
            used = Event.current.type == EventType.Used;
        });
        Assert.IsFalse(used, "a wheel outside the view is left alone");
        Assert.AreEqual(0, Scroll(EventType.Repaint, new Vector2(), tall).y, 0, "and scrolls nothing");

        ControlTests.PassWith(EventType.ScrollWheel, 50, 50, new Vector2(0, 3), () =>
        {
            GUI.BeginScrollView(kView, new Vector2(), tall, false, false, Horizontal(), Vertical(), GUIStyle.none);
            GUI.EndScrollView();
            used = Event.current.type == EventType.Used;
        });
        Assert.IsTrue(used, "a wheel over the view is used");
        Assert.AreEqual(60, Scroll(EventType.Repaint, new Vector2(), tall).y, 0, "delta 3 moves 60 at the next begin");
        Assert.AreEqual(7, Scroll(EventType.Repaint, new Vector2(0, 7), tall).y, 0, "once: then the script's position holds");
    }

    [Test]
    public static void ScrollRequestsBringARectangleIntoView()
    {
        Rect tall = new Rect(0, 0, 50, 500);
        // The visible height is 100 - 12; a rectangle from 200 to 220 needs a scroll of 132, from 60 already shows.
        Scroll(EventType.Repaint, new Vector2(), tall, () => GUI.ScrollTo(new Rect(0, 200, 10, 20)));
        Assert.AreEqual(132, Scroll(EventType.Repaint, new Vector2(), tall).y, 0, "down just far enough for its bottom edge");
        Scroll(EventType.Repaint, new Vector2(0, 132), tall, () => GUI.ScrollTo(new Rect(0, 60, 10, 20)));
        Assert.AreEqual(60, Scroll(EventType.Repaint, new Vector2(0, 132), tall).y, 0, "up to a rectangle above, from a scrolled view");
        Scroll(EventType.Repaint, new Vector2(0, 40), tall, () => GUI.ScrollTo(new Rect(0, 60, 10, 20)));
        Assert.AreEqual(40, Scroll(EventType.Repaint, new Vector2(0, 40), tall).y, 0, "a visible rectangle scrolls nothing");
        ControlTests.Pass(EventType.Repaint, 0, 0, () => GUI.ScrollTo(new Rect(0, 200, 10, 20)));
    }

    [Test]
    public static void MovingFocusScrollsTheNextControlIntoView()
    {
        Rect tall = new Rect(0, 0, 50, 500);
        Action fields = () =>
        {
            GUI.TextField(new Rect(0, 10, 40, 20), "first");
            GUI.TextField(new Rect(0, 300, 40, 20), "second");
        };
        Scroll(EventType.MouseDown, new Vector2(), tall, fields, 10, 15);
        int first = GUIUtility.keyboardControl;
        TextEditor editor = (TextEditor)GUIUtility.QueryStateObject(typeof(TextEditor), first);
        editor.keyboardOnScreen.Close();
        editor.keyboardOnScreen = null;
        GUIUtility.hotControl = 0;

        GUIUtility.ResetKeyboardNavigation();
        Scroll(EventType.KeyDown, new Vector2(), tall, fields);
        ControlTests.Pass(EventType.KeyDown, 0, 0, () =>
        {
            GUI.BeginScrollView(kView, new Vector2(), tall, false, false, Horizontal(), Vertical(), GUIStyle.none);
            fields();
            GUI.EndScrollView();
            GUIUtility.MoveNextAndScroll(true);
        });
        Assert.IsTrue(GUIUtility.keyboardControl != first && GUIUtility.keyboardControl > 0, "focus moved to the second field");
        Assert.AreEqual(232, Scroll(EventType.Repaint, new Vector2(), tall).y, 0, "which is scrolled into view: 320 - 88");
        GUIUtility.keyboardControl = 0;
        GUIUtility.ResetKeyboardNavigation();
    }

    [Test]
    public static void EveryEventTakesTheSameControlIDs()
    {
        int hint = "after the scroll view".GetHashCode();
        foreach (Rect content in new[] { new Rect(0, 0, 50, 50), new Rect(0, 0, 300, 300) })
        {
            int inLayout = 0, inRepaint = 0;
            Action gui = () =>
            {
                GUI.BeginScrollView(kView, new Vector2(), content, false, false, Horizontal(), Vertical(), GUIStyle.none);
                GUI.EndScrollView();
            };
            ControlTests.Pass(EventType.Layout, 0, 0, () => { gui(); inLayout = GUIUtility.GetControlID(hint, FocusType.Passive); });
            ControlTests.Pass(EventType.Repaint, 0, 0, () => { gui(); inRepaint = GUIUtility.GetControlID(hint, FocusType.Passive); });
            Assert.AreEqual(inLayout, inRepaint, "the control after a " + content.width + "-wide view keeps its ID");
        }
        LogCapture.Take(LogType.Error, "without a matching BeginScrollView", 0);
        ControlTests.Pass(EventType.Repaint, 0, 0, () => GUI.EndScrollView());
        LogCapture.Take(LogType.Error, "without a matching BeginScrollView", 1);
    }
}
