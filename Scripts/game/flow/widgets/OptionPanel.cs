using VemtaEngine;

// A seat's panel of four character buttons while the players pick their colours. It slides in
// and out as a whole; while it is out (or on its way) it drops the buttons' requests.
public class OptionPanel : HostedEntityBehaviour
{
    const int PanelEntityKind = 9;
    const float SortKey = 1000f;
    const int BackFrameIndex = 35;
    const int FrontFrameIndex = 36;
    const float FrontTurn = 45f;
    public const int ButtonCount = 4;
    static readonly Vector3 SlideAway = new Vector3(0f, -400f, 0f);

    public SpriteBatch batch;
    public MatchPlayers players;
    public OptionButton[] buttons;
    public int backSprite = -1;
    public int frontSprite = -1;
    public float scale = 1f;
    public EntityTransform transform;
    public Vector3 offset = Vector3.zero;
    public FFrame backFrame;
    public FFrame frontFrame;
    public bool locked;

    public OptionPanel(MatchPlayers players, object initialiser, EntityManager manager, SpriteBatch batch,
                       EntityTransform transform)
        : base(initialiser)
    {
        owner = manager;
        this.batch = batch;
        this.players = players;
        this.transform = transform;
        buttons = new OptionButton[ButtonCount];
        LoadFrames();
    }

    public void LoadFrames()
    {
        backFrame = FrameTable.GetFrame(BackFrameIndex);
        frontFrame = FrameTable.GetFrame(FrontFrameIndex);
        Build();
    }

    public void Build()
    {
        if (entityIndex != -1)
            return;
        entityIndex = owner.CreateEntity(PanelEntityKind);
        owner.SetSortKey(entityIndex, SortKey);
        owner.AttachBehaviour(entityIndex, this);
        backSprite = owner.AttachSprite(entityIndex, batch, IconRowLayout.panelToggleOffset, backFrame);
        frontSprite = owner.AttachSprite(entityIndex, batch, IconRowLayout.panelLabelOffset, frontFrame);
        for (int k = 0; k < ButtonCount; ++k)
            buttons[k] = new OptionButton(host, players, this, k);
        SetScale(scale);
        SetAngle(transform.rotation);
        SetPosition(Home());
    }

    Vector3 Anchor()
    {
        return new Vector3(transform.x, transform.y, transform.z);
    }

    Quaternion PanelTurn()
    {
        return Quaternion.AngleAxis(transform.rotation, new Vector3(0f, 0f, 1f));
    }

    Vector3 Home()
    {
        return Anchor() + PanelTurn() * offset * scale;
    }

    public void Destroy()
    {
        if (entityIndex != -1)
            owner.DestroyEntity(entityIndex);
        entityIndex = -1;
        foreach (OptionButton button in buttons)
        {
            if (button == null || button.entityIndex == -1)
                continue;
            owner.DestroyEntity(button.entityIndex);
            button.entityIndex = -1;
        }
    }

    public void SetScale(float s)
    {
        scale = s;
        if (entityIndex == -1)
            return;
        owner.SetScale(entityIndex, s);
        foreach (OptionButton button in buttons)
            button.SetScale(s);
    }

    public void SetPosition(Vector3 p)
    {
        owner.SetPosition(entityIndex, p);
    }

    // The front picture turns with the entity and then by its own angle (read once the entity has
    // turned) less 45 degrees: it leans 45 degrees against the panel.
    public void SetAngle(float degrees)
    {
        owner.SetRotation(entityIndex, new Vector3(0f, 0f, degrees));
        float current = batch.is2D ? batch.sprites[frontSprite].angle : batch.sprites[frontSprite].rotation.eulerAngles.z;
        batch.RotateBy(frontSprite, new Vector3(0f, 0f, current - FrontTurn));
    }

    public void SlideOut(int ease, float duration)
    {
        locked = true;
        Slide(ease, duration, true);
    }

    // Requests pass again as soon as the panel starts back.
    public void SlideIn(int ease, float duration)
    {
        locked = false;
        Slide(ease, duration, false);
    }

    void Slide(int ease, float duration, bool outwards)
    {
        Quaternion q = PanelTurn();
        Vector3 away = q * SlideAway;
        SlideEntity(entityIndex, Home(), away, ease, duration, outwards);
        foreach (OptionButton button in buttons)
        {
            Vector3 buttonHome = Anchor() + q * OptionButton.RowOffset(button.slot);
            SlideEntity(button.entityIndex, buttonHome, away, ease, duration, outwards);
        }
    }

    void SlideEntity(int entity, Vector3 home, Vector3 away, int ease, float duration, bool outwards)
    {
        if (entity == -1)
            return;
        Vector3 from = outwards ? home : home + away;
        Vector3 to = outwards ? home + away : home;
        owner.AddTween(entity, EntityManager.TweenPosition, ease, from, to, duration, 0f);
    }

    public void ForwardChoice(int colour)
    {
        if (!locked)
            TellPick(colour);
    }

    public void ForwardChoice2(int colour)
    {
        if (!locked)
            TellDrop(colour);
    }

    // The two places the players hear the panel's requests; tests watch them here.
    protected virtual void TellPick(int colour)
    {
        players.PickColour(this, colour);
    }

    protected virtual void TellDrop(int colour)
    {
        players.DropColour(this, colour);
    }

    public void ClearFirstFlag(int id)
    {
        foreach (OptionButton button in buttons)
        {
            if (button.slot == id)
                button.SetUnavailable();
        }
    }

    public void RaiseFirstFlag(int id)
    {
        foreach (OptionButton button in buttons)
        {
            if (button.slot == id)
                button.SetAvailable();
        }
    }

    public void RaiseSecondFlag(int id)
    {
        foreach (OptionButton button in buttons)
        {
            if (button.slot == id)
                button.Select();
        }
    }

    public void ClearSecondFlag(int id)
    {
        foreach (OptionButton button in buttons)
        {
            if (button.slot == id)
                button.Deselect();
        }
    }
}
