using System;

namespace VemtaEngine
{
    // Codes shared with the native GUI manager.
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

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        FunctionKey = 64,
    }

    // The focus kind a control asks for with its control ID.
    public enum FocusType
    {
        Pointer = 0,
        Keyboard = 1,
        Passive = 2,
    }

    // Thrown to abort the OnGUI pass under way; the GUI ends the pass quietly.
    public sealed class ExitGUIException : Exception
    {
    }
}
