using System;
using VemtaEngine;
using VemtaTesting;

// The automatic-layout controls through real GUI passes: a frame is a layout pass, then the same
// OnGUI code for a made-up pointer event or a repaint.
public class LayoutControlTests
{
    const int kOwner = 2603;
    // An event that reads the laid-out rectangles without drawing or pressing anything.
    const EventType kLook = EventType.KeyUp;

    // One pass with layout of the given event at the pointer position; returns whether it was used.
    static bool Pass(EventType type, float x, float y, Action gui)
    {
        IDList list = GUIUtility.GetInGameWindowsIDList();
        Event e = new Event();
        e.type = type;
        e.m_MousePosition = new Vector2(x, y);
        GUIUtility.BeginGUI(e, 0, kOwner, true, list);
        try
        {
            gui();
        }
        finally
        {
            GUIUtility.EndGUI(true, false, list);
        }
        return e.rawType == EventType.Used;
    }

    // A layout pass, then the event.
    static bool Frame(EventType type, float x, float y, Action gui)
    {
        Pass(EventType.Layout, 0, 0, gui);
        return Pass(type, x, y, gui);
    }

    static GUIStyle FixedStyle(float width, float height, int margin)
    {
        GUIStyle style = GUITestSupport.StyleWithMargin(margin, margin, margin, margin);
        GUITestSupport.SetFixedSize(style, width, height);
        style.stretchWidth = false;
        return style;
    }

    static void AreEqualRects(Rect expected, Rect actual, string what)
    {
        Assert.AreEqual(GUITestSupport.Show(expected), GUITestSupport.Show(actual), what);
    }

    [Test]
    public static void ControlsAreSizedForTheirContent()
    {
        GUIStyle plain = new GUIStyle();
        plain.stretchWidth = false;
        GUIContent shortText = new GUIContent("ab"), longText = new GUIContent("a longer label");
        Vector2 shortSize = plain.CalcSize(shortText), longSize = plain.CalcSize(longText);
        Assert.IsTrue(longSize.x > shortSize.x && shortSize.y > 0, "the font measures text");

        Rect[] layout = new Rect[2], repaint = new Rect[2];
        Rect[] target = layout;
        Action gui = () =>
        {
            GUILayout.BeginHorizontal();
            target[0] = GUILayoutUtility.GetRect(shortText, plain);
            target[1] = GUILayoutUtility.GetRect(longText, plain);
            GUILayout.EndHorizontal();
        };
        Pass(EventType.Layout, 0, 0, gui);
        target = repaint;
        Pass(kLook, 0, 0, gui);
        AreEqualRects(new Rect(0, 0, 1, 1), layout[1], "the layout event hands out the dummy rectangle");
        AreEqualRects(new Rect(0, 0, shortSize.x, shortSize.y), repaint[0], "first, measured");
        AreEqualRects(new Rect(shortSize.x, 0, longSize.x, longSize.y), repaint[1], "second, beside it");

        // Null content and style measure as nothing instead of failing.
        Rect empty = new Rect();
        Frame(kLook, 0, 0, () => empty = GUILayoutUtility.GetRect((GUIContent)null, null));
        Assert.AreEqual(0, empty.width, 0, "null content and style measure as the empty text");
    }

    [Test]
    public static void WrappingTextGrowsAsTallAsItsWidthNeeds()
    {
        const string text = "a label long enough to wrap over several lines in a narrow column";
        Rect label = new Rect();
        GUIStyle wrapping = null;
        Frame(kLook, 0, 0, () =>
        {
            wrapping = GUI.skin.label;
            GUILayout.BeginArea(new Rect(0, 0, 100, 400));
            GUILayout.Label(text);
            label = GUILayoutUtility.GetRect(0, 0, GUIStyle.none);
            GUILayout.EndArea();
        });
        Assert.IsTrue(wrapping.wordWrap, "the built-in label style wraps");
        float oneLine = wrapping.CalcSize(new GUIContent("a")).y;
        float wrapped = wrapping.CalcHeight(new GUIContent(text), 100 - wrapping.padding.horizontal);
        Assert.IsTrue(wrapped > 2 * oneLine, "the text needs several lines at that width");
        // The control after the label starts below all its lines (and its margin).
        Assert.IsTrue(label.y >= wrapped, "below the wrapped label at " + label.y + ", it is " + wrapped + " tall");
    }

    [Test]
    public static void ALayoutButtonClicksWhereTheLayoutPutIt()
    {
        GUIStyle style = FixedStyle(80, 20, 0);
        bool clicked = false;
        Action gui = () =>
        {
            GUILayout.Space(30);
            clicked = GUILayout.Button("Go", style);
        };
        Assert.IsFalse(Frame(EventType.MouseDown, 10, 10, gui), "a press above the button, in the space");
        Assert.IsTrue(Frame(EventType.MouseDown, 10, 35, gui), "a press on the button is used");
        Frame(EventType.MouseUp, 70, 45, gui);
        Assert.IsTrue(clicked, "released on the button: a click");

        // The layout event never reports a click: its rectangle is the dummy one.
        Pass(EventType.Layout, 0, 0, gui);
        Pass(EventType.MouseDown, 10, 35, gui);
        clicked = false;
        Pass(EventType.Layout, 0.5f, 0.5f, gui);
        Assert.IsFalse(clicked, "no click in the layout event");
        Pass(EventType.MouseUp, 10, 35, gui);
        Assert.IsTrue(clicked, "the release after it clicks");
    }

