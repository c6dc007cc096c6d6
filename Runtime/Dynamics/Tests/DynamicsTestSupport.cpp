/*
 * Gives the physics tests a message recorder, a fixture with a fresh physics manager, and a clock
 * they control. Handlers registered for PhysicsMessageRecorder turn collision, trigger, particle
 * and joint messages into lines of one shared list, which a test drains as a single string. Step
 * runs fixed updates and the simulation directly, while Frames moves the fake clock and runs the
 * whole player loop, so CreatePhysicsTestManagers, which installs that clock, has to come before
 * it. The message lists and the clock are static and outlive a test; SetUp empties the lists but
 * leaves the clock running on.
 */
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"

#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"

#include <gtest/gtest-spi.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <map>

IMPLEMENT_CLASS_HAS_INIT(PhysicsMessageRecorder)

namespace
{
// Time of the fake clock in nanoseconds. Frames advances it, and SetUp does not set it back.
std::uint64_t gTicks = 0;

std::uint64_t TestTicks()
{
    return gTicks;
}

bool TestTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

// Gives "?" for a null component or one without a game object, so a recorded line always has a
// name to show.
std::string NameOf(const Component* component)
{
    const GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetName() : std::string("?");
}

std::string SelfName(Object* receiver)
{
    return NameOf(static_cast<Component*>(receiver));
}

// The other party of a collision as the receiver sees it: its body, else its collider.
std::string OtherOf(const ContactRecord& record)
{
    // When flipped is set the receiver is party 1 of the record, so the other one is party 0. A
    // static collider has no body, hence the fallback to the collider's name.
    if (record.flipped)
        return record.body0 != nullptr ? NameOf(record.body0) : NameOf(record.collider0);
    return record.body1 != nullptr ? NameOf(record.body1) : NameOf(record.collider1);
}

// Appends a line such as "Ball.OnCollisionEnter(Floor)". The message carries a pointer to the
// record, not the record itself.
void RecordCollision(Object* receiver, const char* message, MessageData& data)
{
    const ContactRecord& record = *data.GetData<ContactRecord*>();
    PhysicsMessages().push_back(SelfName(receiver) + "." + message + "(" + OtherOf(record) + ")");
}

void OnCollisionEnter(Object* receiver, int, MessageData& data)
{
    RecordCollision(receiver, "OnCollisionEnter", data);
    // Stores a copy, so a test can look at the record after the message has been handled.
    DeliveredCollisions().push_back(*data.GetData<ContactRecord*>());
    PhysicsMessageRecorder& recorder = *static_cast<PhysicsMessageRecorder*>(receiver);
    // Lets a test destroy an object in the middle of delivery. It comes last because the object
    // may be a party whose name is read above, or the recorder itself, which is not touched again.
    if (recorder.destroyOnEnter != nullptr)
        DestroyObjectNow(recorder.destroyOnEnter, false);
}

void OnCollisionStay(Object* receiver, int, MessageData& data)
{
    RecordCollision(receiver, "OnCollisionStay", data);
}

void OnCollisionExit(Object* receiver, int, MessageData& data)
{
    RecordCollision(receiver, "OnCollisionExit", data);
}

void RecordTrigger(Object* receiver, const char* message, MessageData& data)
{
    // The cast is unchecked; it relies on the Collider class these messages are registered with in
    // InitializeClass.
    const Component* other = static_cast<Component*>(data.GetData<Object*>());
    PhysicsMessages().push_back(SelfName(receiver) + "." + message + "(" + NameOf(other) + ")");
}

void OnTriggerEnter(Object* receiver, int, MessageData& data)
{
    RecordTrigger(receiver, "OnTriggerEnter", data);
}

void OnTriggerStay(Object* receiver, int, MessageData& data)
{
    RecordTrigger(receiver, "OnTriggerStay", data);
}

void OnTriggerExit(Object* receiver, int, MessageData& data)
{
    RecordTrigger(receiver, "OnTriggerExit", data);
}

void OnParticleCollision(Object* receiver, int, MessageData& data)
{
    // Here the other party arrives as a game object, not a component, so its name is read
    // directly.
    const GameObject* other = static_cast<GameObject*>(data.GetData<Object*>());
    PhysicsMessages().push_back(SelfName(receiver) + ".OnParticleCollision(" +
                                (other != nullptr ? std::string(other->GetName()) : std::string("?")) + ")");
}

// Just counted and kept out of the message list, so that moving objects doesn't change the text a
// test compares.
void OnTransformChanged(Object* receiver, int, MessageData&)
{
    ++static_cast<PhysicsMessageRecorder*>(receiver)->transformChanges;
}

// Finds the script for a class in the test assembly and keeps it for the rest of the run, so
// objects with the same class name share one MonoScript.
MonoScript& ScriptFor(const char* className)
{
    static std::map<std::string, MonoScript*> scripts;
    MonoScript*& script = scripts[className];
    if (script == nullptr)
    {
        // The same assembly index as in TakeScriptTrace; the two have to change together.
        MonoImage* image = GetMonoManager().GetAssemblyImage(2);
        MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", className) : nullptr;
        EXPECT_NE(nullptr, klass) << className;
        script = CreateMonoScriptForClass(klass);
    }
    return *script;
}
} // namespace

