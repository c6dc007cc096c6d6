using VemtaEngine;

// Leads the level's mover along its points and back home: the mover moves itself when told the
// next target; the runner waits at each point for its time and tells the point it arrived.
// The route is marked on the match client and announced on the event bus at start and end.
public class RouteRunner : TriggeredAction, IEventListener
{
    const int RouteEventKey = 4;
    const float ArrivedSquared = 1f;

    public GameObject[] points;
    public float[] waits;
    public Transform moverTransform;
    public GameObject mover;
    public MatchClient matchClient;
    public int index = -1;
    public bool waiting;
    public bool moving;
    public float waitUntil;
    public Vector3 home;
    public Vector3 target;
    public bool returning;
    public const float DefaultWait = 0f;

    // A wait no level lasts would hold the mover at its point for good.
    void Awake()
    {
        for (int i = 0; waits != null && i < waits.Length; ++i)
            waits[i] = SceneRules.RouteRunnerWaits.Checked(waits[i], DefaultWait);
    }

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        mover = GameObject.Find(GameNames.Objects.Mover);
        GameAssert.Check(mover != null);
        moverTransform = mover.transform;
        GameAssert.Check(points != null && waits != null && waits.Length == points.Length);
    }

    public void OnEvent(int eventIndex)
    {
    }

    public override void Execute()
    {
        if (moverTransform == null)
            return;
        home = moverTransform.position;
        matchClient.routeActive = true;
        EventBus.Send(RouteEventKey, GameNames.Events.TriggerStart);
        index = -1;
        returning = false;
        NextPoint();
    }

    void Update()
    {
        if (waiting && waitUntil < Time.time)
        {
            waiting = false;
            NextPoint();
        }
        if (moving && moverTransform != null && (moverTransform.position - target).sqrMagnitude < ArrivedSquared)
        {
            if (returning)
                Finish();
            else
                Arrive();
        }
    }

    void NextPoint()
    {
        index += 1;
        if (index >= points.Length)
        {
            waiting = moving = false;
            GoHome();
            return;
        }
        Vector3 p = points[index].transform.position;
        target = new Vector3(p.x, home.y, p.z);
        MoveTo(target);
        moving = true;
    }

    void MoveTo(Vector3 p)
    {
        mover.SendMessage(GameNames.Messages.MoveTo, p, SendMessageOptions.RequireReceiver);
    }

    void Arrive()
    {
        moving = false;
        waitUntil = Time.time + waits[index];
        points[index].SendMessage(GameNames.Messages.Execute, SendMessageOptions.DontRequireReceiver);
        waiting = true;
    }

    void GoHome()
    {
        target = home;
        MoveTo(home);
        returning = moving = true;
    }

    void Finish()
    {
        returning = moving = waiting = false;
        matchClient.routeActive = false;
        EventBus.Send(RouteEventKey, GameNames.Events.TriggerEnd);
    }
}
