#pragma once
// Axis-aligned bounding boxes: AABB as centre and extent (half sizes), MinMaxAABB as min and
// max corners; with their transforms and point-distance queries.

#include "Runtime/Math/Vector3.h"

#include <type_traits>

class Matrix3x3f;
class Matrix4x4f;
struct Quaternionf;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Grows the box to contain p.
    void Encapsulate(const Vector3f& p);

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    bool operator!=(const AABB& b) const { return !(*this == b); }

    static const AABB zero; // centre and extent (0, 0, 0)
};

inline constexpr AABB AABB::zero = AABB();

struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    // The empty box, (+inf, +inf, +inf) to (-inf, -inf, -inf).
    constexpr MinMaxAABB()
        : m_Min(kInfinity, kInfinity, kInfinity), m_Max(-kInfinity, -kInfinity, -kInfinity) {}
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& a) { FromAABB(a); }

    // The empty box.
    void Init() { *this = MinMaxAABB(); }
    // min = centre - extent, max = centre + extent.
    void FromAABB(const AABB& a)
    {
        m_Min = a.m_Center - a.m_Extent;
        m_Max = a.m_Center + a.m_Extent;
    }
    void Encapsulate(const Vector3f& p)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (p[i] < m_Min[i])
                m_Min[i] = p[i];
            if (p[i] > m_Max[i])
                m_Max[i] = p[i];
        }
    }
    void Encapsulate(const MinMaxAABB& b)
    {
        Encapsulate(b.m_Min);
        Encapsulate(b.m_Max);
    }
    // Centre = (max + min) * 0.5, extent = (max - min) * 0.5.
    AABB ToAABB() const { return AABB((m_Max + m_Min) * 0.5f, (m_Max - m_Min) * 0.5f); }
};

// Squared distance from p to the box (0 inside or on it).
float SqrDistancePointAABB(const Vector3f& p, const AABB& a);
// The point of the box nearest to p and its squared distance; p itself and 0 inside the box.
void ClosestPointOnAABB(const Vector3f& p, const AABB& a, Vector3f& closest, float& sqrDistance);
// The smallest axis-aligned box containing a transformed by m (centre as a point, extent
// through the absolute upper-left 3x3).
void TransformAABB(const AABB& a, const Matrix4x4f& m, AABB& result);
void TransformAABBByMatrix3x3(const AABB& a, const Matrix3x3f& m, AABB& result);
// The box rotated by q, then moved by position.
void RotateAABB(const AABB& a, const Quaternionf& q, const Vector3f& position, AABB& result);
// The box moved by -position, then rotated by Conjugate(q).
void InverseRotateAABB(const AABB& a, const Quaternionf& q, const Vector3f& position, AABB& result);

static_assert(sizeof(AABB) == 24 && sizeof(MinMaxAABB) == 24, "boxes are six floats");
static_assert(std::is_standard_layout<AABB>::value && std::is_trivially_copyable<AABB>::value,
              "AABB is a plain struct");
static_assert(std::is_standard_layout<MinMaxAABB>::value && std::is_trivially_copyable<MinMaxAABB>::value,
              "MinMaxAABB is a plain struct");
