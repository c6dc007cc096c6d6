using System;
using VemtaEngine;
using VemtaTesting;

// Sliders through real GUI passes: track presses, drags, reversed and empty ranges, small thumbs,
// and paging on a stepped clock.
public class SliderTests
{
    static GUIStyle Track()
    {
        return new GUIStyle();
    }

    static GUIStyle Thumb(int width)
    {
        GUIStyle thumb = new GUIStyle();
        thumb.padding.left = width / 2;
        thumb.padding.right = width - width / 2;
        return thumb;
    }

    // One event on a horizontal slider of the given range along a track 100 pixels plus the thumb.
    static float Slide(EventType type, float x, float value, float start, float end, int thumbWidth, float size = 0)
    {
        float result = value;
        GUIStyle track = Track(), thumb = Thumb(thumbWidth);
        Rect position = new Rect(0, 0, 100 + thumbWidth, 20);
        ControlTests.Pass(type, x, 10, () =>
        {
            int id = GUIUtility.GetControlID("Slider".GetHashCode(), FocusType.Pointer, position);
            result = GUI.Slider(position, value, size, start, end, track, thumb, true, id);
        });
        return result;
    }

    [Test]
    public static void TrackPressesCentreTheThumbAndDrag()
    {
        float v = Slide(EventType.MouseDown, 60, 0, 0, 100, 10);
        Assert.AreEqual(55, v, 0.001, "the thumb's centre goes under the pointer");
        v = Slide(EventType.MouseDrag, 70, v, 0, 100, 10);
        Assert.AreEqual(65, v, 0.001, "and the drag follows from there");
        v = Slide(EventType.MouseDrag, 500, v, 0, 100, 10);
        Assert.AreEqual(100, v, 0.001, "clamped to the range");
        Slide(EventType.MouseUp, 500, v, 0, 100, 10);
        Assert.AreEqual(0, GUIUtility.hotControl, "the release lets go");
    }

    [Test]
    public static void ReversedRangesDragRightToLowerValues()
    {
        float v = Slide(EventType.MouseDown, 5, 100, 100, 0, 10);
        Assert.AreEqual(100, v, 0.001, "the thumb of 100 sits at the left");
        v = Slide(EventType.MouseDrag, 25, v, 100, 0, 10);
        Assert.AreEqual(80, v, 0.001, "dragging right lowers the value");
        Slide(EventType.MouseUp, 25, v, 100, 0, 10);
    }

    [Test]
    public static void SmallThumbsAreGrabbedBesideThem()
    {
        // The thumb of 4 pixels for 50 spans 50 to 54; its hit area is 12 pixels around its centre.
        foreach (float x in new[] { 46.5f, 57.5f })
        {
            float v = Slide(EventType.MouseDown, x, 50, 0, 100, 4);
            Assert.AreEqual(50, v, 0.001, "grabbed at " + x + ", not jumped");
            v = Slide(EventType.MouseDrag, x + 10, v, 0, 100, 4);
            Assert.AreEqual(60, v, 0.001, "and dragged from " + x);
            Slide(EventType.MouseUp, x + 10, v, 0, 100, 4);
        }
    }

    [Test]
    public static void EmptyAndNaNRangesReturnTheValue()
    {
        float[][] ranges = { new[] { 3f, 3f }, new[] { float.NaN, 10f }, new[] { 0f, float.NaN } };
        foreach (float[] r in ranges)
        {
            foreach (EventType type in new[] { EventType.MouseDown, EventType.MouseDrag, EventType.MouseUp })
                Assert.AreEqual(7, Slide(type, 30, 7, r[0], r[1], 10), 0, type + " on " + r[0] + ".." + r[1]);
        }
        Assert.AreEqual(0, GUIUtility.hotControl, "nothing was made hot");
    }

    [Test]
    public static void TrackPressesPageByNineTenthsOfTheThumbOnTheClock()
    {
        DateTime t0 = new DateTime(2026, 1, 1, 12, 0, 0);
        GUIClock.Set(t0);
        try
        {
            // Thumb of size 20 over 0..100: 30 pixels at the left; pressing at 80 pages right.
            float v = Slide(EventType.MouseDown, 80, 0, 0, 100, 10, 20);
            Assert.AreEqual(18, v, 0.001, "the press pages at once");
            // held: ms after the press -> value
            float[][] steps = { new[] { 100f, 18f }, new[] { 250f, 36f }, new[] { 270f, 36f }, new[] { 280f, 54f }, new[] { 400f, 54f } };
            foreach (float[] s in steps)
            {
                GUIClock.Set(t0.AddMilliseconds(s[0]));
                v = Slide(EventType.Repaint, 80, v, 0, 100, 10, 20);
                Assert.AreEqual(s[1], v, 0.001, "after " + s[0] + " ms");
            }
            Assert.AreEqual(0, GUIUtility.hotControl, "paging stopped when the thumb reached the pointer");
        }
        finally
        {
            GUIClock.Set(null);
            GUIUtility.hotControl = 0;
        }
    }
}
