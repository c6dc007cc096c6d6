using VemtaEngine;

// Hit-point arithmetic that cannot wrap: sums and products are worked out in a wide type and
// brought back into the range they must stay in.
public static class HitPoints
{
    // Far above the hit points of any character, after every player-count and wave scaling.
    public const int MaxAmount = 1000000;

    public static int Clamped(long value, int min, int max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return (int)value;
    }

    // Truncated towards zero, as an int conversion would; not a number counts as the minimum.
    public static int Clamped(double value, int min, int max)
    {
        if (double.IsNaN(value) || value < min)
            return min;
        if (value > max)
            return max;
        return (int)value;
    }
}
