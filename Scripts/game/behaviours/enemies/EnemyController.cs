using VemtaEngine;

// The body of an enemy: its rigid body, animated model, glow, attack module and links to the
// match. The enemy director decides where it goes and calls these operations; the director also
// runs the frame and fixed steps (EnemyControllerMotion.cs) that turn the wishes into motion.
public partial class EnemyController : MonoBehaviour
{
    public GameObject model;
    public Transform body;
    public PathSeeker seeker;
    public IEnemyAttack attack;
    public Health health;
    public MatchClient matchClient;
    public TouchDeactivator deactivator;
    public Transform anchor;
    public Transform glowChild;
    public GameObject glowObject;
    public Renderer bodyRenderer;
    public ParticleEmitter emitter;
    public Vector3[] path;
    // The chaser's mode and the first enemy type stand in for values out of range.
    public const int DefaultBrainMode = 0;
    public int brainMode = DefaultBrainMode;
    public float pushStrength = 2f;
    public const int DefaultEnemyType = 0;
    public int enemyType = DefaultEnemyType;
    public bool dead;
    public int pendingPaths;
    public bool manualSteer;
    public int startLayer;
    public float hitEndTime;
    public bool active;
    public bool frozen = true;
    public Vector3 savedVelocity = Vector3.zero;
    public int waypointIndex = -1;
    public Vector3 waypoint = Vector3.zero;
    public bool moving;
    public bool holdFlag;
    public const float DefaultSpeed = 3f;
    public float speed = DefaultSpeed;
    public float baseSpeed;
    public float spare = 3f;
    public Vector3 smoothedVelocity = Vector3.zero;
    public bool flagReset;
    public bool visible;
    public float busyUntil;
    public float fadeStart;
    public float glowHold = 0.05f;
    public Quaternion targetRotation = Quaternion.identity;
    public Vector3 targetVelocity = Vector3.zero;
    public float turnSpeed;
    public Vector3 appliedVelocity = Vector3.zero;
    public float glowAlpha = 1f;
    public float glowRed = 1f;
    public float glowGreen = 1f;
    public float glowBlue = 1f;
    public Vector3 externalForce = Vector3.zero;
    public Vector3 push = Vector3.zero;
    public bool acceptsForce = true;
    public float interval = 2f;
    public float baseInterval;

    // Cached at set-up: the moving body, the model's clips and the glow's renderer.
    public Rigidbody rigid;
    public Animation clips;
    public Renderer glowRenderer;
    // The scene's hit points, put back on every spawn (bonuses raise them per wave).
    public int baseHitPoints;
    public bool setUp;
    bool m_ToldNoSeeker;

    // Set-up runs when the object first becomes active: the pool activates an enemy and then
    // sends it the spawn message, which must find the set-up done.
    void Awake()
    {
        SceneRule speedRule = SceneRules.EnemyControllerSpeed;
        speed = speedRule.Checked(speed, DefaultSpeed);
        brainMode = SceneRules.EnemyControllerBrainMode.Checked(brainMode, DefaultBrainMode);
        enemyType = SceneRules.EnemyControllerEnemyType.Checked(enemyType, DefaultEnemyType);
        baseSpeed = speed;
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        attack = GetComponent(typeof(IEnemyAttack)) as IEnemyAttack;
        GameAssert.Check(attack != null);
        health = GetComponent<Health>();
        GameAssert.Check(health != null);
        health.CheckMaximum();
        baseHitPoints = health.maxHealth;
        seeker = GetComponent<PathSeeker>();
        // The count of pending paths relies on hearing back about every request, failed or not.
        if (seeker != null)
            seeker.failureMode = PathSeeker.FailWithCompletionMessage;
        body = transform;
        rigid = GetComponent<Rigidbody>();
        float spread = (float)speedRule.spread * speed;
        speed += Random.Range(-spread, spread);
        FindBodyRenderer();
        GameAssert.Check(bodyRenderer != null);
        bodyRenderer.gameObject.AddComponent<VisibilityRelay>().SetEnemy(this);
        RangedAttack ranged = GetComponent<RangedAttack>();
        if (ranged != null)
        {
            ranged.CheckValues();
            interval = ranged.interval;
        }
        baseInterval = interval;
        deactivator = GetComponentInChildren(typeof(TouchDeactivator)) as TouchDeactivator;
        startLayer = gameObject.layer;
        clips = model != null ? model.GetComponent<Animation>() : null;
        ServeBrainMode();
        ServeClipRules();
        SetUpType();
        AnimationState death = Clip(GameNames.Animations.Death);
        if (death != null)
        {
            death.wrapMode = WrapMode.Default;
            death.layer = 100;
            death.speed = 1f;
        }
        setUp = true;
    }

