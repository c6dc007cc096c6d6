using System.Collections.Generic;
using VemtaEngine;

// The base of every pooled shot: flies along its right axis, returns to its pool after its
// lifetime or on a hit, and hands the hit object damage and a push that fall off with the
// distance travelled. It may bounce off enemies, losing damage by a factor per bounce.
public class Projectile : MonoBehaviour
{
    // Without a usable speed the lifetime falls back to the constructor's value.
    const float DefaultLifetime = 10f;
    const int MaxIgnored = 8;

    static Dictionary<string, int> tagCases;

    public GameObject spinner;
    public GameObject shooter;
    public Transform ownTransform;
    public AudioClip[] hitSounds;
    public int damage = 10;
    public Vector3 spin = Vector3.zero;
    public float travelled;
    public float fullRange = 5f;
    public float maxRange = 15f;
    public float rangeSpan;
    public bool paused;
    public float launchTime;
    public Vector3 launchPosition = Vector3.zero;
    public float speed;
    public Quaternion launchRotation;
    public float lifetime = DefaultLifetime;
    public bool bounces;
    public int maxBounces;
    public int bounceCount;
    public float bounceFactor = 1f;
    public float knockback = 5f;
    // Set when the shot goes back to its pool, cleared when it is launched again: the other
    // contacts of the physics step that released it still arrive, and must neither hit, push
    // nor release it a second time.
    public bool released;
    // Colliders this shot was told to pass through; undone when it goes back to the pool, so
    // that the next flight of the pooled object hits them again.
    readonly List<Collider> ignoredColliders = new List<Collider>(MaxIgnored);

    protected static int TagCase(string tag)
    {
        if (tagCases == null)
        {
            tagCases = new Dictionary<string, int>();
            tagCases[GameNames.Tags.Player] = 0;
            tagCases[GameNames.Tags.Enemy] = 1;
        }
        int found;
        return tag != null && tagCases.TryGetValue(tag, out found) ? found : -1;
    }

    protected virtual void Start()
    {
        ownTransform = transform;
    }

    public virtual void OnSpawned(PoolTicket ticket) { }

    public virtual void OnHit(Collision c)
    {
        if (released || c == null || c.transform == null)
            return;
        Transform hitTransform = c.transform;
        GameObject hitObject = c.gameObject;
        int kind = TagCase(hitTransform.tag);
        if (kind < 0)
        {
            Release();
            return;
        }
        if (kind == 0)
        {
            if (!gameObject.CompareTag(GameNames.Tags.EnemyShot))
            {
                Release();
                return;
            }
            Health target = hitObject.GetComponent<Health>();
            if (target == null || !target.IsAlive())
            {
                Release();
                return;
            }
        }
        travelled = (CachedTransform().position - launchPosition).magnitude;
        Vector3 push = PushTowards(hitTransform.position, CurrentKnockback());
        if (kind == 0)
        {
            hitObject.SendMessage(GameNames.Messages.ChangeHealth, -CurrentDamage(), SendMessageOptions.DontRequireReceiver);
            if (hitObject != shooter)
                hitObject.SendMessage(GameNames.Messages.Knock, push, SendMessageOptions.DontRequireReceiver);
        }
        else
        {
            if (gameObject.CompareTag(GameNames.Tags.PlayerShot))
            {
                PlayHitSound(hitObject);
                hitObject.SendMessage(GameNames.Messages.ChangeHealth, -CurrentDamage(), SendMessageOptions.DontRequireReceiver);
            }
            hitObject.SendMessage(GameNames.Messages.Knock, push, SendMessageOptions.DontRequireReceiver);
            SpawnHitEffect();
        }
        if (kind == 1 && bounces && bounceCount < maxBounces)
        {
            Collider own = GetComponent<Collider>();
            Collider other = c.collider;
            if (own != null && other != null && gameObject.active && hitObject.active)
                IgnoreWhileFlying(own, other);
            transform.rotation = launchRotation;
            bounceCount += 1;
            return;
        }
        Release();
    }

    void OnCollisionEnter(Collision c)
    {
        OnHit(c);
    }

    protected Vector3 PushTowards(Vector3 hitPosition, float strength)
    {
        if (shooter != null)
            return (hitPosition - shooter.transform.position).normalized * strength;
        return (transform.rotation * Vector3.right) * strength;
    }

    protected void PlayHitSound(GameObject hitObject)
    {
        AudioSource source = hitObject.GetComponent<AudioSource>();
        if (source == null || source.isPlaying || hitSounds == null || hitSounds.Length == 0)
            return;
        AudioClip clip = hitSounds[Random.Range(0, hitSounds.Length)];
        if (clip != null)
            source.PlayOneShot(clip);
    }

    void SpawnHitEffect()
    {
        if (ScreenHost.NoHitEffects)
            return;
        string path = Random.Range(0, 2) == 0 ? GameNames.Prefabs.HitEffectA : GameNames.Prefabs.HitEffectB;
        Object effect = Resources.Load(path);
        if (effect != null)
            Instantiate(effect, transform.position, transform.rotation);
    }

