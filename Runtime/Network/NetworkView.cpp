/*
 * Keeps one observed component in step between peers. Sending walks the player table, splits the
 * players in scope into those who already had an initial state and those who did not, packs the
 * component once per group and hands the bytes to the manager, directly or through the proxy. In
 * delta mode both ends keep the last state as a baseline for the next one, and a refused send
 * makes that player start over with an initial state. The names of remotely callable script
 * methods are also gathered here, in one list for the process.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_CLASS_HAS_INIT(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

namespace
{
// Rigidbody and Animation are recognised by class number, while Transform supplies its own
// kClassID.
const int kRigidbodyClassID = 54;
const int kAnimationClassID = 111;

std::vector<std::string>& RPCNames()
{
    // Built on first use, so a name can be registered at any point of start-up without depending
    // on the order of static initialisation.
    static std::vector<std::string> names;
    return names;
}
}

NetworkView::NetworkView(BaseAllocator* allocator)
    : Behaviour(allocator), m_OwnerAddress(0, 0), m_Group(0), m_StateSynchronization(kReliableDeltaCompressed),
      m_ManagerNode(this), m_AwakeNode(this), m_InitialStateReceived(false)
{
}

NetworkView::~NetworkView()
{
    // Both list nodes are members of the view, so they must leave their lists before its memory
    // goes.
    m_ManagerNode.RemoveFromList();
    m_AwakeNode.RemoveFromList();
}

void NetworkView::InitializeClass()
{
    // The current hooks are fetched first and one field is replaced, so that hooks set by others
    // survive the write-back.
    MonoScriptManagerHooks hooks = GetMonoScriptManagerHooks();
    hooks.RegisterRPC = &NetworkView::RegisterRPCName;
    SetMonoScriptManagerHooks(&hooks);
}

void NetworkView::CleanupClass()
{
}

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    // Group, scope, owner address and baselines are not transferred here; they are state of the
    // running session.
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

void NetworkView::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    NetworkManager* manager = GetNetworkManagerPtr();
    // A prefab's view is no scene object: only its instances take part.
    if (manager == nullptr || IsPersistent())
        return;
    manager->AddAwakeView(*this);
    const bool loadedFromFile = (awakeMode & 1) != 0;
    // The level prefix goes in before validation, so that ValidateSceneViewID below sees the ID as
    // it will be used in the current level.
    if (loadedFromFile && m_ViewID.type == 1)
        m_ViewID.levelPrefix = static_cast<std::uint32_t>(manager->GetLevelPrefix());
    if (loadedFromFile)
        m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
}

void NetworkView::Reset()
{
    Super::Reset();
    // A view that observes nothing yet gets the Transform of its own game object; an observed
    // component already chosen is kept.
    if (m_Observed.GetInstanceID() == 0 && GetGameObjectPtr() != nullptr)
        m_Observed = GetGameObjectPtr()->QueryComponent<Transform>();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // The mode is read at the moment of adding and decides which of the manager's two kinds of
    // view this becomes.
    if (m_StateSynchronization != kSyncOff)
        manager->AddSynchronisingView(*this);
    else
        manager->AddNonSynchronisingView(*this);
}

void NetworkView::RemoveFromManager()
{
    // Leaves m_AwakeNode alone; the destructor unlinks both nodes.
    m_ManagerNode.RemoveFromList();
}

void NetworkView::SetGroup(int group)
{
    // Valid groups are 0 to 31; a refused value leaves the old group in place.
    if (group < 0 || group >= 32)
    {
        ErrorStringObject("Groups must be between 0 and 31.", GetInstanceID());
        return;
    }
    m_Group = group;
}

Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

// Stores the ID and derives the owner's address from it, which SendStateToAll later uses as the
// one player to leave out. Without a manager the ID is stored alone and the owner address and
// scope stay as they were.
void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
    {
        m_ViewID = id;
        return;
    }
    manager->NetworkTrace("Assigning a view ID: old view ID '" + m_ViewID.ToString() + "', new view ID '" +
                          id.ToString() + "'\n");
    // Three cases: an ID of our own gets our internal address; on the server another player's ID
    // is looked up in the player table; elsewhere the owner's address is unknown and becomes 0.
    // The test against -1 keeps an unowned ID from matching a peer that has no player ID yet.
    const int owner = manager->GetViewIDAllocator().GetOwner(id);
    if (owner == manager->GetPlayerID() && owner != -1)
        m_OwnerAddress = manager->GetOwnInternalAddress();
    else if (manager->IsServer())
        m_OwnerAddress = manager->AddressFromPlayerID(owner);
    else
        m_OwnerAddress.binaryAddress = 0;
    // Players already in the table start in scope. Existing entries keep their value, so a player
    // put out of scope stays out when the ID changes.
    if (m_Scope.size() < manager->GetPlayerSlotCount())
        m_Scope.resize(manager->GetPlayerSlotCount(), true);
    m_ViewID = id;
}

bool NetworkView::GetScope(int slot)
{
    if (slot < 0)
        return false;
    // A slot not seen before counts as in scope, and the answer is recorded, so this getter can
    // grow m_Scope.
    if (static_cast<std::size_t>(slot) >= m_Scope.size())
    {
        SetScope(slot, true);
        return true;
    }
    return m_Scope[static_cast<std::size_t>(slot)];
}

void NetworkView::SetScope(int slot, bool inScope)
{
    if (slot < 0)
        return;
    const std::size_t index = static_cast<std::size_t>(slot);
    const bool known = index < m_Scope.size();
    if (!known)
        m_Scope.resize(index + 1, false);
    m_Scope[index] = inScope;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkInfo(std::string(known ? "" : "New ") + (known ? "Scope" : "scope") + " index " +
                             std::to_string(slot) + " is now " + (inScope ? "in" : "out of") + " scope for " +
                             m_ViewID.ToString());
}

// A slot beyond the end reads as not sent, which is what makes a new player receive an initial
// state first.
bool NetworkView::GetInitialStateSent(int slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_InitialStateSent.size() &&
           m_InitialStateSent[static_cast<std::size_t>(slot)];
}

void NetworkView::SetInitialStateSent(int slot, bool sent)
{
    if (slot < 0)
        return;
    const std::size_t index = static_cast<std::size_t>(slot);
    if (index < m_InitialStateSent.size())
    {
        m_InitialStateSent[index] = sent;
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->NetworkInfo("Initial state being sent to index " + std::to_string(slot));
        return;
    }
    // An absent slot already reads as not sent, so there is nothing to store.
    if (!sent)
        return;
    m_InitialStateSent.resize(index + 1, false);
    m_InitialStateSent[index] = true;
}

void NetworkView::ResetPeerState()
{
    // With the flags gone, the next send opens with an initial state for each player again. Scope
    // settings are kept.
    m_InitialStateSent.clear();
    m_OwnerAddress = SystemAddress(0, 0);
}

// ---- Sending state ----------------------------------------------------------------------------

void NetworkView::SendStateToAll()
{
    // In a broadcast the target is the address to skip: the owner is the source of the state and
    // does not need it back.
    SendState(m_OwnerAddress, true);
}

void NetworkView::LogRefusedSend(const char* text, int slot)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkError(text);
    // The player's baseline no longer matches ours: it gets a fresh initial state next time.
    SetInitialStateSent(slot, false);
}

// Sends the observed state to one address, or with broadcast to the others. Players split into two
// groups because an update may be a delta against m_LastSentState, while a newcomer has no
// baseline and needs the full state.
void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Without its view ID the state would be read as another view's: nothing is sent (logged).
    BitStream idCheck;
    if (!m_ViewID.Write(idCheck))
        return;
    // A script's serializer may destroy this view: after each pack it is looked up again.
    const int self = GetInstanceID();
    std::vector<PlayerEntry> updates, initials;
    for (const PlayerEntry& entry : manager->GetPlayerTable())
    {
        // Example on a server with players A and B and a view owned by A: a broadcast with target
        // A selects B and skips A; without broadcast only A is selected. A client takes each entry
        // of its table whatever the target, and scope still applies.
        const bool selected = broadcast ? entry.address != target : entry.address == target;
        const bool eligible =
            (selected && manager->IsSendingEnabledForPlayer(entry.address, m_Group)) || manager->IsClient();
        if (!eligible || !GetScope(entry.scopeSlot))
            continue;
        if (GetInitialStateSent(entry.scopeSlot))
            updates.push_back(entry);
        else
        {
            initials.push_back(entry);
            // Set before sending, so that LogRefusedSend can take it back when the send fails and
            // the player is tried again next time.
            SetInitialStateSent(entry.scopeSlot, true);
        }
    }

    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    const char* broadcastText = broadcast ? "on" : "off";
    if (!updates.empty())
    {
        BitStream stream;
        std::vector<std::uint8_t> fresh;
        // Updates are packed before the initial states because they compare with m_LastSentState,
        // which the initial pass replaces; the other way round, existing players would miss the
        // changes. Outside delta mode no baseline is passed. A false result means nothing is sent
        // and the baseline stays.
        const bool changed = PackState(stream, delta ? &fresh : nullptr, m_LastSentState.data(),
                                       delta ? m_LastSentState.size() : 0, NetworkManager::ID_STATE_UPDATE);
        if (FindLoadedObject(self) == nullptr)
            return;
        if (changed)
        {
            // A delta makes sense only on top of the one before it, so none may be lost or
            // overtaken. Full states replace each other, so a lost one is made good by the next.
            const PacketReliability reliability = delta ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED;
            for (const PlayerEntry& entry : updates)
            {
                if (entry.proxied)
                {
                    if (!manager->SendRelayedState(stream, entry.address, reliability))
                        LogRefusedSend("Failed to send relayed state update", entry.scopeSlot);
                    else
                        manager->NetworkTrace("Sending state update relay message through proxy, destination is " +
                                              entry.address.ToString());
                }
                else if (!manager->SendState(stream, entry.address, reliability))
                    LogRefusedSend("Failed to send state update", entry.scopeSlot);
            }
            manager->NetworkTrace(std::string("Sending generic state update, broadcast ") + broadcastText +
                                  ", view ID '" + m_ViewID.ToString() + "'\n");
            // One baseline serves all players, so it moves on once, after the loop; a player whose
            // send was refused is already marked for a fresh initial state.
            if (delta)
                m_LastSentState.swap(fresh);
        }
    }
    if (!initials.empty())
    {
        BitStream stream;
        std::vector<std::uint8_t> fresh;
        // Null and 0 for the previous state force a full pack. It goes out reliably in both modes,
        // since the player is already marked as having it.
        PackState(stream, delta ? &fresh : nullptr, nullptr, 0, NetworkManager::ID_STATE_UPDATE_INITIAL);
        if (FindLoadedObject(self) == nullptr)
            return;
        for (const PlayerEntry& entry : initials)
        {
            if (entry.proxied)
            {
                if (!manager->SendRelayedState(stream, entry.address, RELIABLE_ORDERED))
                    LogRefusedSend("Failed to send relayed initial update", entry.scopeSlot);
                else
                    manager->NetworkTrace("Sending initial state relay message through proxy, destination is " +
                                          entry.address.ToString());
            }
            else if (!manager->SendState(stream, entry.address, RELIABLE_ORDERED))
                LogRefusedSend("Failed to send initial update", entry.scopeSlot);
        }
        manager->NetworkTrace(std::string("Sending generic initial state update, broadcast ") + broadcastText +
                              ", view ID '" + m_ViewID.ToString() + "'\n");
        // The state just sent becomes the baseline that the next update is compared with.
        if (delta)
            m_LastSentState.swap(fresh);
    }
}

// Writes one message and tells whether it holds something worth sending. The order is fixed: the
// proxy byte on a client that uses one, the timestamp marker and time, the message ID, the view
// ID, then the state. The new state is collected in fresh, and the caller decides when it becomes
// the baseline.
bool NetworkView::PackState(BitStream& stream, std::vector<std::uint8_t>* fresh, const std::uint8_t* previous,
                            std::size_t previousLength, int messageID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    if (manager->IsClient() && manager->UsesProxy())
        stream.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_CLIENT_MESSAGE));
    stream.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
    stream.Write(static_cast<std::uint64_t>(manager->GetPeer()->GetTime()));
    stream.Write(static_cast<std::uint8_t>(messageID));
    if (!m_ViewID.Write(stream))
        return false;

    StatePacker packer(stream, fresh, previous, previousLength, false);
    Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    // The built-in classes are tried first and the script bridge last; the bridge may be null, in
    // which case a script counts as unsupported.
    if (observed->IsDerivedFrom(kRigidbodyClassID))
        return SerializeRigidbodyState(*observed, packer);
    if (observed->IsDerivedFrom(Transform::kClassID))
        return SerializeTransformState(*static_cast<Transform*>(observed), packer);
    if (observed->IsDerivedFrom(kAnimationClassID))
        return SerializeAnimationState(*observed, packer);
    NetworkScriptBridge* bridge = GetNetworkScriptBridge();
    if (bridge != nullptr && bridge->IsScript(*observed))
    {
        // On the sending side the time and sender keep their -1 defaults; the script learns just
        // which view is being packed.
        NetworkMessageInfo info;
        info.viewID = m_ViewID;
        return SerializeScriptState(*observed, packer, info);
    }
    manager->NetworkError("Network View synchronization of  " + observed->GetClassName() +
                              " is not supported. Pack the state manually from a script.",
                          GetInstanceID());
    return false;
}

// ---- Receiving state --------------------------------------------------------------------------

void NetworkView::ReceiveState(BitStream& stream, const NetworkMessageInfo& info, int messageID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == NetworkManager::ID_STATE_UPDATE_INITIAL)
    {
        // An initial state was packed without a previous one, so it must also be read against an
        // empty baseline.
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (!m_InitialStateReceived && delta)
    {
        // A delta without its initial state has nothing to build on. Other modes carry full states
        // and are read even when no initial one came.
        manager->NetworkError("Received state update for view ID " + m_ViewID.ToString() +
                              " but no initial state has ever been sent. Ignoring message.\n");
        return;
    }

    std::vector<std::uint8_t> fresh;
    // The packer gets a pointer into m_LastReceivedState, so that vector must stay unchanged until
    // reading is over; the new state gathers in fresh and is swapped in at the end. The final true
    // selects reading, where PackState passes false.
    StatePacker packer(stream, delta ? &fresh : nullptr, m_LastReceivedState.data(),
                       delta ? m_LastReceivedState.size() : 0, true);
    Component* observed = GetObserved();
    NetworkScriptBridge* bridge = GetNetworkScriptBridge();
    // Taken before the script runs, since afterwards this view may no longer exist to be asked for
    // its ID.
    const int self = GetInstanceID();
    if (observed == nullptr)
        LogStringObject("Receiving state for an object whose network view exists but the observed object no longer "
                        "exists",
                        GetInstanceID());
    else if (observed->IsDerivedFrom(kRigidbodyClassID))
        SerializeRigidbodyState(*observed, packer);
    else if (observed->IsDerivedFrom(Transform::kClassID))
        DeserializeTransformState(*static_cast<Transform*>(observed), packer);
    else if (observed->IsDerivedFrom(kAnimationClassID))
        SerializeAnimationState(*observed, packer);
    else if (bridge != nullptr && bridge->IsScript(*observed))
    {
        SerializeScriptState(*observed, packer, info);
        if (FindLoadedObject(self) == nullptr)
            return;  // the script destroyed this view
    }
    else
        manager->NetworkError("Network View synchronization error. Received packet but the observed class is not "
                              "supported as a synchronization type",
                              GetInstanceID());
    manager->NetworkTrace("Received state update for view ID " + m_ViewID.ToString() + "\n");
    // A state that could not be read whole leaves the baseline as it was.
    if (packer.ReadOk())
        m_LastReceivedState.swap(fresh);
}

// ---- Procedure names --------------------------------------------------------------------------

void NetworkView::RegisterRPCName(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return;
    // The list holds each name once, however many scripts declare it, and is filled even when
    // there is no manager. An existing manager is told on each call, repeated names included.
    std::vector<std::string>& names = RPCNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(name, &NetworkView::ReceiveRPC);
}

const std::vector<std::string>& NetworkView::GetRegisteredRPCNames()
{
    return RPCNames();
}
