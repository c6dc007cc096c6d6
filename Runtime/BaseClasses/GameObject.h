#pragma once
// GameObject: the container of everything that lives in a scene (an ordered component list, a
// name, a layer, a tag and an active flag), with its activation and the fan-out of messages to its
// components. Component: the base of every part attached to a game object.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <string>
#include <vector>

class Component;
class GameObject;
class MonoScript;
typedef struct _MonoClass MonoClass;

// Awake modes used for game objects and components.
enum
{
    kDefaultAwake = 0,                 // attached to an inactive game object, or reset to defaults
    kInstantiateOrCreateFromCodeAwake = 4,
    kActivateAwake = 8,                // the game object is active or being activated
};

// Deactivation modes passed to Component::Deactivate.
enum DeactivateOperation
{
    kNormalDeactivate = 0,             // a script switched the game object off
    kWillUnloadSceneDeactivate = 1,    // survives a level load, off while the level is replaced
    kDestroySingleComponentDeactivate = 2,
    kWillDestroyGameObjectDeactivate = 3,
};

// Supported-messages mask bits reported by Component::GetSupportedMessages.
enum
{
    kHasCollisionStay = 1 << 0,
    kHasCollisionEnterExit = 1 << 1,
    kTransformChangedMask = 1 << 3,
    kHasOnWillRenderObject = 1 << 4,
    kSupportsAllMessages = 0xFFFFFFFFu,   // the mask is not computed: anything may be handled
};

// Tags with a meaning of their own.
enum { kUntagged = 0, kMainCameraTag = 5 };

// One entry of a game object's component list; queries test the stored class ID, so a component
// is not resolved or asked for its class until it matches.
struct ComponentPair
{
    std::int32_t classID;
    LazyPPtr<Component> component;

    // Serialized as a pair of the class ID and the component reference.
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(classID, "first", "SInt32");
        transfer.Transfer(component, "second");
    }
};

class GameObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(GameObject, EditorExtension, 1)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<ComponentPair, ObjectAllocator<ComponentPair> > Container;
    typedef std::basic_string<char, std::char_traits<char>, ObjectAllocator<char> > NameString;

    explicit GameObject(BaseAllocator* allocator);
    // Unlinks from the active lists; the components are not touched.
    ~GameObject() override;

    // Object slots.
    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void ResetToUnloadedState() override;
    void SetHideFlags(std::uint32_t flags) override;

    // Component list.
    void AddComponentInternal(Component& component);
    void RemoveComponentAtIndex(int index);
    int GetComponentIndex(const Component* component) const;
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    // Null when the entry cannot be resolved.
    Component* GetComponentPtrAtIndex(int index) const;
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    Component* QueryComponentByClassID(int classID) const;
    template <class T>
    T* QueryComponent() const { return static_cast<T*>(QueryComponentByClassID(T::GetClassIDStatic())); }
    int CountDerivedComponents(int classID) const;
    // For class 114 (script behaviours) the first behaviour whose script class is the script's or
    // derives from it, null when the script is null or has no class; for any other class as
    // QueryComponentByClassID. The scripting bridge builds it.
    Component* QueryComponentOrScript(int classID, const MonoScript* script) const;
    const Container& GetComponentContainer() const { return m_Component; }

    // Activation. A game object read from an asset file (a prefab, kept by the persistent manager
    // with its file identity) is data to instantiate, never part of the running scene: whatever
    // its stored flag, it is not active, so neither it nor its components wake into the scene.
    // Level objects are read without a file identity and clones are runtime objects.
    bool IsPrefab() const override { return IsPersistent(); }
    bool IsActive() const { return m_IsActive && !IsPersistent(); }
    // Cloning marks every copy active before anything is woken: the flag only, no activation.
    void SetActiveFlagForClone() { m_IsActive = true; }
    void Activate();
    void Deactivate(int deactivateMode);
    bool IsDestroying() const { return m_IsDestroying; }
    void WillDestroyGameObject();
    std::uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(std::uint32_t layer);
    std::uint16_t GetTag() const { return m_Tag; }
    void SetTag(std::uint16_t tag);
    std::uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    // Counts the recomputations of any game object's supported-messages mask.
    static std::uint32_t GetSupportedMessagesGeneration();
    void RefreshSupportedMessages();

    // Messages to the components whose class handles them; answers the component count.
    int SendMessageToComponents(const MessageIdentifier& message, MessageData& data);
    template <class T>
    int SendMessage(const MessageIdentifier& message, T value, int parameterClass);
    int SendMessage(const MessageIdentifier& message);
    bool WillHandleMessage(const MessageIdentifier& message);

    // Handler registration, from the class init callbacks of component classes.
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message,
                                       MessageForwarder::MessageCallback* handler, int parameterClassID);
    static void RegisterAllMessagesHandler(int classID, MessageForwarder::MessageCallback* handler,
                                           MessageForwarder::CanHandleMessageCallback* canHandle);

    // Deletes the game object and its loaded components without messages or deactivation.
    void DeleteWithLoadedComponents();

