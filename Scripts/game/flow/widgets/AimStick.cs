using VemtaEngine;

// The aiming stick of a twin-stick seat: its own knob picture, no overlay, and a finger that
// wanders more than LetGoDistance beyond the ring lets go of the aim while still down.
public class AimStick : MoveStick
{
    public const float LetGoDistance = 48f;
    const int KnobFrameIndex = 4;

    public AimStick(PlayerControl control, object initialiser, EntityManager manager, SpriteBatch batch)
        : base(control, initialiser, manager, batch)
    {
    }

    public override void Build()
    {
        BuildParts(KnobFrameIndex, false);
    }

    // The aim is reported as it is: no dead zone.
    public override void Track(int touchIndex)
    {
        Vector2 v;
        if (!Follow(touchIndex, LetGoDistance, out v))
            return;
        TwinStickControl twin = control as TwinStickControl;
        if (twin != null)
            twin.Aim(v);
    }

    public override void Release()
    {
        ReturnKnob();
        TwinStickControl twin = control as TwinStickControl;
        if (twin != null)
            twin.ReleaseAim();
    }
}
