// Network instantiation and destruction: a prefab named by its asset GUID is created on every peer
// with the same view IDs (buffered for players who join later), and destroyed everywhere by view ID.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"

#include <cmath>

namespace
{
// Stands in for a component index in the message: it says the game object itself was passed to
// Instantiate. Another value is the index of the component that was passed.
const std::uint8_t kWholeGameObject = 255;
const char* const kInstantiateProcedure = "__RPCNetworkInstantiate";
const char* const kDestroyProcedure = "__RPCNetworkDestroy";
// The smallest compact view ID.
const std::size_t kViewIDBits = 16;

// The game objects under a transform, depth first: the object, then each child's subtree in order.
void CollectGameObjects(GameObject& root, std::vector<GameObject*>& out)
{
    // An explicit stack replaces recursion, so a deep hierarchy does not use up the call stack.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty())
    {
        GameObject* go = stack.back();
        stack.pop_back();
        out.push_back(go);
        Transform* transform = go->QueryComponent<Transform>();
        if (transform == nullptr)
            continue;
        // Children are pushed last to first because the stack hands back the latest push. With
        // children A and B, B is pushed, then A, so A and its subtree come out before B. View IDs
        // are paired with views by position, so this order must be the same on every peer.
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childGO = child->GetGameObjectPtr())
                    stack.push_back(childGO);
    }
}

// Orders the views by game object, as CollectGameObjects lists them, then by component index.
// Instantiate counts a prefab's views with it and InstantiateFromStream walks the clone with it,
// which is what lets the i-th ID belong to the i-th view.
std::vector<NetworkView*> CollectViews(GameObject& root)
{
    std::vector<GameObject*> objects;
    CollectGameObjects(root, objects);
    std::vector<NetworkView*> views;
    for (GameObject* go : objects)
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Component* component = go->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFrom(NetworkView::kClassID))
                views.push_back(static_cast<NetworkView*>(component));
        }
    return views;
}

// The parameters of an instantiation, as they travel.
struct InstantiateParameters
{
    std::int32_t group = 0;
    AssetGUID guid;
    std::uint8_t componentIndex = kWholeGameObject;
    Vector3f position;
    Quaternionf rotation;
    // One ID for each network view of the prefab, in CollectViews order; empty for a prefab
    // without views.
    std::vector<NetworkViewID> viewIDs;
};

// The fields must be written in exactly the order ReadInstantiate reads them, since nothing in the
// stream marks where one ends. The parameters are taken by non-const reference because the same
// Serialize calls serve for reading, where they fill their argument.
void WriteInstantiate(InstantiateParameters& p, BitStream& stream)
{
    StatePacker packer(stream, nullptr, nullptr, 0, false);
    packer.Serialize(p.group);
    for (std::uint32_t& word : p.guid.data)
    {
        // The GUID's words travel as signed integers; the cast back in ReadInstantiate restores
        // the same bits.
        std::int32_t value = static_cast<std::int32_t>(word);
        packer.Serialize(value);
    }
    packer.Serialize(p.componentIndex);
    packer.Serialize(p.position, 0.0f);
    packer.Serialize(p.rotation, 0.0f);
    // The count goes ahead of the IDs so that the reader can check it before making room for them.
    std::int32_t count = static_cast<std::int32_t>(p.viewIDs.size());
    packer.Serialize(count);
    for (NetworkViewID& id : p.viewIDs)
        packer.Serialize(id);
}

