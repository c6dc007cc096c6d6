using VemtaEngine;

// Moves an entity store's physics entities by their velocities and pushes overlapping collision
// circles apart: a sweep along one axis finds candidate pairs, each overlap of two solid zones
// moves both entities by their inverse masses and removes their approach speed, and both
// behaviours are told of the contact.
public static class EntityPhysics
{
    public const int ModeSolid = 0;
    public const int ModeReportOnly = 1;
    public const int ModeExcluded = 2;
    public const int ModeImmovable = 3;

    const float CoincidentDistance = 1e-07f;

    // A per-step velocity increment, not an acceleration.
    public static Vector3 gravity = new Vector3(0f, -0.001f, 0f);
    public static int axis;

    public static void SetGravity(Vector3 g)
    {
        gravity = g;
    }

    public static void Step(EntityManager manager, int sweepAxis, float dt)
    {
        axis = sweepAxis;
        FEntity[] entities = manager.entities;
        for (int k = 0; k < manager.liveCount; ++k)
        {
            int e = manager.drawOrder[k];
            if (e < 0 || !entities[e].hasPhysics)
                continue;
            if (entities[e].physics.useGravity)
                entities[e].physics.velocity += gravity;
            entities[e].physics.velocity *= entities[e].physics.damping;
            Vector3 v = entities[e].physics.velocity;
            // Zero times a finite number is zero, times NaN or an infinity NaN. A velocity that is
            // not finite (set so, or grown so by gravity and damping) would carry the position off
            // with it: it is stopped instead.
            if (v.x * 0f + v.y * 0f + v.z * 0f != 0f)
            {
                Debug.LogError(GameNames.Logs.EntityVelocityStopped + v);
                entities[e].physics.velocity = Vector3.zero;
                continue;
            }
            // A finite velocity large enough can still carry the position past the largest
            // float: the step is refused on its result, and the body stopped where it is.
            Vector3 moved = entities[e].position + v * dt;
            if (moved.x * 0f + moved.y * 0f + moved.z * 0f != 0f)
            {
                Debug.LogError(GameNames.Logs.EntityVelocityStopped + v);
                entities[e].physics.velocity = Vector3.zero;
                continue;
            }
            entities[e].position = moved;
        }
        BroadPhase(manager);
    }

    // Pairs are tested only when both entities have a collision part and each one's mask takes
    // the other's category. Contact handlers may create and destroy entities, which reorders the
    // sweep order, so the pass walks a copy of it taken after sorting: an entry whose entity is gone,
    // or whose slot went to an entity created since, is passed over.
    public static void BroadPhase(EntityManager manager)
    {
        manager.SortByAxis(axis);
        FEntity[] entities = manager.entities;
        int count = manager.liveCount;
        int[] order = manager.sweepSnapshot;
        int[] births = manager.birthSnapshot;
        for (int k = 0; k < count; ++k)
        {
            order[k] = manager.sweepOrder[k];
            births[k] = entities[order[k]].birth;
        }
        for (int i = 0; i < count; ++i)
        {
            int a = order[i];
            if (entities[a].birth != births[i] || !Takes(entities[a]))
                continue;
            float reach = EntityManager.AxisValue(entities[a].position, axis) + entities[a].collision.boundingRadius;
            for (int j = i + 1; j < count; ++j)
            {
                int b = order[j];
                if (entities[b].birth != births[j] || !entities[b].hasPhysics)
                    continue;
                if (reach < entities[b].physics.sweepMin)
                    break;
                if (!Takes(entities[b]))
                    continue;
                if (!EntityManager.TestBit(entities[a].collision.mask, entities[b].collision.category)
                    || !EntityManager.TestBit(entities[b].collision.mask, entities[a].collision.category))
                    continue;
                float reachBoth = entities[a].collision.boundingRadius + entities[b].collision.boundingRadius;
                if ((entities[a].position - entities[b].position).sqrMagnitude < reachBoth * reachBoth)
                {
                    Collide(manager, a, b);
                    // A behaviour may have destroyed an entity of the pair.
                    if (!entities[a].active || entities[a].birth != births[i])
                        break;
                }
            }
        }
    }