    void FindBodyRenderer()
    {
        foreach (Transform child in body)
        {
            if (child.gameObject.tag != GameNames.Tags.Body)
                continue;
            Renderer found = child.GetComponentInChildren(typeof(Renderer)) as Renderer;
            if (found != null)
                bodyRenderer = found;
        }
    }

    void SetUpType()
    {
        if (enemyType == 0 || enemyType == 2 || enemyType == 12 || enemyType == 17)
            SetUpGlow();
        if (enemyType == 1 || enemyType == 12)
            FindAnchor();
        SetUpClips();
    }

    void SetUpClips()
    {
        switch (m_ClipType)
        {
            case 3:
                Configure(GameNames.Animations.Loop, WrapMode.Loop, -1, 2f);
                break;
            case 0:
            case 17:
                Configure(GameNames.Animations.Walk, WrapMode.Loop, -1, 2f);
                Configure(GameNames.Animations.Attack, WrapMode.Once, 8, 1f);
                break;
            case 2:
                Configure(GameNames.Animations.Crawl, WrapMode.Loop, -1, 2f);
                Configure(GameNames.Animations.Attack, WrapMode.Once, 8, 1f);
                break;
            case 1:
                Configure(GameNames.Animations.Walk, WrapMode.Loop, -1, 2f);
                ConfigureKeepingWrap(GameNames.Animations.Hit, 10, 2f);
                break;
            case 18:
                Configure(GameNames.Animations.Walk, WrapMode.Loop, 2, 1f);
                Configure(GameNames.Animations.Death18, WrapMode.Default, 6, 1f);
                Configure(GameNames.Animations.Special, WrapMode.Default, 3, 1f);
                Configure(GameNames.Animations.Idle, WrapMode.Loop, 1, 1f);
                break;
            case 12:
                Configure(GameNames.Animations.Crawl, WrapMode.Loop, -1, 2f);
                Configure(GameNames.Animations.Attack, WrapMode.Once, 10, 1f);
                ConfigureKeepingWrap(GameNames.Animations.Hit, 8, 2f);
                break;
        }
    }

    // Clip settings of a configured type; a layer below 0 keeps the clip's layer, and the speed
    // factor multiplies its speed. A model without the clip is left as it is.
    void Configure(string clip, WrapMode wrap, int layer, float speedFactor)
    {
        AnimationState state = Clip(clip);
        if (state == null)
            return;
        state.wrapMode = wrap;
        ConfigureKeepingWrap(clip, layer, speedFactor);
    }

    void ConfigureKeepingWrap(string clip, int layer, float speedFactor)
    {
        AnimationState state = Clip(clip);
        if (state == null)
            return;
        if (layer >= 0)
            state.layer = layer;
        if (speedFactor != 1f)
            state.speed *= speedFactor;
    }

    void FindAnchor()
    {
        anchor = model != null ? model.transform.Find(GameNames.Objects.ModelAnchor) : null;
    }

    void SetUpGlow()
    {
        glowChild = body.Find(GameNames.Objects.Glow);
        if (glowChild == null)
            return;
        glowObject = glowChild.gameObject;
        glowObject.SetActiveRecursively(false);
        glowRenderer = glowObject.GetComponent<Renderer>();
        if (glowRenderer == null || glowRenderer.material == null)
            return;
        Color colour = glowRenderer.material.color;
        glowRed = colour.r;
        glowGreen = colour.g;
        glowBlue = colour.b;
    }

    public AnimationState Clip(string name)
    {
        return clips != null ? clips[name] : null;
    }

    public void SetMoveDirection(Vector3 dir)
    {
        if (!NetworkStateBuffer.IsFinite(dir))
        {
            Debug.LogError(GameNames.Logs.EnemyValueRefused + "move direction " + dir);
            return;
        }
        targetVelocity = dir.normalized * speed;
        moving = true;
        if (active)
        {
            float yaw = Mathf.Atan2(-dir.z, dir.x) * 57.29578f;
            targetRotation = Quaternion.Euler(0f, yaw, 0f);
        }
    }

