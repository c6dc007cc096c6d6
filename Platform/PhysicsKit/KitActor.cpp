/*
 * Implements one actor of the scene on top of a Bullet rigid body, with its solid shapes forming
 * the body's collision shape and each trigger shape getting a collision object of its own. Bullet
 * wants a body's origin at its centre of mass, so the body's world transform is the actor's pose
 * times m_MassLocalPose, and code that changes this frame must also rebuild the shapes placed
 * relative to it. Public calls check their input and report a refusal before they change anything.
 * Changes of shape, mass or flags funnel into a few Apply methods and ShapesChanged, while
 * kinematic targets and smooth forces wait for PrepareStep.
 */
#include "Platform/PhysicsKit/KitActor.h"

#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSDK.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Platform/PhysicsKit/KitWorld.h"

#include <algorithm>

namespace PhysicsKit
{
namespace
{
// Bullet damps a speed by (1 - d)^dt each step; the kit's damping is a rate per second.
btScalar BulletDamping(float rate)
{
    // With d = 1 - e^(-rate), Bullet's factor (1 - d)^dt becomes e^(-rate * dt), so the decay does
    // not depend on the step length. Rate 0 gives 0, and rate 1 gives about 0.632, leaving about
    // 37 percent of the speed after a second. Rates that are not negative stay within the 0 to 1
    // that Bullet expects.
    return 1.0f - std::exp(-rate);
}

// Shortens a vector to the limit and keeps its direction: (3, 4, 0) has length 5 and becomes (1.5,
// 2, 0) for a limit of 2.5. Values that are not finite must be caught first, because a comparison
// with NaN is false and would let the vector through unchanged. A zero vector is not longer than
// the limit, so it is never divided by.
btVector3 Scaled(const btVector3& v, float limit)
{
    if (!IsFinite(v.x()) || !IsFinite(v.y()) || !IsFinite(v.z()))
        return btVector3(0, 0, 0);
    const btScalar length = v.length();
    return length > limit ? v * (limit / length) : v;
}

// Turns three freeze flags into a per-axis multiplier, 0 for a frozen axis and 1 for a free one.
btVector3 Factor(std::uint32_t flags, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return btVector3((flags & x) != 0 ? 0.0f : 1.0f, (flags & y) != 0 ? 0.0f : 1.0f, (flags & z) != 0 ? 0.0f : 1.0f);
}
} // namespace

// The order in the body matters: the Bullet body starts with an empty shape, then receives pose,
// shapes and mass, and enters the world only when these are final. A limit or threshold of -1
// means the actor has none of its own and follows the SDK's parameter.
ActorImpl::ActorImpl(SceneImpl& scene, std::uint32_t id, const ActorDesc& desc)
    : m_Scene(scene),
      m_ID(id),
      m_Dynamic(desc.body != nullptr),
      m_InWorld(false),
      m_BodyFlags(0),
      m_Group(desc.group),
      m_Mass(0.0f),
      m_Inertia(0, 0, 0),
      m_MassLocalPose(btTransform::getIdentity()),
      m_MaxAngularVelocity(-1.0f),
      m_SleepLinearVelocity(-1.0f),
      m_SleepAngularVelocity(-1.0f),
      m_WakeUpCounter(BodyDesc().wakeUpCounter),
      m_SolverIterationCount(BodyDesc().solverIterationCount),
      m_LinearDamping(0.0f),
      m_AngularDamping(0.0f),
      m_HasMoveTarget(false),
      m_MoveTarget(btTransform::getIdentity()),
      m_SmoothLinear(0, 0, 0),
      m_SmoothAngular(0, 0, 0),
      m_BareShape(nullptr),
      m_SolidShapeCount(0)
{
    userData = desc.userData;
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m_EmptyShape, btVector3(0, 0, 0));
    m_Body.reset(new btRigidBody(info));
    m_Body->setUserPointer(this);
    // The index tells what kind of object the user pointer leads to: an actor for a body, a shape
    // for a trigger object. Code that gets a collision object from Bullet must look at it before
    // casting the pointer.
    m_Body->setUserIndex(kActorObject);
    // Bullet calls its contact-added callback only for objects that carry this flag.
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

    if (m_Dynamic)
    {
        const BodyDesc& body = *desc.body;
        m_BodyFlags = body.flags;
        m_MassLocalPose = ToBullet(body.massLocalPose);
        m_Mass = body.mass;
        m_Inertia = ToBullet(body.massSpaceInertia);
        m_MaxAngularVelocity = body.maxAngularVelocity;
        m_SleepLinearVelocity = body.sleepLinearVelocity;
        m_SleepAngularVelocity = body.sleepAngularVelocity;
        m_WakeUpCounter = body.wakeUpCounter;
        m_SolverIterationCount = body.solverIterationCount;
        m_LinearDamping = body.linearDamping;
        m_AngularDamping = body.angularDamping;
        m_Body->setDamping(BulletDamping(m_LinearDamping), BulletDamping(m_AngularDamping));
    }
    const btTransform actorTransform = ToBullet(desc.globalPose);
    m_Body->setWorldTransform(actorTransform * m_MassLocalPose);
    // Bullet derives motion from the difference between these two transforms, so they must start
    // equal or the body would seem to have moved.
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());

    for (const ShapeDesc* shapeDesc : desc.shapes)
        m_Shapes.push_back(KitNew<ShapeImpl>(m_Scene.GetSDK().GetAllocator(), *this, *shapeDesc, m_Scene.NextShapeID()));
    // A failed allocation leaves a null entry. These are removed here, because the loops over the
    // shapes elsewhere use each pointer unchecked.
    m_Shapes.erase(std::remove(m_Shapes.begin(), m_Shapes.end(), nullptr), m_Shapes.end());

    if (m_Dynamic)
    {
        const btVector3& inertia = m_Inertia;
        const bool hasInertia = inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0;
        // The mass and inertia of the descriptor stand only if no density is given and all three
        // inertia components are positive. An inertia of (1, 1, 0) is therefore replaced by one
        // computed from the shapes. If that computation is refused, the described values stay.
        if (!m_Shapes.empty() && (desc.density > 0.0f || !hasInertia))
            UpdateMassFromShapes(desc.density, desc.body->mass);
    }
    ShapesChanged();
    AddToWorld();
    if (m_Dynamic)
    {
        if (IsSimulated())
        {
            m_Body->setLinearVelocity(ToBullet(desc.body->linearVelocity));
            m_Body->setAngularVelocity(ToBullet(desc.body->angularVelocity));
        }
        // Sleeping comes last because PutToSleep zeroes the velocities: a body described as asleep
        // starts at rest whatever velocity it was given.
        if (desc.body->sleeping)
            PutToSleep();
    }
}

