// Script behaviours whose engine calls are recorded in BehaviourTrace, read back by the native
// behaviour, coroutine and message tests.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VemtaEngine;

public static class BehaviourTrace
{
    static List<string> s_Lines = new List<string>();

    public static void Add(string line)
    {
        s_Lines.Add(line);
    }

    // The lines recorded since the last call, joined by "|".
    public static string Take()
    {
        string text = string.Join("|", s_Lines.ToArray());
        s_Lines.Clear();
        return text;
    }
}

public class LifecycleScript : MonoBehaviour
{
    void Awake() { BehaviourTrace.Add(GetType().Name + ".Awake"); }
    void OnEnable() { BehaviourTrace.Add(GetType().Name + ".OnEnable"); }
    void Start() { BehaviourTrace.Add(GetType().Name + ".Start"); }
    void Update() { BehaviourTrace.Add(GetType().Name + ".Update"); }
    void FixedUpdate() { BehaviourTrace.Add(GetType().Name + ".FixedUpdate"); }
    void LateUpdate() { BehaviourTrace.Add(GetType().Name + ".LateUpdate"); }
    void OnDisable() { BehaviourTrace.Add(GetType().Name + ".OnDisable"); }
    void OnDestroy() { BehaviourTrace.Add(GetType().Name + ".OnDestroy"); }
}

// A second class so that two behaviours tell their lines apart.
public class OtherLifecycleScript : LifecycleScript
{
}

public class StartOnlyScript : MonoBehaviour
{
    void Awake() { BehaviourTrace.Add(GetType().Name + ".Awake"); }
    void Start() { BehaviourTrace.Add(GetType().Name + ".Start"); }
}

public class OtherStartOnlyScript : StartOnlyScript
{
}

public class DisableOnlyScript : MonoBehaviour
{
    void Awake() { BehaviourTrace.Add("DisableOnly.Awake"); }
    void OnDisable() { BehaviourTrace.Add("DisableOnly.OnDisable"); }
}

public class ThrowingUpdateScript : MonoBehaviour
{
    void Update()
    {
        BehaviourTrace.Add("Throwing.Update");
        throw new InvalidOperationException("update failed");
    }
}

public class YieldNullScript : MonoBehaviour
{
    IEnumerator Start()
    {
        BehaviourTrace.Add("co.0");
        yield return null;
        BehaviourTrace.Add("co.1");
        yield return null;
        BehaviourTrace.Add("co.2");
    }

    void Update() { BehaviourTrace.Add("Update"); }
}

public class CoroutineScript : MonoBehaviour
{
    public AsyncOperation operation;

    IEnumerator Seconds()
    {
        BehaviourTrace.Add("seconds.begin");
        yield return new WaitForSeconds(1.0f);
        BehaviourTrace.Add("seconds.end");
    }

    IEnumerator Fixed()
    {
        yield return new WaitForFixedUpdate();
        BehaviourTrace.Add("fixed");
    }

    IEnumerator EndOfFrame()
    {
        yield return new WaitForEndOfFrame();
        BehaviourTrace.Add("endofframe");
    }

    IEnumerator Loop()
    {
        while (true)
        {
            BehaviourTrace.Add("loop");
            yield return null;
        }
    }

    IEnumerator Outer()
    {
        BehaviourTrace.Add("outer.begin");
        yield return StartCoroutine("Inner");
        BehaviourTrace.Add("outer.end");
    }

    IEnumerator Inner()
    {
        BehaviourTrace.Add("inner.0");
        yield return null;
        BehaviourTrace.Add("inner.1");
    }

    IEnumerator Finished()
    {
        BehaviourTrace.Add("finished");
        yield break;
    }

    IEnumerator WaitForOperation()
    {
        BehaviourTrace.Add("operation.begin");
        yield return operation;
        BehaviourTrace.Add("operation.end");
    }

    IEnumerator Throwing()
    {
        BehaviourTrace.Add("throwing.0");
        yield return null;
        throw new InvalidOperationException("step failed");
    }

    public Coroutine shared;

    IEnumerator WaitForShared()
    {
        BehaviourTrace.Add("shared.begin");
        yield return shared;
        BehaviourTrace.Add("shared.end");
    }

    IEnumerator StopsItself()
    {
        BehaviourTrace.Add("stop.0");
        yield return null;
        StopAllCoroutines();
        BehaviourTrace.Add("stop.1");
        yield return null;
        BehaviourTrace.Add("never");
    }

    IEnumerator WithArgument(int count)
    {
        BehaviourTrace.Add("argument " + count);
        yield return null;
    }

