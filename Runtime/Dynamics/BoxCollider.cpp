/*
 * Presents a box to the physics kit and keeps the kit's shape in step with a stored size and
 * centre. Create builds the shape from the scaled half extents; afterwards a setter writes its
 * field first and then passes the change on. Awake runs both setters again so that a live shape
 * matches the fields.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>

namespace
{
const TransferMetaFlags kDimensionMetaFlags = 0x800;

// Two triangles per face over the corners listed in CreateCCDSkeleton, where index bit 0 means +z,
// bit 1 +y and bit 2 -x. The first pair, 0 1 3 and 0 3 2, is the +x face, so the corner order
// there must not change alone.
const std::uint32_t kSkeletonTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {3, 7, 6}, {3, 6, 2}, {1, 5, 7}, {1, 7, 3},
                                                  {4, 6, 7}, {4, 7, 5}, {1, 0, 4}, {5, 1, 4}, {4, 0, 2}, {4, 2, 6}};
} // namespace

BoxCollider::BoxCollider(BaseAllocator* allocator)
    : Collider(allocator), m_Center(0.0f, 0.0f, 0.0f), m_Size(1.0f, 1.0f, 1.0f)
{
}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetFromContext()
{
    AABB bounds;
    if (!GetFitBounds(bounds))
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // Extents are half sizes, hence the doubling: the fallback extent of 0.5 gives edges of 1, the
    // same unit box as Reset.
    SetSize(bounds.GetExtent() * 2.0f);
    SetCenter(bounds.GetCenter());
}

void BoxCollider::Awake(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Collider::Awake(awakeMode);
}

// The absolute value keeps a mirrored axis from giving a negative dimension: size 2 under scale -3
// yields a half extent of 3.
Vector3f BoxCollider::GetScaledHalfExtents() const
{
    const Vector3f scale = GetTransform().GetLossyScale();
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f),
                    std::fabs(scale.z * m_Size.z * 0.5f));
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::BoxShapeDesc desc;
    desc.dimensions = ToKit(GetScaledHalfExtents());
    FinalizeCreate(desc, true, ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetDimensions(ToKit(GetScaledHalfExtents()));
}

bool BoxCollider::ComputeLocalPoseInBody(const Transform& own, const Transform& body, PhysicsKit::Pose& out)
{
    return ComputeLocalPoseAtCenter(m_Center, own, body, out);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // Stored even without a shape, so that a later Create picks it up.
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetDimensions(ToKit(GetScaledHalfExtents()));
    RecomputeBodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    TransformChanged(kOwnShapeChanged | PositionChanged | RotationChanged);
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const float a = scale * m_Size.x * 0.5f, b = scale * m_Size.y * 0.5f, c = scale * m_Size.z * 0.5f;
    const Vector3f corners[8] = {Vector3f(a, -b, -c),  Vector3f(a, -b, c),  Vector3f(a, b, -c),  Vector3f(a, b, c),
                                 Vector3f(-a, -b, -c), Vector3f(-a, -b, c), Vector3f(-a, b, -c), Vector3f(-a, b, c)};
    Vector3f points[8];
    // The centre is added after scaling, so the factor resizes the box about its centre without
    // moving it.
    for (int i = 0; i < 8; ++i)
        points[i] = corners[i] + m_Center;
    return CreateSkeleton(points, 8, &kSkeletonTriangles[0][0], 12);
}

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    // Size goes before centre here, the reverse of the member order.
    transfer.Transfer(m_Size, "m_Size", kDimensionMetaFlags);
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
