using VemtaEngine;

// A player avatar's share of the level's total, summed over the seated players.
public class AvatarTally : MonoBehaviour
{
    public int tally;
}
