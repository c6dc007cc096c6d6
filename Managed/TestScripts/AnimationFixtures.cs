// Scripts that drive the animation API and receive clip events. Each entry returns a text that the
// native animation API tests compare.
using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using VemtaEngine;
using Object = VemtaEngine.Object;

public enum Gait
{
    Walk = 0,
    Trot = 1,
    Gallop = 2,
}

// Receives clip events and records "label.Method(argument);" for each.
public class AnimationEventRecorder : MonoBehaviour
{
    public static string s_Trace = "";
    public static AnimationEvent s_Kept;
    public string label = "R";

    static string F(float value)
    {
        return value.ToString("0.###", CultureInfo.InvariantCulture);
    }

    void Record(string text)
    {
        s_Trace += label + "." + text + ";";
    }

    void Mark(string data) { Record("Mark(" + data + ")"); }
    void OnNothing() { Record("OnNothing()"); }
    void OnInt(int value) { Record("OnInt(" + value + ")"); }
    void OnFloat(float value) { Record("OnFloat(" + F(value) + ")"); }
    void OnText(string value) { Record("OnText(" + value + ")"); }
    void OnGait(Gait gait) { Record("OnGait(" + gait + ")"); }
    void OnObject(Object target) { Record("OnObject(" + (target == null ? "null" : target.name) + ")"); }
    void OnVector(Vector3 value) { Record("OnVector()"); }
    void OnTwo(int a, int b) { Record("OnTwo()"); }

    void OnEvent(AnimationEvent e)
    {
        s_Kept = e;
        Record("OnEvent(" + e.functionName + "," + e.data + "," + F(e.time) + "," + F(e.floatParameter) + "," +
               e.intParameter + "," + (e.animationState != null ? F(e.animationState.length) : "none") + ")");
    }

    void Throw(string data)
    {
        Record("Throw(" + data + ")");
        throw new InvalidOperationException("handler failed");
    }

    // Moves the state back to the start: the walk of this update ends here.
    void Rewind(string data)
    {
        Record("Rewind(" + data + ")");
        GetComponent<Animation>().Rewind(data);
    }

    // Adds a queued clone to the component's states while its update walks them.
    void QueueRun(string data)
    {
        Record("QueueRun(" + data + ")");
        GetComponent<Animation>().Play(data, PlayMode.PlayQueued);
    }

    void DestroyNow()
    {
        Record("DestroyNow()");
        AnimationFixtures.DestroyImmediatelyForTests(gameObject);
    }

    IEnumerator Routine(string data)
    {
        Record("Routine.begin(" + data + ")");
        yield return null;
        Record("Routine.end(" + data + ")");
    }
}

public static class AnimationFixtures
{
    static string F(float value)
    {
        return value.ToString("0.#####", CultureInfo.InvariantCulture);
    }

    // A test-only stand-in for immediate destruction, registered by the tests.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyImmediatelyForTests(Object target);

