using System.Collections.Generic;
using VemtaEngine;

// Stand-in for the match screen until the screens land: the match state that level behaviours
// read, and a record of the operations they call, in call order. Roles, by member:
//   the running flag        -> running (false while paused or not started)
//   the networked flag      -> networked
//   the player count        -> playerCount (1 to 4)
//   the player mode         -> playerMode (1 = one player)
//   the single-mover flag   -> singleMover
//   the live-enemy count    -> liveEnemies
//   the wave count          -> rounds
//   the list of players     -> players (each entry a character's game object)
//   the marker slot table   -> notifiers
//   the player by slot      -> GetPlayer (null past the end)
//   dim, undim the play view -> PreparePlayView, ResetSprite (recorded)
public class MatchController
{
    public ScreenHost host;
    public Camera camera;
    public bool running;
    public bool networked;
    public int playerCount = 4;
    public int playerMode = 1;
    public bool singleMover;
    public int liveEnemies;
    public int rounds;
    public List<GameObject> players = new List<GameObject>(4);
    public SlotAllocator notifiers = new SlotAllocator(16);
    // "Operation argument" per call, for tests.
    public List<string> calls = new List<string>();

    public MatchController(ScreenHost host, Camera camera)
    {
        this.host = host;
        this.camera = camera;
    }

    public GameObject GetPlayer(int slot)
    {
        return slot >= 0 && slot < players.Count ? players[slot] : null;
    }

    public void PreparePlayView()
    {
        Record("PreparePlayView", 0);
    }

    public void ResetSprite()
    {
        Record("ResetSprite", 0);
    }

    public void Record(string operation, int value)
    {
        calls.Add(operation + " " + value);
    }
}
