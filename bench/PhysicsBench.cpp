// Physics: 1,000 boxes, spheres and capsules dropped in a block onto a floor and piling up over 300
// steps of 0.02 s, every pair reporting its contacts.
//
// Kit_Step (the kit's simulate and fetch, reports to a counting object) against RawBullet_Step
// (the same scene made with Bullet directly, stepped the same way): ratio at most 1.3.
// Manager_Simulate (PhysicsManager::Simulate: the step, the write-back of every awake body to its
// transform and the delivery of every report to a native component) against
// KitStep_WritingTransforms (the kit's step of the same scene and a loop writing every awake body's
// pose into the same transforms, with the transform messages off as in the write-back, the queued
// reports dropped): ratio at most 1.3.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
const int kBodies = 1000;
// One benchmark iteration is one step. kSteps is both the Iterations count and the divisor of the
// per-step counters, so the two have to change together or the averages come out wrong.
const int kSteps = 300;
// Manager_Simulate passes no step to PhysicsManager::Simulate, so this value reaches just the
// loops that step the kit or Bullet themselves.
const float kStep = 0.02f;

// The values double as indices: RawScene picks shapes[1 + kind] and EngineScene picks
// colliders[kind]. A new or moved entry has to be carried into both tables and into the divisor in
// KindOf.
enum Kind
{
    kBox,
    kSphere,
    kCapsule,
};

// Deals the kinds out in turn, which gives 334 boxes, 333 spheres and 333 capsules. Because 100 %
// 3 is 1, the kind also changes from one layer to the next: body 237 is a box and body 337, right
// above it, a sphere.
Kind KindOf(int i)
{
    return static_cast<Kind>(i % 3);
}

// A block of 10 x 10 x 10, a little apart and jittered so that the pile does not stay a column.
PhysicsKit::Vec3 StartOf(int i)
{
    // The units digit of i gives x, the tens z and the hundreds the layer. Body 237 has x = 7, z =
    // 3, y = 2 and a jitter of 0.1, so it starts at (2.85, 3.2, -1.75).
    const int x = i % 10, z = (i / 10) % 10, y = i / 100;
    // The jitter runs from -0.1 to 0.1 in steps of 0.05. Neighbours along x therefore start at
    // least 0.95 apart, more than the 0.8 width of a box, so no two bodies overlap before the
    // first step.
    const float jitter = 0.05f * static_cast<float>((i * 7) % 5 - 2);
    return PhysicsKit::Vec3{1.1f * (x - 4.5f) + jitter, 1.0f + 1.1f * y, 1.1f * (z - 4.5f) - jitter};
}

// ---- The kit ---------------------------------------------------------------------------------

class CountingReports : public PhysicsKit::ContactReport, public PhysicsKit::TriggerReport
{
public:
    // Called back by the kit with one pair of actors at a time. It walks the shape pairs to add up
    // their contact points, so the reports are read and not just received; pairs counts the calls.
    void OnContactNotify(const PhysicsKit::ContactPair& pair, std::uint32_t events) override
    {
        for (std::uint32_t i = 0; i < pair.shapePairCount; ++i)
            points += pair.shapePairs[i].pointCount;
        ++pairs;
    }
    void OnTrigger(PhysicsKit::Shape&, PhysicsKit::Shape&, int) override {}
    std::size_t pairs = 0;
    std::size_t points = 0;
};

// Swallows whatever the SDK prints or reports, so that console output does not mix with the
// benchmark's results or its timing.
class SilentOutput : public PhysicsKit::OutputStream
{
public:
    void ReportError(int, const char*, const char*, int) override {}
    int ReportAssertViolation(const char*, const char*, int) override { return 0; }
    void Print(const char*) override {}
};

