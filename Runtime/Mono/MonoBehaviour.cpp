/*
 * Connects a native component to the managed script object that carries its behaviour. Setting a
 * script reference rebuilds the instance and its method table, and everything afterwards works
 * from that table: joining the manager links the behaviour only into the update, render and GUI
 * lists its class has methods for, and those callbacks invoke the methods by slot. Awake and Start
 * run once per behaviour, guarded by flags, either directly or through delayed calls. Script code
 * can destroy or release the instance during a call, so the instance is tested again between
 * calls. A separate locked index finds the behaviours of a script when that script goes away.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/GUI/GUIManager.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptComponentRequirements.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptInvocation.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

IMPLEMENT_CLASS_HAS_INIT(MonoBehaviour)

namespace
{
// Awake modes.
const int kDidLoadFromDiskAwake = 1;
// Tested with &, so either bit is enough: 4 & 12 and 8 & 12 are non-zero and run Awake at once,
// while the load mode gives 1 & 12 = 0 and queues it.
const int kCreatedOrActivatedAwake = 4 | 8;
// Delays that order the first pass's queued calls: every Awake before every Start.
const float kDelayedAwakeTime = -1000.0f;
const float kDelayedStartTime = -10.0f;
// Shared by the queued Awake and the queued Start, so both are eligible in the same passes and
// their delays alone decide which comes first.
const int kFirstPassModes = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                            DelayedCallManager::kRunStartupFrame;
const int kScriptWarningMode = 0x200;

// These types get OnEnable and Awake straight from the native Awake, and OnDisable from the
// destroy and unload paths, because they do not depend on being an active component.
bool IsScriptableObjectType(int type)
{
    return type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived;
}

// The behaviours of each script asset, by the script's instance ID, so that a script going away
// finds its behaviours without walking every object. Behaviours are read on the loading thread too.
struct BehavioursByScript
{
    // Guards the map and the sets inside it; hold it for every lookup as well as for changes.
    Mutex mutex;
    // The pointers are not owned. A behaviour must take itself out before its memory goes, and ID
    // 0, meaning no script, is not used as a key.
    std::unordered_map<int, std::unordered_set<MonoBehaviour*>> behaviours;
};

BehavioursByScript& GetBehavioursByScript()
{
    // Never destroyed: behaviours may outlive static destruction.
    static BehavioursByScript* byScript = new BehavioursByScript();
    return *byScript;
}

// ID 0 stands for no script on either side. Going from 0 to 7 only inserts, 7 to 9 erases from one
// set and inserts into the other, and 9 to 0 only erases, which is how the destructor leaves the
// index.
void MoveToScript(MonoBehaviour* behaviour, int oldScriptID, int newScriptID)
{
    if (oldScriptID == newScriptID)
        return;
    BehavioursByScript& byScript = GetBehavioursByScript();
    Mutex::AutoLock lock(byScript.mutex);
    if (oldScriptID != 0)
    {
        std::unordered_map<int, std::unordered_set<MonoBehaviour*>>::iterator found =
            byScript.behaviours.find(oldScriptID);
        if (found != byScript.behaviours.end())
        {
            found->second.erase(behaviour);
            // An emptied set is dropped with its key, so the map holds only scripts that have
            // behaviours.
            if (found->second.empty())
                byScript.behaviours.erase(found);
        }
    }
    if (newScriptID != 0)
        byScript.behaviours[newScriptID].insert(behaviour);
}
}

// Takes the managed side away from every loaded behaviour of the script. Each behaviour keeps its
// script reference and its place in the index; only its instance, method table and queued calls
// go.
void ReleaseBehaviourInstancesOfScript(int scriptInstanceID)
{
    // Each behaviour's ID is read while the index lock keeps it alive (a behaviour leaves the index
    // before it is freed); past the lock only the object map may hand the behaviour out again.
    std::vector<std::pair<int, MonoBehaviour*>> behaviours;
    {
        BehavioursByScript& byScript = GetBehavioursByScript();
        Mutex::AutoLock lock(byScript.mutex);
        std::unordered_map<int, std::unordered_set<MonoBehaviour*>>::const_iterator found =
            byScript.behaviours.find(scriptInstanceID);
        if (found == byScript.behaviours.end())
            return;
        behaviours.reserve(found->second.size());
        for (MonoBehaviour* behaviour : found->second)
            behaviours.emplace_back(behaviour->GetInstanceID(), behaviour);
    }
    // Pairs compare by instance ID first, so the instances are released in ID order instead of the
    // arbitrary order of the hash set.
    std::sort(behaviours.begin(), behaviours.end());
    // Only behaviours in the object map: one still being read on the loading thread is not touched.
    for (const std::pair<int, MonoBehaviour*>& entry : behaviours)
    {
        // The stored pointer is only compared here, not followed, until the object map confirms
        // it. If the ID now yields null or another object, the entry is skipped.
        if (FindLoadedObject(entry.first) == entry.second)
            entry.second->ReleaseScriptInstanceAndCalls();
    }
}

MonoBehaviour::MonoBehaviour(BaseAllocator* allocator)
    : Behaviour(allocator),
      m_ScriptClass(nullptr),
      m_UpdateNode(this),
      m_FixedUpdateNode(this),
      m_LateUpdateNode(this),
      m_GUINode(this),
      m_RenderObjectNode(this),
      m_GUIIDRecord(nullptr),
      m_GUIIDListHandle(0),
      m_ScriptType(kScriptTypeNotInitialized),
      m_DidAwake(false),
      m_DidStart(false),
      m_UseGUILayout(true),
      m_IsDestroying(false)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // Leaving the index comes first: ReleaseBehaviourInstancesOfScript reads instance IDs under
    // the index lock and relies on every indexed behaviour still being whole. The index lock is
    // given back before the object mutex is taken, so the two are not nested here.
    MoveToScript(this, m_Script.GetInstanceID(), 0);
    {
        Mutex::AutoLock lock(GetObjectMutex());
        ReleaseMonoInstance();
        StopAllCoroutines();
    }
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    ReleaseGUIIDList();
}

void MonoBehaviour::InitializeClass()
{
    GameObject::RegisterAllMessagesHandler(kClassID, &MonoBehaviour::HandleMessage, &MonoBehaviour::HandlesMessage);
    InstallMonoBehaviourHooks();
}

void MonoBehaviour::CleanupClass()
{
    RemoveMonoBehaviourHooks();
}

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script.Resolve();
}

// Stricter than testing GetInstance for null: the managed wrapper can still be attached while its
// native pointer has been cleared. Ask again after each call into script code, since that call may
// have changed the answer.
bool MonoBehaviour::IsScriptInstanceAlive() const
{
    MonoObject* instance = GetInstance();
    return instance != nullptr && GetScriptingObjectCachedPtr(instance) != nullptr;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetScriptFullClassName() : std::string();
}

// Looks a method up by its name, for callers that have no slot number. The answer is null without
// an instance, without a method table, or when the class has no such method.
MonoMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr || m_ClassMethods == nullptr)
        return nullptr;
    const MonoScript::MethodsByName& byName = m_ClassMethods->methodsByName;
    MonoScript::MethodsByName::const_iterator it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

// Null covers an absent table, a slot out of range and a method the class does not define, so
// callers need a single test. After ReleaseMonoInstance every slot answers null, which is what
// stops further calls into a released script.
MonoMethod* MonoBehaviour::GetMethod(int slot) const
{
    if (m_ClassMethods == nullptr || slot < 0 || slot >= static_cast<int>(m_ClassMethods->methods.size()))
        return nullptr;
    return m_ClassMethods->methods[slot];
}

// ---- instance -------------------------------------------------------------------------------

void MonoBehaviour::ReleaseMonoInstance()
{
    if (MonoObject* instance = GetInstance())
    {
        // Managed code may still hold the wrapper after this. Its ID and native pointer are zeroed
        // before the link is dropped, so that it no longer leads to this behaviour.
        char* fields = reinterpret_cast<char*>(instance);
        *reinterpret_cast<std::int32_t*>(fields + kScriptingWrapperInstanceIDOffset) = 0;
        *reinterpret_cast<Object**>(fields + kScriptingWrapperCachedPtrOffset) = nullptr;
        SetCachedScriptingObject(nullptr);
    }
    // Class, method table and type are cleared together, so that none describes an instance that
    // is gone. The Awake and Start flags are left alone: a rebuilt instance does not repeat calls
    // already made.
    m_ScriptClass = nullptr;
    m_ClassMethods.reset();
    m_ScriptType = kScriptTypeNotInitialized;
}

// Queued calls are cancelled before the instance goes. The list nodes stay linked, which works
// because Update and the other callbacks return at once when there is no instance.
void MonoBehaviour::ReleaseScriptInstanceAndCalls()
{
    if (GetInstance() == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelAllCallDelayed(PPtr<Object>(this));
    ReleaseMonoInstance();
}

// Ends either with an instance, class and method table, or with none of them and a warning. A null
// argument means create a new managed object; otherwise the given one is adopted.
void MonoBehaviour::RebuildScriptInstance(MonoObject* instance)
{
    ReleaseMonoInstance();

    MonoScript* script = GetScript();
    const int type = script != nullptr ? script->GetScriptType() : kScriptTypeNotInitialized;
    if (script == nullptr)
    {
        DebugStringWithModeObject("The referenced script on this Behaviour is missing!", kScriptWarningMode,
                                  GetInstanceID());
        return;
    }
    // Stored before the switch, so that a script that cannot be instantiated still leaves its
    // reason in the type while the class stays null.
    m_ScriptType = type;
    switch (type)
    {
    case kScriptTypeClassNotFound:
        DebugStringWithModeObject(FormatString("The class defined in script file named '%s' does not match the "
                                               "file name!", script->GetName()),
                                  kScriptWarningMode, GetInstanceID());
        return;
    case kScriptTypeEditorScript:
        DebugStringWithModeObject("The class defined in the script is not derived from MonoBehaviour or "
                                  "ScriptableObject!", kScriptWarningMode, GetInstanceID());
        return;
    case kScriptTypeClassIsAbstract:
        DebugStringWithModeObject(FormatString("The class in script file named '%s' is abstract. Change script "
                                               "to be not abstract!", script->GetScriptClassName().c_str()),
                                  kScriptWarningMode, GetInstanceID());
        return;
    case kScriptTypeNotInitialized:
        DebugStringWithModeObject(FormatString("The class in script file named '%s' is not yet initialized!",
                                               script->GetScriptClassName().c_str()),
                                  kScriptWarningMode, GetInstanceID());
        return;
    default:
        break;
    }

    m_ScriptClass = script->GetClass();
    if (instance != nullptr)
    {
        // An object passed in is only bound; its constructor is not run here.
        BindScriptingObject(instance, this);
    }
    else
    {
        MonoObject* created = mono_object_new(mono_domain_get(), m_ScriptClass);
        // Binding comes before the constructor, so that constructor code reaching for its native
        // object finds this one. An exception from the constructor is logged and the instance
        // stays bound.
        BindScriptingObject(created, this);
        MonoException* exception = nullptr;
        RunDefaultConstructor(created, &exception);
        if (exception != nullptr)
            LogException(exception, GetInstanceID());
    }
    // Set last: while the constructor runs the table is still empty, so slot lookups answer null
    // and no script callback can start on a half-built object.
    m_ClassMethods = script->GetClassMethods();
}

void MonoBehaviour::SetScriptReference(PPtr<MonoScript> script, MonoObject* instance)
{
    // An unchanged reference returns without a rebuild, so the current instance and its field
    // values are kept.
    if (script == m_Script)
    {
        if (script.IsNull())
            DebugStringWithModeObject("The referenced script on this Behaviour is missing!", kScriptWarningMode,
                                      GetInstanceID());
        return;
    }
    // Must precede the assignment below, because the old ID is read from m_Script.
    MoveToScript(this, m_Script.GetInstanceID(), script.GetInstanceID());
    m_Script = script;
    // The behaviour leaves the manager while the old instance and its table still exist, so
    // OnDisable reaches the old class. Adding it again links it by the methods of the new class.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    RebuildScriptInstance(instance);
    if (wasAdded)
        AddToManager();
}

// ---- calls ----------------------------------------------------------------------------------

void MonoBehaviour::CallMethodSlot(int slot)
{
    // A non-null method proves that the table exists and the slot is in range, and methodCodes is
    // indexed by the same slot.
    MonoMethod* method = GetMethod(slot);
    if (method == nullptr)
        return;
    CallMethodIfActive(method, m_ClassMethods->methodCodes[slot]);
}

// Does nothing for an inactive behaviour. A script exception is logged against this object and
// goes no further, so one failing script does not stop the caller's loop.
void MonoBehaviour::CallMethodIfActive(MonoMethod* method, void* code)
{
    if (!IsActive())
        return;
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    MonoException* exception = nullptr;
    InvokeScriptMethodFast(method, code, instance, &exception);
    if (exception != nullptr)
        LogException(exception, GetInstanceID());
}

// Leaves out the active test because OnDisable, OnDestroy and similar calls must also reach
// behaviours that are inactive. A null method is accepted, so callers can pass a GetMethod result
// straight in.
void MonoBehaviour::CallMethodUnchecked(MonoMethod* method)
{
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), GetInstanceID());
}

// True means that the method was found and invoked, not that it ran without an exception.
bool MonoBehaviour::CallMethodByNameWithoutParameters(const char* name)
{
    MonoMethod* method = FindMethod(name);
    if (method == nullptr)
        return false;
    InvokeMethodOrCoroutineChecked(method, GetMethodThunk(method), nullptr);
    return true;
}

void MonoBehaviour::CallAwake()
{
    // An inactive behaviour returns with the flag still false, so a later activation can run
    // Awake.
    if (m_DidAwake || GetInstance() == nullptr || !IsActive())
        return;
    // Set before the call, so that a nested activation from inside Awake, or an exception in it,
    // cannot run it a second time.
    m_DidAwake = true;
    CallMethodSlot(kAwake);
}

void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    // Marked before any script runs, for the same reason as in CallAwake. It is also marked when
    // the class has neither method, so later frames return at the first test.
    m_DidStart = true;
    if (MonoMethod* method = GetMethod(kCoroutineMain))
        InvokeMethodOrCoroutineChecked(method, m_ClassMethods->methodCodes[kCoroutineMain], nullptr);
    // The slot is looked up after Main has run: if Main released the instance, the table is gone
    // and Start is skipped.
    if (MonoMethod* method = GetMethod(kCoroutineStart))
        InvokeMethodOrCoroutineChecked(method, m_ClassMethods->methodCodes[kCoroutineStart], nullptr);
}

void MonoBehaviour::DelayedAwakeCall(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallAwake();
}

void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    // CallStart would mark the start as done even with nothing to call, so a behaviour without an
    // instance is turned back here and keeps its Start for later.
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallStart();
}

void MonoBehaviour::Update()
{
    if (GetInstance() == nullptr)
        return;
    // Whichever callback comes first triggers Start, so Start precedes it even if the queued call
    // has not run yet. If Start releases the instance, the slot lookup that follows finds nothing.
    CallStart();
    CallMethodSlot(kUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    if (GetInstance() == nullptr)
        return;
    CallStart();
    CallMethodSlot(kFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    if (GetInstance() == nullptr)
        return;
    CallStart();
    CallMethodSlot(kLateUpdate);
}

void MonoBehaviour::RenderObject()
{
    if (GetInstance() == nullptr)
        return;
    CallStart();
    CallMethodSlot(kRenderObject);
}

void MonoBehaviour::RenderImageFilter(Object* object, Object* source, Object* destination)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    MonoObject* instance = behaviour->GetInstance();
    if (instance == nullptr)
        return;
    // Start may release the instance, so the method and the instance are both fetched again below
    // instead of using the earlier pointer.
    behaviour->CallStart();
    MonoMethod* method = behaviour->GetMethod(kRenderImageFilter);
    if (method == nullptr || behaviour->GetInstance() == nullptr)
        return;
    // Reference-type arguments are passed to mono_runtime_invoke as the object pointers
    // themselves, not as addresses of them.
    void* arguments[2] = {ObjectToScripting(source), ObjectToScripting(destination)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, behaviour->GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogException(exception, behaviour->GetInstanceID());
}

// Adding and removing both build the entry here, so the camera is given the same object and
// functions each time.
ImageFilter MonoBehaviour::ImageFilterEntry()
{
    ImageFilter filter;
    filter.object = this;
    filter.render = &MonoBehaviour::RenderImageFilter;
    filter.order = &MonoBehaviour::GetRenderImageOrder;
    return filter;
}

// Filters are ordered by the component's position on its game object; -1 is the answer without
// one.
int MonoBehaviour::GetRenderImageOrder(Object* object)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    GameObject* go = behaviour->GetGameObjectPtr();
    return go != nullptr ? go->GetComponentIndex(behaviour) : -1;
}

// ---- life cycle -----------------------------------------------------------------------------

void MonoBehaviour::Awake(int awakeMode)
{
    if (GameObject* go = GetGameObjectPtr())
        go->RefreshSupportedMessages();
    Behaviour::Awake(awakeMode);

    // The flag is tested after the base call because joining the manager can already have run
    // Awake through CallAwake. With mode 4 Awake runs now; with mode 1 it is queued at -1000,
    // ahead of any Start queued at -10.
    if (IsScriptInstanceAlive() && !m_DidAwake && IsActive())
    {
        if (awakeMode & kCreatedOrActivatedAwake)
            CallAwake();
        else if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CallDelayed(&MonoBehaviour::DelayedAwakeCall, PPtr<Object>(this), kDelayedAwakeTime,
                                 nullptr, 0.0f, nullptr, kFirstPassModes);
    }
    else if (IsScriptInstanceAlive() && !m_DidAwake && IsScriptableObjectType(m_ScriptType))
    {
        // Here OnEnable comes before Awake, the reverse of the component path in AddToManager.
        // Neither needs an active component, hence the unchecked calls.
        m_DidAwake = true;
        CallMethodUnchecked(GetMethod(kOnEnable));
        CallMethodUnchecked(GetMethod(kAwake));
    }

    // Skipped when loading from disk. A MonoBehaviour-derived script also needs a game object,
    // while the other script types are validated without one.
    if ((awakeMode & kDidLoadFromDiskAwake) == 0 && IsScriptInstanceAlive() && GetMethod(kValidateProperties) != nullptr &&
        (GetGameObjectPtr() != nullptr || m_ScriptType != kScriptTypeMonoBehaviourDerived))
        CallMethodUnchecked(GetMethod(kValidateProperties));
}

void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr)
        return;
    MonoScript* script = GetScript();
    // The execution order is the sort key for the three update managers; a script that cannot be
    // resolved counts as 0.
    const int key = script != nullptr ? script->GetExecutionOrder() : 0;

    // The queued call covers classes with a start method but no per-frame callback. If a callback
    // gets there first, m_DidStart turns the queued call into a no-op.
    if ((IsScriptInstanceAlive() && GetMethod(kCoroutineStart) != nullptr) || GetMethod(kCoroutineMain) != nullptr)
    {
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CallDelayed(&MonoBehaviour::DelayedStartCall, PPtr<Object>(this), kDelayedStartTime,
                                 nullptr, 0.0f, nullptr, kFirstPassModes);
    }
    if (!IsScriptInstanceAlive())
        return;
    if (GetMethod(kUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, key);
    if (GetMethod(kFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, key);
    if (GetMethod(kLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, key);
    if (GetMethod(kRenderObject) != nullptr && !m_RenderObjectNode.IsInList())
        RenderManager::GetOnRenderObjectList().PushBack(m_RenderObjectNode);
    if (GetMethod(kRenderImageFilter) != nullptr)
        if (Camera* camera = QueryComponent<Camera>())
        {
            // Removing first keeps a repeated add from leaving two entries, which would run the
            // filter twice.
            camera->RemoveImageFilter(ImageFilterEntry());
            camera->AddImageFilter(ImageFilterEntry());
        }
    if (GetMethod(kGUI) != nullptr)
        if (GUIManager* gui = GetGUIManagerPtr())
            gui->AddGUIBehaviour(m_GUINode);
    if (!IsScriptInstanceAlive())
        return;
    if (GetMethod(kOnEnable) != nullptr)
    {
        // Awake has to run before OnEnable, and CallAwake does nothing if it already has. Awake
        // may destroy or disable the behaviour, in which case OnEnable is not called.
        CallAwake();
        if (!IsScriptInstanceAlive() || !GetEnabled())
            return;
        CallMethodSlot(kOnEnable);
    }
}

void MonoBehaviour::RemoveFromManager()
{
    // All nodes are unlinked before OnDisable runs, so script code called from here already sees a
    // behaviour that is out of every list.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    // Removed even without an instance: the camera must never call into a behaviour that left.
    if (Camera* camera = QueryComponent<Camera>())
        camera->RemoveImageFilter(ImageFilterEntry());
    if (GetInstance() == nullptr)
        return;
    // A behaviour that never woke gets no OnDisable. The test is repeated for the second call
    // because the first may have destroyed the instance.
    if (IsScriptInstanceAlive() && m_DidAwake)
        CallMethodUnchecked(GetMethod(kOnDisable));
    if (IsScriptInstanceAlive() && m_DidAwake)
        CallMethodUnchecked(GetMethod(kOnDisableINTERNAL));
    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
    {
        // A Start still waiting is cancelled, so it cannot run while the behaviour is out; adding
        // it again queues a new one.
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CancelCallDelayed(PPtr<Object>(this), &MonoBehaviour::DelayedStartCall, nullptr,
                                       nullptr);
    }
}

void MonoBehaviour::WillDestroyComponent()
{
    // Catches re-entry, such as OnDestroy destroying its own object: the nested call logs an error
    // and returns, so OnDestroy is not run twice.
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a "
                          "MonoBehaviour", GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    // A component gets OnDisable on leaving the manager; scriptable objects had OnEnable straight
    // from Awake, so their matching OnDisable is sent here.
    if (IsScriptableObjectType(m_ScriptType))
    {
        CallMethodUnchecked(GetMethod(kOnDisable));
        if (IsScriptInstanceAlive())
            CallMethodUnchecked(GetMethod(kOnDisableINTERNAL));
    }
    if (IsScriptInstanceAlive())
        CallMethodUnchecked(GetMethod(kOnDestroy));
}

void MonoBehaviour::Deactivate(int deactivateMode)
{
    // When the scene unloads the coroutines are left for the destructor, which stops them too.
    if (deactivateMode != kWillUnloadSceneDeactivate)
        StopAllCoroutines();
    Behaviour::Deactivate(deactivateMode);
}

// Without a script or instance there is nothing to notify and the answer is true. Otherwise it
// tells whether the instance is still alive after OnDisable.
bool MonoBehaviour::WillUnloadScriptableObject()
{
    if (GetScript() == nullptr || GetInstance() == nullptr)
        return true;
    if (IsScriptableObjectType(m_ScriptType))
    {
        CallMethodUnchecked(GetMethod(kOnDisable));
        if (IsScriptInstanceAlive())
            CallMethodUnchecked(GetMethod(kOnDisableINTERNAL));
    }
    return IsScriptInstanceAlive();
}

std::uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    std::uint32_t mask = 0;
    // Message methods sit in the table after the fixed slots, at kMethodsFixedCount plus the
    // message ID. Enter and exit share one flag, so a class with only an exit handler sets it too.
    if (GetMethod(kMethodsFixedCount + kOnCollisionEnter.messageID) != nullptr ||
        GetMethod(kMethodsFixedCount + kOnCollisionExit.messageID) != nullptr)
        mask |= kHasCollisionEnterExit;
    if (GetMethod(kMethodsFixedCount + kOnCollisionStay.messageID) != nullptr)
        mask |= kHasCollisionStay;
    if (GetMethod(kMethodsFixedCount + kOnWillRenderObject.messageID) != nullptr)
        mask |= kHasOnWillRenderObject;
    return mask;
}

const char* MonoBehaviour::GetName() const
{
    if (GameObject* go = GetGameObjectPtr())
        return go->GetName();
    // The own name counts only without a game object. The pointer is valid until m_Name next
    // changes.
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// ---- serialization: the fixed part (the script fields follow with the field walker) -----------

namespace
{
const TransferMetaFlags kScriptReferenceMetaFlags = 0x22;
const TransferMetaFlags kOwnNameMetaFlags = 1;
}

// A read always sets the script it read, which rebuilds the instance that receives the fields; a
// remap sets it only when it writes references back.
template <class TransferFunction>
void MonoBehaviour::TransferFixedPart(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        // Read into a local, because SetScriptReference compares the new reference with m_Script.
        // Reading straight into the member would make them equal, and neither the index nor the
        // instance would follow the change.
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script", kScriptReferenceMetaFlags);
        transfer.Transfer(m_Name, "m_Name", kOwnNameMetaFlags);
        bool setScript = TransferFunction::IsReading();
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            setScript = transfer.IsWritingBack();
        if (setScript)
            SetScriptReference(script);
    }
    else
    {
        transfer.Transfer(m_Script, "m_Script", kScriptReferenceMetaFlags);
        transfer.Transfer(m_Name, "m_Name", kOwnNameMetaFlags);
    }
}

template <class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    // Must come first: on a read it creates the instance and sets the class that the script fields
    // go into. If no instance results, only the fixed part is transferred.
    TransferFixedPart(transfer);
    if (MonoObject* instance = GetInstance())
        TransferScriptFields(ScriptFieldContext{instance, m_ScriptClass, 0, this}, transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)
