using System.Collections.Generic;

// The name dispatch of the match states: each state class keeps one table from the event names it
// answers to (their case numbers are their places in its list), built on the first named event it
// hears and kept for the life of the program. Every other name has no case.
public static class EventCases
{
    public const int None = -1;

    // The case of the event at eventIndex in the bus's pool, or None: a null name, a name the
    // class does not answer to, or an index outside the pool.
    public static int Of(int eventIndex, ref Dictionary<string, int> table, string[] names)
    {
        CEvent[] pool = EventBus.events;
        if (pool == null || eventIndex < 0 || eventIndex >= pool.Length)
            return None;
        string name = pool[eventIndex].name;
        if (name == null)
            return None;
        if (table == null)
        {
            table = new Dictionary<string, int>(names.Length);
            for (int i = 0; i < names.Length; ++i)
                table.Add(names[i], i);
        }
        int found;
        return table.TryGetValue(name, out found) ? found : None;
    }
}
