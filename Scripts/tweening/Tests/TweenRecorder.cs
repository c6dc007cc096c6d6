using System.Collections.Generic;
using VemtaEngine;

// Receives a tween's callbacks on the object it sits on and records each with the frame it came
// in, its argument and the object's local position, rotation and scale at that moment.
public class TweenRecorder : MonoBehaviour
{
    public struct Call
    {
        public string name;
        public int frame;
        public object argument;
        public Vector3 position;
        public Quaternion rotation;
        public Vector3 scale;
    }

    public readonly List<Call> calls = new List<Call>();

    public void Started() { Record("start", null); }
    public void Stepped() { Record("update", null); }
    public void Completed() { Record("complete", null); }
    // The message a test sends with an argument.
    public void Received(object argument) { Record("received", argument); }

    void Record(string name, object argument)
    {
        Call call = new Call();
        call.name = name;
        call.frame = Time.frameCount;
        call.argument = argument;
        call.position = transform.localPosition;
        call.rotation = transform.localRotation;
        call.scale = transform.localScale;
        calls.Add(call);
    }

    public List<Call> Of(string name)
    {
        return calls.FindAll(call => call.name == name);
    }

    public int CountOf(string name)
    {
        return Of(name).Count;
    }

    // "start update update ... complete" in arrival order, runs of updates folded to "update*N".
    public string Sequence()
    {
        List<string> words = new List<string>();
        int updates = 0;
        foreach (Call call in calls)
        {
            if (call.name == "update")
            {
                ++updates;
                continue;
            }
            if (updates > 0)
                words.Add("update*" + updates);
            updates = 0;
            words.Add(call.name);
        }
        if (updates > 0)
            words.Add("update*" + updates);
        return string.Join(" ", words.ToArray());
    }

    public static TweenRecorder On(GameObject target)
    {
        return (TweenRecorder)target.AddComponent(typeof(TweenRecorder));
    }
}
