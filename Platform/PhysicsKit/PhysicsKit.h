#pragma once
// The physics kit: SDK, scenes, actors, shapes, materials and continuous-collision skeletons, and
// the report interfaces through which a scene tells its user about trigger and contact events,
// all over Bullet (which only this folder includes). Everything runs on the calling thread.
//
// How the kit behaves where a caller could wonder:
// - Scene::Simulate(dt) advances exactly dt in one step (no sub-steps); Simulate(0) moves nothing
//   but finds contacts. FetchResults then runs the report callbacks before it returns.
// - Contacts are tracked per actor pair and need a dynamic (not kinematic) actor on one side. A
//   point touches when the step leaves its surfaces within 5 mm or the solver pushed at it. A pair
//   that has touching points after a step and had none before reports start (2); every step with
//   them reports touching (8), the first one included, unless neither actor is awake; a pair that
//   lost them reports end (4). Only the events in the pair flags of the two actors'
//   groups are reported. Pairs of a released actor or shape end without a report.
// - Triggers report per shape pair when the trigger shape truly overlaps a shape that is not a
//   trigger and one of the two actors is dynamic or kinematic: entered (1) in the first such step,
//   staying (4) in the later ones, left (2) in the first step that leaves them apart; each only
//   when the trigger shape's flags ask.
// - Shapes collide when their groups' collision flag is set and the pair is not ignored; each
//   shape keeps its own group, trigger flags and material within its actor.
// - Materials: contacts use the combined dynamic friction and restitution (combine modes average,
//   min, multiply, max; the larger mode of the two wins); no restitution for approaches slower
//   than the bounce threshold. Static friction and anisotropy are kept and read back only.
// - Mass from shapes places the centre of mass and inertia axes; poses are the actor's, forces act
//   at the centre of mass (torques about it), velocities are those of the centre of mass.
// - Kinematic actors: SetGlobal... teleports; MoveGlobal... reaches its target at the next step
//   with the velocity that implies; velocity setters are refused.
// - A body sleeps after its wake-up counter's time below the sleep thresholds.
// - Swept collision: a shape's skeleton gives its body a swept sphere of the skeleton's inner
//   radius while kParamContinuousCollision is set.
// - Every value is checked: non-finite or out-of-range input is refused through the error stream
//   with the name of the call, and nothing changes.

#include "Platform/PhysicsKit/PhysicsKitCooking.h"
#include "Platform/PhysicsKit/PhysicsKitDescs.h"
#include "Platform/PhysicsKit/PhysicsKitJoints.h"
#include "Platform/PhysicsKit/PhysicsKitQueries.h"
#include "Platform/PhysicsKit/PhysicsKitTypes.h"

#include <cstddef>
#include <cstdint>

namespace PhysicsKit
{
class Actor;
class Shape;
class Stream;

// Where the kit's messages go.
class OutputStream
{
public:
    virtual ~OutputStream() {}
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    // Answer 0 to go on.
    virtual int ReportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void Print(const char* message) = 0;
};

// Memory for the kit's own objects.
class Allocator
{
public:
    virtual ~Allocator() {}
    virtual void* Malloc(std::size_t size) = 0;
    virtual void* Realloc(void* memory, std::size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

class TriggerReport
{
public:
    virtual ~TriggerReport() {}
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, int status) = 0;
};

struct ContactPoint
{
    Vec3 position;    // world position, on actor 1's surface
    Vec3 normal;      // world normal, pointing from actor 1 towards actor 0
    float separation; // negative while penetrating
};

// The contacts of one shape of each actor; a null shape was released.
struct ContactShapePair
{
    Shape* shapes[2];
    std::uint32_t flags;
    const ContactPoint* points;
    std::uint32_t pointCount;
};

// Valid during the report call only.
struct ContactPair
{
    Actor* actors[2];
    const ContactShapePair* shapePairs;
    std::uint32_t shapePairCount;
};

class ContactReport
{
public:
    virtual ~ContactReport() {}
    virtual void OnContactNotify(const ContactPair& pair, std::uint32_t events) = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() {}
    // True lets the kit release the broken joint itself.
    virtual bool OnJointBreak(float breakingImpulse, Joint& brokenJoint) = 0;
    virtual void OnWake(Actor** actors, std::uint32_t count) {}
    virtual void OnSleep(Actor** actors, std::uint32_t count) {}
};

class Material
{
public:
    virtual ~Material() {}
    virtual std::uint16_t GetMaterialIndex() const = 0;
    virtual bool LoadFromDesc(const MaterialDesc& desc) = 0;
    virtual void SaveToDesc(MaterialDesc& desc) const = 0;
    virtual void SetDirOfAnisotropy(const Vec3& direction) = 0;
    virtual Vec3 GetDirOfAnisotropy() const = 0;
    virtual void SetFlags(std::uint32_t flags) = 0;
    virtual std::uint32_t GetFlags() const = 0;
    virtual float GetDynamicFriction() const = 0;
    virtual float GetStaticFriction() const = 0;
    virtual float GetRestitution() const = 0;
};

// A small closed mesh that stands for a shape in swept collision.
class CCDSkeleton
{
public:
    virtual ~CCDSkeleton() {}
    virtual std::uint32_t GetVertexCount() const = 0;
    // Distance from the vertices' centre to the nearest face plane.
    virtual float GetInnerRadius() const = 0;
};

class Shape
{
public:
    virtual ~Shape() {}
    virtual ShapeType GetType() const = 0;
    virtual Actor& GetActor() const = 0;

