using VemtaEngine;

// The set-up step in which the level is played: every seated player gets the control of his
// character type with his score label and level bar, a menu button sits at the top edge, and on
// the first entry of a set-up the start countdown, the match music and the start sound run. It is
// entered again each time the menu closes or the level resumes; everything Enter builds, Exit
// removes.
// Operations: StartCountdown, ArmSlot, AttachDisplays, MarkSeat, and the match-state operations.
public class CountdownState : MatchState
{
    public const int EventKey = MatchState.FlowEventKey;
    const int HostEventKey = 1;
    const int HandheldPlatform = 8;
    const int MaxSeats = 4;
    const int MenuFrameEntry = 60;
    const float MenuTouchRadius = 100f;
    const float MusicDelay = 0.8f;
    // Below this longer side (pixels) the displays of a bottom-edge player move up off the sticks.
    const int SmallScreenSide = 500;
    static readonly Vector3 SmallScreenLift = new Vector3(0f, 100f, 0f);
    static readonly Vector3 SmallScreenBarShift = new Vector3(-40f, 100f, 0f);
    static readonly Color Yellow = new Color(1f, 0.921568632f, 0.0156862754f, 1f);

    public PushButton menuButton;
    // One per seat, made for every armed seat off the handheld device.
    public KeyboardControl[] keyboardControls = new KeyboardControl[MaxSeats];
    public bool firstEntry = true;
    // Read once: the platform does not change while a match runs.
    public bool keyboardPlatform;

    public CountdownState(MatchController controller) : base(controller)
    {
        keyboardPlatform = (int)Application.platform != HandheldPlatform;
    }

    protected override EventNameTable HandledEvents()
    {
        return NoEvents;
    }

    protected override void OnNamedEvent(int eventCase)
    {
    }

    public override void Enter(object owner)
    {
        Listen();
        MakeMenuButton();
        int total = 0;
        for (int i = 0; i < MaxSeats && i < controller.slots.Count; ++i)
        {
            PlayerSlot slot = controller.slots[i];
            if (slot.ready && !slot.left && !slot.finished)
            {
                if (!controller.networked || i == 0)
                    ArmSlot(slot);
            }
            else if (slot.ready)
            {
                MarkSeat(slot);
            }
            if (slot.ready)
                total += MatchPlayers.TallyOf(slot);
        }
        // A replay or restart skips the seating, which sets the gauge otherwise.
        MatchPlayers.FillGauge(controller, total);
        if (controller.notifiers != null)
            controller.notifiers.ShowAll();
        controller.ResumeLevel();
        if (firstEntry)
            FirstEntry();
    }

    void MakeMenuButton()
    {
        menuButton = new PushButton(controller, controller.entities, controller.frontSprites, controller.textLayer,
                                    FrameTable.GetFrame(MenuFrameEntry), GameNames.Events.OpenMenuEvent);
        menuButton.animate = false;
        int entity = menuButton.entityIndex;
        if (entity < 0)
            return;
        controller.entities.SetPosition(entity, new Vector3(SeatLayout.menuButtonX, SeatLayout.menuButtonY,
                                                            SeatLayout.menuButtonZ));
        controller.entities.SetRotation(entity, new Vector3(0f, 0f, 180f));
        menuButton.SetScale(SeatLayout.menuButtonScale);
        controller.entities.SetTouchRadius(entity, MenuTouchRadius, false);
    }

    void FirstEntry()
    {
        GameObject sceneCamera = GameObject.Find(GameNames.Objects.SceneCamera);
        Camera camera = sceneCamera != null ? sceneCamera.camera : null;
        if (camera != null)
            camera.enabled = false;
        else
            Debug.LogError(GameNames.Logs.LevelPartMissing + GameNames.Objects.SceneCamera);
        GameObject setupObject = GameObject.Find(GameNames.Objects.LevelSetup);
        LevelSetup setup = setupObject != null ? setupObject.GetComponent(typeof(LevelSetup)) as LevelSetup : null;
        if (setup != null)
            setup.Prepare();
        else
            Debug.LogError(GameNames.Logs.LevelPartMissing + GameNames.Objects.LevelSetup);
        if (controller.host != null)
            controller.host.StartMusicFade();
        EventBus.Post(HostEventKey, GameNames.Events.GameMusicEvent, 0, 0f, Vector3.zero, MusicDelay);
        firstEntry = false;
        if (!controller.networked || Network.isServer)
            StartCountdown();
    }

