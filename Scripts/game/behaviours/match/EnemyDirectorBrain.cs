using VemtaEngine;

// The director's brain: every frame each registered enemy hunts the nearest living player in the
// way of its brain mode (0 chaser, 1 shooter, 2 charger), and at most one enemy a frame asks its
// path seeker for a path. Only the director runs the enemies' frame and fixed steps, so that no
// enemy steps twice in a frame.
public partial class EnemyDirector
{
    const int ModeChaser = 0;
    const int ModeShooter = 1;
    const int ModeCharger = 2;
    const int HeavyEnemyType = 3;
    const int PathQueueCapacity = 500;
    const int PlayerSlots = 4;
    const int FreeDirectionSteps = 36;
    const float NoTargetDistance = 9999f;
    const float StuckDistanceSquared = 0.1f;
    const float SameRootRatio = 1.00001f;

    // Sight masks: walls and players; enemies too; walls, players and the revive blast's layer.
    static readonly int SightMaskA = (1 << GameNames.Layers.Players) | (1 << GameNames.Layers.Walls);
    static readonly int SightMaskB = SightMaskA | (1 << GameNames.Layers.Enemies);
    static readonly int SightMaskC = SightMaskA | (1 << GameNames.Layers.ReviveBlast);
    static readonly int WallMask = 1 << GameNames.Layers.Walls;
    static readonly int EnemyMask = 1 << GameNames.Layers.Enemies;

    public float closeRange = 1.34f;
    public float sightRange = 10f;
    public float pathGap = 0.6f;
    public float thinkInterval = 0.1f;
    public float stuckInterval = 0.35f;
    public float crowdSidestep = 0.5f;
    public float crowdRadius = 6f;
    public float pathCheckInterval = 0.3f;
    public bool debugLog;
    public float chargeDuration = 4f;
    public float chargeCooldown = 6f;
    public float chargeEnd;
    public float chargeReadyAt;
    public bool charging;
    public float chargeDistance = 5f;
    // A charger that has stood within closeInStir of one place for closeInAfter seconds closes in
    // on its target until it is nearer than chargeDistance: one that stands out of the players'
    // reach or sight, or farther than their guns hurt, would otherwise hold its wave open for good.
    public float closeInAfter = 4f;
    public float closeInStir = 1f;
    public Vector3 eyeOffset = new Vector3(0f, 1f, 0f);

    RaycastHit hit;
    // The living players of this frame, looked up once for all enemies.
    readonly GameObject[] livingPlayers = new GameObject[PlayerSlots];
    // Their places by axis, and each one's squared distance from the enemy being placed.
    readonly float[] livingX = new float[PlayerSlots];
    readonly float[] livingY = new float[PlayerSlots];
    readonly float[] livingZ = new float[PlayerSlots];
    readonly float[] livingSquared = new float[PlayerSlots];
    int livingCount;
    bool m_ToldUnknownMode;

    void Update()
    {
        Think();
    }

    void FixedUpdate()
    {
        for (int i = 0; i < records.Count; ++i)
        {
            if (records[i].controller != null)
                records[i].controller.FixedStep();
        }
    }

    // One frame of decisions.
    public void Think()
    {
        if (paused)
        {
            ThinkWhilePaused();
            return;
        }
        Retarget();
        // The game time stands still within a frame: read once for every enemy's step.
        float now = Time.time;
        for (int i = 0; i < records.Count && !recordsChanged; ++i)
        {
            EnemyRecord record = records[i];
            if (record.controller == null || !record.controller.active)
                continue;
            // A living controller has a living game object: the enemy needs no test of its own.
            if (record.target != null)
                RunModeStep(record, now);
        }
        recordsChanged = false;
        ServePathQueue();
    }

    // A paused match holds every enemy's stuck clock; shooters keep facing and pushing their
    // clocks forward.
    void ThinkWhilePaused()
    {
        float dt = Time.deltaTime;
        float now = Time.time;
        for (int i = 0; i < records.Count; ++i)
        {
            EnemyRecord record = records[i];
            record.nextStuckCheck += dt;
            record.stillSince += dt;
            if (recordsChanged)
                break;
            if (record.target != null && record.enemy != null && record.controller != null
                && record.controller.brainMode == ModeShooter)
                ShooterStep(record, now);
        }
        recordsChanged = false;
    }

    void FindLivingPlayers()
    {
        livingCount = 0;
        for (int slot = 0; slot < PlayerSlots; ++slot)
        {
            GameObject player = matchClient != null ? matchClient.GetPlayerAt(slot) : null;
            if (player == null)
                continue;
            Health health = player.GetComponent<Health>();
            if (health == null || health.health <= 0)
                continue;
            livingPlayers[livingCount] = player;
            Vector3 place = player.transform.position;
            livingX[livingCount] = place.x;
            livingY[livingCount] = place.y;
            livingZ[livingCount] = place.z;
            livingCount += 1;
        }
    }

