using VemtaEngine;

// The first set-up sub-state: a loading text in the middle of the screen while the level's scene
// loads. It hears no events: the set-up state moves on when the level reports ready.
public class LoadingState : MatchState
{
    const float TextScale = 0.7f;
    const int Centred = 4;

    public int textSprite = -1;

    public LoadingState(MatchController controller) : base(controller)
    {
    }

    // Announcements queued for the level before are dropped, and the ring's icons with them.
    public override void Enter(object owner)
    {
        controller.announcements.Clear();
        SpriteLayer text = controller.textLayer;
        textSprite = text.AddText(GameNames.Texts.Loading, 0f, 0f, 0f, TextScale, Centred, Centred);
        text.RebuildMesh();
        if (controller.notifiers != null)
            controller.notifiers.Clear();
    }

    public override void Execute()
    {
    }

    public override void Exit()
    {
        textSprite = StateViews.RemoveText(controller.textLayer, textSprite);
    }

    protected override EventNameTable HandledEvents()
    {
        return NoEvents;
    }

    protected override void OnNamedEvent(int eventCase)
    {
    }
}
