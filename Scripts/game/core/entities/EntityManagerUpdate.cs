using VemtaEngine;

// The per-frame pass of the entity store: draw-order sort, tweens, behaviours and their touches,
// visuals following their entities, and the distance constraints.
public partial class EntityManager
{
    public const int TouchPressed = 0;
    public const int TouchReleasedOver = 1;
    public const int TouchReleasedElsewhere = 2;
    public const int TouchEntered = 3;
    public const int TouchLeft = 4;
    public const int TouchMoved = 5;

    const float CoincidentDistance = 0.0001f;

    public void Update()
    {
        if (drawOrderDirty)
        {
            SortDrawOrder();
            drawOrderDirty = false;
        }
        tweener.Update();

        int n = liveCount;
        int[] order = drawOrder;
        FEntity[] all = entities;
        for (int k = 0; k < n && m_TweenLinks > 0; ++k)
        {
            int e = order[k];
            if (e >= 0 && all[e].tweenCount > 0)
                ApplyTweens(e);
        }

        // Backwards over a count read once: a behaviour may destroy its own entity or one already
        // visited; entities created meanwhile wait for the next frame. The record array is never
        // replaced, so a reference into it stays the entity's through the behaviour's calls.
        bool plainRuns = !flattenZ;
        for (int k = n - 1; k >= 0; --k)
        {
            if (plainRuns)
            {
                k = FollowPlainEntities(k);
                if (k < 0)
                    break;
            }
            int e = order[k];
            if (e < 0)
                continue;
            ref FEntity entity = ref all[e];
            bool keep = true;
            if (entity.hasVisual && entity.visual.ownsGameObject && entity.visual.gameObject == null)
            {
                DestroyEntity(e);
                keep = false;
            }
            if (keep)
            {
                if (entity.hasBody)
                    SyncFromBody(e);
                if (flattenZ)
                {
                    entity.position.z = 0f;
                    if (entity.hasPhysics)
                        entity.physics.velocity.z = 0f;
                }
            }
            if (entity.hasBehaviour)
            {
                if (keep)
                {
                    entity.behaviour.OnUpdate();
                    keep = entity.active;
                }
                if (entity.hasTouch)
                {
                    if (keep)
                        ProcessTouch(e);
                    else
                        InitTouch(e);
                }
            }
            if (keep && entity.hasVisual)
                SyncVisual(ref entity);
        }

        if (constraintsEnabled)
            SolveConstraints();
    }

    // The pass over a stretch of entities that have nothing to do but have their sprites follow
    // them (no behaviour, body or game object), from place k of the draw order backwards, in a
    // loop of its own: most entities of a crowd are such. Returns the place of the first entity
    // that needs the whole pass, -1 when none is left.
    int FollowPlainEntities(int k)
    {
        int[] order = drawOrder;
        FEntity[] all = entities;
        for (; k >= 0; --k)
        {
            int e = order[k];
            if (e < 0)
                continue;
            ref FEntity entity = ref all[e];
            if (entity.hasBehaviour || entity.hasBody)
                return k;
            if (entity.hasVisual)
            {
                if (entity.visual.ownsGameObject || (object)entity.visual.gameObject != null)
                    return k;
                FollowRootSprites(ref entity);
            }
        }
        return k;
    }

    // Insertion sort by sort key; equal keys keep their order.
    public void SortDrawOrder()
    {
        for (int k = 1; k < liveCount; ++k)
        {
            int e = drawOrder[k];
            float key = entities[e].sortKey;
            int j = k - 1;
            while (j >= 0 && entities[drawOrder[j]].sortKey > key)
            {
                drawOrder[j + 1] = drawOrder[j];
                --j;
            }
            drawOrder[j + 1] = e;
        }
    }

