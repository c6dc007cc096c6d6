using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // The stack of nested clipping rectangles of the running GUI pass. Every change of the stack
    // brings the current event's pointer position and delta into the top rectangle's coordinates.
    public sealed class GUIClip
    {
        internal static void Begin()
        {
            Event evt = Event.current;
            Begin(evt, TypeOf(evt));
        }

        internal static void Push(Rect screenRect)
        {
            Push(screenRect, new Vector2(0, 0), new Vector2(0, 0), false);
        }

        internal static void Push(Rect screenRect, Vector2 scrollOffset)
        {
            Push(screenRect, scrollOffset, new Vector2(0, 0), false);
        }

        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            Event evt = Event.current;
            INTERNAL_CALL_Push(evt, TypeOf(evt), ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        internal static void Pop()
        {
            Event evt = Event.current;
            Pop(evt, TypeOf(evt));
        }

        internal static void End()
        {
            End(TypeOf(Event.current));
        }

        public static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Vector2 Unclip(Vector2 pos)
        {
            INTERNAL_CALL_Unclip_Vector2(ref pos);
            return pos;
        }

        public static Rect Unclip(Rect rect)
        {
            INTERNAL_CALL_Unclip_Rect(ref rect);
            return rect;
        }

        public static Vector2 Clip(Vector2 absolutePos)
        {
            INTERNAL_CALL_Clip_Vector2(ref absolutePos);
            return absolutePos;
        }

        public static Vector2 GetAbsoluteMousePosition()
        {
            Vector2 position;
            INTERNAL_GetAbsoluteMousePosition(out position);
            return position;
        }

        internal static Matrix4x4 matrix
        {
            get { return GetMatrix(); }
            set
            {
                Event evt = Event.current;
                INTERNAL_CALL_SetMatrix(evt, TypeOf(evt), ref value);
            }
        }

        // The filtered type the clip calls take along with the event; no event counts as ignored.
        static int TypeOf(Event evt)
        {
            return evt != null ? (int)evt.type : (int)EventType.Ignore;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Begin(Event evt, int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(Event evt, int type, ref Rect screenRect, ref Vector2 scrollOffset,
                                              ref Vector2 renderOffset, bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Pop(Event evt, int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void End(int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void EndThroughException();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 GetMatrix();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Event evt, int type, ref Matrix4x4 m);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Rect(ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_GetAbsoluteMousePosition(out Vector2 position);
    }
}
