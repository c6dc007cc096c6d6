namespace VemtaEngine
{
    // The GUI's global state for scripts: enabled flag, change flag and matrix.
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

        public static bool changed;

        public static Matrix4x4 matrix
        {
            get { return GUIClip.matrix; }
            set { GUIClip.matrix = value; }
        }

        // The window whose function is running; -1 outside windows (windows are not built yet).
        internal static int currentWindowID { get { return -1; } }

        public static void SetNextControlName(string name)
        {
            IDList.SetNextControlName(name);
        }

        // Focusing no window (-1) clears the focus; there are no windows yet.
        internal static void FocusWindow(int windowID) {}

        internal static void BeginWindows(Event evt, int skinMode, IDList idList, int editorWindowInstanceID) {}
        internal static void EndWindows() {}
    }
}
