using VemtaEngine;

// A pickup that gives the player who touches it a number of hit points.
public class TimedPickup : ExpiringPickup
{
    public int amount = 10;
    static bool s_AmountCutLogged;

    public TimedPickup() : base(14f)
    {
    }

    protected override void Awake()
    {
        base.Awake();
        amount = HitPoints.Amount(amount, GameNames.Logs.HitPointAmountCut + name + " heal ", ref s_AmountCutLogged);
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
