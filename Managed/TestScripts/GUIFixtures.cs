// Scripts with OnGUI for the GUI dispatch tests (they record into BehaviourTrace), and static
// entries that exercise the GUI bindings and the Event class.
using System;
using System.Reflection;
using VemtaEngine;

// Records every non-layout event it sees as "<name>.<type>", at a GUI depth of its own.
public class GUIDepthScript : MonoBehaviour
{
    protected virtual int Depth { get { return 0; } }
    protected virtual string Label { get { return GetType().Name; } }

    protected virtual void OnGUI()
    {
        GUI.depth = Depth;
        Event e = Event.current;
        if (e.type != EventType.Layout)
            BehaviourTrace.Add(Label + "." + e.type);
    }
}

public class GUIAtZeroA : GUIDepthScript { protected override string Label { get { return "A"; } } }
public class GUIAtOneB : GUIDepthScript
{
    protected override int Depth { get { return 1; } }
    protected override string Label { get { return "B"; } }
}
public class GUIAtOneC : GUIDepthScript
{
    protected override int Depth { get { return 1; } }
    protected override string Label { get { return "C"; } }
}
public class GUIAtMinusOneD : GUIDepthScript
{
    protected override int Depth { get { return -1; } }
    protected override string Label { get { return "D"; } }
}

// Uses every mouse-down it sees.
public class GUIUsesMouseDown : GUIDepthScript
{
    protected override string Label { get { return "User"; } }
    protected override void OnGUI()
    {
        base.OnGUI();
        if (Event.current.type == EventType.MouseDown)
            Event.current.Use();
    }
}

// Disables itself the first time it sees an input event.
public class GUISelfDisabling : GUIDepthScript
{
    protected override string Label { get { return "Quitter"; } }
    protected override void OnGUI()
    {
        base.OnGUI();
        if (Event.current.type != EventType.Layout)
            enabled = false;
    }
}

// Records the position the repaint carries.
public class GUIPositionRecorder : MonoBehaviour
{
    void OnGUI()
    {
        Event e = Event.current;
        if (e.type != EventType.Layout)
            BehaviourTrace.Add("Position." + e.type + "." + e.mousePosition.x + "," + e.mousePosition.y);
    }
}

public class GUIThrowsInRepaint : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            throw new InvalidOperationException("broken OnGUI");
    }
}

// Throws from inside a group, with a control ID taken, in every pass but the layout.
public class GUIThrowsInsideAGroup : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.Layout)
            return;
        GUI.BeginGroup(new Rect(10, 10, 50, 50));
        GUIUtility.GetControlID(FocusType.Passive);
        throw new InvalidOperationException("broken OnGUI in a group");
    }
}

public class GUIExitsInRepaint : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            GUIUtility.ExitGUI();
        BehaviourTrace.Add("Exit.NotReached." + Event.current.type);
    }
}

// Asks for control IDs with the hints A, B, A in every pass and records them.
public class GUIControlIDRecorder : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.Layout)
            return;
        BehaviourTrace.Add(GUIUtility.GetControlID(11, FocusType.Passive) + "," +
                           GUIUtility.GetControlID(22, FocusType.Passive) + "," +
                           GUIUtility.GetControlID(11, FocusType.Passive));
    }
}

public static class GUIFixtures
{
    static object CallInternal(Type type, string name, params object[] args)
    {
        MethodInfo method = type.GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
        return method.Invoke(null, args);
    }

    static object GetProperty(Type type, string name)
    {
        PropertyInfo property =
            type.GetProperty(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
        return property.GetValue(null, null);
    }

    // What code outside any OnGUI pass sees of the GUI: the current event and whether controls refuse.
    public static string OutsideAPass()
    {
        string result = "current " + (Event.current == null ? "null" : Event.current.type.ToString()) + ";";
        try
        {
            GUI.Button(new Rect(0, 0, 10, 10), "x");
            result += "button accepted";
        }
        catch (ArgumentException)
        {
            result += "button refused";
        }
        return result;
    }

    public static int KeyboardControl() { return GUIUtility.keyboardControl; }
    public static void SetKeyboardControl(int id) { GUIUtility.keyboardControl = id; }

    // The constant answers and round trips of the GUI bindings.
    public static string Bindings()
    {
        string result = GetProperty(typeof(GUI), "usePageScrollbars") + ";" +
                        CallInternal(typeof(GUISettings), "Internal_GetCursorFlashSpeed") + ";";
        CallInternal(typeof(GUIUtility), "SetHasKeyboardControl", false);
        result += GUIUtility.systemCopyBuffer.Length + ";";
        GUIUtility.systemCopyBuffer = "abc";
        result += GUIUtility.systemCopyBuffer + ";";
        GUIUtility.systemCopyBuffer = null;
        result += "[" + GUIUtility.systemCopyBuffer + "];";
        CallInternal(typeof(GUIUtility), "SetMouseUsed", true);
        result += CallInternal(typeof(GUIUtility), "GetMouseUsed") + ";";
        result += (CallInternal(typeof(GUIUtility), "Internal_LoadSkin", 5) == null) + ";";
        result += (CallInternal(typeof(GUIUtility), "Internal_LoadSkin", -1) == null);
        return result;
    }

    static void SetField(object target, string name, object value)
    {
        target.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(target, value);
    }

    public static GUIStyle NewStyle() { return new GUIStyle(); }

    public static void SetAlignment(GUIStyle style, int alignment) { SetField(style, "m_Alignment", alignment); }

    public static void DropHoverState(GUIStyle style) { SetField(style, "m_Hover", null); }

    // Applies the style; "null reference" when the engine refused it.
    public static string Apply(GUIStyle style)
    {
        try
        {
            style.Apply();
            return "applied";
        }
        catch (NullReferenceException)
        {
            return "null reference";
        }
    }

    public static string KeyboardEvents()
    {
        string result = "";
        foreach (string key in new string[] { "^#a", "a", "", "#[enter]", "f3", "page down", "Space", "%left" })
        {
            Event e = Event.KeyboardEvent(key);
            result += e.type + ":" + (int)e.modifiers + ":" + (int)e.character + ":" + (int)e.keyCode + ";";
        }
        return result;
    }

    public static string UnknownKey()
    {
        Event e = Event.KeyboardEvent("notakey");
        return e.type + ":" + (int)e.keyCode;
    }

    // The filtered type of a current event with the GUI disabled, and of one that is not current.
    public static string DisabledTypes()
    {
        Event mouseDown = new Event();
        mouseDown.type = EventType.MouseDown;
        Event repaint = new Event();
        repaint.type = EventType.Repaint;
        GUI.enabled = false;
        Event.current = mouseDown;
        string result = (int)mouseDown.type + ";" + (int)repaint.type + ";";
        Event.current = repaint;
        result += (int)repaint.type + ";" + (int)mouseDown.type;
        GUI.enabled = true;
        Event.current = null;
        return result;
    }

    public static string EventEquality()
    {
        Event a = new Event();
        a.type = EventType.Repaint;
        Event b = new Event();
        b.type = EventType.Repaint;
        Event k1 = Event.KeyboardEvent("a");
        Event k2 = Event.KeyboardEvent("a");
        return a.Equals(b) + ";" + k1.Equals(k2) + ";" + (k1.GetHashCode() == k2.GetHashCode()) + ";" +
               k1.Equals("a") + ";" + k1.Equals(null);
    }
}
