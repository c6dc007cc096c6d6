using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // The engine side of a GUI style: the fields the engine copies into the native style record, in
    // the order it reads them, and the calls that draw and measure with that record.
    [StructLayout(LayoutKind.Sequential)]
    [Serializable]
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
        [SerializeField] Font m_Font;
        [SerializeField] int m_ImagePosition;
        [SerializeField] int m_Alignment;
        [SerializeField] bool m_WordWrap;
        [SerializeField] int m_TextClipping = 1;
        [SerializeField] Vector2 m_ContentOffset;
        [SerializeField] Vector2 m_ClipOffset;
        [SerializeField] float m_FixedWidth;
        [SerializeField] float m_FixedHeight;
        [SerializeField] int m_FontSize;
        [SerializeField] int m_FontStyle;
        [SerializeField] bool m_StretchWidth = true;
        [SerializeField] bool m_StretchHeight;

        public GUIStyle()
        {
            Init();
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
            Apply();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        // Copies the managed fields into the native record.
        public void Apply()
        {
            Internal_ApplyToCache();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_ApplyToCache();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_CalcSize(IntPtr target, string text, Texture image, out Vector2 size);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_CalcHeight(IntPtr target, string text, Texture image, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_CalcMinMaxWidth(IntPtr target, string text, Texture image,
                                                             out float minWidth, out float maxWidth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_GetLineHeight(IntPtr target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Draw(IntPtr target, ref Rect position, string text, Texture image,
                                                  bool isHover, bool isActive, bool on, bool hasKeyboardFocus);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_DrawWithTextSelection(IntPtr target, ref Rect position, string text,
                                                                   Texture image, int firstSelectedCharacter,
                                                                   int lastSelectedCharacter, ref Color cursorColor,
                                                                   ref Color selectionColor, bool isHover,
                                                                   bool isActive, bool on, bool hasKeyboardFocus,
                                                                   bool drawSelectionAsComposition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, string text,
                                                                      Texture image, int cursorIndex,
                                                                      ref Color cursorColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position,
                                                                                  string text, Texture image,
                                                                                  int cursorIndex, out Vector2 pixel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position,
                                                                               string text, Texture image,
                                                                               ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_GetCursorFlashOffset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);
    }

    // One interaction state of a style: its background and text colour.
    [StructLayout(LayoutKind.Sequential)]
    [Serializable]
    public sealed partial class GUIStyleState
    {
        [SerializeField] Texture2D m_Background;
        [SerializeField] Color m_TextColor = new Color(0, 0, 0, 1);
        [NonSerialized] internal GUIStyle m_OwnerStyle;

        public GUIStyleState() {}
        internal GUIStyleState(GUIStyle owner) { m_OwnerStyle = owner; }
    }

    // Four whole-pixel insets (border, padding, margin, overflow of a style).
    [StructLayout(LayoutKind.Sequential)]
    [Serializable]
    public sealed partial class RectOffset
    {
        [SerializeField] int m_Left;
        [SerializeField] int m_Right;
        [SerializeField] int m_Top;
        [SerializeField] int m_Bottom;
        [NonSerialized] internal GUIStyle m_OwnerStyle;

        public RectOffset() {}
        internal RectOffset(GUIStyle owner) { m_OwnerStyle = owner; }
    }
}
