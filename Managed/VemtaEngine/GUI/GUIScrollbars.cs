namespace VemtaEngine
{
    // Scrollbars: a slider whose thumb has an extent, with a repeating arrow button at each end.
    public partial class GUI
    {
        // A scrollbar style's parts are the skin's styles named after it with these suffixes.
        internal const string kScrollbarThumbSuffix = "thumb";
        internal const string kScrollbarLeftSuffix = "leftbutton";
        internal const string kScrollbarRightSuffix = "rightbutton";
        internal const string kScrollbarUpSuffix = "upbutton";
        internal const string kScrollbarDownSuffix = "downbutton";

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return Scroller(position, value, size, leftValue, rightValue, SkinStyle(s => s.horizontalScrollbar),
                            SkinStyle(s => s.horizontalScrollbarThumb), SkinStyle(s => s.horizontalScrollbarLeftButton),
                            SkinStyle(s => s.horizontalScrollbarRightButton), true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            return Scroller(position, value, size, leftValue, rightValue, style, Part(style, kScrollbarThumbSuffix),
                            Part(style, kScrollbarLeftSuffix), Part(style, kScrollbarRightSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return Scroller(position, value, size, topValue, bottomValue, SkinStyle(s => s.verticalScrollbar),
                            SkinStyle(s => s.verticalScrollbarThumb), SkinStyle(s => s.verticalScrollbarUpButton),
                            SkinStyle(s => s.verticalScrollbarDownButton), false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            return Scroller(position, value, size, topValue, bottomValue, style, Part(style, kScrollbarThumbSuffix),
                            Part(style, kScrollbarUpSuffix), Part(style, kScrollbarDownSuffix), false);
        }

        static GUIStyle Part(GUIStyle style, string suffix)
        {
            GUISkin current = s_Skin;
            if (current == null || style == null)
                return GUIStyle.none;
            return current.GetStyle(style.name + suffix);
        }

        internal static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                                       GUIStyle slider, GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton, bool horizontal)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect track, first, second;
            if (horizontal)
            {
                float firstWidth = leftButton.fixedWidth, secondWidth = rightButton.fixedWidth;
                first = new Rect(position.x, position.y, firstWidth, position.height);
                second = new Rect(position.xMax - secondWidth, position.y, secondWidth, position.height);
                track = new Rect(position.x + firstWidth, position.y, position.width - firstWidth - secondWidth, position.height);
            }
            else
            {
                float firstHeight = leftButton.fixedHeight, secondHeight = rightButton.fixedHeight;
                first = new Rect(position.x, position.y, position.width, firstHeight);
                second = new Rect(position.x, position.yMax - secondHeight, position.width, secondHeight);
                track = new Rect(position.x, position.y + firstHeight, position.width, position.height - firstHeight - secondHeight);
            }
            value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
            Event evt = Event.current;
            bool wasMouseUp = evt.type == EventType.MouseUp;
            float step = s_ScrollStepSize * (leftValue < rightValue ? 1 : -1);
            if (ScrollerRepeatButton(id, first, leftButton))
                value -= step;
            if (ScrollerRepeatButton(id, second, rightButton))
                value += step;
            if (wasMouseUp && evt.type == EventType.Used)
                s_ScrollControlID = 0;
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, rightValue - size);
            return Mathf.Clamp(value, rightValue, leftValue - size);
        }

        // Fires at once when pressed, again after 250 ms and then every 30 ms while held.
        static bool ScrollerRepeatButton(int scrollerID, Rect position, GUIStyle style)
        {
            bool fired = false;
            if (RepeatButton(position, GUIContent.none, style, FocusType.Passive))
            {
                System.DateTime now = GUIClock.now;
                if (s_ScrollControlID != scrollerID)
                {
                    s_ScrollControlID = scrollerID;
                    changed = true;
                    fired = true;
                    s_NextScrollStepTime = now.AddMilliseconds(250);
                }
                else if (now >= s_NextScrollStepTime)
                {
                    changed = true;
                    fired = true;
                    s_NextScrollStepTime = now.AddMilliseconds(30);
                }
                if (Event.current.type == EventType.Repaint)
                    InternalRepaintEditorWindow();
            }
            return fired;
        }
    }
}
