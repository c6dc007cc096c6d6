using VemtaEngine;

// A pickup carrying a score value: it counts as dropped when it enters the level, whoever placed
// it; the living player who touches it is credited, the value counts as collected, and when the
// match asks for it the pickup flies to that player's place on the screen, shrinking, before it
// disappears.
public class ScorePickup : ExpiringPickup
{
    const int ScoreTakenPlayerEvent = 2;
    const float ArrivalDistanceSquared = 1f;
    const float ShrunkScale = 0.00001f;
    const float FlightRate = 7f;
    const float LongestFlightStep = 0.1f;
    const float ShrinkRate = 2f;

    public ProgressMeter progressMeter;
    public int value = 100;
    public bool flying;
    public Vector3 screenTarget;

    public ScorePickup() : base(4f)
    {
    }

    protected override void Awake()
    {
        base.Awake();
        progressMeter = matchClient.GetComponent<ProgressMeter>();
        // The score of a pickup is the same for any number of players, none included (a drop may
        // land after the last player went down), so it is the prefab's value, held in range.
        value = SceneRules.ScorePickupValue.Held(value);
        if (progressMeter != null)
            progressMeter.AddDropped(value);
    }

    void OnTriggerEnter(Collider other)
    {
        if (other == null || !Collects(other.transform.GetComponent<Health>()) || !TakeBy(other))
            return;
        GameObject collector = other.gameObject;
        BonusCounter counter = other.transform.GetComponent<BonusCounter>();
        if (counter != null)
            counter.Add(value);
        matchClient.RecordPlayerEvent(ScoreTakenPlayerEvent, collector);
        SpawnTakenEffects(GameNames.Prefabs.ScoreTaken);
        if (progressMeter != null)
            progressMeter.AddCollected(value);
        if (matchClient.flagA)
            StartFlight(collector);
        else
            Destroy(gameObject);
    }

    static bool Collects(Health health)
    {
        return health != null && health.IsAlive();
    }

    public void StartFlight(GameObject collector)
    {
        flying = true;
        if (collider != null)
            Destroy(collider);
        screenTarget = matchClient.PlayerScreenAnchor(collector);
    }

    protected override void RunningStep()
    {
        if (flying)
            FlightStep();
        else
            ExpireAndBlink();
    }

    // Closes 7 x the frame time of the remaining way (at most 0.7 of it) and shrinks; on arrival,
    // or once shrunk away, the screen effect marks the spot.
    void FlightStep()
    {
        Vector3 target = matchClient.ScreenToWorld(screenTarget);
        Vector3 d = target - transform.position;
        float scale = transform.localScale.x;
        if (d.sqrMagnitude < ArrivalDistanceSquared || scale < ShrunkScale || float.IsNaN(d.sqrMagnitude))
        {
            flying = false;
            matchClient.SpawnScreenEffect(screenTarget);
            Destroy(gameObject);
            return;
        }
        transform.position += FlightRate * d * Mathf.Clamp(Time.deltaTime, 0f, LongestFlightStep);
        float s = Mathf.Clamp01(scale - ShrinkRate * Time.deltaTime);
        transform.localScale = new Vector3(s, s, s);
    }
}
