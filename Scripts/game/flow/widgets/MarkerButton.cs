using VemtaEngine;

// A round button that grows while held and shows its control's on-character marker: pressing it
// shows the marker, letting go (on or off the button) shrinks it back and has the marker redrawn.
public class MarkerButton : HostedEntityBehaviour
{
    const int FrameIndex = 8;
    const float GrownFactor = 1.2f;
    const float TweenSeconds = 0.3f;

    public SpriteBatch batch;
    public StickButtonControl control;
    public int sprite = -1;
    public float scale = 1f;
    public float frameWidth;

    public MarkerButton(StickButtonControl control, object initialiser, EntityManager manager, SpriteBatch batch)
        : base(initialiser)
    {
        owner = manager;
        this.batch = batch;
        this.control = control;
        Build();
    }

    public void Build()
    {
        FFrame frame = FrameTable.GetFrame(FrameIndex);
        frameWidth = frame.width;
        entityIndex = owner.CreateEntity(TouchButton.ButtonEntityKind);
        if (entityIndex < 0)
            return;
        owner.AttachBehaviour(entityIndex, this);
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, frame);
        SetScale(1f);
    }

    // The hit circle is in screen pixels: the drawn half width converted from layout units.
    public void SetScale(float s)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(s))
            return;
        scale = s;
        owner.SetScale(entityIndex, s);
        owner.SetTouchRadius(entityIndex, ScreenHost.PixelScale * s * frameWidth / 2f, false);
    }

    public void SetPosition(Vector3 p)
    {
        if (entityIndex >= 0 && SeatValues.Accepted(p.x) && SeatValues.Accepted(p.y) && SeatValues.Accepted(p.z))
            owner.entities[entityIndex].position = p;
    }

    public void SetAngle(float degrees)
    {
        if (entityIndex >= 0 && SeatValues.Accepted(degrees))
            owner.SetRotation(entityIndex, new Vector3(0f, 0f, degrees));
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        switch (touchEvent)
        {
        case EntityManager.TouchPressed:
            Grow();
            if (control != null)
                control.ShowMarker();
            break;
        case EntityManager.TouchReleasedOver:
        case EntityManager.TouchReleasedElsewhere:
            if (!pressed)
                break;
            Shrink();
            if (control != null)
                control.UpdateMarker();
            break;
        case EntityManager.TouchEntered:
            if (pressed)
                Grow();
            break;
        case EntityManager.TouchLeft:
            if (pressed)
                Shrink();
            break;
        }
    }

    void Grow()
    {
        ScaleTween(scale, GrownFactor * scale);
    }

    void Shrink()
    {
        ScaleTween(GrownFactor * scale, scale);
    }

    void ScaleTween(float from, float to)
    {
        if (entityIndex >= 0)
            owner.AddTween(entityIndex, TouchButton.TweenScale, TouchButton.EaseBounceOut, new Vector3(from, 0f, 0f),
                           new Vector3(to, 0f, 0f), TweenSeconds, 0f);
    }
}
