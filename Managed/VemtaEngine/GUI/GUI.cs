using System;

namespace VemtaEngine
{
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }

    // The GUI's shared state (skin, colours, enabled and changed flags, tooltip) and the basic
    // controls: label, box, button, repeat button, toggle, toolbar and selection grid.
    public partial class GUI
    {
        static bool s_Enabled = true;
        static GUISkin s_Skin;
        static Color s_Color = new Color(1, 1, 1, 1);
        static Color s_BackgroundColor = new Color(1, 1, 1, 1);
        static Color s_ContentColor = new Color(1, 1, 1, 1);
        static string s_ToolTip = "";
        static string s_AssignedToolTip = "";
        static string s_MouseToolTip = "";
        static Rect s_ToolTipRect;

        static readonly int s_BoxHash = "Box".GetHashCode();
        static readonly int s_ButtonHash = "Button".GetHashCode();
        static readonly int s_RepeatButtonHash = "repeatButton".GetHashCode();
        static readonly int s_ToggleHash = "Toggle".GetHashCode();
        static readonly int s_ButtonGridHash = "ButtonGrid".GetHashCode();

        // The names of a toolbar's segment styles: the base style's name with these suffixes.
        internal const string kToolbarFirstSuffix = "left";
        internal const string kToolbarMiddleSuffix = "mid";
        internal const string kToolbarLastSuffix = "right";

        public static bool changed;

        public static bool enabled
        {
            get { return s_Enabled; }
            set
            {
                s_Enabled = value;
                Internal_SetEnabled(value);
            }
        }

        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                DoSetSkin(value);
            }
        }

        // Null installs the built-in skin; without one, controls draw with plain styles.
        internal static void DoSetSkin(GUISkin newSkin)
        {
            if (newSkin == null)
                newSkin = GUIUtility.GetDefaultSkin();
            s_Skin = newSkin;
            if (newSkin != null)
                newSkin.MakeCurrent();
            else
                GUISkin.current = null;
        }

        static GUIStyle SkinStyle(Func<GUISkin, GUIStyle> pick)
        {
            GUISkin current = s_Skin;
            GUIStyle style = current != null ? pick(current) : null;
            return style ?? GUIStyle.none;
        }

        public static Color color { get { return s_Color; } set { s_Color = value; UpdateColors(); } }
        public static Color backgroundColor { get { return s_BackgroundColor; } set { s_BackgroundColor = value; UpdateColors(); } }
        public static Color contentColor { get { return s_ContentColor; } set { s_ContentColor = value; UpdateColors(); } }

        static void UpdateColors()
        {
            INTERNAL_CALL_Internal_UpdateColors(ref s_Color, ref s_BackgroundColor, ref s_ContentColor);
        }

        public static string tooltip
        {
            get
            {
                if (!string.IsNullOrEmpty(s_ToolTip))
                    return s_ToolTip;
                if (!string.IsNullOrEmpty(s_AssignedToolTip))
                    return s_AssignedToolTip;
                return s_MouseToolTip;
            }
            set { s_ToolTip = s_AssignedToolTip = s_MouseToolTip = value; }
        }

        // At the start of every pass: white colours, enabled, and no tooltip but the pointer's.
        internal static void ResetSettings()
        {
            s_Color = s_BackgroundColor = s_ContentColor = new Color(1, 1, 1, 1);
            enabled = true;
            s_ToolTip = s_AssignedToolTip = "";
            UpdateColors();
        }

        internal static void ClearMouseTooltip()
        {
            s_MouseToolTip = "";
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.matrix; }
            set { GUIClip.matrix = value; }
        }

        public static void SetNextControlName(string name)
        {
            IDList.SetNextControlName(name);
        }

        static bool Inside(Rect position)
        {
            Event evt = Event.current;
            return evt != null && position.Contains(evt.mousePosition);
        }

        // ---- Label and box ----

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), SkinStyle(s => s.label)); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), SkinStyle(s => s.label)); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, SkinStyle(s => s.label)); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Temp(image), style); }

        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            Event evt = Event.current;
            if (evt.type != EventType.Repaint)
                return;
            (style ?? GUIStyle.none).Draw(position, content, false, false, false, false);
            if (Inside(position) && !string.IsNullOrEmpty(content.tooltip))
            {
                s_ToolTip = s_MouseToolTip = content.tooltip;
                Vector2 corner = GUIUtility.GUIToScreenPoint(new Vector2(position.x, position.y));
                s_ToolTipRect = new Rect(corner.x, corner.y, position.width, position.height);
            }
        }

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), SkinStyle(s => s.box)); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Temp(image), SkinStyle(s => s.box)); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, SkinStyle(s => s.box)); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Temp(image), style); }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Passive, position);
            if (Event.current.type == EventType.Repaint)
                (style ?? GUIStyle.none).Draw(position, content, id);
        }

        // ---- Buttons and toggles ----

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), SkinStyle(s => s.button)); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Temp(image), SkinStyle(s => s.button)); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, SkinStyle(s => s.button)); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.Temp(image), style); }

        // A click is reported on the release, only when press and release both happened on the button.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ButtonHash, FocusType.Pointer, position);
            return DoButton(position, content, style ?? GUIStyle.none, id, false);
        }

        public static bool RepeatButton(Rect position, string text) { return RepeatButton(position, GUIContent.Temp(text), SkinStyle(s => s.button), FocusType.Pointer); }
        public static bool RepeatButton(Rect position, Texture image) { return RepeatButton(position, GUIContent.Temp(image), SkinStyle(s => s.button), FocusType.Pointer); }
        public static bool RepeatButton(Rect position, GUIContent content) { return RepeatButton(position, content, SkinStyle(s => s.button), FocusType.Pointer); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return RepeatButton(position, GUIContent.Temp(text), style, FocusType.Pointer); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return RepeatButton(position, GUIContent.Temp(image), style, FocusType.Pointer); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return RepeatButton(position, content, style, FocusType.Pointer); }

        // True on every repaint while the button is held with the pointer over it.
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focus)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, focus, position);
            return DoButton(position, content, style ?? GUIStyle.none, id, true);
        }

        static bool DoButton(Rect position, GUIContent content, GUIStyle style, int id, bool repeat)
        {
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (Inside(position))
                {
                    GUIUtility.hotControl = id;
                    evt.Use();
                }
                return false;
            case EventType.MouseUp:
                if (GUIUtility.hotControl != id)
                    return false;
                GUIUtility.hotControl = 0;
                evt.Use();
                return !repeat && Inside(position);
            case EventType.MouseDrag:
                if (!repeat && GUIUtility.hotControl == id)
                    evt.Use();
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id);
                return repeat && GUIUtility.hotControl == id && Inside(position);
            }
            return false;
        }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.Temp(image), SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(image), style); }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ToggleHash, FocusType.Pointer, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (Inside(position))
                {
                    GUIUtility.hotControl = id;
                    evt.Use();
                }
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    evt.Use();
                    if (Inside(position))
                    {
                        changed = true;
                        return !value;
                    }
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                break;
            case EventType.Repaint:
                (style ?? GUIStyle.none).Draw(position, content, id, value);
                break;
            }
            return value;
        }

        // ---- Textures ----

        // Where a texture of the given aspect lands inside a rectangle, and which part of it is shown;
        // false for an unknown mode.
        internal static bool CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect,
                                                         out Rect screenRect, out Rect sourceRect)
        {
            float destinationAspect = position.width / position.height;
            screenRect = position;
            sourceRect = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
            case ScaleMode.StretchToFill:
                return true;
            case ScaleMode.ScaleAndCrop:
                if (imageAspect < destinationAspect)
                {
                    float r = imageAspect / destinationAspect;
                    sourceRect = new Rect(0, (1 - r) * 0.5f, 1, r);
                }
                else
                {
                    float r = destinationAspect / imageAspect;
                    sourceRect = new Rect((1 - r) * 0.5f, 0, r, 1);
                }
                return true;
            case ScaleMode.ScaleToFit:
                if (imageAspect < destinationAspect)
                {
                    float r = imageAspect / destinationAspect;
                    screenRect = new Rect(position.x + position.width * (1 - r) * 0.5f, position.y, position.width * r, position.height);
                }
                else
                {
                    float r = destinationAspect / imageAspect;
                    screenRect = new Rect(position.x, position.y + position.height * (1 - r) * 0.5f, position.width, position.height * r);
                }
                return true;
            }
            return false;
        }
    }
}
