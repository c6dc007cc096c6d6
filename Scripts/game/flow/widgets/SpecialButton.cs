using VemtaEngine;

// A round button that reports press and release to its control's special action.
public class SpecialButton : TouchButton
{
    const int FrameIndex = 9;

    public SpriteBatch batch;
    public PlayerControl control;
    public int sprite = -1;
    public float scale = 1f;
    public float frameWidth;

    public SpecialButton(PlayerControl control, object initialiser, EntityManager manager, SpriteBatch batch)
        : base(initialiser, manager, 1.2f, EaseBounceOut, 0.3f, false) // the bounce plays over running tweens
    {
        this.control = control;
        this.batch = batch;
        Build();
    }

    public void Build()
    {
        FFrame frame = FrameTable.GetFrame(FrameIndex);
        frameWidth = frame.width;
        CreateEntity();
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, frame);
        SetScale(1f);
    }

    public void SetScale(float s)
    {
        scale = s;
        owner.SetScale(entityIndex, s);
        owner.SetTouchRadius(entityIndex, s * frameWidth / 2f, false);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        ReportingTouch(touchEvent, pressed, scale);
    }

    protected override void Pressed()
    {
        control.PressSpecial();
    }

    protected override void Released()
    {
        control.ReleaseSpecial();
    }
}
