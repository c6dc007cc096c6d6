#pragma once
// Rigidbody: makes its game object a dynamic or kinematic body of the physics kit. It owns one kit
// actor; the colliders on its game object and on descendants without a rigidbody of their own are
// that actor's shapes. The manager writes simulated poses to the transform; transform changes from
// anyone else move the actor. On an inactive game object the actor waits in the parking scene.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

struct InterpolationRecord;

class Rigidbody : public Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Component, 54)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum CollisionDetection
    {
        kDiscrete = 0,
        kContinuous = 1,
        kContinuousDynamic = 2,  // also against other swept bodies
    };
    static constexpr int kConstraintMask = 0x7E;

    explicit Rigidbody(BaseAllocator* allocator);
    ~Rigidbody() override;

    // Object and Component slots.
    void Awake(int awakeMode) override;
    void Reset() override;
    void SupportedMessagesDidChange(std::uint32_t mask) override;
    void Deactivate(int deactivateMode) override;

    static void InitializeClass();
    static void CleanupClass();

    // The body as scripts and other components see it; without an actor reads answer zero and
    // changes of the actor's state do nothing.
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    bool IsKinematic() const;
    void SetIsKinematic(bool kinematic);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    float GetMass() const;
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int interpolation);
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    bool IsSleeping() const;

    // For colliders, joints and the physics manager.
    void CreateActor(bool active);
    void ReleaseActor(bool recreateColliders);
    void UpdateMassDistribution();
    void MoveActorToTransform();
    void TransformChanged(int mask);
    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_InMainScene; }
    // While set, a kinematic actor follows the transform and the write-back leaves it alone.
    bool IsTransformDriven() const { return m_TransformDriven != 0; }
    // The depth list the body is in, -1 when none.
    int GetDepth() const { return m_Depth; }
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }

private:
    void UpdateInterpolationRecord();
    void DeleteInterpolationRecord();
    void UpdateDepthList();
    void LeaveDepthList();
    void MarkTeleported();

    ListNode<Rigidbody> m_DepthListNode;
    int m_Depth;
    PhysicsKit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InMainScene;
    bool m_UseGravity;
    bool m_IsKinematic;
    std::int32_t m_Constraints;
    std::int32_t m_CollisionDetection;
    std::int32_t m_AppliedCollisionDetection;
    std::uint8_t m_Interpolate;
    std::int32_t m_TransformDriven;
    InterpolationRecord* m_InterpolationRecord;
};

DECLARE_REGISTER_CLASS(Rigidbody);
