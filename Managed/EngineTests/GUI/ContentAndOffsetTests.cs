using System;
using VemtaEngine;
using VemtaTesting;

// GUI contents, their shared temporaries and hints, and rectangle offsets.
public class ContentAndOffsetTests
{
    [Test]
    public static void TemporariesAreSharedPerKindAndKeepTheLastValue()
    {
        GUIContent a = GUIContent.Temp("a");
        GUIContent b = GUIContent.Temp("b");
        Assert.IsTrue(ReferenceEquals(a, b), "the text temporary is one shared object");
        Assert.AreEqual("b", a.text, "the shared text temporary holds the last text");
        Assert.IsFalse(ReferenceEquals(GUIContent.Temp("c", null), a), "text-with-image has its own temporary");
        a.tooltip = "kept";
        Assert.AreEqual("kept", GUIContent.Temp("d").tooltip, "Temp(text) changes only the text");
        a.tooltip = "";

        GUIContent[] many = GUIContent.Temp(new[] { "x", "y" });
        Assert.AreEqual(2, many.Length, "one content per string");
        Assert.IsFalse(ReferenceEquals(many[0], many[1]), "array contents are fresh objects");
        Assert.AreEqual("y", many[1].text, "second string");
        Assert.AreEqual(0, GUIContent.Temp(new string[0]).Length, "an empty array gives an empty array");
        GUITestSupport.Throws<NullReferenceException>(() => GUIContent.Temp((string[])null), "a null string array");
    }

    [Test]
    public static void IDHintDependsOnTheTextOnly()
    {
        Assert.AreEqual(0, new GUIContent((string)null).GetIDHint(), "null text");
        Assert.AreEqual(0, new GUIContent("").GetIDHint(), "empty text");
        GUIContent first = new GUIContent("OK");
        GUIContent second = new GUIContent(first);
        second.tooltip = "other tooltip";
        Assert.AreEqual(first.GetIDHint(), second.GetIDHint(), "equal texts give equal hints");
        Assert.AreEqual(unchecked("OK".GetHashCode() * 37), first.GetIDHint(), "the string hash times 37");
        Assert.IsFalse(new GUIContent("Cancel").GetIDHint() == first.GetIDHint(), "different texts give different hints");
        Assert.AreEqual("", new GUIContent().tooltip, "a new content has an empty tooltip");
    }

    [Test]
    public static void OffsetsGrowAndShrinkRectangles()
    {
        RectOffset offset = new RectOffset();
        offset.left = 3;
        offset.right = 4;
        offset.top = 10;
        offset.bottom = 20;
        Assert.AreEqual(7, offset.horizontal, "left + right");
        Assert.AreEqual(30, offset.vertical, "top + bottom");

        Rect start = new Rect(10, 20, 100, 50);
        Rect grown = offset.Add(start);
        Assert.AreEqual(GUITestSupport.Show(new Rect(7, 10, 107, 80)), GUITestSupport.Show(grown), "Add");
        Assert.AreEqual(GUITestSupport.Show(start), GUITestSupport.Show(offset.Remove(grown)), "Remove undoes Add");
        Rect tiny = offset.Remove(new Rect(0, 0, 5, 5));
        Assert.AreEqual(GUITestSupport.Show(new Rect(3, 10, -2, -25)), GUITestSupport.Show(tiny), "Remove does not clamp");
        Assert.IsTrue(offset.ToString().Contains("3") && offset.ToString().Contains("20"), "the text names the values");
    }

    [Test]
    public static void StyleOffsetsAndStatesBelongToTheirStyle()
    {
        GUIStyle style = new GUIStyle();
        Assert.IsTrue(ReferenceEquals(style, style.padding.m_OwnerStyle), "padding");
        Assert.IsTrue(ReferenceEquals(style, style.margin.m_OwnerStyle), "margin");
        Assert.IsTrue(ReferenceEquals(style, style.onFocused.m_OwnerStyle), "a state");
        Assert.IsNull(new RectOffset().m_OwnerStyle, "a free offset has no owner");
        Assert.AreEqual(true, style.stretchWidth, "styles stretch in width by default");
        Assert.AreEqual(false, style.stretchHeight, "but not in height");
        Assert.AreEqual(new Color(0, 0, 0, 1), style.normal.textColor, "black text");
    }
}
