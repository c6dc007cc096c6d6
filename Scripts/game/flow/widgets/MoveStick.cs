using VemtaEngine;

// One on-screen thumb stick of a seat: a base ring, a knob that follows the finger inside it and
// an overlay in the player's colour. The knob is an entity of the screen's entity manager with the
// stick as its controller, so touches that start on the knob arrive here; the stick reports the
// knob's deflection to its control.
public class MoveStick : HostedEntityBehaviour
{
    public const int KnobKind = 5;
    // The knob stops this far (layout units) inside the ring's edge.
    public const float KnobMargin = 42f;
    protected const int RingFrameIndex = 2;
    protected const int RingLayer = 1000;
    protected const int KnobLayer = 1001;
    const int KnobFrameIndex = 3;
    const int OverlayFrameIndex = 58;

    public SpriteBatch batch;
    public PlayerControl control;
    public bool deadZoneMode = true;
    public float deadZone = 0.15f;
    public int knobSprite = -1;
    public float scale = 1f;
    public int baseSprite = -1;
    public int overlaySprite = -1;
    // Half the ring's frame height: the ring's radius in layout units at scale 1.
    public float radius;
    public Vector2 screenCentre;
    public Vector3 restPosition;
    public float alpha = 1f;

    public MoveStick(PlayerControl control, object initialiser, EntityManager manager, SpriteBatch batch)
        : base(initialiser)
    {
        owner = manager;
        this.batch = batch;
        this.control = control;
        Build();
    }

    public virtual void Build()
    {
        BuildParts(KnobFrameIndex, true);
    }

    // The knob entity first, placed while the ring and overlay do not exist yet, then those two at
    // the origin; the owner moves everything into place afterwards.
    protected void BuildParts(int knobFrameIndex, bool withOverlay)
    {
        radius = FrameTable.GetFrame(RingFrameIndex).height * 0.5f;
        entityIndex = owner.CreateEntity(KnobKind);
        if (entityIndex < 0)
            return;
        knobSprite = owner.AttachSprite(entityIndex, batch, Vector3.zero, FrameTable.GetFrame(knobFrameIndex));
        if (knobSprite >= 0)
            batch.SetLayer(knobSprite, KnobLayer, false);
        owner.AttachBehaviour(entityIndex, this);
        SetScale(1f);
        SetPosition(Vector3.zero);
        SetAngle(0f);
        baseSprite = AddSprite(RingFrameIndex, RingLayer);
        if (withOverlay)
            overlaySprite = AddSprite(OverlayFrameIndex, KnobLayer);
        ApplyAlpha();
    }

    int AddSprite(int frameIndex, int layer)
    {
        int sprite = batch.AddSpriteAt(Vector3.zero, FrameTable.GetFrame(frameIndex));
        if (sprite >= 0)
            batch.SetLayer(sprite, layer, false);
        return sprite;
    }

