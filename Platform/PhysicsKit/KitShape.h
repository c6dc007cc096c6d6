#pragma once
// A kit shape: its own Bullet collision shape (box, sphere, capsule, convex hull or a view of a
// shared triangle-mesh BVH) with a pose in its actor,
// flags, collision group and material. Solid shapes are parts of their actor's collision object;
// a trigger shape is a collision object of its own that follows the actor and only detects.

#include "Platform/PhysicsKit/KitCommon.h"

#include <memory>

namespace PhysicsKit
{
class ActorImpl;
class CCDSkeletonImpl;

class ShapeImpl final : public Shape
{
public:
    ShapeImpl(ActorImpl& actor, const ShapeDesc& desc, std::uint32_t id);
    ~ShapeImpl() override;

    ShapeType GetType() const override { return m_Type; }
    Actor& GetActor() const override;

    void SetLocalPose(const Pose& pose) override;
    Pose GetLocalPose() const override { return FromBullet(m_LocalPose); }
    void SetGlobalPose(const Pose& pose) override;
    Pose GetGlobalPose() const override;

    void SetFlag(std::uint32_t flag, bool value) override;
    bool GetFlag(std::uint32_t flag) const override { return (m_Flags & flag) != 0; }
    std::uint32_t GetFlags() const override { return m_Flags; }
    void SetGroup(std::uint16_t group) override;
    std::uint16_t GetGroup() const override { return m_Group; }
    void SetMaterial(std::uint16_t materialIndex) override;
    std::uint16_t GetMaterial() const override { return m_MaterialIndex; }
    CCDSkeleton* GetCCDSkeleton() const override;
    void GetWorldBounds(Bounds3& bounds) const override;
    bool CheckOverlapSphere(const Sphere& sphere) const override;

    void SetDimensions(const Vec3& halfExtents) override;
    Vec3 GetDimensions() const override { return m_Dimensions; }
    void SetRadius(float radius) override;
    float GetRadius() const override { return m_Radius; }
    void SetHeight(float height) override;
    float GetHeight() const override { return m_Height; }
    TriangleMesh* GetTriangleMesh() const override { return m_TriangleMesh; }
    ConvexMesh* GetConvexMesh() const override { return m_ConvexMesh; }
    std::uint32_t GetMeshFlags() const override { return m_MeshFlags; }

    // Inside the kit.
    std::uint32_t GetID() const { return m_ID; }
    ActorImpl& GetActorImpl() const { return m_Actor; }
    bool IsTrigger() const { return (m_Flags & kTriggerEnable) != 0; }
    const btTransform& GetLocalTransform() const { return m_LocalPose; }
    btCollisionShape* GetCollisionShape() const { return m_CollisionShape.get(); }
    CCDSkeletonImpl* GetSkeleton() const { return m_Skeleton; }
    float GetVolume() const;
    // The detecting object of a trigger shape; null for a solid one.
    btCollisionObject* GetTriggerObject() const { return m_TriggerObject.get(); }
    void SetTriggerObject(std::unique_ptr<btCollisionObject> object) { m_TriggerObject = std::move(object); }
    std::unique_ptr<btCollisionObject> TakeTriggerObject() { return std::move(m_TriggerObject); }

    static ShapeImpl* FromCollisionShape(const btCollisionShape* shape)
    {
        return shape != nullptr ? static_cast<ShapeImpl*>(shape->getUserPointer()) : nullptr;
    }

private:
    void RebuildCollisionShape();
    // A pose equal to the current one but for rounding changes nothing.
    void MoveInActor(const btTransform& localPose);
    OutputStream* Output() const;

    ActorImpl& m_Actor;
    std::uint32_t m_ID;
    ShapeType m_Type;
    // Read by every query's filter: kept near the start, apart from the pose.
    std::uint32_t m_Flags;
    std::uint16_t m_Group;
    btTransform m_LocalPose;
    std::uint16_t m_MaterialIndex;
    CCDSkeletonImpl* m_Skeleton;
    Vec3 m_Dimensions;
    float m_Radius;
    float m_Height;
    TriangleMesh* m_TriangleMesh;
    ConvexMesh* m_ConvexMesh;
    std::uint32_t m_MeshFlags;
    std::unique_ptr<btCollisionShape> m_CollisionShape;
    std::unique_ptr<btCollisionObject> m_TriggerObject;
};
} // namespace PhysicsKit