ActorImpl::~ActorImpl()
{
    // The world keeps plain pointers to the body and the trigger objects, so both must leave it
    // before any shape is freed.
    RemoveFromWorld();
    for (Shape* shape : m_Shapes)
        KitDelete(m_Scene.GetSDK().GetAllocator(), static_cast<ShapeImpl*>(shape));
    // The body is destroyed only after this destructor's body ends, so it is given the member
    // shape and holds no pointer to a freed one meanwhile.
    m_Body->setCollisionShape(&m_EmptyShape);
}

OutputStream* ActorImpl::Output() const
{
    return m_Scene.Output();
}

bool ActorImpl::CheckDynamic(const char* call) const
{
    // Reports the refusal under the name of the public call, so callers only need to return when
    // the result is false.
    if (!m_Dynamic)
        ReportRefusal(Output(), call, "the actor is static");
    return m_Dynamic;
}

// ---- World membership ------------------------------------------------------------------------

void ActorImpl::AddToWorld()
{
    if (m_InWorld)
        return;
    // Must come before the body is added: Bullet looks at the static and kinematic flags at that
    // moment to choose the collision filter and the list the body goes into.
    ApplyMassProperties();
    m_Scene.GetWorld().addRigidBody(m_Body.get());
    m_InWorld = true;
    for (Shape* shape : m_Shapes)
    {
        if (btCollisionObject* trigger = static_cast<ShapeImpl*>(shape)->GetTriggerObject())
            m_Scene.GetWorld().addCollisionObject(trigger);
    }
    // Follows the adding because Bullet may assign the world's gravity to the body as it enters;
    // the actor's own flags then have the last word.
    ApplyBodyFlags();
    ApplyParameters();
}

void ActorImpl::RemoveFromWorld()
{
    if (!m_InWorld)
        return;
    for (Shape* shape : m_Shapes)
    {
        if (btCollisionObject* trigger = static_cast<ShapeImpl*>(shape)->GetTriggerObject())
            m_Scene.GetWorld().removeCollisionObject(trigger);
    }
    m_Scene.GetWorld().removeRigidBody(m_Body.get());
    m_InWorld = false;
}

