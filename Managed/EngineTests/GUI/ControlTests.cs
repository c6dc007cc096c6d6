using System;
using VemtaEngine;
using VemtaTesting;

// Basic controls through real GUI passes (the engine's clip stack and control-ID list), driven by
// made-up pointer events.
public class ControlTests
{
    const int kOwner = 2602;
    static readonly Rect kButton = new Rect(10, 10, 100, 30);

    // One pass of the given event at the pointer position; returns whether the event was used.
    internal static bool Pass(EventType type, float x, float y, Action gui)
    {
        return PassWith(type, x, y, new Vector2(), gui);
    }

    internal static bool PassWith(EventType type, float x, float y, Vector2 delta, Action gui)
    {
        IDList list = GUIUtility.GetInGameWindowsIDList();
        Event e = new Event();
        e.type = type;
        e.m_MousePosition = new Vector2(x, y);
        e.m_Delta = delta;
        GUIUtility.BeginGUI(e, 0, kOwner, false, list);
        try
        {
            gui();
        }
        finally
        {
            GUIUtility.EndGUI(false, false, list);
        }
        return e.rawType == EventType.Used;
    }

    static bool Click(EventType type, float x, float y)
    {
        bool clicked = false;
        Pass(type, x, y, () => clicked = GUI.Button(kButton, "OK"));
        return clicked;
    }

    [Test]
    public static void ButtonsClickOnlyForPressAndReleaseInside()
    {
        Assert.IsFalse(Click(EventType.MouseDown, 20, 20), "a press is not a click");
        Assert.IsTrue(GUIUtility.hotControl != 0, "the pressed button is hot");
        Assert.IsTrue(Pass(EventType.MouseDrag, 500, 500, () => GUI.Button(kButton, "OK")), "while hot it uses every drag");
        Assert.IsTrue(Click(EventType.MouseUp, 30, 25), "released inside: a click");
        Assert.AreEqual(0, GUIUtility.hotControl, "the release clears hot");

        Click(EventType.MouseDown, 20, 20);
        Assert.IsFalse(Click(EventType.MouseUp, 300, 300), "released outside: no click");
        Assert.AreEqual(0, GUIUtility.hotControl, "and hot is cleared");

        Assert.IsFalse(Click(EventType.MouseDown, 300, 300), "a press outside");
        Assert.AreEqual(0, GUIUtility.hotControl, "does not make the button hot");
        Assert.IsFalse(Click(EventType.MouseUp, 20, 20), "so a release inside is no click");
    }

    [Test]
    public static void TogglesFlipOnAClickAndReportTheChange()
    {
        bool value = false;
        Action toggle = () => value = GUI.Toggle(kButton, value, "Sound");
        Pass(EventType.MouseDown, 20, 20, toggle);
        Assert.IsFalse(value, "a press does not flip");
        Assert.IsFalse(GUI.changed, "nor change");
        bool changedAfterRelease = false;
        Pass(EventType.MouseUp, 20, 20, () => { toggle(); changedAfterRelease = GUI.changed; });
        Assert.IsTrue(value, "the click flips");
        Assert.IsTrue(changedAfterRelease, "and sets changed");
        Pass(EventType.MouseUp, 20, 20, toggle);
        Assert.IsTrue(value, "a release that is not the toggle's keeps the value");
    }

    [Test]
    public static void ControlsOutsideAPassThrow()
    {
        GUITestSupport.Throws<ArgumentException>(() => GUI.Button(kButton, "OK"), "a button outside OnGUI");
        GUITestSupport.Throws<ArgumentException>(() => { GUISkin unused = GUI.skin; }, "the skin outside OnGUI");
    }

