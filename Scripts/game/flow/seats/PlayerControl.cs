using VemtaEngine;

// How all input reaches a seated player's character, whatever produced it: on-screen sticks and
// buttons or the keyboard. Holds the character's movement, attack, special and marker behaviours
// (any may be missing) and turns input into calls on them. Every operation does nothing here;
// each control kind overrides the ones it answers.
public abstract class PlayerControl
{
    // Its x is the alpha of dimmed widgets.
    public static readonly Vector3 DimAlpha = new Vector3(0.2f, 0.2f, 0.2f);

    public HeadingFollower mover;
    public WeaponBase attack;
    public MonoBehaviour special;
    public AimLine marker;

    public virtual void Special() { }
    public virtual void StopMove() { }
    public virtual void Move(Vector2 input) { }
    public virtual void ReleaseSpecial() { }
    public virtual void PressSpecial() { }
    public virtual void EndAttack() { }
    public virtual void BeginAttack() { }
    public virtual void Dim() { }
    public virtual void Hide() { }
    public virtual void Show() { }
    public virtual void SetAlpha(float alpha) { }
    public virtual void SetColor(Color color) { }

    // A stick vector laid onto the character's ground plane.
    public static Vector3 PlanarDirection(Vector2 v)
    {
        return new Vector3(v.x, 0f, v.y);
    }

    // The heading about the vertical axis, in degrees, that faces along a stick vector.
    public static Vector3 HeadingAngles(Vector2 v)
    {
        return new Vector3(0f, Mathf.Atan2(-v.y, v.x) * 57.29578f, 0f);
    }
}
