using System.Collections;
using VemtaEngine;
using Object = VemtaEngine.Object;

// The step coroutines: each reads its start from the target, steps once per frame while the
// progress is below 1 and no stop is asked for, then writes the exact end value, sends the
// complete callback and repeats, runs back or removes the component.
public partial class MotionTween
{
    const string kMoveLogLabel = "MotionTween moved by ";
    // What a step yields to wait one frame: one boxed integer for every step of every tween.
    static readonly object kNextFrame = 0;

    // Progress advances by deltaTime / duration in double and is stored as a float.
    static float Advance(float t, float duration)
    {
        return (float)(t + (double)Time.deltaTime * (1.0 / duration));
    }

    Vector3 Position
    {
        get { return args.useWorld ? cachedTransform.position : cachedTransform.localPosition; }
        set
        {
            if (args.useWorld)
                cachedTransform.position = value;
            else
                cachedTransform.localPosition = value;
        }
    }

    Vector3 Euler
    {
        get { return args.useWorld ? cachedTransform.eulerAngles : cachedTransform.localEulerAngles; }
    }

    Quaternion Rotation
    {
        get { return args.useWorld ? cachedTransform.rotation : cachedTransform.localRotation; }
        set
        {
            if (args.useWorld)
                cachedTransform.rotation = value;
            else
                cachedTransform.localRotation = value;
        }
    }

    TransformSpace Space
    {
        get { return (TransformSpace)args.space; }
    }

    Vector3 Given
    {
        get { return new Vector3(args.x, args.y, args.z); }
    }

    static Vector3 EasePerAxis(EasingFunction ease, Vector3 start, Vector3 end, float t)
    {
        return new Vector3(ease(start.x, end.x, t), ease(start.y, end.y, t), ease(start.z, end.z, t));
    }

    public void FillUnsetAxes(Vector3 current)
    {
        if (!args.hasX)
            args.x = current.x;
        if (!args.hasY)
            args.y = current.y;
        if (!args.hasZ)
            args.z = current.z;
    }

    public Vector3 SwapVector(Vector3 value)
    {
        Vector3 given = Given;
        args.x = value.x;
        args.y = value.y;
        args.z = value.z;
        return given;
    }

    public static void LogVector(string label, Vector3 v)
    {
        Debug.Log(label + v.x.ToString("R") + ", " + v.y.ToString("R") + ", " + v.z.ToString("R"));
    }

    // Ends a run that was not stopped: repeat from the start coroutine, or remove the component.
    void FinishRun(bool repeats)
    {
        if (repeats)
            StartCoroutine(Start());
        else
            End();
    }

    bool Repeats
    {
        get { return args.duration > 0f && (args.repeatMode == LoopType.Repeat || args.repeatMode == LoopType.Alternate); }
    }

    public void SwapPosition()
    {
        Position = SwapVector(Position);
    }

    public IEnumerator MoveStep()
    {
        Vector3 start, end;
        if (args.byAmount)
        {
            end = Given;
            start = Vector3.zero;
        }
        else
        {
            FillUnsetAxes(Position);
            if (args.swapFirst)
            {
                SwapPosition();
                if (HasFaceTransform)
                    FaceTween(gameObject, 0f, 0f, args.faceTransform.position);
                else if (args.facePoint.HasValue)
                    FaceTween(gameObject, 0f, 0f, args.facePoint.Value);
            }
            end = Given;
            start = Position;
        }
        EasingFunction ease = EasingFor(args.curve);
        Vector3 previous = start;
        if (args.duration > 0f)
        {
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                Vector3 c = EasePerAxis(ease, start, end, t);
                if (args.byAmount)
                {
                    LogVector(kMoveLogLabel, c - previous);
                    cachedTransform.Translate(c - previous, Space);
                }
                else
                {
                    Position = c;
                }
                previous = c;
                FaceWhileMoving();
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
        }
        if (stopRequested)
        {
            End();
            yield break;
        }
        if (args.byAmount)
            cachedTransform.Translate(EasePerAxis(ease, start, end, 1f) - previous, Space);
        else
            Position = end;
        SendCompleteCallback();
        if (Repeats && args.repeatMode == LoopType.Repeat)
            Position = start;
        else if (Repeats)
            SetGiven(start);
        FinishRun(Repeats);
    }

    // A face transform that was never set is skipped without asking the engine; a set one that
    // has been destroyed counts as none.
    bool HasFaceTransform
    {
        get { return !ReferenceEquals(args.faceTransform, null) && args.faceTransform != null; }
    }

