using VemtaEngine;

// The checks every attack module applies to the numbers other behaviours hand it.
public static class AttackValues
{
    // A damage scaled by k, truncated towards zero after rounding the product to a 32-bit float;
    // a product past the amounts hit points may change by stops there instead of wrapping. A
    // factor that is not a finite number is refused (logged) and the damage kept.
    public static int Scaled(int damage, float k)
    {
        if (float.IsNaN(k) || float.IsInfinity(k))
        {
            Debug.LogError(GameNames.Logs.EnemyValueRefused + "damage factor " + k);
            return damage;
        }
        float product = damage * k;
        return HitPoints.Clamped((double)product, -HitPoints.MaxAmount, HitPoints.MaxAmount);
    }
}
