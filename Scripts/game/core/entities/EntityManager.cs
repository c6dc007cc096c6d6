using System.Runtime.CompilerServices;
using VemtaEngine;

// The game's entity store: a fixed array of records addressed by index, their draw order, a tween
// runner, a pool of distance constraints and a root game object. Indices handed in are not range
// checked; a free slot acts on its stale record. Touch tests, constraints and the per-frame pass
// live in the other parts of this class.
public partial class EntityManager
{
    // What an entity tween drives; the other kinds run without effect on the entity.
    public const int TweenPosition = 0;
    public const int TweenScale = 2;
    public const int TweenColor = 4;
    public const int TweenAlpha = 5;
    public const int TweenRotation = 7;

    public const int AllCategories = 0x7FFFFFFF;
    const int SpriteRefStep = 2;
    const int ZoneStep = 5;
    const int TweenLinkStep = 5;
    const float RadiansToDegrees = 57.29578f;

    public FEntity[] entities;
    public int[] freeSlots;
    public int[] drawOrder;
    public FTweener tweener;
    public Camera camera;
    public FConstraint[] constraints;
    public GameObject root;
    public int capacity;
    public int liveCount;
    public int freeCount;
    public int layer;
    public bool constraintsEnabled;
    public int constraintCapacity;
    public bool flattenZ;
    public bool drawOrderDirty;
    // The live entities ordered along the broad-phase axis, kept apart from the draw order so that
    // a physics step does not reorder drawing and touch tests; -1 past liveCount.
    public int[] sweepOrder;
    // The broad phase's copy of the sweep order and of its entities' births (EntityPhysics).
    public int[] sweepSnapshot, birthSnapshot;
    // Counts creations: an entity's birth tells it from a later entity in the same slot.
    int m_Births;
    // Tween links held by all entities together: while there are none, the per-frame pass skips
    // its walk for applying tweens.
    int m_TweenLinks;

    public EntityManager(int capacity, Camera camera, int layer)
    {
        this.capacity = capacity;
        this.camera = camera;
        this.layer = layer;
        entities = new FEntity[capacity];
        freeSlots = new int[capacity];
        drawOrder = new int[capacity];
        sweepOrder = new int[capacity];
        sweepSnapshot = new int[capacity];
        birthSnapshot = new int[capacity];
        for (int i = 0; i < capacity; ++i)
        {
            freeSlots[i] = i;
            sweepOrder[i] = -1;
            entities[i].visual.sprites = new FSpriteRef[5];
        }
        freeCount = capacity;
        tweener = new FTweener(2 * capacity);
        root = new GameObject(GameNames.Objects.EntityRoot);
        root.transform.position = Vector3.zero;
        root.transform.rotation = Quaternion.identity;
    }

    // Life cycle.

    public int CreateEntity(int kind)
    {
        int i = FindFreeSlot();
        if (i < 0)
            return -1;
        --freeCount;
        entities[i].active = true;
        entities[i].birth = ++m_Births;
        entities[i].kind = kind;
        entities[i].hasBehaviour = false;
        entities[i].hasPhysics = false;
        entities[i].hasCollision = false;
        entities[i].hasBody = false;
        entities[i].hasVisual = false;
        entities[i].hasTouch = false;
        entities[i].behaviour = null;
        entities[i].scale = 1f;
        entities[i].rotation = Vector3.zero;
        entities[i].position = Vector3.zero;
        entities[i].sortKey = 0f;
        drawOrder[liveCount] = i;
        sweepOrder[liveCount] = i;
        ++liveCount;
        return i;
    }

    public int CreateEntityAt(int kind, Vector3 position)
    {
        return CreateEntityAt(kind, position, false);
    }

    public int CreateEntityAt(int kind, Vector3 position, bool withPhysics)
    {
        int i = CreateEntity(kind);
        if (i < 0)
            return -1;
        if (withPhysics)
            InitPhysics(i);
        SetPosition(i, position);
        return i;
    }