    virtual void SetLocalPose(const Pose& pose) = 0;
    virtual Pose GetLocalPose() const = 0;
    virtual void SetGlobalPose(const Pose& pose) = 0;
    virtual Pose GetGlobalPose() const = 0;

    virtual void SetFlag(std::uint32_t flag, bool value) = 0;
    virtual bool GetFlag(std::uint32_t flag) const = 0;
    virtual std::uint32_t GetFlags() const = 0;
    virtual void SetGroup(std::uint16_t group) = 0;
    virtual std::uint16_t GetGroup() const = 0;
    virtual void SetMaterial(std::uint16_t materialIndex) = 0;
    virtual std::uint16_t GetMaterial() const = 0;
    virtual CCDSkeleton* GetCCDSkeleton() const = 0;
    virtual void GetWorldBounds(Bounds3& bounds) const = 0;
    // Whether the shape itself (not its bounds) overlaps the sphere.
    virtual bool CheckOverlapSphere(const Sphere& sphere) const = 0;

    // Dimensions; each refuses a shape of another type.
    virtual void SetDimensions(const Vec3& halfExtents) = 0;
    virtual Vec3 GetDimensions() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual float GetRadius() const = 0;
    virtual void SetHeight(float height) = 0;
    virtual float GetHeight() const = 0;
    // The cooked mesh of a triangle-mesh or convex shape; null for the other types.
    virtual TriangleMesh* GetTriangleMesh() const = 0;
    virtual ConvexMesh* GetConvexMesh() const = 0;
    virtual std::uint32_t GetMeshFlags() const = 0;

    void* userData = nullptr;
};

class Actor
{
public:
    virtual ~Actor() {}
    virtual bool IsDynamic() const = 0;

    virtual Pose GetGlobalPose() const = 0;
    virtual Vec3 GetGlobalPosition() const = 0;
    virtual Quat GetGlobalOrientationQuat() const = 0;
    virtual void SetGlobalPose(const Pose& pose) = 0;
    virtual void SetGlobalPosition(const Vec3& position) = 0;
    virtual void SetGlobalOrientationQuat(const Quat& rotation) = 0;
    // Kinematic actors only.
    virtual void MoveGlobalPose(const Pose& pose) = 0;
    virtual void MoveGlobalPosition(const Vec3& position) = 0;
    virtual void MoveGlobalOrientationQuat(const Quat& rotation) = 0;

    virtual void RaiseBodyFlag(std::uint32_t flag) = 0;
    virtual void ClearBodyFlag(std::uint32_t flag) = 0;
    virtual bool ReadBodyFlag(std::uint32_t flag) const = 0;

