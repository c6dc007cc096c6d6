using System;
using System.Collections;
using VemtaEngine;
using Object = VemtaEngine.Object;

// A tween: one component on the game object it animates, carrying its settings record. Its start
// coroutine spreads it to the children, waits the delay, displaces older tweens of its kind, sends
// the start callback and hands over to the step coroutine of its kind; the tween removes itself
// when it is done. There is no registry: the components on a game object are the running tweens.
public partial class MotionTween : MonoBehaviour
{
    public Arguments args;
    public Transform cachedTransform;
    public bool isRunning;
    public bool stopRequested;
    public bool madeKinematic;

    // This tween found a rigidbody and keeps it kinematic while it runs, whether it set the flag
    // itself or found it set by another tween; the last such tween to go releases it.
    bool holdsBodyGuard;
    // Destroyed by the library: no longer a candidate to inherit the body guard.
    bool leaving;

    // Settings that could never finish or would write non-finite values into the transform, the
    // colour or the audio source (and so into every child) are refused with an error.
    public static void Launch(GameObject target, Arguments record)
    {
        string refusal = record.Refusal();
        if (refusal != null)
        {
            Debug.LogError("MotionTween: " + refusal + "; nothing was launched.");
            return;
        }
        MotionTween tween = (MotionTween)target.AddComponent(typeof(MotionTween));
        tween.args = record;
    }

    const string kRotateGuiError = "MotionTween: a rotate tween cannot turn a GUI texture or GUI text; nothing was launched.";

    // The builders of the transform, move and face families: a rotate family refuses a target with
    // a GUI texture or GUI text before anything else, then the record is filled and launched.
    static void LaunchTransform(GameObject target, FunctionType kind, bool swapFirst, bool byAmount, bool useWorld,
                                bool multiplied, float? duration, float defaultDuration, float? startDelay,
                                float defaultDelay, EasingType? curve, EasingType defaultCurve,
                                float? x, float? y, float? z, string completeMessage, object completeArgument,
                                GameObject completeReceiver, LoopType repeatMode, bool spreadToChildren,
                                Transform faceTransform, Vector3? facePoint, AxisType? axisMask, float? faceRate,
                                float defaultFaceRate, string startMessage, object startArgument,
                                GameObject startReceiver, string updateMessage, object updateArgument,
                                GameObject updateReceiver)
    {
        if (kind == FunctionType.Rotate)
        {
            Component texture = target.GetComponent(typeof(GUITexture));
            Component text = target.GetComponent(typeof(GUIText));
            if (texture != null || text != null)
            {
                Debug.LogError(kRotateGuiError);
                return;
            }
        }
        Arguments record = new Arguments();
        record.InitTransform(duration, defaultDuration, startDelay, defaultDelay, curve, defaultCurve,
                             completeMessage, completeArgument, kind, swapFirst, x, y, z, byAmount, useWorld,
                             multiplied, spreadToChildren, completeReceiver, repeatMode, faceTransform, facePoint,
                             axisMask, faceRate, defaultFaceRate, startMessage, startArgument, startReceiver,
                             updateMessage, updateArgument, updateReceiver);
        Launch(target, record);
    }

    public IEnumerator Start()
    {
        cachedTransform = transform;
        if (!isRunning && args.spreadToChildren)
            SpreadToChildren();

        if (args.startDelay > 0f)
            yield return new WaitForSeconds(args.startDelay);

        StopConflictingTweens();
        isRunning = true;
        SendCallback();

        switch (args.kind)
        {
            case FunctionType.Alpha:
                // An object without a colour (a child of a spreading tween without a renderer)
                // has nothing to fade: its tween ends at once.
                if (guiTexture != null || gameObject.GetComponent(typeof(Renderer)) != null)
                    StartCoroutine(AlphaStep());
                else
                    End();
                break;
            case FunctionType.Move:
                MakeKinematic();
                StartCoroutine(args.isPath ? PathStep() : MoveStep());
                break;
            case FunctionType.Scale:
                MakeKinematic();
                StartCoroutine(ScaleStep());
                break;
            case FunctionType.Rotate:
                MakeKinematic();
                StartCoroutine(RotateStep());
                break;
            case FunctionType.ImpulsePosition:
                MakeKinematic();
                StartCoroutine(ImpulsePositionStep());
                break;
            case FunctionType.ImpulseRotation:
                MakeKinematic();
                StartCoroutine(ImpulseRotationStep());
                break;
            case FunctionType.ImpulseScale:
                MakeKinematic();
                StartCoroutine(ImpulseScaleStep());
                break;
            case FunctionType.Jitter:
                MakeKinematic();
                StartCoroutine(JitterStep());
                break;
            case FunctionType.Tint:
                StartCoroutine(TintStep());
                break;
            case FunctionType.Audio:
                StartCoroutine(AudioStep());
                break;
            case FunctionType.PlayClip:
                StartCoroutine(PlayClipStep());
                break;
            case FunctionType.Face:
                FaceAsRotate();
                break;
        }
        yield return -1;
    }

