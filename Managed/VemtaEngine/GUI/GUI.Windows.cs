using System;
using System.Collections.Generic;

namespace VemtaEngine
{
    // Windows. GUI.Window only registers a window for the frame; the window pass runs the window
    // functions: for input events before any script's OnGUI (so windows get the pointer first), and
    // at the end of the layout and repaint passes (so windows are laid out and drawn on top).
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        // One registered window and the GUI state at its last registration.
        internal sealed class WindowRecord
        {
            internal GUIStyle style;
            internal readonly GUIContent title = new GUIContent();
            internal WindowFunction function;
            internal GUISkin skin;
            internal Rect rect;
            internal int order;
            internal float opacity = 1;
            internal readonly int id;
            internal bool used;
            internal bool moved;
            internal bool forceRect;
            internal Color color, backgroundColor, contentColor;
            internal Matrix4x4 matrix;
            internal readonly int controlHint;
            internal bool enabled;

            internal WindowRecord(int windowID, int initialOrder)
            {
                id = windowID;
                order = initialOrder;
                controlHint = ("Window" + windowID).GetHashCode();
            }

            // Brings back the GUI state the window was registered with, for its function.
            internal void RestoreGUIState()
            {
                GUI.color = color;
                GUI.backgroundColor = backgroundColor;
                GUI.contentColor = contentColor;
                GUI.matrix = matrix;
                // Exactly the skin of the call: no skin stays no skin rather than loading the built-in one.
                s_Skin = skin;
                if (skin != null)
                    skin.MakeCurrent();
                else
                    GUISkin.current = null;
                GUI.enabled = enabled;
            }
        }

        // The windows of one owner by window ID.
        internal sealed class WindowList
        {
            internal Dictionary<int, WindowRecord> windows = new Dictionary<int, WindowRecord>();

            // Front first; order ties fall back to the ID so that every pass sees one order.
            internal List<WindowRecord> Sorted()
            {
                List<WindowRecord> sorted = new List<WindowRecord>(windows.Values);
                sorted.Sort((a, b) => a.order != b.order ? a.order.CompareTo(b.order) : a.id.CompareTo(b.id));
                return sorted;
            }

            internal void Renumber()
            {
                List<WindowRecord> sorted = Sorted();
                for (int i = 0; i < sorted.Count; ++i)
                    sorted[i].order = i;
            }
        }

        // Dragging a window: where in the window the press happened, and the window at that time.
        internal sealed class DragState
        {
            public Vector2 startOffset;
            public Rect startRect;
        }

        const int kFrontOrder = -1;
        const int kBackOrder = 10000;
        static readonly Rect kWholeWindow = new Rect(0, 0, 10000, 10000);

        static readonly Dictionary<int, WindowList> s_WindowLists = new Dictionary<int, WindowList>();
        static WindowList s_CurrentWindowList;
        static int s_FocusedWindow = -1;
        static bool s_WindowsChanged;
        static WindowRecord s_CurrentWindow;

        internal static WindowList currentWindowList
        {
            get
            {
                if (s_CurrentWindowList == null)
                    s_CurrentWindowList = WindowListOf(0);
                return s_CurrentWindowList;
            }
        }

        static WindowList WindowListOf(int owner)
        {
            WindowList list;
            if (!s_WindowLists.TryGetValue(owner, out list))
            {
                list = new WindowList();
                s_WindowLists[owner] = list;
            }
            return list;
        }

        // The window whose function is running; -1 outside windows.
        internal static int currentWindowID { get { return s_CurrentWindow != null ? s_CurrentWindow.id : -1; } }

        internal static int focusedWindow { get { return s_FocusedWindow; } }

        internal static WindowRecord FindWindow(int id)
        {
            WindowRecord window;
            return currentWindowList.windows.TryGetValue(id, out window) ? window : null;
        }

