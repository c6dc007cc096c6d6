using System;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // The look of one kind of control: eight states, four offsets and the text settings. The managed
    // fields are the truth; every change is copied into the style's native record, which draws and
    // measures. The native half of the class (record, internal calls) implements the hooks below.
    // The native side reads the fields up to the font style by position: keep their order.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class GUIStyle
    {
        [NonSerialized] internal IntPtr m_Ptr;
        [SerializeField] string m_Name = "";
        [SerializeField] GUIStyleState m_Normal;
        [SerializeField] GUIStyleState m_Hover;
        [SerializeField] GUIStyleState m_Active;
        [SerializeField] GUIStyleState m_Focused;
        [SerializeField] GUIStyleState m_OnNormal;
        [SerializeField] GUIStyleState m_OnHover;
        [SerializeField] GUIStyleState m_OnActive;
        [SerializeField] GUIStyleState m_OnFocused;
        [SerializeField] RectOffset m_Border;
        [SerializeField] RectOffset m_Padding;
        [SerializeField] RectOffset m_Margin;
        [SerializeField] RectOffset m_Overflow;
        [SerializeField] Object m_Font;
        [SerializeField] int m_ImagePosition;
        [SerializeField] int m_Alignment;
        [SerializeField] bool m_WordWrap;
        [SerializeField] int m_Clipping = 1;
        [SerializeField] Vector2 m_ContentOffset;
        [SerializeField] Vector2 m_ClipOffset;
        [SerializeField] float m_FixedWidth;
        [SerializeField] float m_FixedHeight;
        [SerializeField] int m_FontSize;
        [SerializeField] int m_FontStyle;
        [SerializeField] bool m_StretchWidth = true;
        [SerializeField] bool m_StretchHeight;

        static GUIStyle s_None;
        internal static bool showKeyboardFocus = true;

        public GUIStyle()
        {
            m_Normal = new GUIStyleState(this);
            m_Hover = new GUIStyleState(this);
            m_Active = new GUIStyleState(this);
            m_Focused = new GUIStyleState(this);
            m_OnNormal = new GUIStyleState(this);
            m_OnHover = new GUIStyleState(this);
            m_OnActive = new GUIStyleState(this);
            m_OnFocused = new GUIStyleState(this);
            m_Border = new RectOffset(this);
            m_Padding = new RectOffset(this);
            m_Margin = new RectOffset(this);
            m_Overflow = new RectOffset(this);
            InitNativeRecord();
            Apply();
        }

        // The shared style of "no style": layout entries without a style use it.
        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        public string name { get { return m_Name; } set { m_Name = value; Apply(); } }
        public GUIStyleState normal { get { return m_Normal; } }
        public GUIStyleState hover { get { return m_Hover; } }
        public GUIStyleState active { get { return m_Active; } }
        public GUIStyleState focused { get { return m_Focused; } }
        public GUIStyleState onNormal { get { return m_OnNormal; } }
        public GUIStyleState onHover { get { return m_OnHover; } }
        public GUIStyleState onActive { get { return m_OnActive; } }
        public GUIStyleState onFocused { get { return m_OnFocused; } }
        public RectOffset border { get { return m_Border; } }
        public RectOffset padding { get { return m_Padding; } }
        public RectOffset margin { get { return m_Margin; } }
        public RectOffset overflow { get { return m_Overflow; } }
        public Object font { get { return m_Font; } set { m_Font = value; Apply(); } }
        public int imagePosition { get { return m_ImagePosition; } }
        public bool wordWrap { get { return m_WordWrap; } }
        public float fixedWidth { get { return m_FixedWidth; } }
        public float fixedHeight { get { return m_FixedHeight; } }
        public bool stretchWidth { get { return m_StretchWidth; } set { m_StretchWidth = value; Apply(); } }
        public bool stretchHeight { get { return m_StretchHeight; } set { m_StretchHeight = value; Apply(); } }
        public Vector2 contentOffset { get { return m_ContentOffset; } set { m_ContentOffset = value; Apply(); } }
        internal Vector2 clipOffset { get { return m_ClipOffset; } set { m_ClipOffset = value; Apply(); } }

        // Word-wrapped text without a fixed height grows with the width it gets (image position 2 is
        // image only).
        public bool heightDependsOnWidth { get { return m_FixedHeight == 0 && m_WordWrap && m_ImagePosition != 2; } }

        public float lineHeight
        {
            get
            {
                float height = 0;
                GetLineHeight(ref height);
                return Mathf.Round(height);
            }
        }

        // Copies the managed fields into the native record.
        public void Apply()
        {
            AdoptParts();
            ApplyToCache();
        }

        // States and offsets read from a file come without their owner; they must report changes too.
        void AdoptParts()
        {
            Adopt(m_Normal); Adopt(m_Hover); Adopt(m_Active); Adopt(m_Focused);
            Adopt(m_OnNormal); Adopt(m_OnHover); Adopt(m_OnActive); Adopt(m_OnFocused);
            Adopt(m_Border); Adopt(m_Padding); Adopt(m_Margin); Adopt(m_Overflow);
        }

        void Adopt(GUIStyleState state)
        {
            if (state != null)
                state.ownerStyle = this;
        }

        void Adopt(RectOffset offset)
        {
            if (offset != null)
                offset.ownerStyle = this;
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size = new Vector2(0, 0);
            CalcSizeNative(content.text, content.image, ref size);
            return size;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            float height = 0;
            CalcHeightNative(content.text, content.image, width, ref height);
            return height;
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            float min = 0, max = 0;
            CalcMinMaxWidthNative(content.text, content.image, ref min, ref max);
            minWidth = min;
            maxWidth = max;
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Apply();
            Vector2 pixel = new Vector2(0, 0);
            GetCursorPixelPositionNative(position, content.text, content.image, cursorStringIndex, ref pixel);
            return pixel;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            Apply();
            int index = 0;
            GetCursorStringIndexNative(position, content.text, content.image, cursorPixelPosition, ref index);
            return index;
        }

        public override string ToString()
        {
            return "GUIStyle '" + m_Name + "'";
        }

        // After each input the caret shows for the first half of every flash period.
        internal static Color CursorColorAt(float flashSpeed, float secondsSinceInput, Color cursorColor)
        {
            if (flashSpeed == 0 || (secondsSinceInput % flashSpeed) / flashSpeed < 0.5f)
                return cursorColor;
            return new Color(0, 0, 0, 0);
        }

        static Color CurrentCursorColor()
        {
            GUISkin skin = GUISkin.current;
            if (skin == null)
                return new Color(0, 0, 0, 0);
            float lastInput = 0;
            GetCursorFlashOffset(ref lastInput);
            return CursorColorAt(skin.settings.cursorFlashSpeed, Time.realtimeSinceStartup - lastInput, skin.settings.cursorColor);
        }

        public void DrawCursor(Rect position, GUIContent content, int controlID, int character)
        {
            if (Event.current == null || Event.current.type != EventType.Repaint)
                return;
            Apply();
            DrawCursorNative(position, content.text, content.image, character, CurrentCursorColor());
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                            int lastSelectedCharacter, bool drawSelectionAsComposition)
        {
            GUISkin skin = GUISkin.current;
            Color selection = skin != null ? skin.settings.selectionColor : new Color(0, 0, 0, 0);
            bool isHover = Event.current != null && position.Contains(Event.current.mousePosition);
            bool isActive = GUIUtility.hotControl == controlID;
            bool hasKeyboardFocus = GUIUtility.keyboardControl == controlID && showKeyboardFocus;
            DrawWithTextSelectionNative(position, content.text, content.image, firstSelectedCharacter, lastSelectedCharacter,
                                        CurrentCursorColor(), selection, isHover, isActive, false, hasKeyboardFocus,
                                        drawSelectionAsComposition);
        }

        // Implemented by the native half; without it the style neither draws nor measures.
        partial void InitNativeRecord();
        partial void ApplyToCache();
        partial void GetLineHeight(ref float height);
        partial void CalcSizeNative(string text, Texture image, ref Vector2 size);
        partial void CalcHeightNative(string text, Texture image, float width, ref float height);
        partial void CalcMinMaxWidthNative(string text, Texture image, ref float minWidth, ref float maxWidth);
        partial void GetCursorPixelPositionNative(Rect position, string text, Texture image, int index, ref Vector2 pixel);
        static partial void GetCursorFlashOffset(ref float lastInputTime);
        partial void DrawCursorNative(Rect position, string text, Texture image, int character, Color cursorColor);
        partial void DrawWithTextSelectionNative(Rect position, string text, Texture image, int first, int last,
                                                 Color cursorColor, Color selectionColor, bool isHover, bool isActive,
                                                 bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition);
        partial void GetCursorStringIndexNative(Rect position, string text, Texture image, Vector2 pixel, ref int index);
    }

    // One interaction state of a style: its background and text colour.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        [SerializeField] Texture m_Background;
        [SerializeField] Color m_TextColor = new Color(0, 0, 0, 1);
        [NonSerialized] internal GUIStyle ownerStyle;

        public GUIStyleState() {}

        internal GUIStyleState(GUIStyle owner)
        {
            ownerStyle = owner;
        }

        public Texture background { get { return m_Background; } set { m_Background = value; Apply(); } }
        public Color textColor { get { return m_TextColor; } set { m_TextColor = value; Apply(); } }

        void Apply()
        {
            if (ownerStyle != null)
                ownerStyle.Apply();
        }
    }
}
