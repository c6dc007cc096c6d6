using System;
using VemtaEngine;
using VemtaTesting;

// The layout engine on hand-built trees: size gathering, distribution, margins, options and scroll
// groups, checked against rectangles worked out by hand.
public class LayoutEngineTests
{
    static GUILayoutEntry Fixed(float width, float height, GUIStyle style)
    {
        GUILayoutEntry entry = new GUILayoutEntry(width, width, height, height, style ?? NoStretch());
        return entry;
    }

    static GUIStyle NoStretch()
    {
        GUIStyle style = new GUIStyle();
        style.stretchWidth = false;
        return style;
    }

    static GUILayoutGroup Horizontal(float spacing, params GUILayoutEntry[] children)
    {
        GUILayoutGroup group = new GUILayoutGroup();
        group.isVertical = false;
        group.spacing = spacing;
        foreach (GUILayoutEntry child in children)
            group.Add(child);
        return group;
    }

    static void Layout(GUILayoutEntry root, float x, float y, float width, float height)
    {
        root.CalcWidth();
        root.PlaceHorizontal(x, width);
        root.CalcHeight();
        root.PlaceVertical(y, height);
    }

    static void Expect(float x, float width, GUILayoutEntry entry, string what)
    {
        Assert.AreEqual(x, entry.rect.x, 0, what + " x");
        Assert.AreEqual(width, entry.rect.width, 0, what + " width");
    }

    [Test]
    public static void HorizontalGroupsPlaceChildrenSideBySide()
    {
        GUILayoutEntry a = Fixed(50, 20, null), b = Fixed(100, 20, null);
        Layout(Horizontal(4, a, b), 10, 0, 200, 20);
        Expect(10, 50, a, "first label");
        Expect(64, 100, b, "second label after the spacing");

        // Margins between neighbours combine by the larger one; the outer margins go to the group.
        GUILayoutEntry c = Fixed(50, 20, Margins(3, 6)), d = Fixed(100, 20, Margins(8, 5));
        GUILayoutGroup group = Horizontal(4, c, d);
        Layout(group, 10, 0, 200, 20);
        Expect(10, 50, c, "first label with margins");
        Expect(10 + 50 + 4 + 8, 100, d, "second label after spacing and the larger margin");
        Assert.AreEqual(3, group.margin.left, "a style-less group passes the first child's left margin on");
        Assert.AreEqual(5, group.margin.right, "and the last child's right margin");
    }

    static GUIStyle Margins(int left, int right)
    {
        GUIStyle style = GUITestSupport.StyleWithMargin(left, right, 0, 0);
        style.stretchWidth = false;
        return style;
    }

    [Test]
    public static void WidthsGrowInProportionThenBySurplusWeight()
    {
        // Both children take the same fraction of their own range: t = (60 - 40) / (90 - 40).
        GUILayoutEntry a = new GUILayoutEntry(10, 20, 5, 5, NoStretch());
        GUILayoutEntry b = new GUILayoutEntry(30, 70, 5, 5, NoStretch());
        Layout(Horizontal(0, a, b), 0, 0, 60, 5);
        Expect(0, 14, a, "proportional first");
        Expect(14, 46, b, "proportional second");

        // Beyond the sum of the maxima the surplus is split by stretch weight.
        GUILayoutEntry c = Fixed(10, 5, null), d = Fixed(10, 5, null);
        c.stretchWidth = 1;
        d.stretchWidth = 3;
        Layout(Horizontal(0, c, d), 0, 0, 100, 5);
        Expect(0, 30, c, "weight 1 of 80 surplus");
        Expect(30, 70, d, "weight 3 of 80 surplus");
    }

