using System;

namespace VemtaEngine
{
    // A slider's drag between frames.
    internal sealed class SliderState
    {
        internal float dragStartPos;
        internal float dragStartValue;
        internal bool isDragging;
    }

    // The wall clock of slider paging and arrow repeats, in one place so that tests can step it.
    internal static class GUIClock
    {
        static DateTime? s_Fixed;

        internal static DateTime now { get { return s_Fixed ?? DateTime.Now; } }

        // Null returns to the real clock.
        internal static void Set(DateTime? time)
        {
            s_Fixed = time;
        }
    }

    // One slider or scrollbar call: thumb geometry, pointer handling, paging and drawing.
    internal struct SliderHandler
    {
        const float kFirstRepeatMilliseconds = 250;
        const float kRepeatMilliseconds = 30;
        const float kMinThumbHit = 12;

        readonly Rect m_Position;
        readonly float m_CurrentValue;
        readonly float m_Size;
        readonly float m_Start;
        readonly float m_End;
        readonly GUIStyle m_Slider;
        readonly GUIStyle m_Thumb;
        readonly bool m_Horizontal;
        readonly int m_ID;
        Rect? m_ThumbRect;

        internal SliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle slider,
                               GUIStyle thumb, bool horizontal, int id)
        {
            m_Position = position;
            m_CurrentValue = currentValue;
            m_Size = size;
            m_Start = start;
            m_End = end;
            m_Slider = slider;
            m_Thumb = thumb;
            m_Horizontal = horizontal;
            m_ID = id;
            m_ThumbRect = null;
        }

        internal float Handle()
        {
            if (m_Slider == null || m_Thumb == null)
                return m_CurrentValue;
            Event evt = Event.current;
            switch (evt.GetTypeForControl(m_ID))
            {
            case EventType.MouseDown: return OnMouseDown(evt);
            case EventType.MouseDrag: return OnMouseDrag(evt);
            case EventType.MouseUp:
                if (GUIUtility.hotControl == m_ID)
                {
                    evt.Use();
                    GUIUtility.hotControl = 0;
                }
                return m_CurrentValue;
            case EventType.Repaint: return OnRepaint(evt);
            }
            return m_CurrentValue;
        }

        // An empty range (or NaN ends) has no track to press on.
        bool EmptyRange { get { return !(m_Start != m_End) || float.IsNaN(m_Start) || float.IsNaN(m_End); } }

        float OnMouseDown(Event evt)
        {
            if (!m_Position.Contains(evt.mousePosition) || EmptyRange)
                return m_CurrentValue;
            GUI.s_ScrollTroughSide = 0;
            GUIUtility.hotControl = m_ID;
            evt.Use();
            if (ThumbHitRect().Contains(evt.mousePosition))
            {
                StartDrag(ClampedCurrentValue(), evt);
                return m_CurrentValue;
            }
            GUI.changed = true;
            if (UsePageMovements)
            {
                State().isDragging = false;
                GUI.s_NextScrollStepTime = GUIClock.now.AddMilliseconds(kFirstRepeatMilliseconds);
                GUI.s_ScrollTroughSide = CurrentScrollTroughSide(evt);
                return PageMovementValue(evt);
            }
            float value = ValueForCurrentMousePosition(evt);
            StartDrag(value, evt);
            return Clamp(value);
        }

        float OnMouseDrag(Event evt)
        {
            if (GUIUtility.hotControl != m_ID)
                return m_CurrentValue;
            SliderState state = State();
            if (!state.isDragging)
                return m_CurrentValue;
            GUI.changed = true;
            evt.Use();
            float perValue = PixelsPerValue();
            if (!IsUsable(perValue))
                return m_CurrentValue;
            return Clamp(state.dragStartValue + (MousePosition(evt) - state.dragStartPos) / perValue);
        }

