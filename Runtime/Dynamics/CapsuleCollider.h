#pragma once
// CapsuleCollider: a capsule of m_Radius and full height m_Height (caps included) lying along the
// local axis m_Direction (0 x, 1 y, 2 z) and centred on m_Center. Its radius takes the larger of
// the transform's x and z scales and its height the y scale, whatever the direction.

#include "Runtime/Dynamics/Collider.h"

class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider, 136)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CapsuleCollider(BaseAllocator* allocator);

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
    void FetchPoseFromTransform() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    // The kit's radius and cylinder height under the transform's world scale.
    float GetScaledRadius() const;
    float GetScaledHeight() const;
    // The capsule's world placement: the centre point, turned so that the kit capsule's own y axis
    // lies along the direction.
    Matrix4x4f GetWorldMatrix() const;

private:
    Quaternionf GetAxisRotation() const;

    float m_Radius;
    float m_Height;
    std::int32_t m_Direction;
    Vector3f m_Center;
};

DECLARE_REGISTER_CLASS(CapsuleCollider);