    void FaceWhileMoving()
    {
        if (HasFaceTransform)
            LookUpdate(gameObject, args.faceTransform.position, args.faceRate, args.axisMask, !args.useWorld);
        else if (args.facePoint.HasValue)
            LookUpdate(gameObject, args.facePoint.Value, args.faceRate, args.axisMask, !args.useWorld);
    }

    public void SwapScale()
    {
        cachedTransform.localScale = SwapVector(cachedTransform.localScale);
    }

    public IEnumerator ScaleStep()
    {
        Vector3 end;
        Vector3 scale = cachedTransform.localScale;
        if (args.byAmount && args.multiplied)
        {
            end = new Vector3(scale.x * (args.hasX ? args.x : 1f), scale.y * (args.hasY ? args.y : 1f),
                              scale.z * (args.hasZ ? args.z : 1f));
        }
        else if (args.byAmount)
        {
            end = scale + Given;
        }
        else
        {
            FillUnsetAxes(scale);
            if (args.swapFirst)
                SwapScale();
            end = Given;
        }
        Vector3 start = cachedTransform.localScale;
        EasingFunction ease = EasingFor(args.curve);
        if (args.duration > 0f)
        {
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                cachedTransform.localScale = EasePerAxis(ease, start, end, t);
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
        }
        if (stopRequested)
        {
            End();
            yield break;
        }
        cachedTransform.localScale = end;
        SendCompleteCallback();
        if (Repeats && args.repeatMode == LoopType.Repeat)
            cachedTransform.localScale = start;
        else if (Repeats)
            SetGiven(start);
        FinishRun(Repeats);
    }

    void SetGiven(Vector3 value)
    {
        args.x = value.x;
        args.y = value.y;
        args.z = value.z;
    }

    public void SwapRotation()
    {
        Vector3 given = SwapVector(Euler);
        if (args.useWorld)
            cachedTransform.eulerAngles = given;
        else
            cachedTransform.localEulerAngles = given;
    }

    public IEnumerator RotateStep()
    {
        Vector3 a0 = Euler;
        Vector3 end;
        if (args.byAmount)
        {
            end = args.multiplied ? Given * 360f : Given;
        }
        else
        {
            FillUnsetAxes(a0);
            if (args.swapFirst)
                SwapRotation();
            end = new Vector3(AngleLerp(a0.x, args.x, 1f), AngleLerp(a0.y, args.y, 1f), AngleLerp(a0.z, args.z, 1f));
        }
        Vector3 start = Euler;
        Quaternion startRotation = Quaternion.Euler(start);
        Quaternion endRotation = Quaternion.Euler(end);
        Vector3 previous = Vector3.zero;
        EasingFunction ease = EasingFor(args.curve);
        if (args.duration > 0f)
        {
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                if (args.byAmount)
                {
                    Vector3 c = EasePerAxis(ease, Vector3.zero, end, t);
                    cachedTransform.Rotate(c - previous, Space);
                    previous = c;
                }
                else
                {
                    Rotation = Quaternion.Slerp(startRotation, endRotation, ease(0f, 1f, t));
                }
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
        }
        if (stopRequested)
        {
            End();
            yield break;
        }
        if (args.byAmount)
            cachedTransform.Rotate(EasePerAxis(ease, Vector3.zero, end, 1f) - previous, Space);
        else
            Rotation = Quaternion.Euler(end);
        SendCompleteCallback();
        if (Repeats && args.repeatMode == LoopType.Repeat)
        {
            Rotation = startRotation;
        }
        else if (Repeats)
        {
            SetGiven(start);
            args.hasX = args.hasY = args.hasZ = true;
        }
        FinishRun(Repeats);
    }

    public IEnumerator ImpulsePositionStep()
    {
        if (args.duration > 0f)
        {
            Vector3 start = Position;
            Vector3 previous = Vector3.zero;
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                Vector3 offset = Impulse(Given, t);
                cachedTransform.Translate(offset - previous, Space);
                previous = offset;
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
            Position = start;
        }
        EndOnce();
    }

    public IEnumerator ImpulseRotationStep()
    {
        if (args.duration > 0f)
        {
            Vector3 amount = Given * 360f;
            Vector3 start = cachedTransform.localEulerAngles;
            Vector3 previous = Vector3.zero;
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                Vector3 c = Impulse(amount, t);
                cachedTransform.Rotate(c - previous, Space);
                previous = c;
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
            cachedTransform.localRotation = Quaternion.Euler(start);
        }
        EndOnce();
    }

