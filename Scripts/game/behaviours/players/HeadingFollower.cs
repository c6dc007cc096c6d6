using VemtaEngine;

// The motor of a player character: the stick turned by the camera heading, smoothed into a
// velocity with a decaying knockback, slowed outside the elliptical play area, turned smoothly
// towards a target rotation and kept on the floor plane.
public class HeadingFollower : MonoBehaviour
{
    const float FloorLow = 0.001f;
    const float FloorHigh = 0.2f;
    const float FloorHeight = 0.1f;
    // Bounds the depth walk for points absurdly far away; by then outward motion is long stopped.
    const int MaxDepthSteps = 10000;

    public GameObject model;
    public WeaponBase weapon;
    public CharacterController controller;
    public MatchClient matchClient;
    public Health health;
    public bool moving;
    public bool holdFlag;
    public float boostFactor = 1f;
    public bool boosting;
    public Vector3 boostVelocity = Vector3.zero;
    public bool timedBoost;
    public float boostEnd;
    public const float DefaultMoveSpeed = 1f;
    public float moveSpeed = DefaultMoveSpeed;
    public float auxSpeed = 1f;
    public Vector3 inputDir = Vector3.zero;
    public bool stopped;
    public Vector3 moveVelocity = Vector3.zero;
    public Quaternion targetRotation = Quaternion.identity;
    public Vector3 moveDir = Vector3.zero;
    public float turnSpeed;
    public float turnGain = 0.08f;
    public bool snapTurn;
    public Vector3 totalVelocity = Vector3.zero;
    public Vector3 boostTotal = Vector3.zero;
    public float edgeWidth = 2f;
    public float edgeStep = 0.3f;
    public Vector3 knockTarget = Vector3.zero;
    public Vector3 knockVelocity = Vector3.zero;

    // Before anything asks for the speed: a walk of a huge speed overflows the character
    // controller's step, and the character never moves.
    void Awake()
    {
        moveSpeed = SceneRules.HeadingFollowerMoveSpeed.Checked(moveSpeed, DefaultMoveSpeed);
    }

    void Start()
    {
        controller = GetComponent<CharacterController>();
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        weapon = GetComponent<WeaponBase>();
        health = GetComponent<Health>();
        Animation animation = ModelAnimation();
        if (animation != null)
        {
            Transform bone = WeaponBase.FindDeep(model.transform, GameNames.Objects.UpperBody);
            PrepareMovement(animation[GameNames.Animations.Walk], bone);
            PrepareMovement(animation[GameNames.Animations.Run], bone);
        }
        targetRotation = transform.rotation;
    }

    static void PrepareMovement(AnimationState state, Transform bone)
    {
        if (state == null)
            return;
        if (bone != null)
            state.AddMixingTransform(bone);
        state.layer = 0;
        state.wrapMode = WrapMode.Loop;
        state.speed = state.speed * 1.3f;
    }

    public virtual float GetMoveSpeed() { return moveSpeed; }
    public virtual void SetMoveSpeed(float speed) { if (Usable(speed)) moveSpeed = speed; }
    public virtual float GetAuxSpeed() { return auxSpeed; }
    public virtual void SetAuxSpeed(float speed) { if (Usable(speed)) auxSpeed = speed; }

    public virtual void ApplyAxisRotation(Vector3 stick)
    {
        if (!Usable(stick))
            return;
        inputDir = Quaternion.AngleAxis(CameraYaw(), Vector3.up) * stick;
        moveDir = inputDir * moveSpeed;
        moving = true;
        if (boosting)
            SetBoost(boostFactor);
    }

    public virtual void ResetOffset()
    {
        moving = false;
        moveDir = Vector3.zero;
    }

    public virtual void SetHoldFlag() { holdFlag = true; }
    public virtual void ClearHoldFlag() { holdFlag = false; }

    public virtual void SetPosition(Vector3 position)
    {
        if (Usable(position))
            transform.position = position;
    }

    public virtual void StoreHeadingRotation(Vector3 euler)
    {
        if (Usable(euler))
            targetRotation = Quaternion.Euler(euler.x, euler.y + CameraYaw(), euler.z);
    }

    public void FaceHeading(Vector3 euler)
    {
        if (!Usable(euler))
            return;
        Quaternion r = Quaternion.Euler(euler.x, euler.y + CameraYaw(), euler.z);
        transform.rotation = r;
        targetRotation = r;
    }

    public void SetBoost(float factor)
    {
        if (!Usable(factor))
            return;
        boostFactor = factor;
        if (moving)
            boostVelocity = factor * moveDir;
        boosting = true;
    }

    public void EndBoost()
    {
        boostFactor = 1f;
        boosting = false;
    }

    public void TimedBoost(float factor, float seconds)
    {
        if (!Usable(factor) || !Usable(seconds))
            return;
        SetBoost(factor);
        boostEnd = Time.time + seconds;
        timedBoost = true;
    }

    public bool IsMoving() { return moving; }
    public bool GetHoldFlag() { return holdFlag; }

    public void Stop()
    {
        stopped = true;
        ResetOffset();
        Animation animation = ModelAnimation();
        if (animation == null)
            return;
        AnimationState death = animation[GameNames.Animations.Death];
        if (death == null || !death.enabled)
            animation.Stop();
    }

    public void Resume() { stopped = false; }

    public void AimAt(Vector3 target) { AimAt(target, 0f); }