namespace
{
void OnJointBreak(Object* receiver, int, MessageData& data)
{
    char value[32];
    // Two fixed decimals keep the text stable for comparison: 12.5 becomes "12.50".
    std::snprintf(value, sizeof(value), "%.2f", data.GetData<float>());
    PhysicsMessages().push_back(SelfName(receiver) + ".OnJointBreak(" + value + ")");
}
} // namespace

// Ties each message to its handler. The last argument names the type of the message's data and has
// to agree with what the handler reads through GetData, as with the float in OnJointBreak.
void PhysicsMessageRecorder::InitializeClass()
{
    const int id = kClassID;
    GameObject::RegisterMessageHandler(id, kOnCollisionEnter, &OnCollisionEnter, kCollisionParameterClass);
    GameObject::RegisterMessageHandler(id, kOnCollisionStay, &OnCollisionStay, kCollisionParameterClass);
    GameObject::RegisterMessageHandler(id, kOnCollisionExit, &OnCollisionExit, kCollisionParameterClass);
    GameObject::RegisterMessageHandler(id, kOnTriggerEnter, &OnTriggerEnter, Collider::kClassID);
    GameObject::RegisterMessageHandler(id, kOnTriggerStay, &OnTriggerStay, Collider::kClassID);
    GameObject::RegisterMessageHandler(id, kOnTriggerExit, &OnTriggerExit, Collider::kClassID);
    GameObject::RegisterMessageHandler(id, kOnTransformChanged, &::OnTransformChanged, kIntParameterClass);
    GameObject::RegisterMessageHandler(id, kOnParticleCollision, &OnParticleCollision, GameObject::kClassID);
    GameObject::RegisterMessageHandler(id, kOnJointBreak, &OnJointBreak, kFloatParameterClass);
}

std::vector<std::string>& PhysicsMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

std::vector<ContactRecord>& DeliveredCollisions()
{
    static std::vector<ContactRecord> records;
    return records;
}

// Joins the recorded lines with "|" in order of arrival and empties the list, so each call returns
// what came since the last one: "A.OnTriggerEnter(B)|B.OnTriggerEnter(A)", or an empty string if
// nothing did.
std::string TakePhysicsMessages()
{
    std::string text;
    for (const std::string& message : PhysicsMessages())
        text += (text.empty() ? "" : "|") + message;
    PhysicsMessages().clear();
    return text;
}

void RegisterPhysicsTestClasses()
{
    RegisterClass_PhysicsMessageRecorder();
    // Not in the engine's class table; the tests add it to game objects themselves.
    RegisterClass_WorldParticleCollider();
}

void CreatePhysicsTestManagers()
{
    const int slots[] = {ManagerTable::kPlayerSettings, ManagerTable::kInputManager,     ManagerTable::kTagManager,
                         ManagerTable::kTimeManager,    ManagerTable::kDelayedCallManager, ManagerTable::kBuildSettings};
    ManagerTable& table = GetManagerTable();
    for (int slot : slots)
    {
        // Slots that are already filled are kept, so a second call makes no second manager; a slot
        // with class ID -1 has no class to create and is skipped.
        if (table.managers[slot] == nullptr && table.managerClassIDs[slot] != -1)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
    SetHostClockForTesting(&TestTicks, &TestTimebase);
}

// Besides the fixture's own use, tests that need a fresh world for each case call this after
// TearDown.
void PhysicsTest::SetUp()
{
    PhysicsMessages().clear();
    DeliveredCollisions().clear();
    // The result is dropped: the call is there to clear what earlier tests left in the trace.
    TakeScriptTrace();
    m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID));
    m_Manager->Reset();
    // The manager enters the table before Awake, so code that looks it up from there finds the new
    // one.
    GetManagerTable().managers[ManagerTable::kPhysicsManager] = m_Manager;
    m_Manager->Awake(0);
    // The kit's settings outlive a manager: every test starts from the defaults.
    m_Manager->SetBounceThreshold(2.0f);
    m_Manager->SetSleepVelocity(0.15f);
    m_Manager->SetSleepAngularVelocity(0.14f);
    m_Manager->SetMaxAngularVelocity(7.0f);
    TimeManager& time = GetTimeManager();
    time.SetTimeScale(1.0f);
    time.SetFixedDeltaTime(0.02f);
    time.Awake(0);
    time.ResetTime();
    ResetPlayerLoopForTesting();
}

