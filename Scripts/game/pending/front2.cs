using VemtaEngine;

// Declarations another share of the game defines; removed when both land.

public static class MenuFrameTable
{
    public const int Size = 100;
    public static readonly FFrame[] Frames = new FFrame[Size];
}

public static class MenuLayout
{
    public static readonly Vector3 bannerPosition =
        new Vector3(0f, Screen.height * 0.5f * ScreenHost.LayoutScale - 64f, 0f);
    public static readonly Vector3 badgePosition =
        new Vector3(0f, -Screen.height * 0.5f * ScreenHost.LayoutScale + 50f, 0f);
}

public static class CardLayout
{
    public static readonly Vector3 title = new Vector3(-2f, 200f, 0f);
    public static readonly Vector3 picture = new Vector3(-5f, 100f, 0f);
    public static readonly Vector3 plate = new Vector3(0f, 0f, 0f);
    public static readonly Vector3 medal1 = new Vector3(-47f, 8f, 0f);
    public static readonly Vector3 medal2 = new Vector3(0f, 8f, 0f);
    public static readonly Vector3 medal3 = new Vector3(47f, 8f, 0f);
    public static readonly Vector3 waveBadge = new Vector3(-7f, 8f, 0f);
    public static readonly Vector3 waveText = new Vector3(3f, 9f, 0f);
    public static readonly Vector3 caption = new Vector3(0f, -44f, 0f);
    public static readonly Vector3 bestScores = new Vector3(-125f, -89f, 0f);
    public static readonly Vector3 lockLine1 = new Vector3(0f, -90f, 0f);
    public static readonly Vector3 lockLine2 = new Vector3(0f, -130f, 0f);
}

// The screen host's progress and start operations the menu calls.
public static class ScreenHostPending
{
    public static bool IsLevelUnlocked(this ScreenHost host, int level)
    {
        string key = LevelTables.PrefsKey(level);
        return level == 1 || (PlayerPrefs.HasKey(key) && PlayerPrefs.GetInt(key, 0) == 1);
    }

    public static void UnlockLevel(this ScreenHost host, int level)
    {
        int[] cards = { 0, 1, 2, 3, 5, 4 };
        PlayerPrefs.SetInt(LevelTables.PrefsKey(level), 1);
        if (level >= 1 && level <= 6)
            host.menuSelection = cards[level - 1];
    }

    public static float GetCompletion(this ScreenHost host, int level)
    {
        return PlayerPrefs.GetFloat(GameNames.Prefs.CompletionPrefix + LevelTables.PrefsKey(level), 0f);
    }

    public static int GetBestScore(this ScreenHost host, int colour, int level)
    {
        string[] colours =
        {
            GameNames.Texts.SeatColour0, GameNames.Texts.SeatColour1, GameNames.Texts.SeatColour2,
            GameNames.Texts.SeatColour3,
        };
        return PlayerPrefs.GetInt(GameNames.Prefs.ScorePrefix + LevelTables.PrefsKey(level) +
                                  GameNames.Prefs.ScoreSeparator + colours[colour], 0);
    }

    public static void StartMatch(this ScreenHost host, int level)
    {
        host.GetMatch().StartLevelKeepCount(level);
    }

    public static void StartNetworkMatch(this ScreenHost host)
    {
    }
}