void ActorImpl::ApplyMassProperties()
{
    // m_Mass and m_Inertia are not touched by either branch, so an actor that was kinematic for a
    // while gets its old mass back when it is simulated again.
    if (IsSimulated())
    {
        m_Body->setMassProps(m_Mass, m_Inertia);
        m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    else
    {
        // Static and kinematic bodies have infinite mass for the solver.
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        if (IsKinematic())
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // The world-space inertia is a cached product of the local inertia and the orientation, and
    // setting the mass does not refresh it.
    m_Body->updateInertiaTensor();
}

void ActorImpl::ApplyBodyFlags()
{
    if (!m_Dynamic)
        return;
    if (IsKinematic())
    {
        // A kinematic body is kept from falling asleep. The forced variant is needed here and
        // below because the ordinary setter refuses to leave DISABLE_DEACTIVATION.
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
        m_Body->forceActivationState(ACTIVE_TAG);
    if ((m_BodyFlags & kBodyDisableGravity) != 0)
    {
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The flag only stops the world from assigning its gravity; the acceleration already
        // stored in the body has to be cleared separately.
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(m_Scene.GetWorld().getGravity());
    }
    const btVector3 linear = Factor(m_BodyFlags, kBodyFrozenPositionX, kBodyFrozenPositionY, kBodyFrozenPositionZ);
    const btVector3 angular = Factor(m_BodyFlags, kBodyFrozenRotationX, kBodyFrozenRotationY, kBodyFrozenRotationZ);
    m_Body->setLinearFactor(linear);
    m_Body->setAngularFactor(angular);
    // The factors act on forces and impulses, not on speed the body already has. Freezing position
    // Y at a velocity of (1, 2, 3) therefore has to bring it to (1, 0, 3) here, or the body would
    // drift on.
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() * linear);
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() * angular);
}

void ActorImpl::ApplyParameters()
{
    if (!m_Dynamic)
        return;
    const SDKImpl& sdk = m_Scene.GetSDK();
    // The SDK stores its defaults squared while Bullet wants plain speeds, hence the root: a
    // parameter of 0.04 becomes a threshold of 0.2. An own threshold of 0 counts as set and does
    // not fall back.
    const float linear = m_SleepLinearVelocity >= 0.0f ? m_SleepLinearVelocity
                                                       : std::sqrt(sdk.GetParameter(kParamSleepLinearVelocitySquared));
    const float angular = m_SleepAngularVelocity >= 0.0f
                              ? m_SleepAngularVelocity
                              : std::sqrt(sdk.GetParameter(kParamSleepAngularVelocitySquared));
    m_Body->setSleepingThresholds(linear, angular);
    if (IsSimulated() && (m_BodyFlags & kBodyDisableGravity) == 0)
        m_Body->setGravity(m_Scene.GetWorld().getGravity());
    ApplySweptCollision();
}

void ActorImpl::ApplySweptCollision()
{
    // The swept sphere uses the smallest inner radius among the solid shapes that have a skeleton,
    // so radii of 0.5 and 0.2 give 0.2. Zero doubles as "none found yet" in the loop and as "off"
    // for Bullet, which skips the sweep when the threshold is 0.
    float radius = 0.0f;
    if (m_Dynamic && m_Scene.GetSDK().GetParameter(kParamContinuousCollision) != 0.0f)
    {
        for (Shape* shape : m_Shapes)
        {
            const ShapeImpl& impl = *static_cast<ShapeImpl*>(shape);
            if (impl.IsTrigger() || impl.GetSkeleton() == nullptr)
                continue;
            const float inner = impl.GetSkeleton()->GetInnerRadius();
            radius = radius == 0.0f ? inner : std::min(radius, inner);
        }
    }
    m_Body->setCcdMotionThreshold(radius);
    m_Body->setCcdSweptSphereRadius(radius);
}

// ---- Collision shape -------------------------------------------------------------------------

void ActorImpl::ShapesChanged()
{
    // Rebuilds everything derived from the shape list. It must run after a shape is added or
    // removed and after the body frame moves, since the child poses are relative to that frame.
    std::vector<ShapeImpl*> solids;
    for (Shape* shape : m_Shapes)
    {
        ShapeImpl* impl = static_cast<ShapeImpl*>(shape);
        if (!impl->IsTrigger())
            solids.push_back(impl);
    }
    m_SolidShapeCount = static_cast<int>(solids.size());

    if (!m_Dynamic)
    {
        // A static body sits on its one solid shape, so that shape needs no compound.
        const btTransform actorTransform = GetActorTransform();
        m_MassLocalPose = solids.size() == 1 ? solids[0]->GetLocalTransform() : btTransform::getIdentity();
        m_Body->setWorldTransform(actorTransform * m_MassLocalPose);
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    }

    // Carries a pose from the actor's frame into the body's. With the centre of mass at (0, 1, 0),
    // a shape at (0, 3, 0) becomes a child at (0, 2, 0), and a single shape at (0, 1, 0) comes out
    // as identity and needs no compound.
    const btTransform bodyFromActor = m_MassLocalPose.inverse();
    btCollisionShape* collisionShape = &m_EmptyShape;
    std::unique_ptr<btCompoundShape> compound;
    m_BareShape = nullptr;
    m_CompoundChildren.clear();
    if (solids.size() == 1 && IsIdentity(bodyFromActor * solids[0]->GetLocalTransform()))
    {
        m_BareShape = solids[0];
        collisionShape = m_BareShape->GetCollisionShape();
    }
    else if (!solids.empty())
    {
        // The first argument asks for a bounding tree over the children, which is built only when
        // there are more than eight.
        compound.reset(new btCompoundShape(solids.size() > 8, static_cast<int>(solids.size())));
        for (ShapeImpl* solid : solids)
        {
            compound->addChildShape(bodyFromActor * solid->GetLocalTransform(), solid->GetCollisionShape());
            // Kept in step with the compound, so that a child index from Bullet can be turned back
            // into a shape.
            m_CompoundChildren.push_back(solid);
        }
        collisionShape = compound.get();
    }

    // Cached contact data may still refer to the old shape and its child indices, so it is dropped
    // before the shape is exchanged.
    if (m_InWorld)
        m_Scene.ClearPairsOf(*m_Body);
    m_Body->setCollisionShape(collisionShape);
    // The previous compound is freed by this assignment, so it must come after the body has been
    // given the new shape.
    m_Compound = std::move(compound);

    for (Shape* shape : m_Shapes)
    {
        ShapeImpl& impl = *static_cast<ShapeImpl*>(shape);
        btCollisionObject* trigger = impl.GetTriggerObject();
        if (impl.IsTrigger())
        {
            // A shape that has just become a trigger, or is new, gets its object here; an existing
            // one only takes over the current collision shape.
            if (trigger == nullptr)
            {
                std::unique_ptr<btCollisionObject> object(new btCollisionObject());
                object->setUserPointer(&impl);
                object->setUserIndex(kTriggerObject);
                object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                          btCollisionObject::CF_KINEMATIC_OBJECT);
                // Bullet skips a pair when neither object is active. Keeping the trigger active
                // lets it notice a sleeping body as well.
                object->forceActivationState(DISABLE_DEACTIVATION);
                object->setCollisionShape(impl.GetCollisionShape());
                // The plain pointer is taken before ownership passes to the shape, as it is still
                // needed to add the object to the world.
                trigger = object.get();
                impl.SetTriggerObject(std::move(object));
                if (m_InWorld)
                    m_Scene.GetWorld().addCollisionObject(trigger);
            }
            else
            {
                if (m_InWorld)
                    m_Scene.ClearPairsOf(*trigger);
                trigger->setCollisionShape(impl.GetCollisionShape());
            }
        }
        else if (trigger != nullptr)
        {
            // The object leaves the world before the shape gives it up, because the world would
            // otherwise keep a pointer to a destroyed object.
            if (m_InWorld)
                m_Scene.GetWorld().removeCollisionObject(trigger);
            impl.TakeTriggerObject();
        }
    }
    // Trigger objects created above have no pose yet, so placing them has to follow the loop.
    PlaceTriggerObjects();
    if (m_InWorld)
        m_Scene.GetWorld().updateSingleAabb(m_Body.get());
    ApplySweptCollision();
}

