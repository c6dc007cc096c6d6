#pragma once
// Test support for the behaviour, delayed-call and notification tests: a behaviour that joins
// the update managers and records its passes, the class set these tests register, and helpers
// that build and tear down game objects.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"

#include <functional>
#include <string>
#include <vector>

// What the test behaviours did, as "label:Update", "label:FixedUpdate", "label:LateUpdate".
std::vector<std::string>& GameCodeTestEvents();

// Joins the managers named by its flags with its execution-order key while it is added.
class TestUpdateBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(TestUpdateBehaviour, Behaviour, 175)
public:
    explicit TestUpdateBehaviour(BaseAllocator* allocator);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    std::string label = "?";
    int key = BaseBehaviourManager::kNativeComponentKey;
    bool joinsUpdate = true;
    bool joinsFixedUpdate = false;
    bool joinsLateUpdate = false;
    // Runs inside each pass, after the pass was recorded; the argument names the pass.
    std::function<void(TestUpdateBehaviour& self, const char* pass)> onPass;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void Record(const char* pass);

    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
};

// Registers the classes, builds the registry and the message tables and creates the update
// managers, once per process.
void SetUpGameCodeTestClasses();

// Game objects and components made by a test, destroyed when the fixture ends.
class GameCodeTestScope
{
public:
    GameCodeTestScope();
    ~GameCodeTestScope();

    GameObject& NewGameObject(const char* name, bool active = true);
    // Produces a behaviour with a label, not attached.
    TestUpdateBehaviour& MakeBehaviour(const char* label, int key = BaseBehaviourManager::kNativeComponentKey);
    // The same, attached with AddComponentInternal (which wakes and so registers it).
    TestUpdateBehaviour& AddBehaviour(GameObject& go, const char* label,
                                      int key = BaseBehaviourManager::kNativeComponentKey);
    // Destroys the game object and its components now.
    void Destroy(GameObject& go);

private:
    std::vector<int> m_Objects;
};
