using VemtaEngine;

// The weapon a player character carries: while the trigger is held it picks the nearest visible
// enemy it can see within reach, turns the character to it and fires at its shot interval. The
// base fires one pooled shot; the concrete weapons replace Fire.
public class WeaponBase : MonoBehaviour
{
    public const int FlashLevels = 3;
    public const int FlashVariants = 3;

    public AudioClip[] shotSounds;
    public AudioClip[] heatSounds;
    public AudioSource shotSource;
    public AudioSource levelSource;
    public AudioClip[] levelUpSounds;
    public GameObject model;
    public Transform[] flashTransforms = new Transform[FlashLevels * FlashVariants];
    public GameObject[] flashObjects = new GameObject[FlashLevels * FlashVariants];
    public ParticleEmitter[] smokeEmitters = new ParticleEmitter[2];
    public ParticleEmitter[] glowEmitters = new ParticleEmitter[2];
    public AudioSource coolingSource;
    public Transform mainMuzzle;
    public Transform secondMuzzle;
    public Transform ejectionPoint;
    public Health health;
    public MatchClient matchClient;
    public GameObject beamPrefab;
    public HeadingFollower motor;
    public RaycastHit aimHit;
    public bool triggerHeld;
    public float flashEnd;
    public float flashDuration = 0.05f;
    public float fullRange = 3f;
    public float maxRange = 15f;
    public bool mainMuzzleNext = true;
    public float defaultYawOffset;
    public float blastRadius = 3f;
    public float blastDamage = 10f;
    public float blastKnockback = 10f;
    public float aimRange = 8f;
    public float animSpeed = 5f;
    public const int DefaultWeaponKind = 0;
    public int weaponKind = DefaultWeaponKind;
    public int shotDamage = 40;
    public float projectileSpeed = 5f;
    public float shotInterval = 0.5f;
    public Vector3 muzzleOffset = new Vector3(0f, 1.2f, 0f);
    public float nextShotTime;
    public bool isPlayer = true;
    public float firingSlowdown = 0.5f;
    public float heat = 1f;
    public bool aiming;
    public Quaternion aimRotation = Quaternion.identity;
    public float animEnd;
    public float baseShotInterval;
    public Vector3 eyeOffset = new Vector3(0f, 1f, 0f);
    public bool disabled;
    public float recoil = 0.02f;
    public bool projectileFlag;
    public int bounceCount;
    public float bounceFactor = 1f;
    public int weaponLevel;

    void Awake()
    {
        weaponKind = SceneRules.WeaponBaseWeaponKind.Checked(weaponKind, DefaultWeaponKind);
    }

    void Start()
    {
        Configure();
    }

    public virtual void Configure()
    {
        baseShotInterval = shotInterval;
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        shotSource = AddQuietSource();
        levelSource = AddQuietSource();
        coolingSource = AddQuietSource();
        if (!gameObject.CompareTag(GameNames.Tags.Player))
            isPlayer = false;
        AudioSource first = GetComponent<AudioSource>();
        if (first != null)
            first.volume = 0.8f;
        motor = GetComponent<HeadingFollower>();
        health = GetComponent<Health>();
        triggerHeld = false;
        if (model == null)
            return;
        mainMuzzle = Child(GameNames.Objects.Muzzle);
        FindFlashes();
        ConfigureKind();
        if (mainMuzzle != null)
            defaultYawOffset = -Mathf.Tan(Vector3.Distance(mainMuzzle.position, transform.position) / 10f);
    }

    AudioSource AddQuietSource()
    {
        AudioSource source = gameObject.AddComponent<AudioSource>();
        if (source != null)
            source.playOnAwake = false;
        return source;
    }

    void FindFlashes()
    {
        for (int level = 0; level < FlashLevels; level++)
        {
            for (int variant = 0; variant < FlashVariants; variant++)
            {
                string suffix = level.ToString() + variant.ToString();
                Transform found = Child(GameNames.Objects.FlashPrefix + suffix);
                if (found == null)
                    found = Child(GameNames.Objects.FlashFallbackPrefix + suffix);
                int index = level * FlashVariants + variant;
                flashTransforms[index] = found;
                flashObjects[index] = found != null ? found.gameObject : null;
                if (found != null)
                    found.gameObject.SetActiveRecursively(false);
            }
        }
    }

