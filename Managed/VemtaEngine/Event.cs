using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // One GUI event. The fields up to m_CommandNamePtr mirror the native event record, which the
    // engine copies in flat; the copy never keeps the native command-name pointer (it is cleared),
    // the name travels as the managed string after it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal int m_Type;
        internal Vector2 m_MousePosition;
        internal Vector2 m_Delta;
        internal int m_Button;
        internal int m_Modifiers;
        internal float m_Pressure;
        internal int m_ClickCount;
        internal char m_Character;
        internal short m_KeyCode;
        internal IntPtr m_CommandNamePtr;
        internal string m_CommandName;

        static Event s_Current;
        static Dictionary<string, Event> s_KeyNames;

        public Event() {}

        public static Event current
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        public EventType rawType { get { return (EventType)m_Type; } }

        public EventType type
        {
            get { return FilteredType(); }
            set { m_Type = (int)value; }
        }

        public Vector2 mousePosition { get { return m_MousePosition; } }
        public Vector2 delta { get { return m_Delta; } }

        public EventModifiers modifiers
        {
            get { return (EventModifiers)m_Modifiers; }
            set { m_Modifiers = (int)value; }
        }

        public char character
        {
            get { return m_Character; }
            set { m_Character = value; }
        }

        public KeyCode keyCode
        {
            get { return (KeyCode)m_KeyCode; }
            set { m_KeyCode = (short)value; }
        }

        public bool shift { get { return (m_Modifiers & (int)EventModifiers.Shift) != 0; } }
        public bool isKey { get { EventType t = type; return t == EventType.KeyDown || t == EventType.KeyUp; } }
        public bool isMouse { get { int t = (int)type; return t >= 0 && t <= 3; } }

        internal int button { get { return m_Button; } }
        internal float pressure { get { return m_Pressure; } }
        internal int clickCount { get { return m_ClickCount; } }
        internal string commandName { get { return m_CommandName; } }

        public void Use() { m_Type = (int)EventType.Used; }

        EventType FilteredType()
        {
            if (this != s_Current)
                return (EventType)m_Type;
            if (!GUI.enabled)
                return IsPassOrUsed(m_Type) ? (EventType)m_Type : EventType.Ignore;
            if (GUIClip.enabled)
                return (EventType)m_Type;
            return IsPointerPress(m_Type) ? EventType.Ignore : (EventType)m_Type;
        }

        public EventType GetTypeForControl(int controlID)
        {
            if (GUIUtility.hotControl == 0)
                return type;
            if (m_Type >= 0 && m_Type <= 3)
            {
                if (!GUI.enabled)
                    return EventType.Ignore;
                return GUIClip.enabled || controlID == GUIUtility.hotControl ? (EventType)m_Type : EventType.Ignore;
            }
            if (m_Type >= 4 && m_Type <= 6)
            {
                if (!GUI.enabled)
                    return EventType.Ignore;
                bool reaches = GUIClip.enabled || controlID == GUIUtility.hotControl ||
                               controlID == GUIUtility.keyboardControl;
                return reaches ? (EventType)m_Type : EventType.Ignore;
            }
            return (EventType)m_Type;
        }

        static bool IsPassOrUsed(int t) { return t == 7 || t == 8 || t == 12; }
        static bool IsPointerPress(int t) { return t == 0 || t == 1 || t == 9 || t == 10; }

        public static Event KeyboardEvent(string key)
        {
            Event evt = new Event();
            evt.m_Type = (int)EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return evt;
            int start = 0;
            for (; start < key.Length; ++start)
            {
                EventModifiers bit = PrefixModifier(key[start]);
                if (bit == EventModifiers.None)
                    break;
                evt.m_Modifiers |= (int)bit;
            }
            string rest = key.Substring(start).ToLower();
            Event named;
            if (KeyNames().TryGetValue(rest, out named))
            {
                evt.m_Character = named.m_Character;
                evt.m_KeyCode = named.m_KeyCode;
                evt.m_Modifiers = (evt.m_Modifiers & ~(int)EventModifiers.FunctionKey) |
                                  (named.m_Modifiers & (int)EventModifiers.FunctionKey);
            }
            else if (rest.Length == 1)
            {
                evt.m_Character = rest[0];
                evt.m_KeyCode = (short)rest[0];
                if (evt.m_Modifiers != 0)
                    evt.m_Character = '\0';
            }
            else if (rest.Length > 1)
            {
                try
                {
                    evt.m_KeyCode = (short)(KeyCode)Enum.Parse(typeof(KeyCode), rest, true);
                }
                catch (ArgumentException)
                {
                    Debug.LogError("Unable to find key name that matches '" + rest + "'");
                }
            }
            return evt;
        }

        static EventModifiers PrefixModifier(char c)
        {
            switch (c)
            {
                case '#': return EventModifiers.Shift;
                case '^': return EventModifiers.Control;
                case '&': return EventModifiers.Alt;
                case '%': return EventModifiers.Command;
                default: return EventModifiers.None;
            }
        }

        static Dictionary<string, Event> KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            var names = new Dictionary<string, Event>();
            for (int digit = 0; digit < 10; ++digit)
                AddKey(names, "[" + digit + "]", (char)('0' + digit), (KeyCode)(256 + digit), false);
            AddKey(names, "[.]", '.', KeyCode.KeypadPeriod, false);
            AddKey(names, "[/]", '/', KeyCode.KeypadDivide, false);
            AddKey(names, "[-]", '-', KeyCode.KeypadMinus, false);
            AddKey(names, "[+]", '+', KeyCode.KeypadPlus, false);
            AddKey(names, "[=]", '=', KeyCode.KeypadEquals, false);
            AddKey(names, "[equals]", '=', KeyCode.KeypadEquals, false);
            AddKey(names, "[enter]", '\n', KeyCode.KeypadEnter, false);
            AddKey(names, "up", '\0', KeyCode.UpArrow, true);
            AddKey(names, "down", '\0', KeyCode.DownArrow, true);
            AddKey(names, "left", '\0', KeyCode.LeftArrow, true);
            AddKey(names, "right", '\0', KeyCode.RightArrow, true);
            AddKey(names, "insert", '\0', KeyCode.Insert, true);
            AddKey(names, "home", '\0', KeyCode.Home, true);
            AddKey(names, "end", '\0', KeyCode.End, true);
            AddKey(names, "pgup", '\0', KeyCode.PageUp, true);
            AddKey(names, "page up", '\0', KeyCode.PageUp, true);
            AddKey(names, "pgdown", '\0', KeyCode.PageDown, true);
            AddKey(names, "page down", '\0', KeyCode.PageDown, true);
            AddKey(names, "backspace", '\0', KeyCode.Backspace, true);
            AddKey(names, "delete", '\0', KeyCode.Delete, true);
            for (int f = 1; f <= 15; ++f)
                AddKey(names, "f" + f, '\0', (KeyCode)(281 + f), true);
            AddKey(names, "tab", '\0', KeyCode.Tab, false);
            AddKey(names, "escape", '\0', KeyCode.Escape, false);
            AddKey(names, "return", '\n', KeyCode.Return, false);
            AddKey(names, "space", ' ', KeyCode.Space, false);
            s_KeyNames = names;
            return names;
        }

        static void AddKey(Dictionary<string, Event> names, string name, char character, KeyCode code, bool functionKey)
        {
            Event key = new Event();
            key.m_Character = character;
            key.m_KeyCode = (short)code;
            key.m_Modifiers = functionKey ? (int)EventModifiers.FunctionKey : 0;
            names[name] = key;
        }

        public override int GetHashCode()
        {
            int h = 1;
            if (isKey)
                h = (ushort)m_KeyCode;
            else if (isMouse)
                h = m_MousePosition.GetHashCode();
            return h * 37 | m_Modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKey)
                return m_KeyCode == other.m_KeyCode;
            if (isMouse)
                return m_MousePosition == other.m_MousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
                return string.Format("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", type, (int)m_Character,
                                     modifiers, keyCode);
            if (isMouse)
                return string.Format("Event: {0}   Position: {1} Modifiers: {2}", type, m_MousePosition, modifiers);
            return "Event: " + type;
        }
    }
}
