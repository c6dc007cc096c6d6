#pragma once
// The kit's character controllers: upright capsules moved by displacements with collide-and-slide
// over capsule sweeps instead of by forces. Each controller owns a kinematic actor with one capsule
// shape (its radius less the skin width) that rays, triggers and contacts see like any other.
//
// How Move behaves:
// - Three passes, each a sweep of the controller's capsule grown by the skin width that stops at
//   the first solid shape (triggers are passed): up by the upward part of the displacement plus
//   the step offset (when there is a sideways part), sideways with sliding along what it meets,
//   then down by the downward part plus the height the up pass climbed.
// - Sideways, what the capsule meets blocks the horizontal motion into it: a controller climbs
//   only by its step offset, never by sliding. Landing higher than the start counts as a step only
//   on a point no higher than the step offset above the feet and on a walkable face (its normal's
//   Y at least the slope limit); otherwise the move is made again without the step.
// - Flags: 1 something was met sideways, 2 above, 4 below. A pass shorter than the minimum
//   distance is not made.
// - Every shape met is reported to the hit report during Move; another controller met is reported
//   as such.

#include "Platform/PhysicsKit/PhysicsKitTypes.h"

#include <cstdint>

namespace PhysicsKit
{
class Actor;
class Allocator;
class Controller;
class Scene;
class Shape;

// A world position in double precision, so that controllers far from the origin keep their
// small steps.
struct ExtendedVec3
{
    double x, y, z;
};

enum ControllerFlag : std::uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

struct ControllerShapeHit
{
    Controller* controller;
    Shape* shape;
    ExtendedVec3 worldPosition;  // the contact point
    Vec3 worldNormal;
    Vec3 direction;              // unit direction of the pass that met the shape
    float length;                // length of that pass
};

struct ControllersHit
{
    Controller* controller;
    Controller* other;
};

class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() {}
    // The answers are kept for the kit's interaction modes; the kit reads none of them.
    virtual int OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int OnControllerHit(const ControllersHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position{0.0, 0.0, 0.0};  // centre of the capsule
    int upDirection = 1;                   // only Y (1) is supported
    float slopeLimit = 0.707f;             // cosine of the steepest walkable slope; 0 walks any
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    ControllerHitReport* callback = nullptr;
    int interactionMode = 0;               // stored only
    void* userData = nullptr;
    float radius = 0.0f;
    float height = 0.0f;                   // of the cylinder between the two caps
    int climbingMode = 1;                  // stored only

    bool IsValid() const;
};

class Controller
{
public:
    virtual ~Controller() {}
    // Answers the collision flags through `flags` as well; groups is a mask of shape groups.
    virtual void Move(const Vec3& displacement, std::uint32_t activeGroups, float minDistance,
                      std::uint32_t& flags, float sharpness, const std::uint32_t* groupsMask) = 0;
    // Teleports the controller and its actor; false (refused) for a non-finite or far position.
    virtual bool SetPosition(const ExtendedVec3& position) = 0;
    virtual const ExtendedVec3& GetPosition() const = 0;
    // Published by ControllerManager::UpdateControllers.
    virtual const ExtendedVec3& GetFilteredPosition() const = 0;
    virtual Actor* GetActor() const = 0;
    // Off: the controller moves through everything and its actor collides with nothing.
    virtual void SetCollision(bool enabled) = 0;
    // The kit caches nothing between moves; kept for callers that announce scene changes.
    virtual void ReportSceneChanged() = 0;
    virtual bool SetRadius(float radius) = 0;
    virtual bool SetHeight(float height) = 0;
    virtual float GetRadius() const = 0;
    virtual float GetHeight() const = 0;

    void* userData = nullptr;
};

class ControllerManager
{
public:
    virtual ~ControllerManager() {}
    // Null (refused through the scene's error stream) for an invalid descriptor.
    virtual Controller* CreateController(Scene* scene, const CapsuleControllerDesc& desc) = 0;
    virtual void ReleaseController(Controller& controller) = 0;
    virtual std::uint32_t GetNbControllers() const = 0;
    // Publishes every controller's filtered position (its position) and places its actor there.
    virtual void UpdateControllers() = 0;
};

// The allocator serves the manager and its controllers; null uses the system heap.
ControllerManager* CreateControllerManager(Allocator* allocator);
// Releases the manager's remaining controllers with it.
void ReleaseControllerManager(ControllerManager* manager);
} // namespace PhysicsKit