// Takes the cheapest route that is still correct: a trigger moves its own object, a dynamic
// compound updates one child, and other cases go through a full rebuild.
void ActorImpl::ShapeMoved(ShapeImpl& shape)
{
    if (shape.IsTrigger())
    {
        // Only the trigger's own object moves; the solid shapes are untouched.
        if (btCollisionObject* trigger = shape.GetTriggerObject())
        {
            trigger->setWorldTransform(GetActorTransform() * shape.GetLocalTransform());
            if (m_InWorld)
                m_Scene.GetWorld().updateSingleAabb(trigger);
        }
        return;
    }
    // A static actor's frame may sit on its shape, and what it touches is only woken by a rebuild.
    const int child = ChildIndexOf(shape);
    // A lone shape is rebuilt too, because its new pose decides whether it can be used bare or
    // needs a compound around it.
    if (!m_Dynamic || m_Compound == nullptr || child < 0 || m_CompoundChildren.size() < 2)
    {
        ShapesChanged();
        return;
    }
    // The last argument makes the compound recompute its bounds, which the world box update below
    // relies on.
    m_Compound->updateChildTransform(child, m_MassLocalPose.inverse() * shape.GetLocalTransform(), true);
    MarkPosed();
    if (m_InWorld)
        m_Scene.GetWorld().updateSingleAabb(m_Body.get());
    // A sleeping body would not react to its changed outline, for example when a shape that
    // supported it has moved away.
    if (IsSimulated())
        m_Body->activate(true);
}

void ActorImpl::PlaceTriggerObjects()
{
    // Worked out at the first trigger: most actors have none, and a body moved by a script every
    // frame passes here each time.
    btTransform actorTransform;
    bool placed = false;
    for (Shape* shape : m_Shapes)
    {
        btCollisionObject* trigger = static_cast<ShapeImpl*>(shape)->GetTriggerObject();
        if (trigger == nullptr)
            continue;
        if (!placed)
            actorTransform = GetActorTransform();
        placed = true;
        trigger->setWorldTransform(actorTransform * static_cast<ShapeImpl*>(shape)->GetLocalTransform());
        if (m_InWorld)
            m_Scene.GetWorld().updateSingleAabb(trigger);
    }
}

// A bare shape is the answer whatever the index, since there is no compound to count in. An index
// outside the compound gives null, which callers have to expect.
ShapeImpl* ActorImpl::SolidShapeForChild(int childIndex) const
{
    if (m_BareShape != nullptr)
        return m_BareShape;
    if (childIndex >= 0 && childIndex < static_cast<int>(m_CompoundChildren.size()))
        return m_CompoundChildren[childIndex];
    return nullptr;
}

// Gives -1 for a trigger and also for a bare shape, as neither is a child of the compound.
int ActorImpl::ChildIndexOf(const ShapeImpl& shape) const
{
    for (std::size_t i = 0; i < m_CompoundChildren.size(); ++i)
    {
        if (m_CompoundChildren[i] == &shape)
            return static_cast<int>(i);
    }
    return -1;
}

// The checks come before the allocation, so a refused descriptor leaves the actor as it was. Null
// is also returned, without a report, when the allocation fails. The mass is not recomputed here;
// a caller who wants the new shape to count calls UpdateMassFromShapes.
Shape* ActorImpl::CreateShape(const ShapeDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportRefusal(Output(), "Actor::CreateShape", "invalid shape descriptor");
        return nullptr;
    }
    if (desc.ccdSkeleton != nullptr && !m_Scene.GetSDK().OwnsSkeleton(desc.ccdSkeleton))
    {
        ReportRefusal(Output(), "Actor::CreateShape", "the skeleton is not one of this SDK");
        return nullptr;
    }
    if (!m_Scene.GetSDK().OwnsShapeMesh(desc))
    {
        ReportRefusal(Output(), "Actor::CreateShape", "the mesh is not a live mesh of this SDK");
        return nullptr;
    }
    ShapeImpl* shape = KitNew<ShapeImpl>(m_Scene.GetSDK().GetAllocator(), *this, desc, m_Scene.NextShapeID());
    if (shape == nullptr)
        return nullptr;
    m_Shapes.push_back(shape);
    ShapesChanged();
    return shape;
}

// The shape is only compared by address until it is found in the list, so a foreign one is refused
// without being read. As with CreateShape, the mass stays what it was.
void ActorImpl::ReleaseShape(Shape& shape)
{
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
    {
        ReportRefusal(Output(), "Actor::ReleaseShape", "not a shape of this actor");
        return;
    }
    ShapeImpl* impl = static_cast<ShapeImpl*>(&shape);
    // The scene is told while the shape still exists and is still listed by the actor.
    m_Scene.ShapeReleased(*impl);
    if (btCollisionObject* trigger = impl->GetTriggerObject())
    {
        // Only the world's pointer is dropped here; the trigger object belongs to the shape and
        // goes with it.
        if (m_InWorld)
            m_Scene.GetWorld().removeCollisionObject(trigger);
    }
    m_Shapes.erase(found);
    // The collision object lets go of the shape before it is freed.
    ShapesChanged();
    KitDelete(m_Scene.GetSDK().GetAllocator(), impl);
}

Shape* const* ActorImpl::GetShapes() const
{
    // The array is the vector's own storage, so a pointer kept by a caller is no longer valid once
    // a shape is created or released.
    return m_Shapes.data();
}

// ---- Poses -----------------------------------------------------------------------------------

void ActorImpl::SetActorTransform(const btTransform& actorTransform, bool teleport)
{
    // A teleport also moves the interpolation pose, so Bullet sees a jump without speed. Otherwise
    // the old interpolation pose stays and the difference counts as motion.
    if (teleport)
        MarkPosed();
    m_Body->setWorldTransform(actorTransform * m_MassLocalPose);
    if (teleport)
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_InWorld)
        m_Scene.GetWorld().updateSingleAabb(m_Body.get());
    PlaceTriggerObjects();
    // A body moved while asleep would hang where it was put, so it is woken to fall or collide
    // from its new place.
    if (IsSimulated())
        m_Body->activate(true);
}

