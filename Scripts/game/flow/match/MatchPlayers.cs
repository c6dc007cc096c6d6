using VemtaEngine;

// The set-up step in which the players take their seats: every seat of the match gets a panel of
// colour choices and a character toggle; the start button shows once every expected player sits,
// and the confirmed start settles the character types and raises the seats-ready event. In a
// networked match the picks and the start go round every device through the match relay (the
// sender hears its own calls); otherwise the same operations run here at once.
// Operations: SlotOfPanel, SlotOfToggle, CreatePanelForSlot, CreateToggleForSlot, InsetTransform,
// SeatSlot, UnseatSlot, UpdateFourthSeat, PickColour, DropColour, ToggleOn, ToggleOff, the relay's
// receivers (BroadcastToPlayers, BroadcastToPlayers2, SetFirstFreeSlotValue, FindSlotByValue,
// ReleaseRemotePlayer, StartFromRelay), AssignCharacterTypes, and the match-state operations.
public class MatchPlayers : MatchState
{
    public const int EventKey = MatchState.FlowEventKey;
    const int StartPressedCase = 0;
    static readonly EventNameTable s_Cases = new EventNameTable(
        GameNames.Events.StartPressedEvent, GameNames.Events.DeselectEvent);
    const int MaxSeats = 4;
    const int ColourCount = 4;
    const int StartFrameEntry = 68;
    const int LeaveFrameEntry = 47;
    const int SlideEase = 1;
    const float SlideTime = 0.4f;
    const float MusicVolume = 0.3f;
    static readonly Vector3 FarOffScreen = new Vector3(9000f, 0f, 0f);
    // The toggle's knob reaches about 30 units past a corner panel's edge.
    const float ToggleKnobClearance = 40f;

    public StartButton startButton;
    public PushButton leaveButtonA;
    public PushButton leaveButtonB;
    public GameObject relayObject;
    public MatchRpcRelay relay;
    public LobbyDisplay levelComponent;
    public int seated;
    public int playerCount = 4;
    public bool wasThree;

    public MatchPlayers(MatchController controller) : base(controller)
    {
    }

    bool Networked
    {
        get { return controller.networked; }
    }

    PlayerSlot SlotAt(int i)
    {
        return i < controller.slots.Count ? controller.slots[i] : null;
    }