    public void DestroyEntity(int i)
    {
        if (!entities[i].active)
            return;
        entities[i].active = false;
        freeSlots[freeCount] = i;
        ++freeCount;
        RemoveFromOrder(drawOrder, i);
        RemoveFromOrder(sweepOrder, i);
        --liveCount;
        StopTweens(i);
        if (entities[i].hasBehaviour)
            entities[i].behaviour = null;
        if (entities[i].hasVisual)
            DestroyVisual(i);
        if (entities[i].hasBody)
            chipmunk.ucpRemoveBody(entities[i].bodyHandle);
        // A constraint left on a freed index would pull whatever entity reuses it.
        DeactivateConstraintsOf(i);
    }

    public void DestroyAll()
    {
        for (int i = 0; i < capacity; ++i)
        {
            if (entities[i].active)
                DestroyEntity(i);
        }
    }

    public void Dispose()
    {
        DestroyAll();
        Object.Destroy(root);
    }

    public int FindFreeSlot()
    {
        return freeCount > 0 ? freeSlots[freeCount - 1] : -1;
    }

    public int CountOfKind(int kind)
    {
        int count = 0;
        for (int k = 0; k < liveCount; ++k)
        {
            int e = drawOrder[k];
            if (e >= 0 && entities[e].kind == kind)
                ++count;
        }
        return count;
    }

    // Removes i keeping the order of the rest; the vacated tail entry becomes -1.
    void RemoveFromOrder(int[] order, int i)
    {
        for (int k = 0; k < liveCount; ++k)
        {
            if (order[k] != i)
                continue;
            for (int j = k + 1; j < liveCount; ++j)
                order[j - 1] = order[j];
            order[liveCount - 1] = -1;
            return;
        }
    }

    // Transform.

    // Inlined into callers: crowds of entities are moved one call each, every frame.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void SetPosition(int i, Vector3 position)
    {
        // Zero times a finite number is zero, times NaN or an infinity NaN: one compare passes
        // the common case, read straight from the argument; the logging of a refusal stays out
        // of line, so that inlined copies of this setter carry one test only.
        if (position.x * 0f + position.y * 0f + position.z * 0f != 0f)
        {
            LogRefused(position);
            return;
        }
        ref Vector3 stored = ref entities[i].position;
        stored.x = position.x;
        stored.y = position.y;
        stored.z = position.z;
    }

    public void Move(int i, Vector3 delta)
    {
        if (Refused(delta))
            return;
        entities[i].position += delta;
    }

    public void SetRotation(int i, Vector3 euler)
    {
        if (Refused(euler) || euler == entities[i].rotation)
            return;
        entities[i].rotation = euler;
        if (!entities[i].hasVisual)
            return;
        for (int k = 0; k < entities[i].visual.spriteCount; ++k)
        {
            FSpriteRef sprite = entities[i].visual.sprites[k];
            sprite.batch.SetPivotRotation(sprite.spriteIndex, euler);
            sprite.batch.SetRotation(sprite.spriteIndex, euler);
        }
        GameObject attached = entities[i].visual.gameObject;
        if (Alive(attached))
            attached.transform.rotation = Quaternion.Euler(euler.x, euler.y, euler.z);
        if (entities[i].hasCollision)
            UpdateZoneOffsets(i);
    }

    public void Rotate(int i, Vector3 delta)
    {
        SetRotation(i, entities[i].rotation + delta);
    }

    public void SetEntityScale(int i, float scale)
    {
        if (Refused(scale))
            return;
        entities[i].scale = scale;
        if (entities[i].hasPhysics && entities[i].hasCollision)
        {
            UpdateZoneOffsets(i);
            UpdateBoundingRadius(i);
        }
        SetScale(i, entities[i].visual.scale);
    }

    public void SetScale(int i, float s)
    {
        if (!entities[i].hasVisual || Refused(s))
            return;
        entities[i].visual.scale = s;
        float k = s * entities[i].scale;
        if (entities[i].visual.spriteCount > 0)
            SetSpriteScale(i, k);
        k *= entities[i].visual.gameObjectScale;
        GameObject attached = entities[i].visual.gameObject;
        if (Alive(attached))
            attached.transform.localScale = new Vector3(k, k, k);
    }

    public void SetSpriteScale(int i, float k)
    {
        for (int n = 0; n < entities[i].visual.spriteCount; ++n)
        {
            FSpriteRef sprite = entities[i].visual.sprites[n];
            sprite.batch.SetOffsetScale(sprite.spriteIndex, k);
            sprite.batch.SetScale(sprite.spriteIndex, k);
        }
    }