void ActorImpl::SetGlobalPose(const Pose& pose)
{
    if (!IsValidPose(pose))
    {
        ReportRefusal(Output(), "Actor::SetGlobalPose", "pose is not finite or too large");
        return;
    }
    SetActorTransform(ToBullet(pose), true);
}

void ActorImpl::SetGlobalPosition(const Vec3& position)
{
    if (!IsWithin(position, kMaxPosition))
    {
        ReportRefusal(Output(), "Actor::SetGlobalPosition", "position is not finite or too large");
        return;
    }
    // Starting from the current transform keeps the rotation, just as the orientation setter below
    // keeps the position.
    btTransform t = GetActorTransform();
    t.setOrigin(ToBullet(position));
    SetActorTransform(t, true);
}

void ActorImpl::SetGlobalOrientationQuat(const Quat& rotation)
{
    if (!IsValidRotation(rotation))
    {
        ReportRefusal(Output(), "Actor::SetGlobalOrientationQuat", "rotation is not finite or not unit length");
        return;
    }
    btTransform t = GetActorTransform();
    t.setRotation(ToBullet(rotation).normalized());
    SetActorTransform(t, true);
}

void ActorImpl::MoveGlobalPose(const Pose& pose)
{
    if (!IsKinematic())
    {
        ReportRefusal(Output(), "Actor::MoveGlobalPose", "the actor is not kinematic");
        return;
    }
    if (!IsValidPose(pose))
    {
        ReportRefusal(Output(), "Actor::MoveGlobalPose", "pose is not finite or too large");
        return;
    }
    // Only remembered: the body moves in the next PrepareStep. Several calls before that step
    // leave the last target in force.
    m_MoveTarget = ToBullet(pose);
    m_HasMoveTarget = true;
}

void ActorImpl::MoveGlobalPosition(const Vec3& position)
{
    if (!IsKinematic())
    {
        ReportRefusal(Output(), "Actor::MoveGlobalPosition", "the actor is not kinematic");
        return;
    }
    if (!IsWithin(position, kMaxPosition))
    {
        ReportRefusal(Output(), "Actor::MoveGlobalPosition", "position is not finite or too large");
        return;
    }
    // A pending target is extended, not replaced, so a position and a rotation set before the same
    // step both take effect. With nothing pending, the part not given comes from the current pose.
    if (!m_HasMoveTarget)
        m_MoveTarget = GetActorTransform();
    m_MoveTarget.setOrigin(ToBullet(position));
    m_HasMoveTarget = true;
}

void ActorImpl::MoveGlobalOrientationQuat(const Quat& rotation)
{
    if (!IsKinematic())
    {
        ReportRefusal(Output(), "Actor::MoveGlobalOrientationQuat", "the actor is not kinematic");
        return;
    }
    if (!IsValidRotation(rotation))
    {
        ReportRefusal(Output(), "Actor::MoveGlobalOrientationQuat", "rotation is not finite or not unit length");
        return;
    }
    if (!m_HasMoveTarget)
        m_MoveTarget = GetActorTransform();
    m_MoveTarget.setRotation(ToBullet(rotation).normalized());
    m_HasMoveTarget = true;
}

void ActorImpl::MarkPosed()
{
    // Stays set until the next PrepareStep and marks a pose that was changed from outside the
    // simulation.
    m_Posed = true;
    if (m_InWorld)
        m_Scene.BodyPosed();
}

void ActorImpl::PrepareStep(float dt)
{
    m_Posed = false;
    // With a step of 0 the target is kept for a later step, since no velocity can be derived from
    // a move that takes no time.
    if (IsKinematic() && m_HasMoveTarget && dt > 0.0f)
    {
        // Bullet gives a kinematic body the velocity from its last pose to this one over the step.
        m_Body->setWorldTransform(m_MoveTarget * m_MassLocalPose);
        m_HasMoveTarget = false;
    }
    if (IsSimulated() && dt > 0.0f && (!m_SmoothLinear.isZero() || !m_SmoothAngular.isZero()))
    {
        // An impulse is spread over the step as a force: 6 divided by a step of 0.02 is 300, and
        // 300 acting for 0.02 adds up to 6 again. The sums are cleared afterwards so that they act
        // only once.
        m_Body->applyCentralForce(m_SmoothLinear / dt);
        m_Body->applyTorque(m_SmoothAngular / dt);
        m_SmoothLinear.setZero();
        m_SmoothAngular.setZero();
    }
    // The triggers follow where the last step or the new target put the body. A static actor's
    // triggers are placed when it is posed, so they need no work here.
    if (m_Dynamic)
        PlaceTriggerObjects();
}

// ---- Body flags ------------------------------------------------------------------------------

void ActorImpl::RaiseBodyFlag(std::uint32_t flag)
{
    if (!CheckDynamic("Actor::RaiseBodyFlag"))
        return;
    const bool wasKinematic = IsKinematic();
    m_BodyFlags |= flag;
    // A change to kinematic alters how Bullet files the body, which it decides only on adding, so
    // the body is taken out and put back. Other flags can be applied in place.
    if (wasKinematic != IsKinematic())
    {
        RemoveFromWorld();
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        // Without this, the first kinematic step could take a velocity from an older pose.
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        AddToWorld();
        return;
    }
    ApplyBodyFlags();
}

void ActorImpl::ClearBodyFlag(std::uint32_t flag)
{
    if (!CheckDynamic("Actor::ClearBodyFlag"))
        return;
    const bool wasKinematic = IsKinematic();
    m_BodyFlags &= ~flag;
    if (wasKinematic != IsKinematic())
    {
        // A target that never got its step is dropped, or it would pull the actor away if it
        // became kinematic again.
        m_HasMoveTarget = false;
        RemoveFromWorld();
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        AddToWorld();
        m_Body->activate(true);
        return;
    }
    ApplyBodyFlags();
}

