using VemtaEngine;

// What both pickups share: they live a limited game time, blink a few times just before they
// vanish, freeze their timers while the match is not running, and are taken by one player only.
public abstract class ExpiringPickup : MonoBehaviour
{
    public GameObject effectPrefab;
    public MatchClient matchClient;
    public float lifetime;
    public float expiry;
    public float blinkInterval = 0.5f;
    public int blinkCount = 3;
    public int blinksDone;
    public float nextBlink;
    // Set by the first player who takes the pickup. Its removal only happens at the end of the
    // frame, so without it two players touching it in one physics step would both collect it.
    public bool taken;

    protected ExpiringPickup(float defaultLifetime)
    {
        lifetime = defaultLifetime;
    }

    protected virtual void Awake()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
    }

    protected virtual void Start()
    {
        expiry = Time.time + lifetime;
        nextBlink = expiry - blinkCount * blinkInterval;
    }

    void Update()
    {
        if (matchClient == null || !matchClient.IsRunning())
        {
            float frame = Time.deltaTime;
            expiry += frame;
            nextBlink += frame;
            return;
        }
        RunningStep();
    }

    protected virtual void RunningStep()
    {
        ExpireAndBlink();
    }

    protected void ExpireAndBlink()
    {
        float now = Time.time;
        if (expiry < now)
            Destroy(gameObject);
        if (nextBlink < now && blinksDone < blinkCount)
        {
            SendMessage(GameNames.Messages.FlashTowards, Color.black, SendMessageOptions.RequireReceiver);
            nextBlink = now + blinkInterval;
            blinksDone += 1;
        }
    }

    // The first player to touch an untaken pickup takes it; everyone else is turned away.
    protected bool TakeBy(Collider other)
    {
        if (taken || other == null || other.transform.tag != GameNames.Tags.Player)
            return false;
        taken = true;
        return true;
    }

    protected void SpawnTakenEffects(string takenPrefabPath)
    {
        Vector3 at = transform.position;
        Quaternion rotation = transform.rotation;
        if (effectPrefab != null)
            Instantiate(effectPrefab, at, rotation);
        Object takenPrefab = Resources.Load(takenPrefabPath);
        if (takenPrefab != null)
            Instantiate(takenPrefab, at, rotation);
    }
}
