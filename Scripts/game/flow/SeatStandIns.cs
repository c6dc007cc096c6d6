// Least forms of the twin-stick control, option panel, toggle and match labels that the seat widgets
// already call; their full versions replace this file.
using VemtaEngine;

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

public class TwinStickControl : PlayerControl
{
    public virtual void Aim(Vector2 v) { }
    public virtual void ReleaseAim() { }
}
