using System;

namespace VemtaEngine
{
    // Laid-out text fields, scroll views and windows.
    public partial class GUILayout
    {
        // ---- Text fields ----

        public static string TextField(string text, params GUILayoutOption[] options) { return TextFieldCore(text, -1, false, SkinStyle(s => s.textField), options); }
        public static string TextField(string text, int maxLength, params GUILayoutOption[] options) { return TextFieldCore(text, maxLength, false, SkinStyle(s => s.textField), options); }
        public static string TextField(string text, GUIStyle style, params GUILayoutOption[] options) { return TextFieldCore(text, -1, false, style, options); }
        public static string TextField(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options) { return TextFieldCore(text, maxLength, false, style, options); }

        public static string TextArea(string text, params GUILayoutOption[] options) { return TextFieldCore(text, -1, true, SkinStyle(s => s.textArea), options); }
        public static string TextArea(string text, int maxLength, params GUILayoutOption[] options) { return TextFieldCore(text, maxLength, true, SkinStyle(s => s.textArea), options); }
        public static string TextArea(string text, GUIStyle style, params GUILayoutOption[] options) { return TextFieldCore(text, -1, true, style, options); }
        public static string TextArea(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options) { return TextFieldCore(text, maxLength, true, style, options); }

        // The field is measured with what it shows: with keyboard focus, the text and the pending
        // composition.
        static string TextFieldCore(string text, int maxLength, bool multiline, GUIStyle style, GUILayoutOption[] options)
        {
            text = text ?? "";
            style = style ?? GUIStyle.none;
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            GUIContent content = GUIContent.Temp(text);
            bool focused = GUIUtility.keyboardControl == id;
            if (focused)
                content.text = text + GUIUtility.compositionString;
            Rect position = GUILayoutUtility.GetRect(content, style, options);
            if (focused)
                content.text = text;
            GUI.DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(string password, char maskChar, params GUILayoutOption[] options) { return PasswordField(password, maskChar, -1, SkinStyle(s => s.textField), options); }
        public static string PasswordField(string password, char maskChar, int maxLength, params GUILayoutOption[] options) { return PasswordField(password, maskChar, maxLength, SkinStyle(s => s.textField), options); }
        public static string PasswordField(string password, char maskChar, GUIStyle style, params GUILayoutOption[] options) { return PasswordField(password, maskChar, -1, style, options); }

        // Measured as the mask characters it shows.
        public static string PasswordField(string password, char maskChar, int maxLength, GUIStyle style, params GUILayoutOption[] options)
        {
            Rect position = GUILayoutUtility.GetRect(GUIContent.Temp(new string(maskChar, (password ?? "").Length)), style, options);
            return GUI.PasswordField(position, password, maskChar, maxLength, style);
        }

        // ---- Scroll views ----

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, SkinStyle(s => s.horizontalScrollbar), SkinStyle(s => s.verticalScrollbar),
                                   SkinStyle(s => s.scrollView), options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, SkinStyle(s => s.horizontalScrollbar),
                                   SkinStyle(s => s.verticalScrollbar), SkinStyle(s => s.scrollView), options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar, SkinStyle(s => s.scrollView), options);
        }

        // A scroll group takes what room its parent gives and lays its content out at the content's
        // own size; the fixed-position scroll view then shows that content.
        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background,
                                              params GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            background = background ?? GUIStyle.none;
            GUIScrollGroup group = (GUIScrollGroup)GUILayoutUtility.BeginLayoutGroup(background, null, typeof(GUIScrollGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.useLocalOrigin = true;
                group.isVertical = true;
                group.stretchWidth = 1;
                group.stretchHeight = 1;
                group.horizontalScrollbar = horizontalScrollbar;
                group.verticalScrollbar = verticalScrollbar;
                group.verticalBarNeeded = alwaysShowVertical;
                if (options != null)
                    group.ApplyOptions(options);
            }
            return GUI.BeginScrollView(group.rect, scrollPosition, new Rect(0, 0, group.viewWidth, group.viewHeight), alwaysShowHorizontal,
                                       alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
        }

        public static void EndScrollView()
        {
            GUILayoutUtility.EndLayoutGroup();
            GUI.EndScrollView();
        }

        // ---- Windows ----

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUILayoutOption[] options)
        {
            return WindowCore(id, screenRect, func, GUIContent.Temp(text), SkinStyle(s => s.window), options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, params GUILayoutOption[] options)
        {
            return WindowCore(id, screenRect, func, content, SkinStyle(s => s.window), options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style, params GUILayoutOption[] options)
        {
            return WindowCore(id, screenRect, func, GUIContent.Temp(text), style, options);
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style,
                                  params GUILayoutOption[] options)
        {
            return WindowCore(id, screenRect, func, content, style, options);
        }

        static Rect WindowCore(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            LayoutWindowContext context = new LayoutWindowContext(func, options, screenRect);
            return GUI.Window(id, screenRect, context.Run, content, style);
        }

        // What a laid-out window's function needs when the window pass runs it.
        sealed class LayoutWindowContext
        {
            readonly GUI.WindowFunction m_Function;
            readonly GUILayoutOption[] m_Options;
            readonly Rect m_ScreenRect;

            internal LayoutWindowContext(GUI.WindowFunction function, GUILayoutOption[] options, Rect screenRect)
            {
                m_Function = function;
                m_Options = options;
                m_ScreenRect = screenRect;
            }

            internal void Run(int windowID)
            {
                GUILayoutGroup root = GUILayoutUtility.current.activeGroup;
                if (Event.current.type == EventType.Layout)
                {
                    root.useLocalOrigin = true;
                    root.rect = m_ScreenRect;
                    if (m_Options != null)
                        root.ApplyOptions(m_Options);
                    root.isWindow = true;
                    root.windowID = windowID;
                    GUI.WindowRecord window = GUI.FindWindow(windowID);
                    if (window != null)
                        root.style = window.style;
                }
                else
                {
                    root.RewindChildren();
                }
                if (m_Function != null)
                    m_Function(windowID);
            }
        }
    }
}
