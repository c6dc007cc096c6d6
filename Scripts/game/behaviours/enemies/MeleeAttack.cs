using VemtaEngine;

// Bites a target player within reach, once per cooldown.
public class MeleeAttack : MonoBehaviour, IEnemyAttack
{
    public const float Reach = 2f;

    public GameObject target;
    public Health targetHealth;
    public EnemyController enemy;
    public int damage = 20;
    public int baseDamage;
    public const float DefaultCooldown = 0.5f;
    public float cooldown = DefaultCooldown;
    public bool oneShot;
    public float nextBite;
    public bool hasTarget;
    public bool paused;

    // Before the pool's spawn message, which restores the damage taken here.
    void Awake()
    {
        cooldown = SceneRules.MeleeAttackCooldown.Checked(cooldown, DefaultCooldown);
        damage = SceneRules.MeleeAttackDamage.Held(damage);
        baseDamage = damage;
        enemy = GetComponent<EnemyController>();
    }

    public void SetTarget(GameObject g)
    {
        if (g == null)
        {
            ClearTarget();
            return;
        }
        hasTarget = true;
        target = g;
        targetHealth = g.GetComponent<Health>();
    }

    public void ClearTarget()
    {
        hasTarget = false;
        target = null;
        targetHealth = null;
    }

    void Update()
    {
        if (paused)
        {
            // The cooldown does not run out during a pause.
            nextBite += Time.deltaTime;
            return;
        }
        if (hasTarget && Time.time > nextBite)
            Act();
    }

    public virtual void Act()
    {
        if (targetHealth == null || enemy == null || !enemy.active)
            return;
        if (Vector3.Distance(transform.position, target.transform.position) > Reach)
            return;
        // Logged first: the bite may knock the player out, and that is logged in its turn.
        Debug.Log(GameNames.Logs.EnemyBiteLanded + name + " on slot " + targetHealth.slotIndex + ", " + damage);
        targetHealth.ChangeHealth(-damage);
        nextBite = Time.time + cooldown;
        enemy.PlayAttack();
        if (oneShot)
        {
            // hasTarget stays set: later bites stop for want of a target until a new one is set.
            target = null;
            targetHealth = null;
            SendMessage(GameNames.Messages.BiteDone, SendMessageOptions.RequireReceiver);
        }
    }

    public void Pause()
    {
        paused = true;
    }

    public void Resume()
    {
        paused = false;
    }

    public void ScaleDamage(float k)
    {
        damage = AttackValues.Scaled(damage, k);
    }

    public void OnSpawned(PoolTicket ticket)
    {
        ClearTarget();
        damage = baseDamage;
    }
}
