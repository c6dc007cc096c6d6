#pragma once
// Joint: ties the rigidbody of its game object to another rigidbody, or to the world, through a
// kit joint. It keeps anchor, axis, connected body and break limits, works out the anchor, axis
// and normal in each body's frame, and creates, reloads and releases the kit joint. When the kit
// breaks the joint, the physics reports send "OnJointBreak" and destroy the component.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody;

class Joint : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Joint, Component, 57)
public:
    explicit Joint(BaseAllocator* allocator);
    ~Joint() override;

    // Object and Component slots.
    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;

    // Added slots, in slot order.
    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    virtual void Create() {}

    void ReleaseKitJoint();
    // The kit broke and released the joint: only the reference goes.
    void ForgetKitJoint() { m_Joint = nullptr; }
    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }

    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    void SetConnectedBody(PPtr<Rigidbody> body) { m_ConnectedBody = body; }

protected:
    // Break limits, user data and the two actors; a changed actor releases the kit joint first.
    void SetupJointDesc(PhysicsKit::RevoluteJointDesc& desc);
    // parts: 2 anchors, 1 axes and normals.
    void SetupAxes(PhysicsKit::RevoluteJointDesc& desc, int parts) const;
    // Reads the kit joint back, changes the parts and loads it again.
    void ReloadParts(int parts);

    PhysicsKit::Joint* m_Joint;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    bool m_AxesSet;
    float m_BreakForce;
    float m_BreakTorque;
    PPtr<Rigidbody> m_ConnectedBody;
};

DECLARE_REGISTER_CLASS(Joint);
