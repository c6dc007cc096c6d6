#pragma once
// SphereCollider: a sphere of m_Radius centred on m_Center in the transform's local space; the
// largest of the transform's scale axes scales its radius.

#include "Runtime/Dynamics/Collider.h"

class SphereCollider : public Collider
{
    REGISTER_DERIVED_CLASS(SphereCollider, Collider, 135)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SphereCollider(BaseAllocator* allocator);

    // Object slots.
    void Awake(int awakeMode) override;
    void Reset() override;
    void ResetFromContext() override;

    // Collider slots.
    AABB GetBounds() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool ComputeLocalPoseInBody(const Transform& own, const Transform& body, PhysicsKit::Pose& out) override;
    void TransformChanged(int mask) override { PrimitiveTransformChanged(mask); }
    void FetchPoseFromTransform() override { FetchPoseAtCenter(m_Center); }
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The radius under the transform's world scale, at least 0.00001.
    float GetScaledRadius() const;

private:
    float m_Radius;
    Vector3f m_Center;
};

DECLARE_REGISTER_CLASS(SphereCollider);
