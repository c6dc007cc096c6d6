using VemtaEngine;

// A text button with a wider tap circle whose release posts the level-cleared event to the match
// flow a moment later.
public class WideTextButton : TextButton
{
    const float ClearedDelay = 0.1f;

    public WideTextButton(object initialiser, EntityManager manager, SpriteBatch batch, SpriteLayer textLayer,
                          FFrame frame, string label)
        : base(initialiser, manager, batch, textLayer, frame, label)
    {
    }

    protected override float TapRadius()
    {
        return 600f;
    }

    protected override void Released()
    {
        PlayClick();
        EventBus.Post(MatchFlowEvents, GameNames.Events.LevelClearedEvent, 0, 1f, Vector3.zero, ClearedDelay);
    }
}
