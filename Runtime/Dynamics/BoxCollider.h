#pragma once
// BoxCollider: a box of m_Size edge lengths centred on m_Center in the transform's local space;
// the transform's scale stretches it along each axis.

#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider, 65)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BoxCollider(BaseAllocator* allocator);

    // Object slots.
    void Awake(int awakeMode) override;
    void Reset() override;
    void ResetFromContext() override;

    // Collider slots.
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool ComputeLocalPoseInBody(const Transform& own, const Transform& body, PhysicsKit::Pose& out) override;
    void TransformChanged(int mask) override { PrimitiveTransformChanged(mask); }
    void FetchPoseFromTransform() override { FetchPoseAtCenter(m_Center); }
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // Half extents under the transform's world scale, as the kit takes them.
    Vector3f GetScaledHalfExtents() const;

private:
    Vector3f m_Center;
    Vector3f m_Size;
};

DECLARE_REGISTER_CLASS(BoxCollider);
