// Scripts that drive the object, transform, application, time and logging API from managed code.
// Each entry returns a text that the native script-API tests compare.
using System;
using System.Collections;
using System.Threading;
using VemtaEngine;
using Object = VemtaEngine.Object;
using Random = VemtaEngine.Random;

public class DestroyProbe : MonoBehaviour
{
    public static string s_Trace = "";

    void OnDisable() { s_Trace += "OnDisable;"; }
    void OnDestroy() { s_Trace += "OnDestroy;"; }

    public void Ping(int value) { s_Trace += name + ".Ping" + value + ";"; }

    IEnumerator Waiting()
    {
        s_Trace += "Waiting.begin;";
        yield return null;
        s_Trace += "Waiting.end;";
    }
}

// The per-frame movement of a script: one position read and one write through the transform.
public static class ScriptTransformBenchFixture
{
    public static void MovePositions(Transform t, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Vector3 p = t.position;
            p.x += 0.001f;
            t.position = p;
        }
    }
}

public class ProbeAsset : ScriptableObject
{
    public int value = 3;
}

public static class ScriptApiFixtures
{
    static string Describe(Exception e)
    {
        return e.GetType().FullName + ":" + e.Message;
    }

    // Moves the object through the transform API and reads the world position back.
    public static string MoveThroughTransform(GameObject go)
    {
        Transform t = go.transform;
        t.position = new Vector3(1f, 2f, 3f);
        Vector3 local = t.localPosition;
        t.localPosition = new Vector3(local.x + 1f, local.y, local.z);
        Vector3 q = t.localPosition;
        return (int)q.x + "," + (int)q.y + "," + (int)q.z;
    }

    public static string CreateFindInstantiate()
    {
        GameObject made = new GameObject("ScriptMade");
        GameObject found = GameObject.Find("ScriptMade");
        string result = (object)found == (object)made ? "same" : "different";
        result += ";" + made.GetComponents(typeof(Component)).Length;
        result += ";" + (made.GetComponent(typeof(Transform)) == made.transform ? "transform" : "notransform");
        DestroyProbe probe = made.AddComponent<DestroyProbe>();
        result += ";" + (probe != null && made.GetComponent<DestroyProbe>() == probe ? "probe" : "noprobe");
        GameObject clone = (GameObject)Object.Instantiate(made, new Vector3(4f, 5f, 6f), new Quaternion(0f, 0f, 0f, 1f));
        Vector3 at = clone.transform.position;
        result += ";" + clone.name + "@" + (int)at.x + "," + (int)at.y + "," + (int)at.z;
        result += ";" + (clone.GetComponent<DestroyProbe>() != null ? "cloneprobe" : "noclone");
        GameObject unnamed = new GameObject();
        result += ";" + unnamed.name;
        return result;
    }

