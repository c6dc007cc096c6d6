// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public partial class MatchPlayers
{
    public void PickColour(OptionPanel panel, int colour) { }
    public void DropColour(OptionPanel panel, int colour) { }
    public void ToggleOn(ToggleButton toggle) { }
    public void ToggleOff(ToggleButton toggle) { }
}

public partial class MatchController
{
    public EntityManager frontEntities;
    public SpriteBatch frontSprites;
    public MatchClient levelObject;
    public bool survival;
    public int survivalPoints;
    public int wave;
    public int bestWaveScoreAtStart;
    public int bestWaveAtStart;
}