// Builds the pile through the kit's own interface, with no game objects involved. Construction
// happens outside the timed loop, and Step is what gets measured.
struct KitScene
{
    KitScene()
    {
        sdk = PhysicsKit::CreateSDK(PhysicsKit::kSDKVersion, nullptr, &output, PhysicsKit::SDKDesc());
        PhysicsKit::SceneDesc desc;
        desc.flags = 0x40;
        desc.gravity = PhysicsKit::Vec3{0, -9.81f, 0};
        scene = sdk->CreateScene(desc);
        PhysicsKit::MaterialDesc material;
        material.dynamicFriction = 0.6f;
        scene->GetMaterialFromIndex(0)->LoadFromDesc(material);
        // The floor and the bodies are all put in group 2, so this single entry covers body
        // against body as well as body against floor.
        scene->SetActorGroupPairFlags(2, 2, PhysicsKit::kNotifyAll);
        scene->SetUserContactReport(&reports);

        PhysicsKit::BoxShapeDesc floor;
        // Kit box dimensions are half extents: this floor is 50 x 1 x 50, matching the full size
        // EngineScene passes to SetSize. With its centre at y = -0.5 its top lies at y = 0.
        floor.dimensions = PhysicsKit::Vec3{25, 0.5f, 25};
        PhysicsKit::ActorDesc floorDesc;
        floorDesc.globalPose = PhysicsKit::Pose{PhysicsKit::Quat{0, 0, 0, 1}, PhysicsKit::Vec3{0, -0.5f, 0}};
        floorDesc.shapes.push_back(&floor);
        floorDesc.group = 2;
        scene->CreateActor(floorDesc);
        for (int i = 0; i < kBodies; ++i)
        {
            PhysicsKit::BoxShapeDesc box;
            box.dimensions = PhysicsKit::Vec3{0.4f, 0.4f, 0.4f};
            PhysicsKit::SphereShapeDesc sphere;
            sphere.radius = 0.4f;
            PhysicsKit::CapsuleShapeDesc capsule;
            capsule.radius = 0.3f;
            capsule.height = 0.4f;
            // All three descriptors are filled for each body and one is chosen. The casts give the
            // branches a common pointer type, which the conditional operator needs for unrelated
            // derived classes.
            const PhysicsKit::ShapeDesc* shape = KindOf(i) == kBox      ? static_cast<PhysicsKit::ShapeDesc*>(&box)
                                                 : KindOf(i) == kSphere ? static_cast<PhysicsKit::ShapeDesc*>(&sphere)
                                                                        : &capsule;
            // The actor descriptor holds plain pointers to the body and shape descriptors, so
            // these locals must stay alive until CreateActor returns.
            PhysicsKit::BodyDesc body;
            body.mass = 1.0f;
            PhysicsKit::ActorDesc actor;
            actor.globalPose = PhysicsKit::Pose{PhysicsKit::Quat{0, 0, 0, 1}, StartOf(i)};
            actor.body = &body;
            actor.group = 2;
            actor.shapes.push_back(shape);
            scene->CreateActor(actor);
        }
    }
    // Members are destroyed after this body has run, so output and reports, whose addresses the
    // SDK and scene were given, still exist while the SDK is released.
    ~KitScene() { PhysicsKit::ReleaseSDK(sdk); }

    // KitStep_WritingTransforms repeats these three calls with the same arguments; a change here
    // belongs there too, or the two loops no longer step alike.
    void Step()
    {
        scene->Simulate(kStep);
        scene->FlushStream();
        scene->FetchResults(1, true, nullptr);
    }

    SilentOutput output;
    CountingReports reports;
    PhysicsKit::SDK* sdk;
    PhysicsKit::Scene* scene;
};

void Kit_Step(benchmark::State& state)
{
    KitScene kit;
    for (auto _ : state)
        kit.Step();
    state.counters["reported_pairs_per_step"] = static_cast<double>(kit.reports.pairs) / kSteps;
}
BENCHMARK(Kit_Step)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

// ---- Bullet directly -------------------------------------------------------------------------

