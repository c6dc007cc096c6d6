using VemtaEngine;

// Runs its spawn steps one after another: a step starts only when every object the previous
// one spawned has gone. The start targets are told when the sequence starts, the end targets
// after its last step.
public class ActionSequence : TriggeredAction
{
    public GameObject[] startTargets;
    public GameObject[] stepObjects;
    public GameObject[] endTargets;
    public SpawnStep[] steps;
    public int index;

    void Start()
    {
        FindSteps();
    }

    void FindSteps()
    {
        GameAssert.Check(stepObjects != null && stepObjects.Length > 0);
        steps = new SpawnStep[stepObjects.Length];
        for (int i = 0; i < stepObjects.Length; ++i)
        {
            steps[i] = stepObjects[i] != null ? stepObjects[i].GetComponent<SpawnStep>() : null;
            GameAssert.Check(steps[i] != null);
        }
    }

    public override void Execute()
    {
        if (steps == null)
            FindSteps();
        ExecuteAll(startTargets, SendMessageOptions.RequireReceiver);
        index = -1;
        Next();
    }

    public void OnStepDone()
    {
        Next();
    }

    void Next()
    {
        index += 1;
        if (index == steps.Length)
            ExecuteAll(endTargets, SendMessageOptions.RequireReceiver);
        else if (index < steps.Length)
            steps[index].Run(this);
    }
}