    IEnumerator WaitFor(float seconds)
    {
        BehaviourTrace.Add("wait.begin");
        yield return new WaitForSeconds(seconds);
        BehaviourTrace.Add("wait.end");
    }

    public WWW download;

    IEnumerator WaitForDownload()
    {
        BehaviourTrace.Add("download.begin");
        yield return download;
        BehaviourTrace.Add("download.end " + (download.error == null ? "ok" : download.error));
    }

    // Stops every coroutine of its behaviour, itself included, once the download is done.
    IEnumerator WaitForDownloadThenStopAll()
    {
        yield return download;
        BehaviourTrace.Add("download.stopping");
        StopAllCoroutines();
    }

    // A form post to the URL, as a script makes it.
    public void StartDownload(string url)
    {
        WWWPostForm form = new WWWPostForm();
        form.AddField("a", "1");
        form.AddField("b", "x y");
        download = new WWW(url, form);
    }

    public iPhoneKeyboard keyboard;

    IEnumerator WaitForKeyboard()
    {
        BehaviourTrace.Add("keyboard.begin");
        yield return keyboard;
        BehaviourTrace.Add("keyboard.shown");
        yield return keyboard;
        BehaviourTrace.Add("keyboard.again");
    }
}

public class MessageScript : MonoBehaviour
{
    void OnLevelWasLoaded(int level) { BehaviourTrace.Add("level " + level); }
    void OnApplicationPause(object paused) { BehaviourTrace.Add("pause " + paused.GetType().Name + " " + paused); }
    void OnJointBreak(float force) { BehaviourTrace.Add("break x10 " + (int)(force * 10)); }
    void OnParticleCollision(GameObject other) { BehaviourTrace.Add("particle " + (other.GetInstanceID() != 0)); }
    void OnBecameVisible() { BehaviourTrace.Add("visible"); }
    void OnWillRenderObject() { BehaviourTrace.Add("willrender"); }
    void OnControllerColliderHit(MessageScript other) { BehaviourTrace.Add("hit"); }

    void TakeInt(int value) { BehaviourTrace.Add("int " + value); }
    void TakeFloat(float value) { BehaviourTrace.Add("float x100 " + (int)(value * 100)); }
    void TakeDouble(double value) { BehaviourTrace.Add("double x100 " + (int)(value * 100)); }
    void TakeString(string value) { BehaviourTrace.Add("string " + value); }
    void TakeBehaviour(MonoBehaviour value) { BehaviourTrace.Add("behaviour " + value.GetInstanceID()); }
    void TakeTwo(int a, int b) { BehaviourTrace.Add("two"); }
    void TakeEnumerable(IEnumerable values) { BehaviourTrace.Add("enumerable " + (values is string)); }
}

public class ObjectMessageScript : MonoBehaviour
{
    void OnLevelWasLoaded(object level) { BehaviourTrace.Add("level " + level.GetType().Name + " " + level); }
    void OnJointBreak(object force) { BehaviourTrace.Add("break " + force.GetType().Name); }
}

// Reaches the native converters from managed code, so that their exceptions reach a managed caller.
public static class ConverterProbe
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int MonoBehaviourID(VemtaEngine.Object wrapper);
}

public class ValidateScript : MonoBehaviour
{
    void OnValidate() { BehaviourTrace.Add("OnValidate"); }
}

public class ImageEffectScript : MonoBehaviour
{
    void Start() { BehaviourTrace.Add("ImageEffect.Start"); }
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        BehaviourTrace.Add("image " + ((object)source == null) + " " + ((object)destination == null));
    }
}

public class AssetScript : ScriptableObject
{
    void OnEnable() { BehaviourTrace.Add("Asset.OnEnable"); }
    void Awake() { BehaviourTrace.Add("Asset.Awake"); }
    void OnDisable() { BehaviourTrace.Add("Asset.OnDisable"); }
}

public static class FinalizeForTests
{
    // Collects, and runs the finalizers of what was collected, before the caller goes on.
    public static void CollectAndFinalize()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }
}

// Hears the camera's "OnRenderObject"; the second one disables itself while it does.
public class RenderObjectScript : MonoBehaviour
{
    void OnRenderObject() { BehaviourTrace.Add(GetType().Name + ".OnRenderObject"); }
}

public class SelfDisablingRenderObjectScript : MonoBehaviour
{
    void OnRenderObject()
    {
        BehaviourTrace.Add(GetType().Name + ".OnRenderObject");
        enabled = false;
    }
}
