#pragma once
// A kit scene over one Bullet dynamics world: its actors and materials, the collision filter
// (groups, ignored shape pairs, which actor kinds meet), the tables of touching actor pairs and
// overlapping trigger pairs that turn each step's contacts into start, touching and end events,
// and the report objects those events go to.

#include "Platform/PhysicsKit/KitCommon.h"
#include "Platform/PhysicsKit/KitContactTables.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace PhysicsKit
{
class ActorImpl;
class JointImpl;
class SDKImpl;
class ShapeImpl;

class MaterialImpl : public Material
{
public:
    MaterialImpl(OutputStream* output, std::uint16_t index, const MaterialDesc& desc)
        : m_Output(output), m_Index(index), m_Desc(desc)
    {
    }

    std::uint16_t GetMaterialIndex() const override { return m_Index; }
    bool LoadFromDesc(const MaterialDesc& desc) override;
    void SaveToDesc(MaterialDesc& desc) const override { desc = m_Desc; }
    void SetDirOfAnisotropy(const Vec3& direction) override;
    Vec3 GetDirOfAnisotropy() const override { return m_Desc.dirOfAnisotropy; }
    void SetFlags(std::uint32_t flags) override { m_Desc.flags = flags; }
    std::uint32_t GetFlags() const override { return m_Desc.flags; }
    float GetDynamicFriction() const override { return m_Desc.dynamicFriction; }
    float GetStaticFriction() const override { return m_Desc.staticFriction; }
    float GetRestitution() const override { return m_Desc.restitution; }

    const MaterialDesc& GetDesc() const { return m_Desc; }

private:
    OutputStream* m_Output;
    std::uint16_t m_Index;
    MaterialDesc m_Desc;
};

class KitDynamicsWorld;
class KitDispatcher;
class KitBroadphase;
class KitBroadphaseFilter;

class SceneImpl : public Scene
{
public:
    SceneImpl(SDKImpl& sdk, const SceneDesc& desc);
    ~SceneImpl() override;

    void SetGravity(const Vec3& gravity) override;
    Vec3 GetGravity() const override;
    void SetTiming(float maxTimestep, std::uint32_t maxIterations, std::uint32_t method) override;

    void SetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1, std::uint32_t flags) override;
    std::uint32_t GetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1) const override;
    void SetGroupCollisionFlag(std::uint16_t group0, std::uint16_t group1, bool collide) override;
    bool GetGroupCollisionFlag(std::uint16_t group0, std::uint16_t group1) const override;
    void SetShapePairFlags(Shape& shape0, Shape& shape1, std::uint32_t flags) override;
    std::uint32_t GetShapePairFlags(Shape& shape0, Shape& shape1) const override;

    Material* CreateMaterial(const MaterialDesc& desc) override;
    void ReleaseMaterial(Material& material) override;
    Material* GetMaterialFromIndex(std::uint16_t index) override;

    Actor* CreateActor(const ActorDesc& desc) override;
    void ReleaseActor(Actor& actor) override;

    void Simulate(float elapsedTime) override;
    void FlushStream() override {}
    bool FetchResults(std::uint32_t status, bool block, std::uint32_t* errorState) override;
    void FlushDeferredReleases() override {}

    Shape* RaycastClosestShape(const Ray& ray, std::uint32_t shapeTypes, RaycastHit& hit, std::uint32_t activeGroups,
                               float maxDistance) override;
    bool RaycastAnyShape(const Ray& ray, std::uint32_t shapeTypes, std::uint32_t activeGroups,
                         float maxDistance) override;
    std::uint32_t RaycastAllShapes(const Ray& ray, RaycastReport& report, std::uint32_t shapeTypes,
                                   std::uint32_t activeGroups, float maxDistance) override;
    bool CheckOverlapSphere(const Sphere& sphere, std::uint32_t shapeTypes, std::uint32_t activeGroups) override;
    bool CheckOverlapCapsule(const Capsule& capsule, std::uint32_t shapeTypes, std::uint32_t activeGroups) override;
    std::uint32_t OverlapSphereShapes(const Sphere& sphere, std::uint32_t shapeTypes, ShapeReport& report,
                                      std::uint32_t activeGroups) override;
    std::uint32_t LinearCapsuleSweep(const Capsule& capsule, const Vec3& motion, std::uint32_t sweepFlags,
                                     SweepHit& hit, std::uint32_t activeGroups) override;

    std::uint32_t GetNbActors() const override { return static_cast<std::uint32_t>(m_Actors.size()); }
    Joint* CreateJoint(const RevoluteJointDesc& desc) override;
    void ReleaseJoint(Joint& joint) override;
    std::uint32_t GetNbJoints() const override { return static_cast<std::uint32_t>(m_Joints.size()); }
    std::uint32_t GetNbControllers() const override { return 0; }

    void SetUserTriggerReport(TriggerReport* report) override { m_TriggerReport = report; }
    TriggerReport* GetUserTriggerReport() const override { return m_TriggerReport; }
    void SetUserContactReport(ContactReport* report) override { m_ContactReport = report; }
    ContactReport* GetUserContactReport() const override { return m_ContactReport; }
    void SetUserNotify(UserNotify* notify) override { m_Notify = notify; }
    UserNotify* GetUserNotify() const override { return m_Notify; }

    // Inside the kit.
    SDKImpl& GetSDK() const { return m_SDK; }
    // Whether the actor is null (the world) or one of this scene's.
    bool OwnsActor(const Actor* actor) const;
    OutputStream* Output() const;
    btDiscreteDynamicsWorld& GetWorld() const;
    btCollisionDispatcher& GetDispatcher() const;
    std::uint32_t NextShapeID() { return ++m_LastShapeID; }
    // The material a shape's index names, or material 0 when that index names none.
    const MaterialDesc& MaterialForIndex(std::uint16_t index) const;
    // Whether two solid shapes, or a trigger shape and a solid one, of different actors may touch.
    bool ShapesMayCollide(const ShapeImpl& shape0, const ShapeImpl& shape1) const;
    // The same for two collision objects of this scene, before their shapes are looked at.
    bool ObjectsMayCollide(const btCollisionObject& object0, const btCollisionObject& object1, bool withShapes) const;
    // Filter settings changed: cached pairs are checked again before the next step.
    void FilterChanged() { m_FilterChanged = true; }
    // A body was set to a new pose between steps: before the next step, the contact points it
    // kept from the old pose are dropped (its pairs stay), so they are found afresh.
    void BodyPosed() { m_BodyPosed = true; }
    // Drops the cached contacts of one collision object and wakes the bodies it touched, so that
    // the next step finds their contacts afresh.
    void ClearPairsOf(const btCollisionObject& object);
    // Forgets the shape's trigger pairs and ignored pairs; its actor goes on.
    void ShapeReleased(const ShapeImpl& shape);
    // For character controllers: the first solid shape in the groups, on any collision object but
    // `ignore`, that the convex shape meets moving from `from` by motion; a shape the motion leaves
    // or grazes is passed.
    bool SweepConvex(const btConvexShape& shape, const btTransform& from, const btVector3& motion,
                     const btCollisionObject* ignore, std::uint32_t activeGroups, SweepHit& hit) const;
    // The normal of the first solid face between two points, `ignore` passed.
    bool FaceNormalAlong(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                         btVector3& normal) const;

