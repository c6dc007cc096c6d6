using System.Collections;
using VemtaEngine;
using VemtaTesting;

// Shared helpers of the tweening tests: waiting frames, the number of steps a run takes on the
// fixed clock, and records built the way the entry points build them.
public static class TweenTestSupport
{
    public const float kFrame = 1f / 60f;

    public static IEnumerator Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            yield return 0;
    }

    public static IEnumerator Seconds(float seconds)
    {
        return Frames(Mathf.CeilToInt(seconds * 60f) + 2);
    }

    // The steps that a run of the duration shows: progress starts at 0 and grows by
    // deltaTime / duration in double, stored as a float, while below 1.
    public static int StepsFor(float duration)
    {
        int steps = 0;
        float t = 0f;
        while (t < 1f)
        {
            ++steps;
            t = (float)(t + (double)kFrame * (1.0 / duration));
        }
        return steps;
    }

    // The progress after that many steps of the recurrence above.
    public static float ProgressAfter(float duration, int steps)
    {
        float t = 0f;
        for (int i = 0; i < steps; ++i)
            t = (float)(t + (double)kFrame * (1.0 / duration));
        return t;
    }

    // A move record with every callback to the recorder messages of the target itself.
    public static MotionTween.Arguments Move(float duration, float delay, Vector3 to)
    {
        MotionTween.Arguments record = new MotionTween.Arguments();
        record.InitTransform(duration, 1f, delay, 0f, MotionTween.EasingType.Linear, MotionTween.EasingType.Linear,
                             "Completed", null, MotionTween.FunctionType.Move, false, to.x, to.y, to.z,
                             false, false, false, false, null, MotionTween.LoopType.Once, null, null, null, null, 8f,
                             "Started", null, null, "Stepped", null, null);
        return record;
    }

    public static MotionTween.Arguments Of(MotionTween.FunctionType kind, float duration, float delay, Vector3 amount)
    {
        MotionTween.Arguments record = Move(duration, delay, amount);
        record.kind = kind;
        return record;
    }

    public static MotionTween TweenOn(GameObject target)
    {
        return (MotionTween)target.GetComponent(typeof(MotionTween));
    }
}
