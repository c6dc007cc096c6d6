/*
 * Implements the recording components, their message handlers and the scope that owns the objects
 * of a test. Constructing a scope registers the classes on first use, numbers the messages,
 * registers the handlers, builds the handler tables and empties the event list. From then on
 * callbacks and handlers append to that list, and handlers run the receiver's hook afterwards. The
 * scope remembers objects by instance ID, so a test may delete some itself before the destructor
 * cleans up the rest.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Support/GameObjectTestSupport.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS(TestRecorder)
IMPLEMENT_CLASS(TestSilentComponent)
IMPLEMENT_CLASS(TestDerivedRecorder)
IMPLEMENT_CLASS(TestScriptLike)
IMPLEMENT_CLASS(TestRecordingBehaviour)

std::vector<std::string>& GameObjectTestEvents()
{
    // Created on the first call and kept until the process ends, so references held by fixtures
    // stay valid; tests clear its contents instead of replacing it.
    static std::vector<std::string> events;
    return events;
}

// ---- TestRecorder --------------------------------------------------------------------------------

void TestRecorder::Record(const std::string& event, const std::string& argument)
{
    // Label "a", event "Awake" and argument "8" give "a:Awake:8". An empty argument also drops the
    // second colon, as in "a:OnLayersChanged".
    GameObjectTestEvents().push_back(label + ":" + event + (argument.empty() ? "" : ":" + argument));
}

// This override and the ones below just record; none of them calls the base version.
void TestRecorder::Awake(int awakeMode)
{
    Record("Awake", std::to_string(awakeMode));
}

void TestRecorder::SupportedMessagesDidChange(std::uint32_t mask)
{
    Record("MaskChanged", std::to_string(mask));
}

void TestRecorder::WillDestroyComponent()
{
    Record("WillDestroy");
}

void TestRecorder::Deactivate(int deactivateMode)
{
    Record("Deactivate", std::to_string(deactivateMode));
}

void TestRecordingBehaviour::AddToManager()
{
    // Appends directly, because this class derives from Behaviour and so has no Record method.
    GameObjectTestEvents().push_back(label + ":AddToManager");
}

void TestRecordingBehaviour::RemoveFromManager()
{
    GameObjectTestEvents().push_back(label + ":RemoveFromManager");
}

namespace
{
// Turns the component carried by a message into text. Derived recorders match the first test,
// since the label lives in their base. A component without a label is shown by its class name, and
// a null pointer as "null".
std::string LabelOf(Component* component)
{
    if (component != nullptr && component->IsDerivedFrom(TestRecorder::GetClassIDStatic()))
        return static_cast<TestRecorder*>(component)->label;
    if (component != nullptr && component->IsDerivedFrom(TestRecordingBehaviour::GetClassIDStatic()))
        return static_cast<TestRecordingBehaviour*>(component)->label;
    return component != nullptr ? component->GetClassName() : "null";
}

void RunHook(TestRecorder& receiver, const char* messageName)
{
    // The hook is optional, and calling an empty std::function would throw.
    if (receiver.onMessage)
        receiver.onMessage(receiver, messageName);
}

void OnDidAddComponentHandler(Object* receiver, int, MessageData& data)
{
    // The cast relies on the registration: this handler is registered for TestRecorder, so the
    // receiver is of that class or one derived from it.
    TestRecorder& recorder = *static_cast<TestRecorder*>(receiver);
    recorder.Record("OnDidAddComponent", LabelOf(data.GetData<Component*>()));
    // Run after recording, so that whatever the hook causes appears later in the event list than
    // the message itself.
    RunHook(recorder, "OnDidAddComponent");
}

void OnLayersChangedHandler(Object* receiver, int, MessageData&)
{
    TestRecorder& recorder = *static_cast<TestRecorder*>(receiver);
    recorder.Record("OnLayersChanged");
    RunHook(recorder, "OnLayersChanged");
}

void DerivedOnLayersChangedHandler(Object* receiver, int, MessageData&)
{
    TestRecorder& recorder = *static_cast<TestRecorder*>(receiver);
    recorder.Record("DerivedOnLayersChanged");
    // The event has its own name, but the hook gets the plain message name, so one hook can serve
    // both recorder classes.
    RunHook(recorder, "OnLayersChanged");
}

void OnLevelWasLoadedHandler(Object* receiver, int, MessageData& data)
{
    TestRecorder& recorder = *static_cast<TestRecorder*>(receiver);
    recorder.Record("OnLevelWasLoaded", std::to_string(data.GetData<int>()));
    RunHook(recorder, "OnLevelWasLoaded");
}

void ScriptLikeHandler(Object* receiver, int messageID, MessageData&)
{
    // One function serves many messages, so the ID is the means of telling them apart. The prefix
    // is fixed, as this class has no label.
    GameObjectTestEvents().push_back(std::string("script:") + GetMessageHandler().MessageIDToName(messageID));
}

bool ScriptLikeCanHandle(Object*, int messageID, MessageData&)
{
    // Compares the text, since equal names need not share an address.
    return std::strcmp(GetMessageHandler().MessageIDToName(messageID), "OnLevelWasLoaded") == 0;
}

void RegisterClasses()
{
    // Keeps a limit that has already been set. Otherwise 200 leaves room for the IDs used in these
    // tests, such as 174 and 180.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_Transform();
    RegisterClass_Camera();
    RegisterClass_Renderer();
    RegisterClass_ParticleRenderer();
    RegisterClass_LineRenderer();
    RegisterClass_Light();
    RegisterClass_RenderLayer();
    RegisterClass_GUILayer();
    RegisterClass_FlareLayer();
    RegisterClass_GUIElement();
    RegisterClass_GUITexture();
    RegisterClass_GUIText();
    RegisterClass_ParticleEmitter();
    RegisterClass_EllipsoidParticleEmitter();
    RegisterClass_ParticleAnimator();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_Rigidbody();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_MeshCollider();
    RegisterClass_CharacterController();
    RegisterClass_Joint();
    RegisterClass_HingeJoint();
    RegisterClass_ConstantForce();
    RegisterClass_AudioBehaviour();
    RegisterClass_AudioSource();
    RegisterClass_AudioListener();
    RegisterClass_NetworkView();
    RegisterClass_TestRecorder();
    RegisterClass_TestSilentComponent();
    RegisterClass_TestDerivedRecorder();
    RegisterClass_TestScriptLike();
    RegisterClass_TestRecordingBehaviour();
    // Comes last, so that the registry is built with the classes above already registered.
    Object::InitializeClassRegistry();
}
}

void SetUpGameObjectTestClasses()
{
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        RegisterClasses();
    }

    // The messages get their numbers before handlers are registered for them, and the handler
    // tables are built after the last registration.
    InitializeMessageIdentifiers();
    const int recorder = TestRecorder::GetClassIDStatic();
    GameObject::RegisterMessageHandler(recorder, kOnDidAddComponent, &OnDidAddComponentHandler, 2);
    GameObject::RegisterMessageHandler(recorder, kOnLayersChanged, &OnLayersChangedHandler, 0);
    GameObject::RegisterMessageHandler(recorder, kOnLevelWasLoaded, &OnLevelWasLoadedHandler, 100000);
    // Registered for this one message; for the others the derived class falls back on the handlers
    // of TestRecorder.
    GameObject::RegisterMessageHandler(TestDerivedRecorder::GetClassIDStatic(), kOnLayersChanged,
                                       &DerivedOnLayersChangedHandler, 0);
    GameObject::RegisterAllMessagesHandler(TestScriptLike::GetClassIDStatic(), &ScriptLikeHandler,
                                           &ScriptLikeCanHandle);
    InitializeMessageHandlers();
    // Drops what earlier tests left behind, so that a fixture starts with an empty list.
    GameObjectTestEvents().clear();
}

// ---- GameObjectTestScope -------------------------------------------------------------------------

GameObjectTestScope::GameObjectTestScope()
{
    SetUpGameObjectTestClasses();
}

GameObjectTestScope::~GameObjectTestScope()
{
    // Destroy erases from m_GameObjects, so the loop walks a copy. Walking the member itself would
    // skip entries: with two IDs, erasing the first moves the second to index 0 while i goes on to
    // 1.
    const std::vector<int> gameObjects = m_GameObjects;
    for (size_t i = 0; i < gameObjects.size(); ++i)
    {
        // An object that the test has already deleted is no longer found by its ID and is passed
        // over.
        if (GameObject* go = static_cast<GameObject*>(FindLoadedObject(gameObjects[i])))
            Destroy(*go);
    }
    // Components left without a game object.
    for (size_t i = 0; i < m_Components.size(); ++i)
        Object::DestroyAndDelete(FindLoadedObject(m_Components[i]));
}

GameObject& GameObjectTestScope::NewGameObject(const char* name, bool active)
{
    GameObject& go = ProduceTestGameObject(name, active);
    // Stores the ID and not the address, which could dangle once a test deletes the object.
    m_GameObjects.push_back(go.GetInstanceID());
    return go;
}

Component& GameObjectTestScope::MakeComponent(int classID)
{
    Component* component = static_cast<Component*>(Object::Produce(classID));
    component->Reset();
    // Recorded whether or not the component is attached later. If it goes away with its game
    // object, the later lookup by ID finds nothing.
    m_Components.push_back(component->GetInstanceID());
    return *component;
}

void GameObjectTestScope::Destroy(GameObject& go)
{
    // Forgotten first, so that the destructor doesn't come back to an object destroyed during the
    // test.
    m_GameObjects.erase(std::remove(m_GameObjects.begin(), m_GameObjects.end(), go.GetInstanceID()),
                        m_GameObjects.end());
    // Called while the component list is still complete.
    go.WillDestroyGameObject();
    // Components linked elsewhere stay alive (the scope destroys them last).
    while (go.GetComponentCount() > 0)
    {
        // Taken from the end, so that removing an entry moves no others.
        Component* component = go.GetComponentPtrAtIndex(go.GetComponentCount() - 1);
        // Must be read before the removal, because removing a component clears its link to the
        // game object. Null entries count as not owned and are just dropped from the list.
        const bool owned = component != nullptr && component->GetGameObjectPtr() == &go;
        go.RemoveComponentAtIndex(go.GetComponentCount() - 1);
        if (owned)
            Object::DestroyAndDelete(component);
    }
    // Deleted after its components, since the loop above still needs its list and compares their
    // links with its address.
    Object::DestroyAndDelete(&go);
}