    public IEnumerator ImpulseScaleStep()
    {
        if (args.duration > 0f)
        {
            Vector3 start = cachedTransform.localScale;
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                cachedTransform.localScale = start + Impulse(Given, t);
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
            cachedTransform.localScale = start;
        }
        EndOnce();
    }

    static Vector3 Impulse(Vector3 amount, float t)
    {
        return new Vector3(ImpulseCurve(Mathf.Abs(amount.x), t) * Mathf.Sign(amount.x),
                           ImpulseCurve(Mathf.Abs(amount.y), t) * Mathf.Sign(amount.y),
                           ImpulseCurve(Mathf.Abs(amount.z), t) * Mathf.Sign(amount.z));
    }

    public IEnumerator JitterStep()
    {
        if (args.duration > 0f)
        {
            Vector3 amount = Given;
            Vector3 start = Position;
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                if (t <= 0f)
                    Position = start + amount;
                else
                    Position = start + new Vector3(Random.Range(-amount.x, amount.x), Random.Range(-amount.y, amount.y),
                                                   Random.Range(-amount.z, amount.z));
                SendUpdateCallback();
                yield return kNextFrame;
                t = Advance(t, args.duration);
                amount = Given * (1f - t);
            }
            Position = start;
        }
        EndOnce();
    }

    // The kinds that never repeat: the complete callback unless stopped, then the component goes.
    void EndOnce()
    {
        if (!stopRequested)
            SendCompleteCallback();
        End();
    }

    public IEnumerator AudioStep()
    {
        if (args.source == null)
            args.source = audio;
        AudioSource source = args.source;
        if (args.swapFirst)
            SwapAudio();
        float endVolume = args.volume;
        float endPitch = args.pitch;
        if (args.duration > 0f)
        {
            float startVolume = source.volume;
            float startPitch = source.pitch;
            EasingFunction ease = EasingFor(args.curve);
            float t = 0f;
            while (t < 1f && !stopRequested)
            {
                source.volume = ease(startVolume, endVolume, t);
                source.pitch = ease(startPitch, endPitch, t);
                yield return kNextFrame;
                t = Advance(t, args.duration);
            }
        }
        if (!stopRequested)
        {
            source.volume = endVolume;
            source.pitch = endPitch;
            SendCompleteCallback();
        }
        End();
    }

    public void SwapAudio()
    {
        AudioSource source = args.source;
        float volume = source.volume;
        float pitch = source.pitch;
        source.volume = args.volume;
        source.pitch = args.pitch;
        args.volume = volume;
        args.pitch = pitch;
    }

    // A wait that is not a finite positive number (pitch 0, a clip without length) ends the tween
    // in the next frame instead of never.
    public IEnumerator PlayClipStep()
    {
        AudioSource source = audio;
        if (source == null)
        {
            source = (AudioSource)gameObject.AddComponent("AudioSource");
            source.playOnAwake = false;
        }
        if (args.clip == null)
            args.clip = source.clip;
        source.clip = args.clip;
        source.volume = args.volume;
        source.pitch = args.pitch;
        source.PlayOneShot(args.clip);
        float wait = args.clip.length / args.pitch;
        if (wait > 0f && !float.IsInfinity(wait))
            yield return new WaitForSeconds(wait);
        else
            yield return kNextFrame;
        EndOnce();
    }

    // Turns the facing into a Rotate tween towards the point on the axes of the mask, and goes.
    public void FaceAsRotate()
    {
        Vector3 point = args.faceTransform != null ? args.faceTransform.position : args.facePoint.Value;
        Vector3 a0 = Euler;
        cachedTransform.LookAt(point, Vector3.up);
        Vector3 a1 = Euler;
        SetEuler(a0);
        if ((args.axisMask & AxisType.X) == 0)
            a1.x = a0.x;
        if ((args.axisMask & AxisType.Y) == 0)
            a1.y = a0.y;
        if ((args.axisMask & AxisType.Z) == 0)
            a1.z = a0.z;
        Arguments copy = args;
        copy.startDelay = 0f;
        copy.kind = FunctionType.Rotate;
        copy.x = a1.x;
        copy.y = a1.y;
        copy.z = a1.z;
        copy.hasX = copy.hasY = copy.hasZ = true;
        Launch(gameObject, copy);
        End();
    }

    void SetEuler(Vector3 angles)
    {
        if (args.useWorld)
            cachedTransform.eulerAngles = angles;
        else
            cachedTransform.localEulerAngles = angles;
    }
}