    void SpreadToChildren()
    {
        IEnumerator children = cachedTransform.GetEnumerator();
        try
        {
            while (children.MoveNext())
            {
                Transform child = (Transform)children.Current;
                Arguments copy = args;
                copy.completeMessage = null;
                copy.startMessage = null;
                copy.updateMessage = null;
                Launch(child.gameObject, copy);
            }
        }
        finally
        {
            IDisposable disposable = children as IDisposable;
            if (disposable != null)
                disposable.Dispose();
        }
    }

    public void RequestStop()
    {
        stopRequested = true;
    }

    public static void StopAll(GameObject target)
    {
        foreach (Component component in target.GetComponents(typeof(MotionTween)))
            ((MotionTween)component).RequestStop();
    }

    public static void StopKind(GameObject target, FunctionType kind)
    {
        foreach (Component component in target.GetComponents(typeof(MotionTween)))
        {
            MotionTween tween = (MotionTween)component;
            if (tween.args.kind == kind)
                tween.RequestStop();
        }
    }

    public static int Count(GameObject target)
    {
        return target.GetComponents(typeof(MotionTween)).Length;
    }

    public void StopConflictingTweens()
    {
        Component[] tweens = GetComponents(typeof(MotionTween));
        if (tweens.Length <= 1)
            return;
        foreach (Component component in tweens)
        {
            MotionTween other = (MotionTween)component;
            if (other != this && other.isRunning && other.args.kind == args.kind)
                other.End();
        }
    }

    // The component removes itself; its coroutines stop with it.
    void End()
    {
        leaving = true;
        Object.Destroy(this);
    }

    public void SendCallback()
    {
        Send(args.startMessage, args.startArgument, args.startReceiver);
    }

    public void SendCompleteCallback()
    {
        Send(args.completeMessage, args.completeArgument, args.completeReceiver);
    }

    public void SendUpdateCallback()
    {
        Send(args.updateMessage, args.updateArgument, args.updateReceiver);
    }

    void Send(string message, object argument, GameObject receiver)
    {
        if (message == null)
            return;
        if (receiver == null)
            SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
        else
            receiver.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    public void MakeKinematic()
    {
        Rigidbody body = (Rigidbody)cachedTransform.gameObject.GetComponent(typeof(Rigidbody));
        if (body == null)
            return;
        holdsBodyGuard = true;
        if (!body.isKinematic)
        {
            body.isKinematic = true;
            madeKinematic = true;
        }
    }

    // A tween that set the flag hands the duty to another tween still holding the guard on the
    // same body (one that displaced it, or one of another kind); only the last one releases it.
    public void RestoreKinematic()
    {
        if (!madeKinematic)
            return;
        madeKinematic = false;
        foreach (Component component in GetComponents(typeof(MotionTween)))
        {
            MotionTween other = (MotionTween)component;
            if (other != this && !other.leaving && other.holdsBodyGuard)
            {
                other.madeKinematic = true;
                return;
            }
        }
        Rigidbody body = (Rigidbody)GetComponent(typeof(Rigidbody));
        if (body != null)
            body.isKinematic = false;
    }

    void OnDestroy()
    {
        leaving = true;
        RestoreKinematic();
    }
}