    public void Stop()
    {
        moving = false;
        targetVelocity = Vector3.zero;
    }

    public void SteerManually(Vector3 dir)
    {
        manualSteer = true;
        SetMoveDirection(dir * pushStrength);
    }

    public void ResumePath()
    {
        manualSteer = false;
    }

    public void SetTargetRotation(Quaternion q)
    {
        targetRotation = q;
    }

    public void SetTargetEuler(Vector3 e)
    {
        targetRotation = Quaternion.Euler(e);
    }

    public void FaceTowards(Vector3 point)
    {
        FaceTowards(point, 0f);
    }

    // The look rotation faces +z; the model faces +x, hence the quarter turn back.
    public void FaceTowards(Vector3 point, float yawOffset)
    {
        Vector3 d = point - body.position;
        d.y = 0f;
        Vector3 euler = Quaternion.LookRotation(d).eulerAngles;
        euler.y += yawOffset - 90f;
        targetRotation = Quaternion.Euler(euler);
    }

    public void SetPosition(Vector3 p)
    {
        transform.position = p;
    }

    public void RequestPath(Vector3 target)
    {
        if (dead)
            return;
        if (seeker == null)
        {
            if (!m_ToldNoSeeker)
                Debug.LogWarning(GameNames.Logs.EnemyWithoutSeeker + name);
            m_ToldNoSeeker = true;
            return;
        }
        pendingPaths += 1;
        seeker.StartPath(body.position, target);
    }

    // The seeker's completion message; a failed request arrives as an empty list.
    public void OnPathComplete(Vector3[] waypoints)
    {
        pendingPaths = Mathf.Max(0, pendingPaths - 1);
        path = waypoints;
        waypointIndex = -1;
        if (waypoints != null && waypoints.Length > 0)
            NextWaypoint();
    }

    public void NextWaypoint()
    {
        if (path == null)
            return;
        waypointIndex += 1;
        if (waypointIndex < path.Length)
        {
            waypoint = path[waypointIndex];
            SetMoveDirection((waypoint - body.position).normalized);
        }
    }

    public void SetTarget(GameObject g)
    {
        if (health.IsAlive())
            attack.SetTarget(g);
    }

    public void ClearTarget()
    {
        attack.ClearTarget();
    }

    public void AddForce(Vector3 f)
    {
        if (!NetworkStateBuffer.IsFinite(f))
        {
            Debug.LogError(GameNames.Logs.EnemyValueRefused + "force " + f);
            return;
        }
        if (acceptsForce)
            externalForce = f;
    }

    public void ScaleSpeed(float k)
    {
        if (Refused("speed factor", k))
            return;
        speed *= k;
    }

    public void ScaleInterval(float k)
    {
        if (Refused("interval factor", k))
            return;
        interval *= k;
    }

    public void SetInterval(float v)
    {
        if (Refused("interval", v))
            return;
        interval = v;
    }

    static bool Refused(string what, float value)
    {
        if (!float.IsNaN(value) && !float.IsInfinity(value))
            return false;
        Debug.LogError(GameNames.Logs.EnemyValueRefused + what + " " + value);
        return true;
    }

    public void IgnoreCollisionWith(Collider c)
    {
        Collider own = GetComponent<Collider>();
        if (c != null && own != null)
            Physics.IgnoreCollision(own, c);
    }

    public bool IsVisible()
    {
        return bodyRenderer != null && bodyRenderer.isVisible;
    }

    public void OnBodyVisible()
    {
        visible = true;
        matchClient.AddVisibleEnemy(gameObject);
    }

    public void OnBodyHidden()
    {
        visible = false;
        matchClient.RemoveVisibleEnemy(gameObject);
    }

    public void HideDeactivator()
    {
        if (deactivator != null)
            deactivator.Hide();
    }

    public bool IsMoving() { return moving; }
    public bool IsHolding() { return holdFlag; }
    public void Hold(object ignored) { holdFlag = true; }
    public void Release() { holdFlag = false; }
    public float GetSpeed() { return speed; }
    public void SetSpeed(float value) { speed = value; }
    public float GetSpare() { return spare; }
    public void SetSpare(float value) { spare = value; }
}
