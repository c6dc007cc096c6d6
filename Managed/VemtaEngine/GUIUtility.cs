namespace VemtaEngine
{
    // Entry points of the immediate-mode GUI that the engine calls around script GUI code.
    public partial class GUIUtility
    {
        static int s_KeyboardControl;

        internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout) {}
        internal static void EndGUI(int layoutType) {}
        internal static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        internal static void Internal_SetKeyboardControl(int id) { s_KeyboardControl = id; }
    }

    public partial class GUI
    {
        internal static void BeginWindows(int skinMode, int editorWindowInstanceID) {}
        internal static void EndWindows() {}
    }
}