    // Every enemy takes the nearest living player; on a tie the lower slot wins.
    public void Retarget()
    {
        FindLivingPlayers();
        for (int i = 0; i < records.Count && !recordsChanged; ++i)
        {
            EnemyRecord record = records[i];
            if (record.enemy == null)
                continue;
            Vector3 position = record.body.position;
            float best;
            int winner = NearestLiving(position, out best);
            record.targetDistance = best;
            if (winner >= 0)
            {
                // The same wrapper is the same living player: no need to ask the engine.
                if (!ReferenceEquals(record.target, livingPlayers[winner]))
                    record.SetTarget(livingPlayers[winner]);
                continue;
            }
            record.target = null;
            record.targetTransform = null;
            if (record.controller != null)
            {
                record.controller.Stop();
                record.controller.ClearTarget();
                record.targetDistance = NoTargetDistance;
            }
        }
    }

    // The slot of the nearest living player and its distance (infinity and -1 without one). The
    // distances are compared squared and only the nearest is rooted; a player in a lower slot whose
    // distance rounds to that same value still wins the tie. The squares are rounded to floats at
    // the same steps as in Vector3.Distance.
    int NearestLiving(Vector3 position, out float distance)
    {
        float x = position.x, y = position.y, z = position.z;
        int winner = -1;
        float bestSquared = float.PositiveInfinity;
        for (int k = 0; k < livingCount; ++k)
        {
            float dx = (float)(x - livingX[k]), dy = (float)(y - livingY[k]), dz = (float)(z - livingZ[k]);
            float squared = (float)(dx * dx + dy * dy + dz * dz);
            livingSquared[k] = squared;
            if (squared < bestSquared)
            {
                bestSquared = squared;
                winner = k;
            }
        }
        if (winner < 0)
        {
            distance = float.PositiveInfinity;
            return -1;
        }
        distance = Mathf.Sqrt(bestSquared);
        for (int k = 0; k < winner; ++k)
        {
            // Roots of squares more than a few units in the last place apart never round alike.
            float squared = livingSquared[k];
            if (squared <= bestSquared * SameRootRatio && Mathf.Sqrt(squared) == distance)
                return k;
        }
        return winner;
    }

    void RunModeStep(EnemyRecord record, float now)
    {
        int mode = record.controller.brainMode;
        if (debugLog)
            Debug.Log(GameNames.Logs.DirectorDecision + record.enemy.name + " " + mode + " " + record.targetDistance);
        if (mode == ModeChaser)
            ChaserStep(record, now);
        else if (mode == ModeShooter)
            ShooterStep(record, now);
        else if (mode == ModeCharger)
            ChargerStep(record, now);
        else if (!m_ToldUnknownMode)
        {
            // An enemy no mode drives never moves nor bites: its level could no longer be lost.
            m_ToldUnknownMode = true;
            Debug.LogError(GameNames.Logs.DirectorModeUnknown + mode + ", " + record.enemy.name);
        }
    }

    void ChaserStep(EnemyRecord record, float now)
    {
        EnemyController controller = record.controller;
        if (record.targetDistance < EngageRange(record))
        {
            Engage(record, now);
            return;
        }
        if (now > record.nextThink)
        {
            controller.ClearTarget();
            Navigate(record, now);
            controller.FrameStep(now);
            record.nextThink = now + thinkInterval;
        }
        else
            controller.FrameStep(now);
    }

    void ShooterStep(EnemyRecord record, float now)
    {
        EnemyController controller = record.controller;
        if (paused)
        {
            record.nextAttack += Time.deltaTime;
            record.nextThink += Time.deltaTime;
        }
        if (now > record.nextThink && record.target != null)
        {
            if (record.targetDistance >= record.attackRange || !LineOfSight(record.body, record.targetTransform.position, SightMaskA))
            {
                controller.ClearTarget();
                Navigate(record, now);
            }
            else
            {
                controller.Stop();
                FaceTarget(record);
                if (now > record.nextAttack)
                    Fire(record, now);
            }
            record.nextThink = now + thinkInterval;
        }
        controller.FrameStep(now);
    }

