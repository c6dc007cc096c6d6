using VemtaEngine;

// The value records an EntityManager keeps per entity: the entity itself and its optional parts,
// switched on one by one by flags.

public struct FEntity
{
    // The per-frame pass reads the flags, the position and the visual of every live entity: they
    // come first, within the record's first cache lines; the rest is read when it changes.
    public bool active;
    public bool hasBehaviour, hasPhysics, hasCollision, hasBody, hasVisual, hasTouch;
    public int tweenCount;
    public Vector3 position;
    public FVisual visual;
    public IEntityBehaviour behaviour;
    public int kind;
    // Euler angles in degrees.
    public Vector3 rotation;
    // Multiplies the visual scale, the zone offsets and the touch hit sizes.
    public float scale;
    public float sortKey;
    public FEntityTween[] tweens;
    public FPhysicsData physics;
    public FCollisionBody collision;
    public FTouchData touch;
    public int bodyHandle;
    // Set when the entity is created, different for every creation.
    public int birth;
}

public struct FVisual
{
    public int spriteCount;
    // One root sprite per batch; the entity's sprites in that batch are its children.
    public FSpriteRef[] sprites;
    // sprites[0] while spriteCount > 0, kept in the record: most entities show one batch, and the
    // per-frame follow reaches its root without a visit to the list's own memory.
    public FSpriteRef firstRoot;
    public GameObject gameObject;
    public bool ownsGameObject;
    public float scale;
    public float gameObjectScale;
    public Color color;
}

public struct FSpriteRef
{
    public int spriteIndex;
    public SpriteBatch batch;
}

public struct FPhysicsData
{
    public float mass;
    // Velocity factor applied by each physics step.
    public float damping;
    public Vector3 velocity;
    public bool useGravity;
    // The entity's lowest extent along the broad-phase axis.
    public float sweepMin;
}

public struct FCollisionBody
{
    public int zoneCount;
    public FCollisionZone[] zones;
    // The largest zone extent, scaled.
    public float boundingRadius;
    // 0 solid, 1 report-only contacts, 2 left out of the broad phase, 3 infinite mass.
    public int mode;
    // Bit number 0..31 of the entity's own category.
    public int category;
    // The categories this entity collides with.
    public int mask;
    public MeshCollider meshCollider;
}

public struct FCollisionZone
{
    // Local and unscaled.
    public Vector3 center;
    // The centre turned by the entity rotation and scaled, relative to the entity position.
    public Vector3 offset;
    public float radius;
}

public struct FTouchData
{
    // Finger that pressed the entity, -1 when none.
    public int touchId;
    public bool pressed;
    // The tracked finger is over the entity.
    public bool inside;
    public bool consumeTouches;
    // A positive radius selects the circle test, else the rectangle hitSize centred on the entity.
    public float hitRadius;
    public Vector2 hitSize;
}

public struct FEntityTween
{
    // Id in the tween runner, -1 once removed.
    public int tweenId;
    // Which property the tween drives (EntityManager.TweenPosition ...).
    public int kind;
}

public struct FConstraint
{
    public bool active;
    public float restLength;
    public float stiffness;
    public float spare1, spare2;
    public int entityA;
    // Local to A, unscaled.
    public Vector3 anchorA;
    public Vector3 worldOffsetA;
    public int entityB;
    public Vector3 anchorB;
    public Vector3 worldOffsetB;
    public float spare3;
}