    void ConfigureKind()
    {
        Animation animation = model.GetComponent<Animation>();
        switch (weaponKind)
        {
            case 2:
            {
                ejectionPoint = Child(GameNames.Objects.EjectionPoint);
                smokeEmitters[0] = Emitter(GameNames.Objects.Smoke);
                AnimationState aim = animation != null ? animation[GameNames.Animations.Aim] : null;
                if (aim != null)
                {
                    aim.wrapMode = WrapMode.PingPong;
                    aim.speed = aim.speed * animSpeed;
                }
                break;
            }
            case 0:
            {
                mainMuzzle = Child(GameNames.Objects.Muzzle);
                ejectionPoint = Child(GameNames.Objects.EjectionPoint);
                if (animation == null)
                    break;
                AnimationState shot = animation[GameNames.Animations.Shoot];
                if (shot != null)
                {
                    Transform bone = Child(GameNames.Objects.UpperBody);
                    if (bone != null)
                        shot.AddMixingTransform(bone);
                    shot.layer = 10;
                    shot.wrapMode = WrapMode.Default;
                    shot.speed = shot.speed * animSpeed;
                }
                AnimationState aim = animation[GameNames.Animations.Aim];
                if (aim != null)
                    aim.blendMode = AnimationBlendMode.Additive;
                break;
            }
            case 1:
            {
                if (animation != null && animation[GameNames.Animations.Aim] != null)
                    break;
                mainMuzzle = Child(GameNames.Objects.Muzzle);
                AnimationState shot = animation != null ? animation[GameNames.Animations.ShootAlt] : null;
                if (shot != null)
                {
                    shot.layer = 1;
                    shot.wrapMode = WrapMode.PingPong;
                    shot.speed = shot.speed * 2f;
                }
                break;
            }
            case 3:
            {
                mainMuzzle = Child(GameNames.Objects.Muzzle);
                secondMuzzle = Child(GameNames.Objects.SecondMuzzle);
                smokeEmitters[0] = Emitter(GameNames.Objects.Smoke);
                smokeEmitters[1] = Emitter(GameNames.Objects.SecondSmoke);
                glowEmitters[0] = Emitter(GameNames.Objects.Glow);
                glowEmitters[1] = Emitter(GameNames.Objects.SecondGlow);
                if (animation == null)
                    break;
                Transform bone = Child(GameNames.Objects.UpperBody);
                PrepareSideShot(animation[GameNames.Animations.ShootLeft], bone);
                PrepareSideShot(animation[GameNames.Animations.ShootRight], bone);
                break;
            }
        }
    }

    static void PrepareSideShot(AnimationState state, Transform bone)
    {
        if (state == null)
            return;
        if (bone != null)
            state.AddMixingTransform(bone);
        state.layer = 10;
        state.wrapMode = WrapMode.Default;
        state.blendMode = AnimationBlendMode.Additive;
    }

    // Children are found anywhere under the model; muzzles and bones sit deep in its hierarchy.
    protected Transform Child(string name)
    {
        return model != null ? FindDeep(model.transform, name) : null;
    }

    public static Transform FindDeep(Transform parent, string name)
    {
        for (int i = 0; i < parent.childCount; i++)
        {
            Transform child = parent.GetChild(i);
            if (child.name == name)
                return child;
            Transform below = FindDeep(child, name);
            if (below != null)
                return below;
        }
        return null;
    }

    ParticleEmitter Emitter(string name)
    {
        Transform found = Child(name);
        ParticleEmitter emitter = found != null ? found.GetComponent<ParticleEmitter>() : null;
        if (emitter != null)
            emitter.emit = false;
        return emitter;
    }

    public virtual void PressTrigger()
    {
        triggerHeld = true;
        if (motor != null)
            motor.SetBoost(firingSlowdown);
    }

    public virtual void ReleaseTrigger()
    {
        triggerHeld = false;
        if (motor != null)
            motor.EndBoost();
    }

    public bool IsTriggerHeld() { return triggerHeld; }
    public void SetBlastRadius(float value) { if (Usable(value)) blastRadius = value; }
    public void SetBlastDamage(float value) { if (Usable(value)) blastDamage = value; }
    public void SetBlastKnockback(float value) { if (Usable(value)) blastKnockback = value; }
    public void SetShotInterval(float value) { if (Usable(value)) shotInterval = value; }
    public void SetMaxRange(float value) { if (Usable(value)) maxRange = value; }
    public void SetProjectileSpeed(float value) { if (Usable(value)) projectileSpeed = value; }
    public void SetShotDamage(int value) { shotDamage = value; }
    public void SetProjectileFlag(bool value) { projectileFlag = value; }
    public void SetBounceCount(int value) { bounceCount = value; }
    public void SetBounceFactor(float value) { if (Usable(value)) bounceFactor = value; }
    public void Disable() { disabled = true; }
    public void Enable() { disabled = false; }

