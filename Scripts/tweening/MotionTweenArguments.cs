using System.Collections.Generic;
using VemtaEngine;

// The tweening component's settings: the kinds, curves, repeat modes and axis masks, the settings
// record that every entry point fills, and one segment of a path.
public partial class MotionTween
{
    public enum FunctionType
    {
        Alpha = 0,
        Move = 1,
        Scale = 2,
        Rotate = 3,
        Tint = 4,
        Audio = 5,
        ImpulsePosition = 6,
        ImpulseRotation = 7,
        ImpulseScale = 8,
        Jitter = 9,
        PlayClip = 10,
        Face = 11
    }

    public enum EasingType
    {
        QuadraticIn = 0, QuadraticOut = 1, QuadraticInOut = 2,
        CubicIn = 3, CubicOut = 4, CubicInOut = 5,
        QuarticIn = 6, QuarticOut = 7, QuarticInOut = 8,
        QuinticIn = 9, QuinticOut = 10, QuinticInOut = 11,
        SineIn = 12, SineOut = 13, SineInOut = 14,
        ExponentialIn = 15, ExponentialOut = 16, ExponentialInOut = 17,
        CircularIn = 18, CircularOut = 19, CircularInOut = 20,
        Linear = 21, Spring = 22, Bounce = 23,
        BackIn = 24, BackOut = 25, BackInOut = 26
    }

    public enum LoopType
    {
        Once = 0,
        Repeat = 1,
        Alternate = 2
    }

    [System.Flags]
    public enum AxisType
    {
        X = 1,
        Y = 2,
        Z = 4,
        XYZ = 7
    }

    public struct BezierPointInfo
    {
        public Vector3 start;
        public Vector3 control;
        public Vector3 end;
    }

    // Copied by value: the launcher copies it into the component and every child of a spreading
    // tween gets its own copy (the waypoint list stays the caller's object).
    public struct Arguments
    {
        public float duration;
        public float startDelay;
        public EasingType curve;
        public bool hasX;
        public bool hasY;
        public bool hasZ;
        public float x;
        public float y;
        public float z;
        public float alpha;
        public float volume;
        public float pitch;
        public AudioClip clip;
        public AudioSource source;
        public string completeMessage;
        public object completeArgument;
        public GameObject completeReceiver;
        public string startMessage;
        public object startArgument;
        public GameObject startReceiver;
        public string updateMessage;
        public object updateArgument;
        public GameObject updateReceiver;
        public FunctionType kind;
        public bool swapFirst;
        public bool byAmount;
        public bool useWorld;
        public bool isPath;
        public bool multiplied;
        public List<Vector3> waypoints;
        public LoopType repeatMode;
        public Vector3? facePoint;
        public bool alignToPath;
        public bool spreadToChildren;
        public Transform faceTransform;
        public int space;
        public AxisType axisMask;
        public float faceRate;

        // Why the record cannot be launched, or null.
        public string Refusal()
        {
            if (kind == FunctionType.Move && isPath && (waypoints == null || waypoints.Count == 0))
                return "a path tween needs at least one waypoint";
            // A duration that is not positive (NaN included) ends at once; only an endless one is refused.
            string name = (float.IsPositiveInfinity(duration) ? "the duration" : null) ?? NonFinite(startDelay, "the delay") ?? NonFinite(x, "x") ?? NonFinite(y, "y") ?? NonFinite(z, "z") ??
                          NonFinite(alpha, "the alpha") ?? NonFinite(volume, "the volume") ?? NonFinite(pitch, "the pitch") ??
                          NonFinite(faceRate, "the face rate");
            if (name == null && facePoint.HasValue)
                name = NonFinite(facePoint.Value, "the face point");
            if (name == null && isPath && waypoints != null)
            {
                for (int i = 0; i < waypoints.Count && name == null; ++i)
                    name = NonFinite(waypoints[i], "waypoint " + i);
            }
            return name == null ? null : name + " is not a finite number";
        }

        static string NonFinite(float value, string name)
        {
            return float.IsNaN(value) || float.IsInfinity(value) ? name : null;
        }

        static string NonFinite(Vector3 value, string name)
        {
            return NonFinite(value.x, name) ?? NonFinite(value.y, name) ?? NonFinite(value.z, name);
        }