    [Test]
    public static void PositionsRoundHalfToEven()
    {
        float[][] cases = { new[] { 2.5f, 2f }, new[] { 3.5f, 4f }, new[] { 4.5f, 4f }, new[] { 5.25f, 5f } };
        foreach (float[] c in cases)
        {
            GUILayoutEntry child = Fixed(10, 10, null);
            Layout(Horizontal(0, child), c[0], 0, 10, 10);
            Assert.AreEqual(c[1], child.rect.x, 0, "group at x " + c[0]);
        }
    }

    [Test]
    public static void EmptyGroupIsItsPadding()
    {
        GUIStyle padded = new GUIStyle();
        padded.padding.left = 3;
        padded.padding.right = 5;
        padded.padding.top = 7;
        padded.padding.bottom = 11;
        GUILayoutGroup group = new GUILayoutGroup(padded, null);
        int stretchBefore = group.stretchWidth;
        Layout(group, 0, 0, 100, 100);
        Assert.AreEqual(8, group.minWidth, 0, "min width");
        Assert.AreEqual(8, group.maxWidth, 0, "max width");
        Assert.AreEqual(18, group.minHeight, 0, "min height");
        Assert.AreEqual(18, group.maxHeight, 0, "max height");
        Assert.AreEqual(stretchBefore, group.stretchWidth, "stretch stays as the style set it");
    }

    [Test]
    public static void VerticalGroupStacksWithPaddingAndLargerMargins()
    {
        GUIStyle padded = new GUIStyle();
        padded.padding.left = 6;
        padded.padding.right = 6;
        padded.padding.top = 2;
        padded.padding.bottom = 2;
        GUILayoutEntry a = new GUILayoutEntry(10, 10, 20, 20, GUITestSupport.StyleWithMargin(4, 4, 4, 3));
        GUILayoutEntry b = new GUILayoutEntry(10, 10, 30, 30, GUITestSupport.StyleWithMargin(9, 0, 5, 4));
        GUILayoutGroup group = new GUILayoutGroup(padded, null);
        group.Add(a);
        group.Add(b);
        Layout(group, 100, 50, 80, 200);
        // The stretching children span the group minus the larger of padding and their own margin.
        Assert.AreEqual(GUITestSupport.Show(new Rect(106, 54, 68, 20)), GUITestSupport.Show(a.rect), "first child");
        Assert.AreEqual(GUITestSupport.Show(new Rect(109, 54 + 20 + 5, 65, 30)), GUITestSupport.Show(b.rect), "second child");
        // The widest child with its margins, less the smallest outer margins, plus the larger of those and the padding.
        Assert.AreEqual(19 - 4 + 6 + 6, group.minWidth, 0, "min width");
        Assert.AreEqual(4 + 20 + 5 + 30 + 4, group.minHeight, 0, "stacked heights with margins");
    }

    [Test]
    public static void OnlyAHeightOptionSwitchesTheWidthPassToPadding()
    {
        GUILayoutOption[][] options =
        {
            new[] { new GUILayoutOption(GUILayoutOption.Type.fixedWidth, 120f) },
            new[] { new GUILayoutOption(GUILayoutOption.Type.fixedHeight, 40f) },
        };
        int[] expectedGroupLeft = { 7, 0 };
        for (int i = 0; i < options.Length; i++)
        {
            GUILayoutGroup group = new GUILayoutGroup(null, options[i]);
            group.Add(Fixed(10, 10, Margins(7, 2)));
            group.CalcWidth();
            Assert.AreEqual(expectedGroupLeft[i], group.margin.left, "group margin with option " + options[i][0].type);
        }
    }

