/*
 * Keeps a sphere's unscaled radius and centre and turns them into a kit shape. Create builds the
 * shape from the scaled radius; after that, the setters store the new value first and then update
 * the shape if there is one. With no shape, a radius is just stored until Create reads it. Each
 * radius given to the kit comes from GetScaledRadius, so scale and the lower limit are applied in
 * one place.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

namespace
{
const TransferMetaFlags kDimensionMetaFlags = 0x800;
const float kSmallestRadius = 0.00001f;

// Corner indices into the six points of CreateCCDSkeleton: 0 is the bottom, 1 to 4 the ring, 5 the
// top. The order winds each triangle to face outwards, so the two tables must change together.
const std::uint32_t kSkeletonTriangles[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                                                 {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
} // namespace

SphereCollider::SphereCollider(BaseAllocator* allocator)
    : Collider(allocator), m_Radius(0.5f), m_Center(0.0f, 0.0f, 0.0f)
{
}

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromContext()
{
    AABB bounds;
    if (!GetFitBounds(bounds))
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    const Vector3f e = bounds.GetExtent();
    // A sphere has one radius, so the longest half side wins: extents (1, 2, 0.5) give 2. The
    // fallback box gives the default 0.5.
    SetRadius(std::max(std::max(e.x, e.y), e.z));
    SetCenter(bounds.GetCenter());
}

void SphereCollider::Awake(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Collider::Awake(awakeMode);
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f scale = Abs(GetTransform().GetLossyScale());
    // Scale (2, 3, -1) with radius 0.5 gives 1.5. The outer fabs also turns a negative m_Radius
    // positive.
    const float radius = std::fabs(m_Radius * std::max(scale.x, std::max(scale.y, scale.z)));
    return radius < kSmallestRadius ? kSmallestRadius : radius;
}

AABB SphereCollider::GetBounds()
{
    const float radius = GetScaledRadius();
    return AABB(GetTransform().TransformPoint(m_Center), Vector3f(radius, radius, radius));
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::SphereShapeDesc desc;
    desc.radius = GetScaledRadius();
    FinalizeCreate(desc, true, ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetRadius(GetScaledRadius());
}

bool SphereCollider::ComputeLocalPoseInBody(const Transform& own, const Transform& body, PhysicsKit::Pose& out)
{
    return ComputeLocalPoseAtCenter(m_Center, own, body, out);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    RecomputeBodyMass();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    TransformChanged(kOwnShapeChanged | PositionChanged | RotationChanged);
}

PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    // The transform's scale is not applied here. With scale 1, radius 0.5 and centre (0, 1, 0),
    // the bottom point is (0, 0.5, 0) and the top (0, 1.5, 0).
    const float a = scale * m_Radius;
    const Vector3f tips[6] = {Vector3f(0, -a, 0), Vector3f(-a, 0, 0), Vector3f(0, 0, -a),
                              Vector3f(a, 0, 0),  Vector3f(0, 0, a),  Vector3f(0, a, 0)};
    Vector3f points[6];
    for (int i = 0; i < 6; ++i)
        points[i] = tips[i] + m_Center;
    return CreateSkeleton(points, 6, &kSkeletonTriangles[0][0], 8);
}

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kDimensionMetaFlags);
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