        // ---- Registration ----

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), SkinStyle(s => s.window), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), SkinStyle(s => s.window), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, SkinStyle(s => s.window), true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, true);
        }

        // While the user drags the window, its dragged rectangle wins over the script's.
        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, bool forceRect)
        {
            GUIUtility.CheckOnGUI();
            WindowList list = currentWindowList;
            WindowRecord window;
            if (!list.windows.TryGetValue(id, out window))
            {
                window = new WindowRecord(id, list.windows.Count);
                list.windows[id] = window;
                s_WindowsChanged = true;
            }
            if (!window.moved)
                window.rect = clientRect;
            window.moved = false;
            window.opacity = 1;
            window.style = style ?? GUIStyle.none;
            title = title ?? GUIContent.none;
            window.title.text = title.text;
            window.title.image = title.image;
            window.title.tooltip = title.tooltip;
            window.function = func;
            window.used = true;
            window.enabled = enabled;
            window.color = s_Color;
            window.backgroundColor = s_BackgroundColor;
            window.contentColor = s_ContentColor;
            window.matrix = matrix;
            window.skin = s_Skin;
            window.forceRect = forceRect;
            return window.rect;
        }

        // ---- Focus and order ----

        public static void FocusWindow(int windowID)
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = windowID;
        }

        public static void UnfocusWindow()
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = -1;
        }

        public static void BringWindowToFront(int windowID)
        {
            GUIUtility.CheckOnGUI();
            SetWindowOrder(windowID, kFrontOrder, "BringWindowToFront");
        }

        public static void BringWindowToBack(int windowID)
        {
            GUIUtility.CheckOnGUI();
            SetWindowOrder(windowID, kBackOrder, "BringWindowToBack");
        }

        static void SetWindowOrder(int windowID, int order, string caller)
        {
            WindowRecord window = FindWindow(windowID);
            if (window == null)
            {
                Debug.LogError(caller + ": there is no window with ID " + windowID + ".");
                return;
            }
            window.order = order;
            s_WindowsChanged = true;
        }

        // ---- Dragging ----

        public static void DragWindow()
        {
            DragWindow(kWholeWindow);
        }

        // Called inside a window function: a press in the rectangle (window coordinates) drags the window.
        public static void DragWindow(Rect position)
        {
            WindowRecord window = s_CurrentWindow;
            if (window == null)
            {
                Debug.LogError("GUI.DragWindow can only be called inside a window function.");
                return;
            }
            int id = GUIUtility.GetControlID(FocusType.Passive);
            DragState drag = (DragState)GUIUtility.GetStateObject(typeof(DragState), id);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(evt.mousePosition) && GUIUtility.hotControl == 0)
                {
                    GUIUtility.hotControl = id;
                    evt.Use();
                    Vector3 corner = window.matrix.MultiplyPoint(new Vector3(window.rect.x, window.rect.y, 0));
                    drag.startOffset = GUIClip.GetAbsoluteMousePosition() - new Vector2(corner.x, corner.y);
                    drag.startRect = window.rect;
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                {
                    Vector2 absolute = GUIClip.GetAbsoluteMousePosition() - drag.startOffset;
                    Vector3 p = window.matrix.inverse.MultiplyPoint(new Vector3(absolute.x, absolute.y, 0));
                    window.rect = new Rect(p.x, p.y, drag.startRect.width, drag.startRect.height);
                    window.moved = true;
                    evt.Use();
                }
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    evt.Use();
                }
                break;
            }
        }

        // ---- The window pass ----

        // Runs one window's function inside the window's clip rectangle.
        static void CallWindow(WindowRecord window)
        {
            GUIUtility.GetControlID(window.controlHint, FocusType.Passive);
            s_CurrentWindow = window;
            GUIClip.Push(window.rect);
            GUIStyle.showKeyboardFocus = s_FocusedWindow == window.id;
            try
            {
                if (window.function != null)
                    window.function(window.id);
            }
            finally
            {
                GUIStyle.showKeyboardFocus = true;
                GUIClip.Pop();
                s_CurrentWindow = null;
            }
        }

        // The windows' list starts over for each window: the window's own ID, asked for first with
        // a hint unique to the window, finds the window's controls wherever they lie in the list.
        static void SelectListForWindow(IDList idList, WindowRecord window)
        {
            GUIUtility.SetCurrentIDList(idList, window.id, true, false, true);
        }

        static WindowRecord WindowUnderPointer(WindowList list)
        {
            foreach (WindowRecord window in list.Sorted())
            {
                matrix = window.matrix;
                if (window.rect.Contains(Event.current.mousePosition))
                    return window;
            }
            return null;
        }

        // Input and layout bookkeeping at the start of a frame's event: the window that the event
        // belongs to runs before the scripts' OnGUI.
        internal static void BeginWindows(Event evt, int skinMode, IDList idList, int ownerInstanceID)
        {
            LayoutCache saved = SaveLayout();
            Matrix4x4 savedMatrix = matrix;
            s_CurrentWindowList = WindowListOf(ownerInstanceID);
            WindowList list = s_CurrentWindowList;

            WindowRecord target = null;
            switch (evt.type)
            {
            case EventType.Layout:
                foreach (WindowRecord window in list.windows.Values)
                    window.used = false;
                break;
            case EventType.MouseDown:
                s_FocusedWindow = -1;
                target = WindowUnderPointer(list);
                if (target != null)
                {
                    s_FocusedWindow = target.id;
                    target.order = kFrontOrder;
                }
                if (target != null || s_WindowsChanged)
                {
                    list.Renumber();
                    s_WindowsChanged = false;
                }
                break;
            case EventType.MouseUp:
            case EventType.MouseDrag:
                target = GUIUtility.hotControl == 0 ? WindowUnderPointer(list) : FindWindow(s_FocusedWindow);
                break;
            case (EventType)9:
            case (EventType)10:
            case (EventType)15:
                target = WindowUnderPointer(list);
                break;
            case EventType.Repaint:
                return;
            default:
                target = FindWindow(s_FocusedWindow);
                break;
            }

            if (target != null)
            {
                IDList previous = GUIUtility.s_CurrentIDList;
                target.RestoreGUIState();
                SelectListForWindow(idList, target);
                try
                {
                    CallWindow(target);
                }
                finally
                {
                    GUIUtility.SetCurrentIDList(previous, GUIUtility.s_OwnerInstanceID, false, false, false);
                    GUIUtility.SetDidGUIWindowsEatLastEvent(true);
                }
            }
            matrix = savedMatrix;
            RestoreLayout(saved);
        }

        // At the end of a pass that handles windows: lays out the windows registered this frame
        // (dropping the others) or draws them back to front.
        internal static void EndWindows(IDList idList)
        {
            LayoutCache saved = SaveLayout();
            ResetSettings();
            WindowList list = currentWindowList;
            IDList previous = GUIUtility.s_CurrentIDList;
            try
            {
                EventType type = Event.current.type;
                if (type == EventType.Layout)
                {
                    Dictionary<int, WindowRecord> kept = new Dictionary<int, WindowRecord>();
                    foreach (WindowRecord window in list.Sorted())
                    {
                        if (!window.used)
                            continue;
                        GUILayoutOption[] options = window.forceRect
                            ? new[] { GUILayout.Width(window.rect.width), GUILayout.Height(window.rect.height) }
                            : null;
                        GUILayoutUtility.BeginWindow(window.id, window.style, options);
                        window.RestoreGUIState();
                        SelectListForWindow(idList, window);
                        CallWindow(window);
                        GUILayoutUtility.LayoutCurrent();
                        kept[window.id] = window;
                    }
                    list.windows = kept;
                }
                else if (type == EventType.Repaint)
                {
                    List<WindowRecord> sorted = list.Sorted();
                    for (int i = sorted.Count - 1; i >= 0; --i)
                    {
                        WindowRecord window = sorted[i];
                        window.RestoreGUIState();
                        bool pointerInside = window.rect.Contains(Event.current.mousePosition);
                        if (window.style != GUIStyle.none)
                            window.style.Draw(window.rect, window.title, pointerInside, false, window.id == s_FocusedWindow, false);
                        if (pointerInside)
                            GUIUtility.mouseUsed = true;
                        SelectListForWindow(idList, window);
                        CallWindow(window);
                    }
                }
            }
            finally
            {
                GUIUtility.SetCurrentIDList(previous, GUIUtility.s_OwnerInstanceID, false, false, false);
                RestoreLayout(saved);
            }
        }

        static LayoutCache SaveLayout()
        {
            LayoutCache saved = new LayoutCache();
            saved.CopyFrom(GUILayoutUtility.current);
            return saved;
        }

        static void RestoreLayout(LayoutCache saved)
        {
            GUILayoutUtility.current.CopyFrom(saved);
        }
    }
}
