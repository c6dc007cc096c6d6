using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The game-front test scene (Data/Tests/GameFront): the root object, whose screen host started
// the game at 1024 x 768 on fresh preferences (or on a small older phone in the second run), the
// kept objects and the receiver of the return to the menu.
public static class FrontFixture
{
    public static ScreenHost Host()
    {
        GameObject rootObject = GameObject.Find(GameNames.Objects.Root);
        Assert.IsNotNull(rootObject, "the scene's root object");
        return rootObject.GetComponent<GameRoot>().screenHost;
    }

    // The levels the started matches asked the engine to load, in order, "|" between: the
    // fixture's build holds no level scenes, so the engine reports each load as an error naming
    // the level. The reports are taken.
    public static string TakeLevelLoads()
    {
        const string NotInBuild = "couldn't be loaded because it has not been added to the build";
        List<string> levels = new List<string>();
        foreach (LogCapture.Entry entry in LogCapture.Find(LogType.Error, NotInBuild))
        {
            int open = entry.message.IndexOf('\'');
            int close = open >= 0 ? entry.message.IndexOf('\'', open + 1) : -1;
            levels.Add(close > open ? entry.message.Substring(open + 1, close - open - 1) : entry.message);
        }
        LogCapture.Take(LogType.Error, NotInBuild, levels.Count);
        return string.Join("|", levels.ToArray());
    }

    // The second run plays on the small screen, after the first stored its progress.
    public static bool IsSecondRun()
    {
        return Screen.width == 480;
    }
}

// Preferences kept in memory: every test starts from a fresh install.
public class MemoryPreferences : IPreferenceStore
{
    readonly Dictionary<string, int> m_Ints = new Dictionary<string, int>();
    readonly Dictionary<string, float> m_Floats = new Dictionary<string, float>();

    public bool HasKey(string key) { return m_Ints.ContainsKey(key) || m_Floats.ContainsKey(key); }
    public int GetInt(string key) { int value; return m_Ints.TryGetValue(key, out value) ? value : 0; }
    public float GetFloat(string key) { float value; return m_Floats.TryGetValue(key, out value) ? value : 0f; }

    public virtual bool TrySetInt(string key, int value)
    {
        m_Ints[key] = value;
        return true;
    }

    public virtual bool TrySetFloat(string key, float value)
    {
        m_Floats[key] = value;
        return true;
    }
}

// A store that takes nothing, as a full or read-only preferences file would.
public class RefusingPreferences : MemoryPreferences
{
    public override bool TrySetInt(string key, int value) { return false; }
    public override bool TrySetFloat(string key, float value) { return false; }
}

// The receiver of the return to the menu that every level scene holds.
public class ReturnToMenuProbe : MonoBehaviour
{
    public static int calls;

    void ReturnToMenu()
    {
        ++calls;
    }
}