    // A character that is down keeps facing where it fell.
    public void AimAt(Vector3 target, float yawOffset)
    {
        if (health != null && !health.IsAlive())
            return;
        if (Usable(target) && Usable(yawOffset))
            targetRotation = AimRotation(target, yawOffset);
    }

    public void TurnTo(Vector3 target) { TurnTo(target, 0f); }

    public void TurnTo(Vector3 target, float yawOffset)
    {
        if (!Usable(target) || !Usable(yawOffset))
            return;
        Quaternion r = AimRotation(target, yawOffset);
        transform.rotation = r;
        targetRotation = r;
    }

    Quaternion AimRotation(Vector3 target, float yawOffset)
    {
        Quaternion r = Quaternion.LookRotation(target - transform.position);
        return Quaternion.Euler(r.eulerAngles + new Vector3(0f, yawOffset - 90f, 0f));
    }

    // The receiver of the knockback message.
    public void Knock(Vector3 push)
    {
        if (Usable(push))
            knockTarget = push;
    }

    bool Halted()
    {
        return stopped || (health != null && !health.IsAlive());
    }

    void Update()
    {
        if (Halted())
            return;
        MatchController match = matchClient != null ? matchClient.GetController() : null;
        if (match != null && match.singleMover && (match.players.Count == 0 || match.players[0] != gameObject))
            return;
        if (boosting)
            SetBoost(boostFactor);
        if (turnSpeed > 0.01f)
            transform.rotation = Quaternion.RotateTowards(transform.rotation, targetRotation, turnSpeed);
        Vector3 velocity = moveVelocity + knockVelocity;
        totalVelocity = velocity * SpeedFactor(velocity);
        boostVelocity = boostFactor * moveDir;
        boostTotal = boostVelocity + knockVelocity;
        float dt = Time.deltaTime;
        if (controller != null)
        {
            if (boosting)
                controller.Move(boostTotal * dt);
            controller.Move(totalVelocity * dt);
        }
        Animate();
        KeepOnFloor();
    }

    void Animate()
    {
        Animation animation = ModelAnimation();
        if (animation == null)
            return;
        if (totalVelocity.sqrMagnitude < 0.01f)
        {
            string idle = animation[GameNames.Animations.IdleVariant] != null
                ? GameNames.Animations.IdleVariant : GameNames.Animations.Idle;
            animation.CrossFade(idle, 0.3f);
            return;
        }
        string moveName = animation[GameNames.Animations.Run] != null
            ? GameNames.Animations.Run : GameNames.Animations.Walk;
        AnimationState state = animation[moveName];
        if (state == null)
            return;
        float along = Vector3.Dot(transform.right, totalVelocity);
        float s = state.speed;
        if ((along < 0f && s > 0f) || (along >= 0f && s < 0f))
            state.speed = -s;
        animation.CrossFade(moveName, 0.3f);
    }

    void KeepOnFloor()
    {
        Vector3 p = transform.position;
        if (p.y < FloorLow || p.y > FloorHigh)
            transform.position = new Vector3(p.x, FloorHeight, p.z);
    }

    void FixedUpdate()
    {
        SmoothingStep();
    }

    public void SmoothingStep()
    {
        if (Halted())
            return;
        if (timedBoost && Time.time > boostEnd)
        {
            boostFactor = 1f;
            boosting = false;
        }
        knockVelocity = knockVelocity * 0.8f + (knockTarget - knockVelocity);
        knockTarget *= 0.9f;
        moveVelocity = moveVelocity * 0.8f + (moveDir - moveVelocity);
        turnSpeed = turnSpeed * 0.8f + Quaternion.Angle(targetRotation, transform.rotation) * turnGain;
    }

    // How far p lies outside the play area, in steps of edgeStep that the ellipse grows by.
    public float OutsideDepth(Vector3 p)
    {
        if (matchClient == null || !Usable(p) || !(edgeStep > 0f))
            return 0f;
        Vector3 d = matchClient.screenRotation * (p - matchClient.focusPoint);
        float a = matchClient.reachSeen[0];
        float b = matchClient.reachSeen[1];
        float depth = 0f;
        for (int step = 0; step < MaxDepthSteps; step++)
        {
            if (a > 0f && b > 0f && d.x * d.x / (a * a) + d.z * d.z / (b * b) < 1f)
                return depth;
            depth += edgeStep;
            a += edgeStep;
            b += edgeStep;
        }
        return depth;
    }

    public float SpeedFactor(Vector3 velocity)
    {
        float outside = OutsideDepth(transform.position);
        if (outside <= 0.0001f)
            return 1f;
        Vector3 toCentre = matchClient.focusPoint - transform.position;
        float c = Vector3.Dot(toCentre.normalized, velocity.normalized);
        float factor;
        if (c >= 0.7f)
            factor = c;
        else
            factor = outside > edgeWidth ? 0f : c + 1f / outside;
        return Mathf.Clamp01(factor);
    }

    public float CameraYaw()
    {
        return matchClient != null ? matchClient.CameraYaw() : 0f;
    }

    Animation ModelAnimation()
    {
        return model != null ? model.GetComponent<Animation>() : null;
    }

    static bool Usable(float v) { return !float.IsNaN(v) && !float.IsInfinity(v); }
    static bool Usable(Vector3 v) { return Usable(v.x) && Usable(v.y) && Usable(v.z); }
}
