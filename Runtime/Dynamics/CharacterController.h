#pragma once
// CharacterController: the collider of characters that scripts move by displacements. Its shape is
// the capsule of a kit character controller, always upright, which slides along walls, climbs
// steps and slopes up to its limits and reports what it touched as "OnControllerColliderHit".
// After each Move, and once per frame after the scripts' Update, the transform is put where the
// controller is, centre offset taken off.

#include "Platform/PhysicsKit/PhysicsKitCharacter.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <vector>

class CharacterController;

// A shape the controller touched during a Move, queued until the Move delivers it.
struct ControllerHitRecord
{
    Collider* other;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

// Makes the managed ControllerColliderHit (a MonoObject*) that scripts receive; installed by the
// script bindings. Without it the message carries null.
typedef void* ControllerHitToScriptingFunction(CharacterController& controller, const ControllerHitRecord& hit);
void SetControllerHitToScriptingFunction(ControllerHitToScriptingFunction* function);

class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider, 143)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CharacterController(BaseAllocator* allocator);
    ~CharacterController() override;

    // Object slots.
    void Awake(int awakeMode) override;
    void Reset() override;
    void ResetFromContext() override;

    // Collider slots.
    AABB GetBounds() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int mask) override;

    // Moves by the displacement and answers the kit's collision flags (1 sides, 2 above, 4 below);
    // 0 without a kit controller.
    int Move(const Vector3f& displacement);
    // The displacement the last Move made, per second of the step.
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }

    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    void SetDetectCollisions(bool detect) { m_DetectCollisions = detect; }
    PhysicsKit::Controller* GetKitController() const { return m_Controller; }

    // The kit radius and cylinder height under the transform's world scale.
    void GetScaledDimensions(float& radius, float& height) const;
    Vector3f GetWorldCenter() const;

    // Once per frame: every live controller's transform follows its filtered position.
    static void UpdateControllers();

private:
    void ApplyDimensions();
    void PlaceTransform(const PhysicsKit::ExtendedVec3& position, bool notify);
    void DeliverHits(std::vector<ControllerHitRecord>& hits);

    PhysicsKit::Controller* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    Vector3f m_Velocity;
    int m_CollisionFlags;
    ListNode<CharacterController> m_ControllerNode;
};

// The process-wide kit controller manager (null without the physics kit).
PhysicsKit::ControllerManager* GetControllerManager();
void CreateControllerManager();
void ReleaseControllerManager();

DECLARE_REGISTER_CLASS(CharacterController);
