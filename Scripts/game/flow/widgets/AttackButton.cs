using VemtaEngine;

// The attack button of a stick-and-button seat: press and release begin and end its control's
// attack. Its hit circle can be widened beyond the drawn face (SetHitFactor), then it swallows.
public class AttackButton : TouchButton
{
    const int FaceFrameIndex = 4;
    const int MarkFrameIndex = 2;
    const int FaceLayer = 1000;

    public SpriteBatch batch;
    public PlayerControl control;
    public int face = -1;
    public int mark = -1;
    public float scale = 1f;
    public float frameWidth;
    public float hitFactor = 1f;

    public AttackButton(PlayerControl control, object initialiser, EntityManager manager, SpriteBatch batch)
        : base(initialiser, manager, 0.9f, EaseLinear, 0.05f, true)
    {
        this.control = control;
        this.batch = batch;
        Build();
    }

    public void Build()
    {
        FFrame faceFrame = FrameTable.GetFrame(FaceFrameIndex);
        FFrame markFrame = FrameTable.GetFrame(MarkFrameIndex);
        frameWidth = faceFrame.width;
        CreateEntity();
        face = owner.AttachSprite(entityIndex, batch, Vector3.zero, faceFrame);
        batch.SetLayer(face, FaceLayer, false);
        mark = owner.AttachSprite(entityIndex, batch, Vector3.zero, markFrame);
        batch.SetScale(mark, 0.5f);
        batch.SetLayer(mark, 0, false);
        SetScale(1f);
    }

    public void SetScale(float s)
    {
        scale = s;
        owner.SetScale(entityIndex, s);
        owner.SetTouchRadius(entityIndex, hitFactor * s * frameWidth / 2f, false);
    }

    public void SetHitFactor(float factor)
    {
        hitFactor = factor;
        owner.SetTouchRadius(entityIndex, factor * scale * frameWidth * 0.5f, true);
    }

    public void SetAlpha(float alpha)
    {
        batch.SetAlpha(face, alpha);
    }

    // Both kinds of release end the attack, so a press that slides off still lets go.
    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        ReportingTouch(touchEvent, pressed, scale);
    }

    protected override void Pressed()
    {
        control.BeginAttack();
    }

    protected override void Released()
    {
        control.EndAttack();
    }
}
