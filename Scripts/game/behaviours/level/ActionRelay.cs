using VemtaEngine;

// Passes the action on to every target that still exists; targets need not act on it.
public class ActionRelay : TriggeredAction
{
    public GameObject[] targets;

    public override void Execute()
    {
        ExecuteAll(targets, SendMessageOptions.DontRequireReceiver);
    }
}
