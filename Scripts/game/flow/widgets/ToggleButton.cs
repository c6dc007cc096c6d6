using VemtaEngine;

// A seat's on/off switch: one look per state, placed beside the seat, able to slide out of view
// and back. Every accepted press flips it and tells the owner the new state.
public class ToggleButton : TouchButton
{
    const int OnFrameIndex = 15;
    const int OffFrameIndex = 16;
    const float HitRadius = 150f;
    static readonly Vector3 SlideAway = new Vector3(0f, -400f, 0f);

    public SpriteBatch batch;
    public MatchPlayers players;
    public int sprite = -1;
    public float scale = 1f;
    public float lastRelease;
    public EntityTransform transform;
    public FFrame onFrame;
    public FFrame offFrame;
    public bool on = true;
    public bool hidden;

    public ToggleButton(MatchPlayers players, object initialiser, EntityManager manager, SpriteBatch batch,
                        EntityTransform transform)
        : base(initialiser, manager, 1f, EaseLinear, 0f, false)
    {
        this.players = players;
        this.batch = batch;
        this.transform = transform;
        LoadFrames();
    }

    public void LoadFrames()
    {
        onFrame = FrameTable.GetFrame(OnFrameIndex);
        offFrame = FrameTable.GetFrame(OffFrameIndex);
        Build();
    }

    public void Build()
    {
        if (entityIndex != -1)
            return;
        CreateEntity();
        UpdateSprite();
        SetAngle(transform.rotation);
        SetPosition(Home());
        SetScale(scale);
    }

    // Beside the seat, turned with it.
    Vector3 Home()
    {
        return Anchor() + SeatTurn() * IconRowLayout.panelWidgetOffset * scale;
    }

    Vector3 Anchor()
    {
        return new Vector3(transform.x, transform.y, transform.z);
    }

    Quaternion SeatTurn()
    {
        return Quaternion.AngleAxis(transform.rotation, new Vector3(0f, 0f, 1f));
    }

    public void Destroy()
    {
        if (entityIndex != -1)
            owner.DestroyEntity(entityIndex);
        entityIndex = -1;
    }

    public void UpdateSprite()
    {
        if (sprite != -1)
            batch.RemoveSprite(sprite);
        sprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, on ? onFrame : offFrame);
    }

    public void Toggle()
    {
        on = !on;
        UpdateSprite();
    }

    public void SetScale(float s)
    {
        scale = s;
        owner.SetScale(entityIndex, s);
        owner.SetTouchRadius(entityIndex, s * HitRadius * ScreenHost.PixelScale, true);
    }

    // Towards the seat's own bottom edge; earlier slides keep running.
    public void SlideOut(int ease, float duration)
    {
        hidden = true;
        Vector3 home = Home();
        owner.AddTween(entityIndex, EntityManager.TweenPosition, ease, home, home + SeatTurn() * SlideAway, duration, 0f);
    }

    public void SlideIn(int ease, float duration)
    {
        hidden = false;
        Vector3 home = Home();
        owner.AddTween(entityIndex, EntityManager.TweenPosition, ease, home + SeatTurn() * SlideAway, home, duration, 0f);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        switch (touchEvent)
        {
        case 0:
            if (!PassesGuard(lastRelease) || hidden)
                break;
            Toggle();
            TellOwner(on);
            break;
        case 1:
        case 2:
            if (PassesGuard(lastRelease))
                lastRelease = Time.time;
            break;
        }
    }

    // The one place the owner hears a switch; tests watch it here.
    protected virtual void TellOwner(bool switchedOn)
    {
        if (switchedOn)
            players.ToggleOn(this);
        else
            players.ToggleOff(this);
    }
}
