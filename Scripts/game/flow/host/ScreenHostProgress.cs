using System.Collections.Generic;
using VemtaEngine;

// The player's progress across runs, kept in the preferences: which of the six levels are
// unlocked, the best score of every seat colour on every level, the best completion fraction of
// every level and the medal it earns, and two per-run flags that tell the result screens a record
// was just set. Stored values are read as they are: an odd one gives a lock, a medal or a number
// by the same rules as any other, never an error. A record not set yet is not stored: every read
// of an absent one gives 0.
public partial class ScreenHost
{
    const int LevelCount = 6;
    const int UnlockedValue = 1;
    const float FollowUpCompletion = 0.01f;

    // The menu shows the levels in the card order 1, 2, 3, 4, 6, 5.
    static readonly int[] CardOfLevel = { 0, 1, 2, 3, 5, 4 };
    static Dictionary<int, string> s_SeatColourNames;

    public IPreferenceStore preferences = new EnginePreferences();
    public Dictionary<int, bool> newRecords;
    public bool medalImproved;

    void CreateProgressFlags()
    {
        newRecords = new Dictionary<int, bool>();
        newRecords.Add(1, false);
        newRecords.Add(0, false);
        newRecords.Add(2, false);
        newRecords.Add(3, false);
    }

    // The menu opens on the card of the level the player last started (the first card when none
    // is stored or the stored number is no level); a level opened at start-up takes its place.
    public void ChooseStartCard()
    {
        string key = GameNames.Prefs.LastPlayedLevelKey;
        int level = preferences.HasKey(key) ? preferences.GetInt(key) : 0;
        menuSelection = IsMenuLevel(level) ? CardOfLevel[level - 1] : 0;
        UnlockFollowUpOfLevelFour();
    }

    void RememberLevelPlayed(int level)
    {
        if (IsMenuLevel(level))
            preferences.TrySetInt(GameNames.Prefs.LastPlayedLevelKey, level);
    }

    static bool IsMenuLevel(int level)
    {
        return level >= 1 && level <= LevelCount;
    }

    void UnlockFollowUpOfLevelFour()
    {
        if (IsLevelUnlocked(4) && GetCompletion(4) > FollowUpCompletion)
            UnlockLevel(6);
    }

    public bool IsLevelUnlocked(int level)
    {
        if (LevelTables.IsFirstLevel(level) != 0)
            return true;
        string key = LevelTables.PrefsKey(level);
        return preferences.HasKey(key) && preferences.GetInt(key) == UnlockedValue;
    }

    // A newly opened level's card is selected; unlocking a level that is already open changes
    // nothing, so the menu stays where the player left it.
    public void UnlockLevel(int level)
    {
        if (IsLevelUnlocked(level))
            return;
        preferences.TrySetInt(LevelTables.PrefsKey(level), UnlockedValue);
        if (IsMenuLevel(level))
            menuSelection = CardOfLevel[level - 1];
    }

    public void UnlockAllLevels()
    {
        for (int level = 1; level <= LevelCount; ++level)
            preferences.TrySetInt(LevelTables.PrefsKey(level), UnlockedValue);
    }

    // An equal score counts as a new record too. The record is claimed only once it is stored.
    public void SubmitScore(int colour, int level, int score)
    {
        string key = ScoreKey(colour, level);
        if (preferences.HasKey(key) && preferences.GetInt(key) > score)
            return;
        if (preferences.TrySetInt(key, score))
            newRecords[colour] = true;
    }

    public int GetBestScore(int colour, int level)
    {
        string key = ScoreKey(colour, level);
        return preferences.HasKey(key) ? preferences.GetInt(key) : 0;
    }

    // A fraction that is not a finite number is no result: it would replace a good one. Completion
    // is a share of the level, so the new and the stored fraction count as 0 to 1.
    public void SubmitCompletion(int level, float fraction)
    {
        if (float.IsNaN(fraction) || float.IsInfinity(fraction))
        {
            Debug.LogError(GameNames.Logs.CompletionNotFinite + fraction);
            return;
        }
        fraction = Mathf.Clamp01(fraction);
        string key = CompletionKey(level);
        bool stored = preferences.HasKey(key);
        float previous = stored ? Mathf.Clamp01(preferences.GetFloat(key)) : 0f;
        if (stored && previous > fraction)
            return;
        if (preferences.TrySetFloat(key, fraction) && MedalOf(fraction) > MedalOf(previous))
            medalImproved = true;
    }

    public float GetCompletion(int level)
    {
        string key = CompletionKey(level);
        return preferences.HasKey(key) ? preferences.GetFloat(key) : 0f;
    }

    // 0 none, 1 from a quarter, 2 from 0.65, 3 from 0.9, 4 for the whole level; 0 for NaN.
    public static int MedalOf(float fraction)
    {
        if (fraction >= 1f)
            return 4;
        if (fraction >= 0.9f)
            return 3;
        if (fraction >= 0.65f)
            return 2;
        if (fraction >= 0.25f)
            return 1;
        return 0;
    }

    public void ClearNewRecords()
    {
        newRecords[1] = false;
        newRecords[2] = false;
        newRecords[0] = false;
        newRecords[3] = false;
    }

    // A colour outside 0 to 3 has no name: the lookup raises.
    public static string ScoreKey(int colour, int level)
    {
        if (s_SeatColourNames == null)
            s_SeatColourNames = BuildSeatColourNames();
        return GameNames.Prefs.ScorePrefix + LevelTables.PrefsKey(level) + GameNames.Prefs.ScoreSeparator +
               s_SeatColourNames[colour];
    }

    public static string CompletionKey(int level)
    {
        return GameNames.Prefs.CompletionPrefix + LevelTables.PrefsKey(level);
    }

    static Dictionary<int, string> BuildSeatColourNames()
    {
        Dictionary<int, string> names = new Dictionary<int, string>(4);
        names.Add(0, GameNames.Texts.SeatColour0);
        names.Add(1, GameNames.Texts.SeatColour1);
        names.Add(2, GameNames.Texts.SeatColour2);
        names.Add(3, GameNames.Texts.SeatColour3);
        return names;
    }
}
