using System.Collections.Generic;
using VemtaEngine;

namespace VemtaTesting
{
    // The log entries written while a test runs. A test takes the entries it expects; errors,
    // asserts and exceptions left over at its end fail it.
    public static class LogCapture
    {
        public struct Entry
        {
            public string message;
            public string stackTrace;
            public LogType type;
        }

        static List<Entry> s_Entries;

        public static void Begin()
        {
            s_Entries = new List<Entry>();
        }

        public static List<Entry> End()
        {
            List<Entry> left = new List<Entry>();
            if (s_Entries != null)
            {
                foreach (Entry entry in s_Entries)
                {
                    if (entry.type != LogType.Log && entry.type != LogType.Warning)
                        left.Add(entry);
                }
            }
            s_Entries = null;
            return left;
        }

        public static void Record(string message, string stackTrace, LogType type)
        {
            if (s_Entries == null)
                return;
            Entry entry = new Entry();
            entry.message = message;
            entry.stackTrace = stackTrace;
            entry.type = type;
            s_Entries.Add(entry);
        }

        // Entries of the type whose message contains the text, in order, still in the capture.
        public static List<Entry> Find(LogType type, string text)
        {
            List<Entry> found = new List<Entry>();
            foreach (Entry entry in s_Entries)
            {
                if (entry.type == type && entry.message.Contains(text))
                    found.Add(entry);
            }
            return found;
        }

        public static int Count(LogType type, string text)
        {
            return Find(type, text).Count;
        }

        // Takes every entry of the type whose message contains the text; fails unless there are
        // exactly that many.
        public static List<Entry> Take(LogType type, string text, int expected)
        {
            List<Entry> found = Find(type, text);
            if (found.Count != expected)
                Assert.Fail("expected " + expected + " " + type + " log entries containing \"" + text + "\", found " + found.Count);
            s_Entries.RemoveAll(entry => entry.type == type && entry.message.Contains(text));
            return found;
        }
    }
}
