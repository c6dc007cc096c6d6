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
    public static int ObjectBudget = 15;
    public static bool LegacyOs;
    public static bool LowDetail;
    public static bool NoHitEffects;

    public ScreenStack screens;
    public MatchController match;
    public object sound;
    public bool switching;

    public void Init()
    {
        screens = new ScreenStack();
        match = new MatchController(this, null);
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