    [Test]
    public static void OptionsSetSizesAndStretch()
    {
        GUILayoutEntry entry = new GUILayoutEntry(0, 0, 0, 0, null, new[] {
            new GUILayoutOption(GUILayoutOption.Type.minWidth, 40f),
            new GUILayoutOption(GUILayoutOption.Type.maxWidth, 30f),
            new GUILayoutOption(GUILayoutOption.Type.minHeight, 25f),
            new GUILayoutOption(GUILayoutOption.Type.stretchHeight, 2),
            new GUILayoutOption((GUILayoutOption.Type)14, "ignored"),
        });
        Assert.AreEqual(30, entry.minWidth, 0, "a lower max width pulls the min down");
        Assert.AreEqual(30, entry.maxWidth, 0, "max width");
        Assert.AreEqual(0, entry.stretchWidth, "a max width stops stretching");
        Assert.AreEqual(25, entry.minHeight, 0, "min height");
        Assert.AreEqual(25, entry.maxHeight, 0, "max height raised to the min");
        Assert.AreEqual(2, entry.stretchHeight, "stretch height");

        GUILayoutGroup group = new GUILayoutGroup(null, new[] { new GUILayoutOption(GUILayoutOption.Type.spacing, 6) });
        Assert.AreEqual(6, group.spacing, 0, "spacing option on a group");

        // A max width of 0 counts as not set: the group derives it from its children.
        GUILayoutGroup unset = new GUILayoutGroup(null, new[] { new GUILayoutOption(GUILayoutOption.Type.maxWidth, 0f) });
        unset.Add(Fixed(45, 10, null));
        unset.CalcWidth();
        Assert.AreEqual(45, unset.maxWidth, 0, "derived max width");

        GUITestSupport.Throws<InvalidCastException>(
            () => new GUILayoutEntry(0, 0, 0, 0, null, new[] { new GUILayoutOption(GUILayoutOption.Type.fixedWidth, 3) }),
            "an int where a float size belongs");
    }

    [Test]
    public static void SpacesTakeNoMarginsOrSpacing()
    {
        GUILayoutEntry a = Fixed(20, 10, Margins(0, 5)), b = Fixed(20, 10, Margins(5, 0));
        GUILayoutEntry space = new GUILayoutEntry(8, 8, 0, 0, GUILayoutUtility.spacerStyle);
        GUILayoutGroup group = Horizontal(2, a, space, b);
        Layout(group, 0, 0, 100, 10);
        Expect(0, 20, a, "before the space");
        Expect(22, 8, space, "the space follows the spacing");
        Expect(22 + 8 + 2 + 5, 20, b, "after the space the margin of the child before it still counts");
        Assert.AreEqual(20 + 8 + 20 + 2 + 5, group.minWidth, 0, "the group's width counts spacing once per child");
    }

    [Test]
    public static void ScrollGroupLaysWideContentOutAtItsOwnWidth()
    {
        GUIScrollGroup scroll = new GUIScrollGroup();
        GUILayoutEntry wide = Fixed(300, 50, null);
        scroll.Add(wide);
        Layout(scroll, 0, 0, 100, 100);
        Assert.IsTrue(scroll.horizontalBarNeeded, "the horizontal bar is needed");
        Assert.AreEqual(100, scroll.rect.width, 0, "the group keeps its own width");
        Assert.AreEqual(300, scroll.viewWidth, 0, "the view is as wide as the content");
        Expect(0, 300, wide, "the content");

        GUIScrollGroup roomy = new GUIScrollGroup();
        roomy.Add(Fixed(80, 50, null));
        Layout(roomy, 0, 0, 100, 100);
        Assert.IsFalse(roomy.horizontalBarNeeded, "content that fits needs no bar");
        Assert.AreEqual(100, roomy.viewWidth, 0, "the view is the available width");
    }

    [Test]
    public static void GetNextPastTheRecordedChildrenNamesTheMismatch()
    {
        GUILayoutGroup group = Horizontal(0, Fixed(1, 1, null));
        group.GetNext();
        ArgumentException error = GUITestSupport.ThrowsAndReturns<ArgumentException>(() => group.GetNext(), "second request");
        Assert.IsTrue(error.Message.Contains("control 1") && error.Message.Contains("only 1 control"), "message: " + error.Message);
        group.RewindChildren();
        Assert.IsNotNull(group.GetNext(), "rewinding starts over");
    }
}
