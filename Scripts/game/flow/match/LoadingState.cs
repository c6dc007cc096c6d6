using VemtaEngine;

// The first set-up sub-state: a loading text in the middle of the screen while the level's scene
// loads. It hears no events: the set-up state moves on when the level reports ready.
public class LoadingState : IState, IEventListener
{
    const float TextScale = 0.7f;
    const int Centred = 4;

    public MatchController controller;
    public int textSprite = -1;

    public LoadingState(MatchController controller)
    {
        this.controller = controller;
    }

    // Announcements queued for the level before are dropped, and the ring's icons with them.
    public void Enter(object owner)
    {
        controller.announcements.Clear();
        SpriteLayer text = controller.textLayer;
        textSprite = text.AddText(GameNames.Texts.Loading, 0f, 0f, 0f, TextScale, Centred, Centred);
        text.RebuildMesh();
        if (controller.notifiers != null)
            controller.notifiers.Clear();
    }

    public void Execute()
    {
    }

    public void Exit()
    {
        textSprite = StateViews.RemoveText(controller.textLayer, textSprite);
    }

    public void OnEvent(int eventIndex)
    {
    }
}