    void ChargerStep(EnemyRecord record, float now)
    {
        EnemyController controller = record.controller;
        if (paused)
        {
            record.nextAttack += Time.deltaTime;
            record.nextThink += Time.deltaTime;
            chargeEnd += Time.deltaTime;
            chargeReadyAt += Time.deltaTime;
        }
        if (record.targetDistance < EngageRange(record))
        {
            Engage(record, now);
            StandStill(record, now);
        }
        else if (now > record.nextThink)
        {
            bool closing = ClosingIn(record, now);
            if (UpdateCharge(record.targetDistance, now))
                Navigate(record, now);
            if (closing && !charging)
            {
                controller.ClearTarget();
                Navigate(record, now);
                record.nextThink = now + thinkInterval;
            }
            else if (now > record.nextAttack && !charging)
            {
                // Out of its attack's reach it closes in: a blast fired from farther lands on nobody.
                float fireRange = Mathf.Min(sightRange, record.attackRange);
                if (record.targetDistance < fireRange && LineOfSight(record.body, record.targetTransform.position, SightMaskA))
                {
                    controller.Stop();
                    FaceTarget(record);
                    Fire(record, now);
                }
                else
                {
                    controller.ClearTarget();
                    Navigate(record, now);
                    record.nextThink = now + thinkInterval;
                }
            }
        }
        controller.FrameStep(now);
    }

    // True while the charger closes in: it starts once the charger has stood for closeInAfter
    // seconds, and ends when it is nearer its target than chargeDistance.
    bool ClosingIn(EnemyRecord record, float now)
    {
        if (record.closingIn)
        {
            if (record.targetDistance < chargeDistance)
                StandStill(record, now);
            return record.closingIn;
        }
        Vector3 place = record.body.position;
        if ((place - record.stillPlace).sqrMagnitude > closeInStir * closeInStir)
            StandStill(record, now);
        else if (now - record.stillSince > closeInAfter)
            record.closingIn = true;
        return record.closingIn;
    }

    // The charger's standing clock starts again where it is.
    static void StandStill(EnemyRecord record, float now)
    {
        record.closingIn = false;
        record.stillPlace = record.body.position;
        record.stillSince = now;
    }

    // The one charge all chargers share: it starts when a charger near its target decides while
    // the cooldown is over, and ends after chargeDuration. True when the deciding charger charges
    // this frame (it then navigates, even when the charge ends in the same step).
    public bool UpdateCharge(float targetDistance, float now)
    {
        if (targetDistance < chargeDistance && !charging && now > chargeReadyAt)
        {
            charging = true;
            chargeEnd = now + chargeDuration;
        }
        if (!charging)
            return false;
        if (now > chargeEnd)
        {
            chargeReadyAt = now + chargeCooldown;
            charging = false;
        }
        return true;
    }

    // Within closeRange of its target's centre an enemy stops and bites. A body too wide to come
    // that near (the boss: its bodies touch at 1.4 + 0.45) would push against its target for
    // good: it stops as soon as its bite reaches.
    float EngageRange(EnemyRecord record)
    {
        return record.touchDistance < closeRange ? closeRange : MeleeAttack.Reach;
    }

    // Close enough to bite: stand, face the target and let the attack module work.
    void Engage(EnemyRecord record, float now)
    {
        EnemyController controller = record.controller;
        controller.Stop();
        controller.SetTarget(record.target);
        controller.FaceTowards(record.targetTransform.position);
        controller.ApplyMotionNow(now);
    }

    void FaceTarget(EnemyRecord record)
    {
        Vector3 direction = (record.targetTransform.position - record.body.position).normalized;
        float yaw = Mathf.Atan2(-direction.z, direction.x) * 57.29578f;
        record.controller.SetTargetEuler(new Vector3(0f, yaw, 0f));
    }

    void Fire(EnemyRecord record, float now)
    {
        record.nextAttack = now + record.controller.interval;
        record.enemy.SendMessage(GameNames.Messages.Fire, SendMessageOptions.RequireReceiver);
    }

    // Moves the enemy towards its target: straight on while it sees the target, else by a path
    // from the queue; an enemy that stopped moving, or faces a wall, side-steps first.
    public void Navigate(EnemyRecord record)
    {
        Navigate(record, Time.time);
    }

    void Navigate(EnemyRecord record, float now)
    {
        EnemyController controller = record.controller;
        Vector3 position = record.body.position;
        Vector3 targetPosition = record.targetTransform.position;
        Vector3 toTarget = targetPosition - position;
        float d = toTarget.magnitude;
        if (d < EngageRange(record))
        {
            record.nextStuckCheck += Time.deltaTime;
            return;
        }
        if (now > record.nextStuckCheck)
        {
            if ((position - record.lastPosition).sqrMagnitude < StuckDistanceSquared)
            {
                SideStep(record);
                record.sidestepUntil = now + Random.Range(0.3f, 0.5f);
            }
            else if (BlockedAhead(record.body))
            {
                SideStep(record);
                record.sidestepUntil = now + Random.Range(0.2f, 0.4f);
            }
            record.lastPosition = position;
            record.nextStuckCheck = now + stuckInterval;
        }
        if (now <= record.sidestepUntil)
            return;
        int mask = controller.enemyType == HeavyEnemyType ? SightMaskC : SightMaskB;
        if (LineOfSight(record.body, targetPosition, mask))
        {
            controller.SetMoveDirection(toTarget);
            record.sidestepping = false;
            return;
        }
        if (now <= record.nextPathCheck)
            return;
        if (d < crowdRadius && Random.Range(0, 3) == 0)
            StepOutOfCrowd(record, toTarget, position, now);
        if (!record.pathQueued && pathQueue.Count < PathQueueCapacity)
        {
            pathQueue.Enqueue(record);
            record.pathQueued = true;
            record.sidestepping = false;
        }
        record.nextPathCheck = now + pathCheckInterval;
    }

