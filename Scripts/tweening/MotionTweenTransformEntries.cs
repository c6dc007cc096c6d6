using VemtaEngine;

// Entry points of the rotate, scale, tint, impulse and jitter tweens: each family's fullest
// overload is its builder; the thinner ones pass absent values, null callbacks, Once and true for
// the settings they leave out.
public partial class MotionTween
{
    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, false, true, false, false,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, false, true, true, false,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, false, true, false, true,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenTurnsLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenTurnsLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, false, true, true, true,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenTurnsWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenTurnsWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, true, false, false, false,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenReversedLocal(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenReversedLocal(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenReversedLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenReversedLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenReversedLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, true, false, true, false,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenReversedWorld(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenReversedWorld(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenReversedWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenReversedWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenReversedWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, false, false, false, false,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, null, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, LoopType repeatMode)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, null, null, null, null, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, null, null, null, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenLocal(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Rotate, false, false, true, false,
                        duration, rotateDefaultDuration, startDelay, rotateDefaultDelay, curve, rotateDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, null, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, LoopType repeatMode)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, null, null, null, null, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, null, null, null, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, null, null, null, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver)
    {
        RotateTweenWorld(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void RotateTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        RotateTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Scale, false, true, false, false,
                        duration, scaleDefaultDuration, startDelay, scaleDefaultDelay, curve, scaleDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ScaleTweenOffset(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ScaleTweenOffset(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        ScaleTweenOffset(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        ScaleTweenOffset(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTweenOffset(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTweenOffset(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTweenOffset(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTweenOffset(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTweenOffset(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTweenOffset(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTweenOffset(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ScaleTweenOffset(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Scale, false, true, true, true,
                        duration, scaleDefaultDuration, startDelay, scaleDefaultDelay, curve, scaleDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ScaleTweenFactor(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ScaleTweenFactor(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        ScaleTweenFactor(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        ScaleTweenFactor(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTweenFactor(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTweenFactor(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTweenFactor(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTweenFactor(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTweenFactor(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTweenFactor(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTweenFactor(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ScaleTweenFactor(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Scale, true, false, false, false,
                        duration, scaleDefaultDuration, startDelay, scaleDefaultDelay, curve, scaleDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ScaleTweenReversed(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ScaleTweenReversed(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        ScaleTweenReversed(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        ScaleTweenReversed(target, duration, startDelay, x, y, z, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTweenReversed(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTweenReversed(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTweenReversed(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ScaleTweenReversed(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Scale, false, false, false, false,
                        duration, scaleDefaultDuration, startDelay, scaleDefaultDelay, curve, scaleDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ScaleTween(target, duration, startDelay, x, y, z, null, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        ScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, null, null, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, LoopType repeatMode)
    {
        ScaleTween(target, duration, startDelay, x, y, z, null, null, null, null, repeatMode, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, null, null, null, repeatMode, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, LoopType.Once, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        ScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, null, repeatMode, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, repeatMode, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        ScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, null, null, null, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver)
    {
        ScaleTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Tint, true, false, false, false,
                        duration, tintDefaultDuration, startDelay, tintDefaultDelay, curve, tintDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, spreadToChildren,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, Color colour)
    {
        TintTweenReversed(target, duration, startDelay, colour.r, colour.g, colour.b, null, null, null, null, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        TintTweenReversed(target, duration, startDelay, x, y, z, null, null, null, null, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve)
    {
        TintTweenReversed(target, duration, startDelay, colour.r, colour.g, colour.b, curve, null, null, null, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        TintTweenReversed(target, duration, startDelay, x, y, z, curve, null, null, null, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument)
    {
        TintTweenReversed(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, null, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        TintTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        TintTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, true, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren)
    {
        TintTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, spreadToChildren, null, null, null, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver)
    {
        TintTweenReversed(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, spreadToChildren, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void TintTweenReversed(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        TintTweenReversed(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, completeReceiver, spreadToChildren, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Tint, false, false, false, false,
                        duration, tintDefaultDuration, startDelay, tintDefaultDelay, curve, tintDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, null, null, null, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        TintTween(target, duration, startDelay, x, y, z, null, null, null, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, null, null, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, null, null, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, null, null, null, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, x, y, z, null, null, null, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, null, null, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, null, null, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, null, null, null, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver)
    {
        TintTween(target, duration, startDelay, x, y, z, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void TintTween(GameObject target, float? duration, float? startDelay, Color colour, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        TintTween(target, duration, startDelay, colour.r, colour.g, colour.b, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.ImpulsePosition, false, false, false, false,
                        duration, impulsePositionDefaultDuration, startDelay, impulsePositionDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulsePositionTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ImpulsePositionTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.ImpulsePosition, false, false, true, false,
                        duration, impulsePositionDefaultDuration, startDelay, impulsePositionDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulsePositionTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ImpulsePositionTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.ImpulseRotation, false, false, false, false,
                        duration, impulseRotationDefaultDuration, startDelay, impulseRotationDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulseRotationTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ImpulseRotationTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.ImpulseRotation, false, false, true, false,
                        duration, impulseRotationDefaultDuration, startDelay, impulseRotationDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulseRotationTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ImpulseRotationTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.ImpulseScale, false, false, false, false,
                        duration, impulseScaleDefaultDuration, startDelay, impulseScaleDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        ImpulseScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        ImpulseScaleTween(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        ImpulseScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        ImpulseScaleTween(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulseScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        ImpulseScaleTween(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulseScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        ImpulseScaleTween(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void ImpulseScaleTween(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        ImpulseScaleTween(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Jitter, false, false, false, false,
                        duration, jitterDefaultDuration, startDelay, jitterDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        JitterTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        JitterTweenLocal(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        JitterTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        JitterTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        JitterTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        JitterTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        JitterTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        JitterTweenLocal(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void JitterTweenLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        JitterTweenLocal(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Jitter, false, false, true, false,
                        duration, jitterDefaultDuration, startDelay, jitterDefaultDelay, EasingType.ExponentialIn, EasingType.ExponentialIn,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, null, null, null, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        JitterTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, null, null, null, null, null, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        JitterTweenWorld(target, duration, startDelay, x, y, z, null, null, null, null, null, null, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument)
    {
        JitterTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument)
    {
        JitterTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        JitterTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        JitterTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        JitterTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        JitterTweenWorld(target, duration, startDelay, x, y, z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void JitterTweenWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        JitterTweenWorld(target, duration, startDelay, amount.x, amount.y, amount.z, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }
}
