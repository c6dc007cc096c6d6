/*
 * Gives a test a fresh SDK and scene and records what they report. The fixture's SetUp wires the
 * three recorders to the SDK and the scene, the Make functions turn shape descriptors into actors,
 * and Step runs the simulation so that the recorders fill up. Tests then query the recorders by
 * actor or shape. Records add up over all steps until SetUp or the test clears them, and they hold
 * raw pointers into the scene, which end with TearDown.
 */
#pragma once
// Test support for the physics kit: an SDK and scene per test with the engine's usual settings
// (gravity, material 0 with friction 0.6, every contact event reported), recorders for the error
// stream and the reports, and builders for the bodies the tests drop.

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace PhysicsKitTest
{
using namespace PhysicsKit;

// Seconds per step, so 50 steps make one second and a speed of 5 moves a body 0.1 per step.
const float kStep = 0.02f;

// Errors and assert violations land in the same list, so a search does not tell them apart. Code
// and source position are dropped, and tests match on the message text.
class RecordingOutput : public OutputStream
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override
    {
        errors.push_back(message);
    }
    int ReportAssertViolation(const char* message, const char* file, int line) override
    {
        errors.push_back(message);
        return 0;
    }
    void Print(const char* message) override {}

    // A substring match, so a test can look for the name of the refused call without knowing the
    // whole message.
    bool HasErrorContaining(const std::string& text) const
    {
        for (const std::string& error : errors)
        {
            if (error.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<std::string> errors;
};

struct ContactEventRecord
{
    Actor* actors[2];
    std::uint32_t events;
    // Points of all shape pairs in one flat list; which shape pair a point came from is not kept.
    std::vector<ContactPoint> points;
};

class ContactRecorder : public ContactReport
{
public:
    // Copies the points out of the pair, so a test can still read them after the step that
    // reported them.
    void OnContactNotify(const ContactPair& pair, std::uint32_t events) override
    {
        ContactEventRecord record{{pair.actors[0], pair.actors[1]}, events, {}};
        for (std::uint32_t i = 0; i < pair.shapePairCount; ++i)
        {
            for (std::uint32_t j = 0; j < pair.shapePairs[i].pointCount; ++j)
                record.points.push_back(pair.shapePairs[i].points[j]);
        }
        records.push_back(record);
    }

    // The events reported for a pair of actors (either order) in record order.
    std::vector<std::uint32_t> EventsOf(Actor* a, Actor* b) const
    {
        // A pair without records gives an empty list, which tests use to state that nothing was
        // reported.
        std::vector<std::uint32_t> out;
        for (const ContactEventRecord& r : records)
        {
            if ((r.actors[0] == a && r.actors[1] == b) || (r.actors[0] == b && r.actors[1] == a))
                out.push_back(r.events);
        }
        return out;
    }

    std::vector<ContactEventRecord> records;
};

struct TriggerEventRecord
{
    Shape* trigger;
    Shape* other;
    int status;
};

class TriggerRecorder : public TriggerReport
{
public:
    void OnTrigger(Shape& triggerShape, Shape& otherShape, int status) override
    {
        records.push_back(TriggerEventRecord{&triggerShape, &otherShape, status});
    }
    // Unlike EventsOf, the order matters: a record with trigger and other swapped does not match.
    std::vector<int> StatusesOf(Shape* trigger, Shape* other) const
    {
        std::vector<int> out;
        for (const TriggerEventRecord& r : records)
        {
            if (r.trigger == trigger && r.other == other)
                out.push_back(r.status);
        }
        return out;
    }

    std::vector<TriggerEventRecord> records;
};

inline Pose At(float x, float y, float z)
{
    // The quaternion lists w last, so 0, 0, 0, 1 is no rotation.
    return Pose{Quat{0, 0, 0, 1}, Vec3{x, y, z}};
}

inline Pose At(float x, float y, float z, const Quat& rotation)
{
    return Pose{rotation, Vec3{x, y, z}};
}

// Takes half extents: Box(0.5f, 0.5f, 0.5f) is a cube 1 wide that rests on y = 0 with its centre
// at 0.5.
inline BoxShapeDesc Box(float hx, float hy, float hz, const Pose& local = IdentityPose())
{
    BoxShapeDesc desc;
    desc.dimensions = Vec3{hx, hy, hz};
    desc.localPose = local;
    return desc;
}

inline SphereShapeDesc Sphere(float radius, const Pose& local = IdentityPose())
{
    SphereShapeDesc desc;
    desc.radius = radius;
    desc.localPose = local;
    return desc;
}

inline CapsuleShapeDesc Capsule(float radius, float height, const Pose& local = IdentityPose())
{
    CapsuleShapeDesc desc;
    desc.radius = radius;
    desc.height = height;
    desc.localPose = local;
    return desc;
}

inline float Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class KitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests with a table of cases call TearDown and SetUp again on the same fixture object, so
        // the recorders may still hold the previous case's records.
        output.errors.clear();
        contacts.records.clear();
        triggers.records.clear();
        sdk = CreateSDK(kSDKVersion, nullptr, &output, SDKDesc());
        // A fatal failure in SetUp makes the test framework skip the test body, so tests need not
        // check the pointers themselves.
        ASSERT_NE(nullptr, sdk);
        SceneDesc sceneDesc;
        sceneDesc.flags = 0x40;
        sceneDesc.gravity = Vec3{0.0f, -9.81f, 0.0f};
        scene = sdk->CreateScene(sceneDesc);
        ASSERT_NE(nullptr, scene);
        MaterialDesc material;
        material.dynamicFriction = 0.6f;
        material.staticFriction = 0.6f;
        scene->GetMaterialFromIndex(0)->LoadFromDesc(material);
        // Sets both orders of groups 0 to 2, nine calls in all. A test that uses a higher group
        // has to set its flags itself.
        for (std::uint16_t a = 0; a < 3; ++a)
        {
            for (std::uint16_t b = 0; b < 3; ++b)
                scene->SetActorGroupPairFlags(a, b, kNotifyAll);
        }
        // The recorders are members of the fixture, so they outlive the scene, which goes away in
        // TearDown.
        scene->SetUserContactReport(&contacts);
        scene->SetUserTriggerReport(&triggers);
    }

    // Releases the SDK without a separate call for the scene. Pointers to the old scene, actors
    // and shapes must not be used afterwards.
    void TearDown() override { ReleaseSDK(sdk); }

    // Starts a step, flushes it and waits for its results before the next begins, so when this
    // returns the reports of all steps are in the recorders.
    void Step(int count = 1, float dt = kStep)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->Simulate(dt);
            scene->FlushStream();
            scene->FetchResults(1, true, nullptr);
        }
    }

    Actor* MakeStatic(const ShapeDesc& shape, const Pose& pose = IdentityPose())
    {
        ActorDesc desc;
        desc.globalPose = pose;
        // The descriptor takes the address of the caller's shape. Callers often pass a temporary,
        // which lives just until the full call expression ends.
        desc.shapes.push_back(&shape);
        return scene->CreateActor(desc);
    }

    // A dynamic body of the given mass whose mass distribution comes from its shapes.
    Actor* MakeDynamic(const std::vector<const ShapeDesc*>& shapes, const Pose& pose, float mass = 1.0f)
    {
        BodyDesc body;
        body.mass = mass;
        ActorDesc desc;
        desc.globalPose = pose;
        // Having a body is what makes the actor dynamic; MakeStatic leaves it unset.
        desc.body = &body;
        desc.shapes = shapes;
        return scene->CreateActor(desc);
    }

    Actor* MakeDynamic(const ShapeDesc& shape, const Pose& pose, float mass = 1.0f)
    {
        return MakeDynamic(std::vector<const ShapeDesc*>{&shape}, pose, mass);
    }

    // The ground: a static box whose top face is at y = 0.
    Actor* MakeGround()
    {
        // Half the height is 0.5 and the centre is placed at y = -0.5, which puts the top face at
        // 0.
        static const BoxShapeDesc ground = Box(10.0f, 0.5f, 10.0f);
        return MakeStatic(ground, At(0.0f, -0.5f, 0.0f));
    }

    RecordingOutput output;
    ContactRecorder contacts;
    TriggerRecorder triggers;
    SDK* sdk = nullptr;
    Scene* scene = nullptr;
};
} // namespace PhysicsKitTest
