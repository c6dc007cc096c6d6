using VemtaEngine;

// The match state from the start of a match until its players are seated: it loads the level's
// scene (or copies the practice level from the resources) and runs a nested machine of set-up
// sub-states: loading, choice, seating, countdown, menu and idle. A level whose load the engine
// refuses ends at once in the controller's notice state; one that never reports ready ends there
// after a time limit, with an error naming it.
// Operations: Enter, Execute, Exit, OnEvent, StartLevel, StartLevelKeepCount, StartPractice,
// SeatPlayers, IsClosedMenuShowing, IsSettled, ForwardToClosedMenuA, ForwardToClosedMenuB,
// ForwardSlotToPlayers, BeginLevelLoad.
public class SetupState : MatchState
{
    public const int MatchFlowEvents = MatchState.FlowEventKey;
    // A level's scene loads in a few seconds at most; one that has not reported ready by then never
    // will, and the players would otherwise face the loading text for ever.
    public const float LevelReadyLimit = 30f;

    // Asks the engine for a level's scene; false when the engine refuses at once. Test fixtures
    // whose build holds no level scenes put their own in its place: they stand the level up
    // themselves, as if its scene were loading.
    public static System.Func<string, bool> sceneLoader = LoadScene;

    const int OpenMenuCase = 0;
    const int CloseMenuCase = 1;
    const int ReloadLevelCase = 2;
    const int RestartLevelCase = 3;
    const int SeatsReadyCase = 4;
    const int LeaveMatchCase = 5;
    const int LevelReadyCase = 6;
    const int IdleCase = 7;
    const int ResumeCase = 8;

    static readonly string[] EventNames =
    {
        GameNames.Events.OpenMenuEvent, GameNames.Events.CloseMenuEvent, GameNames.Events.ReloadLevelEvent,
        GameNames.Events.RestartLevelEvent, GameNames.Events.SeatsReadyEvent, GameNames.Events.LeaveMatchEvent,
        GameNames.Events.LevelReadyEvent, GameNames.Events.IdleEvent, GameNames.Events.ResumeEvent,
    };
    static readonly EventNameTable s_Cases = new EventNameTable(EventNames);

    public StateMachine machine;
    public MatchPlayers players;
    public CountdownState countdown;
    public MenuState menu;
    public LoadingState loading;
    public IdleState idle;
    public ChoiceState choice;
    public MatchClient progressBar;
    public string levelName = string.Empty;
    public int playerCount = 4;
    public bool setupDone;
    public int level;
    public bool practice;
    // When the loading sub-state was last shown: the start of the wait for the level to be ready.
    public float loadingSince;
    // The engine took the level's load and has not finished with it yet.
    bool engineLoadPending;

    public SetupState(MatchController controller) : base(controller)
    {
    }

    public override void Enter(object owner)
    {
        Listen();
        machine = new StateMachine(this);
        players = new MatchPlayers(controller);
        loading = new LoadingState(controller);
        countdown = new CountdownState(controller);
        menu = new MenuState(controller);
        idle = new IdleState(controller);
        choice = new ChoiceState(controller);
        ShowLoading();
    }

    public override void Execute()
    {
        AnswerEscape();
        machine.Update();
        // A load the engine finished without the level arriving failed on its loading thread (the
        // engine's error names why): the notice comes now rather than after the wait.
        if (machine.current == loading && engineLoadPending && !Application.isLoadingLevel)
        {
            engineLoadPending = false;
            if (string.Compare(Application.loadedLevelName, levelName, System.StringComparison.OrdinalIgnoreCase) != 0)
                controller.flow.ChangeState(controller.noticeState);
        }
        if (machine.current == loading && Time.time - loadingSince > LevelReadyLimit)
            GiveUpLoading();
    }

    // Escape is the desktop's pause key: in play it taps the menu button, in the opened menu its
    // close button. On the choice and seat screens it is the way back to the main menu: their leave
    // buttons lie off the screen's edge.
    void AnswerEscape()
    {
        if (!Input.GetKeyDown(KeyCode.Escape))
            return;
        if (machine.current == countdown && countdown.menuButton != null)
            PressFeedback.PostClick(GameNames.Events.OpenMenuEvent);
        else if (machine.current == menu && menu.closeButton != null)
            PressFeedback.PostClick(GameNames.Events.CloseMenuEvent);
        else if (machine.current == choice || machine.current == players)
            PressFeedback.PostClick(GameNames.Events.LeaveMatchEvent);
    }

