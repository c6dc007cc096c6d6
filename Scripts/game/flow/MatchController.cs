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
//   run start, wave cleared -> AnnounceLevelStart, AnnounceRound (match/Announcements.cs)
//   the list of players     -> players (each entry a character's game object)
//   the marker slot table   -> notifiers (the notification ring)
//   the player by slot      -> GetPlayer (null past the end)
//   dim, undim the play view -> PreparePlayView, ResetSprite (match/PlayOverlay.cs)
//   the screen's entity store -> entities
//   the level hub's reports  -> AddToSlot, ForwardToSlot, SetSlotTarget, PlayerEvent,
//                               MarkPlayerDone, RemovePlayer, NotifyController, NotifyObject,
//                               Refresh, SetSlotFlag, ClearSlotFlag (recorded)
//   the seats' reports        -> RegisterAvatar, CheckAllGone (recorded)
//   a slot's field, a player's place on screen -> GetSlotField (0), PlayerScreenOffset (off screen)
//   the screen host's start calls -> StartLevel, StartLevelKeepCount, StartNetworkMatch,
//                                    SeatPlayers (recorded)
// As the host's match screen it records Enter and Leave; Enter writes the match's atlas
// rectangles into the frame table (MatchFrames.cs), as the real screen does.
public partial class MatchController : IScreen
{
    string m_Name = string.Empty;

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
    public EntityManager entities;
    public SlotAllocator notifiers;
    // The back batch the ring's icons are drawn into, the text layer seat labels write into, and
    // the level's table the ring turns with.
    public SpriteBatch backSprites;
    public SpriteLayer textLayer;
    public NotifierTable notifierTable;
    // One per seat of the match, in seating order.
    public List<PlayerSlot> slots = new List<PlayerSlot>(4);
    // "Operation argument" per call, for tests.
    public List<string> calls = new List<string>();

    public MatchController(ScreenHost host, Camera camera)
    {
        this.host = host;
        this.camera = camera;
        notifiers = new SlotAllocator(this);
    }

    public GameObject GetPlayer(int slot)
    {
        return slot >= 0 && slot < players.Count ? players[slot] : null;
    }

    public int GetSlotField(int slot)
    {
        return 0;
    }

    // Far to the right of any screen, so that nothing the stand-in does is taken for on-screen.
    public Vector3 PlayerScreenOffset(GameObject player)
    {
        return new Vector3(2000f, 0f, 0f);
    }

    public void AddToSlot(GameObject player, int value) { Record("AddToSlot", value); }
    public void ForwardToSlot(GameObject player, int value) { Record("ForwardToSlot", value); }
    public void SetSlotTarget(GameObject player, object target) { Record("SetSlotTarget", 0); }
    public void PlayerEvent(int eventNumber, GameObject player) { Record("PlayerEvent", eventNumber); }
    public void MarkPlayerDone(GameObject player, int value) { Record("MarkPlayerDone", value); }
    public void RemovePlayer(GameObject player) { Record("RemovePlayer", 0); }
    public void NotifyController(object value) { Record("NotifyController", value is int ? (int)value : 0); }
    public void NotifyObject(GameObject value) { Record("NotifyObject", 0); }
    public void Refresh() { Record("Refresh", 0); }
    public void SetSlotFlag(int slot) { Record("SetSlotFlag", slot); }
    public void ClearSlotFlag(int slot) { Record("ClearSlotFlag", slot); }
    public void RegisterAvatar(int instanceId) { Record("RegisterAvatar", 0); }
    public void CheckAllGone(PlayerSlot slot) { Record("CheckAllGone", slot.IndexInMatch()); }

    public void StartLevel(int level, int count) { Record("StartLevel", level); }
    public void StartLevelKeepCount(int level) { Record("StartLevelKeepCount", level); }
    public void StartNetworkMatch(int localPlayers) { Record("StartNetworkMatch", localPlayers); }
    public void SeatPlayers(int count) { Record("SeatPlayers", count); }

    public string GetName() { return m_Name; }
    public void SetName(string name) { m_Name = name; }
    public void Idle() { }
    public void Step() { }
    public void Update() { }

    public void Enter()
    {
        Record("Enter", 0);
        LoadFrames();
    }

    public void Leave()
    {
        Record("Leave", 0);
    }

    public void Record(string operation, int value)
    {
        calls.Add(operation + " " + value);
    }
}