    public static GameObject MakeWithProbe(string name)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<DestroyProbe>();
        DestroyProbe.s_Trace = "";
        return go;
    }

    public static void DestroyObject(Object target)
    {
        Object.Destroy(target);
    }

    public static void DestroyObjectAfter(Object target, float delay)
    {
        Object.Destroy(target, delay);
    }

    // "null" or "alive", then what reading the name does.
    public static string Inspect(GameObject go)
    {
        string result = go == null ? "null" : "alive";
        result += (bool)go ? ";true" : ";false";
        try
        {
            result += ";" + go.name;
        }
        catch (Exception e)
        {
            result += ";" + Describe(e);
        }
        return result;
    }

    public static string TakeProbeTrace()
    {
        string trace = DestroyProbe.s_Trace;
        DestroyProbe.s_Trace = "";
        return trace;
    }

    public static string SetLayer(GameObject go, int layer)
    {
        go.layer = layer;
        return go.layer.ToString();
    }

    public static string SetTag(GameObject go, string tag)
    {
        try
        {
            go.tag = tag;
            return go.tag + ";" + go.CompareTag(tag);
        }
        catch (Exception e)
        {
            return Describe(e);
        }
    }

    public static string GetChild(GameObject go, int index)
    {
        try
        {
            return go.transform.GetChild(index).name;
        }
        catch (Exception e)
        {
            return Describe(e);
        }
    }

    public static string SendPing(GameObject go, int value)
    {
        go.SendMessage("Ping", value);
        return TakeProbeTrace().Replace(go.name + ".", "");
    }

    // A message nobody handles, from the game object or from its transform, with the option given.
    public static void SendUnhandled(GameObject go, bool fromComponent, bool required)
    {
        SendMessageOptions options = required ? SendMessageOptions.RequireReceiver : SendMessageOptions.DontRequireReceiver;
        if (fromComponent)
            go.transform.SendMessage("NoSuchMethod", null, options);
        else
            go.SendMessage("NoSuchMethod", null, options);
    }

    // "Lonely", a game object without scripts, below "Above" and above "Below", which answer Ping.
    public static GameObject MakeBetweenProbes()
    {
        GameObject above = new GameObject("Above");
        above.AddComponent<DestroyProbe>();
        GameObject lonely = new GameObject("Lonely");
        GameObject below = new GameObject("Below");
        below.AddComponent<DestroyProbe>();
        lonely.transform.parent = above.transform;
        below.transform.parent = lonely.transform;
        DestroyProbe.s_Trace = "";
        return lonely;
    }

    // Sends the message with the value 5 by one of the routes: 0 SendMessage, 1 the transform's
    // SendMessage, 2 SendMessageUpwards, 3 BroadcastMessage; answers who received it.
    public static string SendByRoute(GameObject go, int route, string method, bool required)
    {
        SendMessageOptions options = required ? SendMessageOptions.RequireReceiver : SendMessageOptions.DontRequireReceiver;
        switch (route)
        {
            case 0: go.SendMessage(method, 5, options); break;
            case 1: go.transform.SendMessage(method, 5, options); break;
            case 2: go.SendMessageUpwards(method, 5, options); break;
            default: go.BroadcastMessage(method, 5, options); break;
        }
        return TakeProbeTrace();
    }

    public static void Log(string message, Object context)
    {
        Debug.Log(message + (context != null ? "" : ""));
        Debug.LogWarning("warn:" + message);
        Debug.LogError("error:" + message, context);
    }

    public static string ApplicationAndTime()
    {
        return (int)Application.platform + ";" + Application.isEditor + ";" + Application.isPlaying + ";"
            + Application.vemtaVersion + ";" + Application.dataPath.EndsWith("Data") + ";"
            + Time.frameCount + ";" + (int)(Time.timeScale * 100f) + ";" + (int)Application.systemLanguage;
    }

    public static string CompareObjects(Object a, Object b)
    {
        return (a == b) + ";" + (a != b) + ";" + a.Equals(b) + ";" + (a == null) + ";" + (b == null);
    }

    // Whether the kept transform counts as null, then what reading and writing its place do.
    public static string UseKeptTransform(Transform kept)
    {
        string result = kept == null ? "null" : "alive";
        try
        {
            result += ";" + kept.position.x;
        }
        catch (NullReferenceException)
        {
            result += ";NullReferenceException";
        }
        try
        {
            kept.position = new Vector3(4f, 0f, 0f);
            result += ";set";
        }
        catch (NullReferenceException)
        {
            result += ";NullReferenceException";
        }
        return result;
    }

    public static string ComponentQueries(GameObject go)
    {
        string result = go.GetComponent(typeof(Component)) == go.transform ? "first" : "notfirst";
        result += ";" + (go.AddComponent(typeof(Transform)) == null ? "refused" : "added");
        result += ";" + (go.GetComponent("Transform") == go.transform ? "byname" : "nobyname");
        result += ";" + (go.GetComponent("DestroyProbe") == null ? "noscript" : "script");
        DestroyProbe probe = go.AddComponent<DestroyProbe>();
        result += ";" + (go.GetComponent("DestroyProbe") == probe ? "script" : "noscript");
        result += ";" + go.GetComponents<DestroyProbe>().Length + ";" + go.GetComponents(typeof(Behaviour)).Length;
        result += ";" + (probe.gameObject == go ? "owner" : "noowner") + ";" + (probe.transform == go.transform);
        result += ";" + (go.GetComponent(typeof(YieldInstruction)) == null ? "nonengine" : "engine");
        return result;
    }

    public static string TagsAndFind(GameObject go)
    {
        go.tag = "Player";
        string result = go.tag + ";" + go.CompareTag("Player") + ";" + go.transform.tag;
        result += ";" + (GameObject.FindWithTag("Player") == go) + ";" + GameObject.FindGameObjectsWithTag("Player").Length;
        go.tag = "Untagged";
        result += ";" + (GameObject.FindWithTag("Player") == null);
        return result;
    }

    // Parent to a destroyed transform keeps the world position and makes a root.
    public static string ParentTo(GameObject child, GameObject parent)
    {
        child.transform.position = new Vector3(5f, 0f, 0f);
        child.transform.parent = parent.transform;
        string result = (child.transform.parent == parent.transform) + ";" + (int)child.transform.position.x;
        result += ";" + child.transform.IsChildOf(parent.transform) + ";" + parent.transform.childCount;
        result += ";" + (parent.transform.GetChild(0) == child.transform);
        parent.transform.parent = child.transform;
        result += ";" + (parent.transform.parent == null);
        return result;
    }

    public static string ParentToDestroyed(GameObject child, Transform destroyed)
    {
        child.transform.parent = destroyed;
        return (child.transform.parent == null) + ";" + (int)child.transform.position.x;
    }

    public static string FindProbes()
    {
        DestroyProbe[] none = (DestroyProbe[])Object.FindObjectsOfType(typeof(DestroyProbe));
        GameObject a = new GameObject("FindA");
        a.AddComponent<DestroyProbe>();
        GameObject b = new GameObject("FindB");
        b.AddComponent<DestroyProbe>();
        b.active = false;
        Object[] found = Object.FindObjectsOfType(typeof(DestroyProbe));
        string result = (found.Length - none.Length) + ";" + ((Component)found[0]).gameObject.name;
        result += ";" + (Object.FindObjectOfType(typeof(DestroyProbe)) == found[0]);
        Object.Destroy(a);
        Object.Destroy(b);
        return result;
    }

    // Script classes derived from engine classes: no engine object has a wrapper of these classes, so
    // a search for them finds nothing, while a search for the engine class finds its objects.
    public class ScriptTransform : Transform
    {
        public long extra;
    }

    public class ScriptObjectKind : Object
    {
        public long extra;
    }

    public static string FindDerivedScriptTypes()
    {
        GameObject probe = new GameObject("DerivedSearch");
        ScriptTransform[] transforms = (ScriptTransform[])Object.FindObjectsOfType(typeof(ScriptTransform));
        ScriptObjectKind[] objects = (ScriptObjectKind[])Object.FindObjectsOfType(typeof(ScriptObjectKind));
        foreach (ScriptTransform t in transforms)
            t.extra = -1;
        foreach (ScriptObjectKind o in objects)
            o.extra = -1;
        Object[] engineTransforms = Object.FindObjectsOfType(typeof(Transform));
        bool allTransforms = engineTransforms.Length > 0;
        foreach (Object o in engineTransforms)
            allTransforms &= o is Transform;
        Object.Destroy(probe);
        return transforms.Length + ";" + objects.Length + ";" + allTransforms;
    }

    public static string AddOpenGenericComponent()
    {
        GameObject go = new GameObject("GenericHost");
        string result;
        try
        {
            go.AddComponent(typeof(GenericProbe<>));
            result = "added";
        }
        catch (ArgumentException e)
        {
            result = "refused:" + e.Message;
        }
        result += ";" + go.GetComponents(typeof(Component)).Length;
        Object.Destroy(go);
        return result;
    }

    static string Attempt(Action action)
    {
        try
        {
            action();
            return "ok;";
        }
        catch (Exception e)
        {
            return e.GetType().Name + ":" + e.Message + ";";
        }
    }

    // Engine state belongs to the main thread: from a thread of its own a script can still log, but
    // creating, moving or destroying objects raises before anything happens.
    // The thread stays parked once it has answered: Mono 6.8's collector cleans up an exiting managed
    // thread twice, which breaks the next native thread that reuses its thread ID.
    static ManualResetEvent s_NeverSet = new ManualResetEvent(false);

    public static string CallBindingsFromAThread(GameObject existing)
    {
        string result = "";
        ManualResetEvent answered = new ManualResetEvent(false);
        Thread thread = new Thread(() =>
        {
            result += Attempt(() => new GameObject("MadeOnAThread"));
            result += Attempt(() => existing.transform.position = new Vector3(9f, 9f, 9f));
            result += Attempt(() => Object.Destroy(existing));
            result += Attempt(() => Debug.Log("logged from a thread"));
            result += Attempt(() => new ProbeAsset());
            result += Attempt(() => new AnimationCurve().Evaluate(0f));
            answered.Set();
            s_NeverSet.WaitOne();
        });
        thread.IsBackground = true;
        thread.Start();
        answered.WaitOne();
        return result;
    }

    public static string Shortcuts(GameObject go)
    {
        string result = (go.rigidbody != null) + ";" + (go.transform.rigidbody == go.rigidbody);
        result += ";" + (go.renderer is Renderer) + ";" + (go.transform.renderer == go.renderer);
        result += ";" + (go.light == null) + ";" + (go.transform.collider == null) + ";" + (go.camera == null);
        return result;
    }

    // Three levels, each with a probe; the middle one can be switched off.
    public static GameObject MakeHierarchy(bool middleActive)
    {
        GameObject root = new GameObject("Root");
        GameObject middle = new GameObject("Middle");
        GameObject leaf = new GameObject("Leaf");
        middle.transform.parent = root.transform;
        leaf.transform.parent = middle.transform;
        root.AddComponent<DestroyProbe>();
        middle.AddComponent<DestroyProbe>();
        leaf.AddComponent<DestroyProbe>();
        middle.active = middleActive;
        DestroyProbe.s_Trace = "";
        return root;
    }

    public static string Messages(GameObject root)
    {
        GameObject leaf = root.transform.Find("Middle/Leaf").gameObject;
        root.BroadcastMessage("Ping", 1);
        string result = TakeProbeTrace();
        leaf.SendMessageUpwards("Ping", 2);
        return result + "|" + TakeProbeTrace();
    }

    public static string ChildrenSearch(GameObject root)
    {
        string result = root.GetComponentsInChildren<DestroyProbe>().Length + ";"
            + root.GetComponentsInChildren(typeof(DestroyProbe), true).Length + ";"
            + root.GetComponentInChildren<DestroyProbe>().name + ";"
            + root.transform.Find("Middle").gameObject.GetComponentInChildren(typeof(DestroyProbe)).name;
        root.SetActiveRecursively(false);
        result += ";" + root.active + root.transform.Find("Middle/Leaf").gameObject.active;
        root.transform.DetachChildren();
        result += ";" + root.transform.childCount;
        return result;
    }

    public static string Coroutines(GameObject go)
    {
        DestroyProbe probe = go.GetComponent<DestroyProbe>();
        string result = (probe.StartCoroutine("Waiting") != null) + ";" + TakeProbeTrace();
        try
        {
            probe.StartCoroutine((IEnumerator)null);
        }
        catch (Exception e)
        {
            result += ";" + Describe(e);
        }
        probe.StopAllCoroutines();
        return result;
    }

    public static string Texts(GameObject go)
    {
        DestroyProbe probe = go.GetComponent<DestroyProbe>();
        string result = go.ToString() + "|" + probe.ToString() + "|" + go.transform.ToString();
        go.name = null;
        result += "|" + go.name.Length;
        try
        {
            Object.Instantiate(null);
        }
        catch (Exception e)
        {
            result += "|" + e.GetType().Name;
        }
        try
        {
            Resources.Load("anything", null);
        }
        catch (Exception e)
        {
            result += "|" + Describe(e);
        }
        result += "|" + (Resources.Load("nothing/here") == null);
        return result;
    }

    public static string NullText(Object destroyed)
    {
        return destroyed.ToString();
    }

    public static string s_Logged = "";

    public static void RecordLog(string condition, string stackTrace, LogType type)
    {
        s_Logged += condition + ":" + (int)type + ";";
    }

    public static string LogCallback(bool on)
    {
        s_Logged = "";
        Application.RegisterLogCallback(on ? new Application.LogHandler(RecordLog) : null);
        Debug.Log("forwarded");
        Debug.LogWarning("warned");
        Application.RegisterLogCallback(null);
        Debug.Log("after");
        return s_Logged;
    }

    public static void Quit(bool cancel)
    {
        Application.Quit();
        if (cancel)
            Application.CancelQuit();
    }

    public static string Rotations(GameObject go, GameObject target)
    {
        Transform t = go.transform;
        t.LookAt(t.position);
        Quaternion unchanged = t.rotation;
        string result = (int)(unchanged.w * 1000f) + ";";
        target.transform.position = new Vector3(0f, 10f, 0f);
        t.LookAt(target.transform);
        Vector3 forward = t.TransformDirection(new Vector3(0f, 0f, 1f));
        result += Rounded(forward.x) + "," + Rounded(forward.y) + "," + Rounded(forward.z);
        t.rotation = new Quaternion(0f, 0f, 0f, 1f);
        t.Rotate(new Vector3(0f, 1f, 0f), 90f, TransformSpace.World);
        Vector3 right = t.TransformDirection(new Vector3(0f, 0f, 1f));
        result += ";" + Rounded(right.x) + "," + Rounded(right.y) + "," + Rounded(right.z);
        t.localEulerAngles = new Vector3(0f, 90f, 0f);
        result += ";" + Rounded(t.localEulerAngles.y);
        return result;
    }

    static int Rounded(float value)
    {
        return (int)Math.Round(value);
    }

    public static string NewProbeAsset()
    {
        ProbeAsset asset = new ProbeAsset();
        string result = (asset != null) + ";" + asset.value;
        if (asset != null)
            result += ";" + Object.FindObjectsOfType(typeof(ProbeAsset)).Length;
        return result;
    }

    public static string RandomRanges()
    {
        string result = Random.Range(5, 5).ToString();
        bool within = true;
        bool sawMax = false;
        for (int i = 0; i < 200; ++i)
        {
            int up = Random.Range(2, 4);
            int down = Random.Range(4, 2);
            within &= up >= 2 && up <= 3 && down >= 3 && down <= 4;
            float f = Random.Range(0f, 1f);
            float v = Random.value;
            within &= f >= 0f && f <= 1f && v >= 0f && v <= 1f;
            sawMax |= up == 3;
        }
        return result + ";" + within + ";" + sawMax;
    }

    public static string Levels()
    {
        string result = Application.CanStreamedLevelBeLoaded(-1) + ";" + Application.CanStreamedLevelBeLoaded(Application.levelCount)
            + ";" + (int)Application.GetStreamProgressForLevel(Application.levelCount) + ";" + (int)Application.GetStreamProgressForLevel("x")
            + ";" + (Application.LoadLevelAsync("NoSuchLevel") == null) + ";" + (SystemInfo.operatingSystem.Length > 1);
        return result;
    }

    public static string Text(TextAsset asset)
    {
        return asset.text;
    }

    public static string DetachedComponent(Component component)
    {
        string result = (component.gameObject == null).ToString();
        try
        {
            result += ";" + (component.transform == null);
        }
        catch (Exception e)
        {
            result += ";" + Describe(e);
        }
        return result;
    }

    public static string InstantiateComponent(GameObject go)
    {
        DestroyProbe probe = go.GetComponent<DestroyProbe>();
        DestroyProbe copy = (DestroyProbe)Object.Instantiate(probe);
        return (copy != probe) + ";" + copy.gameObject.name + ";" + (copy.gameObject != go);
    }

    public static string Settings()
    {
        Application.targetFrameRate = 42;
        Application.runInBackground = true;
        Object.DontDestroyOnLoad(null);
        return Application.targetFrameRate + ";" + Application.runInBackground;
    }

    public static void Keep(Object target)
    {
        Object.DontDestroyOnLoad(target);
    }
}

// A script class that stays generic: it has no instances, so it cannot become a component.
public class GenericProbe<T> : MonoBehaviour
{
    public T value;
}

