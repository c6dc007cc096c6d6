// Draws the GUI fixture level's styled boxes, text, clipped and rotated boxes, a cursor, a three-line
// selection and a disabled box through the engine's style and clip calls, and logs the clicks it
// receives. The pixel tests read the frames back (Runtime/GUI/Tests).
using System;
using System.Reflection;
using VemtaEngine;

public class GUIPixelProbe : MonoBehaviour
{
    public Texture2D box;
    public Texture2D solid;
    public Font blocks;

    GUIStyle m_Box, m_Solid, m_Label, m_Field, m_Area;

    static readonly Rect kBoxRect = new Rect(20, 20, 40, 20);

    const BindingFlags kAny = BindingFlags.Static | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    static void Set(object target, string field, object value)
    {
        target.GetType().GetField(field, kAny).SetValue(target, value);
    }

    static object Get(object target, string field)
    {
        return target.GetType().GetField(field, kAny).GetValue(target);
    }

    static void SetOffset(GUIStyle style, string field, int left, int right, int top, int bottom)
    {
        object offset = Get(style, field);
        Set(offset, "m_Left", left);
        Set(offset, "m_Right", right);
        Set(offset, "m_Top", top);
        Set(offset, "m_Bottom", bottom);
    }

    static GUIStyle MakeStyle(Texture2D background, Font font, int alignment, bool wordWrap)
    {
        GUIStyle style = new GUIStyle();
        object normal = Get(style, "m_Normal");
        Set(normal, "m_Background", background);
        Set(normal, "m_TextColor", new Color(1, 1, 1, 1));
        Set(style, "m_Font", font);
        Set(style, "m_Alignment", alignment);
        Set(style, "m_WordWrap", wordWrap);
        style.Apply();
        return style;
    }

    static void Draw(GUIStyle style, Rect rect, string text)
    {
        object[] args = { Get(style, "m_Ptr"), rect, text, null, false, false, false, false };
        typeof(GUIStyle).GetMethod("Internal_Draw", kAny).Invoke(null, args);
    }

    static void DrawSelection(GUIStyle style, Rect rect, string text, int first, int last, Color cursor, Color selection)
    {
        object[] args = { Get(style, "m_Ptr"), rect, text, null, first, last, cursor, selection, false, false, false,
                          true, false };
        typeof(GUIStyle).GetMethod("Internal_DrawWithTextSelection", kAny).Invoke(null, args);
    }

    static void Push(Rect rect)
    {
        typeof(GUIClip).GetMethod("Push", kAny, null, new Type[] { typeof(Rect) }, null).Invoke(null, new object[] { rect });
    }

    static void Pop()
    {
        typeof(GUIClip).GetMethod("Pop", kAny, null, Type.EmptyTypes, null).Invoke(null, null);
    }

    void Build()
    {
        m_Box = MakeStyle(box, null, 0, false);
        SetOffset(m_Box, "m_Border", 2, 2, 2, 2);
        SetOffset(m_Box, "m_Overflow", 1, 1, 1, 1);
        m_Box.Apply();
        m_Solid = MakeStyle(solid, null, 0, false);
        m_Label = MakeStyle(null, blocks, 4, false);
        m_Field = MakeStyle(null, blocks, 0, false);
        m_Area = MakeStyle(null, blocks, 0, true);
    }

    void OnGUI()
    {
        if (m_Box == null)
            Build();
        Event e = Event.current;
        if (e.type == EventType.MouseDown)
        {
            Debug.Log("GUIPixelProbe click " + (kBoxRect.Contains(e.mousePosition) ? "inside" : "outside") + " at " +
                      e.mousePosition.x + "," + e.mousePosition.y);
            e.Use();
            return;
        }
        if (e.type != EventType.Repaint)
            return;

        // A nine-slice background with a 2-pixel border and 1 pixel of overflow.
        Draw(m_Box, kBoxRect, "");

        // A box half outside a clip rectangle.
        Push(new Rect(100, 20, 30, 30));
        Draw(m_Solid, new Rect(-15, 5, 30, 10), "");
        Pop();

        // The same under a rotated GUI matrix: local (x, y) lands on (200 - y, 100 + x).
        GUI.matrix = Matrix4x4.TRS(new Vector3(200, 100, 0), Quaternion.Euler(0, 0, 90), Vector3.one);
        Push(new Rect(0, 0, 40, 20));
        Draw(m_Solid, new Rect(-20, 0, 40, 20), "");
        Pop();
        GUI.matrix = Matrix4x4.identity;

        // Text centred in its rectangle (alignment 4).
        Draw(m_Label, new Rect(200, 160, 100, 40), "MM");

        // A disabled box at half alpha.
        GUI.enabled = false;
        Draw(m_Solid, new Rect(20, 100, 30, 20), "");
        GUI.enabled = true;

        // A cursor at the end of a field its text fills.
        DrawSelection(m_Field, new Rect(20, 150, 32, 16), "MMM ", 4, 4, new Color(1, 0, 0, 1), new Color(0, 1, 1, 1));

        // A selection over three wrapped lines.
        DrawSelection(m_Area, new Rect(240, 20, 40, 48), "MMMM MMMM M  M", 1, 12, new Color(1, 0, 0, 1),
                      new Color(0, 1, 1, 1));
    }
}
