/*
 * Gives a component one physics-kit shape and keeps it in step with activation, layer, transform,
 * trigger flag and material. Awake and GetShape lead to the virtual Create, and FinalizeCreate
 * then puts the shape on the actor of the nearest active rigidbody at or above the object, or on a
 * static actor of its own. From then on the actor's userData tells the two cases apart: null means
 * static. Transform messages carry a mask of change bits that decides whether the shape is moved,
 * rescaled or rebuilt. A null m_Shape is a normal state, in which setters only store their value
 * for the next creation.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/GameObjectBounds.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <limits>

namespace
{
const TransferMetaFlags kColliderFieldMetaFlags = 0x800;

const char* const kIllegalParametersMessage =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
const char* const kCouldNotCreateActorMessage =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    // Asks only for an existing shape, so a layer change does not build one; a shape made later
    // gets its layer in FinalizeCreate.
    if (PhysicsKit::Shape* shape = collider.GetShapeIfCreated())
        shape->SetGroup(static_cast<std::uint16_t>(collider.GetGameObject().GetLayer()));
}

// The shape keeps its stored pose when a new one differs only by rounding, so an unchanged stored
// pose means the shape did not move.
bool IsSamePose(const PhysicsKit::Pose& a, const PhysicsKit::Pose& b)
{
    // Exact float equality is enough because both poses are read back from the shape, not freshly
    // computed.
    return a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w && a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z;
}

// A rigidbody woken by its game object's activation asks the colliders below it to attach to it;
// colliders of inactive game objects stay without a shape.
void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (collider.IsActive())
        collider.Create(nullptr);
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetData<int>());
}

bool RaycastsHitTriggers()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager the answer is true, so triggers stay visible to raycasts.
    return manager == nullptr || manager->GetRaycastsHitTriggers();
}

Rigidbody* ActiveRigidbodyOf(const GameObject& go, const Rigidbody* ignore)
{
    Rigidbody* body = go.QueryComponent<Rigidbody>();
    // A body that is inactive or being removed counts as absent, which lets the caller go on
    // searching further up the hierarchy.
    if (body != nullptr && body != ignore && body->IsActive())
        return body;
    return nullptr;
}
} // namespace

std::uint32_t ResolveSupportedMessages(GameObject& go)
{
    std::uint32_t mask = go.GetSupportedMessages();
    // The all-messages value doubles as "not known yet". In that case the mask is the union of
    // what the components support; empty component slots are skipped, and the result is returned
    // without being stored.
    if (mask != kSupportsAllMessages)
        return mask;
    mask = 0;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (Component* component = go.GetComponentPtrAtIndex(i))
            mask |= component->GetSupportedMessages();
    }
    return mask;
}

std::uint16_t ContactReportGroupForMessages(std::uint32_t mask)
{
    // Stay is tested first, so a mask with both the stay and the enter/exit bits gives 2, not 1.
    if ((mask & kHasCollisionStay) != 0)
        return 2;
    if ((mask & kHasCollisionEnterExit) != 0)
        return 1;
    return 0;
}

Collider::Collider(BaseAllocator* allocator) : Component(allocator), m_Shape(nullptr), m_IsTrigger(false)
{
}

Collider::~Collider()
{
    // Virtual dispatch in a destructor does not reach derived overrides, so a subclass with more
    // to release must do it in its own destructor.
    Collider::Cleanup();
}

void Collider::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChanged, kNoParameterClass);
    GameObject::RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreateCollider, kNoParameterClass);
    // The int parameter class must match OnTransformChanged, which reads its message data as an
    // int mask.
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntParameterClass);
}

Transform& Collider::GetTransform() const
{
    // Precondition: the game object has a Transform, since the result is dereferenced without a
    // test.
    return *QueryComponent<Transform>();
}

void Collider::Awake(int awakeMode)
{
    Component::Awake(awakeMode);
    if (!IsActive())
    {
        Cleanup();
        return;
    }
    // The fields may have changed while the shape existed, so the setters run with the members'
    // own values to push them to the kit. A shape created below gets both from FinalizeCreate
    // instead.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    GetShape();
}

void Collider::Deactivate(int deactivateMode)
{
    Component::Deactivate(deactivateMode);
    Cleanup();
}

PhysicsKit::Shape* Collider::GetShape()
{
    if (m_Shape == nullptr && IsActive())
        Create(nullptr);
    return m_Shape;
}

Rigidbody* Collider::GetRigidbody() const
{
    // The actor's userData holds the owning rigidbody and is null on a static actor, so one read
    // answers both cases.
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().userData) : nullptr;
}

void Collider::RecreateExcluding(const Rigidbody* ignore)
{
    if (IsActive())
        Create(ignore);
}

void Collider::RecomputeBodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::ReCreate()
{
    // Only an existing shape is rebuilt. Cleanup has to come before Create because FinalizeCreate
    // assigns m_Shape without releasing an earlier shape.
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

// ---- Creating and releasing the shape --------------------------------------------------------

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    // The collider's own object is tried first, then each ancestor, so the nearest body wins. With
    // active bodies on both parent and grandparent the parent's is taken; if that one is the body
    // to ignore, the grandparent's is.
    if (Rigidbody* body = ActiveRigidbodyOf(*go, ignore))
        return body;
    for (Transform* parent = GetTransform().GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject == nullptr)
            continue;
        if (Rigidbody* body = ActiveRigidbodyOf(*parentObject, ignore))
            return body;
    }
    return nullptr;
}

int Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material.Resolve();
    // Index 0 stands in both for no material and for a material whose index is still negative,
    // which must not reach the unsigned 16-bit field.
    return material != nullptr && material->GetMaterialIndex() >= 0 ? material->GetMaterialIndex() : 0;
}

// Sets m_Shape only on success; the failure paths leave it as it was. Callers must have filled in
// the type and dimensions, because validity is checked here once the common fields are set.
void Collider::FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool setMaterial, const Rigidbody* ignore)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    GameObject* go = GetGameObjectPtr();
    if (scene == nullptr || go == nullptr)
        return;
    if (m_IsTrigger)
    {
        desc.shapeFlags |= PhysicsKit::kTriggerEnable;
        if (!RaycastsHitTriggers())
            desc.shapeFlags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    // Leads from the kit's shape back to this collider.
    desc.userData = this;
    if (setMaterial)
        desc.materialIndex = static_cast<std::uint16_t>(GetMaterialIndex());
    desc.group = static_cast<std::uint16_t>(go->GetLayer());
    if (!desc.IsValid())
    {
        ErrorStringObject(kIllegalParametersMessage, GetInstanceID());
        return;
    }

    // No body was found, so the collider gets an actor holding just this shape, which is why the
    // first entry of GetShapes is the right one. The pose is set only after creation, through a
    // virtual call that lets a subclass place the shape differently. The contact group comes last
    // because SupportedMessagesDidChange needs m_Shape.
    if (body == nullptr)
    {
        PhysicsKit::ActorDesc actorDesc;
        actorDesc.shapes.push_back(&desc);
        PhysicsKit::Actor* actor = scene->CreateActor(actorDesc);
        if (actor == nullptr)
        {
            ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
            return;
        }
        m_Shape = actor->GetShapes()[0];
        FetchPoseFromTransform();
        SupportedMessagesDidChange(ResolveSupportedMessages(*go));
        return;
    }

    // Only bodies with a detection mode other than 0 need a swept-collision skeleton. It may still
    // be null, as the base CreateCCDSkeleton returns null.
    const int detection = body->GetCollisionDetectionMode();
    if (detection != 0)
    {
        if (detection == Rigidbody::kContinuousDynamic)
            desc.shapeFlags |= PhysicsKit::kShapeDynamicDynamicCCD;
        desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
    }
    // The body's actor has to exist before a shape can be added to it. If the relative pose is not
    // finite, ToValidPose has already logged that and m_Shape stays null.
    body->CreateActor(true);
    PhysicsKit::Actor* actor = body->GetActor();
    if (actor == nullptr)
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
    else if (ComputeLocalPoseInBody(GetTransform(), *body->QueryComponent<Transform>(), desc.localPose))
        m_Shape = actor->CreateShape(desc);
    // Without a shape nothing else holds the skeleton, so it is released here. After success
    // Cleanup finds it through the shape.
    if (m_Shape == nullptr)
    {
        if (desc.ccdSkeleton != nullptr)
            GetPhysicsSDK()->ReleaseCCDSkeleton(*desc.ccdSkeleton);
        return;
    }
    // A trigger does not touch the body's mass. For other shapes the actor's present mass is
    // passed back in, so adding a collider updates the distribution for that same mass.
    if (!m_IsTrigger)
        actor->UpdateMassFromShapes(0.0f, actor->GetMass());
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // The skeleton and the actor are read first because the shape cannot be asked once it is
    // released. A static actor belongs to this collider and goes as a whole; a body's actor loses
    // just this shape. The skeleton is released after the shape that used it.
    PhysicsKit::CCDSkeleton* skeleton = m_Shape->GetCCDSkeleton();
    PhysicsKit::Actor& actor = m_Shape->GetActor();
    if (actor.userData == nullptr)
        GetPhysicsScene()->ReleaseActor(actor);
    else
        actor.ReleaseShape(*m_Shape);
    if (skeleton != nullptr)
        GetPhysicsSDK()->ReleaseCCDSkeleton(*skeleton);
    m_Shape = nullptr;
}

PhysicsKit::CCDSkeleton* Collider::CreateSkeleton(const Vector3f* points, int pointCount,
                                                 const std::uint32_t* triangles, int triangleCount)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    // The mesh only points at the caller's arrays, so they must stay alive through the call. Each
    // triangle is three 32-bit indices, a stride of 12 bytes: two triangles take 6 indices, or 24
    // bytes.
    PhysicsKit::SimpleTriangleMesh mesh;
    mesh.numVertices = static_cast<std::uint32_t>(pointCount);
    mesh.numTriangles = static_cast<std::uint32_t>(triangleCount);
    mesh.pointStrideBytes = sizeof(Vector3f);
    mesh.triangleStrideBytes = 3 * sizeof(std::uint32_t);
    mesh.points = points;
    mesh.triangles = triangles;
    return sdk->CreateCCDSkeleton(mesh);
}

// ---- Poses -----------------------------------------------------------------------------------

bool Collider::ToValidPose(const Matrix4x4f& matrix, PhysicsKit::Pose& pose)
{
    // Checks the three rows that hold rotation and position, then the bottom right element. The
    // quaternion is normalized afterwards because multiplied matrices drift from a pure rotation
    // by rounding.
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (!std::isfinite(matrix.Get(row, column)))
            {
                ErrorString("Invalid parameter because it was infinity or nan.");
                return false;
            }
        }
    }
    if (!std::isfinite(matrix.Get(3, 3)))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return false;
    }
    pose = ToKitPose(matrix.GetPosition(), NormalizeQuaternionSafe(MatrixToQuaternion(Matrix3x3f(matrix))));
    return true;
}

bool Collider::ComputeLocalPoseInBody(const Transform& own, const Transform& body, PhysicsKit::Pose& out)
{
    // On the body's own object the relative pose is exactly identity; multiplying a matrix by its
    // inverse would bring in rounding.
    if (&own == &body)
        return ToValidPose(Matrix4x4f::identity, out);
    Matrix4x4f world;
    world.SetTR(own.GetPosition(), own.GetRotation());
    // Both matrices leave scale out, so the result is a plain offset and turn. With unrotated
    // transforms, a body at (10, 0, 0) and a collider at (12, 0, 0) give a local position of (2,
    // 0, 0).
    return ToValidPose(MultiplyMatrices4x4(body.GetWorldToLocalMatrixNoScale(), world), out);
}

bool Collider::ComputeLocalPoseAtCenter(const Vector3f& center, const Transform& own, const Transform& body,
                                        PhysicsKit::Pose& out)
{
    Matrix4x4f world;
    // Has no shortcut for the body's own object, since the centre can be offset there too.
    world.SetTR(own.TransformPoint(center), own.GetRotation());
    return ToValidPose(MultiplyMatrices4x4(body.GetWorldToLocalMatrixNoScale(), world), out);
}

void Collider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    const Transform& transform = GetTransform();
    m_Shape->SetGlobalPose(ToKitPose(transform.GetPosition(), transform.GetRotation()));
}

void Collider::FetchPoseAtCenter(const Vector3f& center)
{
    if (m_Shape == nullptr)
        return;
    const Transform& transform = GetTransform();
    m_Shape->SetGlobalPose(ToKitPose(transform.TransformPoint(center), transform.GetRotation()));
}

void Collider::TransformChanged(int mask)
{
    // A new parent can mean a different rigidbody, so the shape is rebuilt to run the search for a
    // body again.
    if (m_Shape != nullptr && (mask & ParentChanged) != 0)
        ReCreate();
}

// A shape on the body's own game object keeps its place in the body while the object only moves and
// turns: working the place out again would give the same pose up to rounding. Not so below a parent
// scaled unevenly, whose scale skews the shape differently at each turn.
bool Collider::KeepsPlaceInBody(const Rigidbody& body, int mask) const
{
    // Any other bit, such as a scale or own-shape change, rules the shortcut out. The walk starts
    // at the parent, so the object's own uneven scale does not count.
    const std::uint32_t moveOnly = PositionChanged | RotationChanged;
    if ((static_cast<std::uint32_t>(mask) & ~moveOnly) != 0 || body.GetGameObjectPtr() != GetGameObjectPtr())
        return false;
    for (const Transform* parent = GetTransform().GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        if ((parent->GetLocalTransformType() & ScaleNonUniform) != 0)
            return false;
    }
    return true;
}

void Collider::PrimitiveTransformChanged(int mask)
{
    // This may rebuild the shape, and a rebuild can end without one, hence the test that follows.
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        if (KeepsPlaceInBody(*body, mask))
            return;
        // The body's own transform change moves the body; the shape moves only when it moved
        // within the body, and only then does the body's mass lie differently.
        PhysicsKit::Pose pose;
        // Stays false when the new pose is not finite; the shape then keeps its old place.
        bool movedInBody = false;
        if (ComputeLocalPoseInBody(GetTransform(), *body->QueryComponent<Transform>(), pose))
        {
            const PhysicsKit::Pose before = m_Shape->GetLocalPose();
            m_Shape->SetLocalPose(pose);
            movedInBody = !IsSamePose(before, m_Shape->GetLocalPose());
        }
        const std::uint32_t bits = static_cast<std::uint32_t>(mask);
        // When only the body's object moves, a child's local pose stays the same and no mass work
        // is done. Sliding that child within the body does cause it, as does a scale or own-shape
        // change. The qualified enum name is needed because plain ScaleChanged names the method
        // here.
        if ((movedInBody && body->GetGameObjectPtr() != GetGameObjectPtr()) ||
            (bits & TransformChangeMask::ScaleChanged) != 0 ||
            (bits & static_cast<std::uint32_t>(kOwnShapeChanged)) != 0)
            RecomputeBodyMass();
    }
    else
    {
        // On a static actor the shape follows the transform directly, and there is no mass to
        // update.
        FetchPoseFromTransform();
    }
    if ((mask & TransformChangeMask::ScaleChanged) != 0)
        ScaleChanged();
}

// ---- Flags, material, groups -----------------------------------------------------------------

void Collider::SetIsTrigger(bool value)
{
    m_IsTrigger = value;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetFlag(PhysicsKit::kTriggerEnable, value);
    // Raycasts skip the shape only if it is a trigger and the manager excludes triggers, so
    // passing false clears both flags.
    m_Shape->SetFlag(PhysicsKit::kShapeDisableRaycasting, value && !RaycastsHitTriggers());
    // FinalizeCreate leaves the mass alone for triggers, so switching the flag on an attached
    // shape calls for a new distribution.
    if (GetRigidbody() != nullptr)
        RecomputeBodyMass();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterial(static_cast<std::uint16_t>(GetMaterialIndex()));
}

void Collider::SupportedMessagesDidChange(std::uint32_t mask)
{
    // The group belongs to the whole actor, so a collider sets it only on the static actor it
    // owns.
    if (m_Shape == nullptr || m_Shape->GetActor().userData != nullptr)
        return;
    m_Shape->GetActor().SetGroup(ContactReportGroupForMessages(mask));
}

// ---- Bounds ----------------------------------------------------------------------------------

AABB Collider::GetBounds()
{
    // Without a shape the bounds shrink to a point at the transform's position.
    if (m_Shape == nullptr)
        return AABB(GetTransform().GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsKit::Bounds3 bounds;
    m_Shape->GetWorldBounds(bounds);
    const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
    // AABB takes a centre and half sizes: min (0, 0, 0) and max (2, 4, 6) give (1, 2, 3) for both.
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& point, float& squaredDistance)
{
    squaredDistance = std::numeric_limits<float>::infinity();
    // The transform's position serves as the closest point when there is no shape. The distance is
    // squared, so a point 3 units away reports 9.
    if (m_Shape == nullptr)
    {
        const Vector3f position = GetTransform().GetPosition();
        squaredDistance = SqrMagnitude(position - point);
        return position;
    }
    PhysicsKit::Bounds3 bounds;
    m_Shape->GetWorldBounds(bounds);
    const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
    Vector3f closest;
    ClosestPointOnAABB(point, AABB((min + max) * 0.5f, (max - min) * 0.5f), closest, squaredDistance);
    return closest;
}

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", kColliderFieldMetaFlags);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kColliderFieldMetaFlags);
}

IMPLEMENT_CLASS_HAS_INIT(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

bool Collider::GetFitBounds(AABB& bounds) const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !GetGameObjectLocalAABB(*go, bounds))
        return false;
    // The bounds are already written when this test fails, so callers must go by the return value
    // and not by the contents.
    const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
    return IsFinite(c.x) && IsFinite(c.y) && IsFinite(c.z) && IsFinite(e.x) && IsFinite(e.y) && IsFinite(e.z);
}
