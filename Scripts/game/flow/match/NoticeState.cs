using VemtaEngine;

// A top-level match state: a notice in the middle of the screen and a leave button at the top.
// The match ends here when its level cannot be played.
public class NoticeState : MatchState
{
    const int LeaveFrame = 47;
    const float TextScale = 0.75f;
    const float TextRadius = 70f;
    const float TextAngle = 180f;
    const int Centred = 4;

    static readonly string[] EventNames = { GameNames.Events.LeaveMatchEvent };
    static readonly EventNameTable s_Cases = new EventNameTable(EventNames);

    public ArcLabelButton leaveButton;
    public int textSprite = -1;

    public NoticeState(MatchController controller) : base(controller)
    {
    }

    public override void Enter(object owner)
    {
        Listen();
        textSprite = controller.textLayer.AddArcText(GameNames.Texts.Notice, 0f, 0f, 0f, TextScale, TextRadius,
                                                     TextAngle, 0, true, Centred);
        leaveButton = new ArcLabelButton(controller, controller.entities, controller.backSprites, controller.textLayer,
                                         FrameTable.Frames[LeaveFrame], GameNames.Events.LeaveMatchEvent);
        if (leaveButton.entityIndex < 0)
            return;
        controller.entities.entities[leaveButton.entityIndex].position =
            new Vector3(SeatLayout.menuButtonX, SeatLayout.menuButtonY, SeatLayout.menuButtonZ);
        leaveButton.SetScale(1f);
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        StateViews.RemoveEntity(controller.entities, leaveButton);
        leaveButton = null;
        textSprite = StateViews.RemoveText(controller.textLayer, textSprite);
        StopListening();
        controller.ResetSprite();
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        controller.LeaveMatch();
    }
}
