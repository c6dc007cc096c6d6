using VemtaEngine;

// Entry points of the move and face tweens. A move can keep turning towards a transform or a
// point while it moves; a face tween turns its target towards a point.
public partial class MotionTween
{
    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, true, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        faceTransform, null, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, true, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, facePoint, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, x, y, z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenOffsetLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, true, true, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        faceTransform, null, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, true, true, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, facePoint, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, x, y, z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenOffsetWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenOffsetWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, true, false, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        faceTransform, null, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, true, false, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, facePoint, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        MoveTweenReversedLocal(target, duration, startDelay, x, y, z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        MoveTweenReversedLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenReversedLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenReversedLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenReversedLocal(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedLocal(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenReversedLocal(target, duration, startDelay, amount.x, amount.y, amount.z, curve, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, true, false, true, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        faceTransform, null, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, true, false, true, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, facePoint, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        MoveTweenReversedWorld(target, duration, startDelay, x, y, z, null, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        MoveTweenReversedWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenReversedWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenReversedWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenReversedWorld(target, duration, startDelay, x, y, z, curve, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenReversedWorld(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenReversedWorld(target, duration, startDelay, amount.x, amount.y, amount.z, curve, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, false, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        faceTransform, null, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, false, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        null, facePoint, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, null, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        MoveTween(target, duration, startDelay, x, y, z, null, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, LoopType repeatMode)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, null, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, LoopType repeatMode)
    {
        MoveTween(target, duration, startDelay, x, y, z, null, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, LoopType.Once, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTween(target, duration, startDelay, x, y, z, curve, LoopType.Once, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTween(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTween(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, false, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        faceTransform, null, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Move, false, false, false, false,
                        duration, moveDefaultDuration, startDelay, moveDefaultDelay, curve, moveDefaultCurve,
                        x, y, z, completeMessage, completeArgument, completeReceiver, repeatMode, false,
                        null, facePoint, axisMask, faceRate, moveDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, null, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, null, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, LoopType repeatMode)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, null, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, LoopType repeatMode)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, null, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, LoopType.Once, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, LoopType repeatMode, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, repeatMode, (Vector3?)null, null, null, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, LoopType.Once, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, Transform faceTransform, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, faceTransform, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, LoopType.Once, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, float? x, float? y, float? z, EasingType? curve, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, x, y, z, curve, LoopType.Once, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void MoveTweenAlias(GameObject target, float? duration, float? startDelay, Vector3 amount, EasingType? curve, LoopType repeatMode, Vector3? facePoint, AxisType? axisMask, float? faceRate, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        MoveTweenAlias(target, duration, startDelay, amount.x, amount.y, amount.z, curve, repeatMode, facePoint, axisMask, faceRate, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Face, true, false, false, false,
                        duration, faceDefaultDuration, startDelay, faceDefaultDelay, curve, faceDefaultCurve,
                        null, null, null, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, point, axisMask, 1f, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point)
    {
        FaceTweenReversed(target, duration, startDelay, point, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType axisMask)
    {
        FaceTweenReversed(target, duration, startDelay, point, axisMask, null, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve)
    {
        FaceTweenReversed(target, duration, startDelay, point, null, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve)
    {
        FaceTweenReversed(target, duration, startDelay, point, axisMask, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        FaceTweenReversed(target, duration, startDelay, point, null, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        FaceTweenReversed(target, duration, startDelay, point, axisMask, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        FaceTweenReversed(target, duration, startDelay, point, null, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        FaceTweenReversed(target, duration, startDelay, point, axisMask, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void FaceTweenReversed(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        FaceTweenReversed(target, duration, startDelay, point, null, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        LaunchTransform(target, FunctionType.Face, false, false, false, false,
                        duration, faceDefaultDuration, startDelay, faceDefaultDelay, curve, faceDefaultCurve,
                        null, null, null, completeMessage, completeArgument, completeReceiver, LoopType.Once, false,
                        null, point, axisMask, 1f, 1f,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point)
    {
        FaceTween(target, duration, startDelay, point, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType axisMask)
    {
        FaceTween(target, duration, startDelay, point, axisMask, null, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve)
    {
        FaceTween(target, duration, startDelay, point, null, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve)
    {
        FaceTween(target, duration, startDelay, point, axisMask, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        FaceTween(target, duration, startDelay, point, null, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        FaceTween(target, duration, startDelay, point, axisMask, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        FaceTween(target, duration, startDelay, point, null, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, AxisType? axisMask, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver)
    {
        FaceTween(target, duration, startDelay, point, axisMask, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void FaceTween(GameObject target, float? duration, float? startDelay, Vector3 point, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        FaceTween(target, duration, startDelay, point, null, curve, completeMessage, completeArgument, completeReceiver, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }
}