// False when the stream does not hold a whole instantiation of at most the view limit.
bool ReadInstantiate(BitStream& stream, InstantiateParameters& p)
{
    StatePacker packer(stream, nullptr, nullptr, 0, true);
    packer.Serialize(p.group);
    for (std::uint32_t& word : p.guid.data)
    {
        std::int32_t value = 0;
        packer.Serialize(value);
        word = static_cast<std::uint32_t>(value);
    }
    packer.Serialize(p.componentIndex);
    packer.Serialize(p.position, 0.0f);
    packer.Serialize(p.rotation, 0.0f);
    std::int32_t count = 0;
    packer.Serialize(count);
    // The count is checked before the resize, so a false one cannot cause a large allocation. An
    // ID takes at least 16 bits: with 40 bits unread, 40 / 16 gives 2, and a count of 3 is
    // refused.
    if (!packer.ReadOk() || count < 0 || count > NetworkManager::kMaxViewsPerInstantiate ||
        static_cast<std::size_t>(count) > stream.GetNumberOfUnreadBits() / kViewIDBits)
        return false;
    p.viewIDs.resize(static_cast<std::size_t>(count));
    for (NetworkViewID& id : p.viewIDs)
        packer.Serialize(id);
    // Asked again because longer IDs can still run past the end of the stream, although the count
    // passed the test for the smallest size.
    return packer.ReadOk();
}
}

// Fills one map for each direction: Instantiate goes from the prefab's instance ID to the GUID it
// sends, and InstantiateFromStream goes from a received GUID to the local prefab. A prefab has to
// be added on each peer that is to create it.
void NetworkManager::AddPrefab(const AssetGUID& guid, GameObject& prefab)
{
    m_AssetToPrefab[guid] = PPtr<GameObject>(&prefab);
    m_ReversePrefabMap[prefab.GetInstanceID()] = guid;
}

// Checks the request, allocates the view IDs, sends the message and then creates the local object
// by reading that same message back. The local copy thus takes the same path as the remote ones.
// Returns the clone of what was passed in, a game object or a component, or null on failure.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    GameObject* go = nullptr;
    InstantiateParameters p;
    if (prefab.IsDerivedFrom(GameObject::kClassID))
        go = static_cast<GameObject*>(&prefab);
    else if (prefab.IsDerivedFrom(Component::kClassID))
    {
        // A component stands for its whole game object: the object is what gets looked up as a
        // prefab, and the index lets the receiver find the same component again.
        go = static_cast<Component&>(prefab).GetGameObjectPtr();
        if (go != nullptr)
            p.componentIndex = static_cast<std::uint8_t>(go->GetComponentIndex(static_cast<Component*>(&prefab)));
    }
    if (go == nullptr)
    {
        NetworkError(std::string("The prefab '") + prefab.GetName() + "' reference must be a component or game object.");
        return nullptr;
    }
    // The lookup is by the instance ID of the registered object itself, so a scene copy of a
    // prefab or a child inside one is not found.
    auto entry = m_ReversePrefabMap.find(go->GetInstanceID());
    if (entry == m_ReversePrefabMap.end())
    {
        NetworkError(std::string("The object ") + go->GetName() + " must be a prefab in the project view.");
        return nullptr;
    }
    // Counted before the first allocation, so a prefab with too many views uses up no view IDs.
    const std::size_t viewCount = CollectViews(*go).size();
    if (viewCount > static_cast<std::size_t>(kMaxViewsPerInstantiate))
    {
        NetworkError(std::string("Network.Instantiate of ") + go->GetName() + " failed: it has " +
                     std::to_string(viewCount) + " network views, at most " +
                     std::to_string(kMaxViewsPerInstantiate) + " can be instantiated at once.");
        return nullptr;
    }
    for (std::size_t i = 0; i < viewCount; ++i)
    {
        const NetworkViewID id = AllocateViewID();
        // Every peer must learn the same IDs; without one the object would exist here alone.
        if (id.IsUnassigned())
            return nullptr;
        p.viewIDs.push_back(id);
    }
    p.group = group;
    p.guid = entry->second;
    p.position = position;
    p.rotation = rotation;

    BitStream stream;
    WriteInstantiate(p, stream);
    // Sent before the local clone exists, so whatever its scripts send while awaking or in their
    // callbacks is sent after the instantiation. The first view ID goes along as the call's view,
    // or an unassigned one if the prefab has no views.
    SendRPC(kInstantiateProcedure, 6, stream, p.viewIDs.empty() ? NetworkViewID() : p.viewIDs.front(), group);
    // Puts the reader back on the first field, which InstantiateFromStream expects.
    stream.ResetReadPointer();
    return InstantiateFromStream(stream, GetOwnInternalAddress(), m_Peer->GetTime());
}

