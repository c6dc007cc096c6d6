using System.Collections.Generic;

// A notice given once in each level: the first ask in a level is yes, later ones no, until the
// next level starts loading. A fault of a prefab that a pool makes many objects from is named
// once, and named again by the next level that has it.
public class OncePerLevel
{
    static int s_Level;
    int m_KeysLevel = -1;
    readonly HashSet<string> m_Told = new HashSet<string>();

    // Called as each level starts to load, before any of its objects wake.
    public static void NewLevel()
    {
        ++s_Level;
    }

    public bool First()
    {
        return First(string.Empty);
    }

    // Once for each key (a kind of object, say) in the level.
    public bool First(string key)
    {
        if (m_KeysLevel != s_Level)
        {
            m_Told.Clear();
            m_KeysLevel = s_Level;
        }
        return m_Told.Add(key);
    }
}
