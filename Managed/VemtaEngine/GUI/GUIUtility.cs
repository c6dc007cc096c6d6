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

    // Frames every OnGUI pass and keeps the GUI's per-pass state: the hot and keyboard controls, the
    // current control-ID list and tab navigation between focusable controls.
    public partial class GUIUtility
    {
        internal static Rect s_DefaultControlRect = new Rect(0, 0, 1, 1);
        internal static readonly Dictionary<int, Rect> s_FocusableRects = new Dictionary<int, Rect>();
        // The scroll view around the keyboard control, as last seen in a key-down pass.
        internal static ScrollViewState s_KeyboardScrollView;
        // 0 none, 1 before the keyboard control, 2 keyboard control seen, 3 a control after it seen.
        internal static int s_TabSearchState;
        internal static int s_FirstFocusable;
        internal static int s_PreviousFocusable;
        internal static int s_NextFocusable;
        internal static int s_LastFocusable;
        internal static IDList s_CurrentIDList;
        static int s_HotControl;
        static int s_KeyboardControl;
        internal static int s_SkinMode;
        internal static int s_OwnerInstanceID;
        static bool s_InsideGUI;

        internal static void BeginGUI(Event evt, int skinMode, int instanceID, bool useGUILayout, IDList idList)
        {
            s_InsideGUI = true;
            s_SkinMode = skinMode;
            s_OwnerInstanceID = instanceID;
            GUI.DoSetSkin(null);
            Event.current = evt;
            GUI.ClearMouseTooltip();
            GUI.ResetSettings();
            GUI.s_ScrollViewStates.Clear();
            GUIClip.Begin();
            SetCurrentIDList(idList, instanceID, false, evt != null && evt.type == EventType.Layout, true);
            if (useGUILayout)
                GUILayoutUtility.Begin(instanceID);
            GUI.changed = false;
        }

        internal static void SetCurrentIDList(IDList list, int owner, bool isWindows, bool layoutEvent, bool reset)
        {
            s_CurrentIDList = list;
            GUILayoutUtility.SelectCache(owner, isWindows);
            if (reset && list != null)
                list.BeginPass(layoutEvent);
        }

        internal static void EndGUI(bool computeLayout, bool doWindows, IDList idList)
        {
            try
            {
                s_CurrentIDList = idList;
                Event evt = Event.current;
                if (computeLayout && evt != null && evt.type == EventType.Layout)
                    GUILayoutUtility.Layout();
                if (doWindows && evt != null)
                    GUI.EndWindows(GetInGameWindowsIDList());
                SetCurrentIDList(idList, s_OwnerInstanceID, false, false, true);
                GUIClip.End();
            }
            finally
            {
                EndPass();
            }
        }

        static void EndPass()
        {
            Event.current = null;
            Internal_ExitGUI();
            s_InsideGUI = false;
            s_CurrentIDList = null;
        }

        // Closes a pass that an exception cut short; true when the exception only meant to leave the
        // pass early. Any other exception closes the pass too, so that nothing after it (an Update,
        // the next behaviour) still sees the event, the clip stack or the inside-GUI flag.
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            GUIClip.EndThroughException();
            EndPass();
            return exception is ExitGUIException || exception.InnerException is ExitGUIException;
        }

        internal static Vector2 s_ScreenOffset;

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint) + s_ScreenOffset;
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint - s_ScreenOffset);
        }

        // Rotates the GUI by angle degrees around a pivot given in the current GUI coordinates.
        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            TransformAroundPivot(Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0, 0, angle), Vector3.one), pivotPoint);
        }

        // Scales the GUI around a pivot given in the current GUI coordinates.
        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            TransformAroundPivot(Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(scale.x, scale.y, 1)),
                                 pivotPoint);
        }

        static void TransformAroundPivot(Matrix4x4 transform, Vector2 pivotPoint)
        {
            Matrix4x4 old = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 pivot = GUIClip.Unclip(pivotPoint);
            Matrix4x4 toPivot = Matrix4x4.TRS(new Vector3(pivot.x, pivot.y, 0), Quaternion.identity, Vector3.one);
            Matrix4x4 fromPivot = Matrix4x4.TRS(new Vector3(-pivot.x, -pivot.y, 0), Quaternion.identity, Vector3.one);
            GUI.matrix = toPivot * transform * fromPivot * old;
        }

        // Names the next control that asks for an ID, so that FocusControl can find it.
        public static void SetNextControlName(string name)
        {
            IDList.SetNextControlName(name);
        }

        // Moves the current pass's ID list on to a control ID that it handed out before.
        public static void SkipToControlID(int controlID)
        {
            if (s_CurrentIDList != null)
                s_CurrentIDList.SkipToControlID(controlID);
        }

        // The built-in skin of the current skin mode; null when the data lacks it (the engine reports
        // that once, naming the skin).
        internal static GUISkin GetDefaultSkin()
        {
            return GetBuiltinSkin(s_SkinMode);
        }

        internal static GUISkin GetBuiltinSkin(int skinMode)
        {
            return Internal_LoadSkin(skinMode) as GUISkin;
        }

        public static void ExitGUI()
        {
            throw new ExitGUIException();
        }

        internal static void CheckOnGUI()
        {
            if (!s_InsideGUI)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        public static int GetControlID(int hint, FocusType focus)
        {
            return s_CurrentIDList != null ? s_CurrentIDList.GetNext(hint, focus) : -1;
        }

        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents.GetIDHint(), focus);
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return GetControlID(0, focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return s_CurrentIDList != null ? s_CurrentIDList.GetNext(hint, focus, position) : -1;
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return GetControlID(contents.GetIDHint(), focus, position);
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

        internal static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        internal static void Internal_SetKeyboardControl(int id) { s_KeyboardControl = id; }

        static void Notify(int controlID, bool gained)
        {
            IKeyboardFocusNotified notified = IDList.QueryStateObject(typeof(IKeyboardFocusNotified), controlID) as IKeyboardFocusNotified;
            if (notified == null)
                return;
            if (gained)
                notified.OnFocus();
            else
                notified.OnLostFocus();
        }

        public static bool mouseUsed
        {
            get { return GetMouseUsed(); }
            set { SetMouseUsed(value); }
        }

        // Where the platform shows its input-method window: the caret of the focused field.
        internal static Vector2 textFieldCursorPosition
        {
            get
            {
                Vector2 position;
                INTERNAL_get_textFieldCursorPos(out position);
                return position;
            }
            set { INTERNAL_set_textFieldCursorPos(ref value); }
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

        public static string GetNameOfFocusedControl()
        {
            return s_KeyboardControl < 0 ? "" : IDList.NameOf(s_KeyboardControl);
        }

        public static void FocusControl(string name)
        {
            IDList.NamedControl named = IDList.Find(name);
            if (named != null && named.controlID != s_KeyboardControl)
                named.Activate();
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

        internal static void HandleTabKey()
        {
            Event evt = Event.current;
            if (evt == null || evt.type != EventType.KeyDown || (int)evt.keyCode != 9 || s_CurrentIDList == null)
                return;
            if (s_CurrentIDList.focusableControls.Contains(s_KeyboardControl))
                MoveFocus(s_KeyboardControl, !evt.shift, false);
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
            if (handOver)
            {
                SetKeyboardDirection(i < 0 ? -1 : 1);
                return;
            }
            if (focusable.Count == 0)
                return;
            keyboardControl = i < 0 ? focusable[focusable.Count - 1] : focusable[0];
        }

        // Moves focus as MoveFocus does and scrolls the scroll view holding the newly focused control
        // so that the control's rectangle shows.
        internal static void MoveNextAndScroll(bool forward)
        {
            int before = s_KeyboardControl;
            MoveFocus(before, forward, true);
            Rect target;
            if (s_KeyboardControl != before && s_KeyboardScrollView != null && s_FocusableRects.TryGetValue(s_KeyboardControl, out target))
                s_KeyboardScrollView.ScrollTo(target);
        }

        internal static void ResetKeyboardNavigation()
        {
            s_FocusableRects.Clear();
            s_KeyboardScrollView = null;
        }
    }
}
