using System;
using VemtaEngine;
using VemtaTesting;
using Ease = MotionTween.EasingType;

// The easing curves against their closed forms evaluated in double, the angle interpolation and
// the impulse curve.
public class EasingTests
{
    const double s = 2.0;
    const double e = 7.0;
    const double d = e - s;

    static double Pow(double x, double p) { return Math.Pow(x, p); }

    // Each curve's closed form over (t) with start s and end e.
    static readonly Func<double, double>[] kClosedForms =
    {
        t => d * t * t + s,
        t => -d * t * (t - 2) + s,
        t => { double u = t / 0.5; if (u < 1) return d / 2 * u * u + s; u -= 1; return -d / 2 * (u * (u - 2) - 1) + s; },
        t => d * Pow(t, 3) + s,
        t => d * (Pow(t - 1, 3) + 1) + s,
        t => { double u = t / 0.5; if (u < 1) return d / 2 * Pow(u, 3) + s; u -= 2; return d / 2 * (Pow(u, 3) + 2) + s; },
        t => d * Pow(t, 4) + s,
        t => -d * (Pow(t - 1, 4) - 1) + s,
        t => { double u = t / 0.5; if (u < 1) return d / 2 * Pow(u, 4) + s; u -= 2; return -d / 2 * (Pow(u, 4) - 2) + s; },
        t => d * Pow(t, 5) + s,
        t => d * (Pow(t - 1, 5) + 1) + s,
        t => { double u = t / 0.5; if (u < 1) return d / 2 * Pow(u, 5) + s; u -= 2; return d / 2 * (Pow(u, 5) + 2) + s; },
        t => -d * Math.Cos(t * Math.PI / 2) + d + s,
        t => d * Math.Sin(t * Math.PI / 2) + s,
        t => -d / 2 * (Math.Cos(Math.PI * t) - 1) + s,
        t => d * Pow(2, 10 * (t - 1)) + s,
        t => d * (1 - Pow(2, -10 * t)) + s,
        t => { double u = t / 0.5; if (u < 1) return d / 2 * Pow(2, 10 * (u - 1)) + s; u -= 1; return d / 2 * (2 - Pow(2, -10 * u)) + s; },
        t => -d * (Math.Sqrt(1 - t * t) - 1) + s,
        t => d * Math.Sqrt(1 - (t - 1) * (t - 1)) + s,
        t => { double u = t / 0.5; if (u < 1) return -d / 2 * (Math.Sqrt(1 - u * u) - 1) + s; u -= 2; return d / 2 * (Math.Sqrt(1 - u * u) + 1) + s; },
        t => s + d * Math.Min(Math.Max(t, 0), 1),
        t => { double c = Math.Min(Math.Max(t, 0), 1); c = (Math.Sin(c * Math.PI * (0.2 + 2.5 * c * c * c)) * Pow(1 - c, 2.2) + c) * (1 + 1.2 * (1 - c)); return s + d * c; },
        t => Bounce(t),
        t => { const double k = 1.70158; return d * t * t * ((k + 1) * t - k) + s; },
        t => { const double k = 1.70158; double u = t - 1; return d * (u * u * ((k + 1) * u + k) + 1) + s; },
        t => { const double k = 1.70158 * 1.525; double u = t / 0.5; if (u < 1) return d / 2 * (u * u * ((k + 1) * u - k)) + s; u -= 2; return d / 2 * (u * u * ((k + 1) * u + k) + 2) + s; },
    };

