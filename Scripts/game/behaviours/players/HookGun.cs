using VemtaEngine;

// A weapon that owns one hook instead of taking shots from the pool. Firing throws the hook along
// the aim; while it is out the gun does not fire again and keeps the character turned towards it,
// and when the hook is back the gun puts it away.
public class HookGun : WeaponBase
{
    const float HookNearMuzzleSquared = 2f;
    const float PutAwayFade = 0.3f;

    public GameObject hookObject;
    public HookProjectile hook;
    public float range = 10f;
    public float rangeSquared;
    public bool hookOut;

    public override void Configure()
    {
        base.Configure();
        rangeSquared = range * range;
        CreateHook();
    }

    public void CreateHook()
    {
        if (beamPrefab == null)
        {
            Debug.LogError(GameNames.Logs.HookWithoutPrefab + name);
            return;
        }
        Vector3 at = mainMuzzle != null ? mainMuzzle.position : transform.position;
        hookObject = (GameObject)Instantiate(beamPrefab, at, transform.rotation);
        hookObject.SetActiveRecursively(false);
        hook = hookObject.GetComponent<HookProjectile>();
        if (hook == null)
        {
            Debug.LogError(GameNames.Logs.HookWithoutPrefab + name);
            return;
        }
        // Every gun pulls its own hook back to itself; a single scene anchor would bring every
        // player's hook to the same place, out of reach of all but one of them.
        hook.anchor = OwnAnchor();
    }

    Transform OwnAnchor()
    {
        Transform mount = FindDeep(transform, GameNames.Objects.HookAnchorChild);
        if (mount != null)
            return mount;
        return mainMuzzle != null ? mainMuzzle : transform;
    }

    public GameObject GetHookObject()
    {
        return hookObject;
    }

    public override void Fire()
    {
        if (hookOut || hook == null)
            return;
        Vector3 at = mainMuzzle != null ? mainMuzzle.position : transform.position;
        hookObject.transform.position = at;
        hook.SetLaunchPosition(at);
        hook.SetLaunchTime(Time.time);
        hookObject.transform.rotation = aimRotation;
        hookObject.SetActiveRecursively(true);
        Collider own = GetComponent<Collider>();
        Collider hookCollider = hookObject.GetComponent<Collider>();
        if (own != null && hookCollider != null)
            Physics.IgnoreCollision(own, hookCollider, true);
        hook.SetShooter(gameObject);
        hook.SetDamage(shotDamage);
        hook.Launch(projectileSpeed);
        hook.SetReturnDistSquared(rangeSquared);
        hook.SetRanges(fullRange, maxRange);
        hook.SetBounces(projectileFlag);
        AudioSource first = GetComponent<AudioSource>();
        if (first != null)
            first.Play();
        nextShotTime = Time.time + shotInterval;
        hookOut = true;
        Recoil();
    }

    public void PutAway()
    {
        if (hookObject != null)
            hookObject.SetActiveRecursively(false);
        if (hook != null)
            hook.ResetHook();
        hookOut = false;
        ReplayState(GameNames.Animations.PutAway);
    }

    public void OnHookPulled()
    {
        ReplayState(GameNames.Animations.Pull);
    }

    public void OnHookBack()
    {
        if (hookObject != null)
            PutAway();
    }

    void ReplayState(string state)
    {
        Animation animation = ModelAnimation();
        if (animation == null || animation[state] == null)
            return;
        animation.Rewind(state);
        animation.CrossFade(state, PutAwayFade);
    }

    protected override void Update()
    {
        if (disabled)
            return;
        float now = Time.time;
        if (now > flashEnd)
            HideFlashes();
        if (hookOut)
        {
            FaceHook();
            return;
        }
        if (!triggerHeld)
        {
            aiming = false;
            return;
        }
        if (isPlayer)
        {
            AimAtTarget();
            if (now > nextShotTime)
                Shoot();
        }
        else if (now > nextShotTime)
        {
            aimRotation = transform.rotation;
            Shoot();
        }
    }

    // Keeps the character turned towards the hook's head once the hook has left the muzzle.
    void FaceHook()
    {
        if (motor == null || hook == null)
            return;
        Transform head = hook.head != null ? hook.head.transform : hook.transform;
        Transform muzzle = mainMuzzle != null ? mainMuzzle : transform;
        if ((head.position - muzzle.position).sqrMagnitude <= HookNearMuzzleSquared)
            return;
        motor.TurnTo(head.position, YawOffset(muzzle.position, head.position));
    }

    void AimAtTarget()
    {
        Vector3 target = FindTarget();
        if (target == Vector3.zero)
        {
            aimRotation = transform.rotation;
            aiming = false;
            return;
        }
        aiming = true;
        Vector3 from = mainMuzzle != null ? mainMuzzle.position : transform.position;
        float offset = mainMuzzle != null ? YawOffset(mainMuzzle.position, target) : defaultYawOffset;
        // The hook flies along its right axis, as the shots do: -90 degrees of yaw points it at the target.
        aimRotation = Quaternion.Euler(Quaternion.LookRotation(target - from).eulerAngles + new Vector3(0f, -90f, 0f));
        if (motor != null)
            motor.TurnTo(target, offset);
    }

    // Half the angle the muzzle's distance from the character subtends at the point, so that the
    // muzzle rather than the character's centre ends up pointing at it.
    float YawOffset(Vector3 muzzle, Vector3 point)
    {
        Vector3 p = transform.position;
        float ratio = (muzzle - p).magnitude / (point - p).magnitude;
        if (float.IsNaN(ratio))
            return defaultYawOffset;
        return -Mathf.Atan(ratio) * 57.29578f * 0.5f;
    }
}
