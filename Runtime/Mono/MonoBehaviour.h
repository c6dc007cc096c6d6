#pragma once
// MonoBehaviour: the engine side of a script instance. It refers to a script asset, owns one
// managed instance of the script's class (its managed wrapper) and is where the engine calls the
// script: Awake, OnEnable, Start, the update passes, OnDisable, OnDestroy, coroutines and messages.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <memory>
#include <string>

typedef struct _MonoObject MonoObject;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoClass MonoClass;
struct CoroutineRecord;
struct MessageData;
struct ImageFilter;
class EventRecord;
class GUIControlIDRecord;

class MonoBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(MonoBehaviour, Behaviour, 114)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MonoBehaviour(BaseAllocator* allocator);
    ~MonoBehaviour() override;

    // Object slots.
    void Awake(int awakeMode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptObject() const override { return true; }

    // Component slots.
    std::uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(int deactivateMode) override;

    // Behaviour slots.
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The script instance.
    void RebuildScriptInstance(MonoObject* instance);
    void ReleaseMonoInstance();
    // Cancels the pending delayed calls, then releases the instance (script assets going away).
    void ReleaseScriptInstanceAndCalls();
    void SetScriptReference(PPtr<MonoScript> script, MonoObject* instance = nullptr);
    PPtr<MonoScript> GetScriptReference() const { return m_Script; }
    int GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    MonoScript* GetScript() const;
    MonoObject* GetInstance() const { return GetCachedScriptingObject(); }
    bool IsScriptInstanceAlive() const;
    MonoClass* GetClass() const { return m_ScriptClass; }
    int GetScriptType() const { return m_ScriptType; }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    MonoMethod* FindMethod(const char* name) const;
    MonoMethod* GetMethod(int slot) const;
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }

    // Calls into the script.
    void CallMethodSlot(int slot);
    void CallMethodIfActive(MonoMethod* method, void* code);
    void CallMethodUnchecked(MonoMethod* method);
    bool CallMethodByNameWithoutParameters(const char* name);
    void CallAwake();
    void CallStart();
    static void DelayedAwakeCall(Object* object, void* userData);
    static void DelayedStartCall(Object* object, void* userData);
    void RenderObject();
    // Image effect of the camera's game object: OnRenderImage with the two render textures.
    static void RenderImageFilter(Object* behaviour, Object* source, Object* destination);
    // The behaviour's index in its game object's component list; -1 without a game object.
    static int GetRenderImageOrder(Object* behaviour);
    // This behaviour's entry in its camera's image filters.
    ImageFilter ImageFilterEntry();
    bool WillUnloadScriptableObject();

    // Immediate-mode GUI: runs OnGUI for one event; true when the script used the event.
    bool DoGUI(EventRecord& event, bool layoutAtBegin, bool layoutAtEnd, bool doWindows, int skinMode);
    // The behaviour's managed control-ID list, made on first use (and again if it was lost).
    MonoObject* GetGUIIDList();

    // Calls with an optional argument, coroutines and messages.
    CoroutineRecord* InvokeMethodOrCoroutineChecked(MonoMethod* method, void* code, MonoObject* argument);
    CoroutineRecord* CreateCoroutine(MonoMethod* method, MonoObject* enumerator);
    CoroutineRecord* StartCoroutineByName(const char* name, MonoObject* argument);
    MonoObject* StartCoroutineManaged(const char* name, MonoObject* argument);
    MonoObject* StartCoroutineWithEnumerator(MonoObject* enumerator);
    void StopCoroutine(const char* name);
    void StopAllCoroutines();
    static void ProcessCoroutine(CoroutineRecord* record);
    static void ContinueCoroutine(Object* object, void* record);
    static void HandleMessage(Object* receiver, int messageID, MessageData& data);
    static bool HandlesMessage(Object* receiver, int messageID, MessageData& data);
    IntrusiveList& GetCoroutineList() { return m_ActiveCoroutines; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

    // The part of the serialized form before the script's fields: the behaviour's switch, the
    // script reference (which rebuilds the instance when read) and the own name.
    template <class TransferFunction>
    void TransferFixedPart(TransferFunction& transfer);

private:
    void ReleaseGUIIDList();
    CoroutineRecord* StartCoroutineRecord(MonoMethod* method, MonoObject* enumerator, bool logMissing);

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoClass* m_ScriptClass;
    // The script class's method tables, held while the instance lives; null without an instance
    // or when the script has no class.
    std::shared_ptr<const ScriptClassMethods> m_ClassMethods;
    IntrusiveList m_ActiveCoroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    ListNode<MonoBehaviour> m_GUINode;
    ListNode<MonoBehaviour> m_RenderObjectNode;
    GUIControlIDRecord* m_GUIIDRecord;
    std::uint32_t m_GUIIDListHandle;
    int m_ScriptType;
    bool m_DidAwake;
    bool m_DidStart;
    bool m_UseGUILayout;
    bool m_IsDestroying;
};

// Releases the script instance and delayed calls of every loaded behaviour whose script is the
// given script asset (which is going away), in instance-ID order.
void ReleaseBehaviourInstancesOfScript(int scriptInstanceID);

DECLARE_REGISTER_CLASS(MonoBehaviour);
