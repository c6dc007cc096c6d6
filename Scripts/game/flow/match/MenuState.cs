using VemtaEngine;

// The opened set-up menu, over a paused level: a close button upside down at the top, a leave
// button that slides in from the left edge, and the match panel. A tap on the panel's hub closes
// the menu as the close button does.
public class MenuState : IState, IEventListener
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
    public MatchController controller;
    public MatchPanel matchPanel;

    public MenuState(MatchController controller)
    {
        this.controller = controller;
    }

    public void Enter(object owner)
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
        EventBus.Subscribe(this, SetupState.MatchFlowEvents);
    }

    public void Execute()
    {
    }

    public void Exit()
    {
        if (matchPanel != null)
            matchPanel.Destroy();
        matchPanel = null;
        StateViews.RemoveEntity(controller.entities, closeButton);
        StateViews.RemoveEntity(controller.entities, leaveButton);
        controller.ResetSprite();
        EventBus.Unsubscribe(this);
    }

    // The close event is handled by the set-up state within this dispatch, which exits this state.
    public void OnEvent(int eventIndex)
    {
        if (s_Cases.CaseAt(eventIndex) != 0)
            return;
        Debug.Log(GameNames.Logs.MenuDismissed);
        EventBus.Send(SetupState.MatchFlowEvents, GameNames.Events.CloseMenuEvent);
    }
}