private:
    void RelinkIntoActiveLists();
    // The part of the repair that goes beyond unloadable and foreign components: entries that
    // name the wrong class, components listed twice, a layer out of range; each logged naming the
    // file.
    void RepairContradictoryData();
    std::uint32_t UpdateSupportedMessages();

    Container m_Component;
    std::uint32_t m_Layer;
    std::uint16_t m_Tag;
    bool m_IsActive;
    bool m_IsDestroying;
    std::uint32_t m_SupportedMessages;
    NameString m_Name;
    ListNode<GameObject> m_ActiveGONode;
};

class Component : public EditorExtension
{
    REGISTER_DERIVED_CLASS(Component, EditorExtension, 2)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Component(BaseAllocator* allocator) : EditorExtension(allocator) {}
    // Posts "OnDestroyedComponent" when the notification manager exists.
    ~Component() override;

    // Object slots.
    void Awake(int awakeMode) override {}
    const char* GetName() const override;
    void SetName(const char* name) override;
    void ResetToUnloadedState() override;
    // A component read from an asset file belongs to a prefab.
    bool IsPrefab() const override { return IsPersistent(); }

    // Added slots, in slot order.
    virtual std::uint32_t GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(std::uint32_t mask) {}
    // Called once before the component is destroyed, while it is still attached.
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(int deactivateMode) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    // True when the game object link resolves and that game object is active.
    bool IsActive() const;
    // Whether the component's managed class (its script's class for a script behaviour, else the
    // class bound to its class ID) is the class or derives from it; false when either is null.
    // The scripting bridge builds it.
    bool IsInstanceOfManagedClass(MonoClass* managedClass) const;

    template <class T>
    T* QueryComponent() const
    {
        GameObject* go = GetGameObjectPtr();
        return go != nullptr ? go->QueryComponent<T>() : nullptr;
    }
    // The game object's SendMessageToComponents; nothing without a game object.
    int SendMessageToGameObject(const MessageIdentifier& message, MessageData& data);

private:
    LazyPPtr<GameObject> m_GameObject;

    friend class GameObject;
};

template <class T>
int GameObject::SendMessage(const MessageIdentifier& message, T value, int parameterClass)
{
    MessageData data;
    data.SetData(value, parameterClass);
    return SendMessageToComponents(message, data);
}

// Reset, name, awake with mode 4, activate.
void InitializeNewGameObject(GameObject& go, const char* name);
// Reset, reset from context, awake with mode 0.
void ResetComponentToDefaults(Object& component);

// Delivers to one object when its class handles the message; answers whether it did.
bool SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);
// To every game object active when the call starts, in ascending instance-ID order, skipping
// those destroyed or deactivated by earlier receivers.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);

// The active game objects: those with a tag other than 0, and the others, each in relink order.
IntrusiveList& GetActiveTaggedGameObjects();
IntrusiveList& GetActiveUntaggedGameObjects();
GameObject* FindGameObjectWithTag(std::uint16_t tag);
void FindGameObjectsWithTag(std::uint16_t tag, std::vector<GameObject*>& out);
// The enabled camera component (class 20) of the first main-camera-tagged game object that has one.
Component* FindMainCamera();

// Start-up: number the message identifiers (before any handler registers), then, after every
// class init callback has run, build the message handler's tables.
void InitializeMessageIdentifiers();
void InitializeMessageHandlers();

DECLARE_REGISTER_CLASS(GameObject);
DECLARE_REGISTER_CLASS(Component);
