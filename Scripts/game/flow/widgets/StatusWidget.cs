using VemtaEngine;

// The per-player object that the end-of-level states make for every seated player: one entity of
// the match's entity manager that this widget controls, with colour fades, a white highlight and
// a bouncy touch feedback. The states only create and remove it; the rest completes the class.
public class PlayerStatusWidget : HostedEntityBehaviour
{
    public const int WidgetEntityKind = 9;
    public const float GuardSeconds = 0.25f;
    const float FadeSeconds = 0.2f;
    const float BounceSeconds = 0.3f;
    const float SlideFactor = 1.2f;
    const int EaseQuadIn = 2;
    const int EaseQuadOut = 3;
    const int EaseBounceOut = 5;

    public RevealSeatButton badge;
    public LevelCompleteState playOwner;
    public ResultState resultOwner;
    public float lastRelease;
    public bool shown;
    public bool highlighted;
    public Color colour;
    public float pressScale = 1f;
    public Vector3 normalScale = new Vector3(0.35f, 0f, 0f);
    public Vector3 bigScale = new Vector3(0.5f, 0f, 0f);
    public Vector3 darkColour = new Vector3(0.1f, 0.1f, 0.1f);

    public PlayerStatusWidget(MatchController context, LevelCompleteState state, PlayerSlot slot)
        : base(context)
    {
        owner = context.entities;
        playOwner = state;
        Build();
    }

    public PlayerStatusWidget(MatchController context, ResultState state, PlayerSlot slot)
        : base(context)
    {
        owner = context.entities;
        resultOwner = state;
        Build();
    }

    public void Build()
    {
        entityIndex = owner.CreateEntity(WidgetEntityKind);
        if (entityIndex < 0)
            return;
        owner.AttachBehaviour(entityIndex, this);
        SetScale(normalScale.x);
    }

    public void Remove()
    {
        if (badge != null)
            badge.Destroy();
        if (entityIndex >= 0)
            owner.DestroyEntity(entityIndex);
    }

    public void DropBadge()
    {
        if (badge == null)
            return;
        badge.Destroy();
        badge = null;
    }

    public void FadeIn()
    {
        shown = true;
        if (!highlighted)
            Tween(EntityManager.TweenColor, EaseQuadIn, darkColour, Rgb(colour), FadeSeconds);
    }

    public void FadeOut()
    {
        if (highlighted)
            return;
        shown = false;
        Tween(EntityManager.TweenColor, EaseQuadOut, Rgb(colour), darkColour, FadeSeconds);
    }

    public void Highlight()
    {
        highlighted = true;
        if (entityIndex >= 0)
            owner.SetColor(entityIndex, new Color(1f, 1f, 1f, 1f), true);
    }

    public void Unhighlight()
    {
        highlighted = false;
        if (entityIndex >= 0)
            owner.SetColor(entityIndex, colour, true);
        Tween(EntityManager.TweenScale, EaseBounceOut, bigScale, normalScale, BounceSeconds);
    }

    public void SetScale(float s)
    {
        if (entityIndex >= 0)
            owner.SetScale(entityIndex, s);
    }

    public void SetPosition(Vector3 p)
    {
        if (entityIndex >= 0)
            owner.SetPosition(entityIndex, p);
    }

    public void SetAngle(float a)
    {
        if (entityIndex >= 0)
            owner.SetRotation(entityIndex, new Vector3(0f, 0f, a));
    }

    // Tweens started in quick succession run side by side: none stops a running one.
    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        Vector3 rest = new Vector3(pressScale, 0f, 0f);
        switch (touchEvent)
        {
        case EntityManager.TouchReleasedOver:
            if (Time.time <= lastRelease + GuardSeconds)
                return;
            if (pressed && shown && !highlighted)
                Tween(EntityManager.TweenScale, EaseBounceOut, normalScale, bigScale, BounceSeconds);
            lastRelease = Time.time;
            break;
        case EntityManager.TouchEntered:
            if (pressed)
                Tween(EntityManager.TweenScale, EaseBounceOut, rest, rest * SlideFactor, BounceSeconds);
            break;
        case EntityManager.TouchLeft:
            if (pressed)
                Tween(EntityManager.TweenScale, EaseBounceOut, rest * SlideFactor, rest, BounceSeconds);
            break;
        }
    }

    void Tween(int property, int ease, Vector3 from, Vector3 to, float seconds)
    {
        if (entityIndex >= 0)
            owner.AddTween(entityIndex, property, ease, from, to, seconds, 0f);
    }

    static Vector3 Rgb(Color c)
    {
        return new Vector3(c.r, c.g, c.b);
    }
}