    public void ApplyTweens(int i)
    {
        int count = entities[i].tweenCount;
        for (int k = 0; k < count; ++k)
        {
            int id = entities[i].tweens[k].tweenId;
            if (id < 0)
                continue;
            Vector3 v = tweener.GetValue(id);
            switch (entities[i].tweens[k].kind)
            {
            case TweenPosition:
                SetPosition(i, v);
                break;
            case TweenScale:
                SetScale(i, v.x);
                break;
            case TweenColor:
                SetColor(i, new Color(v.x, v.y, v.z, 1f), false);
                break;
            case TweenAlpha:
                Color c = entities[i].visual.color;
                SetColor(i, new Color(c.r, c.g, c.b, v.x), true);
                break;
            case TweenRotation:
                SetRotation(i, v);
                break;
            }
            if (!tweener.IsActive(id))
            {
                StopTween(i, id);
                --k;
            }
        }
    }

    // Tests this frame's touches against the entity's hit circle or rectangle and tells its
    // behaviour. Release events go only to the finger that pressed it; a pressing finger missing
    // from the list (its end never reported) releases the entity elsewhere. While a finger holds
    // the entity, the other fingers can neither press, enter nor release it, so unless they are to
    // be consumed they are passed over without their hit tests.
    public void ProcessTouch(int i)
    {
        if (camera == null)
            return;
        ref FEntity entity = ref entities[i];
        FTouch[] touches = TouchInput.touches;
        bool tracking = entity.touch.touchId != -1;
        bool anyHit = false;
        if (TouchInput.touchCount > 0)
        {
            Vector3 p = camera.WorldToScreenPoint(entity.position);
            float f = camera.orthographic ? 1f : PixelsPerUnitAt(entity.position, p);
            float factor = f * entity.scale * TouchInput.hitScale;
            float radiusPx = entity.touch.hitRadius * factor;
            Vector2 sizePx = entity.touch.hitSize * factor;
            Vector2 centre = new Vector2(p.x, p.y);
            Rect box = new Rect(p.x, p.y, sizePx.x, sizePx.y);

            for (int j = 0; j < TouchInput.touchCount; ++j)
            {
                ref FTouch t = ref touches[j];
                if (t.consumed)
                    continue;
                int finger = t.fingerId;
                bool tracked = finger == entity.touch.touchId;
                if (tracking && !tracked && !entity.touch.consumeTouches)
                    continue;
                bool hit = radiusPx > 0f ? TouchInput.IsInCircle(j, centre, radiusPx) : TouchInput.IsInCenteredRect(j, box);
                anyHit |= hit;
                switch (t.phase)
                {
                case TouchInput.PhaseBegan:
                    if (hit && !tracking)
                    {
                        entity.touch.touchId = finger;
                        entity.touch.pressed = true;
                        entity.touch.inside = true;
                        if (!Notify(i, TouchPressed, j))
                            return;
                    }
                    break;
                case TouchInput.PhaseEnded:
                case TouchInput.PhaseCancelled:
                    if (tracked && entity.touch.touchId != -1)
                    {
                        if (!Notify(i, hit ? TouchReleasedOver : TouchReleasedElsewhere, j))
                            return;
                        ReleaseTouch(i);
                    }
                    break;
                case TouchInput.PhaseMoved:
                    if (hit)
                    {
                        if (!entity.touch.inside && (!tracking || tracked))
                        {
                            if (!Notify(i, TouchEntered, j))
                                return;
                            entity.touch.inside = true;
                        }
                    }
                    else if (entity.touch.inside && tracked)
                    {
                        if (!Notify(i, TouchLeft, j))
                            return;
                        entity.touch.inside = false;
                    }
                    if (tracked && !Notify(i, TouchMoved, j))
                        return;
                    break;
                }
                if (entity.touch.consumeTouches && hit)
                    touches[j].consumed = true;
            }
        }

        if (!anyHit && entity.touch.inside && !tracking)
        {
            if (!Notify(i, TouchLeft, -1))
                return;
            entity.touch.inside = false;
        }
        if (entity.touch.touchId != -1 && TouchInput.FindByFingerId(entity.touch.touchId) < 0)
        {
            if (!Notify(i, TouchReleasedElsewhere, -1))
                return;
            ReleaseTouch(i);
        }
    }

    void ReleaseTouch(int i)
    {
        entities[i].touch.touchId = -1;
        entities[i].touch.pressed = false;
        entities[i].touch.inside = false;
    }