        float OnRepaint(Event evt)
        {
            m_Slider.Draw(m_Position, GUIContent.none, m_ID);
            m_Thumb.Draw(ThumbRect(), GUIContent.none, m_ID);
            if (GUIUtility.hotControl != m_ID || !m_Position.Contains(evt.mousePosition) || EmptyRange)
                return m_CurrentValue;
            if (ThumbRect().Contains(evt.mousePosition))
            {
                // Paging stops when the thumb reaches the pointer.
                if (GUI.s_ScrollTroughSide != 0)
                    GUIUtility.hotControl = 0;
                return m_CurrentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = GUIClock.now;
            if (now < GUI.s_NextScrollStepTime || CurrentScrollTroughSide(evt) != GUI.s_ScrollTroughSide)
                return m_CurrentValue;
            GUI.s_NextScrollStepTime = now.AddMilliseconds(kRepeatMilliseconds);
            if (UsePageMovements)
            {
                State().isDragging = false;
                GUI.changed = true;
                return PageMovementValue(evt);
            }
            return ClampedCurrentValue();
        }

        bool UsePageMovements { get { return m_Size != 0 && GUI.usePageScrollbars; } }

        SliderState State()
        {
            return (SliderState)GUIUtility.GetStateObject(typeof(SliderState), m_ID);
        }

        void StartDrag(float value, Event evt)
        {
            SliderState state = State();
            state.dragStartPos = MousePosition(evt);
            state.dragStartValue = value;
            state.isDragging = true;
        }

        float MinValue { get { return Math.Min(m_Start, m_End); } }
        float MaxValue { get { return Math.Max(m_Start, m_End) - m_Size; } }

        float Clamp(float value)
        {
            return Mathf.Clamp(value, MinValue, MaxValue);
        }

        float ClampedCurrentValue()
        {
            return Clamp(m_CurrentValue);
        }

        float ThumbSize()
        {
            if (m_Horizontal)
                return m_Thumb.fixedWidth != 0 ? m_Thumb.fixedWidth : m_Thumb.padding.horizontal;
            return m_Thumb.fixedHeight != 0 ? m_Thumb.fixedHeight : m_Thumb.padding.vertical;
        }

        // Negative for a reversed range; not usable (infinite or NaN) for an empty one.
        float PixelsPerValue()
        {
            float track = m_Horizontal ? m_Position.width - m_Slider.padding.horizontal : m_Position.height - m_Slider.padding.vertical;
            return (track - ThumbSize()) / (m_End - m_Start);
        }

        static bool IsUsable(float perValue)
        {
            return perValue != 0 && !float.IsNaN(perValue) && !float.IsInfinity(perValue);
        }

        float MousePosition(Event evt)
        {
            return m_Horizontal ? evt.mousePosition.x - m_Position.x : evt.mousePosition.y - m_Position.y;
        }

        float ValueForCurrentMousePosition(Event evt)
        {
            float perValue = PixelsPerValue();
            if (!IsUsable(perValue))
                return m_CurrentValue;
            Rect thumb = ThumbRect();
            float extent = m_Horizontal ? thumb.width : thumb.height;
            return (MousePosition(evt) - extent * 0.5f) / perValue + m_Start - m_Size * 0.5f;
        }

        float PageMovementValue(Event evt)
        {
            float sign = m_End >= m_Start ? 1 : -1;
            float value = m_CurrentValue;
            if (PageBound() < MousePosition(evt))
                value += m_Size * sign * 0.9f;
            else
                value -= m_Size * sign * 0.9f;
            return Clamp(value);
        }

        float PageBound()
        {
            Rect thumb = ThumbRect();
            return m_Horizontal ? thumb.xMax - m_Position.x : thumb.yMax - m_Position.y;
        }

        int CurrentScrollTroughSide(Event evt)
        {
            Vector2 absolute = GUIClip.GetAbsoluteMousePosition();
            Rect thumb = ThumbRect();
            float pointer = m_Horizontal ? absolute.x : absolute.y;
            float edge = m_Horizontal ? thumb.x : thumb.y;
            return pointer > edge ? 1 : -1;
        }

        internal Rect ThumbRect()
        {
            if (m_ThumbRect == null)
                m_ThumbRect = CalculateThumbRect();
            return m_ThumbRect.Value;
        }

        // An empty range puts the thumb at the track's start instead of at a NaN position.
        Rect CalculateThumbRect()
        {
            float perValue = PixelsPerValue();
            if (!IsUsable(perValue))
                perValue = 0;
            float thumbSize = ThumbSize();
            RectOffset padding = m_Slider.padding;
            float value = ClampedCurrentValue();
            float along, extent;
            if (m_Start < m_End)
            {
                along = (value - m_Start) * perValue;
                extent = m_Size * perValue + thumbSize;
            }
            else
            {
                along = (value + m_Size - m_Start) * perValue;
                extent = m_Size * -perValue + thumbSize;
            }
            if (float.IsNaN(along))
                along = 0;
            if (m_Horizontal)
                return new Rect(along + m_Position.x + padding.left, m_Position.y + padding.top, extent,
                                m_Position.height - padding.top - padding.bottom);
            return new Rect(m_Position.x + padding.left, along + m_Position.y + padding.top,
                            m_Position.width - padding.left - padding.right, extent);
        }

        // Small thumbs are grabbed within 12 pixels around their centre.
        Rect ThumbHitRect()
        {
            Rect r = ThumbRect();
            if (r.width < kMinThumbHit)
            {
                r.x -= (kMinThumbHit - r.width) * 0.5f;
                r.width = kMinThumbHit;
            }
            if (r.height < kMinThumbHit)
            {
                r.y -= (kMinThumbHit - r.height) * 0.5f;
                r.height = kMinThumbHit;
            }
            return r;
        }
    }

    public partial class GUI
    {
        static readonly int s_SliderHash = "Slider".GetHashCode();
        internal static float s_ScrollStepSize = 10;
        internal static DateTime s_NextScrollStepTime = DateTime.Now;
        internal static int s_ScrollTroughSide;
        internal static int s_ScrollControlID;

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, SkinStyle(s => s.horizontalSlider), SkinStyle(s => s.horizontalSliderThumb));
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Pointer, position);
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, SkinStyle(s => s.verticalSlider), SkinStyle(s => s.verticalSliderThumb));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Pointer, position);
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                                   GUIStyle thumb, bool horizontal, int id)
        {
            GUIUtility.CheckOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horizontal, id).Handle();
        }
    }
}