    public void SetWeaponLevel(int level)
    {
        weaponLevel = Mathf.Clamp(level, 0, FlashLevels - 1);
        if (weaponLevel > 0)
            PlayRandom(levelSource, levelUpSounds);
    }

    public void HideFlashes()
    {
        if (model == null || flashObjects[0] == null)
            return;
        for (int i = 0; i < flashObjects.Length; i++)
        {
            if (flashObjects[i] != null)
                flashObjects[i].SetActiveRecursively(false);
        }
    }

    public void ShowFlash()
    {
        HideFlashes();
        int variant = Random.Range(0, FlashVariants);
        GameObject shown = flashObjects[weaponLevel * FlashVariants + variant];
        if (shown != null)
            shown.SetActiveRecursively(true);
        flashEnd = Time.time + flashDuration;
    }

    protected virtual void Update()
    {
        float now = Time.time;
        if (disabled)
            nextShotTime += Time.deltaTime;
        if (now > flashEnd)
            HideFlashes();
        Animation animation = ModelAnimation();
        if (weaponKind == 1 && now > animEnd && animation != null)
            animation.Stop(GameNames.Animations.ShootAlt);
        if (!triggerHeld)
        {
            aiming = false;
            return;
        }
        if (isPlayer)
        {
            Aim();
            if (now > nextShotTime)
                Shoot();
        }
        else if (now > nextShotTime)
        {
            aimRotation = transform.rotation;
            Shoot();
        }
        if (weaponKind == 2 && health != null && health.IsAlive() && animation != null
            && animation[GameNames.Animations.Aim] != null)
            animation.Blend(GameNames.Animations.Aim);
    }

    void Aim()
    {
        Vector3 target = FindTarget();
        Vector3 p = transform.position;
        float offset = defaultYawOffset;
        Transform muzzle = null;
        if (model != null)
            muzzle = weaponKind == 3 && !mainMuzzleNext ? secondMuzzle : mainMuzzle;
        if (muzzle != null)
        {
            Vector3 toMuzzle = Flat(muzzle.position - p);
            Vector3 toTarget = Flat(target - p);
            float ratio = toMuzzle.magnitude / toTarget.magnitude;
            if (!float.IsNaN(ratio) && !float.IsInfinity(ratio))
                offset = -Mathf.Atan(ratio) * 57.29578f * 0.5f;
        }
        if (target == Vector3.zero)
        {
            aimRotation = transform.rotation;
            aiming = false;
            return;
        }
        aiming = true;
        if (motor != null && motor.snapTurn)
        {
            motor.TurnTo(target, offset);
            aimRotation = transform.rotation;
            return;
        }
        Vector3 from = muzzle != null ? muzzle.position : p;
        // Shots fly along their right axis: turned by -90 degrees of yaw, as the motor turns the
        // character, the right axis points from the muzzle at the target (+90 would point it away).
        aimRotation = Quaternion.Euler(Quaternion.LookRotation(target - from).eulerAngles + new Vector3(0f, -90f, 0f));
        if (motor != null)
            motor.AimAt(target, offset);
    }

    static Vector3 Flat(Vector3 v)
    {
        return new Vector3(v.x, 0f, v.z);
    }

    public void Shoot()
    {
        if (health != null && !health.IsAlive())
            return;
        if (weaponKind != 2 && weaponKind != 3)
            PlayRandom(shotSource, shotSounds);
        Fire();
        ShowFlash();
        Animation animation = ModelAnimation();
        if (animation == null)
            return;
        switch (weaponKind)
        {
            case 0:
                Replay(animation, GameNames.Animations.Shoot, 0.3f);
                break;
            case 1:
            {
                AnimationState state = animation[GameNames.Animations.ShootAlt];
                if (state == null)
                    break;
                Replay(animation, GameNames.Animations.ShootAlt, 0.3f);
                if (state.speed != 0f)
                    animEnd = Time.time + state.length * (2f / state.speed);
                break;
            }
            case 2:
                if (animation[GameNames.Animations.Aim] != null)
                    animation.Blend(GameNames.Animations.Aim);
                break;
            case 3:
                Replay(animation, mainMuzzleNext ? GameNames.Animations.ShootLeft : GameNames.Animations.ShootRight, 0.05f);
                break;
        }
    }