// Objects go first, while the manager is still in the table, because destroying colliders and
// bodies still needs it; then the manager is taken out and deleted.
void PhysicsTest::TearDown()
{
    for (int id : m_Made)
    {
        // Looked up by ID, since a test may have destroyed the object already and a kept pointer
        // would dangle.
        Object* object = FindLoadedObject(id);
        GameObject* go = object != nullptr && object->IsDerivedFrom(GameObject::kClassID)
                             ? static_cast<GameObject*>(object) : nullptr;
        if (go != nullptr && !go->IsDestroying())
            DestroyObjectNow(go, true);
    }
    m_Made.clear();
    GetManagerTable().managers[ManagerTable::kPhysicsManager] = nullptr;
    Object::DestroyAndDelete(m_Manager);
    m_Manager = nullptr;
}

// Puts Transform in front of the requested components, so it must not be passed in. The position
// is set once the components exist, and the ID is noted for TearDown.
GameObject& PhysicsTest::Make(const char* name, const Vector3f& position, const std::vector<std::string>& components)
{
    std::vector<std::string> all = {"Transform"};
    all.insert(all.end(), components.begin(), components.end());
    GameObject& go = CreateGameObjectWithComponents(name, all);
    go.QueryComponent<Transform>()->SetPosition(position);
    m_Made.push_back(go.GetInstanceID());
    return go;
}

PhysicsMessageRecorder& PhysicsTest::Record(GameObject& go)
{
    std::string error;
    Component* recorder = AddComponent(go, PhysicsMessageRecorder::kClassID, nullptr, &error);
    EXPECT_NE(nullptr, recorder) << error;
    return *static_cast<PhysicsMessageRecorder*>(recorder);
}

MonoBehaviour& PhysicsTest::AddScript(GameObject& go, const char* className)
{
    std::string error;
    Component* behaviour = AddComponent(go, MonoBehaviour::kClassID, &ScriptFor(className), &error);
    EXPECT_NE(nullptr, behaviour) << error;
    return *static_cast<MonoBehaviour*>(behaviour);
}

// Runs scripts' fixed updates before the simulation, so what they do to bodies counts in the same
// step. The fake clock does not move.
void PhysicsTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
    {
        GetFixedBehaviourManager().Update();
        m_Manager->Simulate();
    }
}

void PhysicsTest::Frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
    {
        // Adding 0.5 rounds to the nearest tick, as the cast alone would cut off a product just
        // below a whole number; 0.02 s gives 20000000 ticks. The clock moves first, so the loop
        // sees the time as passed.
        gTicks += static_cast<std::uint64_t>(seconds * 1e9 + 0.5);
        PlayerLoop(true, false);
    }
}

// Runs a scenario and ends the process with its verdict: exit code 0 without failures, 1 with any.
// Failures from all threads are collected and printed to stderr, where a parent process can read
// them.
void RunScenarioAndExit(void (*scenario)())
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        scenario();
    }
    for (int i = 0; i < failures.size(); ++i)
    {
        const ::testing::TestPartResult& result = failures.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "?",
                     result.line_number(), result.message());
    }
    // _Exit does not flush the standard streams, so the output would be lost without this. It also
    // skips static destructors and exit handlers.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(failures.size() != 0 ? 1 : 0);
}

std::string TakeScriptTrace()
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* trace = image != nullptr ? mono_class_from_name(image, "", "BehaviourTrace") : nullptr;
    // A marker instead of an empty string, so a missing class can't pass for an empty trace.
    if (trace == nullptr)
        return "<no trace class>";
    MonoMethod* take = mono_class_get_method_from_name(trace, "Take", 0);
    MonoObject* exception = nullptr;
    // The null instance means Take has to be a static method; a null result becomes an empty
    // string.
    MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &exception);
    return text != nullptr ? StringFromScripting(reinterpret_cast<MonoString*>(text)) : std::string();
}