    // The machine keeps the sub-state as its current one, so that the next Enter starts afresh.
    public override void Exit()
    {
        if (machine != null && machine.current != null)
            machine.current.Exit();
        StopListening();
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        switch (eventCase)
        {
        case OpenMenuCase:
            machine.ChangeState(menu);
            break;
        case CloseMenuCase:
            machine.ChangeState(countdown);
            break;
        case ReloadLevelCase:
            Debug.Log(GameNames.Events.ReloadLevelEvent);
            countdown.firstEntry = true;
            controller.ClearSlotStats();
            controller.host.StartMatch(level);
            break;
        case RestartLevelCase:
            countdown.firstEntry = true;
            controller.ClearSlotStats();
            BeginLevelLoad();
            break;
        case SeatsReadyCase:
            setupDone = true;
            countdown.firstEntry = true;
            machine.ChangeState(countdown);
            break;
        case LeaveMatchCase:
            controller.LeaveMatch();
            break;
        case LevelReadyCase:
            OnLevelReady();
            break;
        case IdleCase:
            machine.ChangeState(idle);
            break;
        case ResumeCase:
            machine.ChangeState(countdown);
            break;
        }
    }

    // The level number is checked before anything changes: a number outside 1 to 6 is an
    // assertion in the caller's frame and leaves the set-up as it was.
    public void StartLevel(int level, int playerCount)
    {
        string name = SceneOf(level);
        practice = false;
        this.level = level;
        levelName = name;
        this.playerCount = playerCount;
        BeginLevelLoad();
    }

    public void StartLevelKeepCount(int level)
    {
        string name = SceneOf(level);
        practice = false;
        this.level = level;
        levelName = name;
        BeginLevelLoad();
    }

    // The practice level is copied from the resources rather than loaded as a scene.
    public void StartPractice(int level)
    {
        string name = SceneOf(level);
        this.level = level;
        levelName = name;
        playerCount = 1;
        setupDone = true;
        MarkLevelStart();
        ShowLoading();
        controller.PrepareSlots();
        controller.ResetResults();
        practice = true;
        Object practiceLevel = Resources.Load(GameNames.Prefabs.PracticeLevel);
        if (practiceLevel == null)
            Debug.LogError(GameNames.Logs.PracticeLevelMissing + GameNames.Prefabs.PracticeLevel);
        else
            Object.Instantiate(practiceLevel);
    }

    public void SeatPlayers(int playerCount)
    {
        this.playerCount = playerCount;
        machine.ChangeState(players);
    }

    public bool IsClosedMenuShowing()
    {
        return machine != null && machine.current == countdown;
    }

    public bool IsSettled()
    {
        return machine == null || (machine.current != menu && machine.current != loading);
    }

    public void ForwardToClosedMenuA(PlayerSlot slot)
    {
        if (!IsClosedMenuShowing())
            return;
        countdown.ArmSlot(slot);
        countdown.AttachDisplays(slot);
    }

    public void ForwardToClosedMenuB(PlayerSlot slot)
    {
        if (IsClosedMenuShowing())
            countdown.MarkSeat(slot);
    }

    public void ForwardSlotToPlayers(PlayerSlot slot)
    {
        if (machine == null || machine.current != players)
            return;
        if (slot.optionPanel == null)
            players.CreatePanelForSlot(slot);
        else
            slot.optionPanel.Build();
    }

    public void BeginLevelLoad()
    {
        // The level about to load names its own faults, those the last one named included.
        OncePerLevel.NewLevel();
        MarkLevelStart();
        ShowLoading();
        controller.PrepareSlots();
        controller.ResetResults();
        // A level the engine refuses when asked (not in the build, its file missing or unreadable:
        // the engine's error names it) will never report ready: the notice comes now.
        if (!sceneLoader(levelName))
            controller.flow.ChangeState(controller.noticeState);
        else
            engineLoadPending = sceneLoader == (System.Func<string, bool>)LoadScene;
    }

    public static bool LoadScene(string name)
    {
        return Application.LoadLevelAsync(name) != null;
    }

    static string SceneOf(int level)
    {
        string name = LevelTables.PrefsKey(level);
        GameAssert.Check(name != string.Empty);
        return name;
    }

    void MarkLevelStart()
    {
        if (controller.host != null)
            controller.host.levelStartTime = Time.time;
    }

    void ShowLoading()
    {
        loadingSince = Time.time;
        machine.ChangeState(loading);
    }

    // The level's hub becomes the controller's level object. A level without its root object or
    // hub is named in the log once and played without one.
    void OnLevelReady()
    {
        countdown.firstEntry = true;
        progressBar = FindLevelHub();
        if (progressBar != null)
            progressBar.controller = controller;
        controller.levelObject = progressBar;
        controller.ActivatePlayers();
        if (practice)
            machine.ChangeState(players);
        else if (setupDone)
            machine.ChangeState(countdown);
        else
            machine.ChangeState(choice);
    }

    static MatchClient FindLevelHub()
    {
        GameObject root = GameObject.Find(GameNames.Objects.CentralObject);
        if (root == null)
        {
            Debug.LogError(GameNames.Logs.LevelRootMissing + GameNames.Objects.CentralObject);
            return null;
        }
        MatchClient hub = root.GetComponent(typeof(MatchClient)) as MatchClient;
        if (hub == null)
            Debug.LogError(GameNames.Logs.LevelHubMissing + GameNames.Objects.CentralObject);
        return hub;
    }

    void GiveUpLoading()
    {
        Debug.LogError(GameNames.Logs.LevelNeverReady + levelName);
        controller.flow.ChangeState(controller.noticeState);
    }
}
