using System.Collections.Generic;
using VemtaEngine;

// Entry points of the audio, alpha, path and clip tweens. Path, audio and clip tweens stay on
// their target: they do not spread to its children.
public partial class MotionTween
{
    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitAudio(duration, audioDefaultDuration, startDelay, audioDefaultDelay, curve, audioDefaultCurve,
                         completeMessage, completeArgument, FunctionType.Audio, false, volume, audioDefaultVolume,
                         pitch, audioDefaultPitch, null, source, completeReceiver,
                         startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch)
    {
        AudioTween(target, duration, startDelay, volume, pitch, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, EasingType? curve)
    {
        AudioTween(target, duration, startDelay, volume, pitch, null, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source)
    {
        AudioTween(target, duration, startDelay, volume, pitch, source, null, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve)
    {
        AudioTween(target, duration, startDelay, volume, pitch, source, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve, string completeMessage, object completeArgument)
    {
        AudioTween(target, duration, startDelay, volume, pitch, source, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void AudioTween(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        AudioTween(target, duration, startDelay, volume, pitch, source, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitAudio(duration, audioDefaultDuration, startDelay, audioDefaultDelay, curve, audioDefaultCurve,
                         completeMessage, completeArgument, FunctionType.Audio, true, volume, audioDefaultVolume,
                         pitch, audioDefaultPitch, null, source, completeReceiver,
                         startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch)
    {
        AudioTweenReversed(target, duration, startDelay, volume, pitch, null, null, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, EasingType? curve)
    {
        AudioTweenReversed(target, duration, startDelay, volume, pitch, null, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source)
    {
        AudioTweenReversed(target, duration, startDelay, volume, pitch, source, null, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve)
    {
        AudioTweenReversed(target, duration, startDelay, volume, pitch, source, curve, null, null, null, null, null, null, null, null, null);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve, string completeMessage, object completeArgument)
    {
        AudioTweenReversed(target, duration, startDelay, volume, pitch, source, curve, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void AudioTweenReversed(GameObject target, float? duration, float? startDelay, float? volume, float? pitch, AudioSource source, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        AudioTweenReversed(target, duration, startDelay, volume, pitch, source, curve, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitValue(duration, alphaDefaultDuration, startDelay, alphaDefaultDelay, curve, alphaDefaultCurve,
                         completeMessage, completeArgument, FunctionType.Alpha, true, alpha, 0f, spreadToChildren,
                         completeReceiver, LoopType.Once,
                         startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha)
    {
        AlphaTweenReversed(target, duration, startDelay, alpha, null, null, null, null, true, null, null, null, null, null, null);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve)
    {
        AlphaTweenReversed(target, duration, startDelay, alpha, curve, null, null, null, true, null, null, null, null, null, null);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument)
    {
        AlphaTweenReversed(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, null, true, null, null, null, null, null, null);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        AlphaTweenReversed(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, true, null, null, null, null, null, null);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren)
    {
        AlphaTweenReversed(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, spreadToChildren, null, null, null, null, null, null);
    }

    public static void AlphaTweenReversed(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver)
    {
        AlphaTweenReversed(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, spreadToChildren, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitValue(duration, alphaDefaultDuration, startDelay, alphaDefaultDelay, curve, alphaDefaultCurve,
                         completeMessage, completeArgument, FunctionType.Alpha, false, alpha, 0f, spreadToChildren,
                         completeReceiver, repeatMode,
                         startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha)
    {
        AlphaTween(target, duration, startDelay, alpha, null, null, null, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, null, null, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, null, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, LoopType repeatMode)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, null, null, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, null, repeatMode, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, null, null, null, null, null, null);
    }

    public static void AlphaTween(GameObject target, float? duration, float? startDelay, float? alpha, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren, string startMessage, object startArgument, GameObject startReceiver)
    {
        AlphaTween(target, duration, startDelay, alpha, curve, completeMessage, completeArgument, completeReceiver, repeatMode, spreadToChildren, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitPath(duration, pathDefaultDuration, startDelay, pathDefaultDelay, curve, pathDefaultCurve,
                        completeMessage, completeArgument, FunctionType.Move, false, waypoints, false,
                        completeReceiver, repeatMode, alignToPath, facePoint, null, axisMask, faceRate, pathDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Transform faceTransform, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitPath(duration, pathDefaultDuration, startDelay, pathDefaultDelay, curve, pathDefaultCurve,
                        completeMessage, completeArgument, FunctionType.Move, false, waypoints, false,
                        completeReceiver, repeatMode, alignToPath, null, faceTransform, axisMask, faceRate, pathDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, LoopType repeatMode, List<Vector3> waypoints)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, null, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, LoopType repeatMode, List<Vector3> waypoints, EasingType? curve)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, string startMessage, object startArgument, GameObject startReceiver)
    {
        PathTweenLocal(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), null, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), null, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, string startMessage, object startArgument, GameObject startReceiver, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, axisMask, faceRate, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void PathTweenLocal(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Transform faceTransform, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver, Vector3[] waypoints)
    {
        PathTweenLocal(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, faceTransform, axisMask, faceRate, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitPath(duration, pathDefaultDuration, startDelay, pathDefaultDelay, curve, pathDefaultCurve,
                        completeMessage, completeArgument, FunctionType.Move, false, waypoints, true,
                        completeReceiver, repeatMode, alignToPath, facePoint, null, axisMask, faceRate, pathDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Transform faceTransform, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitPath(duration, pathDefaultDuration, startDelay, pathDefaultDelay, curve, pathDefaultCurve,
                        completeMessage, completeArgument, FunctionType.Move, false, waypoints, true,
                        completeReceiver, repeatMode, alignToPath, null, faceTransform, axisMask, faceRate, pathDefaultFaceRate,
                        startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, LoopType repeatMode, List<Vector3> waypoints)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, null, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, LoopType repeatMode, List<Vector3> waypoints, EasingType? curve)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, string startMessage, object startArgument, GameObject startReceiver)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, List<Vector3> waypoints)
    {
        PathTweenWorld(target, duration, startDelay, waypoints, null, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), null, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, null, null, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, null, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, LoopType.Once, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), null, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, null, null, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, null, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, true, (Vector3?)null, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, null, null, null, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, string startMessage, object startArgument, GameObject startReceiver, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, null, null, startMessage, startArgument, startReceiver, null, null, null);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Vector3? facePoint, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, facePoint, axisMask, faceRate, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void PathTweenWorld(GameObject target, float? duration, float? startDelay, EasingType? curve, string completeMessage, object completeArgument, GameObject completeReceiver, LoopType repeatMode, bool alignToPath, Transform faceTransform, AxisType? axisMask, float? faceRate, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver, Vector3[] waypoints)
    {
        PathTweenWorld(target, duration, startDelay, new List<Vector3>(waypoints), curve, completeMessage, completeArgument, completeReceiver, repeatMode, alignToPath, faceTransform, axisMask, faceRate, startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
    }

    public static void PlayClip(GameObject target, float? startDelay, float? volume, float? pitch, AudioClip clip, string completeMessage, object completeArgument, GameObject completeReceiver, string startMessage, object startArgument, GameObject startReceiver, string updateMessage, object updateArgument, GameObject updateReceiver)
    {
        Arguments record = new Arguments();
        record.InitAudio(1f, jitterDefaultDuration, startDelay, clipDefaultDelay, EasingType.ExponentialIn,
                         EasingType.ExponentialIn, completeMessage, completeArgument, FunctionType.PlayClip, false,
                         volume, clipDefaultVolume, pitch, clipDefaultPitch, clip, null, completeReceiver,
                         startMessage, startArgument, startReceiver, updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public static void PlayClip(GameObject target, float? startDelay, float? volume, float? pitch, AudioClip clip)
    {
        PlayClip(target, startDelay, volume, pitch, clip, null, null, null, null, null, null, null, null, null);
    }

    public static void PlayClip(GameObject target, float? startDelay, float? volume, float? pitch, AudioClip clip, string completeMessage, object completeArgument)
    {
        PlayClip(target, startDelay, volume, pitch, clip, completeMessage, completeArgument, null, null, null, null, null, null, null);
    }

    public static void PlayClip(GameObject target, float? startDelay, float? volume, float? pitch, AudioClip clip, string completeMessage, object completeArgument, GameObject completeReceiver)
    {
        PlayClip(target, startDelay, volume, pitch, clip, completeMessage, completeArgument, completeReceiver, null, null, null, null, null, null);
    }
}
