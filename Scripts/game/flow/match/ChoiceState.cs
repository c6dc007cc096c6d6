using VemtaEngine;

// The set-up sub-state that asks, after a fresh start has loaded, how the level is to be played:
// four choice buttons in a square round the screen centre (two and a caption on small devices)
// and a leave button, on a batch of the state's own. A pick reaches the controller within the
// dispatch of the click; the back route slides everything out and leaves the match 0.5 s later.
// Operations: Enter, Execute, Exit, OnEvent, IsSmallDevice, CreateBatch, PostConfirm, SlideOut,
// DestroyBatch.
public class ChoiceState : MatchState
{
    const int LeaveFrame = 47;
    const int FirstChoiceFrame = 12;
    const int EngineLayer = 8;
    const int BatchCapacity = 200;
    const int AtlasSize = 2048;
    const float BatchDepth = 4500f;
    const float CaptionScale = 0.3f;
    const int Centred = 4;
    const float SlideDistance = 1000f;
    const float SlideTime = 0.5f;
    const int PositionTween = 0;
    const int CubicInOut = 4;

    const int ConfirmCase = 4;
    const int BackCase = 5;

    static readonly string[] EventNames =
    {
        GameNames.Events.Choice1Event, GameNames.Events.Choice2Event, GameNames.Events.Choice3Event,
        GameNames.Events.Choice4Event, GameNames.Events.ChoiceConfirmEvent, GameNames.Events.ChoiceBackEvent,
    };
    static readonly EventNameTable s_Cases = new EventNameTable(EventNames);

    public PushButton choiceButton1;
    public PushButton choiceButton2;
    public PushButton choiceButton3;
    public PushButton choiceButton4;
    public PushButton leaveButton;
    public SpriteBatch batch;
    public bool leaving;
    public int choice = 4;
    public int captionSprite;
    public bool busy;
    // Whether Enter drew the small-device form, so that the slide-out and Exit touch what it drew.
    bool m_Small;

    public ChoiceState(MatchController controller) : base(controller)
    {
    }

    public static Vector3 OptionPosition(int option)
    {
        switch (option)
        {
        case 1: return new Vector3(ChoiceLayout.button1X, ChoiceLayout.button1Y, ChoiceLayout.button1Z);
        case 2: return new Vector3(ChoiceLayout.button2X, ChoiceLayout.button2Y, ChoiceLayout.button2Z);
        case 3: return new Vector3(ChoiceLayout.button3X, ChoiceLayout.button3Y, ChoiceLayout.button3Z);
        default: return new Vector3(ChoiceLayout.button4X, ChoiceLayout.button4Y, ChoiceLayout.button4Z);
        }
    }

    static float OptionScale(int option)
    {
        switch (option)
        {
        case 1: return ChoiceLayout.button1Scale;
        case 2: return ChoiceLayout.button2Scale;
        case 3: return ChoiceLayout.button3Scale;
        default: return ChoiceLayout.button4Scale;
        }
    }

    // The caption takes the place of options 3 and 4: the middle of the two.
    public static Vector3 CaptionPosition()
    {
        return (OptionPosition(3) + OptionPosition(4)) * 0.5f;
    }

    public bool IsSmallDevice()
    {
        return controller.host != null && controller.host.IsSmallDevice();
    }

    public void CreateBatch()
    {
        string texture = ScreenHost.LowDetail ? GameNames.Materials.ChoiceSpritesLow : GameNames.Materials.ChoiceSprites;
        batch = new SpriteBatch(texture, controller.camera, EngineLayer, BatchCapacity, AtlasSize, AtlasSize, false, true);
        Transform moved = batch.meshObject.transform;
        moved.position = moved.position + new Vector3(0f, 0f, BatchDepth);
    }

    public void PostConfirm()
    {
        EventBus.Send(SetupState.MatchFlowEvents, GameNames.Events.ChoiceConfirmEvent);
    }

