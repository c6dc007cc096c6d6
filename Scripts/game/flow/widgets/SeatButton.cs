using VemtaEngine;

// A round pad 400 units (times its scale) along its seat's up direction; press feedback only.
public class SeatButton : TouchButton
{
    const int FrameIndex = 7;
    const int SpriteLayerNumber = 1001;

    public SpriteBatch batch;
    public int sprite = -1;
    public float scale = 1f;
    public float lastRelease;
    public float frameWidth;
    public EntityTransform seatTransform;
    public Vector3 offset = new Vector3(0f, 400f, 0f);
    public FFrame frame;

    public SeatButton(object owner, object initialiser, EntityManager manager, SpriteBatch batch,
                      EntityTransform seatTransform)
        : base(initialiser, manager, 0.95f, EaseLinear, 0.05f, true)
    {
        this.batch = batch;
        this.seatTransform = seatTransform;
        LoadFrames();
    }

    public void LoadFrames()
    {
        frame = FrameTable.GetFrame(FrameIndex);
        frameWidth = frame.width;
        Build();
    }

    public void Build()
    {
        if (entityIndex != -1)
            return;
        CreateEntity();
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, frame);
        batch.SetLayer(sprite, SpriteLayerNumber, false);
        SetScale(scale);
        SetAngle(seatTransform.rotation);
        Quaternion q = Quaternion.AngleAxis(seatTransform.rotation, new Vector3(0f, 0f, 1f));
        SetPosition(new Vector3(seatTransform.x, seatTransform.y, seatTransform.z) + q * offset * scale);
    }

    public void Destroy()
    {
        if (entityIndex == -1)
            return;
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
        lastRelease = GuardedTouch(touchEvent, pressed, scale, lastRelease, true);
    }
}
