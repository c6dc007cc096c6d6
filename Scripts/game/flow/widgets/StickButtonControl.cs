using VemtaEngine;

// The control of the character kinds that steer with one thumb stick and attack with one button,
// both placed round the player's seat and turned with it.
public class StickButtonControl : PlayerControl
{
    public const float StickScaleFactor = 0.65f;
    public const float ButtonScaleFactor = 0.8f;
    // Stick input is scaled up so that a small deflection already walks briskly.
    public const float InputGain = 4f;

    public SpriteBatch batch;
    public EntityManager entities;
    public object initialiser;
    public MoveStick stick;
    public AttackButton button;
    public float scale = 1f;
    public bool built;
    public float angle;
    public Vector3 anchor;
    // Offsets from the seat anchor in the seat's frame, before rotation and scale.
    public Vector3 stickOffset;
    public Vector3 buttonOffset;
    public Vector2 stickInput = Vector2.zero;
    public EntityTransform seat;
    public Color colour = new Color(1f, 1f, 1f, 1f);
    public float alpha = 1f;
    // The attack this control began and has not ended: hiding lets go of it.
    public bool attackHeld;

    // The fourth argument is accepted for the callers' sake and not kept.
    public StickButtonControl(object initialiser, EntityManager entities, SpriteBatch batch, object unused,
                              EntityTransform seat)
        : this(initialiser, entities, batch, unused, seat, new Vector3(-70f, 200f, 0f), new Vector3(90f, 180f, 0f))
    {
    }

    // For seat kinds that place the widgets elsewhere: the offsets must be known before the first
    // build, which runs inside this constructor.
    protected StickButtonControl(object initialiser, EntityManager entities, SpriteBatch batch, object unused,
                                 EntityTransform seat, Vector3 stickOffset, Vector3 buttonOffset)
    {
        this.initialiser = initialiser;
        this.entities = entities;
        this.batch = batch;
        this.seat = seat;
        this.stickOffset = stickOffset;
        this.buttonOffset = buttonOffset;
        Show();
    }

    public void Build()
    {
        if (!SeatValues.Accepted(seat))
            return;
        scale = seat.scale;
        anchor = new Vector3(seat.x, seat.y, seat.z);
        angle = seat.rotation;
        Quaternion q = Quaternion.AngleAxis(angle, new Vector3(0f, 0f, 1f));

        stick = new MoveStick(this, initialiser, entities, batch);
        stick.SetScale(scale * StickScaleFactor);
        stick.SetPosition(anchor + (q * stickOffset) * scale);
        stick.SetAngle(angle);
        stick.deadZoneMode = false;

        button = new AttackButton(this, initialiser, entities, batch);
        button.SetScale(scale * ButtonScaleFactor);
        button.SetPosition(anchor + (q * buttonOffset) * scale);
        button.SetAngle(angle);

        SetAlpha(alpha);
        SetColor(colour);
    }

    public void SetButtonHitFactor(float factor)
    {
        if (button != null && SeatValues.Accepted(factor))
            button.SetHitFactor(factor);
    }

    public void ShowMarker()
    {
        if (marker != null)
            marker.Show();
    }

    // The marker redraws where its character now points, at once rather than with its next update.
    public void UpdateMarker()
    {
        if (marker != null)
            marker.SendMessage(GameNames.Messages.Update, null, SendMessageOptions.DontRequireReceiver);
    }

    // A hidden control uses no item, as it walks and fires nothing.
    public override void Special()
    {
        if (built && special != null)
            special.SendMessage(GameNames.Messages.PerformSpecial);
    }

    public override void StopMove()
    {
        if (mover != null)
            mover.ResetOffset();
        stickInput = Vector2.zero;
    }

    // A hidden control drives nothing: its player has left, finished or paused the match.
    public override void Move(Vector2 input)
    {
        if (!built || !SeatValues.Accepted(input))
            return;
        stickInput = input * InputGain;
        if (stickInput.sqrMagnitude > 1f)
            stickInput.Normalize();
        if (mover == null)
            return;
        if (attack == null || !attack.aiming)
            mover.StoreHeadingRotation(HeadingAngles(stickInput));
        mover.ApplyAxisRotation(PlanarDirection(stickInput));
    }

    public override void ReleaseSpecial()
    {
    }

    public override void PressSpecial()
    {
        Special();
    }

    public override void EndAttack()
    {
        attackHeld = false;
        if (attack != null)
            attack.ReleaseTrigger();
    }

    public override void BeginAttack()
    {
        if (!built)
            return;
        attackHeld = true;
        if (attack != null)
            attack.PressTrigger();
    }

    public override void Dim()
    {
        SetAlpha(DimAlpha.x);
    }

    // Lets go of the walk and of an attack the button still holds (its finger may never lift: the
    // button is gone), then removes the widgets. The stick destroys its knob itself; the button's
    // entity goes here. The object stays usable: a later Show builds both again at the same seat.
    public override void Hide()
    {
        StopMove();
        if (attackHeld)
            EndAttack();
        built = false;
        if (stick != null)
            stick.Destroy();
        if (button != null && button.entityIndex >= 0)
        {
            entities.DestroyEntity(button.entityIndex);
            button.entityIndex = -1;
        }
        stick = null;
        button = null;
    }

    public override void Show()
    {
        if (built)
        {
            SetAlpha(1f);
            return;
        }
        built = true;
        Build();
    }

    public override void SetAlpha(float a)
    {
        if (!SeatValues.Accepted(a))
            return;
        alpha = a;
        if (stick != null)
            stick.SetAlpha(a);
        if (button != null)
            button.SetAlpha(a);
    }

    // The button keeps its own colours.
    public override void SetColor(Color c)
    {
        colour = c;
        if (stick != null)
            stick.SetColor(c);
    }
}
