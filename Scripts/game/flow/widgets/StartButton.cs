using VemtaEngine;

// The button in the middle of the table with which the seated players start the match: a face
// with two arrows above it and two below, hidden (scale 0) until every expected player sits. A
// click on the shown button opens the timed start prompt; pressing it swaps the arrows' drawing
// order with their backs'.
// Operations: Build, SetScale, SetPosition, Show, Hide, ShowPressed, ShowReleased, OnTouch.
public class StartButton : HostedEntityBehaviour
{
    const int EntityKind = 9;
    const int EaseLinear = 0;
    const int ArrowFrameEntry = 66;
    const int BackFrameEntry = 67;
    const float PressedFactor = 0.9f;
    const float PressTime = 0.05f;
    // A release sooner than this after the last accepted one is a bounce, not a second click.
    const float ReleaseGuard = 0.25f;
    const int FrontLayer = 104;
    const int FaceLayer = 103;
    const int BackLayer = 102;

    public SpriteBatch sprites;
    public SpriteLayer link;
    public MatchController controller;
    public int upperArrow = -1;
    public int upperArrowBack = -1;
    public int face = -1;
    public int lowerArrow = -1;
    public int lowerArrowBack = -1;
    public float scale;
    public float lastRelease;
    public bool shown;
    public FFrame frame;
    public FFrame backFrame;
    public FFrame arrowFrame;
    public Vector3 arrowOffset = new Vector3(0f, 90f, 0f);
    public Vector3 backShift = new Vector3(0f, -10f, 0f);
    public float fadeTime = 0.2f;

    // The text is accepted for the callers' sake; the face picture carries the caption.
    public StartButton(MatchController controller, EntityManager entities, SpriteBatch sprites, SpriteLayer link,
                       FFrame frame, string text)
        : base(controller)
    {
        owner = entities;
        this.sprites = sprites;
        this.link = link;
        this.controller = controller;
        this.frame = frame;
        arrowFrame = FrameTable.GetFrame(ArrowFrameEntry);
        backFrame = FrameTable.GetFrame(BackFrameEntry);
        Build();
    }

    public void Build()
    {
        int entity = owner.CreateEntity(EntityKind);
        if (entity < 0)
            return;
        owner.AttachBehaviour(entity, this);
        face = owner.AttachSprite(entity, sprites, Vector3.zero, frame);
        upperArrow = owner.AttachSprite(entity, sprites, arrowOffset, arrowFrame);
        upperArrowBack = owner.AttachSprite(entity, sprites, arrowOffset + backShift, backFrame);
        lowerArrow = owner.AttachSprite(entity, sprites, -arrowOffset, arrowFrame);
        lowerArrowBack = owner.AttachSprite(entity, sprites, -(arrowOffset + backShift), backFrame);
        TurnHalf(lowerArrow);
        TurnHalf(lowerArrowBack);
        // Several players sit round the table: the arrows point at the side edges.
        if (controller != null && controller.playerCount > 1)
            owner.SetRotation(entity, new Vector3(0f, 0f, 90f));
        SetScale(0f);
    }

    void TurnHalf(int sprite)
    {
        if (sprite >= 0)
            sprites.SetRotation(sprite, new Vector3(0f, 0f, 180f));
    }

    public void SetScale(float s)
    {
        scale = s;
        if (entityIndex >= 0)
            owner.SetScale(entityIndex, s);
        SetTouchScale(s);
    }

    // The touch circle follows the button's own scale, not the drawn one: a hidden button takes
    // no touch from the middle of the table, a shown one answers at once while it grows.
    void SetTouchScale(float s)
    {
        if (entityIndex >= 0)
            owner.SetTouchRadius(entityIndex, s * frame.width * 0.5f * ScreenHost.PixelScale, true);
    }

    public void SetPosition(Vector3 p)
    {
        if (entityIndex >= 0)
            owner.SetPosition(entityIndex, p);
    }

    public void Show()
    {
        shown = true;
        ApplyLayers(false);
        TweenScale(0f, 1f, fadeTime);
        scale = 1f;
        SetTouchScale(1f);
        Debug.Log(GameNames.Logs.StartButtonShown);
    }

    public void Hide()
    {
        if (!shown)
            return;
        shown = false;
        ApplyLayers(false);
        TweenScale(1f, 0f, fadeTime);
        scale = 0f;
        SetTouchScale(0f);
        Debug.Log(GameNames.Logs.StartButtonHidden);
    }

    public void ShowPressed()
    {
        ApplyLayers(true);
        Debug.Log(GameNames.Logs.StartButtonPressed);
    }

    public void ShowReleased()
    {
        ApplyLayers(false);
        Debug.Log(GameNames.Logs.StartButtonReleased);
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        float s = scale;
        switch (touchEvent)
        {
        case EntityManager.TouchPressed:
            if (Time.time > lastRelease + ReleaseGuard)
                TweenScale(s, PressedFactor * s, PressTime);
            break;
        case EntityManager.TouchReleasedOver:
            if (Time.time <= lastRelease + ReleaseGuard)
                break;
            if (pressed)
            {
                TweenScale(PressedFactor * s, s, PressTime);
                if (shown)
                    OpenPrompt();
            }
            lastRelease = Time.time;
            break;
        case EntityManager.TouchEntered:
            if (pressed)
                TweenScale(s, PressedFactor * s, PressTime);
            break;
        case EntityManager.TouchLeft:
            if (pressed)
                TweenScale(PressedFactor * s, s, PressTime);
            break;
        }
    }

    // The prompt's timeout starts the match; a tap on it cancels (its confirm event).
    void OpenPrompt()
    {
        ShowPressed();
        new TimedPrompt(host, owner, sprites, link, GameNames.Events.StartPressedEvent);
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.Click) as AudioClip);
    }

    void TweenScale(float from, float to, float duration)
    {
        if (entityIndex < 0)
            return;
        owner.StopTweens(entityIndex);
        owner.AddTween(entityIndex, EntityManager.TweenScale, EaseLinear, new Vector3(from, from, from),
                       new Vector3(to, to, to), duration, 0f);
    }

    // Released, the arrows lie over the face and their backs under it; pressed, the other way.
    void ApplyLayers(bool pressed)
    {
        int arrows = pressed ? BackLayer : FrontLayer;
        int backs = pressed ? FrontLayer : BackLayer;
        SetLayer(upperArrow, arrows);
        SetLayer(lowerArrow, arrows);
        SetLayer(face, FaceLayer);
        SetLayer(upperArrowBack, backs);
        SetLayer(lowerArrowBack, backs);
    }

    void SetLayer(int sprite, int layer)
    {
        if (sprite >= 0)
            sprites.SetLayer(sprite, layer, false);
    }
}
