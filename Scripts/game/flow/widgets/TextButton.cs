using VemtaEngine;

// A large tap target: a picture with a text label that follows it. Its release plays a click and
// posts the match flow's finish event a moment later.
public class TextButton : TouchButton
{
    public const int MatchFlowEvents = 4;
    const float PressedScale = 0.95f;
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
        : base(initialiser, manager)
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
        switch (touchEvent)
        {
        case 0:
            if (PassesGuard(lastRelease))
                ScaleTween(scale, PressedScale * scale, EaseLinear, 0.05f, true);
            break;
        case 1:
            if (!PassesGuard(lastRelease))
                break;
            if (pressed)
            {
                ScaleTween(PressedScale * scale, scale, EaseLinear, 0.05f, true);
                PlayClick();
                EventBus.Post(MatchFlowEvents, GameNames.Events.FinishEvent, 0, 1f, Vector3.zero, FinishDelay);
            }
            lastRelease = Time.time;
            break;
        case 3:
            if (pressed)
                ScaleTween(scale, PressedScale * scale, EaseLinear, 0.05f, true);
            break;
        case 4:
            if (pressed)
                ScaleTween(PressedScale * scale, scale, EaseLinear, 0.05f, true);
            break;
        }
    }
}

// The same with a smaller tap area and a bouncy feedback; its release asks the match to replay
// the level at once.
public class BouncyTextButton : TextButton
{
    public const int MatchScreenEvents = 3;
    const float PressedScale = 1.2f;

    public BouncyTextButton(object initialiser, EntityManager manager, SpriteBatch batch, SpriteLayer textLayer,
                            FFrame frame, string label)
        : base(initialiser, manager, batch, textLayer, frame, label)
    {
    }

    protected override float TapRadius()
    {
        return 300f;
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        switch (touchEvent)
        {
        case 0:
            if (PassesGuard(lastRelease))
                ScaleTween(scale, PressedScale * scale, EaseBounceOut, 0.3f, false);
            break;
        case 1:
            if (!PassesGuard(lastRelease))
                break;
            if (pressed)
            {
                ScaleTween(PressedScale * scale, scale, EaseBounceOut, 0.3f, false);
                EventBus.Send(MatchScreenEvents, GameNames.Events.ReplayLevelEvent);
                PlayClick();
            }
            lastRelease = Time.time;
            break;
        case 3:
            if (pressed)
                ScaleTween(scale, PressedScale * scale, EaseBounceOut, 0.3f, false);
            break;
        case 4:
            if (pressed)
                ScaleTween(PressedScale * scale, scale, EaseBounceOut, 0.3f, false);
            break;
        }
    }
}