// Runs on the originator and on receivers alike, with a stream that stands at the first field. The
// order matters: clone, give out the view IDs, awake the objects, then tell the scripts. Failures
// before the clone is made return null and leave nothing behind.
Object* NetworkManager::InstantiateFromStream(BitStream& stream, const SystemAddress& sender, std::uint64_t timestamp)
{
    InstantiateParameters p;
    if (!ReadInstantiate(stream, p))
    {
        NetworkError("Network.Instantiate from " + sender.ToString() + " could not be read.");
        return nullptr;
    }
    // Refuses NaN and infinity in each of the seven numbers before cloning, as they would
    // otherwise end up in the clone's transform.
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z) ||
        !std::isfinite(p.rotation.x) || !std::isfinite(p.rotation.y) || !std::isfinite(p.rotation.z) ||
        !std::isfinite(p.rotation.w))
    {
        NetworkError("Network.Instantiate from " + sender.ToString() + " has a position or rotation that is not finite.");
        return nullptr;
    }
    auto entry = m_AssetToPrefab.find(p.guid);
    if (entry == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                     "project");
        return nullptr;
    }
    // The map entry can exist while its pointer resolves to no object, hence the separate null
    // check.
    GameObject* prefab = entry->second;
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (p.componentIndex != kWholeGameObject)
    {
        // A prefab with three components accepts indices 0 to 2. The slot itself may still be
        // empty, which the null test on the source below covers.
        if (p.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(p.componentIndex);
    }
    // Filled by the cloning and handed to AwakeClonedObjects, which needs it to know what was
    // cloned.
    CloneRemap remap;
    Object* clone = source != nullptr ? CloneAndPlaceObject(*source, p.position, p.rotation, remap) : nullptr;
    if (clone == nullptr)
        return nullptr;
    // Kept as a number because the scripts called below may destroy the clone, after which the
    // pointer could not be used to find that out.
    const int cloneID = clone->GetInstanceID();
    GameObject* cloneGO = clone->IsDerivedFrom(GameObject::kClassID) ? static_cast<GameObject*>(clone)
                                                                      : static_cast<Component*>(clone)->GetGameObjectPtr();
    if (cloneGO != nullptr)
    {
        // IDs and views are paired by position. If the numbers differ, as many as both sides have
        // are paired: with three views and two IDs the third view gets none. The error is
        // reported, but the instantiation goes on.
        const std::vector<NetworkView*> views = CollectViews(*cloneGO);
        for (std::size_t i = 0; i < views.size() && i < p.viewIDs.size(); ++i)
            views[i]->SetViewID(p.viewIDs[i]);
        if (views.size() != p.viewIDs.size())
            NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    }
    // Comes after the IDs are set, so code that runs on awaking already finds the views with their
    // network IDs.
    AwakeClonedObjects(remap);

    if (cloneGO != nullptr)
    {
        NetworkMessageInfo info;
        // Milliseconds become seconds: 2500 gives 2.5. A time of 0 means there was no time stamp
        // and is passed on as -1.
        info.timestamp = timestamp != 0 ? static_cast<double>(timestamp) / 1000.0 : -1.0;
        info.sender = PlayerIDFromAddress(sender);
        // The inner loop tests this for null, so without a bridge no script is called and the
        // clone is still returned.
        NetworkScriptBridge* bridge = GetNetworkScriptBridge();
        std::vector<GameObject*> objects;
        CollectGameObjects(*cloneGO, objects);
        // A script may destroy any part of the clone: the walk goes by instance IDs and looks each
        // object up again after every call.
        std::vector<int> objectIDs;
        for (GameObject* go : objects)
            objectIDs.push_back(go->GetInstanceID());
        for (int objectID : objectIDs)
            for (int i = 0; bridge != nullptr; ++i)
            {
                Object* found = FindLoadedObject(objectID);
                GameObject* go = found != nullptr ? static_cast<GameObject*>(found) : nullptr;
                if (go == nullptr || i >= go->GetComponentCount())
                    break;
                Component* component = go->GetComponentPtrAtIndex(i);
                if (component == nullptr || !bridge->IsScript(*component))
                    continue;
                // A script component without an instance cannot be called; it is reported and the
                // walk goes on to the next component.
                if (bridge->HasInstance(*component))
                    bridge->NetworkInstantiate(*component, info);
                else
                    NetworkError(std::string("Network instantiated object, ") + go->GetName() +
                                 ", has a missing script component attached");
            }
    }
    // Looked up afresh, so the caller gets null rather than a dangling pointer if a script has
    // destroyed the clone.
    return FindLoadedObject(cloneID);
}

