/*
 * Runs the physics world: starts and stops the kit, passes the global settings on to it, and moves
 * poses between kit actors and transforms. The SDK and both scenes are globals made by
 * InitializeClass and cleared by CleanupClass, so they can outlive a manager and are tested for
 * null before use in many places. In a frame, transforms first get their actors' poses back; each
 * fixed step then records old poses, simulates, writes the results back and delivers the reports;
 * Interpolate sets the in-between poses last. A main scene left empty is rebuilt with its
 * materials, reports and settings.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const int kLogModeKitError = 0x8011;
const int kIgnoredKitErrorCode = 206;
const float kDefaultFixedDeltaTime = 0.02f;
const std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Parameters the manager sets on the kit by number.
enum
{
    kParamStored8 = 8,
    kParamStored73 = 73,
    kParamStored98 = 98,
};

// Every allocation of the kit goes to the system heap.
class PhysicsAllocator : public PhysicsKit::Allocator
{
public:
    void* Malloc(std::size_t size) override { return std::malloc(size); }
    void* Realloc(void* memory, std::size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};

// The kit's messages, into the engine log.
class ErrorStream : public PhysicsKit::OutputStream
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override
    {
        // This one code is dropped without a trace; the other errors are logged with the place the
        // kit names.
        if (code == kIgnoredKitErrorCode)
            return;
        DebugStringToFile(message, 0, file, line, kLogModeError);
    }
    int ReportAssertViolation(const char* message, const char* file, int line) override
    {
        DebugStringToFile(message, 0, file, line, kLogModeAssert);
        return 0;
    }
    void Print(const char* message) override { DebugStringToFile(message, 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeLog); }
};

// The SDK is given the addresses of these two when it is created, so they are globals that last
// until after ReleaseSDK.
PhysicsAllocator gAllocator;
ErrorStream gErrorStream;
PhysicsKit::SDK* gSDK = nullptr;
std::uint32_t gSDKGeneration = 0;
PhysicsKit::Scene* gMainScene = nullptr;
PhysicsKit::Scene* gParkingScene = nullptr;

// Makes the main scene and, the first time only, the parking scene: a rebuild of the main scene
// must not replace the one that still keeps inactive bodies. If the main scene can't be made,
// gMainScene stays null and the methods that test it do nothing.
void CreateScenes()
{
    PhysicsKit::SceneDesc desc;
    // The flags come to 0x40, since bit 4 is masked out of 0x44.
    desc.flags = 0x44 & ~4u;
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIterations = 8;
    if (gParkingScene == nullptr)
        gParkingScene = gSDK->CreateScene(desc);
    gMainScene = gSDK->CreateScene(desc);
    if (gMainScene == nullptr)
        return;
    // Only a starting value: the manager's Awake replaces it with m_Gravity.
    gMainScene->SetGravity(PhysicsKit::Vec3{0.0f, -9.81f, 0.0f});
    gMainScene->SetTiming(1.0f, 8, 1);

    // Group 0 reports nothing, 1 start and end, 2 also touching: actors take their group from the
    // script messages their game object handles.
    const std::uint32_t groupFlags[3] = {0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch,
                                         PhysicsKit::kNotifyAll};
    // A pair reports whatever either of its groups asks for: groups 0 and 1 together give start
    // and end, 0 and 2 give everything, and only 0 with 0 stays silent. Both orders of each pair
    // are set to the same flags.
    for (std::uint16_t a = 0; a < 3; ++a)
    {
        for (std::uint16_t b = 0; b < 3; ++b)
            gMainScene->SetActorGroupPairFlags(a, b, groupFlags[a] | groupFlags[b]);
    }
    PhysicsKit::MaterialDesc material;
    gMainScene->CreateMaterial(material);
    // The second material differs from the first only in these flags, as the desc is reused.
    material.flags = 0x10;
    gMainScene->CreateMaterial(material);
}

// Gives the turn that a constant angular velocity, in radians per second, makes in the given time.
// For (0, 2, 0) and 0.5 s the half angle is 0.5 * 2 * 0.5 = 0.5, so the result is about (0, 0.479,
// 0, 0.878), a turn of one radian about y.
void RotationAboutAngularVelocity(const Vector3f& angularVelocity, float time, Quaternionf& rotation)
{
    const float speed = Magnitude(angularVelocity);
    // A body that hardly turns has no usable axis; dividing by a speed near zero would give a
    // meaningless or infinite one.
    if (speed <= 1e-5f)
    {
        rotation = Quaternionf::identity;
        return;
    }
    const Vector3f axis = angularVelocity / speed;
    const float halfAngle = 0.5f * speed * time;
    const float s = std::sin(halfAngle);
    rotation = NormalizeQuaternion(Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle)));
}
} // namespace

PhysicsKit::SDK* GetPhysicsSDK()
{
    return gSDK;
}

std::uint32_t GetPhysicsSDKGeneration()
{
    return gSDKGeneration;
}

PhysicsKit::Scene* GetPhysicsScene()
{
    return gMainScene;
}

PhysicsKit::Scene* GetParkingScene()
{
    return gParkingScene;
}

// Dereferences without a test, so a manager must already be in the table; code that may run
// earlier or later uses GetPhysicsManagerPtr and checks for null.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerPointerFromTable(ManagerTable::kPhysicsManager));
}

// ---- Start and end of the kit ----------------------------------------------------------------

void PhysicsManager::InitializeClass()
{
    PhysicsKit::SDKDesc desc;
    gSDK = PhysicsKit::CreateSDK(PhysicsKit::kSDKVersion, &gAllocator, &gErrorStream, desc);
    // Raised before the null test, so a failed start counts as a new generation too, and objects
    // kept from the SDK before it no longer match.
    ++gSDKGeneration;
    if (gSDK == nullptr)
    {
        DebugStringToFile("Couldn't load physics", 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeKitError);
        return;
    }
    PhysicsKit::InitCooking(nullptr, &gErrorStream);
    SetWorldParticleCollideHook(&WorldParticleCollider::CollideHook);
    // From here on an SDK is certain. The scenes are made before the controller manager, and a
    // PhysicsManager constructed later finds both SDK and scene ready for its default material and
    // reports.
    gSDK->SetParameter(kParamStored98, 0.0f);
    CreateScenes();
    CreateControllerManager();
}

// Takes the kit down while its pieces are still valid: materials and report objects leave the main
// scene before the SDK goes. A second call, or one after a failed start, returns at once.
void PhysicsManager::CleanupClass()
{
    if (gSDK == nullptr)
        return;
    // Only the releasing is wanted here; the saved values are dropped with the vector.
    std::vector<PhysicMaterial::SavedMaterial> saved;
    PhysicMaterial::SaveAndReleaseAll(saved);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DetachReports();
    SetWorldParticleCollideHook(nullptr);
    ReleaseControllerManager();
    PhysicsKit::CloseCooking();
    PhysicsKit::ReleaseSDK(gSDK);
    // The getters must answer null from now on, because a manager destroyed later still runs
    // DetachReports, which would otherwise touch a released scene.
    gSDK = nullptr;
    gMainScene = nullptr;
    gParkingScene = nullptr;
}

// ---- Construction and settings ---------------------------------------------------------------

PhysicsManager::PhysicsManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator),
      m_Gravity(0.0f, -9.81f, 0.0f),
      m_RaycastsHitTriggers(true),
      m_TransformMessagesEnabled(true),
      m_DefaultMaterialPointer(nullptr),
      m_SolverIterationCount(6),
      m_LayerCollisionMatrix(kLayerCount, kAllLayers),
      m_BounceThreshold(2.0f),
      m_SleepVelocity(0.15f),
      m_SleepAngularVelocity(0.14f),
      m_MaxAngularVelocity(7.0f),
      m_MinPenetrationForPenalty(1.0f)
{
    // Collected once, for SetTransformMessagesEnabled to walk twice in every fixed step.
    Object::FindAllDerivedClasses(56, m_ColliderClassIDs, true);
    // Without an SDK the manager still works as a store of settings; the calls below are for the
    // kit's side.
    if (gSDK == nullptr)
        return;
    SetMinPenetrationForPenalty(0.01f);
    ApplyDefaultMaterial();
    SetupReports();
}

// The scene can outlive this manager and holds plain pointers to its report objects, so they are
// detached first. The list nodes belong to the bodies and their records, not to the lists, so the
// lists are emptied before their heads go.
PhysicsManager::~PhysicsManager()
{
    DetachReports();
    for (IntrusiveList& list : m_DepthLists)
        list.Clear();
    m_InterpolationList.Clear();
}

// Gravity and the layer matrix change only in the members here; the scene gets them at the next
// Awake. The default material and the bounce, sleep and maximum angular velocity settings are left
// as they are.
void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.assign(kLayerCount, kAllLayers);
    m_SolverIterationCount = 6;
    if (gSDK != nullptr)
        SetMinPenetrationForPenalty(0.01f);
}

// For settings that the kit keeps in the same form as the manager. The bounce threshold and the
// two sleep velocities are converted on the way, so their getters can't use it.
float PhysicsManager::ParameterOrStored(int parameter, float stored) const
{
    return gSDK != nullptr ? gSDK->GetParameter(parameter) : stored;
}

// The kit takes the threshold with the opposite sign: 2 is stored there as -2, and the getter
// negates it again. Changing one side alone would flip the sign of the value that Transfer saves.
void PhysicsManager::SetBounceThreshold(float value)
{
    m_BounceThreshold = value;
    if (gSDK != nullptr)
        gSDK->SetParameter(PhysicsKit::kParamBounceThreshold, -value);
}

float PhysicsManager::GetBounceThreshold() const
{
    return gSDK != nullptr ? -gSDK->GetParameter(PhysicsKit::kParamBounceThreshold) : m_BounceThreshold;
}

// The kit compares squares, so 0.15 is handed over as 0.0225 and the getter takes the root. A
// negative value therefore reads back as positive while there is an SDK.
void PhysicsManager::SetSleepVelocity(float value)
{
    m_SleepVelocity = value;
    if (gSDK != nullptr)
        gSDK->SetParameter(PhysicsKit::kParamSleepLinearVelocitySquared, value * value);
}

float PhysicsManager::GetSleepVelocity() const
{
    return gSDK != nullptr ? std::sqrt(gSDK->GetParameter(PhysicsKit::kParamSleepLinearVelocitySquared))
                           : m_SleepVelocity;
}

// Squared for the kit in the same way as the linear sleep velocity.
void PhysicsManager::SetSleepAngularVelocity(float value)
{
    m_SleepAngularVelocity = value;
    if (gSDK != nullptr)
        gSDK->SetParameter(PhysicsKit::kParamSleepAngularVelocitySquared, value * value);
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return gSDK != nullptr ? std::sqrt(gSDK->GetParameter(PhysicsKit::kParamSleepAngularVelocitySquared))
                           : m_SleepAngularVelocity;
}

void PhysicsManager::SetMaxAngularVelocity(float value)
{
    m_MaxAngularVelocity = value;
    if (gSDK != nullptr)
        gSDK->SetParameter(PhysicsKit::kParamMaxAngularVelocity, value);
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return ParameterOrStored(PhysicsKit::kParamMaxAngularVelocity, m_MaxAngularVelocity);
}

void PhysicsManager::SetMinPenetrationForPenalty(float value)
{
    m_MinPenetrationForPenalty = value;
    if (gSDK != nullptr)
        gSDK->SetParameter(PhysicsKit::kParamMinPenetrationForPenalty, value);
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return ParameterOrStored(PhysicsKit::kParamMinPenetrationForPenalty, m_MinPenetrationForPenalty);
}

// Held between 1 and 100: 0 becomes 1 and 500 becomes 100. Transfer reads through this setter too,
// so a value from a file obeys the same range.
void PhysicsManager::SetSolverIterationCount(int count)
{
    m_SolverIterationCount = std::min(100, std::max(1, count));
}

// Without a scene only the member changes, and Awake passes it on once there is one.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (gMainScene != nullptr)
        gMainScene->SetGravity(ToKit(gravity));
}

// Keeps the matrix symmetric by writing both rows: for layers 0 and 8 it changes bit 8 of row 0
// and bit 0 of row 8. A layer outside 0 to 31 is ignored, which also keeps the shifts within the
// 32 bits. With both layers the same, one bit is simply written twice.
void PhysicsManager::SetLayerCollision(int layer0, int layer1, bool collide)
{
    if (layer0 < 0 || layer0 >= kLayerCount || layer1 < 0 || layer1 >= kLayerCount)
        return;
    const std::uint32_t bit0 = 1u << layer0, bit1 = 1u << layer1;
    m_LayerCollisionMatrix[layer0] = collide ? (m_LayerCollisionMatrix[layer0] | bit1) : (m_LayerCollisionMatrix[layer0] & ~bit1);
    m_LayerCollisionMatrix[layer1] = collide ? (m_LayerCollisionMatrix[layer1] | bit0) : (m_LayerCollisionMatrix[layer1] & ~bit0);
    if (gMainScene != nullptr)
        gMainScene->SetGroupCollisionFlag(static_cast<std::uint16_t>(layer0), static_cast<std::uint16_t>(layer1), collide);
}

// Null is allowed and brings back the built-in friction values of ApplyDefaultMaterial.
void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    ApplyDefaultMaterial();
}

// ---- Awake and scene set-up ------------------------------------------------------------------

void PhysicsManager::Awake(int awakeMode)
{
    GlobalGameManager::Awake(awakeMode);
    if (gMainScene == nullptr)
        return;
    // Loading and Reset change only the members, and a new scene starts with its own values, so
    // gravity and layers are sent in full each time. RecreateSceneIfEmpty relies on this.
    gMainScene->SetGravity(ToKit(m_Gravity));
    ApplyLayerCollisionMatrix();
    if (GetManagerPointerFromTable(ManagerTable::kPhysicsManager) != nullptr)
        ApplyDefaultMaterial();
}

// Sends each unordered pair once, taking bit j of row i with j not below i. Only that half of the
// matrix counts: if row 8 alone had bit 3 cleared, layers 3 and 8 would still collide, because row
// 3 is the one read. The caller must make sure there is a main scene.
void PhysicsManager::ApplyLayerCollisionMatrix()
{
    for (int i = 0; i < kLayerCount; ++i)
    {
        for (int j = i; j < kLayerCount; ++j)
        {
            const bool collide = (m_LayerCollisionMatrix[i] & (1u << j)) != 0;
            gMainScene->SetGroupCollisionFlag(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j), collide);
        }
    }
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // Resolved before the scene test, so that GetDefaultMaterial answers correctly even without a
    // scene. The plain pointer is a cache and is renewed only by another call.
    m_DefaultMaterialPointer = m_DefaultMaterial.Resolve();
    if (gMainScene == nullptr)
        return;
    if (m_DefaultMaterialPointer != nullptr)
    {
        m_DefaultMaterialPointer->CopyToDefaultMaterial();
        return;
    }
    // With no default material, material 0 gets fixed friction of 0.6. It is loaded into the
    // existing material, so shapes that name index 0 need no change.
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    if (PhysicsKit::Material* material = gMainScene->GetMaterialFromIndex(0))
        material->LoadFromDesc(desc);
}

// Safe to repeat, as old report objects are detached and destroyed before new ones are made.
void PhysicsManager::SetupReports()
{
    DetachReports();
    if (gMainScene == nullptr)
        return;
    // The report objects fill m_Reports during a step, and DeliverPhysicsReports empties it into
    // messages afterwards. m_Reports is declared before them in the class, so it is destroyed
    // after them.
    m_TriggerMessage.reset(new TriggerMessage(m_Reports.triggers));
    m_ContactMessage.reset(new ContactMessage(m_Reports));
    m_BrokenJointMessage.reset(new BrokenJointMessage(m_Reports.jointBreaks));
    gMainScene->SetUserTriggerReport(m_TriggerMessage.get());
    gMainScene->SetUserContactReport(m_ContactMessage.get());
    gMainScene->SetUserNotify(m_BrokenJointMessage.get());
}

// Only this manager's own report objects leave the scene: another manager may have its own there.
void PhysicsManager::DetachReports()
{
    if (gMainScene != nullptr)
    {
        // If this manager has no report object, its null matches only an empty slot, so another
        // manager's object still stays in place.
        if (gMainScene->GetUserTriggerReport() == m_TriggerMessage.get())
            gMainScene->SetUserTriggerReport(nullptr);
        if (gMainScene->GetUserContactReport() == m_ContactMessage.get())
            gMainScene->SetUserContactReport(nullptr);
        if (gMainScene->GetUserNotify() == m_BrokenJointMessage.get())
            gMainScene->SetUserNotify(nullptr);
    }
    // Destroyed only now that the scene no longer points to them.
    m_TriggerMessage.reset();
    m_ContactMessage.reset();
    m_BrokenJointMessage.reset();
}

// ---- Bodies ----------------------------------------------------------------------------------

void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    // Works on the shared message handler, so it affects all objects of these classes. It is a
    // plain switch and does not count calls: enabling once undoes any number of disables.
    MessageHandler& handler = GetMessageHandler();
    for (int classID : m_ColliderClassIDs)
        handler.SetMessageEnabled(classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

// Files a body by its number of parents so that WriteBackBodies can go from parents to children.
// 62 parents give list 62; 63 or 200 both give list 63, where order among nested bodies is no
// longer assured. The count must not be negative.
int PhysicsManager::AddToDepthList(int parentCount, ListNode<Rigidbody>& node)
{
    int depth = parentCount;
    if (depth > kMaxDepth)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthListCount - 1;
    }
    m_DepthLists[depth].PushBack(node);
    return depth;
}

// Copies actor poses to transforms list by list, from depth 0 up, since setting a parent
// afterwards would carry its children along. Sleeping bodies are skipped, as are those whose
// transform drives the body.
void PhysicsManager::WriteBackBodies()
{
    for (IntrusiveList& list : m_DepthLists)
    {
        for (IntrusiveListNode* node = list.Begin(); node != list.End();)
        {
            // Fetched before the pose is set, so the walk can go on even if this node leaves its
            // list meanwhile.
            IntrusiveListNode* next = node->GetNext();
            Rigidbody& body = *static_cast<ListNode<Rigidbody>*>(node)->GetOwner();
            PhysicsKit::Actor* actor = body.GetActor();
            Transform* transform = body.QueryComponent<Transform>();
            if (actor != nullptr && transform != nullptr && !actor->IsSleeping() && !body.IsTransformDriven())
                transform->SetPositionAndRotation(FromKit(actor->GetGlobalPosition()),
                                                  FromKit(actor->GetGlobalOrientationQuat()));
            node = next;
        }
    }
}

// Parents first, like the write-back: a child set before its parent would be moved again by it.
void PhysicsManager::CollectInterpolatedBodies(bool awakeOnly)
{
    m_InterpolationOrder.clear();
    for (IntrusiveListNode* node = m_InterpolationList.Begin(); node != m_InterpolationList.End();
         node = node->GetNext())
    {
        InterpolationRecord* record = static_cast<ListNode<InterpolationRecord>*>(node)->GetOwner();
        PhysicsKit::Actor* actor = record->body->GetActor();
        if (actor == nullptr || (awakeOnly && actor->IsSleeping()))
            continue;
        m_InterpolationOrder.push_back(record);
    }
    // The stable sort keeps bodies of equal depth in list order, so the result doesn't change from
    // call to call.
    std::stable_sort(m_InterpolationOrder.begin(), m_InterpolationOrder.end(),
                     [](const InterpolationRecord* a, const InterpolationRecord* b) {
                         return a->body->GetDepth() < b->body->GetDepth();
                     });
}

// ---- The simulation --------------------------------------------------------------------------

void PhysicsManager::ClaimReports()
{
    // Another manager made since (a temporary one, say) may have put its report objects there.
    if (gMainScene->GetUserContactReport() != m_ContactMessage.get() || m_ContactMessage == nullptr)
        SetupReports();
}

// Steps by no time, so contacts and triggers can be reported while time stands still. Poses are
// not written back. ClaimReports comes first, or the records could land in another manager's
// queues.
void PhysicsManager::SimulateZeroStep()
{
    if (gMainScene == nullptr)
        return;
    ClaimReports();
    gMainScene->Simulate(0.0f);
    gMainScene->FlushStream();
    gMainScene->FetchResults(1, true, nullptr);
    // Delivered at once: held until time runs again, the records would outlive what they name.
    DeliverPhysicsReports(m_Reports);
}

// Undoes the last Interpolate before fixed steps run, so they start from the real simulated poses
// and not from the ones made for display. It uses the call without notification, as the actors are
// already there. Sleeping bodies are left out.
void PhysicsManager::ResetInterpolatedPoses()
{
    if (gMainScene == nullptr)
        return;
    CollectInterpolatedBodies(true);
    for (InterpolationRecord* record : m_InterpolationOrder)
    {
        PhysicsKit::Actor& actor = *record->body->GetActor();
        if (Transform* transform = record->body->QueryComponent<Transform>())
            transform->SetPositionAndRotationWithoutNotification(FromKit(actor.GetGlobalPosition()),
                                                                 FromKit(actor.GetGlobalOrientationQuat()));
    }
}

void PhysicsManager::Simulate()
{
    if (gMainScene == nullptr)
        return;
    // The pose before the step becomes the start of the blend in Interpolate, so it must be taken
    // ahead of Simulate. Extrapolated bodies need no start pose, but their teleported mark is
    // cleared as well.
    for (IntrusiveListNode* node = m_InterpolationList.Begin(); node != m_InterpolationList.End();
         node = node->GetNext())
    {
        InterpolationRecord& record = *static_cast<ListNode<InterpolationRecord>*>(node)->GetOwner();
        record.teleported = 0;
        PhysicsKit::Actor* actor = record.body->GetActor();
        if (record.body->GetInterpolation() == Rigidbody::kInterpolate && actor != nullptr)
        {
            record.position = FromKit(actor->GetGlobalPosition());
            record.rotation = FromKit(actor->GetGlobalOrientationQuat());
        }
    }
    // Nothing here steps the parking scene, so its deferred releases are flushed by hand once per
    // fixed step.
    gParkingScene->FlushDeferredReleases();

    ClaimReports();
    TimeManager* time = GetTimeManagerPtr();
    // The results are fetched before anything reads poses or reports, so the three calls keep this
    // order.
    gMainScene->Simulate(time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedDeltaTime);
    gMainScene->FlushStream();
    gMainScene->FetchResults(1, true, nullptr);

    // These poses come from the actors, so colliders must not take the transform change as a move
    // and pass it back to the kit.
    SetTransformMessagesEnabled(false);
    WriteBackBodies();
    SetTransformMessagesEnabled(true);

    // Comes after the messages are enabled again, so that a script moving an object in its
    // callback still reaches the colliders.
    DeliverPhysicsReports(m_Reports);
}

void PhysicsManager::AfterScriptUpdate()
{
    CharacterController::UpdateControllers();
}

// Places awake bodies between or beyond fixed steps, for display only: the actors are not touched.
void PhysicsManager::Interpolate()
{
    if (gMainScene == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // In double: both times grow without bound, and as floats their difference loses precision.
    const double elapsed = time->GetCurTime() - time->GetFixedTime().curFrameTime;
    // Subtracted in double above; the small difference then fits a float without trouble.
    const float t = static_cast<float>(elapsed);
    const float fixedDelta = time->GetFixedDeltaTime();
    // The share of the fixed step that has passed: 0.005 s of a 0.02 s step gives 0.25. It is held
    // between 0 and 1, so a late frame stops at the newest pose, and a step length of 0 gives 1.
    const float a = std::min(1.0f, std::max(0.0f, fixedDelta > 0.0f ? t / fixedDelta : 1.0f));

    SetTransformMessagesEnabled(false);
    CollectInterpolatedBodies(true);
    for (InterpolationRecord* record : m_InterpolationOrder)
    {
        // The saved pose belongs to the place before the jump, and blending from it would sweep
        // the body across the gap. New records start with the mark set, as they have no saved pose
        // yet.
        if (record->teleported != 0)
            continue;
        Rigidbody& body = *record->body;
        PhysicsKit::Actor& actor = *body.GetActor();
        const Vector3f p = FromKit(actor.GetGlobalPosition());
        const Quaternionf q = FromKit(actor.GetGlobalOrientationQuat());
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // With a at 0.25 the position is a quarter of the newest pose and three quarters of
            // the one before the step, so display runs up to one step behind.
            position = p * a + record->position * (1.0f - a);
            rotation = Slerp(record->rotation, q, a);
        }
        else
        {
            // Extrapolation goes on from the newest pose for the time passed, without the limit
            // put on a: 4 m/s for 0.005 s adds 0.02.
            position = p + FromKit(actor.GetLinearVelocity()) * t;
            Quaternionf turn;
            RotationAboutAngularVelocity(FromKit(actor.GetAngularVelocity()), t, turn);
            // The turn stands on the left because the angular velocity is in world space.
            rotation = turn * q;
        }
        if (Transform* transform = body.QueryComponent<Transform>())
            transform->SetPositionAndRotation(position, rotation);
    }
    SetTransformMessagesEnabled(true);
}

// Swaps an empty main scene for a new one after a level's objects are gone. A single actor, joint
// or controller left in it prevents this, as it would be lost with the old scene.
void PhysicsManager::RecreateSceneIfEmpty()
{
    if (gMainScene == nullptr)
        return;
    if (gMainScene->GetNbActors() != 0 || gMainScene->GetNbJoints() != 0 || gMainScene->GetNbControllers() != 0)
        return;
    std::vector<PhysicMaterial::SavedMaterial> saved;
    // The kit materials live in the old scene, so their values are saved and they are released
    // before it goes; report objects are detached for the same reason.
    PhysicMaterial::SaveAndReleaseAll(saved);
    DetachReports();
    gSDK->ReleaseScene(*gMainScene);
    gMainScene = nullptr;
    CreateScenes();
    SetupReports();
    // Needs the new scene, as each material is created again in it.
    for (PhysicMaterial::SavedMaterial& material : saved)
        material.material->RestoreFromDesc(material.desc);
    // Brings the new scene this manager's gravity, layer pairs and default material.
    Awake(0);
    BuildSettings* build = GetBuildSettingsPtr();
    // These two parameters are set only here, so they take effect from the first rebuild on, and
    // only for builds of version 2.7a1 or newer.
    if (build != nullptr && build->GetVersionNumber() >= VersionStringToNumber("2.7a1"))
    {
        gSDK->SetParameter(kParamStored8, 1.0f);
        gSDK->SetParameter(kParamStored73, 0.01f);
    }
}

// ---- Serialization ---------------------------------------------------------------------------

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

    // Five settings live in the kit: written from their getters, read into their setters.
    struct KitSetting
    {
        const char* name;
        float (PhysicsManager::*get)() const;
        void (PhysicsManager::*set)(float);
    };
    static const KitSetting kKitSettings[] = {
        {"m_BounceThreshold", &PhysicsManager::GetBounceThreshold, &PhysicsManager::SetBounceThreshold},
        {"m_SleepVelocity", &PhysicsManager::GetSleepVelocity, &PhysicsManager::SetSleepVelocity},
        {"m_SleepAngularVelocity", &PhysicsManager::GetSleepAngularVelocity, &PhysicsManager::SetSleepAngularVelocity},
        {"m_MaxAngularVelocity", &PhysicsManager::GetMaxAngularVelocity, &PhysicsManager::SetMaxAngularVelocity},
        {"m_MinPenetrationForPenalty", &PhysicsManager::GetMinPenetrationForPenalty,
         &PhysicsManager::SetMinPenetrationForPenalty},
    };
    // The value starts as the current setting, so a read that leaves it untouched sets the same
    // value again. Going through the setters also applies the sign change and the squaring on the
    // kit's side.
    for (const KitSetting& setting : kKitSettings)
    {
        float value = (this->*setting.get)();
        transfer.Transfer(value, setting.name);
        if (transfer.IsReading())
            (this->*setting.set)(value);
    }

    std::int32_t iterations = m_SolverIterationCount;
    transfer.Transfer(iterations, "m_SolverIterationCount");
    if (transfer.IsReading())
        SetSolverIterationCount(iterations);
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    // Pads after the single bool so that the matrix starts aligned; moving or dropping it would
    // change the stored layout.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Every row is read by layer number: a short matrix from a file lets the missing layers collide.
    if (transfer.IsReading() && m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

IMPLEMENT_CLASS_HAS_INIT(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
