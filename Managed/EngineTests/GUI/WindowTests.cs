using System;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Windows through frames run the way the GUI manager runs them: the windows' own pass first (input
// bookkeeping and the target window's function), then the script's OnGUI, whose pass ends with the
// windows' layout or repaint.
public class WindowTests
{
    const int kOwner = 2603;
    static readonly List<string> s_Ran = new List<string>();

    static Event MakeEvent(EventType type, float x, float y)
    {
        Event e = new Event();
        e.type = type;
        e.m_MousePosition = new Vector2(x, y);
        return e;
    }

    // One event of a frame; returns whether something used it.
    static bool Frame(EventType type, float x, float y, Action onGUI)
    {
        s_Ran.Clear();
        IDList list = GUIUtility.GetInGameWindowsIDList();
        Event windowsEvent = MakeEvent(type, x, y);
        GUIUtility.BeginGUI(windowsEvent, 0, 0, true, list);
        try
        {
            GUI.BeginWindows(windowsEvent, 0, list, 0);
        }
        finally
        {
            GUIUtility.EndGUI(false, false, list);
        }
        bool input = type != EventType.Layout && type != EventType.Repaint;
        if (input && windowsEvent.rawType == EventType.Used)
            return true;
        Event scriptEvent = MakeEvent(type, x, y);
        GUIUtility.BeginGUI(scriptEvent, 0, kOwner, true, list);
        try
        {
            onGUI();
        }
        finally
        {
            GUIUtility.EndGUI(true, true, list);
        }
        return scriptEvent.rawType == EventType.Used;
    }

    // Layout, the event, then repaint, as one frame of the player does.
    static void FullFrame(EventType type, float x, float y, Action onGUI)
    {
        Frame(EventType.Layout, x, y, onGUI);
        Frame(type, x, y, onGUI);
        List<string> ran = new List<string>(s_Ran);
        Frame(EventType.Repaint, x, y, onGUI);
        s_Ran.Clear();
        s_Ran.AddRange(ran);
    }

    static GUI.WindowFunction Recording(string name)
    {
        return id =>
        {
            s_Ran.Add(name + " " + Event.current.type);
            if (GUI.Button(new Rect(0, 0, 1000, 1000), "", GUIStyle.none))
                s_Ran.Add(name + " clicked");
        };
    }

    static Dictionary<int, Rect> s_Rects = new Dictionary<int, Rect>();

    static Action Windows(params int[] ids)
    {
        return () =>
        {
            foreach (int id in ids)
            {
                Rect r;
                if (!s_Rects.TryGetValue(id, out r))
                    r = new Rect(50 * (id - 1), 50 * (id - 1), 100, 100);
                s_Rects[id] = GUI.Window(id, r, Recording("w" + id), "", GUIStyle.none);
            }
        };
    }

    static string Orders(params int[] ids)
    {
        string orders = "";
        foreach (int id in ids)
        {
            GUI.WindowRecord w = GUI.FindWindow(id);
            orders += (orders.Length > 0 ? " " : "") + (w == null ? "gone" : w.order.ToString());
        }
        return orders;
    }

    static void Clear()
    {
        s_Rects.Clear();
        Frame(EventType.Layout, 0, 0, () => {});
        GUIUtility.hotControl = 0;
        Frame(EventType.MouseDown, -50, -50, () => {});
    }

    [Test]
    public static void APressGoesToTheFrontWindowWhichIsDrawnLast()
    {
        Clear();
        Action both = Windows(1, 2);
        FullFrame(EventType.MouseMove, 500, 500, both);
        Assert.AreEqual("0 1", Orders(1, 2), "registered in order, the first in front");

        FullFrame(EventType.MouseDown, 75, 75, both);
        Assert.AreEqual("w1 MouseDown", string.Join(",", s_Ran), "the overlap belongs to the front window only");
        Assert.AreEqual(1, GUI.focusedWindow, "which gets focus");
        FullFrame(EventType.MouseUp, 75, 75, both);
        Assert.AreEqual("w1 MouseUp,w1 clicked", string.Join(",", s_Ran), "its button clicks");

        FullFrame(EventType.MouseDown, 140, 140, both);
        Assert.AreEqual("w2 MouseDown", string.Join(",", s_Ran), "outside the overlap the back window is hit");
        Assert.AreEqual("1 0", Orders(1, 2), "and comes to the front");
        Frame(EventType.Repaint, 500, 500, both);
        Assert.AreEqual("w1 Repaint,w2 Repaint", string.Join(",", s_Ran), "drawn back to front: the pressed one last");
        FullFrame(EventType.MouseUp, 140, 140, both);
        FullFrame(EventType.MouseDown, 75, 75, both);
        Assert.AreEqual("w2 MouseDown", string.Join(",", s_Ran), "the overlap now goes to it");
        FullFrame(EventType.MouseUp, 75, 75, both);

        FullFrame(EventType.KeyDown, 500, 500, both);
        Assert.AreEqual("w2 KeyDown", string.Join(",", s_Ran), "keys go to the focused window");
        FullFrame(EventType.MouseDown, 500, 500, both);
        Assert.AreEqual(-1, GUI.focusedWindow, "a press outside every window clears the focus");
        FullFrame(EventType.KeyDown, 500, 500, both);
        Assert.AreEqual("", string.Join(",", s_Ran), "and then no window gets keys");
    }

