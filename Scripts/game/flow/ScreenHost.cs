using VemtaEngine;

// Stand-in for the game's screen host until the screens land: the top of the game's object tree,
// created by the root behaviour and driven by it each frame. It owns the one ScreenStack and the
// match screen, holds the sound object it is handed, and publishes the device settings that game
// classes read. Roles the game core relies on, by member:
//   the low-end device flag             -> LowDetail
//   the global enemy cap                -> ObjectBudget (15; 10 on older devices)
//   the old-operating-system flag       -> LegacyOs
//   the effects switch (no hit effects) -> NoHitEffects, kept off
//   the per-frame update                -> UpdateScreen (ScreenStack.Update unless switching)
//   the second per-frame operation      -> Step (ScreenStack.Step(false))
//   the match screen                    -> GetMatch
// It reads no preferences, builds no camera and shows no screen of its own: tests and later
// screens set the stack's pending screen and request switches.
public class ScreenHost
{
    const int EditorPlatform = 0;
    const int PhonePlatform = 8;
    const float LowDetailPixelScale = 0.6f;

    public static int ObjectBudget = 15;
    public static bool LegacyOs;
    public static bool LowDetail;
    public static bool NoHitEffects;
    // Screen pixels per layout unit: the longer screen side over 1024, measured by Init (the
    // host is constructed with the root behaviour, which may happen off the main thread).
    public static float PixelScale = 1f;
    public static float LayoutScale = 1f;

    public ScreenStack screens;
    public MatchController match;
    public object sound;
    public bool switching;
    // The card the menu's strip shows, kept across menu rebuilds.
    public int menuSelection;

    // The device settings first, then the stack and the match screen.
    public void Init()
    {
        PixelScale = Mathf.Max(Screen.width, Screen.height) / 1024f;
        LayoutScale = 1f / PixelScale;
        int platform = (int)Application.platform;
        if (platform == EditorPlatform && PixelScale < LowDetailPixelScale)
            LowDetail = true;
        if (IsLegacyOsText(SystemInfo.operatingSystem))
            LegacyOs = true;
        if (IsOlderDevice())
        {
            LowDetail = true;
            ObjectBudget = 10;
        }
        screens = new ScreenStack();
        match = new MatchController(this, null);
    }

    // The character after the text's last space (its first character when it has none) is '3'.
    public static bool IsLegacyOsText(string operatingSystem)
    {
        if (operatingSystem == null)
            return false;
        int next = operatingSystem.LastIndexOf(' ') + 1;
        return next < operatingSystem.Length && operatingSystem[next] == '3';
    }

    // The phone models of generations 1 to 6.
    public bool IsOlderDevice()
    {
        int generation = (int)iPhoneSettings.generation;
        return (int)Application.platform == PhonePlatform && generation >= 1 && generation <= 6;
    }

    public void SetSound(object sound)
    {
        this.sound = sound;
    }

    public MatchController GetMatch()
    {
        return match;
    }

    public ScreenStack GetScreens()
    {
        return screens;
    }

    public void UpdateScreen()
    {
        if (!switching && screens != null)
            screens.Update();
    }

    public void Step()
    {
        if (screens != null)
            screens.Step(false);
    }

    public void ExitCurrentScreen()
    {
        IScreen current = screens != null ? screens.GetCurrent() : null;
        if (current != null)
            current.Leave();
    }
}