// ---- Velocities and forces -------------------------------------------------------------------

void ActorImpl::SetLinearVelocity(const Vec3& velocity)
{
    if (!CheckDynamic("Actor::SetLinearVelocity"))
        return;
    if (IsKinematic())
    {
        ReportRefusal(Output(), "Actor::SetLinearVelocity", "the actor is kinematic");
        return;
    }
    if (!IsWithin(velocity, kMaxSpeed))
    {
        ReportRefusal(Output(), "Actor::SetLinearVelocity", "velocity is not finite or too large");
        return;
    }
    // The factor keeps frozen axes at 0 whatever is asked for. The test that follows uses the
    // result, so a velocity that ends up zero does not wake a sleeping body.
    m_Body->setLinearVelocity(ToBullet(velocity) * m_Body->getLinearFactor());
    if (!m_Body->getLinearVelocity().isZero())
        m_Body->activate(true);
}

Vec3 ActorImpl::GetLinearVelocity() const
{
    // A static actor answers zero; for a kinematic one this is the velocity Bullet derived from
    // its moves.
    return m_Dynamic ? FromBullet(m_Body->getLinearVelocity()) : Vec3{0, 0, 0};
}

void ActorImpl::SetAngularVelocity(const Vec3& velocity)
{
    if (!CheckDynamic("Actor::SetAngularVelocity"))
        return;
    if (IsKinematic())
    {
        ReportRefusal(Output(), "Actor::SetAngularVelocity", "the actor is kinematic");
        return;
    }
    if (!IsWithin(velocity, kMaxSpeed))
    {
        ReportRefusal(Output(), "Actor::SetAngularVelocity", "velocity is not finite or too large");
        return;
    }
    m_Body->setAngularVelocity(ToBullet(velocity) * m_Body->getAngularFactor());
    if (!m_Body->getAngularVelocity().isZero())
        m_Body->activate(true);
}

Vec3 ActorImpl::GetAngularVelocity() const
{
    return m_Dynamic ? FromBullet(m_Body->getAngularVelocity()) : Vec3{0, 0, 0};
}

void ActorImpl::SetMaxAngularVelocity(float maxAngularVelocity)
{
    if (!CheckDynamic("Actor::SetMaxAngularVelocity"))
        return;
    if (!IsWithin(maxAngularVelocity, kMaxSpeed))
    {
        ReportRefusal(Output(), "Actor::SetMaxAngularVelocity", "value is not finite or too large");
        return;
    }
    m_MaxAngularVelocity = maxAngularVelocity;
}

float ActorImpl::GetMaxAngularVelocity() const
{
    // A negative value means that no limit was set on this actor, and the SDK's parameter is
    // looked up on each call, so a later change of it takes effect.
    return m_MaxAngularVelocity >= 0.0f ? m_MaxAngularVelocity
                                        : m_Scene.GetSDK().GetParameter(kParamMaxAngularVelocity);
}

// Linear speed is held to the general maximum and spin to the actor's own limit. Scaled also turns
// a velocity that is not finite into zero, which stops it from spreading.
void ActorImpl::ClampVelocities()
{
    if (!IsSimulated())
        return;
    m_Body->setLinearVelocity(Scaled(m_Body->getLinearVelocity(), kMaxSpeed));
    m_Body->setAngularVelocity(Scaled(m_Body->getAngularVelocity(), GetMaxAngularVelocity()));
}

void ActorImpl::ApplyForce(const btVector3& force, int mode, bool wakeUp, const char* call)
{
    if (!CheckDynamic(call))
        return;
    if (IsKinematic())
    {
        ReportRefusal(Output(), call, "the actor is kinematic");
        return;
    }
    if (!IsWithin(Vec3{force.x(), force.y(), force.z()}, kMaxForce) || mode < 0 || mode > kForceModeLast)
    {
        ReportRefusal(Output(), call, "force is not finite or too large, or the mode is unknown");
        return;
    }
    // Forces act over the coming step, impulses and velocity changes at once, and the smooth modes
    // are summed up as impulses for PrepareStep. Velocity change ignores the mass.
    switch (mode)
    {
    case kForce:
        m_Body->applyCentralForce(force);
        break;
    case kImpulse:
        m_Body->applyCentralImpulse(force);
        break;
    case kVelocityChange:
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + force * m_Body->getLinearFactor());
        break;
    case kSmoothImpulse:
        m_SmoothLinear += force;
        break;
    case kSmoothVelocityChange:
        m_SmoothLinear += force * m_Mass;
        break;
    // The mode was range-checked above, so what arrives here is a known mode that takes an
    // acceleration: 5 on a mass of 2 is applied as a force of 10.
    default:
        m_Body->applyCentralForce(force * m_Mass);
        break;
    }
    // Each call is limited in size, but many small impulses could still add up beyond the maximum
    // speed.
    m_Body->setLinearVelocity(Scaled(m_Body->getLinearVelocity(), kMaxSpeed));
    if (wakeUp)
        m_Body->activate(true);
}

