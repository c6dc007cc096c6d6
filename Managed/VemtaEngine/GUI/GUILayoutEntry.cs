using System.Text;

namespace VemtaEngine
{
    // One control of an automatic layout: the sizes it accepts, how it stretches, and the rectangle
    // the last layout gave it.
    internal class GUILayoutEntry
    {
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth;
        public int stretchHeight;
        GUIStyle m_Style = GUIStyle.none;

        internal static Rect kDummyRect = new Rect(0, 0, 1, 1);
        protected static int indent = 0;

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
            : this(minWidth, maxWidth, minHeight, maxHeight, style)
        {
            ApplyOptions(options);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value ?? GUIStyle.none;
                ApplyStyle(m_Style);
            }
        }

        public virtual RectOffset margin { get { return m_Style.margin; } }

        public virtual void CalcWidth() {}
        public virtual void CalcHeight() {}

        public virtual void PlaceHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void PlaceVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        protected virtual void ApplyStyle(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                case GUILayoutOption.Type.fixedWidth:
                    minWidth = maxWidth = (float)option.value;
                    stretchWidth = 0;
                    break;
                case GUILayoutOption.Type.fixedHeight:
                    minHeight = maxHeight = (float)option.value;
                    stretchHeight = 0;
                    break;
                case GUILayoutOption.Type.minWidth:
                    minWidth = (float)option.value;
                    if (maxWidth < minWidth)
                        maxWidth = minWidth;
                    break;
                case GUILayoutOption.Type.maxWidth:
                    maxWidth = (float)option.value;
                    if (minWidth > maxWidth)
                        minWidth = maxWidth;
                    stretchWidth = 0;
                    break;
                case GUILayoutOption.Type.minHeight:
                    minHeight = (float)option.value;
                    if (maxHeight < minHeight)
                        maxHeight = minHeight;
                    break;
                case GUILayoutOption.Type.maxHeight:
                    maxHeight = (float)option.value;
                    if (minHeight > maxHeight)
                        minHeight = maxHeight;
                    stretchHeight = 0;
                    break;
                case GUILayoutOption.Type.stretchWidth:
                    stretchWidth = (int)option.value;
                    break;
                case GUILayoutOption.Type.stretchHeight:
                    stretchHeight = (int)option.value;
                    break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        protected static string Indentation()
        {
            return new string(' ', indent);
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder(Indentation());
            text.Append(m_Style != null ? m_Style.name : "NULL STYLE");
            text.Append(" ").Append(GetType().Name);
            text.Append(" (x ").Append(rect.x).Append("-").Append(rect.xMax);
            text.Append(", y ").Append(rect.y).Append("-").Append(rect.yMax).Append(")");
            text.Append("   -   W: ").Append(minWidth).Append("-").Append(maxWidth).Append(stretchWidth != 0 ? "+" : "");
            text.Append(", H: ").Append(minHeight).Append("-").Append(maxHeight).Append(stretchHeight != 0 ? "+" : "");
            return text.ToString();
        }
    }
}