    virtual void SetLinearVelocity(const Vec3& velocity) = 0;
    virtual Vec3 GetLinearVelocity() const = 0;
    virtual void SetAngularVelocity(const Vec3& velocity) = 0;
    virtual Vec3 GetAngularVelocity() const = 0;
    virtual void SetMaxAngularVelocity(float maxAngularVelocity) = 0;
    virtual float GetMaxAngularVelocity() const = 0;

    virtual void AddForce(const Vec3& force, int mode, bool wakeUp) = 0;
    virtual void AddLocalForce(const Vec3& force, int mode, bool wakeUp) = 0;
    virtual void AddTorque(const Vec3& torque, int mode, bool wakeUp) = 0;
    virtual void AddLocalTorque(const Vec3& torque, int mode, bool wakeUp) = 0;

    virtual void SetMass(float mass) = 0;
    virtual float GetMass() const = 0;
    virtual void SetCMassOffsetLocalPosition(const Vec3& position) = 0;
    virtual Pose GetCMassLocalPose() const = 0;
    virtual Pose GetCMassGlobalPose() const = 0;
    virtual void SetMassSpaceInertiaTensor(const Vec3& inertia) = 0;
    virtual Vec3 GetMassSpaceInertiaTensor() const = 0;
    // Density 0: the shapes share totalMass by their volumes; false when no solid shape.
    virtual bool UpdateMassFromShapes(float density, float totalMass) = 0;

    virtual void SetLinearDamping(float damping) = 0;
    virtual float GetLinearDamping() const = 0;
    virtual void SetAngularDamping(float damping) = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetSolverIterationCount(std::uint32_t count) = 0;
    virtual std::uint32_t GetSolverIterationCount() const = 0;

    virtual bool IsSleeping() const = 0;
    virtual void WakeUp(float wakeCounter) = 0;
    virtual void PutToSleep() = 0;

    // Contact-report group.
    virtual void SetGroup(std::uint16_t group) = 0;
    virtual std::uint16_t GetGroup() const = 0;

    virtual Shape* CreateShape(const ShapeDesc& desc) = 0;
    virtual void ReleaseShape(Shape& shape) = 0;
    virtual std::uint32_t GetNbShapes() const = 0;
    // In creation order.
    virtual Shape* const* GetShapes() const = 0;

    virtual bool SaveBodyToDesc(BodyDesc& desc) const = 0;

    void* userData = nullptr;
};

class Scene
{
public:
    virtual ~Scene() {}

    virtual void SetGravity(const Vec3& gravity) = 0;
    virtual Vec3 GetGravity() const = 0;
    virtual void SetTiming(float maxTimestep, std::uint32_t maxIterations, std::uint32_t method) = 0;

    virtual void SetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1, std::uint32_t flags) = 0;
    virtual std::uint32_t GetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1) const = 0;
    virtual void SetGroupCollisionFlag(std::uint16_t group0, std::uint16_t group1, bool collide) = 0;
    virtual bool GetGroupCollisionFlag(std::uint16_t group0, std::uint16_t group1) const = 0;
    virtual void SetShapePairFlags(Shape& shape0, Shape& shape1, std::uint32_t flags) = 0;
    virtual std::uint32_t GetShapePairFlags(Shape& shape0, Shape& shape1) const = 0;

    // Material 0 always exists and is used by shapes without one of their own.
    virtual Material* CreateMaterial(const MaterialDesc& desc) = 0;
    virtual void ReleaseMaterial(Material& material) = 0;
    virtual Material* GetMaterialFromIndex(std::uint16_t index) = 0;

    virtual Actor* CreateActor(const ActorDesc& desc) = 0;
    virtual void ReleaseActor(Actor& actor) = 0;

    virtual void Simulate(float elapsedTime) = 0;
    virtual void FlushStream() = 0;
    // Runs the reports of the last Simulate; false when there was nothing to fetch.
    virtual bool FetchResults(std::uint32_t status, bool block, std::uint32_t* errorState) = 0;
    // Releases take effect at once; kept for callers that release from a scene they do not step.
    virtual void FlushDeferredReleases() = 0;