    [Test]
    public static void TexturesScaleIntoTheirRectangle()
    {
        Rect position = new Rect(10, 20, 100, 100);
        // mode, image aspect -> screen rectangle, source rectangle
        object[][] cases =
        {
            new object[] { ScaleMode.ScaleToFit, 2f, new Rect(10, 45, 100, 50), new Rect(0, 0, 1, 1) },
            new object[] { ScaleMode.ScaleToFit, 0.5f, new Rect(35, 20, 50, 100), new Rect(0, 0, 1, 1) },
            new object[] { ScaleMode.ScaleAndCrop, 2f, position, new Rect(0.25f, 0, 0.5f, 1) },
            new object[] { ScaleMode.ScaleAndCrop, 0.5f, position, new Rect(0, 0.25f, 1, 0.5f) },
            new object[] { ScaleMode.StretchToFill, 2f, position, new Rect(0, 0, 1, 1) },
        };
        foreach (object[] c in cases)
        {
            Rect screen, source;
            Assert.IsTrue(GUI.CalculateScaledTextureRects(position, (ScaleMode)c[0], (float)c[1], out screen, out source), c[0] + " draws");
            Assert.AreEqual(GUITestSupport.Show((Rect)c[2]), GUITestSupport.Show(screen), c[0] + " " + c[1] + " screen");
            Assert.AreEqual(GUITestSupport.Show((Rect)c[3]), GUITestSupport.Show(source), c[0] + " " + c[1] + " source");
        }
        Rect s1, s2;
        Assert.IsFalse(GUI.CalculateScaledTextureRects(position, (ScaleMode)7, 1, out s1, out s2), "an unknown mode draws nothing");
    }

    [Test]
    public static void ButtonGridsLayOutRowsAndPickTheNearestCell()
    {
        GUIStyle style = GUITestSupport.StyleWithMargin(4, 4, 6, 2);
        Rect[] cells = GUI.CalcButtonGridCells(new Rect(10, 20, 104, 100), 5, 2, style, style, style, style);
        Assert.AreEqual(5, cells.Length, "one cell per content");
        // 2 columns of (104 - 4) / 2, 3 rows of (100 - 2 * 6) / 3
        Assert.AreEqual(GUITestSupport.Show(new Rect(10, 20, 50, 88f / 3)), GUITestSupport.Show(cells[0]), "first cell");
        Assert.AreEqual(GUITestSupport.Show(new Rect(64, 20, 50, 88f / 3)), GUITestSupport.Show(cells[1]), "second cell after the margin");
        Assert.AreEqual(10, cells[4].x, 0, "the fifth content starts the third row");
        Assert.AreEqual(20 + 2 * (88f / 3 + 6), cells[4].y, 0.001, "third row");

        // Released in the gap between two cells: the nearer one.
        float[][] points = { new[] { 61f, 30f, 0f }, new[] { 63f, 30f, 1f }, new[] { 30f, 30f, 0f }, new[] { 500f, 500f, 3f } };
        foreach (float[] p in points)
            Assert.AreEqual((int)p[2], GUI.SelectionAt(cells, new Vector2(p[0], p[1]), true), "nearest to " + p[0] + ", " + p[1]);
        Assert.AreEqual(-1, GUI.SelectionAt(cells, new Vector2(62, 30), false), "in a gap without nearest");

        Rect[] column = GUI.CalcButtonGridCells(new Rect(0, 0, 50, 90), 3, 0, GUIStyle.none, GUIStyle.none, GUIStyle.none, GUIStyle.none);
        Assert.AreEqual(GUITestSupport.Show(new Rect(0, 60, 50, 30)), GUITestSupport.Show(column[2]), "no columns is one column");
    }

    [Test]
    public static void ToolbarsSelectOnRelease()
    {
        GUIContent[] tabs = { new GUIContent("A"), new GUIContent("B") };
        Rect bar = new Rect(0, 0, 200, 20);
        int selected = 0;
        Action toolbar = () => selected = GUI.Toolbar(bar, selected, tabs);
        Pass(EventType.MouseDown, 150, 10, toolbar);
        Assert.AreEqual(0, selected, "a press selects nothing yet");
        Pass(EventType.MouseUp, 150, 10, toolbar);
        Assert.AreEqual(1, selected, "the release over the second tab selects it");
        int kept = 0;
        Pass(EventType.MouseDown, 10, 10, () => kept = GUI.Toolbar(bar, 7, new GUIContent[0]));
        Assert.AreEqual(7, kept, "no contents keep the selection");
    }
}
