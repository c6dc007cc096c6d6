#pragma once
// A kit actor over one Bullet rigid body. The body's frame is the actor's frame moved to the centre
// of mass (and turned to the inertia axes); for a static actor with one solid shape it is that
// shape's frame. The solid shapes form the body's collision shape: the one shape itself when it
// sits exactly on the body frame, else a compound of all of them.

#include "Platform/PhysicsKit/KitCommon.h"

#include <memory>
#include <vector>

namespace PhysicsKit
{
class SceneImpl;
class ShapeImpl;

class ActorImpl : public Actor
{
public:
    // The body and its shapes exist when this returns; Scene::CreateActor checks the descriptor.
    ActorImpl(SceneImpl& scene, std::uint32_t id, const ActorDesc& desc);
    ~ActorImpl() override;

    bool IsDynamic() const override { return m_Dynamic; }

    Pose GetGlobalPose() const override { return FromBullet(GetActorTransform()); }
    Vec3 GetGlobalPosition() const override { return FromBullet(GetActorTransform().getOrigin()); }
    Quat GetGlobalOrientationQuat() const override { return FromBullet(GetActorTransform().getRotation()); }
    void SetGlobalPose(const Pose& pose) override;
    void SetGlobalPosition(const Vec3& position) override;
    void SetGlobalOrientationQuat(const Quat& rotation) override;
    void MoveGlobalPose(const Pose& pose) override;
    void MoveGlobalPosition(const Vec3& position) override;
    void MoveGlobalOrientationQuat(const Quat& rotation) override;

    void RaiseBodyFlag(std::uint32_t flag) override;
    void ClearBodyFlag(std::uint32_t flag) override;
    bool ReadBodyFlag(std::uint32_t flag) const override { return m_Dynamic && (m_BodyFlags & flag) != 0; }

    void SetLinearVelocity(const Vec3& velocity) override;
    Vec3 GetLinearVelocity() const override;
    void SetAngularVelocity(const Vec3& velocity) override;
    Vec3 GetAngularVelocity() const override;
    void SetMaxAngularVelocity(float maxAngularVelocity) override;
    float GetMaxAngularVelocity() const override;

    void AddForce(const Vec3& force, int mode, bool wakeUp) override;
    void AddLocalForce(const Vec3& force, int mode, bool wakeUp) override;
    void AddTorque(const Vec3& torque, int mode, bool wakeUp) override;
    void AddLocalTorque(const Vec3& torque, int mode, bool wakeUp) override;

    void SetMass(float mass) override;
    float GetMass() const override { return m_Dynamic ? m_Mass : 0.0f; }
    void SetCMassOffsetLocalPosition(const Vec3& position) override;
    Pose GetCMassLocalPose() const override { return FromBullet(m_MassLocalPose); }
    Pose GetCMassGlobalPose() const override { return FromBullet(m_Body->getWorldTransform()); }
    void SetMassSpaceInertiaTensor(const Vec3& inertia) override;
    Vec3 GetMassSpaceInertiaTensor() const override { return m_Dynamic ? FromBullet(m_Inertia) : Vec3{0, 0, 0}; }
    bool UpdateMassFromShapes(float density, float totalMass) override;

    void SetLinearDamping(float damping) override;
    float GetLinearDamping() const override { return m_LinearDamping; }
    void SetAngularDamping(float damping) override;
    float GetAngularDamping() const override { return m_AngularDamping; }
    void SetSolverIterationCount(std::uint32_t count) override;
    std::uint32_t GetSolverIterationCount() const override { return m_SolverIterationCount; }

    bool IsSleeping() const override;
    void WakeUp(float wakeCounter) override;
    void PutToSleep() override;

    void SetGroup(std::uint16_t group) override { m_Group = group; }
    std::uint16_t GetGroup() const override { return m_Group; }

    Shape* CreateShape(const ShapeDesc& desc) override;
    void ReleaseShape(Shape& shape) override;
    std::uint32_t GetNbShapes() const override { return static_cast<std::uint32_t>(m_Shapes.size()); }
    Shape* const* GetShapes() const override;

    bool SaveBodyToDesc(BodyDesc& desc) const override;