    [Test]
    public static void UnregisteredWindowsAreGoneAfterTheLayout()
    {
        Clear();
        FullFrame(EventType.MouseMove, 500, 500, Windows(1, 2, 3));
        Frame(EventType.Layout, 500, 500, Windows(1, 3));
        Assert.AreEqual("0 gone 2", Orders(1, 2, 3), "the window not registered is dropped");
        Frame(EventType.Layout, 500, 500, Windows(1, 3, 2));
        Assert.AreEqual("0 2", Orders(1, 2), "registered again, it comes at the back");
    }

    [Test]
    public static void BringingToTheBackTakesEffectAtTheNextPress()
    {
        Clear();
        Action three = Windows(1, 2, 3);
        FullFrame(EventType.MouseMove, 500, 500, three);
        FullFrame(EventType.MouseMove, 500, 500, () => { three(); GUI.BringWindowToBack(1); });
        Assert.AreEqual("10000 1 2", Orders(1, 2, 3), "the request stands until a press");
        FullFrame(EventType.MouseDown, 60, 60, three);
        Assert.AreEqual("w2 MouseDown", string.Join(",", s_Ran), "where 1 and 2 overlap, 2 is now in front");
        Assert.AreEqual("2 0 1", Orders(1, 2, 3), "renumbered: the pressed one 0, the one sent back last");
        FullFrame(EventType.MouseUp, 60, 60, three);

        FullFrame(EventType.MouseMove, 500, 500, () => { three(); GUI.BringWindowToFront(3); });
        Assert.AreEqual("2 0 -1", Orders(1, 2, 3), "a front request");
        FullFrame(EventType.MouseDown, 500, 500, three);
        Assert.AreEqual("", string.Join(",", s_Ran), "a press outside every window runs none");
        Assert.AreEqual("2 1 0", Orders(1, 2, 3), "but renumbers after the request");
    }

    [Test]
    public static void DraggingMovesTheWindowUntilRelease()
    {
        Clear();
        Rect given = new Rect(10, 10, 100, 80), returned = given;
        Action window = () => returned = GUI.Window(7, given, id => GUI.DragWindow(new Rect(0, 0, 100, 20)), "", GUIStyle.none);
        FullFrame(EventType.MouseMove, 500, 500, window);
        FullFrame(EventType.MouseDown, 20, 15, window);
        Assert.IsTrue(GUIUtility.hotControl != 0, "a press on the drag area takes the pointer");
        FullFrame(EventType.MouseDrag, 50, 45, window);
        Assert.AreEqual(GUITestSupport.Show(new Rect(40, 40, 100, 80)), GUITestSupport.Show(returned),
                        "the script's rectangle is ignored: the dragged one comes back");
        given = returned;
        FullFrame(EventType.MouseDrag, 60, 65, window);
        Assert.AreEqual(GUITestSupport.Show(new Rect(50, 60, 100, 80)), GUITestSupport.Show(returned), "and follows the pointer");
        given = returned;
        FullFrame(EventType.MouseUp, 60, 65, window);
        Assert.AreEqual(0, GUIUtility.hotControl, "the release lets go");
        given = new Rect(0, 0, 100, 80);
        FullFrame(EventType.MouseMove, 500, 500, window);
        Assert.AreEqual(GUITestSupport.Show(given), GUITestSupport.Show(returned), "after the drag the script's rectangle holds");

        FullFrame(EventType.MouseDown, 50, 70, window);
        Assert.AreEqual(0, GUIUtility.hotControl, "a press outside the drag area does not drag");
    }

    [Test]
    public static void AThrowingWindowFunctionLeavesNoWindowBehind()
    {
        Clear();
        Action throwing = () => GUI.Window(9, new Rect(0, 0, 50, 50), id => { throw new InvalidOperationException("window failed"); }, "", GUIStyle.none);
        GUITestSupport.Throws<InvalidOperationException>(() => Frame(EventType.Layout, 0, 0, throwing), "the exception reaches the pass");
        Assert.AreEqual(-1, GUI.currentWindowID, "no window is current afterwards");
        Assert.IsTrue(GUIStyle.showKeyboardFocus, "keyboard focus shows again");
        bool clean = false;
        ControlTests.Pass(EventType.MouseDown, 30, 40, () => clean = Event.current.mousePosition.y == 40);
        Assert.IsTrue(clean, "and the next pass starts without the window's clip rectangle");
    }

    [Test]
    public static void MisusedWindowCallsReportTheirError()
    {
        Clear();
        ControlTests.Pass(EventType.Repaint, 0, 0, () => GUI.DragWindow());
        LogCapture.Take(LogType.Error, "inside a window function", 1);
        ControlTests.Pass(EventType.Repaint, 0, 0, () => GUI.BringWindowToFront(42));
        LogCapture.Take(LogType.Error, "no window with ID 42", 1);
        GUITestSupport.Throws<ArgumentException>(() => GUI.FocusWindow(1), "FocusWindow outside OnGUI");
        GUITestSupport.Throws<ArgumentException>(() => GUI.Window(1, new Rect(), id => {}, "x"), "Window outside OnGUI");
    }
}