private:
    struct KnownContact
    {
        std::uint64_t key;
        std::uint32_t stamp;
        Actor* actors[2];
    };
    struct KnownTrigger
    {
        std::uint64_t key;
        std::uint32_t stamp;
        ShapeImpl* trigger;
        ShapeImpl* other;
    };

    void ApplyParameters();
    // Checks a ray and gives its ends, cut at the scene's bounds; false (refused) for a bad one.
    bool PrepareRay(const char* call, const Ray& ray, float maxDistance, btVector3& from, btVector3& to) const;
    std::vector<Shape*> ShapesTouchingBounds(const btVector3& min, const btVector3& max,
                                             std::uint32_t activeGroups) const;
    void RecheckCachedPairs();
    void WakeActorOf(const btCollisionObject& object);
    void ForgetContactPointsOfPosedBodies();
    void ReportStep();
    void ReportJointBreaks();
    void ReportTriggerOverlaps(const btPersistentManifold& manifold, bool firstIsTrigger);
    void CollectContacts(const btPersistentManifold& manifold);
    void ReportContact(Actor* actor0, Actor* actor1, const ContactShapePair* shapePairs, std::uint32_t count,
                       std::uint32_t events);

    SDKImpl& m_SDK;
    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<KitDispatcher> m_Dispatcher;
    std::unique_ptr<KitBroadphase> m_Broadphase;
    std::unique_ptr<KitBroadphaseFilter> m_BroadphaseFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<KitDynamicsWorld> m_World;

    std::vector<ActorImpl*> m_Actors;
    std::vector<JointImpl*> m_Joints;
    std::vector<MaterialImpl*> m_Materials;  // by index; released ones leave null
    std::uint32_t m_LastActorID;
    std::uint32_t m_LastShapeID;
    std::uint32_t m_AppliedParameterVersion;

    static const int kGroupCount = 32;
    bool m_GroupCollision[kGroupCount][kGroupCount];
    std::uint32_t m_GroupPairFlags[kGroupCount][kGroupCount];
    std::unordered_set<std::uint64_t> m_IgnoredShapePairs;
    bool m_FilterChanged;
    bool m_BodyPosed = false;

    TriggerReport* m_TriggerReport;
    ContactReport* m_ContactReport;
    UserNotify* m_Notify;

    bool m_HasResults;
    ContactCollector m_Collector;
    KnownPairs<KnownContact> m_KnownContacts;
    KnownPairs<KnownTrigger> m_KnownTriggers;
};
} // namespace PhysicsKit
