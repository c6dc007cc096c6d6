// Small facts about a level number from 1 to 6; any other number gets the "none" answer.
public static class LevelTables
{
    const int LevelCount = 6;
    const int ModeKindA = 5;

    static readonly string[] PrefsKeys =
    {
        GameNames.Scenes.Level1, GameNames.Scenes.Level2, GameNames.Scenes.Level3,
        GameNames.Scenes.Level4, GameNames.Scenes.Level5, GameNames.Scenes.Level6,
    };

    static readonly string[] LevelNames =
    {
        GameNames.Texts.LevelName1, GameNames.Texts.LevelName2, GameNames.Texts.LevelName3,
        GameNames.Texts.LevelName4, GameNames.Texts.LevelName5, GameNames.Texts.LevelName6,
    };

    public static bool IsLevel(int level)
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
        return IsLevel(level) ? LevelNames[level - 1] : GameNames.Texts.LevelAnyOther;
    }

    public static string ModeText(int kind, int variant)
    {
        if (kind == ModeKindA)
            return variant == 1 ? GameNames.Texts.ModeA1 : variant == 2 ? GameNames.Texts.ModeA2 : string.Empty;
        return variant == 1 ? GameNames.Texts.ModeB1 : variant == 2 ? GameNames.Texts.ModeB2 : string.Empty;
    }
}