    // Ignores collisions between the shot and another collider until the shot is released.
    public void IgnoreWhileFlying(Collider own, Collider other)
    {
        if (own == null || other == null)
            return;
        Physics.IgnoreCollision(own, other, true);
        if (!ignoredColliders.Contains(other))
            ignoredColliders.Add(other);
    }

    void UndoIgnores()
    {
        Collider own = GetComponent<Collider>();
        // A partner already back in its pool undid the pair itself when it went (a burst's pellets
        // ignore each other both ways), and the engine refuses an inactive collider.
        for (int i = 0; i < ignoredColliders.Count; i++)
        {
            Collider other = ignoredColliders[i];
            if (own != null && other != null && other.gameObject.active)
                Physics.IgnoreCollision(own, other, false);
        }
        ignoredColliders.Clear();
    }

    public virtual void Launch(float s)
    {
        released = false;
        if (float.IsNaN(s) || float.IsInfinity(s))
            return;
        Rigidbody body = GetComponent<Rigidbody>();
        if (body != null)
            body.velocity = transform.right * s;
        speed = s;
    }

    public void BeginFlight()
    {
        launchRotation = transform.rotation;
        launchTime = Time.time;
        launchPosition = transform.position;
        lifetime = ChooseLifetime();
        StartCoroutine(GameNames.Coroutines.Expire);
    }

    // The time to cover maxRange; a shot without a usable speed or range still expires.
    float ChooseLifetime()
    {
        float time = maxRange / Mathf.Abs(speed);
        return time > 0f && !float.IsNaN(time) && !float.IsInfinity(time) ? time : DefaultLifetime;
    }

    public void Pause()
    {
        paused = true;
        SetVelocity(Vector3.zero);
        StopCoroutine(GameNames.Coroutines.Expire);
    }

    public void Resume()
    {
        paused = false;
        SetVelocity(transform.right * speed);
        StartCoroutine(GameNames.Coroutines.Expire);
    }

    public virtual void Tick()
    {
        if (!paused && spinner != null)
            spinner.transform.localEulerAngles += spin * Time.deltaTime;
    }

    void Update()
    {
        Tick();
    }

    public void SetDamage(int value) { damage = value; }
    public void SetLaunchTime(float time) { launchTime = time; }
    public void SetLaunchPosition(Vector3 position) { launchPosition = position; }
    public void SetShooter(GameObject value) { shooter = value; }
    public GameObject GetShooter() { return shooter; }

    public void SetBounceFactor(float factor)
    {
        if (!float.IsNaN(factor) && !float.IsInfinity(factor))
            bounceFactor = factor;
    }

    public void SetBounces(bool on)
    {
        bounces = on;
        maxBounces = on ? 99999 : 0;
    }

    public void SetBounceCount(int n)
    {
        maxBounces = n;
        bounces = n >= 1;
        bounceCount = 0;
    }

    public void SetRanges(float full, float max)
    {
        fullRange = full;
        maxRange = max;
        rangeSpan = max - full;
        launchPosition = transform.position;
    }

    public float TravelledSquared()
    {
        return (CachedTransform().position - launchPosition).sqrMagnitude;
    }

    public float CurrentKnockback()
    {
        return FallOff(knockback);
    }

    public int CurrentDamage()
    {
        float value = FallOff(damage);
        if (bounces)
            value *= Mathf.Pow(bounceFactor, bounceCount);
        if (float.IsNaN(value) || float.IsInfinity(value))
            return 0;
        return (int)value;
    }

    // Full strength up to fullRange, none past maxRange, linear between. Ranges that leave no
    // usable span between them (max not above full, or not finite) give full strength up to
    // maxRange and none past it, so that no NaN reaches a receiver.
    float FallOff(float full)
    {
        float t = travelled;
        if (t < fullRange)
            return full;
        if (t > maxRange)
            return 0f;
        if (!(rangeSpan > 0f) || float.IsInfinity(rangeSpan))
            return t < maxRange ? full : 0f;
        return (rangeSpan - (t - fullRange)) / rangeSpan * full;
    }

    public void Release()
    {
        if (released)
            return;
        released = true;
        SetVelocity(Vector3.zero);
        StopCoroutine(GameNames.Coroutines.Expire);
        UndoIgnores();
        bounceCount = 0;
        PooledObject pooled = GetComponent<PooledObject>();
        if (pooled != null)
            pooled.ReturnToPool();
    }

    public System.Collections.IEnumerator Expire()
    {
        return TimedCall.CallAfterDelay(lifetime, Release);
    }

    void SetVelocity(Vector3 velocity)
    {
        Rigidbody body = GetComponent<Rigidbody>();
        if (body != null)
            body.velocity = velocity;
    }

    Transform CachedTransform()
    {
        if (ownTransform == null)
            ownTransform = transform;
        return ownTransform;
    }
}