void ActorImpl::ApplyTorque(const btVector3& torque, int mode, bool wakeUp, const char* call)
{
    if (!CheckDynamic(call))
        return;
    if (IsKinematic())
    {
        ReportRefusal(Output(), call, "the actor is kinematic");
        return;
    }
    if (!IsWithin(Vec3{torque.x(), torque.y(), torque.z()}, kMaxForce) || mode < 0 || mode > kForceModeLast)
    {
        ReportRefusal(Output(), call, "torque is not finite or too large, or the mode is unknown");
        return;
    }
    // The world inertia tensor, for the modes given as accelerations.
    const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
    // The torque is turned into the body's frame, multiplied by the inertia per axis and turned
    // back. For an unrotated body with inertia (1, 2, 3), the torque (1, 1, 1) becomes (1, 2, 3).
    const btVector3 inertiaTimes = basis * (m_Inertia * (basis.transpose() * torque));
    switch (mode)
    {
    case kForce:
        m_Body->applyTorque(torque);
        break;
    case kImpulse:
        m_Body->applyTorqueImpulse(torque);
        break;
    case kVelocityChange:
        m_Body->setAngularVelocity(m_Body->getAngularVelocity() + torque * m_Body->getAngularFactor());
        break;
    case kSmoothImpulse:
        m_SmoothAngular += torque;
        break;
    case kSmoothVelocityChange:
        m_SmoothAngular += inertiaTimes;
        break;
    default:
        m_Body->applyTorque(inertiaTimes);
        break;
    }
    // Held to the general maximum here; the actor's own, possibly lower, limit is applied by
    // ClampVelocities.
    m_Body->setAngularVelocity(Scaled(m_Body->getAngularVelocity(), kMaxSpeed));
    if (wakeUp)
        m_Body->activate(true);
}

void ActorImpl::AddForce(const Vec3& force, int mode, bool wakeUp)
{
    ApplyForce(ToBullet(force), mode, wakeUp, "Actor::AddForce");
}

void ActorImpl::AddLocalForce(const Vec3& force, int mode, bool wakeUp)
{
    // The actor's rotation is used and not the body's, because the body frame may be turned to the
    // principal axes of the mass.
    ApplyForce(quatRotate(GetActorTransform().getRotation(), ToBullet(force)), mode, wakeUp, "Actor::AddLocalForce");
}

void ActorImpl::AddTorque(const Vec3& torque, int mode, bool wakeUp)
{
    ApplyTorque(ToBullet(torque), mode, wakeUp, "Actor::AddTorque");
}

void ActorImpl::AddLocalTorque(const Vec3& torque, int mode, bool wakeUp)
{
    ApplyTorque(quatRotate(GetActorTransform().getRotation(), ToBullet(torque)), mode, wakeUp,
                "Actor::AddLocalTorque");
}

// ---- Mass ------------------------------------------------------------------------------------

void ActorImpl::SetMass(float mass)
{
    if (!CheckDynamic("Actor::SetMass"))
        return;
    if (!IsWithin(mass, kMaxMass) || mass < kMinMass)
    {
        ReportRefusal(Output(), "Actor::SetMass", "mass is not finite, too small or too large");
        return;
    }
    // The inertia keeps its value, so a heavier body is as easy to spin as before until the
    // inertia is set or computed anew. On a kinematic actor the mass is stored and takes effect
    // once it is simulated.
    m_Mass = mass;
    ApplyMassProperties();
}

// Moves the body frame to a new centre of mass while the actor stays where it is; the body's
// velocity becomes that of the new centre.
void ActorImpl::MoveBodyFrame(const btTransform& massLocalPose)
{
    // Both the actor's pose and the old centre must be read before the frame changes, as neither
    // can be recovered afterwards.
    const btTransform actorTransform = GetActorTransform();
    const btVector3 oldCentre = m_Body->getWorldTransform().getOrigin();
    m_MassLocalPose = massLocalPose;
    m_Body->setWorldTransform(actorTransform * m_MassLocalPose);
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (IsSimulated())
    {
        const btVector3 shift = m_Body->getWorldTransform().getOrigin() - oldCentre;
        // A point of a turning body moves with v + w x r. Spinning at (0, 0, 2) with the centre
        // shifted by (1, 0, 0), the velocity gains (0, 2, 0), and the motion of the actor as a
        // whole stays the same.
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + m_Body->getAngularVelocity().cross(shift));
    }
}

void ActorImpl::SetCMassOffsetLocalPosition(const Vec3& position)
{
    if (!CheckDynamic("Actor::SetCMassOffsetLocalPosition"))
        return;
    if (!IsWithin(position, kMaxPosition))
    {
        ReportRefusal(Output(), "Actor::SetCMassOffsetLocalPosition", "position is not finite or too large");
        return;
    }
    // Only the origin is replaced; the axes the inertia refers to keep their direction.
    btTransform pose = m_MassLocalPose;
    pose.setOrigin(ToBullet(position));
    MoveBodyFrame(pose);
    ShapesChanged();
}

