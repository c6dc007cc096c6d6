using VemtaEngine;

// A large tap target: a picture with a text label that follows it. Its release plays a click and
// posts the match flow's finish event a moment later.
public class TextButton : TouchButton
{
    public const int MatchFlowEvents = 4;
    const float FinishDelay = 0.1f;

    public SpriteBatch batch;
    public SpriteLayer textLayer;
    public string label;
    public int sprite = -1;
    public int labelSprite = -1;
    public float scale;
    public float lastRelease;

    public TextButton(object initialiser, EntityManager manager, SpriteBatch batch, SpriteLayer textLayer, FFrame frame,
                      string label)
        : this(initialiser, manager, batch, textLayer, frame, label, 0.95f, EaseLinear, 0.05f, true)
    {
    }

    protected TextButton(object initialiser, EntityManager manager, SpriteBatch batch, SpriteLayer textLayer,
                         FFrame frame, string label, float pressedFactor, int ease, float seconds, bool stopsFirst)
        : base(initialiser, manager, pressedFactor, ease, seconds, stopsFirst)
    {
        this.batch = batch;
        this.textLayer = textLayer;
        this.label = label;
        Build(frame);
    }

    // The picture, then the label laid along a wide arc so that it reads straight under the picture.
    public void Build(FFrame frame)
    {
        CreateEntity();
        owner.SetTouchRadius(entityIndex, TapRadius(), true);
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, frame);
        labelSprite = textLayer.AddArcText(label, 0f, 0f, 0f, 0.75f, 70f, 180f, 0, true, 4);
        owner.LinkSprite(entityIndex, labelSprite, textLayer.batch);
        SetScale(1f);
        SetPosition(Vector3.zero);
    }

    protected virtual float TapRadius()
    {
        return 400f;
    }

    public void SetScale(float s)
    {
        scale = s;
        owner.SetScale(entityIndex, s);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        lastRelease = GuardedTouch(touchEvent, pressed, scale, lastRelease, false);
    }

    protected override void Released()
    {
        PlayClick();
        EventBus.Post(MatchFlowEvents, GameNames.Events.FinishEvent, 0, 1f, Vector3.zero, FinishDelay);
    }
}

// The same with a smaller tap area and a bouncy feedback; its release asks the match to replay
// the level at once.
public class BouncyTextButton : TextButton
{
    public const int MatchScreenEvents = 3;

    public BouncyTextButton(object initialiser, EntityManager manager, SpriteBatch batch, SpriteLayer textLayer,
                            FFrame frame, string label)
        : base(initialiser, manager, batch, textLayer, frame, label, 1.2f, EaseBounceOut, 0.3f, false)
    {
    }

    protected override float TapRadius()
    {
        return 300f;
    }

    protected override void Released()
    {
        EventBus.Send(MatchScreenEvents, GameNames.Events.ReplayLevelEvent);
        PlayClick();
    }
}
