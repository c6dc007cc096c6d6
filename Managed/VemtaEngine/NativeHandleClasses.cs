using System;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Managed objects that stand for a native record: its address sits in the first field.

    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal IntPtr m_Ptr;
        // The least the automatic layout reads until the full event record lands.
        public EventType type;
        public Vector2 mousePosition;
        public static Event current;
    }

    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12,
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest
    {
        internal IntPtr m_Ptr;
    }
}