void ActorImpl::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!CheckDynamic("Actor::SetMassSpaceInertiaTensor"))
        return;
    // A component of 0 is allowed. Bullet then uses an inverse inertia of 0, so torque does not
    // turn the body about that axis.
    if (!IsWithin(inertia, kMaxInertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
    {
        ReportRefusal(Output(), "Actor::SetMassSpaceInertiaTensor", "inertia is not finite, negative or too large");
        return;
    }
    m_Inertia = ToBullet(inertia);
    ApplyMassProperties();
}

bool ActorImpl::UpdateMassFromShapes(float density, float totalMass)
{
    if (!CheckDynamic("Actor::UpdateMassFromShapes"))
        return false;
    // One of the two values has to be positive. If both are, the density decides and the total
    // mass is ignored.
    if (!IsWithin(density, kMaxMass) || density < 0.0f || !IsWithin(totalMass, kMaxMass) || totalMass < 0.0f ||
        (density == 0.0f && totalMass == 0.0f))
    {
        ReportRefusal(Output(), "Actor::UpdateMassFromShapes", "density or mass is not finite, negative or both 0");
        return false;
    }
    std::vector<ShapeImpl*> solids;
    float volume = 0.0f;
    for (Shape* shape : m_Shapes)
    {
        ShapeImpl* impl = static_cast<ShapeImpl*>(shape);
        if (impl->IsTrigger())
            continue;
        solids.push_back(impl);
        volume += impl->GetVolume();
    }
    // An actor with nothing but triggers, or with no shapes, keeps its mass; the caller learns
    // this only from the result, as nothing is reported.
    if (solids.empty())
        return false;

    std::vector<btScalar> masses;
    float mass = 0.0f;
    for (ShapeImpl* solid : solids)
    {
        float share;
        // A given total is shared out by volume: 8 over volumes of 1 and 3 gives 2 and 6. If no
        // shape has volume, each gets an equal part, which also avoids dividing by zero.
        if (density > 0.0f)
            share = density * solid->GetVolume();
        else
            share = volume > 0.0f ? totalMass * (solid->GetVolume() / volume) : totalMass / solids.size();
        masses.push_back(share);
        mass += share;
    }
    // Uses the exact total that was asked for, free of the rounding gathered in the sum.
    if (density == 0.0f)
        mass = totalMass;
    if (!IsWithin(mass, kMaxMass) || mass < kMinMass)
    {
        ReportRefusal(Output(), "Actor::UpdateMassFromShapes", "the resulting mass is too small or too large");
        return false;
    }

    btTransform principal;
    btVector3 inertia;
    if (solids.size() == 1)
    {
        // Using the shape's own pose as the body frame lets ShapesChanged attach the shape bare,
        // without a compound.
        principal = solids[0]->GetLocalTransform();
        solids[0]->GetCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    else
    {
        btCompoundShape compound(false, static_cast<int>(solids.size()));
        for (ShapeImpl* solid : solids)
            compound.addChildShape(solid->GetLocalTransform(), solid->GetCollisionShape());
        // Needs the masses in the order of the children, which holds because both were filled from
        // the same list. It yields the common centre and axes as a pose and the inertia about
        // them.
        compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    }
    if (!IsWithin(FromBullet(inertia), kMaxInertia))
    {
        ReportRefusal(Output(), "Actor::UpdateMassFromShapes", "the resulting inertia is too large");
        return false;
    }
    // Nothing of the actor was changed before this point, so each refusal above leaves it intact.
    m_Mass = mass;
    m_Inertia = inertia;
    // The frame moves first, because ShapesChanged places the children relative to it.
    MoveBodyFrame(principal);
    ApplyMassProperties();
    ShapesChanged();
    return true;
}

// ---- Damping, iterations, sleep --------------------------------------------------------------

void ActorImpl::SetLinearDamping(float damping)
{
    if (!CheckDynamic("Actor::SetLinearDamping"))
        return;
    if (!IsWithin(damping, kMaxForce) || damping < 0.0f)
    {
        ReportRefusal(Output(), "Actor::SetLinearDamping", "damping is not finite or negative");
        return;
    }
    m_LinearDamping = damping;
    // Bullet sets both dampings in one call, so the unchanged one is passed again.
    m_Body->setDamping(BulletDamping(m_LinearDamping), BulletDamping(m_AngularDamping));
}

void ActorImpl::SetAngularDamping(float damping)
{
    if (!CheckDynamic("Actor::SetAngularDamping"))
        return;
    if (!IsWithin(damping, kMaxForce) || damping < 0.0f)
    {
        ReportRefusal(Output(), "Actor::SetAngularDamping", "damping is not finite or negative");
        return;
    }
    m_AngularDamping = damping;
    m_Body->setDamping(BulletDamping(m_LinearDamping), BulletDamping(m_AngularDamping));
}

void ActorImpl::SetSolverIterationCount(std::uint32_t count)
{
    if (!CheckDynamic("Actor::SetSolverIterationCount"))
        return;
    if (count < 1 || count > 255)
    {
        ReportRefusal(Output(), "Actor::SetSolverIterationCount", "count is not 1 to 255");
        return;
    }
    // Only stored; nothing is handed to the Bullet body here.
    m_SolverIterationCount = count;
}

bool ActorImpl::IsSleeping() const
{
    // A static actor counts as asleep and a kinematic one as awake, whatever state Bullet has for
    // them.
    if (!m_Dynamic)
        return true;
    if (IsKinematic())
        return false;
    return m_Body->getActivationState() == ISLAND_SLEEPING;
}

void ActorImpl::WakeUp(float wakeCounter)
{
    if (!CheckDynamic("Actor::WakeUp"))
        return;
    if (!IsWithin(wakeCounter, kMaxTimeStep) || wakeCounter < 0.0f)
    {
        ReportRefusal(Output(), "Actor::WakeUp", "wake counter is not finite or negative");
        return;
    }
    // The value is kept to be read back by SaveBodyToDesc; activating the body restarts Bullet's
    // own countdown to sleep and does not use it.
    m_WakeUpCounter = wakeCounter;
    if (IsSimulated())
        m_Body->activate(true);
}

void ActorImpl::PutToSleep()
{
    // A static actor is reported, while a kinematic one is passed over silently, as it is never
    // put to sleep.
    if (!CheckDynamic("Actor::PutToSleep") || !IsSimulated())
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    // The velocities are zeroed before this so that the body does not resume its old motion when
    // it is woken.
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

bool ActorImpl::SaveBodyToDesc(BodyDesc& desc) const
{
    if (!m_Dynamic)
        return false;
    // The stored settings are written, not the effective ones: a limit of -1 stays -1, so an actor
    // built from this descriptor goes on following the SDK's parameters. For a static actor the
    // descriptor is left untouched.
    desc.massLocalPose = FromBullet(m_MassLocalPose);
    desc.massSpaceInertia = FromBullet(m_Inertia);
    desc.mass = m_Mass;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.wakeUpCounter = m_WakeUpCounter;
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.CCDMotionThreshold = 0.0f;
    desc.flags = m_BodyFlags;
    desc.sleepLinearVelocity = m_SleepLinearVelocity;
    desc.sleepAngularVelocity = m_SleepAngularVelocity;
    desc.solverIterationCount = m_SolverIterationCount;
    desc.sleeping = IsSleeping();
    return true;
}
} // namespace PhysicsKit