    // Queries. A shape takes part when bit (its group) of activeGroups is set; rays skip shapes
    // with kShapeDisableRaycasting. Distances must be above 0 (else refused, no hit); rays longer
    // than the scene are cut at its bounds. Overlaps test the shapes exactly.
    virtual Shape* RaycastClosestShape(const Ray& ray, std::uint32_t shapeTypes, RaycastHit& hit,
                                       std::uint32_t activeGroups, float maxDistance) = 0;
    virtual bool RaycastAnyShape(const Ray& ray, std::uint32_t shapeTypes, std::uint32_t activeGroups,
                                 float maxDistance) = 0;
    // One report call per hit shape, nearest first; answers the number of hits.
    virtual std::uint32_t RaycastAllShapes(const Ray& ray, RaycastReport& report, std::uint32_t shapeTypes,
                                           std::uint32_t activeGroups, float maxDistance) = 0;
    virtual bool CheckOverlapSphere(const Sphere& sphere, std::uint32_t shapeTypes, std::uint32_t activeGroups) = 0;
    virtual bool CheckOverlapCapsule(const Capsule& capsule, std::uint32_t shapeTypes,
                                     std::uint32_t activeGroups) = 0;
    // Reports the shapes whose bounds touch the sphere's (candidates; the caller tests them).
    virtual std::uint32_t OverlapSphereShapes(const Sphere& sphere, std::uint32_t shapeTypes, ShapeReport& report,
                                              std::uint32_t activeGroups) = 0;
    // The first solid shape the capsule meets moving by motion (triggers are passed): 0 or 1.
    virtual std::uint32_t LinearCapsuleSweep(const Capsule& capsule, const Vec3& motion, std::uint32_t sweepFlags,
                                             SweepHit& hit, std::uint32_t activeGroups) = 0;

    // Null (refused through the error stream) for an invalid descriptor or actors of another scene.
    virtual Joint* CreateJoint(const RevoluteJointDesc& desc) = 0;
    virtual void ReleaseJoint(Joint& joint) = 0;

    virtual std::uint32_t GetNbActors() const = 0;
    virtual std::uint32_t GetNbJoints() const = 0;
    virtual std::uint32_t GetNbControllers() const = 0;

    virtual void SetUserTriggerReport(TriggerReport* report) = 0;
    virtual TriggerReport* GetUserTriggerReport() const = 0;
    virtual void SetUserContactReport(ContactReport* report) = 0;
    virtual ContactReport* GetUserContactReport() const = 0;
    virtual void SetUserNotify(UserNotify* notify) = 0;
    virtual UserNotify* GetUserNotify() const = 0;
};

class SDK
{
public:
    virtual ~SDK() {}
    virtual bool SetParameter(int parameter, float value) = 0;
    virtual float GetParameter(int parameter) const = 0;
    virtual Scene* CreateScene(const SceneDesc& desc) = 0;
    virtual void ReleaseScene(Scene& scene) = 0;
    virtual CCDSkeleton* CreateCCDSkeleton(const SimpleTriangleMesh& mesh) = 0;
    virtual void ReleaseCCDSkeleton(CCDSkeleton& skeleton) = 0;
    // Kit meshes from cooked bytes read at the stream's read position; null (with an error-stream
    // message) for bytes that are not a whole, sound cooked mesh of that kind. A mesh released
    // while shapes still use it goes when the last of them does.
    virtual TriangleMesh* CreateTriangleMesh(Stream& stream) = 0;
    virtual void ReleaseTriangleMesh(TriangleMesh& mesh) = 0;
    virtual ConvexMesh* CreateConvexMesh(Stream& stream) = 0;
    virtual void ReleaseConvexMesh(ConvexMesh& mesh) = 0;
    virtual std::uint32_t GetNbTriangleMeshes() const = 0;
    virtual std::uint32_t GetNbConvexMeshes() const = 0;
    virtual OutputStream* GetOutputStream() const = 0;
};

// Null when the version differs, the allocator refuses or creation is switched off.
SDK* CreateSDK(std::uint32_t version, Allocator* allocator, OutputStream* output, const SDKDesc& desc);
// Releases every scene, skeleton and mesh with it.
void ReleaseSDK(SDK* sdk);
// Tests: makes CreateSDK answer null as a machine without the kit would.
void SetSDKCreationRefused(bool refused);
} // namespace PhysicsKit