    static bool Takes(FEntity e)
    {
        return e.active && e.hasPhysics && e.hasCollision && e.collision.mode != ModeExcluded;
    }

    public static void Collide(EntityManager manager, int a, int b)
    {
        FEntity[] entities = manager.entities;
        Vector3 positionA = entities[a].position;
        Vector3 positionB = entities[b].position;
        Vector3 velocityA = entities[a].physics.velocity;
        Vector3 velocityB = entities[b].physics.velocity;
        bool fixedA = entities[a].collision.mode == ModeImmovable;
        bool fixedB = entities[b].collision.mode == ModeImmovable;
        float massA = fixedA ? float.MaxValue : entities[a].physics.mass;
        float massB = fixedB ? float.MaxValue : entities[b].physics.mass;
        bool reportOnly = entities[a].collision.mode == ModeReportOnly || entities[b].collision.mode == ModeReportOnly;
        float invA = 1f / massA;
        float invB = 1f / massB;
        float invSum = invA + invB;
        // Masses of 0 or below give no share of a push: such a pair is only reported.
        if (!(massA > 0f) || !(massB > 0f))
            reportOnly = true;

        bool contact = false;
        FCollision reportA = new FCollision();
        FCollision reportB = new FCollision();
        FCollisionBody bodyA = entities[a].collision;
        FCollisionBody bodyB = entities[b].collision;
        for (int za = 0; za < bodyA.zoneCount; ++za)
        {
            Vector3 ca = positionA + bodyA.zones[za].offset;
            float ra = bodyA.zones[za].radius * entities[a].scale;
            for (int zb = 0; zb < bodyB.zoneCount; ++zb)
            {
                Vector3 cb = positionB + bodyB.zones[zb].offset;
                float rb = bodyB.zones[zb].radius * entities[b].scale;
                Vector3 d = ca - cb;
                float dist = d.magnitude;
                if (dist == 0f)
                    dist = CoincidentDistance;
                if (dist >= ra + rb)
                    continue;
                Vector3 pen = d * ((ra + rb - dist) / dist);
                Vector3 n = pen.normalized;
                Vector3 point = ca - d * (ra / dist);
                if (reportOnly)
                {
                    TellBoth(entities, a, b, Report(b, 0f, n, point), Report(a, 0f, -n, point));
                    return;
                }
                if (!fixedA)
                    positionA += pen * (invA / invSum);
                if (!fixedB)
                    positionB -= pen * (invB / invSum);
                float vn = Vector3.Dot(velocityA - velocityB, n);
                if (vn <= 0f)
                {
                    float impulse = -vn / invSum;
                    if (!fixedA)
                        velocityA += n * (impulse * invA);
                    if (!fixedB)
                        velocityB -= n * (impulse * invB);
                    contact = true;
                    reportA = Report(b, impulse * invA, n, point);
                    reportB = Report(a, impulse * invB, -n, point);
                }
            }
        }

        entities[a].position = positionA;
        entities[b].position = positionB;
        entities[a].physics.velocity = velocityA;
        entities[b].physics.velocity = velocityB;
        if (contact)
            TellBoth(entities, a, b, reportA, reportB);
    }

    // A's handler may destroy B, and an entity it creates may take B's slot at once: that
    // newcomer never touched A, so B's report goes only to the entity it was meant for.
    static void TellBoth(FEntity[] entities, int a, int b, FCollision reportA, FCollision reportB)
    {
        int birthB = entities[b].birth;
        Tell(entities, a, reportA, 1);
        if (entities[b].birth == birthB)
            Tell(entities, b, reportB, 2);
    }

    static FCollision Report(int other, float magnitude, Vector3 normal, Vector3 point)
    {
        FCollision report = new FCollision();
        report.other = other;
        report.magnitude = magnitude;
        report.normal = normal;
        report.point = point;
        return report;
    }

    // Skipped when the entity lost its behaviour, even through the other entity's report.
    static void Tell(FEntity[] entities, int e, FCollision report, int side)
    {
        if (entities[e].active && entities[e].hasBehaviour && entities[e].behaviour != null)
            entities[e].behaviour.OnCollision(report, side);
    }
}