        public void InitCommon(float? duration, float defaultDuration, float? delay, float defaultDelay,
                               EasingType? curve, EasingType defaultCurve, string completeMessage,
                               object completeArgument, FunctionType kind, bool swapFirst,
                               GameObject completeReceiver,
                               string startMessage, object startArgument, GameObject startReceiver,
                               string updateMessage, object updateArgument, GameObject updateReceiver)
        {
            this.duration = duration ?? defaultDuration;
            startDelay = delay ?? defaultDelay;
            this.curve = curve ?? defaultCurve;
            this.completeMessage = completeMessage;
            this.completeArgument = completeArgument;
            this.completeReceiver = completeReceiver;
            this.startMessage = startMessage;
            this.startArgument = startArgument;
            this.startReceiver = startReceiver;
            this.updateMessage = updateMessage;
            this.updateArgument = updateArgument;
            this.updateReceiver = updateReceiver;
            this.kind = kind;
            this.swapFirst = swapFirst;
            hasX = hasY = hasZ = false;
            byAmount = useWorld = isPath = multiplied = false;
            x = y = z = 0f;
            alpha = volume = pitch = faceRate = 0f;
            clip = null;
            source = null;
            waypoints = null;
            faceTransform = null;
            repeatMode = LoopType.Once;
            facePoint = null;
            alignToPath = true;
            spreadToChildren = true;
            space = (int)TransformSpace.Self;
            axisMask = AxisType.XYZ;
        }

        public void InitTransform(float? duration, float defaultDuration, float? delay, float defaultDelay,
                                  EasingType? curve, EasingType defaultCurve, string completeMessage,
                                  object completeArgument, FunctionType kind, bool swapFirst,
                                  float? x, float? y, float? z, bool byAmount, bool useWorld, bool multiplied,
                                  bool spreadToChildren, GameObject completeReceiver, LoopType repeatMode,
                                  Transform faceTransform, Vector3? facePoint, AxisType? axisMask,
                                  float? faceRate, float defaultFaceRate,
                                  string startMessage, object startArgument, GameObject startReceiver,
                                  string updateMessage, object updateArgument, GameObject updateReceiver)
        {
            InitCommon(duration, defaultDuration, delay, defaultDelay, curve, defaultCurve, completeMessage,
                       completeArgument, kind, swapFirst, completeReceiver, startMessage, startArgument,
                       startReceiver, updateMessage, updateArgument, updateReceiver);
            hasX = x.HasValue;
            hasY = y.HasValue;
            hasZ = z.HasValue;
            this.x = x ?? 0f;
            this.y = y ?? 0f;
            this.z = z ?? 0f;
            this.byAmount = byAmount;
            SetSpace(useWorld);
            this.multiplied = multiplied;
            this.repeatMode = repeatMode;
            this.spreadToChildren = spreadToChildren;
            this.faceTransform = faceTransform;
            this.facePoint = facePoint;
            this.axisMask = axisMask ?? AxisType.XYZ;
            this.faceRate = faceRate ?? defaultFaceRate;
        }

        // A path tween, like the audio and clip tweens, never spreads to the children: the children
        // would share the caller's waypoint list and each insert its own start into it.
        public void InitPath(float? duration, float defaultDuration, float? delay, float defaultDelay,
                             EasingType? curve, EasingType defaultCurve, string completeMessage,
                             object completeArgument, FunctionType kind, bool swapFirst,
                             List<Vector3> waypoints, bool useWorld, GameObject completeReceiver,
                             LoopType repeatMode, bool alignToPath, Vector3? facePoint, Transform faceTransform,
                             AxisType? axisMask, float? faceRate, float defaultFaceRate,
                             string startMessage, object startArgument, GameObject startReceiver,
                             string updateMessage, object updateArgument, GameObject updateReceiver)
        {
            InitCommon(duration, defaultDuration, delay, defaultDelay, curve, defaultCurve, completeMessage,
                       completeArgument, kind, swapFirst, completeReceiver, startMessage, startArgument,
                       startReceiver, updateMessage, updateArgument, updateReceiver);
            SetSpace(useWorld);
            isPath = true;
            this.waypoints = waypoints;
            this.repeatMode = repeatMode;
            this.alignToPath = alignToPath && !facePoint.HasValue && faceTransform == null;
            this.faceTransform = faceTransform;
            this.facePoint = facePoint;
            this.axisMask = axisMask ?? AxisType.XYZ;
            this.faceRate = faceRate ?? defaultFaceRate;
            spreadToChildren = false;
        }

