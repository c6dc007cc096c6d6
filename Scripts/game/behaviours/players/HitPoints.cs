using VemtaEngine;

// Hit-point arithmetic that cannot wrap: sums and products are worked out in a wide type and
// brought back into the range they must stay in, and the heal and damage amounts that prefabs
// and scenes hand in are held to what any character could carry.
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

    // A heal or damage amount from a prefab or scene, held to 0..MaxAmount. The first amount of a
    // kind out of range is named in the log (refusal names the holder); later ones are brought in
    // quietly.
    public static int Amount(int amount, string refusal, ref bool logged)
    {
        return SceneCount.Capped(amount, 0, MaxAmount, refusal, ref logged);
    }

    public static float Amount(float amount, string refusal, ref bool logged)
    {
        if (amount >= 0f && amount <= MaxAmount)
            return amount;
        if (!logged)
            Debug.LogWarning(refusal + amount);
        logged = true;
        return amount > MaxAmount ? MaxAmount : 0f;
    }
}
