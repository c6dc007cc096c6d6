using System;

namespace VemtaEngine
{
    // The managed side of a style: its properties, and the drawing entry points that derive the
    // interaction state from the control ID. The fields the native record copies, and the internal
    // calls, are in the bindings half.
    public sealed partial class GUIStyle
    {
        static GUIStyle s_None;
        internal static bool showKeyboardFocus = true;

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
        public Font font { get { return m_Font; } set { m_Font = value; Apply(); } }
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

        public float lineHeight { get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); } }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content.text, content.image, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Apply();
            Vector2 pixel;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image, cursorStringIndex, out pixel);
            return pixel;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            Apply();
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image, ref cursorPixelPosition);
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, ref position, null, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, ref position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        // Hover, active and focus come from the pointer, the hot control and the keyboard control.
        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            Event evt = Event.current;
            bool mouseInRect = evt != null && position.Contains(evt.mousePosition);
            bool mouseInClip = mouseInRect && GUIClip.enabled;
            int hot = GUIUtility.hotControl;
            bool isHover = mouseInClip && (hot == controlID || hot == 0);
            if (mouseInClip)
                GUIUtility.mouseUsed = true;
            bool isActive = hot == controlID && GUI.enabled && mouseInRect;
            bool hasKeyboardFocus = GUIUtility.keyboardControl == controlID && GUI.enabled && showKeyboardFocus;
            Internal_Draw(m_Ptr, ref position, content.text, content.image, isHover, isActive, on, hasKeyboardFocus);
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
            float sinceInput = Time.realtimeSinceStartup - Internal_GetCursorFlashOffset();
            return CursorColorAt(skin.settings.cursorFlashSpeed, sinceInput, skin.settings.cursorColor);
        }

        public void DrawCursor(Rect position, GUIContent content, int controlID, int character)
        {
            Event evt = Event.current;
            if (evt == null || evt.type != EventType.Repaint)
                return;
            Apply();
            Color cursor = CurrentCursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content.text, content.image, character, ref cursor);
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
            Color cursor = CurrentCursorColor();
            Color selection = skin != null ? skin.settings.selectionColor : new Color(0, 0, 0, 0);
            Event evt = Event.current;
            bool isHover = evt != null && position.Contains(evt.mousePosition);
            bool isActive = GUIUtility.hotControl == controlID;
            bool hasKeyboardFocus = GUIUtility.keyboardControl == controlID && showKeyboardFocus;
            Internal_DrawWithTextSelection(m_Ptr, ref position, content.text, content.image, firstSelectedCharacter,
                                           lastSelectedCharacter, ref cursor, ref selection, isHover, isActive, false,
                                           hasKeyboardFocus, drawSelectionAsComposition);
        }

        public override string ToString()
        {
            return "GUIStyle '" + m_Name + "'";
        }
    }

    public sealed partial class GUIStyleState
    {
        public Texture2D background { get { return m_Background; } set { m_Background = value; Apply(); } }
        public Color textColor { get { return m_TextColor; } set { m_TextColor = value; Apply(); } }

        void Apply()
        {
            if (m_OwnerStyle != null)
                m_OwnerStyle.Apply();
        }
    }
}
