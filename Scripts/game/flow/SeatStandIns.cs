// Least forms of the option panel, toggle and match labels that the seat widgets
// already call; their full versions replace this file.
using VemtaEngine;

public partial class OptionPanel
{
}

public partial class ToggleButton
{
}

public partial class LevelBar
{
    public float progress;
    public void Update(int level, float progress, bool animate) { }
}

public partial class ScoreLabel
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
