using System.Collections.Generic;
using VemtaEngine;

// The match screen: current while a match is played. It owns the match-flow state machine and its
// four top-level states, the drawing layers, the four player slots and their lists, the clip
// player, the notification ring, the announcement queue, the level object handed over by the
// loaded level, and the level, round and survival bookkeeping. It hears the screen's events.
// Operations: OnEvent, GetName, SetName, Enter, Idle, Step, Update, Leave; StartLevel,
// StartLevelKeepCount, StartNetworkMatch, SeatPlayers, ApplyChoice, LeaveMatch, SuspendLevel,
// ResumeLevel, CompleteLevel, AdvanceLevel and the small getters below. Layers are in
// MatchControllerLayers.cs, the slots in PlayerSlots.cs, the results in MatchResults.cs and what
// the level's behaviours report in MatchControllerLevelReports.cs.
public partial class MatchController : IEventListener, IScreen
{
    public const int ScreenEventKey = 3;
    public const int SeatCount = 4;
    const int AnnouncementCapacity = 5;
    const float ClearDelay = 3f;

    static readonly EventNameTable s_ScreenEvents = new EventNameTable(
        GameNames.Events.ReplayLevelEvent, GameNames.Events.LevelClearedEvent, GameNames.Events.TipEvent,
        GameNames.Events.QuitMatchEvent, GameNames.Events.HintEvent);
    const int ReplayCase = 0;
    const int ClearedCase = 1;
    const int TipCase = 2;
    const int QuitCase = 3;
    const int HintCase = 4;

    public ScreenHost host;
    public Camera camera;
    // The back entities: the match's entity store that the level's behaviours draw markers with.
    public EntityManager entities;
    public SpriteBatch backSprites;
    public SpriteLayer textLayer;
    public EntityManager frontEntities;
    public SpriteBatch frontSprites;
    public StateMachine flow;
    public SetupState setupState;
    public LevelCompleteState levelCompleteState;
    public ResultState resultState;
    public NoticeState noticeState;
    // Index = seat.
    public List<PlayerSlot> slots = new List<PlayerSlot>(SeatCount);
    public List<PlayerSlot> waiting = new List<PlayerSlot>(SeatCount);
    public List<PlayerSlot> left = new List<PlayerSlot>(SeatCount);
    public List<PlayerSlot> active = new List<PlayerSlot>(SeatCount);
    public Queue<string> announcements = new Queue<string>(AnnouncementCapacity);
    public MatchClient levelObject;
    public ClipPlayer clipPlayer;
    public SlotAllocator notifiers;
    public MatchSnapshot[] snapshots;
    public int level = 1;
    public int followUpLevel;
    public bool running;
    public bool activeScreen;
    public bool networked;
    public int playerCount = SeatCount;
    // Summed from the hit-point changes the level's players report.
    public int counter;
    public int rounds;
    public bool cleared;
    public float clearTime;
    public bool survival;
    public int bestWaveAtStart;
    public int bestWaveScoreAtStart;
    public int survivalPoints;
    public bool newBestWaveScore;
    public int wave;
    public bool newBestWave;
    public float nextAnnouncementTime;
    public float announcementInterval = 2.7f;
    public int overlaySprite = -1;

    // What the level's behaviours read besides: the prompt layout (1 = one player), whether only
    // the first player's character moves, the live enemies, the avatars of the active slots in
    // list order, and the level's table that the notification ring turns with.
    public int playerMode = 1;
    public bool singleMover;
    public int liveEnemies;
    public List<GameObject> players = new List<GameObject>(SeatCount);
    public NotifierTable notifierTable;

    string m_Name = GameNames.Objects.MatchScreenName;

    public MatchController(ScreenHost host, Camera camera)
    {
        this.host = host;
        this.camera = camera;
        notifiers = new SlotAllocator(this);
    }

    public string GetName() { return m_Name; }
    public void SetName(string name) { m_Name = name; }
    public void Idle() { }

    public void Enter()
    {
        Asked("Enter", 0);
        cleared = false;
        activeScreen = false;
        flow = new StateMachine(this);
        setupState = new SetupState(this);
        levelCompleteState = new LevelCompleteState(this);
        resultState = new ResultState(this);
        noticeState = new NoticeState(this);
        BuildLayers();
        LoadFrames();
        CreatePlayerSlots();
        clipPlayer = new ClipPlayer(camera);
        EventBus.Subscribe(this, ScreenEventKey);
        flow.ChangeState(setupState);
        activeScreen = true;
        notifiers = new SlotAllocator(this);
    }

    // The flow's current state keeps its place in the machine: entering the screen again starts
    // a new machine anyway.
    public void Leave()
    {
        Asked("Leave", 0);
        if (!activeScreen)
            return;
        activeScreen = false;
        running = false;
        clipPlayer.ForgetSource();
        if (flow.current != null)
            flow.current.Exit();
        DestroyLayers();
        EventBus.Unsubscribe(this);
    }

    public void Step()
    {
        if (!activeScreen)
            return;
        flow.Update();
        if (running)
        {
            if (LevelMayEnd())
            {
                RecordCompletion();
                EventBus.Send(ScreenEventKey, GameNames.Events.LevelClearedEvent);
                cleared = false;
            }
        }
        else
        {
            // Suspended time does not count towards the wait after the goal.
            clearTime += Time.deltaTime;
        }
    }

