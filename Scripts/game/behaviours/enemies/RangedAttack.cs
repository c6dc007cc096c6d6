using System.Collections;
using VemtaEngine;

// Fires a pooled enemy shot from the muzzle when the fire message starts its firing routine.
public class RangedAttack : CuedAttack
{
    const float CueLead = 0.34f;
    const float HoldPoll = 0.5f;

    public AudioClip[] voiceClips;
    public AudioSource voice;
    public Transform muzzle;
    public int damage = 40;
    public int baseDamage;
    public const float DefaultShotSpeed = 5f;
    public const float DefaultInterval = 0.5f;
    public const float DefaultFullRange = 3f;
    public const float DefaultMaxRange = 13f;
    public float shotSpeed = DefaultShotSpeed;
    public float interval = DefaultInterval;
    public float fullRange = DefaultFullRange;
    public float maxRange = DefaultMaxRange;
    public float nextShotTime;
    public bool holdFire;

    public override void Initialize()
    {
        CheckValues();
        damage = SceneRules.RangedAttackDamage.Held(damage);
        baseDamage = damage;
        FindMatchAndHeading();
        AudioSource own = GetComponent<AudioSource>();
        if (own != null)
            own.volume = 0.8f;
        voice = gameObject.AddComponent<AudioSource>();
        voice.playOnAwake = false;
        EnemyController enemy = GetComponent<EnemyController>();
        GameObject model = enemy != null ? enemy.model : null;
        muzzle = model != null ? model.transform.Find(GameNames.Objects.Muzzle) : null;
        if (muzzle == null)
        {
            Debug.LogWarning(GameNames.Logs.EnemyWithoutMuzzle + name);
            muzzle = transform;
        }
    }

    // Also asked by the enemy's controller, which copies the interval and may wake first.
    public void CheckValues()
    {
        shotSpeed = SceneRules.RangedAttackShotSpeed.Checked(shotSpeed, DefaultShotSpeed);
        interval = SceneRules.RangedAttackInterval.Checked(interval, DefaultInterval);
        fullRange = SceneRules.RangedAttackFullRange.Checked(fullRange, DefaultFullRange);
        maxRange = SceneRules.RangedAttackMaxRange.Checked(maxRange, DefaultMaxRange);
    }

    public void HoldFire()
    {
        holdFire = true;
    }

    public void ReleaseFire()
    {
        holdFire = false;
    }

    // The firing routine, started by the fire message.
    public IEnumerator Fire()
    {
        SendMessage(GameNames.Messages.OnFireCue, SendMessageOptions.RequireReceiver);
        yield return new WaitForSeconds(CueLead);
        while (holdFire)
            yield return new WaitForSeconds(HoldPoll);
        if (voice != null && voiceClips != null && voiceClips.Length > 0 && !voice.isPlaying)
            voice.PlayOneShot(voiceClips[Random.Range(0, voiceClips.Length)]);
        Shoot();
        nextShotTime = Time.time + interval;
    }

    // An exhausted pool (logged by the pool) skips the shot.
    void Shoot()
    {
        GameObject spawned = ObjectPool.Spawn(PoolableType.Spare, muzzle.position, transform.rotation);
        if (spawned == null)
            return;
        Projectile shot = spawned.GetComponent<Projectile>();
        if (shot == null)
        {
            Debug.LogError(GameNames.Logs.ShotWithoutProjectile + spawned.name);
            return;
        }
        shot.SetShooter(gameObject);
        shot.SetDamage(damage);
        shot.Launch(shotSpeed);
        shot.SetRanges(fullRange, maxRange);
        // A shot on the enemy shots' layer passes every enemy by the layer table; any other is told
        // to pass its shooter (and undoes that on release, when the shooter may be parked already).
        if (spawned.layer != GameNames.Layers.EnemyShots)
            shot.IgnoreWhileFlying(spawned.GetComponent<Collider>(), GetComponent<Collider>());
        // The flight clock returns a shot that hits nothing to the pool.
        shot.BeginFlight();
    }

    public void ScaleDamage(float k)
    {
        damage = AttackValues.Scaled(damage, k);
    }

    public override void Reset(PoolTicket ignored)
    {
        damage = baseDamage;
    }
}
