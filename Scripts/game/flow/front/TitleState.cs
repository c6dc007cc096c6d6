using VemtaEngine;

// The title: the menu music, a caption that fades in, and a button over the whole screen; half a
// second after a tap it asks the menu for the main menu.
public class TitleState : FlowState
{
    const int SpriteTweenAlpha = 5;
    const int EaseLinear = 0;
    const float CaptionScale = 0.5f;
    const float FadeTime = 0.2f;
    const float FadeDelay = 1.5f;
    const float TapDelay = 0.5f;
    // The caption stands this far above the bottom edge (at y = -325 on a 1024 x 768 screen), so
    // that a wider screen, which is shorter in layout units, does not cut it.
    const float CaptionAboveBottom = 59f;
    const int TapCase = 0;
    static readonly EventNameTable s_Cases = new EventNameTable(GameNames.Events.TapButton, GameNames.Events.TitleTapped);

    public TapButton tapButton;
    public MenuScreen owner;
    public int label = -1;

    public TitleState(MenuScreen owner)
    {
        this.owner = owner;
    }

    public override void Enter(object unused)
    {
        Listen();
        FrontEvents.StartMenuMusic();
        tapButton = new TapButton(owner, owner.entities, GameNames.Events.TapButton);
        SpriteLayer text = owner.textLayer;
        float captionY = CaptionAboveBottom - LayoutUnits.HalfHeight();
        label = text.AddText(GameNames.Texts.TapToStart, 0f, captionY, 0f, CaptionScale, 4, 4);
        if (label >= 0)
            text.batch.AddTween(label, SpriteTweenAlpha, EaseLinear, Vector3.zero, Vector3.one, FadeTime, FadeDelay);
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        if (label >= 0)
        {
            owner.textLayer.batch.StopTweens(label);
            owner.textLayer.RemoveText(label);
        }
        label = -1;
        StopListening();
        if (tapButton != null)
            tapButton.Destroy();
        tapButton = null;
    }

    protected override EventNameTable HandledEvents()
    {
        return s_Cases;
    }

    protected override void OnNamedEvent(int eventCase)
    {
        if (eventCase == TapCase)
            EventBus.Post(FrontEvents.StateKey, GameNames.Events.TitleTapped, 0, 0f, Vector3.zero, TapDelay);
        else
            EventBus.Send(FrontEvents.MenuKey, GameNames.Events.TitleFinishedEvent);
    }
}