    [Test]
    public static void ButtonGridsAreSizedByTheirBiggestCell()
    {
        GUIStyle cell = FixedStyle(40, 20, 4);
        string[] five = { "a", "b", "c", "d", "e" };
        var cases = new[]
        {
            new { columns = 2, width = 84f, height = 68f, what = "5 in 2 columns make 3 rows" },
            new { columns = 0, width = 40f, height = 116f, what = "0 columns is one column" },
            new { columns = 9, width = 392f, height = 20f, what = "more columns than cells is one row of 9 cells" },
        };
        foreach (var c in cases)
        {
            Pass(EventType.Layout, 0, 0, () => GUILayout.SelectionGrid(0, five, c.columns, cell));
            GUILayoutEntry entry = GUILayoutUtility.current.activeGroup.entries[0];
            Assert.AreEqual(c.width, entry.minWidth, 0, c.what + ": width");
            Assert.AreEqual(c.height, entry.minHeight, 0, c.what + ": height");
            Rect beside = new Rect();
            Frame(kLook, 0, 0, () =>
            {
                GUILayout.BeginHorizontal();
                GUILayout.SelectionGrid(0, five, c.columns, cell);
                beside = GUILayoutUtility.GetRect(1, 1, GUIStyle.none);
                GUILayout.EndHorizontal();
            });
            // The first control of a row takes no left margin; the next keeps the grid's right margin.
            Assert.AreEqual(c.width + 4, beside.x, 0, c.what + ": the next control sits beside the grid and its margin");

            // The middle of the last cell, where the grid's rectangle puts it.
            int columns = Math.Max(1, c.columns);
            float x = (4 % columns) * 44 + 20 + 4, y = (4 / columns) * 24 + 10 + 4;
            int selected = 0;
            Frame(EventType.MouseDown, x, y, () => selected = GUILayout.SelectionGrid(selected, five, c.columns, cell));
            Frame(EventType.MouseUp, x, y, () => selected = GUILayout.SelectionGrid(selected, five, c.columns, cell));
            Assert.AreEqual(4, selected, c.what + ": the last cell");
        }

        int tab = 0;
        Frame(EventType.MouseDown, 100, 10, () => tab = GUILayout.Toolbar(tab, new[] { "one", "two", "three" }, cell));
        Frame(EventType.MouseUp, 100, 10, () => tab = GUILayout.Toolbar(tab, new[] { "one", "two", "three" }, cell));
        Assert.AreEqual(2, tab, "a toolbar lays its cells out in one row");
    }

    [Test]
    public static void LayoutSlidersFollowThePointer()
    {
        GUIStyle track = FixedStyle(0, 10, 0);
        track.stretchWidth = true;
        GUIStyle thumb = FixedStyle(10, 10, 0);
        float value = 0;
        Action gui = () =>
        {
            GUILayout.BeginHorizontal(GUILayout.Width(210));
            value = GUILayout.HorizontalSlider(value, 0, 100, track, thumb);
            GUILayout.EndHorizontal();
        };
        // 200 pixels of travel for 100: the thumb centred under x = 105 is at 50.
        Frame(EventType.MouseDown, 105, 5, gui);
        Assert.AreEqual(50, value, 0.01, "the press centres the thumb under the pointer");
        Frame(EventType.MouseDrag, 205, 5, gui);
        Assert.AreEqual(100, value, 0.01, "dragging to the end");
        Frame(EventType.MouseUp, 205, 5, gui);
    }

    [Test]
    public static void AreasPlaceTheirControlsInTheirOwnRectangle()
    {
        GUIStyle style = FixedStyle(50, 20, 0);
        Rect inside = new Rect();
        Vector2 origin = new Vector2();
        bool clicked = false;
        Action gui = () =>
        {
            GUILayout.Label("before", style);
            GUILayout.BeginArea(new Rect(100, 50, 200, 100));
            inside = GUILayoutUtility.GetRect(new GUIContent("in"), style);
            clicked |= GUILayout.Button("in", style);
            GUILayout.EndArea();
            origin = GUIClip.Unclip(new Vector2(0, 0));
        };
        Frame(kLook, 0, 0, gui);
        AreEqualRects(new Rect(0, 0, 50, 20), inside, "the area's first control sits at the area's own origin");
        Assert.AreEqual(0, origin.x, 0, "the area's clip is closed after it");

        Frame(EventType.MouseDown, 110, 75, gui);
        Frame(EventType.MouseUp, 110, 75, gui);
        Assert.IsTrue(clicked, "the button in the area clicks at its screen place");

        // In the used event an area is opened but not closed: its empty clip rectangle stays on top.
        bool clipOpen = false;
        Pass(EventType.Used, 5, 5, () =>
        {
            GUILayout.BeginArea(new Rect(100, 50, 200, 100));
            GUILayout.EndArea();
            clipOpen = !GUIClip.enabled;
        });
        Assert.IsTrue(clipOpen, "EndArea in the used event leaves the area's clip open");
        Frame(kLook, 0, 0, gui);
        AreEqualRects(new Rect(0, 0, 50, 20), inside, "the next frame starts over");
    }

    [Test]
    public static void LayoutControlsCheckTheyRunInAPass()
    {
        GUITestSupport.Throws<ArgumentException>(() => GUILayout.Label("x"), "a label outside OnGUI");
        GUITestSupport.Throws<ArgumentException>(() => GUILayoutUtility.GetRect(new GUIContent("x"), GUIStyle.none), "a content request");
        GUITestSupport.Throws<ArgumentException>(() => GUILayout.BeginArea(new Rect(0, 0, 10, 10)), "an area");
    }
}