    public void SetGameObjectScale(int i, Vector3 s)
    {
        if (!entities[i].hasVisual || Refused(s))
            return;
        GameObject attached = entities[i].visual.gameObject;
        if (Alive(attached))
            attached.transform.localScale = s * (entities[i].scale * entities[i].visual.gameObjectScale);
    }

    public void SetMass(int i, float mass)
    {
        if (Refused(mass))
            return;
        entities[i].physics.mass = mass;
    }

    public void SetSortKey(int i, float key)
    {
        if (Refused(key))
            return;
        entities[i].sortKey = key;
        drawOrderDirty = true;
    }

    // Visual part.

    public void InitVisual(int i)
    {
        entities[i].hasVisual = true;
        entities[i].visual.gameObject = null;
        entities[i].visual.scale = 1f;
        entities[i].visual.gameObjectScale = 1f;
        entities[i].visual.spriteCount = 0;
        entities[i].visual.ownsGameObject = false;
    }

    public int AttachSprite(int i, SpriteBatch batch, Vector3 localOffset, FFrame frame)
    {
        int sprite = batch.AddSpriteAt(entities[i].position, frame);
        if (sprite < 0)
            return -1;
        if (!LinkSprite(i, sprite, batch, false))
        {
            batch.RemoveSprite(sprite);
            return -1;
        }
        batch.SetPosition(sprite, localOffset, true);
        return sprite;
    }

    // Puts the sprite under the entity's invisible root sprite in that batch, made on first use.
    // When the batch has no room for a root, the sprite itself stands in for it: it then follows the
    // entity without its offset, but goes with the entity instead of staying in the batch for good.
    // False, leaving the sprite as it was, only when it cannot stand in (it already has a parent).
    public bool LinkSprite(int i, int sprite, SpriteBatch batch)
    {
        return LinkSprite(i, sprite, batch, true);
    }

    bool LinkSprite(int i, int sprite, SpriteBatch batch, bool mayStandIn)
    {
        if (!entities[i].hasVisual)
            InitVisual(i);
        int count = entities[i].visual.spriteCount;
        int rootSprite = -1;
        for (int k = 0; k < count; ++k)
        {
            if (entities[i].visual.sprites[k].batch == batch)
                rootSprite = entities[i].visual.sprites[k].spriteIndex;
        }
        if (rootSprite < 0)
        {
            rootSprite = batch.AddSpriteAt(entities[i].position, new FFrame(0, 0, 0, 0));
            bool standIn = rootSprite < 0;
            if (standIn)
            {
                if (!mayStandIn || batch.sprites[sprite].parent >= 0)
                    return false;
                rootSprite = sprite;
            }
            else
            {
                batch.SetVisible(rootSprite, false, false);
            }
            batch.SetBillboard(rootSprite, false);
            if (count == entities[i].visual.sprites.Length)
                entities[i].visual.sprites = Grown(entities[i].visual.sprites, SpriteRefStep);
            entities[i].visual.sprites[count].spriteIndex = rootSprite;
            entities[i].visual.sprites[count].batch = batch;
            if (count == 0)
                entities[i].visual.firstRoot = entities[i].visual.sprites[0];
            entities[i].visual.spriteCount = count + 1;
            if (standIn)
                return true;
        }
        batch.AttachChild(rootSprite, sprite, true, true, true, true);
        batch.SetBillboard(sprite, false);
        return true;
    }

    public GameObject AttachGameObject(int i, GameObject prefab, float gameObjectScale)
    {
        return AttachGameObject(i, prefab, gameObjectScale, null);
    }

    public GameObject AttachGameObject(int i, GameObject prefab, float gameObjectScale, string name)
    {
        if (!entities[i].hasVisual)
            InitVisual(i);
        if (name == null)
            name = GameNames.Objects.EntityObjectPrefix + i + GameNames.Objects.EntityObjectSuffix;
        GameObject attached = prefab == null
            ? new GameObject(name)
            : (GameObject)Object.Instantiate(prefab, entities[i].position, Quaternion.identity);
        attached.name = name;
        attached.layer = layer;
        entities[i].visual.gameObject = attached;
        entities[i].visual.gameObjectScale = gameObjectScale;
        entities[i].visual.ownsGameObject = true;
        SetEntityScale(i, 1f);
        return attached;
    }

