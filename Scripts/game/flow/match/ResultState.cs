using VemtaEngine;

// The top-level match state once every active player is out: a status widget per seated player,
// the result panel, a leave button at the left edge, a jingle and one usage event per entry. A tap
// on the panel's hub replays the level; a reload restarts the match through the screen host.
// Operations: OnEvent, Enter, Execute, Exit, SlotOfColour, SeatTransformOfColour, AddRotatedText,
// BuildButtons.
public class ResultState : MatchState
{
    const int ColourCount = 4;
    const int TextSpriteCount = 8;
    const int LeaveFrame = 47;
    const int ExtraFrame = 48;
    const int PanelFrame = 72;
    const float JingleVolume = 1f;
    const float AnnouncementPause = 6f;
    const int MatchScreenEvents = MatchController.ScreenEventKey;
    const float NoWhere = -9999f;
    // The order in which Exit removes the status widgets.
    static readonly int[] RemovalOrder = { 0, 3, 2, 1 };

    const int LeaveCase = 0;
    const int DismissCase = 1;
    const int ReloadCase = 2;
    static readonly string[] EventNames =
    {
        GameNames.Events.LeaveMatchEvent, GameNames.Events.DismissEvent, GameNames.Events.ReloadLevelEvent,
    };
    static readonly EventNameTable s_Cases = new EventNameTable(EventNames);

    public PushButton leaveButton;
    public BouncyTextButton extraButton;
    public PlayerStatusWidget[] statusWidgets = new PlayerStatusWidget[ColourCount];
    public MatchPanel matchPanel;
    public int[] textSprites = new int[TextSpriteCount];
    public Vector3 farOffset = new Vector3(0f, 100f, 0f);
    public Vector3 nearOffset = new Vector3(0f, 70f, 0f);
    public int playerCount = 4;
    public int entryCount;

    public ResultState(MatchController controller) : base(controller)
    {
        for (int i = 0; i < TextSpriteCount; ++i)
            textSprites[i] = -1;
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        switch (eventCase)
        {
        case LeaveCase:
            controller.LeaveMatch();
            break;
        case DismissCase:
            Debug.Log(GameNames.Logs.ResultReplay);
            EventBus.Send(MatchScreenEvents, GameNames.Events.ReplayLevelEvent);
            controller.nextAnnouncementTime = Time.time + AnnouncementPause;
            break;
        case ReloadCase:
            Debug.Log(GameNames.Events.ReloadLevelEvent);
            controller.host.RestartMatch();
            break;
        }
    }

    public override void Enter(object owner)
    {
        ++entryCount;
        Listen();
        playerCount = 0;
        for (int colour = 0; colour < ColourCount; ++colour)
        {
            PlayerSlot slot = SlotOfColour(colour);
            if (slot == null)
                continue;
            statusWidgets[colour] = new PlayerStatusWidget(controller, this, slot);
            ++playerCount;
        }
        AudioClip jingle = Resources.Load(GameNames.Music.Result, typeof(AudioClip)) as AudioClip;
        SoundChannels.Play(GameNames.Channels.Jingle, jingle, false, JingleVolume);
        matchPanel = new MatchPanel(controller, FrameTable.Frames[PanelFrame]);
        leaveButton = MakeLeaveButton();
        controller.PreparePlayView();
        AnalyticsBinding.LogEvent(GameNames.Web.UsageResult, controller.AnalyticsRunParameters());
    }

    PushButton MakeLeaveButton()
    {
        PushButton button = new PushButton(controller, controller.entities, controller.backSprites, controller.textLayer,
                                           FrameTable.Frames[LeaveFrame], GameNames.Events.LeaveMatchEvent);
        StateViews.Place(button, SideLayout.left, SideLayout.leftScale);
        return button;
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        if (matchPanel != null)
            matchPanel.Destroy();
        matchPanel = null;
        if (leaveButton != null)
            StateViews.RemoveEntity(controller.entities, leaveButton);
        if (extraButton != null)
            StateViews.RemoveEntity(extraButton.owner, extraButton);
        for (int i = 0; i < TextSpriteCount; ++i)
            textSprites[i] = StateViews.RemoveText(controller.textLayer, textSprites[i]);
        RemoveStatusWidgets();
        StopListening();
        controller.ResetSprite();
    }

    void RemoveStatusWidgets()
    {
        foreach (int colour in RemovalOrder)
        {
            if (statusWidgets[colour] != null)
                statusWidgets[colour].Remove();
        }
        for (int colour = 0; colour < ColourCount; ++colour)
            statusWidgets[colour] = null;
    }

    // The first seated (ready) slot of that colour, in seat order.
    public PlayerSlot SlotOfColour(int colour)
    {
        foreach (PlayerSlot slot in controller.slots)
        {
            if (slot != null && slot.ready && slot.seatColour == colour)
                return slot;
        }
        return null;
    }

    public EntityTransform SeatTransformOfColour(int colour)
    {
        PlayerSlot slot = SlotOfColour(colour);
        return slot != null ? slot.seatTransform : new EntityTransform(NoWhere, NoWhere, 0f, 0f);
    }

    // A text of the controller's layer, turned by angle degrees about the screen normal; its index,
    // or -1 when the layer is full.
    public int AddRotatedText(string text, float x, float y, float z, float angle, float scale, bool centred)
    {
        int align = centred ? 4 : 0;
        int sprite = controller.textLayer.AddText(text, x, y, z, scale, align, align);
        if (sprite >= 0)
            controller.textLayer.SetAngle(sprite, angle);
        return sprite;
    }

    // The retry form of the results: the widgets give way to a replay button and a new leave button.
    public void BuildButtons()
    {
        RemoveStatusWidgets();
        extraButton = new BouncyTextButton(controller, controller.entities, controller.backSprites, controller.textLayer,
                                           FrameTable.Frames[ExtraFrame], GameNames.Events.RestartLevelEvent);
        if (extraButton.entityIndex >= 0)
            controller.entities.entities[extraButton.entityIndex].position = SideLayout.right;
        StateViews.RemoveEntity(controller.entities, leaveButton);
        leaveButton = MakeLeaveButton();
    }
}