    // A level without a wave runner plays without a countdown.
    public void StartCountdown()
    {
        GameObject countdown = GameObject.Find(GameNames.Objects.WaveRunner);
        WaveRunner runner = null;
        if (countdown != null)
        {
            runner = countdown.GetComponent(typeof(WaveSequence)) as WaveRunner;
            if (runner == null)
                runner = countdown.GetComponent(typeof(EndlessWaves)) as WaveRunner;
        }
        ResetPlayersHealth();
        PlanDrops();
        if (runner != null)
            runner.StartRun();
        else
            Debug.LogError(GameNames.Logs.LevelPartMissing + GameNames.Objects.WaveRunner);
        EventBus.Post(HostEventKey, GameNames.Events.GameMusicEvent, 0, 0f, Vector3.zero, 0f);
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.CountdownStart) as AudioClip);
    }

    // Every avatar starts the match alive, its hit points scaled by the number of players, and
    // knows its place in the match, which its revive pad shows.
    void ResetPlayersHealth()
    {
        for (int i = 0; i < controller.players.Count; ++i)
        {
            GameObject avatar = controller.players[i];
            Health health = avatar != null ? avatar.GetComponent(typeof(Health)) as Health : null;
            if (health == null)
                continue;
            health.slotIndex = i;
            health.ResetForPlayers();
        }
    }

    // The level's drops are planned for the players of this match, from the plan's start.
    static void PlanDrops()
    {
        GameObject central = GameObject.Find(GameNames.Objects.CentralObject);
        DropDirector drops = central != null ? central.GetComponent(typeof(DropDirector)) as DropDirector : null;
        if (drops != null)
            drops.BuildDropPlan();
    }

    public void ArmSlot(PlayerSlot slot)
    {
        if (slot.control != null)
        {
            slot.control.Show();
            return;
        }
        if (slot.seatLabel != null)
        {
            slot.seatLabel.Remove();
            slot.seatLabel = null;
        }
        slot.control = MakeControl(slot);
        if (slot.control == null)
            return;
        if (slot.seatColour >= 0 && slot.seatColour < MaxSeats)
            slot.control.SetColor(ControlColour(slot.seatColour));
        AttachDisplays(slot);
        // A seat whose avatar is gone keeps its control but has nothing to drive.
        if (slot.avatar != null)
            slot.BindControl();
        if (keyboardPlatform)
            MakeKeyboardControl(slot);
    }

    PlayerControl MakeControl(PlayerSlot slot)
    {
        EntityManager entities = controller.entities;
        SpriteBatch batch = controller.backSprites;
        SpriteLayer text = controller.textLayer;
        int type = slot.characterType;
        if (type >= 0 && type <= 3)
        {
            if (slot.seat < 0 || slot.seat >= SeatLayout.seats.Length)
            {
                Debug.LogError(GameNames.Logs.SeatRefused + slot.seat);
                return null;
            }
            EntityTransform corner = SeatLayout.seats[slot.seat];
            switch (type)
            {
            case 0: return new TwinStickControl(controller, entities, batch, text, corner);
            case 1: return new StickButtonControl(controller, entities, batch, text, corner);
            case 2: return new BottomTwinStickControl(controller, entities, batch, text, corner);
            default: return new BottomStickButtonControl(controller, entities, batch, text, corner);
            }
        }
        if (type == 4 || type == 5)
        {
            // Side seats exist for the first two places of the match only.
            int place = slot.IndexInMatch();
            if (place < 0 || place >= SeatLayout.sideSeats.Length)
            {
                Debug.LogError(GameNames.Logs.SeatRefused + place);
                return null;
            }
            EntityTransform side = SeatLayout.sideSeats[place];
            if (type == 4)
                return new SideTwinStickControl(controller, entities, batch, text, side);
            return new SideStickButtonControl(controller, entities, batch, text, side);
        }
        return null;
    }

    void MakeKeyboardControl(PlayerSlot slot)
    {
        int place = slot.IndexInMatch();
        if (place < 0 || place >= MaxSeats)
            return;
        DestroyKeyboardControl(place);
        GameObject prefab = Resources.Load(GameNames.Prefabs.KeyboardControl) as GameObject;
        GameObject made = prefab != null ? Object.Instantiate(prefab) as GameObject : null;
        KeyboardControl keyboard = made != null ? made.GetComponent(typeof(KeyboardControl)) as KeyboardControl : null;
        if (keyboard == null)
        {
            Debug.LogError(GameNames.Logs.KeyboardControlMissing + GameNames.Prefabs.KeyboardControl);
            if (made != null)
                Object.Destroy(made);
            return;
        }
        keyboard.control = slot.control;
        keyboard.seat = slot.seat;
        keyboardControls[place] = keyboard;
    }

    // The whole instantiated object goes, not just its component, so that menu cycles leave no
    // empty objects behind.
    void DestroyKeyboardControl(int place)
    {
        KeyboardControl keyboard = keyboardControls[place];
        keyboardControls[place] = null;
        if (keyboard == null)
            return;
        // The object goes at the frame's end; until then its keys must not reach the seat.
        keyboard.ReleaseControl();
        keyboard.control = null;
        Object.Destroy(keyboard.gameObject);
    }

    public void AttachDisplays(PlayerSlot slot)
    {
        PlayerControl control = slot.control;
        if (control == null)
            return;
        bool small = Mathf.Max(Screen.width, Screen.height) < SmallScreenSide;
        EntityTransform seat = slot.seatTransform;
        if (control is BottomTwinStickControl || control is BottomStickButtonControl)
        {
            if (slot.scoreDisplay == null)
                slot.scoreDisplay = new ScoreLabel(controller, SeatLayout.bottomLabel);
            slot.scoreDisplay.offset = small ? SmallScreenLift : Vector3.zero;
            if (slot.levelDisplay == null)
            {
                slot.levelDisplay = new LevelBar(controller, seat);
                slot.levelDisplay.offset = SeatLayout.bottomSpareOffset + (small ? SmallScreenBarShift : Vector3.zero);
            }
        }
        else if (control is SideTwinStickControl || control is SideStickButtonControl)
        {
            MakeDisplays(slot, seat, SeatLayout.sideSpareOffsetB, SeatLayout.sideSpareOffsetA, true);
        }
        else if (control is StickButtonControl)
        {
            MakeDisplays(slot, seat, SeatLayout.stickButtonScoreOffset, SeatLayout.stickButtonBarOffset, !slot.left);
        }
        else if (control is TwinStickControl)
        {
            MakeDisplays(slot, seat, SeatLayout.twinStickScoreOffset, SeatLayout.twinStickBarOffset, !slot.left);
        }
        if (slot.levelDisplay != null)
            slot.SetLevel(slot.level, true);
        if (slot.scoreDisplay != null)
        {
            slot.RefreshCounters();
            slot.scoreDisplay.value = slot.score;
            slot.scoreDisplay.Refresh();
        }
    }

    void MakeDisplays(PlayerSlot slot, EntityTransform seat, Vector3 scoreOffset, Vector3 barOffset, bool withBar)
    {
        if (slot.scoreDisplay == null)
        {
            slot.scoreDisplay = new ScoreLabel(controller, seat);
            slot.scoreDisplay.offset = scoreOffset;
        }
        if (slot.levelDisplay == null && withBar)
        {
            slot.levelDisplay = new LevelBar(controller, seat);
            slot.levelDisplay.offset = barOffset;
        }
    }

    public void MarkSeat(PlayerSlot slot)
    {
        if (controller.playerCount == 1 || slot.seatLabel != null)
            return;
        slot.seatLabel = new SeatLabel(controller, slot.seatTransform);
        slot.seatLabel.Refresh();
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        controller.SuspendLevel();
        StopListening();
        for (int i = 0; i < MaxSeats; ++i)
            DestroyKeyboardControl(i);
        if (menuButton != null && menuButton.entityIndex >= 0)
            controller.entities.DestroyEntity(menuButton.entityIndex);
        menuButton = null;
        for (int i = 0; i < MaxSeats && i < controller.slots.Count; ++i)
            ClearSlot(controller.slots[i]);
        if (controller.notifiers != null)
            controller.notifiers.HideAll();
    }

    static void ClearSlot(PlayerSlot slot)
    {
        if (slot.control != null)
            slot.control.Hide();
        slot.control = null;
        if (slot.counterDisplay1 != null)
            slot.counterDisplay1.Hide();
        slot.counterDisplay1 = null;
        if (slot.counterDisplay0 != null)
            slot.counterDisplay0.Hide();
        slot.counterDisplay0 = null;
        if (slot.scoreDisplay != null)
            slot.scoreDisplay.Hide();
        slot.scoreDisplay = null;
        if (slot.optionPanel != null)
            slot.optionPanel.Destroy();
        slot.optionPanel = null;
        if (slot.levelDisplay != null)
            slot.levelDisplay.Clear();
        slot.levelDisplay = null;
        if (slot.seatLabel != null)
            slot.seatLabel.Remove();
        slot.seatLabel = null;
    }

    // A seat's control takes the colour of its avatar: Red, Blue, Green and Gold.
    static Color ControlColour(int seatColour)
    {
        switch (seatColour)
        {
        case 0: return new Color(1f, 0f, 0f, 1f);
        case 1: return new Color(0f, 0f, 1f, 1f);
        case 2: return new Color(0f, 1f, 0f, 1f);
        default: return Yellow;
        }
    }
}
