using VemtaEngine;

// A seat pad with two pictures: the first release that follows a press brings the back picture
// to the front, once, with a click. It has no press guard and no press feedback.
public class RevealSeatButton : TouchButton
{
    const int FrontFrameIndex = 1;
    const int BackFrameIndex = 45;
    const int UpperLayer = 104;
    const int LowerLayer = 103;

    public SpriteBatch batch;
    public int frontSprite = -1;
    public int backSprite = -1;
    public float scale = 1f;
    public float frameWidth;
    public bool revealed;
    public EntityTransform seatTransform;
    public Vector3 offset = new Vector3(0f, 70f, 0f);
    public FFrame frame;
    public bool armed;

    public RevealSeatButton(object owner, object initialiser, EntityManager manager, SpriteBatch batch,
                            EntityTransform seatTransform)
        : base(initialiser, manager, 1f, EaseLinear, 0f, false)
    {
        this.batch = batch;
        this.seatTransform = seatTransform;
        LoadFrames();
    }

    public void LoadFrames()
    {
        frame = FrameTable.GetFrame(FrontFrameIndex);
        frameWidth = frame.width;
        Build();
    }

    public void Build()
    {
        if (entityIndex != -1)
            return;
        revealed = false;
        armed = false;
        CreateEntity();
        frontSprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, frame);
        backSprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, FrameTable.GetFrame(BackFrameIndex));
        SetScale(scale);
        SetAngle(seatTransform.rotation);
        Quaternion q = Quaternion.AngleAxis(seatTransform.rotation, new Vector3(0f, 0f, 1f));
        SetPosition(new Vector3(seatTransform.x, seatTransform.y, seatTransform.z) + q * offset * scale);
        batch.SetLayer(frontSprite, UpperLayer, false);
        batch.SetLayer(backSprite, LowerLayer, false);
    }

    public void Destroy()
    {
        if (entityIndex == -1)
            return;
        owner.StopTweens(entityIndex);
        owner.DestroyEntity(entityIndex);
        entityIndex = -1;
    }

    public void SetScale(float s)
    {
        scale = s;
        owner.SetScale(entityIndex, s);
        owner.SetTouchRadius(entityIndex, s * frameWidth / 2f, false);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        if (touchEvent == 0)
        {
            armed = true;
        }
        else if (touchEvent == 1 && armed && !revealed)
        {
            batch.SetLayer(frontSprite, LowerLayer, false);
            batch.SetLayer(backSprite, UpperLayer, false);
            revealed = true;
            PlayClick();
        }
    }
}
