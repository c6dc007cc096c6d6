namespace VemtaEngine
{
    // Insets that grow or shrink rectangles. An offset owned by a style re-applies that style
    // whenever a value changes, so the style's native record stays in step.
    public sealed partial class RectOffset
    {
        public int left { get { return m_Left; } set { m_Left = value; Changed(); } }
        public int right { get { return m_Right; } set { m_Right = value; Changed(); } }
        public int top { get { return m_Top; } set { m_Top = value; Changed(); } }
        public int bottom { get { return m_Bottom; } set { m_Bottom = value; Changed(); } }

        public int horizontal { get { return m_Left + m_Right; } }
        public int vertical { get { return m_Top + m_Bottom; } }

        // No clamping: removing insets larger than the rectangle gives a negative size.
        public Rect Add(Rect rect)
        {
            return new Rect(rect.x - m_Left, rect.y - m_Top, rect.width + m_Left + m_Right, rect.height + m_Top + m_Bottom);
        }

        public Rect Remove(Rect rect)
        {
            return new Rect(rect.x + m_Left, rect.y + m_Top, rect.width - m_Left - m_Right, rect.height - m_Top - m_Bottom);
        }

        public override string ToString()
        {
            return "RectOffset (l:" + m_Left + " r:" + m_Right + " t:" + m_Top + " b:" + m_Bottom + ")";
        }

        void Changed()
        {
            if (m_OwnerStyle != null)
                m_OwnerStyle.Apply();
        }
    }
}