    public void SetColor(int i, Color c, bool withAlpha)
    {
        entities[i].visual.color.r = c.r;
        entities[i].visual.color.g = c.g;
        entities[i].visual.color.b = c.b;
        if (withAlpha)
            entities[i].visual.color.a = c.a;
        if (entities[i].hasVisual)
        {
            for (int k = 0; k < entities[i].visual.spriteCount; ++k)
            {
                FSpriteRef sprite = entities[i].visual.sprites[k];
                sprite.batch.SetVertexColorsDefault(sprite.spriteIndex, c, withAlpha);
            }
        }
        if (entities[i].visual.ownsGameObject)
        {
            float m = withAlpha ? c.a : 1f;
            SetMaterialColor(entities[i].visual.gameObject, new Color(c.r * m, c.g * m, c.b * m, m));
        }
    }

    public void SetGameObjectColor(int i, GameObject go, Color c)
    {
        entities[i].visual.color = c;
        SetMaterialColor(go, c);
    }

    static void SetMaterialColor(GameObject go, Color c)
    {
        if (!Alive(go))
            return;
        Renderer shown = go.renderer;
        if (shown != null)
            shown.material.SetColor(GameNames.Materials.ColorProperty, c);
    }

    public void AttachMeshCollider(int i)
    {
        GameObject attached = entities[i].visual.gameObject;
        if (!entities[i].hasVisual || !Alive(attached))
            return;
        MeshCollider collider = (MeshCollider)attached.AddComponent(typeof(MeshCollider));
        MeshFilter filter = attached.GetComponent<MeshFilter>();
        if (filter != null)
            collider.sharedMesh = filter.mesh;
        if (!entities[i].hasCollision)
            InitCollision(i);
        entities[i].collision.meshCollider = collider;
    }

    public void DestroyVisual(int i)
    {
        for (int k = 0; k < entities[i].visual.spriteCount; ++k)
        {
            FSpriteRef sprite = entities[i].visual.sprites[k];
            sprite.batch.RemoveSprite(sprite.spriteIndex);
        }
        // The removed slots may be handed to other sprites: never reach them through this entity.
        entities[i].visual.spriteCount = 0;
        GameObject attached = entities[i].visual.gameObject;
        if (Alive(attached))
            Object.Destroy(attached);
        entities[i].visual.gameObject = null;
    }

