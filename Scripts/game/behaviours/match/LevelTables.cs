// Small facts about a level number from 1 to 6; any other number gets the "none" answer.
public static class LevelTables
{
    const int LevelCount = 6;
    const int ModeKindA = 5;

    static readonly string[] PrefsKeys =
    {
        GameNames.Prefs.LevelProgress1, GameNames.Prefs.LevelProgress2, GameNames.Prefs.LevelProgress3,
        GameNames.Prefs.LevelProgress4, GameNames.Prefs.LevelProgress5, GameNames.Prefs.LevelProgress6,
    };

    static readonly string[] LevelNames =
    {
        GameNames.Levels.Level1, GameNames.Levels.Level2, GameNames.Levels.Level3,
        GameNames.Levels.Level4, GameNames.Levels.Level5, GameNames.Levels.Level6,
    };

    static bool IsLevel(int level)
    {
        return level >= 1 && level <= LevelCount;
    }

    public static int IsFirstLevel(int level)
    {
        return level == 1 ? 1 : 0;
    }

    // Level 5 has no follow-up: 4 leads to 6.
    public static int FollowUpLevel(int level)
    {
        switch (level)
        {
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        case 4: return 6;
        default: return 0;
        }
    }

    public static int StartValue(int level)
    {
        return 0;
    }

    public static string PrefsKey(int level)
    {
        return IsLevel(level) ? PrefsKeys[level - 1] : string.Empty;
    }

    public static string LevelName(int level)
    {
        return IsLevel(level) ? LevelNames[level - 1] : GameNames.Levels.Unknown;
    }

    public static string ModeText(int kind, int variant)
    {
        if (kind == ModeKindA)
            return variant == 1 ? GameNames.Texts.ModeA1 : variant == 2 ? GameNames.Texts.ModeA2 : string.Empty;
        return variant == 1 ? GameNames.Texts.ModeB1 : variant == 2 ? GameNames.Texts.ModeB2 : string.Empty;
    }
}
