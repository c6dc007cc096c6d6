/*
 * Holds a game object together with its components: the list of entries, their activation, the
 * messages sent to them and the tag lists through which active objects are found. An entry stores
 * a class ID beside a lazily resolved reference, so class queries and message dispatch can skip
 * entries without resolving them. Each component points back at its game object, and the two
 * directions must agree. Handlers are registered per class first, and InitializeMessageHandlers
 * then merges them with those of the base classes into the table that dispatch reads. Changes to
 * the component list refresh the mask of supported messages.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/NotificationManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <set>

IMPLEMENT_CLASS(GameObject)
IMPLEMENT_CLASS(Component)

namespace
{
enum { kCameraClassID = 20, kMaxLayer = 31, kLostComponentHideFlags = 13 };

// The nodes are members of the game objects, so linking allocates nothing. An active object sits
// in one of the two lists, chosen by its tag; an inactive one belongs in neither.
struct ActiveGameObjectLists
{
    IntrusiveList tagged;
    IntrusiveList untagged;
};

// Created on first use; its destructor at exit leaves every node unlinked.
ActiveGameObjectLists& GetActiveGameObjectLists()
{
    static ActiveGameObjectLists lists;
    return lists;
}

// Per-class handler registrations, from the first registration until InitializeMessageHandlers.
MessageForwarders* gRegisteredForwarders = nullptr;

// Takes the last ID as the largest, which relies on the registry returning them in ascending
// order. The result is kept, so component classes should be registered before the first call.
int LargestComponentClassID()
{
    static int largest = -1;
    if (largest < 0)
    {
        std::vector<int> classIDs;
        Object::FindAllDerivedClasses(Component::GetClassIDStatic(), classIDs, false);
        largest = classIDs.empty() ? Component::GetClassIDStatic() : classIDs.back();
    }
    return largest;
}

// The reference points into a vector that a later call may enlarge, so use it at once and do not
// store it.
MessageForwarder& GetRegisteredForwarder(int classID)
{
    if (gRegisteredForwarders == nullptr)
        gRegisteredForwarders = new MessageForwarders();
    size_t size = static_cast<size_t>(LargestComponentClassID()) + 1;
    // Also covers a class ID above the largest component class, such as that of a handler
    // registered for another kind of object.
    if (size < static_cast<size_t>(classID) + 1)
        size = static_cast<size_t>(classID) + 1;
    if (gRegisteredForwarders->size() < size)
        gRegisteredForwarders->resize(size);
    return (*gRegisteredForwarders)[classID];
}
}

// ---- GameObject ----------------------------------------------------------------------------------

GameObject::GameObject(BaseAllocator* allocator)
    : EditorExtension(allocator),
      m_Component(ObjectAllocator<ComponentPair>(allocator)),
      m_Layer(0),
      m_Tag(0),
      m_IsActive(false),
      m_IsDestroying(false),
      m_SupportedMessages(0),
      m_Name(ObjectAllocator<char>(allocator)),
      m_ActiveGONode(this)
{
}

GameObject::~GameObject()
{
    m_ActiveGONode.RemoveFromList();
}

// Wakes the game object alone; its components are woken by Activate or by whoever created them. An
// object whose active flag was read from a file enters the tag lists here.
void GameObject::Awake(int awakeMode)
{
    RefreshSupportedMessages();
    RelinkIntoActiveLists();
}

// Makes the list fit for use after loading: drops entries that cannot be loaded, resolves the
// rest, drops those that do not point back here, and then repairs what still contradicts itself.
// After an erase the index stays put, because the next entry has moved into that slot.
void GameObject::CheckConsistency()
{
    // Entries whose component is neither loaded nor loadable.
    for (size_t i = 0; i < m_Component.size();)
    {
        ComponentPair& entry = m_Component[i];
        if (entry.component.IsResolved() && entry.component.GetWord() != 0)
        {
            ++i;
            continue;
        }
        if (!IsObjectAvailable(entry.component.GetInstanceID()))
        {
            DebugStringToFile(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                           Object::ClassIDToString(entry.classID).c_str()),
                              0, VEMTA_FILE_IDENTIFIER, 338, kLogModeError, GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }

    // Resolves all the remaining references before any back pointer is judged.
    for (size_t i = 0; i < m_Component.size(); ++i)
        m_Component[i].component.Get();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.Get();
        // A component that names another game object is taken off this list but not deleted; it
        // only gets special hide flags.
        if (component != nullptr && component->GetGameObjectInstanceID() == GetInstanceID())
        {
            ++i;
            continue;
        }
        if (component != nullptr)
        {
            DebugStringToFile("Failed to load component (" + component->GetClassName() + ")! Removing it!", 0,
                              VEMTA_FILE_IDENTIFIER, 369, kLogModeError, GetInstanceID());
            component->SetHideFlags(kLostComponentHideFlags);
        }
        else
        {
            DebugStringToFile("Failed to load component (" + Object::ClassIDToString(m_Component[i].classID) +
                                  ")! Removing it!",
                              0, VEMTA_FILE_IDENTIFIER, 374, kLogModeError, GetInstanceID());
        }
        m_Component.erase(m_Component.begin() + i);
    }

    // The repair dereferences each component without a null test, so it must come after the passes
    // that removed the null ones.
    RepairContradictoryData();
    RefreshSupportedMessages();
}

void GameObject::RepairContradictoryData()
{
    // A damaged file can contradict itself in ways the queries and the destruction cannot survive:
    // an entry whose class is not its component's makes class queries hand out the wrong type, and
    // a component listed twice would be destroyed twice.
    const std::string file = GetObjectSourcePath(GetInstanceID());
    const std::string where = file.empty() ? std::string() : " in \"" + file + "\"";
    std::set<const Component*> listed;
    for (size_t i = 0; i < m_Component.size();)
    {
        ComponentPair& entry = m_Component[i];
        Component* component = entry.component.Get();
        // The first occurrence keeps its place and later ones go. Only the entry is erased, since
        // the component is still in use through the first.
        if (!listed.insert(component).second)
        {
            ErrorStringObject(FormatString("Game object \"%s\"%s lists its %s component more than once; the "
                                           "repeated entry was removed.",
                                           GetName(), where.c_str(), component->GetClassName().c_str()),
                              GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        const int realClassID = component->GetClassID();
        if (entry.classID != realClassID)
        {
            ErrorStringObject(FormatString("Game object \"%s\"%s lists a %s component as class %d (%s); the entry "
                                           "now names its real class %d.",
                                           GetName(), where.c_str(), component->GetClassName().c_str(),
                                           static_cast<int>(entry.classID),
                                           Object::ClassIDToString(entry.classID).c_str(), realClassID),
                              GetInstanceID());
            entry.classID = realClassID;
        }
        ++i;
    }

    // Layer 31 is kept; 32 and above fall back to 0.
    if (m_Layer > kMaxLayer)
    {
        ErrorStringObject(FormatString("Game object \"%s\"%s is in layer %u, outside 0..%d; it is now in layer 0.",
                                       GetName(), where.c_str(), static_cast<unsigned>(m_Layer), kMaxLayer),
                          GetInstanceID());
        m_Layer = 0;
    }
}

void GameObject::Reset()
{
    m_Tag = 0;
    m_Layer = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name != nullptr ? name : "");
}

void GameObject::ResetToUnloadedState()
{
    // Emptied first: clearing the hide flags must not reach the components.
    m_Component.clear();
    EditorExtension::ResetToUnloadedState();
}

// Components carry the same flags as their game object; AddComponentInternal copies them to a
// newcomer for the same reason.
void GameObject::SetHideFlags(std::uint32_t flags)
{
    EditorExtension::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component.Get())
            component->SetHideFlags(flags);
    }
}

// The entry and the back pointer are in place before the awake, so the component can find its game
// object, its neighbours and its active state from there. The message follows the awake and can
// reach the new component too. The mask is refreshed last, once the component is fully set up.
void GameObject::AddComponentInternal(Component& component)
{
    ComponentPair entry;
    entry.classID = component.GetClassID();
    entry.component = &component;
    m_Component.push_back(entry);

    component.SetHideFlags(GetHideFlags());
    component.m_GameObject = this;
    component.Awake(IsActive() ? kActivateAwake : kDefaultAwake);

    SendMessage(kOnDidAddComponent, &component, Component::GetClassIDStatic());
    RefreshSupportedMessages();
}

// Detaches without destroying: the component lives on with no game object and reports itself
// inactive. The index is not checked and must be valid.
void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[index].component.Get();
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->m_GameObject = nullptr;
    RefreshSupportedMessages();
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component.Get() == component)
            return static_cast<int>(i);
    }
    return -1;
}

Component* GameObject::GetComponentPtrAtIndex(int index) const
{
    return m_Component[index].component.Get();
}

// Returns the first match in list order, counting subclasses: asking for Transform's class ID also
// finds a class derived from it. The stored ID decides, so entries that do not match are not
// resolved.
Component* GameObject::QueryComponentByClassID(int classID) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Object::IsDerivedFromClassID(m_Component[i].classID, classID))
            return m_Component[i].component.Get();
    }
    return nullptr;
}

// Counts entries by their stored class ID, without resolving their components.
int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Object::IsDerivedFromClassID(m_Component[i].classID, classID))
            ++count;
    }
    return count;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    if (IsPrefab())
    {
        DebugStringToFile(FormatString("Prefab GameObject's can not be made active! (%s)", GetName()), 0,
                          VEMTA_FILE_IDENTIFIER, 278, kLogModeError, GetInstanceID());
        return;
    }

    // Set before the components wake, so that IsActive already answers true inside their Awake.
    // The object joins the tag lists only after the loop, so a tag search made during an awake
    // does not find it yet.
    m_IsActive = true;
    // The size is read again on every step: an awake may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component.Get();
        if (component == nullptr)
            continue;
        component->m_GameObject = this;
        component->Awake(kActivateAwake);
    }
    RelinkIntoActiveLists();
}

void GameObject::Deactivate(int deactivateMode)
{
    if (!IsActive())
        return;
    // Cleared before the components are told, so they see themselves as inactive during
    // Deactivate. A second call returns early and notifies nobody twice.
    m_IsActive = false;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component.Get())
            component->Deactivate(deactivateMode);
    }
    m_ActiveGONode.RemoveFromList();
}

void GameObject::WillDestroyGameObject()
{
    // Set first so that callbacks can tell destruction from a plain deactivation. All components
    // are deactivated before the first one receives WillDestroyComponent.
    m_IsDestroying = true;
    Deactivate(kWillDestroyGameObjectDeactivate);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component.Get())
            component->WillDestroyComponent();
    }
}

void GameObject::SetLayer(std::uint32_t layer)
{
    // An invalid layer leaves the old one in force and sends no message, whereas
    // RepairContradictoryData resets it to 0.
    if (layer > kMaxLayer)
    {
        DebugStringToFile("A game object can only be in one layer. The layer needs to be in the range [0...32]", 0,
                          VEMTA_FILE_IDENTIFIER, 392, kLogModeError, GetInstanceID());
        return;
    }
    m_Layer = layer;
    SendMessage(kOnLayersChanged);
}

void GameObject::SetTag(std::uint16_t tag)
{
    m_Tag = tag;
    // The tag decides the list, so the object is relinked before the message; handlers that search
    // by tag then find it under the new one.
    RelinkIntoActiveLists();
    SendMessage(kOnLayersChanged);
}

// Unlinks first because the single node can be in one list at a time. Changing an active object
// from kUntagged to kMainCameraTag moves it from the untagged list to the end of the tagged one;
// for an inactive object the unlinking is all that happens.
void GameObject::RelinkIntoActiveLists()
{
    m_ActiveGONode.RemoveFromList();
    if (!IsActive())
        return;
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    if (m_Tag != kUntagged)
        lists.tagged.PushBack(m_ActiveGONode);
    else
        lists.untagged.PushBack(m_ActiveGONode);
}

namespace
{
// Rises on every refresh, even when the mask comes out the same, so an equal value means that no
// refresh happened in between. Relaxed reads suffice for a bare count, but they order no other
// memory.
std::atomic<std::uint32_t> gSupportedMessagesRefreshes{0};
}

std::uint32_t GameObject::GetSupportedMessagesGeneration()
{
    return gSupportedMessagesRefreshes.load(std::memory_order_relaxed);
}

void GameObject::RefreshSupportedMessages()
{
    ++gSupportedMessagesRefreshes;
    const std::uint32_t oldMask = m_SupportedMessages;
    // An inactive or dying object keeps this full mask and its components are not notified. An
    // active one replaces it with the combined mask below.
    m_SupportedMessages = kSupportsAllMessages;
    if (IsDestroying() || !IsActive())
        return;

    m_SupportedMessages = UpdateSupportedMessages();
    // Components hear only about a real change. If the mask was 0x3 and a new component supports
    // 0x4, the result is 0x7 and each component is told, the new one included.
    if (m_SupportedMessages == oldMask)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component.Get())
            component->SupportedMessagesDidChange(m_SupportedMessages);
    }
}

std::uint32_t GameObject::UpdateSupportedMessages()
{
    std::uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component.Get())
            mask |= component->GetSupportedMessages();
    }
    return mask;
}

// Looks the receivers up once for the message and then tests each entry's class ID. The result is
// the number of entries after the loop, not of deliveries: three components with one handler among
// them give 3.
int GameObject::SendMessageToComponents(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler::Receivers receivers = GetMessageHandler().ReceiversOf(message.messageID);
    // The size is read on every step, so components added by a handler receive the message too.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!receivers.Has(classID))
            continue;
        if (Component* component = m_Component[i].component.Get())
            receivers.Deliver(component, classID, data);
    }
    return static_cast<int>(m_Component.size());
}

int GameObject::SendMessage(const MessageIdentifier& message)
{
    MessageData data;
    return SendMessageToComponents(message, data);
}

// A registered callback is not yet a yes: the handler is also asked about the particular
// component, and the first that agrees ends the search.
bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component.Get();
        if (component != nullptr && handler.WillHandleMessage(component, classID, message.messageID))
            return true;
    }
    return false;
}

// The handler goes into a staging table that InitializeMessageHandlers consumes, so it has no
// effect on dispatch before that call.
void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message,
                                        MessageForwarder::MessageCallback* handler, int parameterClassID)
{
    GetRegisteredForwarder(classID).RegisterMessageCallback(message.messageID, handler, parameterClassID);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessageForwarder::MessageCallback* handler,
                                            MessageForwarder::CanHandleMessageCallback* canHandle)
{
    GetRegisteredForwarder(classID).RegisterAllMessagesCallback(handler, canHandle);
}

void GameObject::DeleteWithLoadedComponents()
{
    // Held across the whole loop, so that finding a component and deleting it happen under one
    // lock.
    LockObjectMutex();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const LazyPPtr<Component>& entry = m_Component[i].component;
        Object* component = nullptr;
        if (entry.IsResolved())
            component = entry.Get();
        else
            component = FindLoadedObject(entry.GetInstanceID());
        // An unresolved entry was only looked up among loaded objects, so nothing is read in
        // merely to be deleted.
        Object::DeleteThroughAllocator(component);
    }
    // Comes last because the loop reads the list this object owns; no member may be used
    // afterwards.
    Object::DeleteThroughAllocator(this);
    UnlockObjectMutex();
}

// ---- Component -----------------------------------------------------------------------------------

Component::~Component()
{
    // The derived parts are already destroyed here, so a receiver can use the pointer to recognize
    // the component but not to call into its former class. The manager can be null, and then
    // nothing is posted.
    if (NotificationManager* notifications = GetNotificationManagerPtr())
        notifications->PostNotification(kOnDestroyedComponent, this);
}

// A component has no name of its own: it reports its game object's, or its class name when
// detached.
const char* Component::GetName() const
{
    if (GameObject* go = GetGameObjectPtr())
        return go->GetName();
    return GetClassName().c_str();
}

void Component::SetName(const char* name)
{
    // Renames the whole game object, and so all its components; on a detached component the name
    // is dropped.
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
}

void Component::ResetToUnloadedState()
{
    EditorExtension::ResetToUnloadedState();
    m_GameObject = nullptr;
}

bool Component::IsActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

int Component::SendMessageToGameObject(const MessageIdentifier& message, MessageData& data)
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->SendMessageToComponents(message, data) : 0;
}

// ---- Creation ------------------------------------------------------------------------------------

void InitializeNewGameObject(GameObject& go, const char* name)
{
    // A new object is still inactive, so Awake does not link it; Activate then sets the flag and
    // puts it into the tag lists.
    go.Reset();
    go.SetName(name);
    go.Awake(kInstantiateOrCreateFromCodeAwake);
    go.Activate();
}

void ResetComponentToDefaults(Object& component)
{
    // Defaults come first and values from the context second, so the latter can override; Awake
    // then sees the final state.
    component.Reset();
    component.ResetFromContext();
    component.Awake(kDefaultAwake);
}

// ---- Messages ------------------------------------------------------------------------------------

bool SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int classID = object.GetClassID();
    // False means that the class has no callback for the message and nothing was called.
    if (!handler.HasMessageCallback(classID, message.messageID))
        return false;
    handler.HandleMessage(&object, classID, message.messageID, data);
    return true;
}

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsDerivedFrom(GameObject::GetClassIDStatic(), &gameObjects);
    // Collects IDs rather than pointers, because a handler may destroy or deactivate objects still
    // waiting for their turn. The set also makes delivery run in ascending ID order.
    std::set<int> activeIDs;
    for (size_t i = 0; i < gameObjects.size(); ++i)
    {
        if (static_cast<GameObject*>(gameObjects[i])->IsActive())
            activeIDs.insert(gameObjects[i]->GetInstanceID());
    }

    // Instance IDs are never reused, so an ID that still resolves names the same game object.
    for (std::set<int>::const_iterator it = activeIDs.begin(); it != activeIDs.end(); ++it)
    {
        GameObject* go = static_cast<GameObject*>(FindLoadedObject(*it));
        if (go != nullptr && go->IsActive())
            go->SendMessageToComponents(message, data);
    }
}

IntrusiveList& GetActiveTaggedGameObjects()
{
    return GetActiveGameObjectLists().tagged;
}

IntrusiveList& GetActiveUntaggedGameObjects()
{
    return GetActiveGameObjectLists().untagged;
}

namespace
{
// The cast holds because these lists contain only the m_ActiveGONode members of game objects.
GameObject* OwnerOf(IntrusiveListNode* node)
{
    return static_cast<ListNode<GameObject>*>(node)->GetOwner();
}
}

// Finds active objects only, in the order they were last linked. Searching for kUntagged gives
// null, since such objects are in the other list.
GameObject* FindGameObjectWithTag(std::uint16_t tag)
{
    IntrusiveList& tagged = GetActiveTaggedGameObjects();
    for (IntrusiveListNode* node = tagged.Begin(); node != tagged.End(); node = node->GetNext())
    {
        if (OwnerOf(node)->GetTag() == tag)
            return OwnerOf(node);
    }
    return nullptr;
}

// Appends to out without clearing it, so results of several tags can be gathered in one vector.
void FindGameObjectsWithTag(std::uint16_t tag, std::vector<GameObject*>& out)
{
    IntrusiveList& tagged = GetActiveTaggedGameObjects();
    for (IntrusiveListNode* node = tagged.Begin(); node != tagged.End(); node = node->GetNext())
    {
        if (OwnerOf(node)->GetTag() == tag)
            out.push_back(OwnerOf(node));
    }
}

// An unsuitable candidate does not end the search: if the first object tagged as main camera has a
// disabled camera, the next one is tried.
Component* FindMainCamera()
{
    IntrusiveList& tagged = GetActiveTaggedGameObjects();
    for (IntrusiveListNode* node = tagged.Begin(); node != tagged.End(); node = node->GetNext())
    {
        GameObject* go = OwnerOf(node);
        if (go->GetTag() != kMainCameraTag)
            continue;
        Component* camera = go->QueryComponentByClassID(kCameraClassID);
        // The class is checked before the cast, because GetEnabled exists on Behaviour and not on
        // Component.
        if (camera != nullptr && camera->IsDerivedFrom(Behaviour::GetClassIDStatic()) &&
            static_cast<Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

// ---- Start-up ------------------------------------------------------------------------------------

void InitializeMessageIdentifiers()
{
    GetMessageHandler().InitializeMessageIdentifiers();
}

void InitializeMessageHandlers()
{
    std::vector<int> concreteClasses;
    Object::FindAllDerivedClasses(Object::GetClassIDStatic(), concreteClasses, true);
    // The table is indexed by class ID, so it needs one slot more than the largest: a highest ID
    // of 200 gives 201 slots. This again relies on ascending order.
    const size_t classCount = concreteClasses.empty() ? 0 : static_cast<size_t>(concreteClasses.back()) + 1;

    MessageForwarders registered;
    // Takes the staged registrations over and resets the pointer, so a later registration starts a
    // fresh staging table.
    if (gRegisteredForwarders != nullptr)
        registered.swap(*gRegisteredForwarders);
    delete gRegisteredForwarders;
    gRegisteredForwarders = nullptr;

    // Each class takes the handlers it lacks from its bases, nearest base first.
    MessageForwarders forwarders(classCount);
    for (size_t classID = 0; classID < classCount; ++classID)
    {
        // Class IDs have gaps, and the slots of unused ones stay empty.
        if (Object::FindClassRTTI(static_cast<int>(classID)) == nullptr)
            continue;
        if (classID < registered.size())
            forwarders[classID] = registered[classID];
        // Bases are read from the registrations, not from the merged table, so the result does not
        // depend on the order of IDs. A base can have the higher one: GameManager is 9,
        // LevelGameManager 3. The walk stops before Object.
        for (const Object::RTTI* base = Object::FindClassRTTI(static_cast<int>(classID))->base;
             base != nullptr && base->classID != Object::GetClassIDStatic(); base = base->base)
        {
            if (static_cast<size_t>(base->classID) < registered.size())
                forwarders[classID].AddBaseMessages(registered[base->classID]);
        }
    }
    GetMessageHandler().Initialize(forwarders);
}

// ---- Serialization -------------------------------------------------------------------------------

namespace
{
// Component lists and game-object links: followed by reference walks, cleared by none.
const TransferMetaFlags kGameObjectLinkFlags = 0x10061;
} // namespace

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version belongs to the field layout below; the order, names and types of these fields
    // must stay in step with stored data.
    transfer.SetVersion(3);
    transfer.Transfer(m_Component, "m_Component", kGameObjectLinkFlags);
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    // Stored under the type name UInt8, although the member is used as a bool.
    transfer.TransferWithTypeString(m_IsActive, "m_IsActive", "UInt8", kHideInEditorMask);
}

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reverse of the game object's component list; CheckConsistency drops a component whose
    // link names another object.
    transfer.Transfer(m_GameObject, "m_GameObject", kGameObjectLinkFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)
IMPLEMENT_OBJECT_SERIALIZE(Component)
