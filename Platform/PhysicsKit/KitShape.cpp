/*
 * Builds one Bullet collision shape per kit shape from its stored dimensions or shared mesh, and
 * tells the owning actor when an edit affects its body. Each setter checks its input first and,
 * when it refuses, reports and leaves the shape as it was. Pose edits meet in MoveInActor, which
 * hands real moves to the actor; size edits rebuild the Bullet shape and then call ShapesChanged.
 * Group edits go to the scene's filter instead, and a material edit only stores an index.
 */
#include "Platform/PhysicsKit/KitShape.h"

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitSDK.h"

namespace PhysicsKit
{
namespace
{
const float kPi = 3.14159265358979f;
// A pose worked out again from transforms that kept their places differs from the last one only by
// rounding, which grows with the distance from the world's origin; taking it as a move would rebuild
// the body for nothing.
const btScalar kSamePoseTolerance = 1e-6f;

// The sign is dropped first, so (-3, 1, 2) gives 3.
btScalar LargestComponent(const btVector3& v)
{
    const btVector3 magnitude = v.absolute();
    return magnitude[magnitude.maxAxis()];
}

bool IsWithinTolerance(const btVector3& a, const btVector3& b, btScalar tolerance)
{
    return LargestComponent(a - b) <= tolerance;
}

// Rotation rows are at most 1 in size, so they take the fixed tolerance. The origin's tolerance
// grows with the larger of the local offset and the actor's distance from the world origin,
// because a local pose derived from world poses carries their rounding: with the actor at 1000,
// offsets up to about 0.001 count as equal.
bool IsSamePose(const btTransform& a, const btTransform& b, const btVector3& actorPosition)
{
    for (int row = 0; row < 3; ++row)
    {
        if (!IsWithinTolerance(a.getBasis()[row], b.getBasis()[row], kSamePoseTolerance))
            return false;
    }
    const btScalar scale =
        btMax(btScalar(1), btMax(LargestComponent(a.getOrigin()), LargestComponent(actorPosition)));
    return IsWithinTolerance(a.getOrigin(), b.getOrigin(), kSamePoseTolerance * scale);
}
} // namespace

// A mesh pointer is kept only when the type matches, so the other one is null here and in the
// destructor's matching MeshLetGo call.
ShapeImpl::ShapeImpl(ActorImpl& actor, const ShapeDesc& desc, std::uint32_t id)
    : m_Actor(actor),
      m_ID(id),
      m_Type(desc.type),
      m_Flags(desc.shapeFlags),
      m_Group(desc.group),
      m_LocalPose(ToBullet(desc.localPose)),
      m_MaterialIndex(desc.materialIndex),
      m_Skeleton(static_cast<CCDSkeletonImpl*>(desc.ccdSkeleton)),
      m_Dimensions(desc.dimensions),
      m_Radius(desc.radius),
      m_Height(desc.height),
      m_TriangleMesh(desc.type == kShapeMesh ? desc.triangleMesh : nullptr),
      m_ConvexMesh(desc.type == kShapeConvex ? desc.convexMesh : nullptr),
      m_MeshFlags(desc.meshFlags)
{
    userData = desc.userData;
    RebuildCollisionShape();
    m_Actor.GetScene().GetSDK().MeshUsed(m_TriangleMesh, m_ConvexMesh);
}

// The SDK is reached through the actor and its scene, so both must outlive the shape.
ShapeImpl::~ShapeImpl()
{
    // The Bullet shape refers to the mesh's data, so it goes first.
    m_TriggerObject.reset();
    m_CollisionShape.reset();
    m_Actor.GetScene().GetSDK().MeshLetGo(m_TriangleMesh, m_ConvexMesh);
}

Actor& ShapeImpl::GetActor() const
{
    return m_Actor;
}

OutputStream* ShapeImpl::Output() const
{
    return m_Actor.GetScene().Output();
}

CCDSkeleton* ShapeImpl::GetCCDSkeleton() const
{
    return m_Skeleton;
}

// Replaces the Bullet shape from the current fields without telling the actor; callers changing a
// live shape must follow with ShapesChanged.
void ShapeImpl::RebuildCollisionShape()
{
    btCollisionShape* shape = nullptr;
    switch (m_Type)
    {
    case kShapeBox:
        shape = new btBoxShape(ToBullet(m_Dimensions));
        break;
    case kShapeSphere:
        shape = new btSphereShape(m_Radius);
        break;
    case kShapeConvex:
        shape = static_cast<ConvexMeshImpl*>(m_ConvexMesh)->CreateHullShape();
        break;
    case kShapeMesh:
        shape = new KitMeshShape(static_cast<TriangleMeshImpl*>(m_TriangleMesh)->GetBvhShape());
        break;
    default:
        // Bullet's capsule height is the distance between the cap centres: radius 0.5 and height 1
        // make a capsule 2 long.
        shape = new btCapsuleShape(m_Radius, m_Height);
        break;
    }
    // FromCollisionShape reads this pointer to get from a Bullet shape back to its kit shape, so
    // each rebuilt shape needs it.
    shape->setUserPointer(this);
    m_CollisionShape.reset(shape);
}

float ShapeImpl::GetVolume() const
{
    switch (m_Type)
    {
    case kShapeBox:
        // Dimensions are half extents, hence the 8: (1, 2, 3) gives 48.
        return 8.0f * m_Dimensions.x * m_Dimensions.y * m_Dimensions.z;
    case kShapeSphere:
        return 4.0f / 3.0f * kPi * m_Radius * m_Radius * m_Radius;
    case kShapeConvex:
        return m_ConvexMesh->GetVolume();
    case kShapeMesh:
        // A mesh counts the volume of its bounds, not of the space its triangles enclose.
        return static_cast<TriangleMeshImpl*>(m_TriangleMesh)->GetBoundsVolume();
    default:
        // Cylinder plus two half-sphere caps: radius 1 and height 2 give about 10.47.
        return kPi * m_Radius * m_Radius * m_Height + 4.0f / 3.0f * kPi * m_Radius * m_Radius * m_Radius;
    }
}

void ShapeImpl::SetLocalPose(const Pose& pose)
{
    if (!IsValidPose(pose))
    {
        ReportRefusal(Output(), "Shape::SetLocalPose", "pose is not finite or too large");
        return;
    }
    MoveInActor(ToBullet(pose));
}

void ShapeImpl::SetGlobalPose(const Pose& pose)
{
    if (!IsValidPose(pose))
    {
        ReportRefusal(Output(), "Shape::SetGlobalPose", "pose is not finite or too large");
        return;
    }
    // World pose is actor times local, so the actor's inverse recovers the local one: an unrotated
    // actor at x 10 and a shape at x 12 give local x 2.
    MoveInActor(m_Actor.GetActorTransform().inverse() * ToBullet(pose));
}

void ShapeImpl::MoveInActor(const btTransform& localPose)
{
    // The comparison is with the last accepted pose, so tiny moves that add up still take effect
    // once their sum passes the tolerance.
    if (IsSamePose(localPose, m_LocalPose, m_Actor.GetActorTransform().getOrigin()))
        return;
    m_LocalPose = localPose;
    m_Actor.ShapeMoved(*this);
}

Pose ShapeImpl::GetGlobalPose() const
{
    return FromBullet(m_Actor.GetActorTransform() * m_LocalPose);
}

void ShapeImpl::SetFlag(std::uint32_t flag, bool value)
{
    const bool wasTrigger = IsTrigger();
    if (value)
        m_Flags |= flag;
    else
        m_Flags &= ~flag;
    // Trigger shapes have their own collision object while solid ones are part of the actor's, so
    // only a switch between the two needs the actor to rework its shapes.
    if (wasTrigger != IsTrigger())
        m_Actor.ShapesChanged();
}

void ShapeImpl::SetGroup(std::uint16_t group)
{
    // Groups index the scene's 32 by 32 collision table.
    if (group > 31)
    {
        ReportRefusal(Output(), "Shape::SetGroup", "shape groups are 0 to 31");
        return;
    }
    if (group == m_Group)
        return;
    m_Group = group;
    m_Actor.GetScene().FilterChanged();
}

void ShapeImpl::SetMaterial(std::uint16_t materialIndex)
{
    // Other indices are accepted even if no material has them; the scene then falls back to
    // material 0.
    if (materialIndex == 0xFFFF)
    {
        ReportRefusal(Output(), "Shape::SetMaterial", "invalid material index");
        return;
    }
    m_MaterialIndex = materialIndex;
}

void ShapeImpl::GetWorldBounds(Bounds3& bounds) const
{
    btVector3 min, max;
    m_CollisionShape->getAabb(m_Actor.GetActorTransform() * m_LocalPose, min, max);
    bounds.min = FromBullet(min);
    bounds.max = FromBullet(max);
}

void ShapeImpl::SetDimensions(const Vec3& halfExtents)
{
    if (m_Type != kShapeBox)
    {
        ReportRefusal(Output(), "Shape::SetDimensions", "not a box shape");
        return;
    }
    if (!IsWithin(halfExtents, kMaxShapeSize) || halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f)
    {
        ReportRefusal(Output(), "Shape::SetDimensions", "half extents are not finite, negative or too large");
        return;
    }
    m_Dimensions = halfExtents;
    // The old shape is held until the function returns, since the actor's collision object may
    // still point to it until ShapesChanged has run.
    std::unique_ptr<btCollisionShape> old = std::move(m_CollisionShape);
    RebuildCollisionShape();
    m_Actor.ShapesChanged();
}

void ShapeImpl::SetRadius(float radius)
{
    if (m_Type != kShapeSphere && m_Type != kShapeCapsule)
    {
        ReportRefusal(Output(), "Shape::SetRadius", "not a sphere or capsule shape");
        return;
    }
    if (!IsWithin(radius, kMaxShapeSize) || radius <= 0.0f)
    {
        ReportRefusal(Output(), "Shape::SetRadius", "radius is not finite, not positive or too large");
        return;
    }
    m_Radius = radius;
    std::unique_ptr<btCollisionShape> old = std::move(m_CollisionShape);
    RebuildCollisionShape();
    m_Actor.ShapesChanged();
}

void ShapeImpl::SetHeight(float height)
{
    if (m_Type != kShapeCapsule)
    {
        ReportRefusal(Output(), "Shape::SetHeight", "not a capsule shape");
        return;
    }
    if (!IsWithin(height, kMaxShapeSize) || height <= 0.0f)
    {
        ReportRefusal(Output(), "Shape::SetHeight", "height is not finite, not positive or too large");
        return;
    }
    m_Height = height;
    std::unique_ptr<btCollisionShape> old = std::move(m_CollisionShape);
    RebuildCollisionShape();
    m_Actor.ShapesChanged();
}
} // namespace PhysicsKit
