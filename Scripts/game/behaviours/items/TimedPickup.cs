using VemtaEngine;

// A pickup that gives the player who touches it a number of hit points.
public class TimedPickup : ExpiringPickup
{
    public int amount = 10;

    public TimedPickup() : base(14f)
    {
    }

    protected override void Awake()
    {
        base.Awake();
        amount = SceneRules.TimedPickupAmount.Held(amount);
    }

    void OnTriggerEnter(Collider other)
    {
        if (!TakeBy(other))
            return;
        Health health = other.transform.GetComponent<Health>();
        if (health != null)
            health.ChangeHealth(amount);
        SpawnTakenEffects(GameNames.Prefabs.PickupTaken);
        Destroy(gameObject);
    }
}
