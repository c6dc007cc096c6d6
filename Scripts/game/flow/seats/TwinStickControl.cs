using VemtaEngine;

// The control of the twin-stick characters: a move stick to walk and an aim stick to turn and
// attack, placed round the player's seat and turned with it. The side and bottom seat kinds
// derive from it and only move the sticks.
public class TwinStickControl : PlayerControl
{
    public const float StickScaleFactor = 0.65f;
    // Stick input is scaled up so that a quarter of the stick's reach already walks at full speed.
    public const float InputGain = 4f;

    public SpriteBatch batch;
    public EntityManager manager;
    public object initialiser;
    public MoveStick moveStick;
    public AimStick aimStick;
    public float widgetScale;
    public float scaleFactor = 0.9f;
    public float angle;
    public Vector3 anchor;
    // Stick positions in the seat's frame, before rotation and scale.
    public Vector3 moveOffset = new Vector3(-90f, 216f, 0f);
    public Vector3 aimOffset = new Vector3(90f, 216f, 0f);
    public bool attacking;
    public bool shown;
    public Vector2 moveInput = Vector2.zero;
    public EntityTransform seat;
    public Color color = new Color(1f, 1f, 1f, 1f);

    // The fourth argument is accepted for the callers' sake and not kept.
    public TwinStickControl(object initialiser, EntityManager manager, SpriteBatch batch, object unused,
                            EntityTransform seat)
    {
        this.initialiser = initialiser;
        this.manager = manager;
        this.batch = batch;
        this.seat = seat;
        Show();
    }

    public virtual void BuildSticks()
    {
        // Nothing to draw with: a control driven by the keyboard alone.
        if (manager == null || batch == null)
            return;
        if (!SeatValues.Accepted(seat) || !SeatValues.Accepted(scaleFactor))
            return;
        widgetScale = seat.scale * scaleFactor;
        anchor = new Vector3(seat.x, seat.y, seat.z);
        angle = seat.rotation;
        Quaternion q = Quaternion.AngleAxis(angle, new Vector3(0f, 0f, 1f));

        moveStick = new MoveStick(this, initialiser, manager, batch);
        moveStick.SetScale(widgetScale * StickScaleFactor);
        moveStick.SetPosition(anchor + (q * moveOffset) * widgetScale);
        moveStick.SetAngle(angle);
        moveStick.deadZoneMode = false;

        aimStick = new AimStick(this, initialiser, manager, batch);
        aimStick.SetScale(widgetScale * StickScaleFactor);
        aimStick.SetPosition(anchor + (q * aimOffset) * widgetScale);
        aimStick.SetAngle(angle);
    }

    // The aim turns the character (at once when its mover snaps) and attacks; any reported aim
    // does, whatever its length. A hidden control drives nothing: its player has left, finished
    // or paused the match.
    public virtual void Aim(Vector2 v)
    {
        if (!shown || !SeatValues.Accepted(v))
            return;
        if (mover != null)
        {
            if (mover.snapTurn)
                mover.FaceHeading(HeadingAngles(v));
            else
                mover.StoreHeadingRotation(HeadingAngles(v));
        }
        attacking = true;
        if (attack != null)
            attack.PressTrigger();
    }

    public virtual void ReleaseAim()
    {
        if (!attacking)
            return;
        attacking = false;
        if (attack != null)
            attack.ReleaseTrigger();
    }

    // A hidden control uses no item, as it walks and fires nothing.
    public override void Special()
    {
        if (shown && special != null)
            special.SendMessage(GameNames.Messages.PerformSpecial);
    }

    public override void StopMove()
    {
        if (mover != null)
            mover.ResetOffset();
        moveInput = Vector2.zero;
        if (marker != null)
            marker.Hide();
    }

    // While attacking the character walks without turning: it keeps the heading of its aim.
    public override void Move(Vector2 v)
    {
        if (!shown || !SeatValues.Accepted(v))
            return;
        moveInput = v * InputGain;
        if (moveInput.sqrMagnitude > 1f)
            moveInput.Normalize();
        if (mover == null)
            return;
        if (!attacking)
            mover.StoreHeadingRotation(HeadingAngles(moveInput));
        mover.ApplyAxisRotation(PlanarDirection(moveInput));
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
        attacking = false;
        if (attack != null)
            attack.ReleaseTrigger();
    }

    public override void BeginAttack()
    {
        if (!shown)
            return;
        attacking = true;
        if (attack != null)
            attack.PressTrigger();
    }

    public override void Dim()
    {
        SetAlpha(DimAlpha.x);
    }

    // Lets go of every held input and removes both sticks; a later Show builds them again.
    public override void Hide()
    {
        Debug.Log(GameNames.Logs.TwinSticksHidden);
        StopMove();
        ReleaseAim();
        shown = false;
        if (moveStick != null)
            moveStick.Destroy();
        if (aimStick != null)
            aimStick.Destroy();
        moveStick = null;
        aimStick = null;
    }

    public override void Show()
    {
        if (shown)
        {
            SetAlpha(1f);
            return;
        }
        BuildSticks();
        SetColor(color);
        shown = true;
    }

    public override void SetAlpha(float a)
    {
        if (moveStick != null)
            moveStick.SetAlpha(a);
        if (aimStick != null)
            aimStick.SetAlpha(a);
    }

    public override void SetColor(Color c)
    {
        color = c;
        if (moveStick != null)
            moveStick.SetColor(c);
        if (aimStick != null)
            aimStick.SetColor(c);
    }
}
