namespace VemtaEngine
{
    // A layout group whose content may be larger than the area it gets: it then lays the content
    // out at its own size and asks for scrollbars.
    internal sealed class GUIScrollGroup : GUILayoutGroup
    {
        // A scroll area never demands more than this of either extent.
        const float kMaxDemand = 32;

        public GUIStyle horizontalScrollbar;
        public GUIStyle verticalScrollbar;
        public float contentMinWidth;
        public float contentMaxWidth;
        public float contentMinHeight;
        public float contentMaxHeight;
        public float viewWidth;
        public float viewHeight;
        public bool horizontalScrollAllowed = true;
        public bool horizontalBarNeeded;
        public bool verticalBarNeeded;

        float m_CalcMinWidth;
        float m_CalcMaxWidth;
        float m_CalcMinHeight;
        float m_CalcMaxHeight;

        public GUIScrollGroup() {}

        public override void CalcWidth()
        {
            float givenMin = minWidth;
            float givenMax = maxWidth;
            if (horizontalScrollAllowed)
            {
                minWidth = 0;
                maxWidth = 0;
            }
            base.CalcWidth();
            contentMinWidth = minWidth;
            contentMaxWidth = maxWidth;
            if (minWidth > kMaxDemand)
                minWidth = kMaxDemand;
            if (horizontalScrollAllowed)
            {
                if (givenMin != 0)
                    minWidth = givenMin;
                if (givenMax != 0)
                {
                    maxWidth = givenMax;
                    stretchWidth = 0;
                }
            }
            m_CalcMinWidth = minWidth;
            m_CalcMaxWidth = maxWidth;
        }

        public override void PlaceHorizontal(float x, float width)
        {
            float avail = width;
            if (verticalBarNeeded)
                avail -= BarWidth();
            if (horizontalScrollAllowed && avail < contentMinWidth)
            {
                horizontalBarNeeded = true;
                minWidth = contentMinWidth;
                maxWidth = contentMaxWidth;
                base.PlaceHorizontal(x, contentMinWidth);
                rect.width = width;
                viewWidth = contentMinWidth;
            }
            else
            {
                horizontalBarNeeded = false;
                if (horizontalScrollAllowed)
                {
                    minWidth = m_CalcMinWidth;
                    maxWidth = m_CalcMaxWidth;
                }
                base.PlaceHorizontal(x, avail);
                rect.width = width;
                viewWidth = avail;
            }
        }

        public override void CalcHeight()
        {
            float givenMin = minHeight;
            float givenMax = maxHeight;
            minHeight = 0;
            maxHeight = 0;
            base.CalcHeight();
            contentMinHeight = minHeight;
            contentMaxHeight = maxHeight;
            if (horizontalBarNeeded)
            {
                float bar = BarHeight();
                minHeight += bar;
                maxHeight += bar;
            }
            if (minHeight > kMaxDemand)
                minHeight = kMaxDemand;
            if (givenMin != 0)
                minHeight = givenMin;
            if (givenMax != 0)
            {
                maxHeight = givenMax;
                stretchHeight = 0;
            }
            m_CalcMinHeight = minHeight;
            m_CalcMaxHeight = maxHeight;
        }

        public override void PlaceVertical(float y, float height)
        {
            float avail = height;
            if (horizontalBarNeeded)
                avail -= BarHeight();
            if (avail < contentMinHeight)
            {
                if (!verticalBarNeeded && !horizontalBarNeeded)
                {
                    // The vertical bar takes width: lay the content out again in what is left.
                    viewWidth = rect.width - BarWidth();
                    if (viewWidth < contentMinWidth)
                        viewWidth = contentMinWidth;
                    float ownWidth = rect.width;
                    PlaceHorizontal(rect.x, viewWidth);
                    CalcHeight();
                    rect.width = ownWidth;
                }
                float savedMin = minHeight;
                float savedMax = maxHeight;
                minHeight = m_CalcMinHeight;
                maxHeight = m_CalcMaxHeight;
                base.PlaceVertical(y, contentMinHeight);
                minHeight = savedMin;
                maxHeight = savedMax;
                rect.height = height;
                viewHeight = contentMinHeight;
            }
            else
            {
                minHeight = m_CalcMinHeight;
                maxHeight = m_CalcMaxHeight;
                base.PlaceVertical(y, avail);
                rect.height = height;
                viewHeight = avail;
            }
        }

        // A missing scrollbar style takes no room (nothing sets them yet).
        float BarWidth()
        {
            return verticalScrollbar == null ? 0 : verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
        }

        float BarHeight()
        {
            return horizontalScrollbar == null ? 0 : horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
        }
    }
}