    static void Replay(Animation animation, string name, float fade)
    {
        if (animation[name] == null)
            return;
        animation.Rewind(name);
        animation.CrossFade(name, fade);
    }

    public virtual void Fire()
    {
        Vector3 at = mainMuzzle != null ? mainMuzzle.position : transform.position;
        Projectile shot = SpawnShot(PoolableType.WeaponShot, at, aimRotation);
        if (shot != null)
        {
            shot.SetShooter(gameObject);
            shot.SetDamage(shotDamage);
            shot.Launch(projectileSpeed);
            shot.SetBounceCount(bounceCount);
            shot.SetBounceFactor(bounceFactor);
            shot.SetRanges(fullRange, maxRange);
            IgnoreOwnCollider(shot);
            shot.BeginFlight();
            if (shotSource != null)
                shotSource.Play();
        }
        // An exhausted pool skips this shot; the shot clock runs on as if it had fired.
        nextShotTime = Time.time + shotInterval;
    }

    // A pooled shot of the kind, or null (logged) when the pool has none free.
    protected Projectile SpawnShot(PoolableType kind, Vector3 position, Quaternion rotation)
    {
        GameObject spawned = ObjectPool.Spawn(kind, position, rotation);
        if (spawned == null)
            return null;
        Projectile shot = spawned.GetComponent<Projectile>();
        if (shot == null)
            Debug.LogError(GameNames.Logs.ShotWithoutProjectile + spawned.name);
        return shot;
    }

    protected void IgnoreOwnCollider(Projectile shot)
    {
        Collider own = GetComponent<Collider>();
        Collider other = shot.GetComponent<Collider>();
        if (own != null && other != null)
            shot.IgnoreWhileFlying(other, own);
    }

    // Sets up a shot the way every weapon of this family does, then starts its flight.
    protected void SetUpShot(Projectile shot)
    {
        shot.SetShooter(gameObject);
        shot.SetDamage(shotDamage);
        shot.Launch(projectileSpeed);
        shot.SetRanges(fullRange, maxRange);
        shot.SetBounces(projectileFlag);
        IgnoreOwnCollider(shot);
        shot.BeginFlight();
    }

    public void Recoil()
    {
        SendMessage(GameNames.Messages.Knock, (transform.rotation * new Vector3(-1f, 0f, 0f)) * recoil,
                    SendMessageOptions.DontRequireReceiver);
    }

    // Every weapon of the family ends a shot the same way.
    protected void FinishShot()
    {
        nextShotTime = Time.time + shotInterval;
        Recoil();
    }

    public Vector3 FindTarget()
    {
        Vector3 best = Vector3.zero;
        float bestDistance = aimRange;
        if (matchClient == null)
            return best;
        var enemies = matchClient.VisibleEnemies();
        if (enemies == null)
            return best;
        Vector3 p = transform.position;
        for (int i = 0; i < enemies.Count; i++)
        {
            GameObject enemy = enemies[i];
            if (enemy == null)
                continue;
            float d = Vector3.Distance(p, enemy.transform.position);
            if (d < bestDistance && HasLineOfSight(gameObject, enemy))
            {
                bestDistance = d;
                best = enemy.transform.position;
            }
        }
        return best;
    }

    public bool HasLineOfSight(GameObject from, GameObject to)
    {
        if (from == null || to == null)
            return false;
        Vector3 origin = from.transform.position + eyeOffset;
        Vector3 direction = to.transform.position - from.transform.position;
        if (!Physics.Raycast(origin, direction, out aimHit, aimRange, Physics.kDefaultRaycastLayers))
            return false;
        return aimHit.transform != null && aimHit.transform.gameObject.CompareTag(GameNames.Tags.Enemy);
    }

    protected Animation ModelAnimation()
    {
        return model != null ? model.GetComponent<Animation>() : null;
    }

    protected static void PlayRandom(AudioSource source, AudioClip[] clips)
    {
        if (source == null || source.isPlaying || clips == null || clips.Length == 0)
            return;
        AudioClip clip = clips[Random.Range(0, clips.Length)];
        if (clip != null)
            source.PlayOneShot(clip);
    }

    protected static bool Usable(float v) { return !float.IsNaN(v) && !float.IsInfinity(v); }
}
