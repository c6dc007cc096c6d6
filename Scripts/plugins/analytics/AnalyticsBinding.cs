using System.Collections.Generic;
using System.Runtime.InteropServices;

// Usage events for the analytics package, through its two native entry points (on every platform).
public static class AnalyticsBinding
{
    [DllImport("__Internal", EntryPoint = "_AnalyticsLogEvent")]
    static extern void _analyticsLogEvent(string eventName);

    [DllImport("__Internal", EntryPoint = "_AnalyticsLogEventWithParameters")]
    static extern void _analyticsLogEventWithParameters(string eventName, int pairCount, string[] keysAndValues);

    public static void LogEvent(string eventName)
    {
        _analyticsLogEvent(eventName);
    }

    // The pairs go in the dictionary's enumeration order, key then value; a null value travels as "".
    public static void LogEvent(string eventName, Dictionary<string, string> parameters)
    {
        int count = parameters != null ? parameters.Count : 0;
        string[] keysAndValues = new string[count * 2];
        int index = 0;
        if (parameters != null)
        {
            foreach (KeyValuePair<string, string> pair in parameters)
            {
                keysAndValues[index++] = pair.Key;
                keysAndValues[index++] = pair.Value ?? "";
            }
        }
        _analyticsLogEventWithParameters(eventName, count, keysAndValues);
    }
}