        public void InitValue(float? duration, float defaultDuration, float? delay, float defaultDelay,
                              EasingType? curve, EasingType defaultCurve, string completeMessage,
                              object completeArgument, FunctionType kind, bool swapFirst,
                              float? alpha, float defaultAlpha, bool spreadToChildren,
                              GameObject completeReceiver, LoopType repeatMode,
                              string startMessage, object startArgument, GameObject startReceiver,
                              string updateMessage, object updateArgument, GameObject updateReceiver)
        {
            InitCommon(duration, defaultDuration, delay, defaultDelay, curve, defaultCurve, completeMessage,
                       completeArgument, kind, swapFirst, completeReceiver, startMessage, startArgument,
                       startReceiver, updateMessage, updateArgument, updateReceiver);
            this.alpha = alpha ?? defaultAlpha;
            this.spreadToChildren = spreadToChildren;
            this.repeatMode = repeatMode;
        }

        public void InitAudio(float? duration, float defaultDuration, float? delay, float defaultDelay,
                              EasingType? curve, EasingType defaultCurve, string completeMessage,
                              object completeArgument, FunctionType kind, bool swapFirst,
                              float? volume, float defaultVolume, float? pitch, float defaultPitch,
                              AudioClip clip, AudioSource source, GameObject completeReceiver,
                              string startMessage, object startArgument, GameObject startReceiver,
                              string updateMessage, object updateArgument, GameObject updateReceiver)
        {
            InitCommon(duration, defaultDuration, delay, defaultDelay, curve, defaultCurve, completeMessage,
                       completeArgument, kind, swapFirst, completeReceiver, startMessage, startArgument,
                       startReceiver, updateMessage, updateArgument, updateReceiver);
            this.volume = volume ?? defaultVolume;
            this.pitch = pitch ?? defaultPitch;
            this.clip = clip;
            this.source = source;
            spreadToChildren = false;
        }

        void SetSpace(bool useWorld)
        {
            this.useWorld = useWorld;
            space = (int)(useWorld ? TransformSpace.World : TransformSpace.Self);
        }
    }

    // Defaults that the entry points read when the caller leaves a setting out; scripts may change
    // them at any time, which affects only tweens built afterwards.
    public static float clipDefaultDelay = 0f;
    public static float clipDefaultVolume = 1f;
    public static float clipDefaultPitch = 1f;
    public static float audioDefaultDuration = 1f;
    public static float audioDefaultDelay = 0f;
    public static EasingType audioDefaultCurve = EasingType.Linear;
    public static float audioDefaultVolume = 1f;
    public static float audioDefaultPitch = 1f;
    public static float jitterDefaultDuration = 1f;
    public static float jitterDefaultDelay = 0f;
    public static float impulseRotationDefaultDuration = 1f;
    public static float impulseRotationDefaultDelay = 0f;
    public static float impulsePositionDefaultDuration = 1f;
    public static float impulsePositionDefaultDelay = 0f;
    public static float impulseScaleDefaultDuration = 1f;
    public static float impulseScaleDefaultDelay = 0f;
    public static float alphaDefaultDuration = 1f;
    public static float alphaDefaultDelay = 0f;
    public static EasingType alphaDefaultCurve = EasingType.Linear;
    public static float moveDefaultDuration = 1f;
    public static float moveDefaultDelay = 0f;
    public static EasingType moveDefaultCurve = EasingType.CubicInOut;
    public static float moveDefaultFaceRate = 8f;
    public static float faceDefaultDuration = 1f;
    public static float faceDefaultDelay = 0f;
    public static EasingType faceDefaultCurve = EasingType.CubicInOut;
    public static float pathDefaultDuration = 1f;
    public static float pathDefaultDelay = 0f;
    public static EasingType pathDefaultCurve = EasingType.CubicInOut;
    public static float pathDefaultFaceRate = 8f;
    public static float scaleDefaultDuration = 1f;
    public static float scaleDefaultDelay = 0f;
    public static EasingType scaleDefaultCurve = EasingType.CubicInOut;
    public static float rotateDefaultDuration = 1f;
    public static float rotateDefaultDelay = 0f;
    public static EasingType rotateDefaultCurve = EasingType.CubicInOut;
    public static float tintDefaultDuration = 1f;
    public static float tintDefaultDelay = 0f;
    public static EasingType tintDefaultCurve = EasingType.Linear;
    public static float lookDefaultRate = 3f;
    public static float smoothMoveDefaultTime = 0.05f;
}
