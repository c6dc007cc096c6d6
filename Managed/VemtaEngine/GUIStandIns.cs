using System;

namespace VemtaEngine
{
    // The least of the managed GUI state and pass framing that the engine's GUI calls need: the
    // current event, the clip stack's begin and end and the control-ID list reset. The managed GUI
    // replaces this file whole with its own GUI, GUIUtility and window code.
    public partial class GUIUtility
    {
        static int s_KeyboardControl;
        static IDList s_CurrentIDList;

        public static int hotControl;

        public static int keyboardControl
        {
            get { return s_KeyboardControl; }
            set { s_KeyboardControl = value; }
        }

        internal static void BeginGUI(Event evt, int skinMode, int instanceID, bool useGUILayout, IDList idList)
        {
            Event.current = evt;
            GUI.enabled = true;
            GUIClip.Begin();
            s_CurrentIDList = idList;
            if (idList != null)
                IDList.ResetIdx(idList.m_Ptr);
        }

        internal static void EndGUI(bool computeLayout, bool doWindows, IDList idList)
        {
            try
            {
                GUIClip.End();
            }
            finally
            {
                Event.current = null;
                Internal_ExitGUI();
                s_CurrentIDList = null;
            }
        }

        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is ExitGUIException) && !(exception.InnerException is ExitGUIException))
                return false;
            GUIClip.EndThroughException();
            Event.current = null;
            Internal_ExitGUI();
            s_CurrentIDList = null;
            return true;
        }

        internal static void BeginTabControlSearch() {}
        internal static void EndTabControlSearch(int direction) {}

        public static int GetControlID(int hint, FocusType focus)
        {
            return s_CurrentIDList != null ? IDList.CalculateNextFromHintList(s_CurrentIDList.m_Ptr, hint) : -1;
        }

        internal static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        internal static void Internal_SetKeyboardControl(int id) { s_KeyboardControl = id; }

        public static void ExitGUI()
        {
            throw new ExitGUIException();
        }
    }

    public partial class GUI
    {
        static bool s_Enabled = true;

        public static bool enabled
        {
            get { return s_Enabled; }
            set
            {
                s_Enabled = value;
                Internal_SetEnabled(value);
            }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.matrix; }
            set { GUIClip.matrix = value; }
        }

        internal static void BeginWindows(Event evt, int skinMode, IDList idList, int editorWindowInstanceID) {}
        internal static void EndWindows() {}
    }
}
