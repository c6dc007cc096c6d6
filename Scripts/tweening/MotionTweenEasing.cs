using VemtaEngine;

// The 27 easing curves (start, end, progress) -> value, the angle interpolation of rotations and
// the decaying impulse curve. None clamps its progress except Linear and Spring.
public partial class MotionTween
{
    public delegate float EasingFunction(float start, float end, float t);

    const float kPi = 3.1415927f;
    const float kHalfPi = 1.5707964f;

    public EasingFunction EasingFor(EasingType curve)
    {
        switch (curve)
        {
            case EasingType.QuadraticIn: return QuadraticIn;
            case EasingType.QuadraticOut: return QuadraticOut;
            case EasingType.QuadraticInOut: return QuadraticInOut;
            case EasingType.CubicIn: return CubicIn;
            case EasingType.CubicOut: return CubicOut;
            case EasingType.CubicInOut: return CubicInOut;
            case EasingType.QuarticIn: return QuarticIn;
            case EasingType.QuarticOut: return QuarticOut;
            case EasingType.QuarticInOut: return QuarticInOut;
            case EasingType.QuinticIn: return QuinticIn;
            case EasingType.QuinticOut: return QuinticOut;
            case EasingType.QuinticInOut: return QuinticInOut;
            case EasingType.SineIn: return SineIn;
            case EasingType.SineOut: return SineOut;
            case EasingType.SineInOut: return SineInOut;
            case EasingType.ExponentialIn: return ExponentialIn;
            case EasingType.ExponentialOut: return ExponentialOut;
            case EasingType.ExponentialInOut: return ExponentialInOut;
            case EasingType.CircularIn: return CircularIn;
            case EasingType.CircularOut: return CircularOut;
            case EasingType.CircularInOut: return CircularInOut;
            case EasingType.Linear: return Linear;
            case EasingType.Spring: return Spring;
            case EasingType.Bounce: return Bounce;
            case EasingType.BackIn: return BackIn;
            case EasingType.BackOut: return BackOut;
            case EasingType.BackInOut: return BackInOut;
            default: return null;
        }
    }

    float QuadraticIn(float s, float e, float t) { return (e - s) * t * t + s; }
    float QuadraticOut(float s, float e, float t) { return -(e - s) * t * (t - 2f) + s; }

    float QuadraticInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * t * t + s;
        t -= 1f;
        return -d / 2f * (t * (t - 2f) - 1f) + s;
    }

    float CubicIn(float s, float e, float t) { return (e - s) * t * t * t + s; }

    float CubicOut(float s, float e, float t)
    {
        t -= 1f;
        return (e - s) * (t * t * t + 1f) + s;
    }

    float CubicInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * t * t * t + s;
        t -= 2f;
        return d / 2f * (t * t * t + 2f) + s;
    }

    float QuarticIn(float s, float e, float t) { return (e - s) * t * t * t * t + s; }

    float QuarticOut(float s, float e, float t)
    {
        t -= 1f;
        return -(e - s) * (t * t * t * t - 1f) + s;
    }

    float QuarticInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * t * t * t * t + s;
        t -= 2f;
        return -d / 2f * (t * t * t * t - 2f) + s;
    }

    float QuinticIn(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }

    float QuinticOut(float s, float e, float t)
    {
        t -= 1f;
        return (e - s) * (t * t * t * t * t + 1f) + s;
    }

    float QuinticInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * t * t * t * t * t + s;
        t -= 2f;
        return d / 2f * (t * t * t * t * t + 2f) + s;
    }

    float SineIn(float s, float e, float t)
    {
        float d = e - s;
        return -d * Mathf.Cos(t * kHalfPi) + d + s;
    }

    float SineOut(float s, float e, float t) { return (e - s) * Mathf.Sin(t * kHalfPi) + s; }
    float SineInOut(float s, float e, float t) { return -(e - s) / 2f * (Mathf.Cos(kPi * t) - 1f) + s; }
    float ExponentialIn(float s, float e, float t) { return (e - s) * Mathf.Pow(2f, 10f * (t - 1f)) + s; }
    float ExponentialOut(float s, float e, float t) { return (e - s) * (1f - Mathf.Pow(2f, -10f * t)) + s; }

    float ExponentialInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * Mathf.Pow(2f, 10f * (t - 1f)) + s;
        t -= 1f;
        return d / 2f * (2f - Mathf.Pow(2f, -10f * t)) + s;
    }

    float CircularIn(float s, float e, float t) { return -(e - s) * (Mathf.Sqrt(1f - t * t) - 1f) + s; }

    float CircularOut(float s, float e, float t)
    {
        t -= 1f;
        return (e - s) * Mathf.Sqrt(1f - t * t) + s;
    }

    float CircularInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return -d / 2f * (Mathf.Sqrt(1f - t * t) - 1f) + s;
        t -= 2f;
        return d / 2f * (Mathf.Sqrt(1f - t * t) + 1f) + s;
    }

    float Linear(float s, float e, float t) { return Mathf.Lerp(s, e, t); }

    float Spring(float s, float e, float t)
    {
        float c = Mathf.Clamp01(t);
        c = (Mathf.Sin(c * kPi * (0.2f + 2.5f * c * c * c)) * Mathf.Pow(1f - c, 2.2f) + c) * (1f + 1.2f * (1f - c));
        return s + (e - s) * c;
    }

    float Bounce(float s, float e, float t)
    {
        const float c = 7.5625f;
        float d = e - s;
        if (t < 1f / 2.75f)
            return d * (c * t * t) + s;
        if (t < 2f / 2.75f)
        {
            t -= 1.5f / 2.75f;
            return d * (c * t * t + 0.75f) + s;
        }
        if (t < 2.5f / 2.75f)
        {
            t -= 2.25f / 2.75f;
            return d * (c * t * t + 0.9375f) + s;
        }
        t -= 2.625f / 2.75f;
        return d * (c * t * t + 0.984375f) + s;
    }

    float BackIn(float s, float e, float t)
    {
        const float k = 1.70158f;
        return (e - s) * t * t * ((k + 1f) * t - k) + s;
    }

    float BackOut(float s, float e, float t)
    {
        const float k = 1.70158f;
        t -= 1f;
        return (e - s) * (t * t * ((k + 1f) * t + k) + 1f) + s;
    }

    float BackInOut(float s, float e, float t)
    {
        const float k = 1.70158f * 1.525f;
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * (t * t * ((k + 1f) * t - k)) + s;
        t -= 2f;
        return d / 2f * (t * t * ((k + 1f) * t + k) + 2f) + s;
    }

    // Angles in degrees along the shorter arc.
    public static float AngleLerp(float start, float end, float t)
    {
        const float full = 360f;
        const float half = 180f;
        if (end - start < -half)
            return start + ((full - start) + end) * t;
        if (end - start > half)
            return start - ((full - end) + start) * t;
        return start + (end - start) * t;
    }

    public static float ImpulseCurve(float amplitude, float t)
    {
        if (t == 0f || t == 1f)
            return 0f;
        const float period = 0.3f;
        float phase = period / (2f * kPi) * Mathf.Asin(0f);
        return amplitude * Mathf.Pow(2f, -10f * t) * Mathf.Sin((t - phase) * (2f * kPi) / period);
    }
}