    // Tells the behaviour; false when the call left the entity without one (destroyed or reused).
    bool Notify(int i, int touchEvent, int touchIndex)
    {
        if (!entities[i].hasBehaviour || entities[i].behaviour == null)
            return false;
        IEntityBehaviour behaviour = entities[i].behaviour;
        behaviour.OnTouch(touchEvent, entities[i].touch.pressed, touchIndex);
        return entities[i].active && entities[i].behaviour == behaviour;
    }

    // Screen pixels covered by one world unit at the depth of a point (p: its screen position), so
    // that hit sizes shrink with distance like the entity does; 0 behind the camera.
    float PixelsPerUnitAt(Vector3 position, Vector3 p)
    {
        if (p.z <= 0f)
            return 0f;
        Vector3 q = camera.WorldToScreenPoint(position + camera.transform.right);
        return new Vector2(q.x - p.x, q.y - p.y).magnitude;
    }

    // Constraints.

    public void EnableConstraints(int capacity)
    {
        constraintsEnabled = true;
        constraintCapacity = capacity;
        constraints = new FConstraint[capacity];
    }

    public int AddConstraint(int a, Vector3 anchorA, int b, Vector3 anchorB)
    {
        return AddConstraint(a, anchorA, b, anchorB, 1f);
    }

    public int AddConstraint(int a, Vector3 anchorA, int b, Vector3 anchorB, float stiffness)
    {
        if (constraints == null || Refused(anchorA) || Refused(anchorB) || Refused(stiffness))
            return -1;
        for (int c = 0; c < constraintCapacity; ++c)
        {
            if (constraints[c].active)
                continue;
            constraints[c] = new FConstraint();
            constraints[c].active = true;
            constraints[c].entityA = a;
            constraints[c].anchorA = anchorA;
            constraints[c].entityB = b;
            constraints[c].anchorB = anchorB;
            constraints[c].stiffness = stiffness;
            UpdateConstraintAnchors(c);
            constraints[c].restLength = ((entities[a].position + constraints[c].worldOffsetA)
                                         - (entities[b].position + constraints[c].worldOffsetB)).magnitude;
            return c;
        }
        return -1;
    }

    public void UpdateConstraintAnchors(int c)
    {
        if (constraints[c].anchorA != Vector3.zero)
            constraints[c].worldOffsetA = TurnedAndScaled(constraints[c].entityA, constraints[c].anchorA);
        if (constraints[c].anchorB != Vector3.zero)
            constraints[c].worldOffsetB = TurnedAndScaled(constraints[c].entityB, constraints[c].anchorB);
    }

    public void SolveConstraints()
    {
        for (int c = 0; c < constraintCapacity; ++c)
        {
            if (!constraints[c].active)
                continue;
            UpdateConstraintAnchors(c);
            int a = constraints[c].entityA;
            int b = constraints[c].entityB;
            Vector3 d = (entities[a].position + constraints[c].worldOffsetA)
                        - (entities[b].position + constraints[c].worldOffsetB);
            float dist = d.magnitude;
            if (dist == 0f)
                dist = CoincidentDistance;
            float force = constraints[c].stiffness * (dist - constraints[c].restLength);
            Vector3 dir = d.normalized;
            // An entity without a physics part weighs 1; masses that sum to nothing move nothing.
            float massA = entities[a].hasPhysics ? entities[a].physics.mass : 1f;
            float massB = entities[b].hasPhysics ? entities[b].physics.mass : 1f;
            float sum = massA + massB;
            if (!(sum > 0f))
                continue;
            float kA = -(force * massB) / sum * 0.5f;
            float kB = (force * massA) / sum * 0.5f;
            entities[a].physics.velocity += dir * kA;
            entities[b].physics.velocity += dir * kB;
            entities[a].position += dir * kA;
            entities[b].position += dir * kB;
        }
    }

    void DeactivateConstraintsOf(int i)
    {
        if (constraints == null)
            return;
        for (int c = 0; c < constraintCapacity; ++c)
        {
            if (constraints[c].active && (constraints[c].entityA == i || constraints[c].entityB == i))
                constraints[c].active = false;
        }
    }
}