    public PlayerSlot SlotOfPanel(OptionPanel panel)
    {
        for (int i = 0; i < MaxSeats; ++i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && panel != null && ReferenceEquals(slot.optionPanel, panel))
                return slot;
        }
        return null;
    }

    public PlayerSlot SlotOfToggle(ToggleButton toggle)
    {
        for (int i = 0; i < MaxSeats; ++i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && toggle != null && ReferenceEquals(slot.toggleButton, toggle))
                return slot;
        }
        return null;
    }

    public void CreatePanelForSlot(PlayerSlot slot)
    {
        slot.optionPanel = new OptionPanel(this, controller, controller.entities, controller.backSprites,
                                           PanelTransform(slot));
    }

    public void CreateToggleForSlot(PlayerSlot slot)
    {
        slot.toggleButton = new ToggleButton(this, controller, controller.entities, controller.backSprites,
                                             PanelTransform(slot));
    }

    // Three or four players share the corners: their panels sit further in.
    EntityTransform PanelTransform(PlayerSlot slot)
    {
        return playerCount < 3 ? slot.seatTransform : ClearToggleKnob(InsetTransform(slot.seatTransform));
    }

    public static EntityTransform InsetTransform(EntityTransform t)
    {
        float inset = IconRowLayout.panelInset;
        return new EntityTransform(t.x < 0f ? t.x + inset : t.x - inset, t.y < 0f ? t.y + inset : t.y - inset,
                                   t.rotation, t.scale);
    }

    // A corner's toggle shows its knob to the seat's left, where it would stand half past the
    // screen edge that side meets: the panel moves in from that edge alone, since the screen's
    // height leaves no room to move the corners in along both.
    public static EntityTransform ClearToggleKnob(EntityTransform t)
    {
        Vector3 knobSide = Quaternion.AngleAxis(t.rotation, new Vector3(0f, 0f, 1f)) * new Vector3(-1f, 0f, 0f);
        float x = knobSide.x * t.x > 0f ? MoveIn(t.x, ToggleKnobClearance) : t.x;
        float y = knobSide.y * t.y > 0f ? MoveIn(t.y, ToggleKnobClearance) : t.y;
        return new EntityTransform(x, y, t.rotation, t.scale);
    }

    static float MoveIn(float coordinate, float amount)
    {
        return coordinate < 0f ? coordinate + amount : coordinate - amount;
    }

    // A seat whose avatar could not be made (the slot reports why) is not counted, so that the
    // start never waits on or starts with a player who has no character.
    public void SeatSlot(PlayerSlot slot)
    {
        slot.Activate();
        if (slot.ready)
            seated += 1;
        ShowStartWhenFull();
    }

    public void UnseatSlot(PlayerSlot slot)
    {
        wasThree = seated == 3;
        slot.Leave();
        if (slot.seatButton != null)
            slot.seatButton.Destroy();
        if (seated > 0)
            seated -= 1;
        ShowStartWhenFull();
    }

    void ShowStartWhenFull()
    {
        if (startButton == null)
            return;
        if (seated == playerCount)
            startButton.Show();
        else
            startButton.Hide();
    }

    // Three players at four corners: the empty corner's panel and toggle leave the table while
    // the three sit, and come back when one of them stands up.
    public void UpdateFourthSeat()
    {
        if (playerCount != 3)
            return;
        if (seated == 3)
        {
            for (int i = 0; i < MaxSeats; ++i)
            {
                PlayerSlot slot = SlotAt(i);
                if (slot == null || slot.ready)
                    continue;
                if (slot.optionPanel != null)
                    slot.optionPanel.SlideOut(SlideEase, SlideTime);
                if (slot.toggleButton != null)
                    slot.toggleButton.SlideOut(SlideEase, SlideTime);
                return;
            }
        }
        else if (seated == 2 && wasThree)
        {
            for (int i = 0; i < MaxSeats; ++i)
            {
                PlayerSlot slot = SlotAt(i);
                if (slot == null || slot.ready || slot.optionPanel == null || !slot.optionPanel.locked)
                    continue;
                slot.optionPanel.SlideIn(SlideEase, SlideTime);
                if (slot.toggleButton != null)
                    slot.toggleButton.SlideIn(SlideEase, SlideTime);
            }
        }
    }

    public void PickColour(OptionPanel panel, int colour)
    {
        PlayerSlot slot = SlotOfPanel(panel);
        if (slot == null || !ValidColour(colour))
            return;
        bool changed = false;
        if (slot.ready)
        {
            int old = slot.seatColour;
            panel.ClearSecondFlag(old);
            UnseatSlot(slot);
            ReleaseColour(old);
        }
        else if (seated == playerCount && !Networked)
        {
            return;
        }
        else
        {
            changed = true;
        }
        slot.seatColour = colour;
        SeatSlot(slot);
        if (!slot.ready)
        {
            if (!changed)
                UpdateFourthSeat();
            return;
        }
        panel.RaiseSecondFlag(colour);
        TakeColour(colour);
        SoundChannels.PlayPooled(Resources.Load(ColourClip(colour)) as AudioClip);
        if (changed)
            UpdateFourthSeat();
    }

    // The button's colour is not trusted: the seat's own colour is the one freed. A seat that is
    // not taken has nothing to give up.
    public void DropColour(OptionPanel panel, int colour)
    {
        PlayerSlot slot = SlotOfPanel(panel);
        if (slot == null || !slot.ready)
            return;
        UnseatSlot(slot);
        ReleaseColour(slot.seatColour);
        panel.ClearSecondFlag(slot.seatColour);
        UpdateFourthSeat();
    }

    public void ToggleOn(ToggleButton toggle)
    {
        SetCharacterType(toggle, 1, GameNames.Sounds.ToggleOn);
    }

    public void ToggleOff(ToggleButton toggle)
    {
        SetCharacterType(toggle, 0, GameNames.Sounds.ToggleOff);
    }

    void SetCharacterType(ToggleButton toggle, int type, string clip)
    {
        PlayerSlot slot = SlotOfToggle(toggle);
        if (slot == null)
            return;
        slot.characterType = type;
        SoundChannels.PlayPooled(Resources.Load(clip) as AudioClip);
    }

    void TakeColour(int colour)
    {
        if (Networked && relay != null)
            relay.SendBroadcast(colour);
        else
            BroadcastToPlayers(colour);
    }

    void ReleaseColour(int colour)
    {
        if (Networked && relay != null)
            relay.SendBroadcast2(colour);
        else
            BroadcastToPlayers2(colour);
    }

    // The relay's receivers: each runs on every device, with a colour that may come from a peer.
    // Virtual so that a relay can be checked against a recording list.

    public virtual void BroadcastToPlayers(int colour)
    {
        if (!ValidColour(colour))
            return;
        for (int i = 0; i < MaxSeats; ++i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && slot.optionPanel != null)
                slot.optionPanel.ClearFirstFlag(colour);
        }
    }

    public virtual void BroadcastToPlayers2(int colour)
    {
        if (!ValidColour(colour))
            return;
        for (int i = 0; i < MaxSeats; ++i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && slot.optionPanel != null)
                slot.optionPanel.RaiseFirstFlag(colour);
        }
    }

    public virtual void SetFirstFreeSlotValue(int colour)
    {
        if (!ValidColour(colour))
            return;
        for (int i = MaxSeats - 1; i >= 0; --i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot == null || slot.ready || slot.avatar != null)
                continue;
            slot.seatColour = colour;
            slot.Activate();
            return;
        }
    }

    // The last seat (scanning from seat 3) that holds the colour, or null.
    public virtual PlayerSlot FindSlotByValue(int colour)
    {
        for (int i = MaxSeats - 1; i >= 0; --i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && slot.seatColour == colour)
                return slot;
        }
        return null;
    }

    public void ReleaseRemotePlayer(int colour)
    {
        if (!ValidColour(colour))
            return;
        for (int i = MaxSeats - 1; i >= 0; --i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && slot.avatar != null && slot.seatColour == colour)
            {
                slot.Leave();
                return;
            }
        }
    }

    public virtual void StartFromRelay()
    {
        AssignCharacterTypes();
        EventBus.Send(EventKey, GameNames.Events.SeatsReadyEvent);
    }

    // One player alone gets a bottom-edge control, two share the side edges; three or four keep
    // the corner controls their toggles chose.
    public void AssignCharacterTypes()
    {
        int n = Networked ? 1 : ReadyCount();
        if (n == 1)
        {
            int last = Networked ? 1 : MaxSeats;
            for (int i = 0; i < last; ++i)
            {
                PlayerSlot slot = SlotAt(i);
                if (slot != null && slot.ready)
                    slot.characterType = slot.characterType == 1 ? 3 : 2;
            }
        }
        else if (n == 2)
        {
            for (int i = 0; i < 2; ++i)
            {
                PlayerSlot slot = SlotAt(i);
                if (slot != null)
                    slot.characterType = slot.characterType == 1 ? 5 : 4;
            }
        }
    }

    int ReadyCount()
    {
        int n = 0;
        for (int i = 0; i < MaxSeats; ++i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot != null && slot.ready)
                n += 1;
        }
        return n;
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        if (eventCase == StartPressedCase)
            StartPressed();
        else if (startButton != null)
            startButton.ShowReleased();
    }

    // A start that reaches an unfilled table (a stray event) is ignored: the countdown would arm
    // nobody.
    void StartPressed()
    {
        if (Networked)
        {
            if (relay != null)
                relay.SendStart();
            return;
        }
        if (seated != playerCount)
            return;
        AssignCharacterTypes();
        EventBus.Send(EventKey, GameNames.Events.SeatsReadyEvent);
    }

    public override void Enter(object owner)
    {
        if (Networked)
            CreateRelay();
        SoundChannels.SetVolume(SoundChannels.channel0, MusicVolume);
        seated = 0;
        playerCount = controller.playerCount;
        if (playerCount < 1 || playerCount > MaxSeats)
        {
            Debug.LogError(GameNames.Logs.PlayerCountRefused + playerCount);
            playerCount = Mathf.Clamp(playerCount, 1, MaxSeats);
        }
        Listen();
        startButton = new StartButton(controller, controller.entities, controller.frontSprites, controller.textLayer,
                                      FrameTable.GetFrame(StartFrameEntry), GameNames.Texts.StartButton);
        leaveButtonA = MakeLeaveButton(new Vector3(IconRowLayout.offTopX, IconRowLayout.offTopY, IconRowLayout.offTopZ),
                                       IconRowLayout.offTopScale);
        leaveButtonB = MakeLeaveButton(IconRowLayout.topPosition, IconRowLayout.rowScale);
        PlaceSeats();
        levelComponent = FindLobby();
        if (levelComponent != null)
            levelComponent.showing = true;
    }

    void CreateRelay()
    {
        relayObject = new GameObject();
        relay = (MatchRpcRelay)relayObject.AddComponent(typeof(MatchRpcRelay));
        relay.SetPlayers(this);
        NetworkView view = (NetworkView)relayObject.AddComponent(typeof(NetworkView));
        view.stateSynchronization = NetworkSyncMode.Off;
        relay.Enable();
    }

    PushButton MakeLeaveButton(Vector3 position, float scale)
    {
        PushButton button = new PushButton(controller, controller.entities, controller.backSprites, controller.textLayer,
                                           FrameTable.GetFrame(LeaveFrameEntry), GameNames.Events.LeaveMatchEvent);
        if (button.entityIndex >= 0)
            controller.entities.SetPosition(button.entityIndex, position);
        button.SetScale(scale);
        return button;
    }

    void PlaceSeats()
    {
        if (playerCount == 1)
        {
            SeatAt(0, SeatLayout.bottomSeat);
            // One player has the whole bottom edge; the leave buttons stay off screen.
            MoveLeaveButton(leaveButtonA, IconRowLayout.offRightPosition);
            MoveLeaveButton(leaveButtonB, IconRowLayout.rightPosition + FarOffScreen);
        }
        else if (playerCount == 2)
        {
            SeatAt(0, SeatLayout.sideSeats[0]);
            SeatAt(1, SeatLayout.sideSeats[1]);
        }
        else
        {
            for (int i = 0; i < MaxSeats; ++i)
                SeatAt(i, SeatLayout.seats[i]);
        }
        if (playerCount > 1)
        {
            TurnLeaveButton(leaveButtonA, 0f);
            TurnLeaveButton(leaveButtonB, 180f);
        }
    }

    void SeatAt(int i, EntityTransform seat)
    {
        PlayerSlot slot = SlotAt(i);
        if (slot == null)
            return;
        slot.seatTransform = seat;
        CreatePanelForSlot(slot);
        CreateToggleForSlot(slot);
    }

    void MoveLeaveButton(PushButton button, Vector3 position)
    {
        if (button.entityIndex >= 0)
            controller.entities.SetPosition(button.entityIndex, position);
    }

    void TurnLeaveButton(PushButton button, float degrees)
    {
        if (button.entityIndex >= 0)
            controller.entities.SetRotation(button.entityIndex, new Vector3(0f, 0f, degrees));
    }

    static LobbyDisplay FindLobby()
    {
        GameObject lobby = GameObject.Find(GameNames.Objects.Lobby);
        LobbyDisplay display = lobby != null ? lobby.GetComponent(typeof(LobbyDisplay)) as LobbyDisplay : null;
        if (display == null)
            Debug.LogError(GameNames.Logs.LevelPartMissing + GameNames.Objects.Lobby);
        return display;
    }

    public override void Execute()
    {
    }

    // The seat widgets go; the level's gauge starts full at the seated players' tally. The slots
    // forget the widgets, so that nothing later destroys entity indices handed out again since.
    public override void Exit()
    {
        int total = 0;
        for (int i = 0; i < MaxSeats; ++i)
        {
            PlayerSlot slot = SlotAt(i);
            if (slot == null)
                continue;
            if (slot.seatButton != null)
                slot.seatButton.Destroy();
            if (slot.optionPanel != null)
                slot.optionPanel.Destroy();
            if (slot.toggleButton != null)
                slot.toggleButton.Destroy();
            slot.seatButton = null;
            slot.optionPanel = null;
            slot.toggleButton = null;
            if (slot.ready)
                total += TallyOf(slot);
        }
        DestroyEntity(startButton != null ? startButton.entityIndex : -1);
        DestroyEntity(leaveButtonA != null ? leaveButtonA.entityIndex : -1);
        DestroyEntity(leaveButtonB != null ? leaveButtonB.entityIndex : -1);
        StopListening();
        if (levelComponent != null)
            levelComponent.showing = false;
        FillGauge(controller, total);
        if (Networked && relayObject != null)
            Object.Destroy(relayObject);
        relayObject = null;
        relay = null;
    }

    void DestroyEntity(int entity)
    {
        if (entity >= 0)
            controller.entities.DestroyEntity(entity);
    }

    // The tally an avatar brings to the level; an avatar without one counts 0 and is reported.
    public static int TallyOf(PlayerSlot slot)
    {
        AvatarTally tally = slot.avatar != null ? slot.avatar.GetComponent(typeof(AvatarTally)) as AvatarTally : null;
        if (tally == null)
        {
            Debug.LogError(GameNames.Logs.AvatarTallyMissing + slot.seatColour);
            return 0;
        }
        return SceneRules.AvatarTallyTally.Held(tally.tally);
    }

    // Maximum first, so that the fraction the level reads is value over this total, never over a
    // maximum left from the scene or an earlier match.
    public static void FillGauge(MatchController controller, int total)
    {
        MatchClient level = controller.levelObject;
        if (level == null)
            return;
        level.SetGaugeMax(total);
        level.SetGauge(total);
    }

    static bool ValidColour(int colour)
    {
        if (colour >= 0 && colour < ColourCount)
            return true;
        Debug.LogError(GameNames.Logs.SeatColourRefused + colour);
        return false;
    }

    static string ColourClip(int colour)
    {
        switch (colour)
        {
        case 0: return GameNames.Sounds.ColourPick0;
        case 1: return GameNames.Sounds.ColourPick1;
        case 2: return GameNames.Sounds.ColourPick2;
        default: return GameNames.Sounds.ColourPick3;
        }
    }
}
