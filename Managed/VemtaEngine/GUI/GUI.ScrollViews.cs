using System.Collections.Generic;

namespace VemtaEngine
{
    // The per-control state of a scroll view. Scrolling asked for between frames (the wheel, or
    // keyboard focus moving to a hidden control) is kept here and handed back to the script's scroll
    // position at its next BeginScrollView.
    internal sealed class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Vector2 scrollPosition;
        public bool apply;
        public bool requestBusy;
        public Rect scrollTo;

        // Scrolls just far enough for the rectangle to come into view.
        internal void ScrollTo(Rect target)
        {
            requestBusy = true;
            scrollTo = target;
            Rect visible = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y, visibleRect.width, visibleRect.height);
            if (target.xMax > visible.xMax)
                scrollPosition.x += target.xMax - visible.xMax;
            if (target.x < visible.x)
                scrollPosition.x -= visible.x - target.x;
            if (target.yMax > visible.yMax)
                scrollPosition.y += target.yMax - visible.yMax;
            if (target.y < visible.y)
                scrollPosition.y -= visible.y - target.y;
            apply = true;
            requestBusy = false;
        }
    }

    // Groups and scroll views: each pushes one clip rectangle that its matching end call pops.
    public partial class GUI
    {
        static readonly int s_BeginGroupHash = "BeginGroup".GetHashCode();
        static readonly int s_ScrollViewHash = "scrollView".GetHashCode();
        // The wheel moves a scroll view this many pixels per step of its delta.
        const float kWheelPixelsPerStep = 20;

        internal static readonly Stack<ScrollViewState> s_ScrollViewStates = new Stack<ScrollViewState>();

        internal static ScrollViewState topScrollView { get { return s_ScrollViewStates.Count > 0 ? s_ScrollViewStates.Peek() : null; } }

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Passive);
            content = content ?? GUIContent.none;
            style = style ?? GUIStyle.none;
            if (content != GUIContent.none || style != GUIStyle.none)
            {
                Event evt = Event.current;
                if (evt.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(evt.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndGroup()
        {
            GUIClip.Pop();
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   SkinStyle(s => s.horizontalScrollbar), SkinStyle(s => s.verticalScrollbar), SkinStyle(s => s.scrollView));
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar,
                                   SkinStyle(s => s.scrollView));
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, SkinStyle(s => s.scrollView));
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                              bool alwaysShowVertical, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            horizontalScrollbar = horizontalScrollbar ?? GUIStyle.none;
            verticalScrollbar = verticalScrollbar ?? GUIStyle.none;
            background = background ?? GUIStyle.none;
            int id = GUIUtility.GetControlID(s_ScrollViewHash, FocusType.Passive);
            ScrollViewState state = (ScrollViewState)GUIUtility.GetStateObject(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = new Rect(viewRect.x, viewRect.y,
                                         position.width - (verticalScrollbar.fixedWidth + verticalScrollbar.margin.left),
                                         position.height - (horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top));
            s_ScrollViewStates.Push(state);

            Rect inner = position;
            Event evt = Event.current;
            if (evt.type == EventType.Layout)
            {
                // The scrollbars' IDs, taken as in every other event.
                for (int i = 0; i < 2; ++i)
                    TakeScrollbarIDs();
            }
            else if (evt.type != EventType.Used)
            {
                bool needHorizontal = alwaysShowHorizontal || viewRect.width > inner.width;
                if (needHorizontal)
                    inner.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                bool needVertical = alwaysShowVertical || viewRect.height > inner.height;
                if (needVertical)
                {
                    inner.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    if (!needHorizontal && viewRect.width > inner.width)
                    {
                        needHorizontal = true;
                        inner.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    }
                }

                if (evt.type == EventType.Repaint && background != GUIStyle.none)
                    background.Draw(position, GUIContent.none, position.Contains(evt.mousePosition), false,
                                    needHorizontal && needVertical, false);

                if (needHorizontal && horizontalScrollbar != GUIStyle.none)
                {
                    Rect bar = new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, inner.width,
                                        horizontalScrollbar.fixedHeight);
                    scrollPosition.x = HorizontalScrollbar(bar, scrollPosition.x, inner.width, 0, viewRect.width, horizontalScrollbar);
                }
                else
                {
                    TakeScrollbarIDs();
                    scrollPosition.x = 0;
                }
                if (needVertical)
                {
                    Rect bar = new Rect(inner.xMax + verticalScrollbar.margin.left, inner.y, verticalScrollbar.fixedWidth, inner.height);
                    scrollPosition.y = VerticalScrollbar(bar, scrollPosition.y, inner.height, 0, viewRect.height, verticalScrollbar);
                }
                else
                {
                    TakeScrollbarIDs();
                    scrollPosition.y = 0;
                }
            }
            GUIClip.Push(inner, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)),
                         new Vector2(0, 0), false);
            return scrollPosition;
        }

        // What a scrollbar asks for: its slider and its two arrow buttons.
        static void TakeScrollbarIDs()
        {
            GUIUtility.GetControlID(s_SliderHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
        }

        public static void EndScrollView()
        {
            if (s_ScrollViewStates.Count == 0)
            {
                Debug.LogError("EndScrollView was called without a matching BeginScrollView.");
                return;
            }
            ScrollViewState state = s_ScrollViewStates.Peek();
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
            s_ScrollViewStates.Pop();
            Event evt = Event.current;
            if (evt.type == EventType.ScrollWheel && state.position.Contains(evt.mousePosition))
            {
                state.scrollPosition.x += evt.delta.x * kWheelPixelsPerStep;
                state.scrollPosition.y += evt.delta.y * kWheelPixelsPerStep;
                state.apply = true;
                evt.Use();
            }
        }

        // Brings a rectangle of the open scroll view's contents into view at its next begin; with no
        // scroll view open there is nothing to scroll. Between the begin and the end, GUI coordinates
        // are the view's content coordinates, the space its visible rectangle is measured in, so the
        // rectangle is taken as it is: in screen space it would miss once the view is scrolled or
        // not at the screen's origin.
        public static void ScrollTo(Rect position)
        {
            ScrollViewState state = topScrollView;
            if (state != null)
                state.ScrollTo(position);
        }
    }
}
