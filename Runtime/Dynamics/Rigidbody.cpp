/*
 * Ties a component's body settings to an actor of the physics kit, which sits in the main scene
 * while the component is active and in a parking scene otherwise. Settings live in members and are
 * also pushed to the actor when there is one, so that CreateActor can build a new actor from them.
 * Changes of the transform arrive through TransformChanged and move the actor. For the way back,
 * the body keeps itself in the manager's depth lists and, if wanted, its interpolation list. Both
 * memberships require an actor in the main scene and are refreshed when that changes.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/Audio/RigidbodyVelocity.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <vector>

namespace
{
const float kWakeUpCounter = 0.39999998f;
const int kDefaultSolverIterations = 6;
// The change mask bit of transform changes made by animation in the fixed step.
const int kMovedByFixedStepAnimation = 16;

// The cast holds because InitializeClass registers this handler under the Rigidbody class ID.
void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int>());
}

// What audio sources hear of a body: its linear velocity, for the doppler shift.
Vector3f ReadVelocity(Component& rigidbody)
{
    return static_cast<Rigidbody&>(rigidbody).GetVelocity();
}

// What a network view observing a body sends and applies. A kinematic body takes the pose only: the
// kit refuses velocities on it.
void ReadNetworkState(Component& component, RigidbodyStateValues& values)
{
    const Rigidbody& body = static_cast<Rigidbody&>(component);
    values = {body.GetPosition(), body.GetRotation(), body.GetVelocity(), body.GetAngularVelocity()};
}

void ApplyNetworkState(Component& component, const RigidbodyStateValues& values)
{
    Rigidbody& body = static_cast<Rigidbody&>(component);
    body.SetPosition(values.position);
    body.SetRotation(values.rotation);
    if (body.IsKinematic())
        return;
    body.SetVelocity(values.velocity);
    body.SetAngularVelocity(values.angularVelocity);
}

// Triggers don't count: an actor whose shapes are all triggers has nothing solid to derive a mass
// distribution from.
bool HasSolidShape(const PhysicsKit::Actor& actor)
{
    for (std::uint32_t i = 0; i < actor.GetNbShapes(); ++i)
    {
        if ((actor.GetShapes()[i]->GetFlags() & PhysicsKit::kTriggerEnable) == 0)
            return true;
    }
    return false;
}
} // namespace

// No actor exists until Awake. A depth of -1 means that the body is in no depth list.
Rigidbody::Rigidbody(BaseAllocator* allocator)
    : Component(allocator),
      m_DepthListNode(this),
      m_Depth(-1),
      m_Actor(nullptr),
      m_Mass(1.0f),
      m_Drag(0.0f),
      m_AngularDrag(0.05f),
      m_InMainScene(false),
      m_UseGravity(true),
      m_IsKinematic(false),
      m_Constraints(0),
      m_CollisionDetection(kDiscrete),
      m_AppliedCollisionDetection(kDiscrete),
      m_Interpolate(kNoInterpolation),
      m_TransformDriven(0),
      m_InterpolationRecord(nullptr)
{
}

Rigidbody::~Rigidbody()
{
    // The colliders give up their shapes but aren't recreated, as the component is going away.
    ReleaseActor(false);
    LeaveDepthList();
}

void Rigidbody::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntParameterClass);
    SetRigidbodyVelocityReader(&ReadVelocity);
    ObservedComponentAccess access;
    access.getRigidbody = &ReadNetworkState;
    access.setRigidbody = &ApplyNetworkState;
    SetObservedComponentAccess(access);
}

// Takes back the two function pointers handed out by InitializeClass, so that audio and network
// code no longer call into this class.
void Rigidbody::CleanupClass()
{
    SetRigidbodyVelocityReader(nullptr);
    SetObservedComponentAccess(ObservedComponentAccess());
}

// ---- The actor -------------------------------------------------------------------------------

void Rigidbody::CreateActor(bool active)
{
    // An actor already in the wanted scene is kept, which lets Awake call this every time.
    if (m_Actor != nullptr && m_InMainScene == active)
        return;
    PhysicsKit::Scene* scene = active ? GetPhysicsScene() : GetParkingScene();
    // Leaves before anything is released: without a target scene the present actor stays where it
    // is.
    if (scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();

    PhysicsKit::BodyDesc body;
    body.solverIterationCount =
        static_cast<std::uint32_t>(manager != nullptr ? manager->GetSolverIterationCount() : kDefaultSolverIterations);
    PhysicsKit::ActorDesc desc;
    if (m_Actor != nullptr)
    {
        // Moving between the scenes: the body goes on as it was, velocities included.
        m_Actor->SaveBodyToDesc(body);
        desc.globalPose = m_Actor->GetGlobalPose();
        // Pose and body are saved first, because this destroys the actor they are read from. The
        // colliders are recreated at once, without this body.
        ReleaseActor(true);
        // Without shapes the kit needs an inertia of its own.
        const PhysicsKit::Vec3& inertia = body.massSpaceInertia;
        // The negated test also catches NaN. One bad component replaces all three: (2, 0, 3)
        // becomes (1, 1, 1).
        if (!(inertia.x > 0.0f && inertia.y > 0.0f && inertia.z > 0.0f))
            body.massSpaceInertia = PhysicsKit::Vec3{1.0f, 1.0f, 1.0f};
    }
    else
    {
        // A first actor is built from the members. No pose is given here; Awake places an active
        // body afterwards through MoveActorToTransform.
        body.massSpaceInertia = PhysicsKit::Vec3{1.0f, 1.0f, 1.0f};
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= PhysicsKit::kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= PhysicsKit::kBodyKinematic;
        // The constraint bits go into the body flags without translation, so their values must
        // match the kit's own flags.
        body.flags |= static_cast<std::uint32_t>(m_Constraints & kConstraintMask);
    }
    desc.body = &body;
    // The way back from actor to component: the contact report reads this pointer as a Rigidbody.
    desc.userData = this;
    m_Actor = scene->CreateActor(desc);
    // Changed only now, since ReleaseActor above still needs the old value to find the scene the
    // actor came from.
    m_InMainScene = active;
    if (m_Actor != nullptr && active)
    {
        // A new actor doesn't know which contact reports it needs, so the group is set again from
        // the messages the game object handles.
        if (GameObject* go = GetGameObjectPtr())
            SupportedMessagesDidChange(ResolveSupportedMessages(*go));
    }
    // Runs after the actor and the scene flag are settled, because it reads both; a parked body
    // loses its record here.
    UpdateInterpolationRecord();
}

void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        // Collected before the first Cleanup, so that the actor's shape list isn't walked while
        // colliders give up their shapes.
        std::vector<Collider*> colliders;
        for (std::uint32_t i = 0; i < m_Actor->GetNbShapes(); ++i)
        {
            if (Collider* collider = static_cast<Collider*>(m_Actor->GetShapes()[i]->userData))
                colliders.push_back(collider);
        }
        for (Collider* collider : colliders)
            collider->Cleanup();
        PhysicsKit::Scene* scene = m_InMainScene ? GetPhysicsScene() : GetParkingScene();
        scene->ReleaseActor(*m_Actor);
        m_Actor = nullptr;
        // The actor is already gone and the pointer null at this point, so the colliders can't
        // attach to it again.
        if (recreateColliders)
        {
            for (Collider* collider : colliders)
                collider->RecreateExcluding(this);
        }
        DeleteInterpolationRecord();
        // With no shapes left on an actor, none carries an older mode; wanted and applied count as
        // equal.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    LeaveDepthList();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // With a solid shape the kit derives the distribution from the shapes and m_Mass. With none,
    // or only triggers, the mass is set directly, with its centre at the actor's origin and an
    // inertia of (1, 1, 1).
    if (HasSolidShape(*m_Actor))
    {
        m_Actor->UpdateMassFromShapes(0.0f, m_Mass);
        return;
    }
    m_Actor->SetMass(m_Mass);
    m_Actor->SetCMassOffsetLocalPosition(PhysicsKit::Vec3{0.0f, 0.0f, 0.0f});
    m_Actor->SetMassSpaceInertiaTensor(PhysicsKit::Vec3{1.0f, 1.0f, 1.0f});
}

void Rigidbody::MoveActorToTransform()
{
    Transform* transform = QueryComponent<Transform>();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // Normalised because the kit expects a unit rotation, which a transform's need not be exactly.
    const PhysicsKit::Pose pose = ToKitPose(position, NormalizeQuaternionSafe(rotation));
    m_Actor->SetGlobalPose(pose);
    if (IsKinematic())
    {
        // A kinematic body also gets the pose as its movement target, so that an earlier target
        // can't carry it away again. The flag records that the transform set the pose; SetPosition
        // and SetRotation clear it.
        m_Actor->MoveGlobalPose(pose);
        m_TransformDriven = 1;
    }
}

// ---- Life cycle ------------------------------------------------------------------------------

void Rigidbody::Awake(int awakeMode)
{
    Component::Awake(awakeMode);
    CreateActor(IsActive());
    // Transfer writes members only, and CreateActor either keeps the actor or copies the old
    // body's values. Running the members through their setters brings the actor in line with what
    // was loaded.
    if ((awakeMode & 1) == 0)
    {
        // Comes before SetUseGravity, which reads the actor's kinematic flag to decide whether to
        // wake the body.
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    // The interpolation mode has no setter call above, so a loaded value takes effect here.
    UpdateInterpolationRecord();
    if (IsActive())
        MoveActorToTransform();
    if (!IsKinematic())
        m_TransformDriven = 0;
    // Sent once the actor exists, so that colliders on this object and below it can be rebuilt
    // onto the body.
    if ((awakeMode & kActivateAwake) != 0)
    {
        if (Transform* transform = QueryComponent<Transform>())
        {
            MessageData data;
            transform->SendMessageToHierarchy(kForceRecreateCollider, data);
        }
    }
    UpdateDepthList();
}

void Rigidbody::Deactivate(int deactivateMode)
{
    Component::Deactivate(deactivateMode);
    // Parking the actor keeps its velocities for the next activation. When the whole game object
    // is being destroyed that work is skipped, and the destructor releases the actor.
    if (deactivateMode != kWillDestroyGameObjectDeactivate)
        CreateActor(false);
    // Needed for the path above that doesn't move the actor; moving it has already left the list.
    LeaveDepthList();
}

void Rigidbody::Reset()
{
    Component::Reset();
    // With an actor the setters pass the defaults on to the kit; without one, writing the members
    // is enough, as CreateActor reads them.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(kDiscrete);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = kDiscrete;
        m_AppliedCollisionDetection = kDiscrete;
    }
    m_Interpolate = kNoInterpolation;
}

// The mask isn't kept: without an actor the call does nothing, and CreateActor works the mask out
// again when it makes one for the main scene.
void Rigidbody::SupportedMessagesDidChange(std::uint32_t mask)
{
    if (m_Actor != nullptr)
        m_Actor->SetGroup(ContactReportGroupForMessages(mask));
}

// ---- Depth lists and interpolation -----------------------------------------------------------

void Rigidbody::LeaveDepthList()
{
    m_DepthListNode.RemoveFromList();
    m_Depth = -1;
}

void Rigidbody::UpdateDepthList()
{
    // Leaving first keeps the node in one list at most. A body that fails the test below, such as
    // a parked one, then stays out of all of them.
    LeaveDepthList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = QueryComponent<Transform>();
    if (m_Actor == nullptr || !m_InMainScene || manager == nullptr || transform == nullptr)
        return;
    // Sorted by the number of parents, so a body comes after those above it: with two ancestors it
    // is filed under 2, and a root body under 0.
    m_Depth = manager->AddToDepthList(transform->CountParents(), m_DepthListNode);
}

// Brings the record in line with the current state and may be called at any time: it deletes a
// record that is no longer justified, keeps an existing one, and creates one only if none is
// there.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool interpolated = m_Interpolate == kInterpolate || m_Interpolate == kExtrapolate;
    if (!interpolated || !m_InMainScene || m_Actor == nullptr || manager == nullptr)
    {
        DeleteInterpolationRecord();
        return;
    }
    if (m_InterpolationRecord != nullptr)
        return;
    m_InterpolationRecord = new InterpolationRecord(this);
    manager->GetInterpolationList().PushBack(m_InterpolationRecord->node);
}

void Rigidbody::DeleteInterpolationRecord()
{
    delete m_InterpolationRecord;
    m_InterpolationRecord = nullptr;
}

// Flags a pose that was set from outside and not reached by simulation. Without a record there is
// nothing to mark.
void Rigidbody::MarkTeleported()
{
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->teleported = 1;
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = static_cast<std::uint8_t>(interpolation);
    UpdateInterpolationRecord();
}

// ---- Transform changes -----------------------------------------------------------------------

void Rigidbody::TransformChanged(int mask)
{
    if (m_Actor == nullptr)
        return;
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    // A body moved to another parent keeps being written after its parents.
    if ((mask & ParentChanged) != 0)
        UpdateDepthList();
    // Read from the actor, whose flag decides which calls the kit accepts.
    const bool kinematic = IsKinematic();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // While the manager writes poses back, an awake body was moved by the simulation itself; a
    // sleeping one was moved by a moving parent.
    if (manager != nullptr && !manager->GetTransformMessagesEnabled() && !kinematic && !m_Actor->IsSleeping())
        return;

    const bool movedByFixedStepAnimation = (mask & kMovedByFixedStepAnimation) != 0;
    // Writes only what changed, in three cases. A rotation alone leaves the simulated position
    // untouched, and a position alone the orientation. A scale change takes the full pose, because
    // scaling a parent also shifts its children.
    if (((mask & PositionChanged) != 0 && (mask & RotationChanged) != 0) || (mask & ScaleChanged) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const PhysicsKit::Pose pose = ToKitPose(position, NormalizeQuaternionSafe(rotation));
        if (kinematic)
        {
            // Animation in the fixed step sets only the target, so the body travels there during
            // the step and can push others. Any other change jumps to the pose first and then sets
            // the target to match.
            if (!movedByFixedStepAnimation)
                m_Actor->SetGlobalPose(pose);
            m_Actor->MoveGlobalPose(pose);
            m_TransformDriven = 1;
        }
        else
        {
            m_Actor->SetGlobalPose(pose);
            // A dynamic body has no movement target; it is simply placed, and the interpolation is
            // told of the jump.
            MarkTeleported();
        }
    }
    else if ((mask & RotationChanged) != 0)
    {
        const PhysicsKit::Quat rotation = ToKit(NormalizeQuaternionSafe(transform->GetRotation()));
        if (kinematic)
        {
            if (!movedByFixedStepAnimation)
                m_Actor->SetGlobalOrientationQuat(rotation);
            m_Actor->MoveGlobalOrientationQuat(rotation);
            m_TransformDriven = 1;
        }
        else
        {
            m_Actor->SetGlobalOrientationQuat(rotation);
            MarkTeleported();
        }
    }
    else if ((mask & PositionChanged) != 0)
    {
        const PhysicsKit::Vec3 position = ToKit(transform->GetPosition());
        if (kinematic)
        {
            if (!movedByFixedStepAnimation)
                m_Actor->SetGlobalPosition(position);
            m_Actor->MoveGlobalPosition(position);
            m_TransformDriven = 1;
        }
        else
        {
            m_Actor->SetGlobalPosition(position);
            MarkTeleported();
        }
    }
}

// ---- The body's state ------------------------------------------------------------------------

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(ToKit(velocity));
}

// The actor's position, which can differ from the transform's between write-backs. Without an
// actor the answer is the origin.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPosition()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalOrientationQuat()) : Quaternionf::identity;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // Pose and target are set together, as a target left at the old place would pull the body
    // back. Clearing the flag notes that the pose came from the body's own interface and not from
    // the transform.
    if (IsKinematic())
    {
        m_Actor->SetGlobalPosition(ToKit(position));
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_TransformDriven = 0;
        return;
    }
    MarkTeleported();
    m_Actor->SetGlobalPosition(ToKit(position));
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematic())
    {
        m_Actor->SetGlobalOrientationQuat(ToKit(rotation));
        m_Actor->MoveGlobalOrientationQuat(ToKit(rotation));
        m_TransformDriven = 0;
        return;
    }
    MarkTeleported();
    m_Actor->SetGlobalOrientationQuat(ToKit(rotation));
}

// Without an actor this is false, even if m_IsKinematic is set.
bool Rigidbody::IsKinematic() const
{
    return m_Actor != nullptr && m_Actor->ReadBodyFlag(PhysicsKit::kBodyKinematic);
}

// Works without an actor too: the member is kept and CreateActor applies it.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(PhysicsKit::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(PhysicsKit::kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationRecord();
    m_TransformDriven = 0;
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        if (useGravity)
        {
            m_Actor->ClearBodyFlag(PhysicsKit::kBodyDisableGravity);
            // A sleeping body would otherwise stay hanging in the air after gravity returns.
            // Kinematic bodies don't fall, so they aren't woken.
            if (!IsKinematic())
                m_Actor->WakeUp(kWakeUpCounter);
        }
        else
        {
            m_Actor->RaiseBodyFlag(PhysicsKit::kBodyDisableGravity);
        }
    }
    m_UseGravity = useGravity;
}

void Rigidbody::SetConstraints(int constraints)
{
    // Bits outside the mask are dropped, so a caller can't reach other body flags through this.
    const int kept = constraints & kConstraintMask;
    if (m_Actor != nullptr)
    {
        // Raising only adds bits, so the whole mask is cleared first; otherwise a constraint that
        // was taken away would stay in force.
        m_Actor->ClearBodyFlag(kConstraintMask);
        m_Actor->RaiseBodyFlag(static_cast<std::uint32_t>(kept));
    }
    m_Constraints = kept;
}

// Answers 0 without an actor, although m_Mass still holds the setting.
float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->GetMass() : 0.0f;
}

void Rigidbody::SetMass(float mass)
{
    // Stored first, because UpdateMassDistribution reads the member. The inertia is worked out
    // again along with the mass.
    m_Mass = mass;
    UpdateMassDistribution();
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode, not the wanted one: loading writes m_CollisionDetection
    // directly, so Awake passes in a value equal to that member, and a test against it would never
    // rebuild the colliders.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // The mode takes effect through the shapes, so every collider is recreated. They are collected
    // first because recreating changes the list being read.
    std::vector<Collider*> colliders;
    for (std::uint32_t i = 0; i < m_Actor->GetNbShapes(); ++i)
    {
        if (Collider* collider = static_cast<Collider*>(m_Actor->GetShapes()[i]->userData))
            colliders.push_back(collider);
    }
    for (Collider* collider : colliders)
        collider->ReCreate();
}

// Does nothing without an actor or on a kinematic body, which forces don't move. The same holds
// for the three methods below.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->AddForce(ToKit(force), mode, true);
}

// Takes the force in the body's own axes, where AddForce takes it in world axes.
void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->AddLocalForce(ToKit(force), mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->AddTorque(ToKit(torque), mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->AddLocalTorque(ToKit(torque), mode, true);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

// The order of the calls is the order of the stored data, so fields can't be swapped freely. The
// applied collision mode isn't stored; its difference from a loaded mode is what makes Awake
// rebuild the colliders.
template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Small fields precede this point; aligning keeps the integers that follow on their expected
    // boundary.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

IMPLEMENT_CLASS_HAS_INIT(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
