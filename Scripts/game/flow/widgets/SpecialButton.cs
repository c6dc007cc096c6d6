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
        : base(initialiser, manager, 1.2f, EaseBounceOut, 0.3f, false)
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

    // Running tweens are left to finish: the bounce plays on top of them.
    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        switch (touchEvent)
        {
        case 0:
            PressIn(scale);
            control.PressSpecial();
            break;
        case 1:
        case 2:
            if (!pressed)
                break;
            PressOut(scale);
            control.ReleaseSpecial();
            break;
        case 3:
        case 4:
            FollowSlide(touchEvent, pressed, scale);
            break;
        }
    }
}
