#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class TestClock : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    double time = 0.0;
    int frame = 0;
};

TestClock gClock;
std::map<std::string, MonoScript*> gScripts;

MonoBehaviour& NewBehaviour(const char* className)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    behaviour->Reset();
    behaviour->SetScriptReference(PPtr<MonoScript>(&TestScript(className)));
    return *behaviour;
}
}

void SetUpScriptBehaviourTests()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterMonoTestClasses();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_GameObject();
    RegisterClass_DelayedCallManager();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] =
        static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::kClassID));
    SetDelayedCallTimeSource(&gClock);
    // The assemblies may have been loaded before the classes above were registered: map the
    // engine classes again so that game objects get their managed wrappers.
    LoadedMonoManager().RebuildClassIDToScriptingClass(GetEngineImage());
}

MonoScript& TestScript(const char* className)
{
    MonoScript*& script = gScripts[className];
    if (script == nullptr)
    {
        MonoClass* klass = TestScriptClass(className);
        EXPECT_NE(nullptr, klass) << className;
        script = CreateMonoScriptForClass(klass);
    }
    return *script;
}

GameObject& NewTestGameObject(const char* name, bool active)
{
    GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID));
    go->Reset();
    go->SetName(name);
    go->Awake(kInstantiateOrCreateFromCodeAwake);
    if (active)
        go->Activate();
    return *go;
}

std::vector<MonoBehaviour*> AddLoadedBehaviours(GameObject& go, std::initializer_list<const char*> classNames)
{
    // As a file's objects are woken: the game object's active flag is already set, then every
    // component is woken with the loaded-from-disk mode.
    const bool active = go.IsActive();
    if (active)
        go.Deactivate(kNormalDeactivate);
    std::vector<MonoBehaviour*> behaviours;
    for (const char* className : classNames)
    {
        behaviours.push_back(&NewBehaviour(className));
        go.AddComponentInternal(*behaviours.back());
    }
    // Attaching wakes each component once (inactive game object); a file's objects are not woken
    // that way, so what it recorded is dropped.
    TakeTrace();
    if (active)
        go.SetActiveFlagForClone();
    for (MonoBehaviour* behaviour : behaviours)
        behaviour->Awake(1);
    return behaviours;
}

MonoBehaviour& AddLoadedBehaviour(GameObject& go, const char* className)
{
    return *AddLoadedBehaviours(go, {className})[0];
}

MonoBehaviour& AddCreatedBehaviour(GameObject& go, const char* className)
{
    MonoBehaviour& behaviour = NewBehaviour(className);
    go.AddComponentInternal(behaviour);
    return behaviour;
}

void DestroyTestGameObject(GameObject& go)
{
    go.WillDestroyGameObject();
    go.DeleteWithLoadedComponents();
}

void RunScriptFrame(float deltaTime)
{
    gClock.time += deltaTime;
    gClock.frame += 1;
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.Update(DelayedCallManager::kRunStartupFrame);
    GetFixedBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunFixedFrameRate);
    GetBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    calls.Update(DelayedCallManager::kEndOfFrame);
    ProcessMainThreadQueue();
}

std::string TakeTrace()
{
    MonoClass* trace = TestScriptClass("BehaviourTrace");
    if (trace == nullptr)
        return "<no trace class>";
    MonoMethod* take = mono_class_get_method_from_name(trace, "Take", 0);
    MonoObject* exception = nullptr;
    MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &exception);
    return text != nullptr ? StringFromScripting(reinterpret_cast<MonoString*>(text)) : std::string();
}

void ResetScriptFrameState()
{
    GetDelayedCallManager().ClearAll();
    // Delayed calls compare single-precision times: every test starts its clock at zero, so that
    // waits fall on the same frames whatever ran before.
    gClock.time = 0.0;
    TakeTrace();
}
