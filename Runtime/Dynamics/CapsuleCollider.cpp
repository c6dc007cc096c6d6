/*
 * Describes a capsule to the physics kit, whose own capsule stands along y and takes a radius and
 * the length between its cap centres. The scaled getters derive those two numbers from the stored
 * radius and full height, and GetAxisRotation turns the y axis onto the chosen direction. Create
 * and ScaleChanged send the derived sizes to the kit, while the bounds and the pose within a body
 * both start from GetWorldMatrix.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

namespace
{
const TransferMetaFlags kDimensionMetaFlags = 0x800;
// Floor for the sizes handed to the kit, so that a zero scale or a very flat capsule still gives
// positive numbers.
const float kSmallest = 0.00001f;
const float kHalfTurn = 3.14159265358979f;

// Indices into the ring of CreateCCDSkeleton: 0 and 9 are the tips, 1 to 4 the lower ring, 5 to 8
// the upper. Four triangles fan round each tip and eight join the rings.
const std::uint32_t kSkeletonTriangles[16][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 5, 6}, {1, 6, 2},
                                                  {2, 6, 7}, {2, 7, 3}, {3, 7, 8}, {3, 8, 4}, {4, 8, 5}, {4, 5, 1},
                                                  {9, 6, 5}, {9, 7, 6}, {9, 8, 7}, {9, 5, 8}};
} // namespace

CapsuleCollider::CapsuleCollider(BaseAllocator* allocator)
    : Collider(allocator), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(0.0f, 0.0f, 0.0f)
{
}

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// The direction stays.
void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    if (!GetFitBounds(bounds))
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    const Vector3f e = bounds.GetExtent();
    // Extents of (0.5, 1, 0.25) give radius 0.5 and height 2.
    SetRadius(std::max(e.x, e.z));
    SetHeight(2.0f * e.y);
    SetCenter(bounds.GetCenter());
}

void CapsuleCollider::Awake(int awakeMode)
{
    // Transfer can fill the fields without going through the setters, so a live shape has the
    // values pushed again. Without a shape there is nothing to update, and Create will read the
    // fields.
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        SetDirection(m_Direction);
    }
    Collider::Awake(awakeMode);
}

// Scale (2, 1, -3) with radius 0.5 gives 1.5: the larger magnitude of x and z wins and the sign is
// dropped.
float CapsuleCollider::GetScaledRadius() const
{
    const Vector3f scale = GetTransform().GetLossyScale();
    const float radius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    return radius < kSmallest ? kSmallest : radius;
}

// Takes both caps off the full height: height 2 and radius 0.5 leave 1 at unit scale. The default
// height 1 with radius 0.5 leaves 0, which becomes kSmallest, so that capsule is practically a
// sphere.
float CapsuleCollider::GetScaledHeight() const
{
    const Vector3f scale = GetTransform().GetLossyScale();
    const float radius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    const float height = std::max(std::fabs(m_Height * scale.y), kSmallest) - 2.0f * radius;
    return height < kSmallest ? kSmallest : height;
}

// Direction 0 turns y onto the x axis and 2 turns it onto z, each by a quarter turn. Any other
// value, 1 included, gets a half turn that swaps the two ends, which leaves the capsule lying
// along y.
Quaternionf CapsuleCollider::GetAxisRotation() const
{
    switch (m_Direction)
    {
    case 0:
        return AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.5f * kHalfTurn);
    case 2:
        return AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.5f * kHalfTurn);
    default:
        return AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kHalfTurn);
    }
}

Matrix4x4f CapsuleCollider::GetWorldMatrix() const
{
    const Transform& transform = GetTransform();
    Matrix4x4f matrix;
    // The matrix carries no scale, because the scaled getters already include it; a scale here
    // would count twice for callers that combine the two.
    matrix.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetAxisRotation());
    return matrix;
}

// Boxes the segment between the cap centres, then grows it by the radius on each axis. Upright at
// unit scale, height 2 and radius 0.5 put the cap centres 0.5 from the middle, so the y extent is
// 1.
AABB CapsuleCollider::GetBounds()
{
    const Matrix4x4f world = GetWorldMatrix();
    const float radius = GetScaledRadius();
    const float halfHeight = 0.5f * GetScaledHeight();
    const Vector3f top = world.MultiplyPoint3(Vector3f(0.0f, halfHeight, 0.0f));
    const Vector3f bottom = world.MultiplyPoint3(Vector3f(0.0f, -halfHeight, 0.0f));
    return AABB((top + bottom) * 0.5f, Abs(top - bottom) * 0.5f + Vector3f(radius, radius, radius));
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::CapsuleShapeDesc desc;
    desc.radius = GetScaledRadius();
    desc.height = GetScaledHeight();
    FinalizeCreate(desc, true, ignore);
}

// Both sizes are renewed, since the cylinder height depends on the x and z scales through the
// radius as well as on y.
void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    m_Shape->SetHeight(GetScaledHeight());
}

// The collider's own transform is already part of GetWorldMatrix, so the first argument is not
// needed.
bool CapsuleCollider::ComputeLocalPoseInBody(const Transform&, const Transform& body, PhysicsKit::Pose& out)
{
    return ToValidPose(MultiplyMatrices4x4(body.GetWorldToLocalMatrixNoScale(), GetWorldMatrix()), out);
}

// A capsule alone on a static actor places the actor.
void CapsuleCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    const Transform& transform = GetTransform();
    PhysicsKit::Actor& actor = m_Shape->GetActor();
    actor.SetGlobalPosition(ToKit(transform.TransformPoint(m_Center)));
    actor.SetGlobalOrientationQuat(ToKit(NormalizeQuaternionSafe(transform.GetRotation() * GetAxisRotation())));
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    RecomputeBodyMass();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetHeight(GetScaledHeight());
    RecomputeBodyMass();
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction;
    // Radius and height do not depend on the direction; what changes is the axis rotation, so this
    // goes through the pose update and not through the size calls.
    TransformChanged(kOwnShapeChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    TransformChanged(kOwnShapeChanged | PositionChanged | RotationChanged);
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const float r = scale * m_Radius, d = scale * m_Height * 0.5f;
    const Vector3f ring[10] = {Vector3f(0, -r - d, 0), Vector3f(-r, -d, 0), Vector3f(0, -d, -r), Vector3f(r, -d, 0),
                               Vector3f(0, -d, r),     Vector3f(-r, d, 0),  Vector3f(0, d, -r),  Vector3f(r, d, 0),
                               Vector3f(0, d, r),      Vector3f(0, r + d, 0)};
    // The points are laid out along y and then turned and shifted by the same axis rotation and
    // centre as the shape, in local space.
    Matrix4x4f placement;
    placement.SetTR(m_Center, GetAxisRotation());
    Vector3f points[10];
    for (int i = 0; i < 10; ++i)
        points[i] = placement.MultiplyPoint3(ring[i]);
    return CreateSkeleton(points, 10, &kSkeletonTriangles[0][0], 16);
}

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kDimensionMetaFlags);
    transfer.Transfer(m_Height, "m_Height", kDimensionMetaFlags);
    // No range check is made on the value; GetAxisRotation treats anything but 0 and 2 as y.
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