    public override void Enter(object owner)
    {
        CreateBatch();
        Listen();
        leaving = false;
        leaveButton = new PushButton(controller, controller.entities, controller.backSprites, controller.textLayer,
                                     FrameTable.Frames[LeaveFrame], GameNames.Events.LeaveMatchEvent);
        StateViews.Place(leaveButton, IconRowLayout.offRightPosition, IconRowLayout.rowScale);
        choiceButton1 = MakeChoice(1, GameNames.Events.Choice1Event);
        choiceButton2 = MakeChoice(2, GameNames.Events.Choice2Event);
        m_Small = IsSmallDevice();
        if (m_Small)
        {
            Vector3 c = CaptionPosition();
            SpriteLayer text = controller.textLayer;
            captionSprite = text.AddText(GameNames.Texts.ChoiceCaption, -SlideDistance, 0f, 0f, CaptionScale, Centred,
                                         Centred);
            if (captionSprite >= 0)
                text.batch.AddTween(captionSprite, PositionTween, CubicInOut, c + new Vector3(SlideDistance, 0f, 0f), c,
                                    SlideTime, 0f);
        }
        else
        {
            choiceButton3 = MakeChoice(3, GameNames.Events.Choice3Event);
            choiceButton4 = MakeChoice(4, GameNames.Events.Choice4Event);
        }
    }

    PushButton MakeChoice(int option, string eventName)
    {
        PushButton button = new PushButton(controller, controller.entities, batch, controller.textLayer,
                                           MenuFrameTable.Frames[FirstChoiceFrame + option - 1], eventName);
        StateViews.Place(button, OptionPosition(option), OptionScale(option));
        return button;
    }

    public override void Execute()
    {
        if (batch != null)
            batch.RebuildMesh();
    }

    public override void Exit()
    {
        StateViews.RemoveEntity(controller.entities, leaveButton);
        StopListening();
        StateViews.RemoveEntity(controller.entities, choiceButton1);
        StateViews.RemoveEntity(controller.entities, choiceButton2);
        if (m_Small)
        {
            captionSprite = StateViews.RemoveText(controller.textLayer, captionSprite);
        }
        else
        {
            StateViews.RemoveEntity(controller.entities, choiceButton3);
            StateViews.RemoveEntity(controller.entities, choiceButton4);
        }
        busy = false;
        DestroyBatch();
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        if (eventCase < ConfirmCase)
        {
            if (busy)
                return;
            choice = eventCase + 1;
            PostConfirm();
        }
        else if (eventCase == ConfirmCase)
        {
            if (leaving)
                controller.LeaveMatch();
            else
                controller.ApplyChoice(choice);
        }
        else if (eventCase == BackCase && !busy)
        {
            leaving = true;
            SlideOut();
        }
    }

    // Everything Enter drew slides 1000 units to the right; the confirmation that leaves the match
    // arrives once the slide is over.
    public void SlideOut()
    {
        busy = true;
        SlideButton(choiceButton1, 1);
        SlideButton(choiceButton2, 2);
        if (m_Small)
        {
            if (captionSprite >= 0)
            {
                Vector3 c = CaptionPosition();
                controller.textLayer.batch.AddTween(captionSprite, PositionTween, CubicInOut, c,
                                                    c + new Vector3(SlideDistance, 0f, 0f), SlideTime, 0f);
            }
        }
        else
        {
            SlideButton(choiceButton3, 3);
            SlideButton(choiceButton4, 4);
        }
        EventBus.Post(SetupState.MatchFlowEvents, GameNames.Events.ChoiceConfirmEvent, 0, 0f, Vector3.zero, SlideTime);
    }

    void SlideButton(PushButton button, int option)
    {
        if (button == null || button.entityIndex < 0)
            return;
        Vector3 from = OptionPosition(option);
        controller.entities.AddTween(button.entityIndex, PositionTween, CubicInOut, from,
                                     from + new Vector3(SlideDistance, 0f, 0f), SlideTime, 0f);
    }

    public void DestroyBatch()
    {
        if (batch != null)
            batch.Destroy();
        batch = null;
    }
}
