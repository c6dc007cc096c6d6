using VemtaEngine;

// The opened set-up menu, over a paused level: a close button upside down at the top, a leave
// button that slides in from the left edge, and the match panel. A tap on the panel's hub closes
// the menu as the close button does.
public class MenuState : MatchState
{
    const int CloseFrame = 61;
    const int LeaveFrame = 47;
    const int PanelFrame = 70;
    const float CloseTouchRadius = 100f;
    const float UpsideDown = 180f;
    const float SlideDistance = 1000f;
    const float SlideTime = 0.5f;
    const int PositionTween = 0;
    const int Linear = 0;

    static readonly string[] EventNames = { GameNames.Events.DismissEvent };
    static readonly EventNameTable s_Cases = new EventNameTable(EventNames);

    public PushButton closeButton;
    public PushButton leaveButton;
    public MatchPanel matchPanel;

    public MenuState(MatchController controller) : base(controller)
    {
    }

    public override void Enter(object owner)
    {
        EntityManager entities = controller.entities;
        closeButton = new PushButton(controller, entities, controller.frontSprites, controller.textLayer,
                                     FrameTable.Frames[CloseFrame], GameNames.Events.CloseMenuEvent);
        closeButton.animate = false;
        StateViews.Place(closeButton,
                         new Vector3(SeatLayout.menuButtonX, SeatLayout.menuButtonY, SeatLayout.menuButtonZ),
                         SeatLayout.menuButtonScale);
        if (closeButton.entityIndex >= 0)
        {
            entities.SetRotation(closeButton.entityIndex, new Vector3(0f, 0f, UpsideDown));
            entities.SetTouchRadius(closeButton.entityIndex, CloseTouchRadius, false);
        }

        leaveButton = new PushButton(controller, entities, controller.backSprites, controller.textLayer,
                                     FrameTable.Frames[LeaveFrame], GameNames.Events.LeaveMatchEvent);
        leaveButton.animate = false;
        Vector3 rest = EdgeLayout.leaveButtonRest;
        StateViews.Place(leaveButton, rest + new Vector3(-SlideDistance, 0f, 0f), EdgeLayout.leaveButtonScale);
        if (leaveButton.entityIndex >= 0)
            entities.AddTween(leaveButton.entityIndex, PositionTween, Linear, rest + new Vector3(-SlideDistance, 0f, 0f),
                              rest, SlideTime, 0f);

        matchPanel = new MatchPanel(controller, FrameTable.Frames[PanelFrame]);
        controller.PreparePlayView();
        Listen();
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        if (matchPanel != null)
            matchPanel.Destroy();
        matchPanel = null;
        StateViews.RemoveEntity(controller.entities, closeButton);
        StateViews.RemoveEntity(controller.entities, leaveButton);
        controller.ResetSprite();
        StopListening();
    }

    // The close event is handled by the set-up state within this dispatch, which exits this state.
    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        Debug.Log(GameNames.Logs.MenuDismissed);
        EventBus.Send(SetupState.MatchFlowEvents, GameNames.Events.CloseMenuEvent);
    }
}
