#pragma once
// Test support for the physics integration: a component that records the physics messages its game
// object receives, a fixture with a fresh physics manager per test and builders for the bodies
// and colliders the tests drop, a host clock the tests advance, and the script trace.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MonoBehaviour;
class Rigidbody;

// Records "<game object>.<message>(<other game object>)" for the collision, trigger and joint
// messages, and counts the "OnTransformChanged" messages its game object receives.
class PhysicsMessageRecorder : public Component
{
    REGISTER_DERIVED_CLASS(PhysicsMessageRecorder, Component, 195)
public:
    explicit PhysicsMessageRecorder(BaseAllocator* allocator) : Component(allocator) {}

    std::uint32_t GetSupportedMessages() override { return supportedMessages; }
    static void InitializeClass();
    static void CleanupClass() {}

    // The collision messages it says it handles (the actor group follows from them).
    std::uint32_t supportedMessages = kHasCollisionStay | kHasCollisionEnterExit;
    int transformChanges = 0;
    // Destroyed at once from "OnCollisionEnter", which physics delivery must refuse.
    Object* destroyOnEnter = nullptr;
};

std::vector<std::string>& PhysicsMessages();
// Copies of the collision records as the recorders received "OnCollisionEnter" (cleared per test).
std::vector<ContactRecord>& DeliveredCollisions();
std::string TakePhysicsMessages();

// Once, before the engine builds its class registry.
void RegisterPhysicsTestClasses();
// The time, delayed-call, tag, build and player settings managers, as the engine would load them.
void CreatePhysicsTestManagers();

// Every test gets a physics manager of its own (reset and awoken) in the manager table; the game
// objects it makes go before that manager does.
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform at the position and the named components (in order).
    GameObject& Make(const char* name, const Vector3f& position, const std::vector<std::string>& components);
    template <class T>
    T& Get(GameObject& go)
    {
        T* component = go.QueryComponent<T>();
        EXPECT_NE(nullptr, component);
        return *component;
    }
    // A recorder on the game object; it asks for every collision message.
    PhysicsMessageRecorder& Record(GameObject& go);
    MonoBehaviour& AddScript(GameObject& go, const char* className);
    Transform& TransformOf(GameObject& go) { return *go.QueryComponent<Transform>(); }

    // Fixed steps of the physics manager (with the fixed-update pass of native behaviours first).
    void Step(int count = 1);
    // Player-loop frames of the given length on the test clock.
    void Frames(int count, double seconds);

    PhysicsManager& Manager() { return *m_Manager; }

private:
    PhysicsManager* m_Manager = nullptr;
    std::vector<int> m_Made;
};

// Runs a scenario in this (fresh, death-test) process and exits with 1 when it failed, printing the
// failures on the error stream for the parent to show.
[[noreturn]] void RunScenarioAndExit(void (*scenario)());
#define EXPECT_SCENARIO_IN_FRESH_PROCESS(scenario) \
    EXPECT_EXIT(RunScenarioAndExit(scenario), ::testing::ExitedWithCode(0), "")

// The managed trace of the fixture scripts ("|" between lines), emptied.
std::string TakeScriptTrace();
