using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // A font, the twenty built-in control styles, custom styles and the editing settings, with a
    // lookup of styles by name (case ignored; a custom style named like a built-in one replaces it).
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_box;
        [SerializeField] GUIStyle m_button;
        [SerializeField] GUIStyle m_toggle;
        [SerializeField] GUIStyle m_label;
        [SerializeField] GUIStyle m_textField;
        [SerializeField] GUIStyle m_textArea;
        [SerializeField] GUIStyle m_window;
        [SerializeField] GUIStyle m_horizontalSlider;
        [SerializeField] GUIStyle m_horizontalSliderThumb;
        [SerializeField] GUIStyle m_verticalSlider;
        [SerializeField] GUIStyle m_verticalSliderThumb;
        [SerializeField] GUIStyle m_horizontalScrollbar;
        [SerializeField] GUIStyle m_horizontalScrollbarThumb;
        [SerializeField] GUIStyle m_horizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_horizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_verticalScrollbar;
        [SerializeField] GUIStyle m_verticalScrollbarThumb;
        [SerializeField] GUIStyle m_verticalScrollbarUpButton;
        [SerializeField] GUIStyle m_verticalScrollbarDownButton;
        [SerializeField] GUIStyle m_ScrollView;
        [SerializeField] internal GUIStyle[] m_CustomStyles;
        [SerializeField] GUISettings m_Settings;
        [NonSerialized] Dictionary<string, GUIStyle> m_Styles;

        // The lookup names of the built-in styles, in field order; the built-in skin's data uses them.
        internal static readonly string[] kBuiltinStyleNames =
        {
            "box", "button", "toggle", "label", "textfield", "textarea", "window",
            "horizontalslider", "horizontalsliderthumb", "verticalslider", "verticalsliderthumb",
            "horizontalscrollbar", "horizontalscrollbarthumb", "horizontalscrollbarleftbutton",
            "horizontalscrollbarrightbutton", "verticalscrollbar", "verticalscrollbarthumb",
            "verticalscrollbarupbutton", "verticalscrollbardownbutton", "scrollview",
        };

        static GUIStyle s_Error;
        internal delegate void SkinChangedDelegate();
        internal static SkinChangedDelegate m_SkinChanged;
        internal static GUISkin current;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
            m_Settings = new GUISettings();
        }

        static GUISkin()
        {
            s_Error = new GUIStyle();
        }

        public Font font { get { return m_Font; } }
        public GUIStyle box { get { return m_box; } }
        public GUIStyle button { get { return m_button; } }
        public GUIStyle toggle { get { return m_toggle; } }
        public GUIStyle label { get { return m_label; } }
        public GUIStyle textField { get { return m_textField; } }
        public GUIStyle textArea { get { return m_textArea; } }
        public GUIStyle window { get { return m_window; } }
        public GUIStyle horizontalSlider { get { return m_horizontalSlider; } }
        public GUIStyle horizontalSliderThumb { get { return m_horizontalSliderThumb; } }
        public GUIStyle verticalSlider { get { return m_verticalSlider; } }
        public GUIStyle verticalSliderThumb { get { return m_verticalSliderThumb; } }
        public GUIStyle horizontalScrollbar { get { return m_horizontalScrollbar; } }
        public GUIStyle horizontalScrollbarThumb { get { return m_horizontalScrollbarThumb; } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_horizontalScrollbarLeftButton; } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_horizontalScrollbarRightButton; } }
        public GUIStyle verticalScrollbar { get { return m_verticalScrollbar; } }
        public GUIStyle verticalScrollbarThumb { get { return m_verticalScrollbarThumb; } }
        public GUIStyle verticalScrollbarUpButton { get { return m_verticalScrollbarUpButton; } }
        public GUIStyle verticalScrollbarDownButton { get { return m_verticalScrollbarDownButton; } }
        public GUIStyle scrollView { get { return m_ScrollView; } }
        public GUISettings settings { get { return m_Settings; } }
        internal static GUIStyle error { get { return s_Error; } }

        GUIStyle[] BuiltinStyles()
        {
            return new[] {
                m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window,
                m_horizontalSlider, m_horizontalSliderThumb, m_verticalSlider, m_verticalSliderThumb,
                m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
                m_horizontalScrollbarRightButton, m_verticalScrollbar, m_verticalScrollbarThumb,
                m_verticalScrollbarUpButton, m_verticalScrollbarDownButton, m_ScrollView,
            };
        }

        void SetBuiltinStyles(GUIStyle[] styles)
        {
            m_box = styles[0]; m_button = styles[1]; m_toggle = styles[2]; m_label = styles[3];
            m_textField = styles[4]; m_textArea = styles[5]; m_window = styles[6];
            m_horizontalSlider = styles[7]; m_horizontalSliderThumb = styles[8];
            m_verticalSlider = styles[9]; m_verticalSliderThumb = styles[10];
            m_horizontalScrollbar = styles[11]; m_horizontalScrollbarThumb = styles[12];
            m_horizontalScrollbarLeftButton = styles[13]; m_horizontalScrollbarRightButton = styles[14];
            m_verticalScrollbar = styles[15]; m_verticalScrollbarThumb = styles[16];
            m_verticalScrollbarUpButton = styles[17]; m_verticalScrollbarDownButton = styles[18];
            m_ScrollView = styles[19];
        }

        void BuildStyleCache()
        {
            GUIStyle[] builtins = BuiltinStyles();
            for (int i = 0; i < builtins.Length; i++)
            {
                if (builtins[i] == null)
                    builtins[i] = new GUIStyle();
            }
            SetBuiltinStyles(builtins);
            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            for (int i = 0; i < builtins.Length; i++)
            {
                m_Styles[kBuiltinStyleNames[i]] = builtins[i];
                builtins[i].name = kBuiltinStyleNames[i];
            }
            if (m_CustomStyles != null)
            {
                foreach (GUIStyle custom in m_CustomStyles)
                {
                    if (custom != null && custom.name != null)
                        m_Styles[custom.name] = custom;
                }
            }
            s_Error.stretchHeight = true;
            s_Error.normal.textColor = Color.red;
        }

        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("The GUI skin being searched for style \"" + styleName + "\" has been destroyed.");
                return null;
            }
            if (m_Styles == null)
                BuildStyleCache();
            GUIStyle style;
            if (styleName != null && m_Styles.TryGetValue(styleName, out style))
                return style;
            return null;
        }

        // Never null: a missing style gives the shared error style after a warning.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " + GUILayoutUtility.CurrentEventName);
            return s_Error;
        }

        internal void MakeCurrent()
        {
            current = this;
            GUIStyle.SetDefaultFont(m_Font);
            if (m_SkinChanged != null)
                m_SkinChanged();
        }
    }
}
