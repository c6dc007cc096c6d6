using System;
using System.Collections.Generic;
using System.Text;

namespace VemtaEngine
{
    // A horizontal or vertical run of layout entries. Sizes are gathered bottom-up (widths first,
    // because wrapped text's height depends on the width it gets), then space is handed out top-down.
    internal class GUILayoutGroup : GUILayoutEntry
    {
        public List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        public RectOffset groupMargin = new RectOffset();
        public bool isVertical = true;
        public bool useLocalOrigin = false;
        public float spacing = 0;
        public bool isWindow = false;
        public int windowID = -1;
        public int nextIndex = 0;
        public int stretchSumX = 100;
        public int stretchSumY = 100;
        // Each flag switches the OTHER axis's pass from passing margins on to padding mode.
        public bool heightOptionGiven = false;
        public bool widthOptionGiven = false;
        public float childMinWidth = 100;
        public float childMaxWidth = 100;
        public float childMinHeight = 100;
        public float childMaxHeight = 100;

        public GUILayoutGroup() : base(0, 0, 0, 0, GUIStyle.none) {}

        public GUILayoutGroup(GUIStyle style, GUILayoutOption[] options) : base(0, 0, 0, 0, style)
        {
            if (options != null)
                ApplyOptions(options);
        }

        public override RectOffset margin { get { return groupMargin; } }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                case GUILayoutOption.Type.fixedWidth:
                case GUILayoutOption.Type.minWidth:
                case GUILayoutOption.Type.maxWidth:
                    widthOptionGiven = true;
                    break;
                case GUILayoutOption.Type.fixedHeight:
                case GUILayoutOption.Type.minHeight:
                case GUILayoutOption.Type.maxHeight:
                    heightOptionGiven = true;
                    break;
                case GUILayoutOption.Type.spacing:
                    spacing = (int)option.value;
                    break;
                }
            }
        }

        protected override void ApplyStyle(GUIStyle style)
        {
            base.ApplyStyle(style);
            RectOffset styleMargin = style.margin;
            groupMargin.left = styleMargin.left;
            groupMargin.right = styleMargin.right;
            groupMargin.top = styleMargin.top;
            groupMargin.bottom = styleMargin.bottom;
        }

        public void Add(GUILayoutEntry entry)
        {
            entries.Add(entry);
        }

        public void RewindChildren()
        {
            nextIndex = 0;
        }

        // A later pass asked for more controls than the layout pass recorded: the OnGUI code took a
        // different path in this event.
        public GUILayoutEntry GetNext()
        {
            if (nextIndex < entries.Count)
                return entries[nextIndex++];
            throw new ArgumentException("Getting control " + nextIndex + "'s position in a group with only " +
                                        entries.Count + " controls when doing " + GUILayoutUtility.CurrentEventName +
                                        "\nAborting");
        }

        static bool IsSpace(GUILayoutEntry entry)
        {
            return entry.style == GUILayoutUtility.spacerStyle;
        }

        bool HasStyle { get { return style != GUIStyle.none; } }

        // Max and Min of two floats give the second argument unless the first is strictly beyond it.
        static float Max(float a, float b) { return a > b ? a : b; }
        static float Min(float a, float b) { return a < b ? a : b; }

        public override void CalcWidth()
        {
            RectOffset padding = style.padding;
            if (entries.Count == 0)
            {
                maxWidth = minWidth = padding.left + padding.right;
                return;
            }
            childMinWidth = 0;
            childMaxWidth = 0;
            int leftMargin = 0;
            int rightMargin = 0;
            stretchSumX = 0;
            bool first = true;
            if (isVertical)
            {
                foreach (GUILayoutEntry child in entries)
                {
                    child.CalcWidth();
                    RectOffset m = child.margin;
                    if (!IsSpace(child))
                    {
                        if (first)
                        {
                            leftMargin = m.left;
                            rightMargin = m.right;
                            first = false;
                        }
                        else
                        {
                            leftMargin = Math.Min(m.left, leftMargin);
                            rightMargin = Math.Min(m.right, rightMargin);
                        }
                        childMinWidth = Max(child.minWidth + m.left + m.right, childMinWidth);
                        childMaxWidth = Max(child.maxWidth + m.left + m.right, childMaxWidth);
                    }
                    stretchSumX += child.stretchWidth;
                }
                childMinWidth -= leftMargin + rightMargin;
                childMaxWidth -= leftMargin + rightMargin;
            }
            else
            {
                int lastMargin = 0;
                foreach (GUILayoutEntry child in entries)
                {
                    child.CalcWidth();
                    RectOffset m = child.margin;
                    if (!IsSpace(child))
                    {
                        int gap = 0;
                        if (!first)
                            gap = Math.Max(lastMargin, m.left);
                        first = false;
                        childMinWidth += child.minWidth + spacing + gap;
                        childMaxWidth += child.maxWidth + spacing + gap;
                        lastMargin = m.right;
                    }
                    else
                    {
                        childMinWidth += child.minWidth;
                        childMaxWidth += child.maxWidth;
                    }
                    stretchSumX += child.stretchWidth;
                }
                childMinWidth -= spacing;
                childMaxWidth -= spacing;
                leftMargin = entries[0].margin.left;
                rightMargin = lastMargin;
            }

            float leftPad;
            float rightPad;
            if (HasStyle || heightOptionGiven)
            {
                leftPad = Math.Max(padding.left, leftMargin);
                rightPad = Math.Max(padding.right, rightMargin);
            }
            else
            {
                // Without a style of its own the group hands its children's outer margins on.
                groupMargin.left = leftMargin;
                groupMargin.right = rightMargin;
                leftPad = rightPad = 0;
            }
            minWidth = Max(minWidth, childMinWidth + leftPad + rightPad);
            if (maxWidth == 0)
            {
                stretchWidth += stretchSumX + (style.stretchWidth ? 1 : 0);
                maxWidth = childMaxWidth + leftPad + rightPad;
            }
            else
            {
                stretchWidth = 0;
            }
            maxWidth = Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                maxWidth = minWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override void CalcHeight()
        {
            RectOffset padding = style.padding;
            if (entries.Count == 0)
            {
                maxHeight = minHeight = padding.top + padding.bottom;
                return;
            }
            childMinHeight = 0;
            childMaxHeight = 0;
            int topMargin = 0;
            int bottomMargin = 0;
            stretchSumY = 0;
            bool first = true;
            if (isVertical)
            {
                int lastMargin = 0;
                foreach (GUILayoutEntry child in entries)
                {
                    child.CalcHeight();
                    RectOffset m = child.margin;
                    if (!IsSpace(child))
                    {
                        int gap = 0;
                        if (!first)
                            gap = Math.Max(lastMargin, m.top);
                        first = false;
                        childMinHeight += child.minHeight + spacing + gap;
                        childMaxHeight += child.maxHeight + spacing + gap;
                        lastMargin = m.bottom;
                    }
                    else
                    {
                        childMinHeight += child.minHeight;
                        childMaxHeight += child.maxHeight;
                    }
                    stretchSumY += child.stretchHeight;
                }
                childMinHeight -= spacing;
                childMaxHeight -= spacing;
                topMargin = entries[0].margin.top;
                bottomMargin = lastMargin;
            }
            else
            {
                foreach (GUILayoutEntry child in entries)
                {
                    child.CalcHeight();
                    RectOffset m = child.margin;
                    if (!IsSpace(child))
                    {
                        if (first)
                        {
                            topMargin = m.top;
                            bottomMargin = m.bottom;
                            first = false;
                        }
                        else
                        {
                            topMargin = Math.Min(m.top, topMargin);
                            bottomMargin = Math.Min(m.bottom, bottomMargin);
                        }
                        childMinHeight = Max(child.minHeight, childMinHeight);
                        childMaxHeight = Max(child.maxHeight, childMaxHeight);
                    }
                    stretchSumY += child.stretchHeight;
                }
            }

            float topPad;
            float bottomPad;
            if (HasStyle || widthOptionGiven)
            {
                topPad = Math.Max(padding.top, topMargin);
                bottomPad = Math.Max(padding.bottom, bottomMargin);
            }
            else
            {
                groupMargin.top = topMargin;
                groupMargin.bottom = bottomMargin;
                topPad = bottomPad = 0;
            }
            minHeight = Max(minHeight, childMinHeight + topPad + bottomPad);
            if (maxHeight == 0)
            {
                stretchHeight += stretchSumY + (style.stretchHeight ? 1 : 0);
                maxHeight = childMaxHeight + topPad + bottomPad;
            }
            else
            {
                stretchHeight = 0;
            }
            maxHeight = Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                maxHeight = minHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        public override void PlaceHorizontal(float x, float width)
        {
            base.PlaceHorizontal(x, width);
            if (useLocalOrigin)
                x = 0;
            RectOffset padding = style.padding;
            if (isVertical)
            {
                if (HasStyle)
                {
                    foreach (GUILayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        int left = Math.Max(m.left, padding.left);
                        float childX = x + left;
                        float childWidth = width - Math.Max(m.right, padding.right) - left;
                        PlaceAcross(child, childX, childWidth, true);
                    }
                }
                else
                {
                    float x1 = x - groupMargin.left;
                    float w1 = width + groupMargin.left + groupMargin.right;
                    foreach (GUILayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        PlaceAcross(child, x1 + m.left, w1 - m.left - m.right, true);
                    }
                }
                return;
            }

            if (HasStyle)
            {
                float leftPad = padding.left;
                float rightPad = padding.right;
                if (entries.Count != 0)
                {
                    leftPad = Max(leftPad, entries[0].margin.left);
                    rightPad = Max(rightPad, entries[entries.Count - 1].margin.right);
                }
                x += leftPad;
                width -= rightPad + leftPad;
            }
            float inner = width - spacing * (entries.Count - 1);
            float t = 0;
            if (childMinWidth != childMaxWidth)
                t = Mathf.Clamp((inner - childMinWidth) / (childMaxWidth - childMinWidth), 0, 1);
            float extra = 0;
            if (inner > childMaxWidth && stretchSumX > 0)
                extra = (inner - childMaxWidth) / stretchSumX;
            int lastMargin = 0;
            bool first = true;
            foreach (GUILayoutEntry child in entries)
            {
                float w = Mathf.Lerp(child.minWidth, child.maxWidth, t) + extra * child.stretchWidth;
                if (!IsSpace(child))
                {
                    RectOffset m = child.margin;
                    int left = first ? 0 : m.left;
                    first = false;
                    x += Math.Max(lastMargin, left);
                    lastMargin = m.right;
                }
                child.PlaceHorizontal(Mathf.Round(x), Mathf.Round(w));
                x += w + spacing;
            }
        }

        public override void PlaceVertical(float y, float height)
        {
            base.PlaceVertical(y, height);
            if (entries.Count == 0)
                return;
            if (useLocalOrigin)
                y = 0;
            RectOffset padding = style.padding;
            if (!isVertical)
            {
                if (HasStyle)
                {
                    foreach (GUILayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        int top = Math.Max(m.top, padding.top);
                        float childY = y + top;
                        float childHeight = height - Math.Max(m.bottom, padding.bottom) - top;
                        PlaceAcross(child, childY, childHeight, false);
                    }
                }
                else
                {
                    float y1 = y - groupMargin.top;
                    float h1 = height + groupMargin.top + groupMargin.bottom;
                    foreach (GUILayoutEntry child in entries)
                    {
                        RectOffset m = child.margin;
                        PlaceAcross(child, y1 + m.top, h1 - m.top - m.bottom, false);
                    }
                }
                return;
            }

            if (HasStyle)
            {
                float topPad = padding.top;
                float bottomPad = padding.bottom;
                topPad = Max(topPad, entries[0].margin.top);
                bottomPad = Max(bottomPad, entries[entries.Count - 1].margin.bottom);
                y += topPad;
                height -= bottomPad + topPad;
            }
            float inner = height - spacing * (entries.Count - 1);
            float t = 0;
            if (childMinHeight != childMaxHeight)
                t = Mathf.Clamp((inner - childMinHeight) / (childMaxHeight - childMinHeight), 0, 1);
            float extra = 0;
            if (inner > childMaxHeight && stretchSumY > 0)
                extra = (inner - childMaxHeight) / stretchSumY;
            int lastMargin = 0;
            bool first = true;
            foreach (GUILayoutEntry child in entries)
            {
                float h = Mathf.Lerp(child.minHeight, child.maxHeight, t) + extra * child.stretchHeight;
                if (!IsSpace(child))
                {
                    RectOffset m = child.margin;
                    int top = first ? 0 : m.top;
                    first = false;
                    y += Math.Max(lastMargin, top);
                    lastMargin = m.bottom;
                }
                child.PlaceVertical(Mathf.Round(y), Mathf.Round(h));
                y += h + spacing;
            }
        }

        // Across the stacking direction a child takes the whole extent if it stretches, else the
        // extent clamped to its own range.
        static void PlaceAcross(GUILayoutEntry child, float position, float extent, bool horizontal)
        {
            if (horizontal)
                child.PlaceHorizontal(position, child.stretchWidth != 0 ? extent : Mathf.Clamp(extent, child.minWidth, child.maxWidth));
            else
                child.PlaceVertical(position, child.stretchHeight != 0 ? extent : Mathf.Clamp(extent, child.minHeight, child.maxHeight));
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder(base.ToString());
            text.Append(" spacing ").Append(spacing).Append(" {\n");
            indent += 4;
            foreach (GUILayoutEntry child in entries)
                text.Append(child.ToString()).Append('\n');
            indent -= 4;
            text.Append(Indentation()).Append("}");
            return text.ToString();
        }
    }
}