    public void SyncVisual(int i)
    {
        SyncVisual(ref entities[i]);
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    void SyncVisual(ref FEntity entity)
    {
        FollowRootSprites(ref entity);
        GameObject attached = entity.visual.gameObject;
        if ((object)attached != null && attached != null)
            attached.transform.position = entity.position;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    void FollowRootSprites(ref FEntity entity)
    {
        int count = entity.visual.spriteCount;
        if (count > 0)
        {
            entity.visual.firstRoot.batch.MoveRootTo(entity.visual.firstRoot.spriteIndex, ref entity.position);
            FSpriteRef[] roots = entity.visual.sprites;
            for (int k = 1; k < count; ++k)
                roots[k].batch.MoveRootTo(roots[k].spriteIndex, ref entity.position);
        }
    }

    // Physics, collision, body.

    public void InitPhysics(int i)
    {
        entities[i].hasPhysics = true;
        entities[i].physics.mass = 1f;
        entities[i].physics.damping = 1f;
        entities[i].physics.velocity = Vector3.zero;
        entities[i].physics.useGravity = true;
    }

    public void InitCollision(int i)
    {
        entities[i].hasCollision = true;
        entities[i].collision.zoneCount = 0;
        entities[i].collision.zones = new FCollisionZone[1];
        entities[i].collision.mode = 0;
        entities[i].collision.category = 0;
        entities[i].collision.meshCollider = null;
        entities[i].collision.mask = AllCategories;
    }

    public void ResetCollisionMask(int i)
    {
        entities[i].collision.mask = AllCategories;
    }

    public void ExcludeCollisionCategory(int i, int category)
    {
        entities[i].collision.mask = ClearBit(entities[i].collision.mask, category);
    }

    public void SetCollisionCategory(int i, int category)
    {
        entities[i].collision.category = category;
    }

    public void SetCollisionMode(int i, int mode)
    {
        entities[i].collision.mode = mode;
    }

    public void AddCollisionZone(int i, Vector3 center, float radius)
    {
        if (Refused(center) || Refused(radius))
            return;
        if (!entities[i].hasCollision)
            InitCollision(i);
        int count = entities[i].collision.zoneCount;
        if (count == entities[i].collision.zones.Length)
            entities[i].collision.zones = Grown(entities[i].collision.zones, ZoneStep);
        entities[i].collision.zones[count].center = center;
        entities[i].collision.zones[count].offset = TurnedAndScaled(i, center);
        entities[i].collision.zones[count].radius = radius;
        entities[i].collision.zoneCount = count + 1;
        UpdateBoundingRadius(i);
    }

    public void AttachBody(int i, int handle)
    {
        entities[i].hasBody = true;
        entities[i].bodyHandle = handle;
    }

    public void SyncFromBody(int i)
    {
        ucpBody body = new ucpBody();
        chipmunk.ucpGetBodyValues(entities[i].bodyHandle, ref body);
        entities[i].position = new Vector3(body.position.x, body.position.y, 0f);
        SetRotation(i, new Vector3(0f, 0f, body.angle * RadiansToDegrees));
    }

    // Keys the live entities by their lowest extent along the axis (0 x, 1 y, 2 z; another axis
    // keeps the keys) and orders the sweep order by them; the draw order is left alone.
    public void SortByAxis(int axis)
    {
        if (axis >= 0 && axis <= 2)
        {
            for (int k = 0; k < liveCount; ++k)
            {
                int e = sweepOrder[k];
                entities[e].physics.sweepMin = AxisValue(entities[e].position, axis) - entities[e].collision.boundingRadius;
            }
        }
        for (int k = 1; k < liveCount; ++k)
        {
            int e = sweepOrder[k];
            float key = entities[e].physics.sweepMin;
            int j = k - 1;
            while (j >= 0 && entities[sweepOrder[j]].physics.sweepMin > key)
            {
                sweepOrder[j + 1] = sweepOrder[j];
                --j;
            }
            sweepOrder[j + 1] = e;
        }
    }

    public static float AxisValue(Vector3 v, int axis)
    {
        return axis == 0 ? v.x : axis == 1 ? v.y : axis == 2 ? v.z : 0f;
    }

    public static int SetBit(int mask, int n) { return mask | (1 << (n & 31)); }
    public static int ClearBit(int mask, int n) { return mask & ~(1 << (n & 31)); }
    public static bool TestBit(int mask, int n) { return (mask & (1 << (n & 31))) != 0; }

    // Touch and behaviour.

    public void InitTouch(int i)
    {
        entities[i].hasTouch = true;
        entities[i].touch.hitRadius = 0f;
        entities[i].touch.hitSize = Vector2.zero;
        entities[i].touch.touchId = -1;
        entities[i].touch.pressed = false;
        entities[i].touch.inside = false;
        entities[i].touch.consumeTouches = false;
    }

    public void SetTouchRadius(int i, float radius, bool consume)
    {
        if (Refused(radius))
            return;
        if (!entities[i].hasTouch)
            InitTouch(i);
        entities[i].touch.hitRadius = radius;
        entities[i].touch.hitSize = Vector2.zero;
        entities[i].touch.consumeTouches = consume;
    }

    public void SetTouchSize(int i, Vector2 size, bool consume)
    {
        if (Refused(size.x) || Refused(size.y))
            return;
        if (!entities[i].hasTouch)
            InitTouch(i);
        entities[i].touch.hitSize = size;
        entities[i].touch.hitRadius = 0f;
        entities[i].touch.consumeTouches = consume;
    }

    public void AttachBehaviour(int i, IEntityBehaviour behaviour)
    {
        entities[i].hasBehaviour = true;
        entities[i].behaviour = behaviour;
        behaviour.SetEntityIndex(i);
        behaviour.SetOwner(this);
        behaviour.OnAttached();
    }

    // Tweens.

    // A tween writes its values straight into the entity: one from or to a value that is not a
    // finite number is refused (-1) like the setters refuse it, and so is one between finite ends
    // so far apart that their difference is not (it would step through infinity, and a colour
    // takes whatever it is given).
    public int AddTween(int i, int kind, int easing, Vector3 start, Vector3 end, float duration, float delay)
    {
        if (Refused(start) || Refused(end) || Refused(end - start))
            return -1;
        int id = tweener.Add(easing, start, end, duration, delay);
        if (id < 0)
            return -1;
        if (entities[i].tweens == null)
            entities[i].tweens = new FEntityTween[TweenLinkStep];
        else if (entities[i].tweenCount == entities[i].tweens.Length)
            entities[i].tweens = Grown(entities[i].tweens, TweenLinkStep);
        entities[i].tweens[entities[i].tweenCount].tweenId = id;
        entities[i].tweens[entities[i].tweenCount].kind = kind;
        ++entities[i].tweenCount;
        ++m_TweenLinks;
        return id;
    }

    public void StopTweens(int i)
    {
        for (int k = 0; k < entities[i].tweenCount; ++k)
        {
            int id = entities[i].tweens[k].tweenId;
            if (id >= 0)
                tweener.Stop(id);
            entities[i].tweens[k].tweenId = -1;
        }
        m_TweenLinks -= entities[i].tweenCount;
        entities[i].tweenCount = 0;
    }

    public void StopTweensOfKind(int i, int kind)
    {
        int k = 0;
        while (k < entities[i].tweenCount)
        {
            if (entities[i].tweens[k].kind == kind)
                StopTween(i, entities[i].tweens[k].tweenId);
            else
                ++k;
        }
    }

    public void StopTween(int i, int id)
    {
        tweener.Stop(id);
        int count = entities[i].tweenCount;
        for (int k = 0; k < count; ++k)
        {
            if (entities[i].tweens[k].tweenId != id)
                continue;
            for (int j = k + 1; j < count; ++j)
                entities[i].tweens[j - 1] = entities[i].tweens[j];
            entities[i].tweens[count - 1].tweenId = -1;
            entities[i].tweenCount = count - 1;
            --m_TweenLinks;
            return;
        }
    }

    // A local point (zone centre, constraint anchor) scaled by the entity scale and turned by its
    // rotation, relative to the entity position.
    Vector3 TurnedAndScaled(int i, Vector3 center)
    {
        Vector3 euler = entities[i].rotation;
        return Quaternion.Euler(euler.x, euler.y, euler.z) * (center * entities[i].scale);
    }

    void UpdateZoneOffsets(int i)
    {
        for (int z = 0; z < entities[i].collision.zoneCount; ++z)
            entities[i].collision.zones[z].offset = TurnedAndScaled(i, entities[i].collision.zones[z].center);
    }

    void UpdateBoundingRadius(int i)
    {
        float r = 0f;
        for (int z = 0; z < entities[i].collision.zoneCount; ++z)
        {
            FCollisionZone zone = entities[i].collision.zones[z];
            r = Mathf.Max(r, (zone.offset.magnitude + zone.radius) * entities[i].scale);
        }
        entities[i].collision.boundingRadius = r;
    }

    // The engine's test of a destroyed object is a call into the engine: most entities have no
    // game object, and a plain reference test settles those without it.
    static bool Alive(GameObject go)
    {
        return (object)go != null && go != null;
    }

    static T[] Grown<T>(T[] old, int step)
    {
        T[] grown = new T[old.Length + step];
        System.Array.Copy(old, grown, old.Length);
        return grown;
    }

    // A value that is not a finite number is refused with a logged error; the stored one is kept.
    static bool Refused(float value)
    {
        if (!float.IsNaN(value) && !float.IsInfinity(value))
            return false;
        Debug.LogError(GameNames.Logs.EntityValueRefused + value);
        return true;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static void LogRefused(Vector3 value)
    {
        if (!Refused(value.x) && !Refused(value.y))
            Refused(value.z);
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static bool Refused(Vector3 value)
    {
        // Zero times a finite number is zero and times NaN or an infinity is NaN: one compare
        // clears the common case without three calls per component.
        if (value.x * 0f + value.y * 0f + value.z * 0f == 0f)
            return false;
        return Refused(value.x) || Refused(value.y) || Refused(value.z);
    }
}