void NetworkManager::RPCNetworkInstantiate(RPCParameters* parameters)
{
    NetworkManager* self = FromPeer(parameters->recipient);
    if (self == nullptr)
        return;
    const SystemAddress& sender = parameters->sender;
    // The length comes in bits and is rounded up to whole bytes: 17 bits give (17 + 7) / 8 = 3.
    BitStream in(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    InstantiateParameters p;
    // This first reading serves the checks and the relay's arguments; InstantiateFromStream parses
    // the stream again for itself.
    if (!ReadInstantiate(in, p))
    {
        self->ReportMalformed("network instantiation that cannot be read", sender);
        return;
    }
    const int player = self->PlayerIDFromAddress(sender);
    // Returning here also skips the relay below, so a call in a disabled group goes no further
    // through this peer.
    if (!self->IsReceivingEnabled(sender, p.group))
    {
        self->NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    if (self->m_PeerType == kServer)
    {
        // A client names only its own, unused view IDs.
        for (std::size_t i = 0; i < p.viewIDs.size(); ++i)
        {
            const NetworkViewID& id = p.viewIDs[i];
            bool repeated = false;
            for (std::size_t j = 0; j < i; ++j)
                repeated = repeated || p.viewIDs[j] == id;
            // One bad ID refuses the whole message, before anything is counted, created or
            // relayed. For the IDs a, b, a the third matches the first and counts as repeated.
            if (id.type != 0 || self->m_Allocator.GetOwner(id) != player || repeated ||
                self->FindNetworkViewQuietly(id) != nullptr)
            {
                self->ReportMalformed("network instantiation with a view ID the sender may not use", sender,
                                      id.ToString());
                return;
            }
        }
        // Adds the message's IDs to the player's running total, three for an object with three
        // views.
        self->m_ViewIDsUsed[player] += static_cast<std::uint32_t>(p.viewIDs.size());
    }
    in.ResetReadPointer();
    self->InstantiateFromStream(in, sender, parameters->remoteTimestamp);
    // The second reading used up the stream as well; the relay needs the parameters from the
    // start.
    in.ResetReadPointer();
    // Buffered under its first view ID, so that removing that view's calls removes it too.
    self->RelayRPC(kInstantiateProcedure, 6, p.viewIDs.empty() ? NetworkViewID() : p.viewIDs.front(), p.group,
                   parameters->remoteTimestamp, sender, in);
}

// ---- Destruction ------------------------------------------------------------------------------

void NetworkManager::DestroyByViewID(const NetworkViewID& id)
{
    if (m_DebugLevel >= 1)
        NetworkLog("Destroying object with view ID '" + id.ToString() + "'");
    NetworkView* view = FindNetworkView(id);
    if (view == nullptr)
    {
        NetworkError("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destruction, because the view is a component of the object and goes with it.
    const int group = view->GetGroup();
    DestroyObjectNow(view->GetGameObjectPtr(), false);
    BitStream parameters;
    id.Write(parameters);
    // A client tells a single peer and leaves the spreading to the server, whose RPCNetworkDestroy
    // broadcasts the call. Other peers broadcast it themselves.
    if (m_PeerType == kClient)
    {
        if (!m_Players.empty())
            SendRPCToPlayer(kDestroyProcedure, m_Players.front(), parameters, group);
    }
    else
        BroadcastRPC(kDestroyProcedure, parameters, HIGH_PRIORITY, SystemAddress(), nullptr, group);
}

void NetworkManager::RPCNetworkDestroy(RPCParameters* parameters)
{
    NetworkManager* self = FromPeer(parameters->recipient);
    if (self == nullptr)
        return;
    const SystemAddress& sender = parameters->sender;
    BitStream in(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    NetworkViewID id;
    if (!id.Read(in))
    {
        self->ReportMalformed("network destruction without a view ID", sender);
        return;
    }
    // A server takes a destruction from the view's owner; a client from its server only.
    const bool allowed = self->m_PeerType == kServer ? self->m_Allocator.GetOwner(id) == self->PlayerIDFromAddress(sender) &&
                                                           self->PlayerIDFromAddress(sender) > 0
                                                     : self->m_PeerType == kClient &&
                                                           sender == (self->m_UseProxy ? self->m_ProxyAddress
                                                                                       : self->m_ServerAddress);
    // On a server it is not enough that owner and sender are equal: the sender's player ID must
    // also be above 0, so two lookups that both gave a negative number would not pass.
    if (!allowed)
    {
        self->ReportMalformed("network destruction of a view the sender does not own", sender, id.ToString());
        return;
    }
    self->NetworkTrace("Network destroying view ID '" + id.ToString() + "'");
    // Stays 0 if the view is not found. A server still passes the destruction on in that case,
    // under this group.
    int group = 0;
    if (NetworkView* view = self->FindNetworkView(id))
    {
        group = view->GetGroup();
        DestroyObjectNow(view->GetGameObjectPtr(), false);
    }
    else
        self->NetworkError("Couldn't perform remote Network.Destroy because the network view '" + id.ToString() +
                           "' could not be located.");
    if (self->m_PeerType == kServer)
    {
        // Reading the ID moved the read pointer past it; the broadcast has to carry it.
        in.ResetReadPointer();
        self->BroadcastRPC(kDestroyProcedure, in, HIGH_PRIORITY, sender, nullptr, group);
    }
}

void NetworkManager::DestroyPlayerObjects(int player)
{
    // On a client just its own player number passes; the other peer types may name any player.
    if (m_PeerType == kClient && player != m_PlayerID)
    {
        NetworkError("A client can only destroy his own player objects, " + std::to_string(player) +
                     " is a remote player");
        return;
    }
    NetworkInfo("Destroying objects belonging to player " + std::to_string(player));
    // The IDs first: destroying leaves the lists while they would be walked.
    std::vector<NetworkViewID> owned;
    // Views are kept in two lists, so both must be searched to find all that the player owns.
    for (const IntrusiveList* list : {&m_SynchronisingViews, &m_NonSynchronisingViews})
        for (IntrusiveListNode* node = list->Begin(); node != list->End(); node = node->GetNext())
        {
            const NetworkViewID id = static_cast<ListNode<NetworkView>*>(node)->GetOwner()->GetViewID();
            if (m_Allocator.GetOwner(id) == player)
                owned.push_back(id);
        }
    // Destroying one object can remove several of the collected views. If two sit on the same
    // object, the first ID destroys both, and the second is skipped here instead of raising an
    // error in DestroyByViewID.
    for (const NetworkViewID& id : owned)
        if (FindNetworkViewQuietly(id) != nullptr)
            DestroyByViewID(id);
    if (owned.empty())
        NetworkLog("No objects for the given player ID were deleted " + std::to_string(player));
}
