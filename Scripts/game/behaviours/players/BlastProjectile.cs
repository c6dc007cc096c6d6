using System.Collections.Generic;
using VemtaEngine;

// A pooled shot with a fuse: on hitting an enemy it damages and pushes it and can set off an area
// blast that damages and pushes every enemy-layer collider within its radius.
public class BlastProjectile : Projectile
{
    const int EnemyLayerMask = 1 << GameNames.Layers.Enemies;

    static Dictionary<string, int> blastTagCases;

    public GameObject blastPrefab;
    public GameObject[] scorchPrefabs;
    public float fuseTime = 4f;
    public float fuseEnd;
    public Vector3 velocity = Vector3.zero;
    public float blastRadius = 3f;
    public float blastDamage = 10f;
    public float maxKnockback = 5f;

    static bool IsEnemyTag(string tag)
    {
        if (blastTagCases == null)
        {
            blastTagCases = new Dictionary<string, int>();
            blastTagCases[GameNames.Tags.Enemy] = 0;
        }
        return tag != null && blastTagCases.ContainsKey(tag);
    }

    protected override void Start()
    {
        base.Start();
        fuseEnd = Time.time + fuseTime;
    }

    public override void OnSpawned(PoolTicket ticket)
    {
        fuseEnd = Time.time + fuseTime;
    }

    public override void Tick()
    {
        if (!paused && Time.time > fuseEnd)
            Release();
    }

    public override void Launch(float s)
    {
        released = false;
        if (!Usable(s))
            return;
        velocity = transform.right * s;
        Rigidbody body = GetComponent<Rigidbody>();
        if (body != null)
            body.velocity = velocity;
        speed = s;
    }

    public void SetBlastRadius(float radius)
    {
        if (Usable(radius))
            blastRadius = radius;
    }

    public override void OnHit(Collision c)
    {
        if (released)
            return;
        if (c != null && c.transform != null && IsEnemyTag(c.transform.tag))
        {
            GameObject hitObject = c.gameObject;
            PlayHitSound(hitObject);
            travelled = Vector3.Distance(launchPosition, transform.position);
            Vector3 push = PushTowards(c.transform.position, CurrentKnockback());
            if (blastRadius > 0.001f)
                Blast();
            hitObject.SendMessage(GameNames.Messages.ChangeHealth, -CurrentDamage(), SendMessageOptions.DontRequireReceiver);
            hitObject.SendMessage(GameNames.Messages.Knock, push, SendMessageOptions.DontRequireReceiver);
        }
        Release();
    }

    public void Blast()
    {
        Vector3 at = transform.position;
        Quaternion rotation = transform.rotation;
        if (blastPrefab != null)
            Instantiate(blastPrefab, at, rotation);
        if (scorchPrefabs != null && scorchPrefabs.Length > 0)
        {
            GameObject scorch = scorchPrefabs[Random.Range(0, scorchPrefabs.Length)];
            if (scorch != null)
            {
                GameObject placed = (GameObject)Instantiate(scorch, at, rotation);
                placed.transform.localScale = 1.5f * new Vector3(blastRadius, blastRadius, blastRadius);
            }
        }
        Collider own = GetComponent<Collider>();
        Collider[] colliders = Physics.OverlapSphere(at, blastRadius, EnemyLayerMask);
        if (colliders == null)
            return;
        for (int i = 0; i < colliders.Length; i++)
        {
            Collider other = colliders[i];
            if (other == null || other == own)
                continue;
            GameObject target = other.gameObject;
            Vector3 d = target.transform.position - at;
            Vector3 push = d.normalized * BlastFalloff(d.magnitude);
            target.SendMessage(GameNames.Messages.ChangeHealth, -blastDamage, SendMessageOptions.DontRequireReceiver);
            target.SendMessage(GameNames.Messages.Knock, push, SendMessageOptions.DontRequireReceiver);
        }
    }

    // A collider whose centre lies past the radius (its shape still overlapping) gets no push
    // rather than a negative one that would pull it in.
    public float BlastFalloff(float distance)
    {
        if (blastRadius < travelled || !(blastRadius > 0f))
            return 0f;
        return Mathf.Max(0f, (blastRadius - distance) / blastRadius * maxKnockback);
    }

    static bool Usable(float v) { return !float.IsNaN(v) && !float.IsInfinity(v); }
}
