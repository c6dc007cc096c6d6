// A notice given once in each level: the first ask in a level is yes, later ones no, until the
// next level starts loading. A fault of a prefab that a pool makes many objects from is named
// once, and named again by the next level that has it.
public class OncePerLevel
{
    static int s_Level;
    int m_ToldInLevel = -1;

    // Called as each level starts to load, before any of its objects wake.
    public static void NewLevel()
    {
        ++s_Level;
    }

    public bool First()
    {
        if (m_ToldInLevel == s_Level)
            return false;
        m_ToldInLevel = s_Level;
        return true;
    }
}
