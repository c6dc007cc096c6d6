/*
 * Provides the behaviour and the object bookkeeping the game-code tests share. TestUpdateBehaviour
 * joins the managers its flags select and records each call in one event list, then runs an
 * optional hook. GameCodeTestScope registers the classes on first use, creates the test objects
 * and destroys what is left of them at the end, holding instance IDs so that a test may delete
 * objects itself.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/NotificationManager.h"
#include "Tests/Support/GameObjectTestSupport.h"

#include <algorithm>

IMPLEMENT_CLASS(TestUpdateBehaviour)

std::vector<std::string>& GameCodeTestEvents()
{
    static std::vector<std::string> events;
    return events;
}

// A separate node for each manager, since one behaviour can be in all three lists at once.
TestUpdateBehaviour::TestUpdateBehaviour(BaseAllocator* allocator)
    : Behaviour(allocator), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this)
{
}

void TestUpdateBehaviour::Record(const char* pass)
{
    // Recorded before the hook runs, so the event stands ahead of whatever the hook causes.
    GameCodeTestEvents().push_back(label + ":" + pass);
    if (onPass)
        onPass(*this, pass);
}

void TestUpdateBehaviour::Update()
{
    Record("Update");
}

void TestUpdateBehaviour::FixedUpdate()
{
    Record("FixedUpdate");
}

void TestUpdateBehaviour::LateUpdate()
{
    Record("LateUpdate");
}

// Flags and key are read at the moment of joining; changing them later has no effect until the
// behaviour joins again.
void TestUpdateBehaviour::AddToManager()
{
    if (joinsUpdate)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, key);
    if (joinsFixedUpdate)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, key);
    if (joinsLateUpdate)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, key);
}

// Ignores the flags, so one changed after joining cannot leave a node linked. Removing an unlinked
// node does nothing.
void TestUpdateBehaviour::RemoveFromManager()
{
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

// The class registry is global to the process, so only the first scope sets it up.
void SetUpGameCodeTestClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    Object::SetMaxClassID(200);
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_DelayedCallManager();
    RegisterClass_NotificationManager();
    RegisterClass_TestUpdateBehaviour();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
}

GameCodeTestScope::GameCodeTestScope()
{
    SetUpGameCodeTestClasses();
    GameCodeTestEvents().clear();
}

GameCodeTestScope::~GameCodeTestScope()
{
    const std::vector<int> objects = m_Objects;
    // Game objects go first and take their components with them. The second sweep looks each ID up
    // again and reaches behaviours that were never attached.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        Object* object = FindLoadedObject(objects[i]);
        if (object != nullptr && object->IsDerivedFrom(GameObject::GetClassIDStatic()))
            Destroy(*static_cast<GameObject*>(object));
    }
    for (size_t i = 0; i < objects.size(); ++i)
        Object::DestroyAndDelete(FindLoadedObject(objects[i]));
}

GameObject& GameCodeTestScope::NewGameObject(const char* name, bool active)
{
    GameObject& go = ProduceTestGameObject(name, active);
    m_Objects.push_back(go.GetInstanceID());
    return go;
}

TestUpdateBehaviour& GameCodeTestScope::MakeBehaviour(const char* label, int key)
{
    TestUpdateBehaviour* behaviour =
        static_cast<TestUpdateBehaviour*>(Object::Produce(TestUpdateBehaviour::GetClassIDStatic()));
    behaviour->label = label;
    behaviour->key = key;
    m_Objects.push_back(behaviour->GetInstanceID());
    return *behaviour;
}

TestUpdateBehaviour& GameCodeTestScope::AddBehaviour(GameObject& go, const char* label, int key)
{
    TestUpdateBehaviour& behaviour = MakeBehaviour(label, key);
    go.AddComponentInternal(behaviour);
    return behaviour;
}

void GameCodeTestScope::Destroy(GameObject& go)
{
    // Announced while the components are still attached. They are then taken from the end, each
    // detached before it is deleted.
    go.WillDestroyGameObject();
    while (go.GetComponentCount() > 0)
    {
        Component* component = go.GetComponentPtrAtIndex(go.GetComponentCount() - 1);
        go.RemoveComponentAtIndex(go.GetComponentCount() - 1);
        Object::DestroyAndDelete(component);
    }
    Object::DestroyAndDelete(&go);
}
