using System;
using System.Collections.Generic;

namespace VemtaEngine
{
    // A state object that wants to know when its control gains or loses keyboard focus.
    internal interface IKeyboardFocusNotified
    {
        void OnLostFocus();
        void OnFocus();
    }

    // The GUI's per-pass state: the hot and keyboard controls and tab navigation between focusable
    // controls. The native half implements the hooks that reach the GUI manager.
    public partial class GUIUtility
    {
        internal static Rect s_DefaultControlRect = new Rect(0, 0, 1, 1);
        internal static readonly Dictionary<int, Rect> s_FocusableRects = new Dictionary<int, Rect>();
        // 0 none, 1 before the keyboard control, 2 keyboard control seen, 3 a control after it seen.
        internal static int s_TabSearchState;
        internal static int s_FirstFocusable;
        internal static int s_PreviousFocusable;
        internal static int s_NextFocusable;
        internal static int s_LastFocusable;
        internal static IDList s_CurrentIDList;
        static int s_HotControl;

        // Without a platform clipboard the buffer lives in this process only.
        static string s_CopyBuffer = "";

        public static string systemCopyBuffer
        {
            get
            {
                string platform = null;
                GetPlatformCopyBuffer(ref platform);
                return platform ?? s_CopyBuffer;
            }
            set
            {
                s_CopyBuffer = value ?? "";
                SetPlatformCopyBuffer(s_CopyBuffer);
            }
        }

        // The input method's pending text; empty without one.
        internal static string compositionString
        {
            get
            {
                string text = "";
                GetCompositionString(ref text);
                return text ?? "";
            }
        }

        // Where the platform shows its input-method window: the caret of the focused field.
        internal static Vector2 textFieldCursorPosition
        {
            get
            {
                Vector2 position = new Vector2(0, 0);
                GetTextFieldCursorPosition(ref position);
                return position;
            }
            set { SetTextFieldCursorPosition(value); }
        }

        public static int hotControl
        {
            get { return s_HotControl; }
            set { s_HotControl = value; }
        }

        public static int keyboardControl
        {
            get { return s_KeyboardControl; }
            set
            {
                Notify(s_KeyboardControl, false);
                s_KeyboardControl = value;
                SetKeyboardScriptInstanceID(s_OwnerInstanceID);
                Notify(value, true);
            }
        }

        static int s_OwnerInstanceID;

        static void Notify(int controlID, bool gained)
        {
            object state = IDList.QueryStateObject(typeof(object), controlID);
            if (!(state is IKeyboardFocusNotified))
                return;
            IKeyboardFocusNotified notified = (IKeyboardFocusNotified)state;
            if (gained)
                notified.OnFocus();
            else
                notified.OnLostFocus();
        }

        public static object GetStateObject(Type t, int controlID)
        {
            return IDList.GetStateObject(t, controlID);
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            return IDList.QueryStateObject(t, controlID);
        }

        internal static bool IsKeyboardFocusable(int focusKind)
        {
            return focusKind == 1 || focusKind >= 3;
        }

        internal static void BeginTabControlSearch()
        {
            s_TabSearchState = 1;
            s_FirstFocusable = s_PreviousFocusable = s_NextFocusable = s_LastFocusable = 0;
        }

        // The keyboard control moves to the found neighbour without focus notifications.
        internal static void EndTabControlSearch(int direction)
        {
            if (s_TabSearchState == 0)
            {
                Debug.LogError("The tab control search ended (direction " + direction + ") without having begun.");
                return;
            }
            if (direction != 1 && direction != -1)
                return;
            if (direction == 1)
            {
                if (s_TabSearchState == 1 || s_TabSearchState == 2)
                    s_KeyboardControl = s_FirstFocusable;
                else if (s_TabSearchState == 3)
                    s_KeyboardControl = s_NextFocusable;
                else
                    Debug.LogWarning("The tab control search is in an unknown state " + s_TabSearchState + ".");
                return;
            }
            if (s_TabSearchState == 1)
                s_KeyboardControl = s_LastFocusable;
            else if (s_TabSearchState == 2 || s_TabSearchState == 3)
                s_KeyboardControl = s_PreviousFocusable != 0 ? s_PreviousFocusable : s_LastFocusable;
            else
                Debug.LogWarning("The tab control search is in an unknown state " + s_TabSearchState + ".");
        }

        // Tab order within the current list; past either end focus wraps, or with handOver the
        // keyboard goes to the next behaviour in that direction.
        internal static void MoveFocus(int controlID, bool forward, bool handOver)
        {
            List<int> focusable = s_CurrentIDList != null ? s_CurrentIDList.focusableControls : new List<int>();
            int i = controlID == -1 ? -1 : focusable.IndexOf(controlID);
            if (i < 0)
                i = forward ? -1 : focusable.Count;
            i += forward ? 1 : -1;
            if (i >= 0 && i < focusable.Count)
            {
                keyboardControl = focusable[i];
                return;
            }
            if (focusable.Count == 0 && !handOver)
                return;
            if (i < 0)
            {
                if (handOver)
                    SetKeyboardDirection(-1);
                else
                    keyboardControl = focusable[focusable.Count - 1];
            }
            else
            {
                if (handOver)
                    SetKeyboardDirection(1);
                else
                    keyboardControl = focusable[0];
            }
        }

        // Implemented by the native half.
        static partial void GetPlatformCopyBuffer(ref string text);
        static partial void SetPlatformCopyBuffer(string text);
        static partial void SetKeyboardScriptInstanceID(int instanceID);
        static partial void SetKeyboardDirection(int direction);
        static partial void GetCompositionString(ref string text);
        static partial void GetTextFieldCursorPosition(ref Vector2 position);
        static partial void SetTextFieldCursorPosition(Vector2 position);
    }
}
