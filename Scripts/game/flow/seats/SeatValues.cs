using VemtaEngine;

// The check that seat controls and their widgets put on numbers handed in by scripts, layouts and
// touches: a value that is not a finite number is refused with a logged error.
public static class SeatValues
{
    public static bool Finite(float f)
    {
        return !float.IsNaN(f) && !float.IsInfinity(f);
    }

    public static bool Accepted(float f)
    {
        if (Finite(f))
            return true;
        Debug.LogError(GameNames.Logs.StickValueRefused + f);
        return false;
    }

    public static bool Accepted(Vector2 v)
    {
        if (Finite(v.x) && Finite(v.y))
            return true;
        Debug.LogError(GameNames.Logs.StickValueRefused + v);
        return false;
    }

    // A seat's place, turn and scale, each refused (and logged) on its own as the first bad one.
    public static bool Accepted(EntityTransform seat)
    {
        return Accepted(seat.scale) && Accepted(seat.rotation) && Accepted(seat.x) && Accepted(seat.y)
            && Accepted(seat.z);
    }
}
