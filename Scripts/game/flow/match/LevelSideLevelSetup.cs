using VemtaEngine;

// The level's set-up behaviour: the countdown prepares the level through it once per set-up.
// This game's levels need no preparation of their own.
public class LevelSetup : MonoBehaviour
{
    public void Prepare()
    {
    }
}