    static double Bounce(double t)
    {
        const double c = 7.5625;
        if (t < 1 / 2.75) return d * c * t * t + s;
        if (t < 2 / 2.75) { t -= 1.5 / 2.75; return d * (c * t * t + 0.75) + s; }
        if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return d * (c * t * t + 0.9375) + s; }
        t -= 2.625 / 2.75;
        return d * (c * t * t + 0.984375) + s;
    }

    static MotionTween Component()
    {
        return (MotionTween)Fixture.Create("Easing").AddComponent(typeof(MotionTween));
    }

    [Test]
    public void EveryCurveFollowsItsClosedForm()
    {
        MotionTween tween = Component();
        float[] points = { 0f, 0.25f, 0.5f, 0.75f, 1f };
        for (int curve = 0; curve < 27; ++curve)
        {
            MotionTween.EasingFunction ease = tween.EasingFor((Ease)curve);
            foreach (float t in points)
                Assert.AreEqual(kClosedForms[curve](t), ease((float)s, (float)e, t), 2e-5, ((Ease)curve) + " at " + t);
        }
        foreach (Ease curve in new[] { Ease.Linear, Ease.QuadraticIn, Ease.Spring })
            Assert.AreEqual(kClosedForms[(int)curve](1.5), tween.EasingFor(curve)((float)s, (float)e, 1.5f), 2e-5, curve + " at 1.5");
        Assert.AreEqual(e, tween.EasingFor(Ease.Linear)((float)s, (float)e, 1.5f), 0.0, "Linear clamps above 1");
        Assert.AreEqual(s + 2.25 * d, tween.EasingFor(Ease.QuadraticIn)((float)s, (float)e, 1.5f), 2e-5, "QuadraticIn does not clamp");
        Assert.IsNull(tween.EasingFor((Ease)27), "no curve for 27");
        Assert.IsNull(tween.EasingFor((Ease)(-1)), "no curve for -1");
    }

    [Test]
    public void OnlyTheExponentialCurvesMissTheirEnds()
    {
        MotionTween tween = Component();
        for (int curve = 0; curve < 27; ++curve)
        {
            MotionTween.EasingFunction ease = tween.EasingFor((Ease)curve);
            double atStart = ease((float)s, (float)e, 0f);
            double atEnd = ease((float)s, (float)e, 1f);
            double missStart = 0, missEnd = 0;
            if (curve == (int)Ease.ExponentialIn) missStart = d * Pow(2, -10);
            if (curve == (int)Ease.ExponentialOut) missEnd = -d * Pow(2, -10);
            if (curve == (int)Ease.ExponentialInOut) { missStart = d * Pow(2, -11); missEnd = -d * Pow(2, -11); }
            Assert.AreEqual(s + missStart, atStart, 2e-6, ((Ease)curve) + " at 0");
            Assert.AreEqual(e + missEnd, atEnd, 2e-6, ((Ease)curve) + " at 1");
        }
    }

    [Test]
    public void BounceIsContinuousAtItsBranchEdges()
    {
        MotionTween.EasingFunction bounce = Component().EasingFor(Ease.Bounce);
        foreach (float edge in new[] { 1f / 2.75f, 2f / 2.75f, 2.5f / 2.75f })
        {
            float below = bounce(0f, 1f, edge - 1e-4f);
            float at = bounce(0f, 1f, edge);
            Assert.AreEqual(below, at, 2e-3, "continuous at " + edge);
        }
        // 1/2.75 already takes the second branch: 7.5625 (t - 1.5/2.75)^2 + 0.75.
        float t0 = 1f / 2.75f;
        double u = t0 - 1.5 / 2.75;
        Assert.AreEqual(7.5625 * u * u + 0.75, bounce(0f, 1f, t0), 1e-6, "second branch at 1/2.75");
    }

    [Test]
    public void AnglesTakeTheShorterArc()
    {
        float[,] cases = { { 350f, 10f, 1f, 370f }, { 10f, 350f, 1f, -10f }, { 10f, 100f, 1f, 100f }, { 350f, 10f, 0.5f, 360f } };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 3], MotionTween.AngleLerp(cases[i, 0], cases[i, 1], cases[i, 2]), 1e-4,
                            "AngleLerp(" + cases[i, 0] + ", " + cases[i, 1] + ", " + cases[i, 2] + ")");
    }

    [Test]
    public void TheImpulseCurveDecaysAndIsZeroAtItsEnds()
    {
        Assert.AreEqual(2.0 * Pow(2, -5) * Math.Sin(0.5 * 2 * Math.PI / 0.3), MotionTween.ImpulseCurve(2f, 0.5f), 1e-6, "(2, 0.5)");
        Assert.AreEqual(0.0, MotionTween.ImpulseCurve(2f, 0f), 0.0, "at 0");
        Assert.AreEqual(0.0, MotionTween.ImpulseCurve(2f, 1f), 0.0, "at 1");
    }
}
