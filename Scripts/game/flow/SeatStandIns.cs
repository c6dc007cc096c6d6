// Least forms of the seat controls, option panel, toggle and match labels that the seat widgets
// already call; their full versions replace this file.
using VemtaEngine;

public class PlayerControl
{
    public HeadingFollower mover;
    public WeaponBase attack;
    public AimLine marker;

    public virtual void BeginAttack() { }
    public virtual void EndAttack() { }
    public virtual void PressSpecial() { }
    public virtual void ReleaseSpecial() { }
}

public class OptionPanel
{
}

public class ToggleButton
{
}

public class LevelBar
{
    public float progress;
    public void Update(int level, float progress, bool animate) { }
}

public class ScoreLabel
{
    public int value;
    public void Refresh() { }
}

public class LeftCounterLabel
{
    public int value;
    public void Hide() { }
    public void Show() { }
}

public class RightCounterLabel
{
    public int value;
    public void Hide() { }
    public void Show() { }
}