    // A game object with an Animation component and recorders of the given labels, in order.
    public static GameObject MakeAnimated(string name, string labels)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<Animation>();
        foreach (string label in labels.Split(','))
        {
            if (label.Length != 0)
                go.AddComponent<AnimationEventRecorder>().label = label;
        }
        AnimationEventRecorder.s_Trace = "";
        return go;
    }

    public static string TakeEventTrace()
    {
        string trace = AnimationEventRecorder.s_Trace;
        AnimationEventRecorder.s_Trace = "";
        return trace;
    }

    // What a script that kept an event after the call sees.
    public static string KeptEvent()
    {
        try
        {
            return "alive:" + AnimationEventRecorder.s_Kept.data;
        }
        catch (NullReferenceException)
        {
            return "NullReferenceException";
        }
    }

    static string Raises(Action action)
    {
        try
        {
            action();
            return "none";
        }
        catch (Exception e)
        {
            return e.GetType().Name;
        }
    }

    static string Times(AnimationCurve curve)
    {
        string text = "";
        foreach (Keyframe key in curve.keys)
            text += (text.Length == 0 ? "" : " ") + F(key.time);
        return text;
    }

    // Curve values and edits, one line per check.
    public static string Curves()
    {
        string r = "";
        AnimationCurve unit = new AnimationCurve(new Keyframe(0, 0, 1, 1), new Keyframe(1, 1, 1, 1));
        r += "slopes1@0.5=" + F(unit.Evaluate(0.5f)) + "\n";
        AnimationCurve flat = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
        r += "slopes0@0.5=" + F(flat.Evaluate(0.5f)) + " @0.25=" + F(flat.Evaluate(0.25f)) + "\n";

        AnimationCurve line = new AnimationCurve(new Keyframe(0, 0, 2, 2), new Keyframe(2, 4, 2, 2));
        line.postWrapMode = WrapMode.Loop;
        r += "loop@2=" + F(line.Evaluate(2)) + " @2.5=" + F(line.Evaluate(2.5f)) + "\n";
        line.postWrapMode = WrapMode.PingPong;
        r += "pingpong@2=" + F(line.Evaluate(2)) + " @2.5=" + F(line.Evaluate(2.5f)) + "\n";
        line.preWrapMode = WrapMode.Loop;
        r += "preloop@-0.5=" + F(line.Evaluate(-0.5f)) + "\n";

        AnimationCurve sorted = new AnimationCurve();
        sorted.keys = new Keyframe[] { new Keyframe(2, 0), new Keyframe(0, 0), new Keyframe(1, 0) };
        r += "setkeys=" + Times(sorted) + " length=" + sorted.length + "\n";
        r += "addkey-taken=" + sorted.AddKey(1, 5) + " addkey=" + sorted.AddKey(new Keyframe(0.5f, 3)) + "\n";

        AnimationCurve linear = AnimationCurve.CreateLinear(0, 0, 2, 1);
        r += "linear=" + F(linear[0].outTangent) + "," + F(linear[1].inTangent) + "\n";

        AnimationCurve three = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1), new Keyframe(2, 2));
        r += "movekey5=" + Raises(() => three.MoveKey(5, new Keyframe(1.5f, 0))) + " index-1=" +
             Raises(() => { Keyframe k = three[-1]; }) + " remove3=" + Raises(() => three.RemoveKey(3)) +
             " smooth3=" + Raises(() => three.SmoothTangents(3, 0)) + " length=" + three.length + "\n";
        r += "movekey=" + three.MoveKey(0, new Keyframe(3, 9)) + " times=" + Times(three) + "\n";

        string wraps = "";
        foreach (int number in new int[] { 0, 1, 2, 4, 8 })
        {
            AnimationCurve wrapped = new AnimationCurve();
            wrapped.preWrapMode = (WrapMode)number;
            wraps += (wraps.Length == 0 ? "" : " ") + number + ">" + (int)wrapped.preWrapMode;
        }
        r += "wraps=" + wraps + "\n";
        return r;
    }

    // The state API on a component with the clips "Run" (1 s) and "Walk" (4 s).
    public static string States(Animation animation)
    {
        string r = "";
        r += "play-unknown=" + animation.Play("Nothing") + "\n";
        r += "missing=" + (animation["Nothing"] == null) + "\n";
        AnimationState walk = animation["Walk"];
        walk.normalizedSpeed = 0.5f;
        r += "normalized=" + F(walk.speed) + " length=" + F(walk.length) + "\n";
        walk.speed = -1;
        r += "speed=" + F(walk.speed) + " clip=" + walk.clip.name + " enabled=" + walk.enabled + "\n";

        IEnumerator states = animation.GetEnumerator();
        string names = "";
        while (states.MoveNext())
            names += ((AnimationState)states.Current).clip.name + " ";
        states.Reset();
        states.MoveNext();
        r += "enumerated=" + names + "again=" + ((AnimationState)states.Current).clip.name + "\n";
        r += "same=" + (animation["Walk"] == walk) + "," + animation["Walk"].Equals(walk) + "\n";
        return r;
    }

    // Hands the state API numbers that are not finite: each is refused and the state keeps its own.
    public static string NotFinite(Animation animation)
    {
        AnimationState walk = animation["Walk"];
        foreach (float bad in new float[] { float.NaN, float.PositiveInfinity, float.NegativeInfinity })
        {
            walk.speed = bad;
            walk.normalizedSpeed = bad;
            animation.Blend("Walk", bad, 0.2f);
            animation.Blend("Walk", 0.5f, bad);
            animation.CrossFade("Run", bad);
        }
        return "speed=" + F(walk.speed) + " run=" + animation["Run"].enabled;
    }

    static AnimationState s_Clone;

    // Queues a play of "Run" and keeps the wrapper of its clone, then stops everything.
    public static string KeepQueuedClone(Animation animation)
    {
        animation.Play("Walk");
        animation.Play("Run", PlayMode.PlayQueued);
        foreach (AnimationState state in animation)
        {
            if (state.clip.name == "Run" && !ReferenceEquals(state, animation["Run"]))
                s_Clone = state;
        }
        animation.Stop();
        return s_Clone != null ? "kept" : "none";
    }

    public static string CloneAfterUpdate()
    {
        string equalsNull = (s_Clone == null).ToString();
        return equalsNull + "," + Raises(() => { float s = s_Clone.speed; });
    }

    // Plays, cross-fades, blends, queues, stops and rewinds by name, as the scene tests ask.
    public static void Drive(Animation animation, string command)
    {
        string[] parts = command.Split(' ');
        switch (parts[0])
        {
        case "Play":
            animation.Play(parts[1]);
            break;
        case "PlayQueued":
            animation.Play(parts[1], PlayMode.PlayQueued);
            break;
        case "CrossFade":
            if (parts.Length > 2)
                animation.CrossFade(parts[1], float.Parse(parts[2], CultureInfo.InvariantCulture));
            else
                animation.CrossFade(parts[1]);
            break;
        case "Blend":
            animation.Blend(parts[1]);
            break;
        case "Stop":
            if (parts.Length > 1)
                animation.Stop(parts[1]);
            else
                animation.Stop();
            break;
        case "Rewind":
            animation.Rewind(parts[1]);
            break;
        case "Layer":
            animation[parts[1]].layer = int.Parse(parts[2]);
            break;
        }
    }
}
