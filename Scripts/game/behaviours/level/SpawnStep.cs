using VemtaEngine;

// One step of an action sequence: clones the prefab of the dropper at each of its points and
// waits until every clone has gone (the match client reports each one), then tells its sequence.
public class SpawnStep : TriggeredAction
{
    public GameObject[] points;
    public PrefabDropper[] droppers;
    public GameObject[] spawned;
    public ActionSequence sequence;
    public MatchClient matchClient;
    public bool waiting;

    void Start()
    {
        SetUp();
    }

    void SetUp()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        int n = points != null ? points.Length : 0;
        droppers = new PrefabDropper[n];
        for (int i = 0; i < n; ++i)
        {
            droppers[i] = points[i] != null ? points[i].GetComponent<PrefabDropper>() : null;
            GameAssert.Check(droppers[i] != null);
        }
        spawned = new GameObject[n];
    }

    public void Run(ActionSequence runner)
    {
        sequence = runner;
        Execute();
    }

    public override void Execute()
    {
        if (spawned == null)
            SetUp();
        Debug.Log(GameNames.Logs.SpawnStepRun + ToString());
        matchClient.RegisterSpawner(this);
        waiting = true;
        for (int i = 0; i < droppers.Length; ++i)
        {
            GameObject prefab = droppers[i].prefab;
            Transform at = points[i].transform;
            spawned[i] = prefab != null ? Object.Instantiate(prefab, at.position, at.rotation) as GameObject : null;
            if (spawned[i] == null)
                continue;
            TouchDeactivator deactivator = spawned[i].GetComponentInChildren<TouchDeactivator>();
            if (deactivator != null)
                deactivator.Hide();
        }
        // No points, or clones that are not game objects: nothing to wait for.
        CheckDone();
    }

    public bool OnChildGone(GameObject child)
    {
        if (!waiting || spawned == null || child == null)
            return false;
        for (int i = 0; i < spawned.Length; ++i)
        {
            if (spawned[i] != null && spawned[i] == child)
            {
                Debug.Log(GameNames.Logs.SpawnStepChildGone + child.name);
                spawned[i] = null;
                CheckDone();
                return true;
            }
        }
        return false;
    }

    void CheckDone()
    {
        foreach (GameObject child in spawned)
        {
            if (child != null)
                return;
        }
        Done();
    }

    void Done()
    {
        if (!waiting)
            return;
        waiting = false;
        Debug.Log(GameNames.Logs.SpawnStepDone + ToString());
        matchClient.UnregisterSpawner(this);
        if (sequence != null)
            sequence.OnStepDone();
    }
}