// The kit's settings by hand: one step per call, its solver iterations, sleep thresholds and
// delay, friction 0.6, angular damping 0.05 per second.
struct RawScene
{
    // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so it must
    // stay declared after them: members are built in declaration order and destroyed in reverse.
    RawScene() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 4;
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        shapes.emplace_back(new btBoxShape(btVector3(25, 0.5f, 25)));
        // Bullet multiplies the frictions of two touching bodies, so 1.0 on the floor leaves a
        // body of 0.6 resting on it with 0.6.
        Add(shapes.back().get(), 0.0f, btVector3(0, -0.5f, 0), 1.0f);
        // The order follows Kind, after the floor in slot 0: body 5 is a capsule (kind 2) and
        // takes shapes[3]. Bodies of one kind share one shape object.
        shapes.emplace_back(new btBoxShape(btVector3(0.4f, 0.4f, 0.4f)));
        shapes.emplace_back(new btSphereShape(0.4f));
        shapes.emplace_back(new btCapsuleShape(0.3f, 0.4f));
        for (int i = 0; i < kBodies; ++i)
        {
            const PhysicsKit::Vec3 p = StartOf(i);
            Add(shapes[1 + KindOf(i)].get(), 1.0f, btVector3(p.x, p.y, p.z), 0.6f);
        }
    }
    ~RawScene()
    {
        // The bodies vector is declared last and so is freed before the world. Without this loop
        // the world would still hold pointers to deleted bodies when its own destructor walks
        // them.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    void Add(btCollisionShape* shape, float mass, const btVector3& position, float friction)
    {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a body static in Bullet, as for the floor, and its inertia then stays zero.
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = friction;
        // Bullet scales angular velocity by (1 - damping) to the power of the step time. With
        // damping 1 - exp(-0.05), about 0.0488, that is exp(-0.05 * 0.02), or a factor of about
        // 0.999 per step.
        info.m_angularDamping = 1.0f - std::exp(-0.05f);
        info.m_linearSleepingThreshold = 0.15f;
        info.m_angularSleepingThreshold = 0.14f;
        bodies.emplace_back(new btRigidBody(info));
        // There is no motion state to supply a start pose, so it is set here, before addRigidBody
        // enters the body into the broadphase with bounds taken from its transform.
        bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        world.addRigidBody(bodies.back().get());
    }

    void Step()
    {
        // gDeactivationTime is one global for the whole process, so it is changed only around the
        // step and then restored for other Bullet worlds. About 0.4 s means some 20 slow steps
        // before a body may sleep.
        const btScalar saved = gDeactivationTime;
        gDeactivationTime = 0.39999998f;
        // With 0 as the maximum of substeps Bullet takes one step of exactly the time passed,
        // without interpolating or carrying a remainder into the next call.
        world.stepSimulation(kStep, 0, kStep);
        gDeactivationTime = saved;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void RawBullet_Step(benchmark::State& state)
{
    RawScene raw;
    for (auto _ : state)
        raw.Step();
}
BENCHMARK(RawBullet_Step)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

// ---- The engine ------------------------------------------------------------------------------

// Counts the collision messages its game object receives.
class ContactCounter : public Component
{
    REGISTER_DERIVED_CLASS(ContactCounter, Component, 196)
public:
    explicit ContactCounter(BaseAllocator* allocator) : Component(allocator) {}
    std::uint32_t GetSupportedMessages() override { return kHasCollisionStay | kHasCollisionEnterExit; }
    static void InitializeClass()
    {
        // Enter, stay and exit all go to the same Count handler, so the total is of messages
        // delivered, not of distinct contacts.
        for (const MessageIdentifier* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit})
            GameObject::RegisterMessageHandler(kClassID, *message, &Count, kCollisionParameterClass);
    }
    static void CleanupClass() {}
    static void Count(Object*, int, MessageData&) { ++messages; }
    // Shared by the counters on all objects and kept between benchmarks, which is why
    // Manager_Simulate zeroes it before its loop.
    static std::size_t messages;
};
std::size_t ContactCounter::messages = 0;
IMPLEMENT_CLASS_HAS_INIT(ContactCounter)

void InitializeEngineOnce()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterClass_ContactCounter();
    InitializeEngine();
    InitializeEngineGraphics();
    ManagerTable& table = GetManagerTable();
    for (int slot : {ManagerTable::kTimeManager, ManagerTable::kPhysicsManager, ManagerTable::kTagManager})
    {
        // Only empty slots are filled, so a manager that already exists is kept along with its
        // state.
        if (table.managers[slot] == nullptr)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}

// The same pile built from game objects. bodies[i] and transforms[i] belong to the same body,
// while objects also holds the floor in front, so body i is objects[i + 1].
struct EngineScene
{
    EngineScene()
    {
        InitializeEngineOnce();
        GameObject& floor = CreateGameObjectWithComponents("Floor", {"Transform", "BoxCollider", "ContactCounter"});
        floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(50, 1, 50));
        floor.QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0));
        objects.push_back(&floor);
        const char* colliders[] = {"BoxCollider", "SphereCollider", "CapsuleCollider"};
        for (int i = 0; i < kBodies; ++i)
        {
            GameObject& go = CreateGameObjectWithComponents(
                "Body", {"Transform", "Rigidbody", colliders[KindOf(i)], "ContactCounter"});
            if (KindOf(i) == kBox)
                go.QueryComponent<BoxCollider>()->SetSize(Vector3f(0.8f, 0.8f, 0.8f));
            else if (KindOf(i) == kSphere)
                go.QueryComponent<SphereCollider>()->SetRadius(0.4f);
            else
            {
                go.QueryComponent<CapsuleCollider>()->SetRadius(0.3f);
                // The collider's height includes the round ends: 0.4 between the cap centres, as
                // in the other two scenes, plus twice the radius of 0.3 makes 1.0.
                go.QueryComponent<CapsuleCollider>()->SetHeight(1.0f);
            }
            go.QueryComponent<Transform>()->SetPosition(FromKit(StartOf(i)));
            objects.push_back(&go);
            bodies.push_back(go.QueryComponent<Rigidbody>());
            transforms.push_back(go.QueryComponent<Transform>());
        }
    }
    ~EngineScene()
    {
        // The engine and its physics manager outlive this scene, so the objects must go, or the
        // next benchmark would step this pile along with its own.
        for (GameObject* go : objects)
            DestroyObjectNow(go, true);
    }

    std::vector<GameObject*> objects;
    std::vector<Rigidbody*> bodies;
    std::vector<Transform*> transforms;
};

