using System.Collections.Generic;

// One listener class's map from event name to case number. The map is built the first time the
// class hears an event and then shared by every object of the class; a name outside the list has
// no case.
public sealed class EventNameTable
{
    readonly string[] m_Names;
    Dictionary<string, int> m_Cases;

    public EventNameTable(params string[] names)
    {
        m_Names = names;
    }

    public bool IsBuilt
    {
        get { return m_Cases != null; }
    }

    // -1 for a null name or a name the class does not handle. A null name never builds the map.
    public int CaseOf(string name)
    {
        if (name == null)
            return -1;
        if (m_Cases == null)
            Build();
        int eventCase;
        return m_Cases.TryGetValue(name, out eventCase) ? eventCase : -1;
    }

    // The case of the event at that index of the bus's pool; -1 as well for an index outside it.
    public int CaseAt(int eventIndex)
    {
        return CaseOf(FrontEvents.NameAt(eventIndex));
    }

    void Build()
    {
        var cases = new Dictionary<string, int>(m_Names.Length);
        for (int i = 0; i < m_Names.Length; ++i)
            cases.Add(m_Names[i], i);
        m_Cases = cases;
    }
}
