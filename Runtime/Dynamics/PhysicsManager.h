#pragma once
// PhysicsManager: owns the engine's physics kit (the SDK, the simulated main scene and the parking
// scene that keeps the bodies of inactive game objects), carries the global physics settings,
// steps the main scene once per fixed step, writes body poses back to transforms parents first,
// interpolates bodies between fixed steps and hands the kit's reports on as script messages.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <memory>
#include <vector>

class Collider;
class PhysicMaterial;
class Rigidbody;
class Ray;

// A body whose transform is interpolated or extrapolated between fixed steps.
struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody* owner) : node(this), body(owner) {}
    ListNode<InterpolationRecord> node;
    Vector3f position;       // the actor's pose at the start of the last fixed step
    Quaternionf rotation;
    Rigidbody* body;
    std::int32_t teleported = 1;  // set by pose changes that are not the simulation's own
};

class PhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager, 55)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kDepthListCount = 64,
        kMaxDepth = 62,      // deeper bodies share the last list
        kLayerCount = 32,
    };

    explicit PhysicsManager(BaseAllocator* allocator);
    ~PhysicsManager() override;

    // Object slots.
    void Awake(int awakeMode) override;
    void Reset() override;

    // Frame hooks.
    void BeforeFixedSteps() override { ResetInterpolatedPoses(); }
    void FixedStep() override { Simulate(); }
    void AfterFixedSteps() override { Interpolate(); }
    void AfterScriptUpdate() override;
    void AfterLevelObjectsDestroyed() override { RecreateSceneIfEmpty(); }
    void WhileTimeStopped() override { SimulateZeroStep(); }
    bool RaycastAny(const Ray& ray, float distance, int layerMask) override { return RaycastTest(ray, distance, layerMask); }

    // The kit's start and end, with the class registry's init and cleanup callbacks.
    static void InitializeClass();
    static void CleanupClass();

    // Settings. Without an SDK the values are kept here and answered back.
    void SetBounceThreshold(float value);
    float GetBounceThreshold() const;
    void SetSleepVelocity(float value);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    float GetMaxAngularVelocity() const;
    void SetMinPenetrationForPenalty(float value);
    float GetMinPenetrationForPenalty() const;
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    // Trigger colliders made from now on are seen by rays or not.
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    // Bit j of row i: layers i and j collide. Always 32 rows.
    std::uint32_t GetLayerCollisionRow(int layer) const { return m_LayerCollisionMatrix[layer]; }
    void SetLayerCollision(int layer0, int layer1, bool collide);
    PhysicMaterial* GetDefaultMaterial() const { return m_DefaultMaterialPointer; }
    void SetDefaultMaterial(PhysicMaterial* material);
    void ApplyDefaultMaterial();

    // For the physics components.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    // Joins the depth list of the parent count (the last one beyond 62 parents, logged) and
    // answers the depth used.
    int AddToDepthList(int parentCount, ListNode<Rigidbody>& node);
    IntrusiveList& GetInterpolationList() { return m_InterpolationList; }
    PhysicsReportQueues& GetReportQueues() { return m_Reports; }

    // Queries of the main scene, main thread, between steps. A collider takes part when bit (its
    // game object's layer) of the mask is set. An infinite distance is the largest finite float
    // for rays and 1000000 for capsule casts; a distance not above 0 is refused (no hit).
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, int layerMask);
    bool RaycastTest(const Ray& ray, float maxDistance, int layerMask);
    // Every hit, nearest first, in a buffer shared by all calls (valid until the next one).
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask);
    bool CheckSphere(const Vector3f& center, float radius, int layerMask);
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, int layerMask);
    // The collider of every shape that overlaps the sphere, in a buffer shared by all calls.
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask);
    bool CapsuleCast(const Vector3f& start, const Vector3f& end, float radius, const Vector3f& direction,
                     float maxDistance, RaycastHit& hit, int layerMask);
    // Both colliders need a shape (active game objects), else an error is logged.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // The simulation, in frame order.
    void SimulateZeroStep();
    void ResetInterpolatedPoses();
    void Simulate();
    void Interpolate();
    void RecreateSceneIfEmpty();

private:
    void SetupReports();
    void DetachReports();
    void ClaimReports();
    void ApplyLayerCollisionMatrix();
    void WriteBackBodies();
    // The interpolated bodies whose transforms may be set, parents first.
    void CollectInterpolatedBodies(bool awakeOnly);
    float ParameterOrStored(int parameter, float stored) const;

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    bool m_TransformMessagesEnabled;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialPointer;
    PhysicsReportQueues m_Reports;
    std::int32_t m_SolverIterationCount;
    std::vector<int> m_ColliderClassIDs;
    IntrusiveList m_InterpolationList;
    IntrusiveList m_DepthLists[kDepthListCount];
    std::vector<std::uint32_t> m_LayerCollisionMatrix;
    // The settings the kit keeps, as last set, for when there is no kit.
    float m_BounceThreshold;
    float m_SleepVelocity;
    float m_SleepAngularVelocity;
    float m_MaxAngularVelocity;
    float m_MinPenetrationForPenalty;

    std::unique_ptr<TriggerMessage> m_TriggerMessage;
    std::unique_ptr<ContactMessage> m_ContactMessage;
    std::unique_ptr<BrokenJointMessage> m_BrokenJointMessage;
    std::vector<InterpolationRecord*> m_InterpolationOrder;
    std::vector<RaycastHit> m_RaycastAllResults;
    std::vector<Collider*> m_OverlapResults;
};

PhysicsManager& GetPhysicsManager();
// Null while the manager table has no physics manager.
PhysicsManager* GetPhysicsManagerPtr();
// Null when the kit could not start.
PhysicsKit::SDK* GetPhysicsSDK();
// Changes whenever an SDK is made, so that holders of kit objects can tell theirs went with the
// last one.
std::uint32_t GetPhysicsSDKGeneration();
PhysicsKit::Scene* GetPhysicsScene();
PhysicsKit::Scene* GetParkingScene();

DECLARE_REGISTER_CLASS(PhysicsManager);
