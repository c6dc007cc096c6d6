using System;
using VemtaEngine;
using VemtaTesting;

// The automatic layout across the events of a frame: requests in the layout event get a dummy
// rectangle, the tree is laid out, and the same requests in a later event get their rectangles.
public class LayoutFrontEndTests
{
    const int kOwner = 2601;

    // Runs one OnGUI-like pass of the given event type for a made-up script instance.
    static void Pass(EventType type, Action gui)
    {
        Event saved = Event.current;
        Event e = new Event();
        e.type = type;
        Event.current = e;
        try
        {
            GUILayoutUtility.Begin(kOwner);
            gui();
            GUILayoutUtility.Layout();
        }
        finally
        {
            Event.current = saved;
        }
    }

    static Rect[] Frame(int count, Action<Rect[]> gui)
    {
        Rect[] layoutRects = new Rect[count];
        Rect[] repaintRects = new Rect[count];
        Pass(EventType.Layout, () => gui(layoutRects));
        foreach (Rect r in layoutRects)
            Assert.AreEqual(GUITestSupport.Show(new Rect(0, 0, 1, 1)), GUITestSupport.Show(r), "a layout request gets the dummy rectangle");
        Pass(EventType.Repaint, () => gui(repaintRects));
        return repaintRects;
    }

    static GUIStyle Plain()
    {
        GUIStyle style = new GUIStyle();
        style.stretchWidth = false;
        return style;
    }

    [Test]
    public static void ControlsInAHorizontalGroupSitSideBySide()
    {
        GUIStyle plain = Plain();
        Rect[] rects = Frame(2, r =>
        {
            GUILayout.BeginHorizontal();
            r[0] = GUILayoutUtility.GetRect(50, 20, plain);
            r[1] = GUILayoutUtility.GetRect(100, 20, plain);
            GUILayout.EndHorizontal();
        });
        Assert.AreEqual(GUITestSupport.Show(new Rect(0, 0, 50, 20)), GUITestSupport.Show(rects[0]), "first");
        Assert.AreEqual(GUITestSupport.Show(new Rect(50, 0, 100, 20)), GUITestSupport.Show(rects[1]), "second");
    }

    [Test]
    public static void FlexibleSpaceTakesTheSurplus()
    {
        GUIStyle stretching = new GUIStyle();
        Rect[] rects = Frame(2, r =>
        {
            GUILayout.BeginHorizontal(GUILayout.Width(1000));
            r[0] = GUILayoutUtility.GetRect(10, 10, stretching);
            GUILayout.FlexibleSpace();
            r[1] = GUILayoutUtility.GetRect(10, 10, stretching);
            GUILayout.EndHorizontal();
        });
        // 980 pixels of surplus split 1 : 10000 : 1.
        Assert.AreEqual(10 + 980f / 10002, rects[0].width, 0.5, "first control's share");
        Assert.IsTrue(rects[1].x > 985, "the second control is pushed to the far end, at " + rects[1].x);
    }

    [Test]
    public static void ATreeWiderThanTheScreenGetsTheScreenWidth()
    {
        GUIStyle stretching = new GUIStyle();
        Rect[] rects = Frame(1, r => { r[0] = GUILayoutUtility.GetRect(Screen.width + 500, 10, stretching); });
        Assert.AreEqual(Screen.width, rects[0].width, 0, "width");
    }

    [Test]
    public static void SpacesAndOptions()
    {
        GUIStyle plain = Plain();
        Rect[] rects = Frame(2, r =>
        {
            r[0] = GUILayoutUtility.GetRect(10, 10, plain);
            GUILayout.Space(7);
            r[1] = GUILayoutUtility.GetRect(10, 10, plain, GUILayout.Height(25));
        });
        Assert.AreEqual(17, rects[1].y, 0, "below the first control and the space");
        Assert.AreEqual(25, rects[1].height, 0, "the height option");
        Assert.AreEqual(1, (int)GUILayout.ExpandWidth(true).value, "expand is the integer 1");
        Assert.AreEqual(30f, (float)GUILayout.MinWidth(30).value, "min width");
    }

    [Test]
    public static void AMismatchedLaterPassNamesTheEvent()
    {
        GUIStyle plain = Plain();
        int requests = 1;
        Action gui = () => { for (int i = 0; i < requests; i++) GUILayoutUtility.GetRect(10, 10, plain); };
        Pass(EventType.Layout, gui);
        requests = 2;
        ArgumentException error = GUITestSupport.ThrowsAndReturns<ArgumentException>(() => Pass(EventType.Repaint, gui), "one request too many");
        Assert.IsTrue(error.Message.Contains("Repaint"), "the message names the event: " + error.Message);

        Pass(EventType.Layout, () => GUILayoutUtility.GetRect(10, 10, plain));
        error = GUITestSupport.ThrowsAndReturns<ArgumentException>(() => Pass(EventType.KeyDown, () =>
        {
            GUILayout.BeginVertical();
            GUILayout.EndVertical();
        }), "a group where a control was recorded");
        Assert.IsTrue(error.Message.Contains("KeyDown"), "the message names the event: " + error.Message);

        // The used event opens and closes groups and hands out dummy rectangles without looking.
        Pass(EventType.Used, () =>
        {
            GUILayout.BeginHorizontal();
            Assert.AreEqual(1, GUILayoutUtility.GetRect(300, 300, plain).width, 0, "dummy in the used event");
            GUILayout.EndHorizontal();
        });
        GUITestSupport.Throws<ArgumentException>(() => GUILayoutUtility.CreateGroupOfType(typeof(GUILayoutEntry)), "not a group type");
        Assert.IsTrue(GUILayoutUtility.CreateGroupOfType(typeof(GUIScrollGroup)) is GUIScrollGroup, "scroll groups by type");
    }
}