    bool LevelMayEnd()
    {
        return cleared && levelObject != null && levelObject.waves.Count < 1 && clearTime < Time.time
            && flow.current == setupState && setupState.IsClosedMenuShowing();
    }

    public void Update()
    {
        if (!activeScreen)
            return;
        if (announcements.Count > 0 && nextAnnouncementTime < Time.time && flow.current == setupState
            && setupState.IsSettled())
        {
            ShowAnnouncement(announcements.Dequeue());
            nextAnnouncementTime = Time.time + announcementInterval;
        }
        entities.Update();
        backSprites.RebuildMesh();
        frontEntities.Update();
        frontSprites.RebuildMesh();
        textLayer.RebuildMesh();
    }

    public void OnEvent(int eventIndex)
    {
        CEvent record = EventBus.events[eventIndex];
        switch (s_ScreenEvents.CaseOf(record.name))
        {
        case ReplayCase:
            ResetSeats();
            ClearSlotStats();
            flow.ChangeState(setupState);
            setupState.BeginLevelLoad();
            break;
        case ClearedCase:
            cleared = false;
            flow.ChangeState(levelCompleteState);
            break;
        case TipCase:
            Announce(GameNames.Texts.Tip);
            SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.Tip) as AudioClip);
            break;
        case QuitCase:
            LeaveMatch();
            break;
        case HintCase:
            Announce(GameNames.Texts.Hint);
            break;
        }
    }

    // A count outside the seats starts the level with the count it had.
    public void StartLevel(int level, int count)
    {
        Asked("StartLevel", level);
        if (!IsLevelNumber(level))
            return;
        if (!IsSeatCount(count))
        {
            StartLevelKeepCount(level);
            return;
        }
        BeginStart(false, level);
        playerCount = count;
        setupState.StartLevel(level, count);
    }

    public void StartLevelKeepCount(int level)
    {
        Asked("StartLevelKeepCount", level);
        if (!IsLevelNumber(level))
            return;
        BeginStart(false, level);
        setupState.StartLevelKeepCount(level);
    }

    public void StartNetworkMatch(int level)
    {
        Asked("StartNetworkMatch", level);
        if (!IsLevelNumber(level))
            return;
        BeginStart(true, level);
        playerCount = 1;
        setupState.StartPractice(level);
    }

    void BeginStart(bool isNetworked, int startLevel)
    {
        networked = isNetworked;
        cleared = false;
        if (flow.current != setupState)
            flow.ChangeState(setupState);
        level = startLevel;
        followUpLevel = LevelTables.StartValue(startLevel);
    }

    public void SeatPlayers(int count)
    {
        Asked("SeatPlayers", count);
        if (!IsSeatCount(count))
            return;
        playerCount = count;
        setupState.SeatPlayers(count);
    }

    // Checked before any field changes: a refused number leaves the match as it was.
    static bool IsLevelNumber(int level)
    {
        if (LevelTables.IsLevel(level))
            return true;
        Debug.LogError(GameNames.Logs.LevelNumberRefused + level);
        return false;
    }

    // Seats, anchors and controls exist for one to four players.
    static bool IsSeatCount(int count)
    {
        if (count >= 1 && count <= SeatCount)
            return true;
        Debug.LogError(GameNames.Logs.SeatCountRefused + count);
        return false;
    }

    public void ApplyChoice(int count)
    {
        Asked("ApplyChoice", count);
        host.SeatPlayers(count);
    }

    public void LeaveMatch()
    {
        Asked("LeaveMatch", 0);
        Debug.Log(GameNames.Logs.MatchLeft);
        SoundChannels.Stop(GameNames.Channels.Music);
        cleared = false;
        host.ReturnToMenu();
    }

    public void SuspendLevel()
    {
        running = false;
        Broadcast(GameNames.Messages.Pause);
        Broadcast(GameNames.Messages.Freeze);
    }

    public void ResumeLevel()
    {
        running = true;
        Broadcast(GameNames.Messages.Unfreeze);
        Broadcast(GameNames.Messages.Resume);
    }

    // A receiver may destroy other objects of the scene while the broadcast runs.
    static void Broadcast(string message)
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
        {
            GameObject target = found as GameObject;
            if (target != null)
                target.SendMessage(message, null, SendMessageOptions.DontRequireReceiver);
        }
    }

    public void CompleteLevel()
    {
        followUpLevel = LevelTables.StartValue(level);
        int next = LevelTables.FollowUpLevel(level);
        if (next != 0 && !host.IsLevelUnlocked(next))
            host.UnlockLevel(next);
        cleared = true;
        clearTime = Time.time + ClearDelay;
    }

    public void AdvanceLevel()
    {
        cleared = false;
        if (followUpLevel == 0)
        {
            flow.ChangeState(noticeState);
            return;
        }
        ResetSeats();
        SaveSnapshots();
        StartLevel(followUpLevel, playerCount);
        followUpLevel = 0;
    }

    public bool IsRunning() { return running; }
    public void SetRunning(bool value) { running = value; }
    public int MaxPlayers() { return SeatCount; }
    public int WaitingCount() { return waiting.Count; }
    public int ActiveCount() { return active.Count; }
    public EntityManager GetBackEntities() { return entities; }
    public SpriteBatch GetBackSprites() { return backSprites; }
    public SpriteLayer GetTextLayer() { return textLayer; }

    public bool IsLevelUnlocked(int level)
    {
        return host.IsLevelUnlocked(level);
    }
}
