// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public partial class OptionPanel
{
    public MatchPlayers owner;
    public EntityTransform transform;
    public bool locked;

    public OptionPanel(MatchPlayers owner, object initialiser, EntityManager manager, SpriteBatch batch,
                       EntityTransform transform)
    {
        this.owner = owner;
        this.transform = transform;
    }

    public void SlideOut(int ease, float duration) { locked = true; }
    public void SlideIn(int ease, float duration) { locked = false; }
    public void ClearFirstFlag(int id) { }
    public void RaiseFirstFlag(int id) { }
    public void ClearSecondFlag(int id) { }
    public void RaiseSecondFlag(int id) { }
    public void Destroy() { }
}

public partial class ToggleButton
{
    public bool hidden;

    public ToggleButton(MatchPlayers owner, object initialiser, EntityManager manager, SpriteBatch batch,
                        EntityTransform transform)
    {
    }

    public void SlideOut(int ease, float duration) { hidden = true; }
    public void SlideIn(int ease, float duration) { hidden = false; }
    public void Destroy() { }
}

public partial class LevelBar
{
    public Vector3 offset;

    public LevelBar(object owner, EntityTransform seat)
    {
    }

    public void Clear() { }
}

public partial class ScoreLabel
{
    public Vector3 offset;

    public ScoreLabel(object owner, EntityTransform seat)
    {
    }

    public void Hide() { }
}