    public void SetScale(float s)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(s))
            return;
        scale = s;
        owner.SetScale(entityIndex, s);
        owner.SetTouchRadius(entityIndex, s * radius, false);
        if (baseSprite >= 0)
            batch.SetScale(baseSprite, s);
        if (overlaySprite >= 0)
            batch.SetScale(overlaySprite, s);
        ApplyAlpha();
    }

    public void SetPosition(Vector3 p)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(p.x) || !SeatValues.Accepted(p.y) || !SeatValues.Accepted(p.z))
            return;
        owner.entities[entityIndex].position = p;
        if (baseSprite >= 0)
            batch.SetPosition(baseSprite, p, false);
        if (overlaySprite >= 0)
            batch.SetPosition(overlaySprite, p, false);
        restPosition = p;
        Vector3 onScreen = owner.camera != null ? owner.camera.WorldToScreenPoint(restPosition) : restPosition;
        screenCentre = new Vector2(onScreen.x, onScreen.y);
        ApplyAlpha();
    }

    public void SetAngle(float degrees)
    {
        if (entityIndex < 0 || !SeatValues.Accepted(degrees))
            return;
        Vector3 euler = new Vector3(0f, 0f, degrees);
        owner.SetRotation(entityIndex, euler);
        if (baseSprite >= 0)
            batch.SetRotation(baseSprite, euler);
        if (overlaySprite >= 0)
            batch.SetRotation(overlaySprite, euler);
        ApplyAlpha();
    }

    // Only the overlay carries the player's colour.
    public void SetColor(Color c)
    {
        if (overlaySprite >= 0)
            batch.SetVertexColorsDefault(overlaySprite, c, false);
        ApplyAlpha();
    }

    // The ring and overlay; the knob keeps its own alpha.
    public void SetAlpha(float a)
    {
        if (!SeatValues.Accepted(a))
            return;
        alpha = a;
        ApplyAlpha();
    }

    void ApplyAlpha()
    {
        if (baseSprite >= 0)
            batch.SetAlpha(baseSprite, alpha);
        if (overlaySprite >= 0)
            batch.SetAlpha(overlaySprite, alpha);
    }

    // Forgets the entity once destroyed, so that a later destroy cannot reach an entity that
    // reused its record.
    public void Destroy()
    {
        if (baseSprite >= 0)
            batch.RemoveSprite(baseSprite);
        if (overlaySprite >= 0)
            batch.RemoveSprite(overlaySprite);
        baseSprite = -1;
        overlaySprite = -1;
        knobSprite = -1;
        if (entityIndex >= 0)
            owner.DestroyEntity(entityIndex);
        entityIndex = -1;
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        switch (touchEvent)
        {
        case EntityManager.TouchPressed:
        case EntityManager.TouchMoved:
            Track(touchIndex);
            break;
        case EntityManager.TouchReleasedOver:
        case EntityManager.TouchReleasedElsewhere:
        case EntityManager.TouchLeft:
            Release();
            break;
        }
    }

    public virtual void Track(int touchIndex)
    {
        Vector2 v;
        if (!Follow(touchIndex, -1f, out v) || control == null)
            return;
        if (!deadZoneMode)
            control.Move(v);
        else if (v.magnitude > deadZone)
            control.Move(Normalised(v));
        else
            control.StopMove();
    }

    public virtual void Release()
    {
        ReturnKnob();
        if (control != null)
            control.StopMove();
    }

    protected void ReturnKnob()
    {
        if (entityIndex >= 0)
            owner.entities[entityIndex].position = restPosition;
    }

    // Moves the knob towards the touch and gives the deflection (length at most
    // (reach - KnobMargin) / reach). Touch positions are screen pixels and the knob lives in layout
    // units, so the finger's offset is converted before it is compared with the ring. A finger
    // farther out than letGoBeyond (when not negative) lets go instead. False when nothing is to
    // be reported: the stick has no knob, the touch is not in this frame's list or not a finite
    // position, or the finger let go.
    protected bool Follow(int touchIndex, float letGoBeyond, out Vector2 v)
    {
        v = Vector2.zero;
        if (entityIndex < 0)
            return false;
        if (touchIndex < 0 || touchIndex >= TouchInput.touchCount)
        {
            Release();
            return false;
        }
        Vector2 finger = TouchInput.touches[touchIndex].position;
        if (!SeatValues.Finite(finger.x) || !SeatValues.Finite(finger.y))
            return false;
        Vector2 d = (finger - screenCentre) * ScreenHost.LayoutScale;
        float reach = radius * scale;
        float m = d.magnitude;
        if (letGoBeyond >= 0f && m > reach + letGoBeyond)
        {
            Release();
            return false;
        }
        m = Mathf.Min(m, Mathf.Max(reach - KnobMargin, 0f));
        float a = Mathf.Atan2(d.y, d.x);
        Vector3 offset = new Vector3(Mathf.Cos(a) * m, Mathf.Sin(a) * m, 0f);
        owner.entities[entityIndex].position = restPosition + offset;
        if (reach > 0f)
            v = new Vector2(offset.x, offset.y) / reach;
        return true;
    }

    static Vector2 Normalised(Vector2 v)
    {
        v.Normalize();
        return v;
    }
}
