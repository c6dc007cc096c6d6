/*
 * Moves a character capsule through the scene with a kit controller, and carries the results back
 * to the transform and to scripts. Awake creates the controller while the component is active;
 * Move sweeps it, hands the recorded hits to scripts and then places the transform.
 * UpdateControllers later walks the list of live controllers and gives each transform the kit's
 * filtered position. The manager, the hit queue and that list are shared between controllers, and
 * the manager must exist before Create can succeed.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const TransferMetaFlags kSkinWidthMetaFlags = 0x800;
const float kSmallest = 0.00001f;
const float kPi = 3.14159265358979f;

// Turns a hit record into the object that scripts receive; while it is null, the message still
// goes out, with a null payload.
ControllerHitToScriptingFunction* gHitToScripting = nullptr;
PhysicsKit::ControllerManager* gControllerManager = nullptr;
// Holds the controllers whose m_Controller is set: Create adds a node after the kit has made the
// controller, and Cleanup removes it. UpdateControllers relies on this and does not test the
// pointer.
IntrusiveList gLiveControllers;
// Filled by the kit during a Move, shared by every controller; each Move takes out what it filled.
std::vector<ControllerHitRecord> gHitQueue;

// Passes the kit's memory requests to the C heap. The manager keeps using it, so it has to outlive
// the manager.
class ManagerAllocator : public PhysicsKit::Allocator
{
public:
    void* Malloc(std::size_t size) override { return std::malloc(size); }
    void* Realloc(void* memory, std::size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};
ManagerAllocator* gManagerAllocator = nullptr;

Vector3f ToVector(const PhysicsKit::ExtendedVec3& p)
{
    return Vector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

PhysicsKit::ExtendedVec3 ToExtended(const Vector3f& v)
{
    return PhysicsKit::ExtendedVec3{v.x, v.y, v.z};
}

// Queues what a controller touched, for controllers whose game object has a script that wants it.
class ControllerHitReport : public PhysicsKit::ControllerHitReport
{
public:
    // Runs inside the kit's Move, so it only records the hit; scripts are called from DeliverHits
    // once the kit has returned. The controller is found through the userData that Create sets,
    // and nothing is queued if the game object is gone or has no receiver for the message.
    int OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        CharacterController* controller = static_cast<CharacterController*>(hit.controller->userData);
        GameObject* go = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (go == nullptr || !go->WillHandleMessage(kOnControllerColliderHit))
            return 0;
        ControllerHitRecord record;
        record.other = static_cast<Collider*>(hit.shape->userData);
        record.point = ToVector(hit.worldPosition);
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.direction);
        record.moveLength = hit.length;
        gHitQueue.push_back(record);
        return 0;
    }
    // Contact between two controllers is not queued, so it produces no script message.
    int OnControllerHit(const PhysicsKit::ControllersHit&) override { return 0; }
};
ControllerHitReport gHitReport;

} // namespace

void SetControllerHitToScriptingFunction(ControllerHitToScriptingFunction* function)
{
    gHitToScripting = function;
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return gControllerManager;
}

void CreateControllerManager()
{
    // A second call keeps the existing manager and the controllers made from it.
    if (gControllerManager != nullptr)
        return;
    gManagerAllocator = new ManagerAllocator();
    gControllerManager = PhysicsKit::CreateControllerManager(gManagerAllocator);
}

void ReleaseControllerManager()
{
    if (gControllerManager == nullptr)
        return;
    // The manager goes first because releasing it may still free memory through the allocator.
    // Clearing the pointer also tells a later Cleanup that there is no manager left to release its
    // controller with.
    PhysicsKit::ReleaseControllerManager(gControllerManager);
    gControllerManager = nullptr;
    delete gManagerAllocator;
    gManagerAllocator = nullptr;
}

CharacterController::CharacterController(BaseAllocator* allocator)
    : Collider(allocator),
      m_Controller(nullptr),
      m_MinMoveDistance(0.0f),
      m_SkinWidth(0.08f),
      m_SlopeLimit(45.0f),
      m_StepOffset(0.3f),
      m_Height(2.0f),
      m_Radius(0.3f),
      m_Center(0.0f, 0.0f, 0.0f),
      m_DetectCollisions(true),
      m_Velocity(0.0f, 0.0f, 0.0f),
      m_CollisionFlags(0),
      m_ControllerNode(this)
{
}

CharacterController::~CharacterController()
{
    // By the time the base destructor runs, this override can no longer be reached, so the kit
    // controller has to be released here.
    CharacterController::Cleanup();
    m_ControllerNode.RemoveFromList();
}

void CharacterController::Reset()
{
    Collider::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// Fits the capsule round the renderer's local bounds. The far side of the bounds from the centre
// counts, so that bounds lying off to the negative side still give a positive size.
void CharacterController::ResetFromContext()
{
    AABB bounds;
    if (!GetFitBounds(bounds))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        return;
    }
    const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
    // With a centre x of -2 and an extent of 0.5 the reach is 2.5. Distances are measured from the
    // local origin because m_Center is left as it is.
    SetRadius(std::max(std::fabs(c.x) + e.x, std::fabs(c.z) + e.z));
    SetHeight(2.0f * (std::fabs(c.y) + e.y));
}

void CharacterController::Awake(int awakeMode)
{
    // Create replaces an existing controller, so changed settings such as the slope limit or skin
    // width, which are only passed in its description, take effect here.
    if (IsActive())
        Create(nullptr);
    Collider::Awake(awakeMode);
}

// The kit wants the length between the cap centres, not the full height: the defaults of height 2
// and radius 0.3 give 1.4 at unit scale. Both results are floored at kSmallest, so a capsule wider
// than it is tall ends up close to a sphere.
void CharacterController::GetScaledDimensions(float& radius, float& height) const
{
    const Vector3f scale = GetTransform().GetLossyScale();
    const float r = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    const float h = std::max(std::fabs(m_Height * scale.y), kSmallest) - 2.0f * r;
    radius = std::max(r, kSmallest);
    height = std::max(h, kSmallest);
}

Vector3f CharacterController::GetWorldCenter() const
{
    return GetTransform().TransformPoint(m_Center);
}

AABB CharacterController::GetBounds()
{
    return Collider::GetBounds();
}

// Builds the controller afresh from the current fields and transform. Without a manager or a scene
// it returns early and leaves any existing controller in place. The rigidbody argument is not
// used.
void CharacterController::Create(const Rigidbody*)
{
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (manager == nullptr || scene == nullptr)
        return;
    PhysicsKit::CapsuleControllerDesc desc;
    // The kit takes the limit as a cosine: 45 degrees becomes about 0.707. Angles from 90 to 180
    // degrees would give zero or a negative cosine and are held at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 2.0f * kPi));
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    GetScaledDimensions(desc.radius, desc.height);
    desc.callback = &gHitReport;
    desc.interactionMode = 2;
    desc.userData = this;
    desc.position = ToExtended(GetWorldCenter());
    if (m_Controller != nullptr)
        Cleanup();
    m_Controller = manager->CreateController(scene, desc);
    if (m_Controller == nullptr)
        return;
    PhysicsKit::Actor* actor = m_Controller->GetActor();
    // The shape belongs to the controller's actor and is only borrowed here, so that the collider
    // base class can work through m_Shape. Its userData leads back to this collider, which is how
    // hit reports identify what was touched.
    m_Shape = actor->GetShapes()[0];
    m_Shape->userData = this;
    // The group is the layer number, matching the layer row that Move passes as its group mask.
    m_Shape->SetGroup(static_cast<std::uint16_t>(GetGameObject().GetLayer()));
    m_Controller->SetCollision(m_DetectCollisions);
    gLiveControllers.PushBack(m_ControllerNode);
}

void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    // Releasing the controller also ends the use of its shape, so m_Shape is dropped below and not
    // released separately. If the manager has already gone, only the pointers and the list entry
    // are cleared.
    if (PhysicsKit::ControllerManager* manager = GetControllerManager())
        manager->ReleaseController(*m_Controller);
    m_Controller = nullptr;
    m_Shape = nullptr;
    m_ControllerNode.RemoveFromList();
}

// Without a controller the stored fields are enough, since Create reads them. Radius and height go
// together because the kit's height depends on both.
void CharacterController::ApplyDimensions()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    m_Controller->SetRadius(radius);
    m_Controller->SetHeight(height);
}

void CharacterController::ScaleChanged()
{
    ApplyDimensions();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyDimensions();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyDimensions();
}

void CharacterController::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    if (m_Controller == nullptr)
        return;
    if ((mask & TransformChangeMask::ScaleChanged) != 0)
        ApplyDimensions();
    // The controller stands at the capsule's centre, not at the transform's origin, so the world
    // centre is sent.
    if ((mask & TransformChangeMask::PositionChanged) != 0)
        m_Controller->SetPosition(ToExtended(GetWorldCenter()));
}

void CharacterController::PlaceTransform(const PhysicsKit::ExtendedVec3& position, bool notify)
{
    Transform& transform = GetTransform();
    // The controller's position is the capsule centre, so the offset from the transform to that
    // centre is taken off. With the centre 1 above the origin, a controller at y 5 puts the
    // transform at y 4.
    const Vector3f offset = GetWorldCenter() - transform.GetPosition();
    const Vector3f target = ToVector(position) - offset;
    if (notify)
        transform.SetPosition(target);
    else
        transform.SetPositionWithoutNotification(target);
}

int CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    const PhysicsKit::ExtendedVec3 before = m_Controller->GetPosition();
    // Marks where this Move's records will start, since the queue is shared.
    const std::size_t queuedBefore = gHitQueue.size();
    std::uint32_t flags = 0;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a physics manager there is no layer table, so the mask has each group bit set.
    const std::uint32_t groups =
        manager != nullptr ? manager->GetLayerCollisionRow(GetGameObject().GetLayer()) : 0xFFFFFFFFu;
    m_Controller->ReportSceneChanged();
    m_Controller->Move(ToKit(displacement), groups, m_MinMoveDistance, flags, 1.0f, nullptr);

    // This Move's records leave the shared queue before delivery: a handler that moves a
    // controller again fills the queue anew without disturbing this walk.
    std::vector<ControllerHitRecord> hits(gHitQueue.begin() + static_cast<std::ptrdiff_t>(queuedBefore),
                                          gHitQueue.end());
    // If 2 records were queued before and the kit added 3, those 3 are delivered and the queue
    // returns to 2.
    gHitQueue.resize(queuedBefore);
    DeliverHits(hits);
    // A script handler may have caused Cleanup during delivery. The flags are still returned, but
    // the controller can no longer be read and the transform stays where it is.
    if (m_Controller == nullptr)
        return static_cast<int>(flags);

    m_CollisionFlags = static_cast<int>(flags);
    const PhysicsKit::ExtendedVec3 after = m_Controller->GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    // Subtracting before narrowing to float keeps small steps accurate far from the origin. A step
    // of 0.1 with an inverse delta of 50 gives a speed of 5; without a time manager the factor is
    // 1 and the result is the plain displacement.
    m_Velocity = Vector3f(static_cast<float>(after.x - before.x), static_cast<float>(after.y - before.y),
                          static_cast<float>(after.z - before.z)) *
                 inverseDelta;
    // Placed without notification, because the controller is already there and a change message
    // would send the position back to it.
    PlaceTransform(after, false);
    return static_cast<int>(flags);
}

void CharacterController::DeliverHits(std::vector<ControllerHitRecord>& hits)
{
    if (hits.empty())
        return;
    // Handlers run arbitrary script code, so immediate destruction is held off while the loop
    // still uses this component and its game object.
    SetDisableImmediateDestruction(true);
    for (const ControllerHitRecord& hit : hits)
    {
        // Fetched again for each hit, since an earlier handler may have changed it. The loop is
        // left with break so that the destruction setting is still restored below.
        GameObject* go = GetGameObjectPtr();
        if (go == nullptr)
            break;
        MessageData data;
        data.SetData<void*>(gHitToScripting != nullptr ? gHitToScripting(*this, hit) : nullptr,
                            kManagedObjectParameterClass);
        go->SendMessageToComponents(kOnControllerColliderHit, data);
    }
    SetDisableImmediateDestruction(false);
}

void CharacterController::UpdateControllers()
{
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    if (manager == nullptr)
        return;
    MessageHandler& handler = GetMessageHandler();
    // The transforms are placed with notification, so that other components follow. This class is
    // switched off as a receiver meanwhile, otherwise TransformChanged would push the filtered
    // position back into the controller. It must be switched on again afterwards, or later
    // transform changes would not reach the controllers.
    handler.SetMessageEnabled(kClassID, kOnTransformChanged.messageID, false);
    manager->UpdateControllers();
    // The next node is read after the transform has been placed, so a controller must not leave
    // the list during its own step.
    for (IntrusiveListNode* node = gLiveControllers.Begin(); node != gLiveControllers.End(); node = node->GetNext())
    {
        CharacterController& controller = *static_cast<ListNode<CharacterController>*>(node)->GetOwner();
        controller.PlaceTransform(controller.m_Controller->GetFilteredPosition(), true);
    }
    handler.SetMessageEnabled(kClassID, kOnTransformChanged.messageID, true);
}

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // Starts from Component and not from Collider, so the collider's own fields are not
    // transferred by this call. The velocity, the collision flags and m_DetectCollisions are
    // run-time state and are left out as well.
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kSkinWidthMetaFlags);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

IMPLEMENT_CLASS(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)