    void StepOutOfCrowd(EnemyRecord record, Vector3 toTarget, Vector3 position, float now)
    {
        Transform own = record.body;
        foreach (Collider other in Physics.OverlapSphere(position, 1f, EnemyMask))
        {
            if (other.transform == own || other.transform.IsChildOf(own))
                continue;
            Vector3 away = (position - other.gameObject.transform.position).normalized;
            record.controller.SetMoveDirection(toTarget.normalized + away * Random.Range(0.6f, 0.9f));
            record.sidestepping = true;
            record.sidestepUntil = now + crowdSidestep;
        }
    }

    static bool BlockedAhead(Transform body)
    {
        return Physics.CastSphere(body.position + Vector3.up, 0.2f, body.rotation * Vector3.right, 1.5f, WallMask);
    }

    void SideStep(EnemyRecord record)
    {
        Vector3 dir = FreeDirection(record.body);
        if (dir == Vector3.zero)
            dir = new Vector3(Random.Range(-1f, 1f), Random.Range(-1f, 1f), Random.Range(-1f, 1f));
        if (dir != Vector3.zero)
            record.controller.SetMoveDirection(dir.normalized);
    }

    // The first direction, turning in 10-degree steps from 90 degrees off the enemy's heading to
    // a random side, in which a short sphere cast meets no wall; zero when all 36 are walled.
    public static Vector3 FreeDirection(GameObject enemy)
    {
        return FreeDirection(enemy.transform);
    }

    static Vector3 FreeDirection(Transform body)
    {
        Vector3 origin = body.position + Vector3.up;
        int a = (int)(body.eulerAngles.y / 10f);
        int step;
        if (Random.Range(0, 2) == 0)
        {
            a -= 9;
            if (a < 0)
                a += 36;
            step = -1;
        }
        else
        {
            a += 9;
            if (a > 36)
                a -= 36;
            step = 1;
        }
        for (int k = 0; k < FreeDirectionSteps; ++k)
        {
            a += step;
            if (a == 37)
                a = 0;
            else if (a == -1)
                a = 36;
            Vector3 dir = Quaternion.Euler(0f, a * 10f, 0f) * Vector3.right;
            if (!Physics.CastSphere(origin, 0.35f, dir, 2f, WallMask))
                return dir;
        }
        return Vector3.zero;
    }

    // Three rays from the enemy's eyes (left, right, centre) to the target's; the target is seen
    // when none meets a tagged collider other than a player.
    public bool LineOfSight(GameObject enemy, Vector3 target, int mask)
    {
        return LineOfSight(enemy.transform, target, mask);
    }

    bool LineOfSight(Transform body, Vector3 target, int mask)
    {
        Vector3 position = body.position;
        Vector3 side = Vector3.Cross(target - position, Vector3.up).normalized * body.localScale.x * (mask == SightMaskA ? 1f : 0.75f);
        Vector3 eye = position + eyeOffset;
        Vector3 aim = target + eyeOffset;
        return !RayBlocked(eye + side, aim, mask) && !RayBlocked(eye - side, aim, mask) && !RayBlocked(eye, aim, mask);
    }

    bool RayBlocked(Vector3 from, Vector3 to, int mask)
    {
        if (!Physics.Raycast(from, (to - from).normalized, out hit, sightRange, mask))
            return false;
        string tag = hit.collider.gameObject.tag;
        return tag != GameNames.Tags.Player && tag.Length != 0;
    }

    // One path request a frame, for the first queued enemy that is still registered, alive in the
    // scene and whose last request is older than pathGap; the others before it leave the queue.
    public void ServePathQueue()
    {
        float now = Time.time;
        while (pathQueue.Count > 0)
        {
            EnemyRecord record = pathQueue.Dequeue();
            record.pathQueued = false;
            if (!record.registered || record.controller == null || record.lastPathTime + pathGap >= now)
                continue;
            if (record.enemy == null || !record.enemy.active || record.targetTransform == null)
                continue;
            record.controller.RequestPath(record.targetTransform.position);
            record.lastPathTime = now;
            return;
        }
    }
}