void Manager_Simulate(benchmark::State& state)
{
    // The scene has to come before GetPhysicsManager, because its constructor is what starts the
    // engine and fills the manager slots.
    EngineScene scene;
    PhysicsManager& manager = GetPhysicsManager();
    ContactCounter::messages = 0;
    for (auto _ : state)
        manager.Simulate();
    state.counters["messages_per_step"] = static_cast<double>(ContactCounter::messages) / kSteps;
}
BENCHMARK(Manager_Simulate)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

void KitStep_WritingTransforms(benchmark::State& state)
{
    EngineScene engine;
    PhysicsManager& manager = GetPhysicsManager();
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    PhysicsReportQueues& reports = manager.GetReportQueues();
    for (auto _ : state)
    {
        scene.Simulate(kStep);
        scene.FlushStream();
        scene.FetchResults(1, true, nullptr);
        // Written as the simulation's own poses: with the bodies' transform messages on, every
        // write would teleport its body back into the kit and keep the whole pile awake.
        manager.SetTransformMessagesEnabled(false);
        for (int i = 0; i < kBodies; ++i)
        {
            // Sleeping bodies are skipped, so this loop gets cheaper as the pile settles.
            const PhysicsKit::Actor& actor = *engine.bodies[i]->GetActor();
            if (!actor.IsSleeping())
                engine.transforms[i]->SetPositionAndRotation(FromKit(actor.GetGlobalPosition()),
                                                             FromKit(actor.GetGlobalOrientationQuat()));
        }
        manager.SetTransformMessagesEnabled(true);
        // The reports the kit queued for the manager are dropped undelivered.
        reports.triggers.clear();
        // Only the count is reset; the stored contact entries are left in place.
        reports.contactCount = 0;
    }
}
BENCHMARK(KitStep_WritingTransforms)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
} // namespace
