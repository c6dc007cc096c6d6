#pragma once
// Collider: the component that gives its game object a collision shape in the physics kit. A
// collider below an active rigidbody (on its game object or under it) is a shape of that body's
// actor; any other owns a static actor holding only its shape. The concrete classes fill in the
// shape's type and dimensions; this base keeps group, material, trigger flags and pose in step.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeMacros.h"

class PhysicMaterial;
class Rigidbody;
class Transform;

class Collider : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider, Component, 56)
    DECLARE_OBJECT_SERIALIZE()
public:
    // "Collider changed its own centre, size or axis", beside the transform's change bits.
    static constexpr int kOwnShapeChanged = static_cast<int>(0x80000000u);

    explicit Collider(BaseAllocator* allocator);
    ~Collider() override;

    // Object and Component slots.
    void Awake(int awakeMode) override;
    void SupportedMessagesDidChange(std::uint32_t mask) override;
    void Deactivate(int deactivateMode) override;

    // Added slots, in slot order.
    virtual AABB GetBounds();
    // Builds the shape; the rigidbody to ignore is being removed and must not take it.
    virtual void Create(const Rigidbody* ignore) {}
    virtual void ScaleChanged() {}
    virtual void Cleanup();
    virtual void ReCreate();
    // The shape's pose relative to the body, checked for the kit; false (logged) when not finite.
    virtual bool ComputeLocalPoseInBody(const Transform& own, const Transform& body, PhysicsKit::Pose& out);
    virtual void TransformChanged(int mask);
    virtual void FetchPoseFromTransform();
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) { return nullptr; }

    // The rigidbody whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetRigidbody() const;
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool value);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    Vector3f ClosestPointOnBounds(const Vector3f& point, float& squaredDistance);
    // The shape, created first when missing and the collider is active.
    PhysicsKit::Shape* GetShape();
    PhysicsKit::Shape* GetShapeIfCreated() const { return m_Shape; }
    void RecreateExcluding(const Rigidbody* ignore);
    void RecomputeBodyMass();

    static void InitializeClass();
    static void CleanupClass() {}

protected:
    // Flags, group, material and attachment, then the shape on a rigidbody's actor or a static one.
    void FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool setMaterial, const Rigidbody* ignore);
    // The pose relative to the body of a shape centred on a point of the transform's local space.
    bool ComputeLocalPoseAtCenter(const Vector3f& center, const Transform& own, const Transform& body,
                                  PhysicsKit::Pose& out);
    // Checks and hands a relative pose to the kit; false (logged) when it is not finite.
    static bool ToValidPose(const Matrix4x4f& matrix, PhysicsKit::Pose& pose);
    void FetchPoseAtCenter(const Vector3f& center);
    // The transform change rule of the box, sphere, capsule and mesh colliders.
    void PrimitiveTransformChanged(int mask);
    // True when the change leaves the shape where it was within the body.
    bool KeepsPlaceInBody(const Rigidbody& body, int mask) const;
    // A swept-collision skeleton from points and triangles (three indices each), or null.
    static PhysicsKit::CCDSkeleton* CreateSkeleton(const Vector3f* points, int pointCount,
                                                   const std::uint32_t* triangles, int triangleCount);
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    int GetMaterialIndex() const;
    Transform& GetTransform() const;
    // The bounds a collider added to the game object fits itself to: its renderer's local bounds,
    // else its mesh's; false without either (or when they are not finite).
    bool GetFitBounds(AABB& bounds) const;

    PhysicsKit::Shape* m_Shape;

private:
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger;
};

// The game object's supported-messages mask, computed when it is not known yet.
std::uint32_t ResolveSupportedMessages(GameObject& go);
// The contact-report group of an actor for a supported-messages mask: 2 for "OnCollisionStay",
// else 1 for "OnCollisionEnter" or "OnCollisionExit", else 0.
std::uint16_t ContactReportGroupForMessages(std::uint32_t mask);

DECLARE_REGISTER_CLASS(Collider);
