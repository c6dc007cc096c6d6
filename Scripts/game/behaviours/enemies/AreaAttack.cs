using System.Collections;
using VemtaEngine;

// Blasts every player collider around a point in front of the enemy, when the fire message
// starts its attack routine.
public class AreaAttack : CuedAttack
{
    const int PlayerMask = 1 << GameNames.Layers.Players;
    const float CueLead = 0.8f;
    const float HoldPoll = 0.5f;

    public Transform body;
    public EnemyController enemy;
    public GameObject[] extraEffects;
    public GameObject blastEffect;
    public float baseDamage;
    public Vector3 offset = new Vector3(2f, 0.1f, 0f);
    public bool holdBlast;
    public const float DefaultRadius = 6f;
    public float radius = DefaultRadius;
    public float damage = 10f;
    public float force = 5f;

    public override void Initialize()
    {
        radius = SceneRules.AreaAttackRadius.Checked(radius, DefaultRadius);
        damage = SceneRules.AreaAttackDamage.Held(damage);
        baseDamage = damage;
        FindMatchAndHeading();
        enemy = GetComponent<EnemyController>();
        body = transform;
    }

    // How far the blast reaches in front of the enemy: the director attacks from this range.
    public float Reach()
    {
        return radius + offset.x;
    }

    public void HoldBlast()
    {
        holdBlast = true;
    }

    public void ReleaseBlast()
    {
        holdBlast = false;
    }

    // The attack routine, started by the fire message.
    public IEnumerator Fire()
    {
        SendMessage(GameNames.Messages.OnAttackCue, SendMessageOptions.RequireReceiver);
        yield return new WaitForSeconds(CueLead);
        while (holdBlast)
            yield return new WaitForSeconds(HoldPoll);
        if (enemy != null && !enemy.dead)
            Blast();
    }

    public void Blast()
    {
        Vector3 centre = body.position + body.rotation * offset;
        if (blastEffect != null)
            Instantiate(blastEffect, centre, body.rotation);
        if (extraEffects != null && extraEffects.Length > 0)
        {
            GameObject extra = extraEffects[Random.Range(0, extraEffects.Length)];
            if (extra != null)
                Instantiate(extra, body.position, body.rotation);
        }
        Collider own = GetComponent<Collider>();
        foreach (Collider hit in Physics.OverlapSphere(centre, radius, PlayerMask))
        {
            if (hit == own)
                continue;
            Health player = hit.GetComponent<Health>();
            if (player != null)
                Debug.Log(GameNames.Logs.EnemyBlastLanded + name + " on slot " + player.slotIndex + ", " + damage);
            hit.gameObject.SendMessage(GameNames.Messages.ChangeHealth, -damage, SendMessageOptions.DontRequireReceiver);
        }
    }

    public override void Reset(PoolTicket ignored)
    {
        damage = baseDamage;
    }
}
