using VemtaEngine;

// Hurts the player (or blocker) standing in its trigger: at once on entry, then again every
// interval while it stays. It keeps one victim: the latest to enter, and anyone leaving ends
// the damage.
public class DamageZone : MonoBehaviour
{
    public GameObject victim;
    public Health victimHealth;
    public int amount = 20;
    public float interval = 0.5f;
    public float nextTime;
    public bool active;
    public bool suspended;

    void Awake()
    {
        amount = SceneRules.DamageZoneAmount.Held(amount);
    }

    static bool Hurtable(Collider other)
    {
        return other.tag == GameNames.Tags.Player || other.tag == GameNames.Tags.Blocker;
    }

    void OnTriggerEnter(Collider other)
    {
        if (!Hurtable(other))
            return;
        active = true;
        victim = other.gameObject;
        victimHealth = victim.GetComponent<Health>();
        Hurt();
    }

    void Hurt()
    {
        if (victimHealth == null)
        {
            Reset();
            return;
        }
        victimHealth.ChangeHealth(-amount);
        nextTime = Time.time + interval;
    }

    void Update()
    {
        if (!suspended && active && nextTime < Time.time)
            Hurt();
    }

    void OnTriggerExit(Collider other)
    {
        if (Hurtable(other))
            Reset();
    }

    public void Reset()
    {
        active = false;
        victim = null;
        victimHealth = null;
        nextTime = 0f;
    }
}