    // Inside the kit.
    SceneImpl& GetScene() const { return m_Scene; }
    std::uint32_t GetID() const { return m_ID; }
    btRigidBody* GetBody() const { return m_Body.get(); }
    bool IsKinematic() const { return m_Dynamic && (m_BodyFlags & kBodyKinematic) != 0; }
    // Dynamic and not kinematic.
    bool IsSimulated() const { return m_Dynamic && (m_BodyFlags & kBodyKinematic) == 0; }
    // Simulated and not asleep.
    bool IsAwake() const { return IsSimulated() && !IsSleeping(); }
    bool HasSolidShapes() const { return m_SolidShapeCount > 0; }
    // The shape that is the whole collision object, or null when that is a compound or empty.
    ShapeImpl* GetBareShape() const { return m_BareShape; }
    // The solid shape behind a part of the body's collision shape (the part index of a compound;
    // any index for a bare shape), or null.
    ShapeImpl* GetSolidShape(int part) const
    {
        if (m_BareShape != nullptr)
            return m_BareShape;
        return part >= 0 && part < static_cast<int>(m_CompoundChildren.size()) ? m_CompoundChildren[part] : nullptr;
    }
    // The solid shape behind a compound child index, or the bare shape.
    ShapeImpl* SolidShapeForChild(int childIndex) const;
    // The compound child index of a solid shape, or -1 when the body has no compound.
    int ChildIndexOf(const ShapeImpl& shape) const;
    btTransform GetActorTransform() const { return m_Body->getWorldTransform() * m_MassLocalPose.inverse(); }
    // Rebuilds the collision object after a shape was added, removed, moved, resized or turned into
    // a trigger or back.
    void ShapesChanged();
    // After one shape moved within the actor: a trigger or a part of a moving body's compound takes
    // its new place and the body keeps its contact pairs; any other move rebuilds as above.
    void ShapeMoved(ShapeImpl& shape);
    // Before each step: kinematic targets and trigger objects take their places.
    void PrepareStep(float dt);
    // Set to a new pose, or a part moved, since the last step.
    bool WasPosed() const { return m_Posed; }
    // After a step: the trigger objects of a body follow it to where the step left it.
    void FinishStep()
    {
        if (m_Dynamic)
            PlaceTriggerObjects();
    }
    // Sleep thresholds, gravity and swept collision follow the SDK's parameters and the scene.
    void ApplyParameters();
    // Speeds above the limits are brought back to them; a non-finite one becomes zero.
    void ClampVelocities();

private:
    OutputStream* Output() const;
    bool CheckDynamic(const char* call) const;
    void AddToWorld();
    void RemoveFromWorld();
    void SetActorTransform(const btTransform& actorTransform, bool teleport);
    void MarkPosed();
    void ApplyBodyFlags();
    void ApplyMassProperties();
    void ApplySweptCollision();
    void PlaceTriggerObjects();
    void MoveBodyFrame(const btTransform& massLocalPose);
    void ApplyForce(const btVector3& worldForce, int mode, bool wakeUp, const char* call);
    void ApplyTorque(const btVector3& worldTorque, int mode, bool wakeUp, const char* call);

    SceneImpl& m_Scene;
    std::uint32_t m_ID;
    bool m_Dynamic;
    bool m_InWorld;
    bool m_Posed = false;
    std::uint32_t m_BodyFlags;
    std::uint16_t m_Group;
    float m_Mass;
    btVector3 m_Inertia;
    btTransform m_MassLocalPose;
    float m_MaxAngularVelocity;       // negative: the SDK parameter
    float m_SleepLinearVelocity;      // negative: the SDK parameter
    float m_SleepAngularVelocity;
    float m_WakeUpCounter;
    std::uint32_t m_SolverIterationCount;
    float m_LinearDamping;            // rates per second, as given
    float m_AngularDamping;
    bool m_HasMoveTarget;
    btTransform m_MoveTarget;         // actor frame
    btVector3 m_SmoothLinear;         // impulses spread over the next step
    btVector3 m_SmoothAngular;
    std::unique_ptr<btRigidBody> m_Body;
    btEmptyShape m_EmptyShape;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::vector<Shape*> m_Shapes;     // ShapeImpl, in creation order
    std::vector<ShapeImpl*> m_CompoundChildren;  // child index to shape
    ShapeImpl* m_BareShape;
    int m_SolidShapeCount;
};
} // namespace PhysicsKit
