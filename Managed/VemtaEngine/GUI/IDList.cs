using System;
using System.Collections.Generic;

namespace VemtaEngine
{
    // Hands out control IDs for the running pass and feeds the keyboard tab order, the focusable
    // controls' rectangles and the control names. Also keeps the process-wide per-control state
    // objects (slider, scroll-view, text-editor and drag states).
    internal sealed partial class IDList
    {
        static readonly Dictionary<int, object> s_StateObjects = new Dictionary<int, object>();
        static readonly Dictionary<string, NamedControl> s_NamedControls = new Dictionary<string, NamedControl>();
        static string s_PendingName;

        // A name given to a control with SetNextControlName.
        internal sealed class NamedControl
        {
            internal int windowID;
            internal int controlID;
            internal int ownerInstanceID;

            internal NamedControl(int id)
            {
                windowID = GUI.currentWindowID;
                controlID = id;
                ownerInstanceID = GUIUtility.s_OwnerInstanceID;
            }

            internal void Activate()
            {
                GUIUtility.keyboardControl = controlID;
                GUI.FocusWindow(windowID);
                GUIUtility.SetKeyboardScriptInstanceID(ownerInstanceID);
            }
        }

        internal List<int> focusableControls { get { return m_FocusableControls; } }

        internal void BeginPass(bool layout)
        {
            if (m_FocusableControls == null)
            {
                Debug.LogError("The control-ID list of this GUI pass has no focusable-control list.");
                return;
            }
            ResetIdx(m_Ptr);
            if (layout)
                m_FocusableControls.Clear();
        }

        internal int GetNext(int hint, FocusType focus)
        {
            return GetNext(hint, focus, GUIUtility.s_DefaultControlRect);
        }

        internal int GetNext(int hint, FocusType focus, Rect rect)
        {
            Event evt = Event.current;
            if (evt != null && evt.type == EventType.Used)
                return -1;
            int id = CalculateNextFromHintList(m_Ptr, hint);
            if (s_PendingName != null)
            {
                s_NamedControls[s_PendingName] = new NamedControl(id);
                s_PendingName = null;
            }
            if (evt == null || evt.type == EventType.Layout || evt.rawType != EventType.KeyDown || !GUI.enabled)
                return id;
            if (GUIUtility.IsKeyboardFocusable((int)focus))
            {
                m_FocusableControls.Add(id);
                AdvanceTabSearch(id);
            }
            if (!SameRect(rect, GUIUtility.s_DefaultControlRect))
            {
                if (id == GUIUtility.keyboardControl)
                    GUIUtility.s_KeyboardScrollView = GUI.topScrollView;
                GUIUtility.s_FocusableRects[id] = rect;
            }
            return id;
        }

        static bool SameRect(Rect a, Rect b)
        {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        }

        static void AdvanceTabSearch(int id)
        {
            switch (GUIUtility.s_TabSearchState)
            {
            case 1:
                if (GUIUtility.s_FirstFocusable == 0)
                    GUIUtility.s_FirstFocusable = id;
                if (id != GUIUtility.keyboardControl)
                    GUIUtility.s_PreviousFocusable = id;
                else
                    GUIUtility.s_TabSearchState = 2;
                break;
            case 2:
                GUIUtility.s_NextFocusable = id;
                GUIUtility.s_TabSearchState = 3;
                break;
            case 3:
                GUIUtility.s_LastFocusable = id;
                break;
            }
        }

        internal void SkipToControlID(int controlID)
        {
            Internal_SkipToControlID(m_Ptr, controlID);
        }

        internal static void SetNextControlName(string name)
        {
            s_PendingName = name;
        }

        internal static string NameOf(int controlID)
        {
            foreach (KeyValuePair<string, NamedControl> named in s_NamedControls)
            {
                if (named.Value.controlID == controlID)
                    return named.Key;
            }
            return "";
        }

        internal static NamedControl Find(string name)
        {
            NamedControl named;
            return name != null && s_NamedControls.TryGetValue(name, out named) ? named : null;
        }

        // The object stays until the ID is reused for a different type.
        internal static object GetStateObject(Type type, int controlID)
        {
            object o;
            if (!s_StateObjects.TryGetValue(controlID, out o) || o == null || o.GetType() != type)
            {
                o = Activator.CreateInstance(type);
                s_StateObjects[controlID] = o;
            }
            return o;
        }

        internal static object QueryStateObject(Type type, int controlID)
        {
            object o;
            if (s_StateObjects.TryGetValue(controlID, out o) && type.IsInstanceOfType(o))
                return o;
            return null;
        }
    }
}
