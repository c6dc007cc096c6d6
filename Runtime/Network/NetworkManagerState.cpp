// The network manager's side of network views: the lists they are on, lookup by view ID, scene
// view IDs, the state pass at the send rate, and received state messages.

#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// Keeps network views on intrusive lists and moves their state in both directions. A view has two
// list nodes: one places it among the synchronising or the non-synchronising views, where ID
// lookups search, and the other among the awake views, which supply new scene IDs and per-player
// scope. SendStatePass, limited by the send rate, asks the synchronising views to send.
// HandleStateUpdate goes the other way: it finds the view, checks its group and the sender's right
// to speak for it, and only then passes the data on.
NetworkView* ViewOf(IntrusiveListNode* node)
{
    // The cast holds because the lists here are filled only with nodes that belong to network
    // views; a node of another owner type would break it.
    return static_cast<ListNode<NetworkView>*>(node)->GetOwner();
}

// A linear search that returns the first match or null. The except argument lets a view look for
// others with its own ID without finding itself.
NetworkView* FindInList(const IntrusiveList& list, const NetworkViewID& id, const NetworkView* except = nullptr)
{
    for (IntrusiveListNode* node = list.Begin(); node != list.End(); node = node->GetNext())
    {
        NetworkView* view = ViewOf(node);
        if (view != except && view->GetViewID() == id)
            return view;
    }
    return nullptr;
}
}

void NetworkManager::AddSynchronisingView(NetworkView& view)
{
    // This is the same node that AddNonSynchronisingView uses, so a view can be on only one of
    // these two lists at a time.
    m_SynchronisingViews.PushBack(view.GetManagerNode());
}

void NetworkManager::AddNonSynchronisingView(NetworkView& view)
{
    m_NonSynchronisingViews.PushBack(view.GetManagerNode());
}

void NetworkManager::AddAwakeView(NetworkView& view)
{
    // A separate node, so being awake does not depend on which of the other two lists the view is
    // on.
    m_AwakeViews.PushBack(view.GetAwakeNode());
}

NetworkView* NetworkManager::FindNetworkViewQuietly(const NetworkViewID& id)
{
    // Searches both lists, the synchronising one first, and gives null without a message, for
    // callers that expect a miss.
    if (NetworkView* view = FindInList(m_SynchronisingViews, id))
        return view;
    return FindInList(m_NonSynchronisingViews, id);
}

// The same lookup for callers that expect the view to exist: a miss is logged, but null is still
// returned and has to be handled.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& id)
{
    NetworkView* view = FindNetworkViewQuietly(id);
    if (view == nullptr)
        NetworkError("View ID " + id.ToString() + " not found during lookup. Strange behaviour may occur");
    return view;
}

NetworkViewID NetworkManager::GetNewSceneViewID()
{
    // Goes one above the largest scene ID among the awake views: 2, 5 and 9 give 10, and gaps are
    // not filled. With no scene view the result is 1, which leaves 0 free to mean invalid in
    // ValidateSceneViewID.
    std::uint32_t largest = 0;
    for (IntrusiveListNode* node = m_AwakeViews.Begin(); node != m_AwakeViews.End(); node = node->GetNext())
    {
        const NetworkViewID id = ViewOf(node)->GetViewID();
        if (id.type == 1 && id.id > largest)
            largest = id.id;
    }
    return NetworkViewID::Scene(largest + 1, 0);
}

NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView& view, const NetworkViewID& id)
{
    // An ID is kept if it is of scene type, not zero and not held by another view. The view itself
    // is excluded, since it may already be listed and would otherwise clash with its own ID.
    if (id.type == 1 && id.id != 0 && FindInList(m_SynchronisingViews, id, &view) == nullptr &&
        FindInList(m_NonSynchronisingViews, id, &view) == nullptr)
        return id;
    NetworkLog("Fixing invalid scene view ID " + id.ToString(), view.GetInstanceID());
    NetworkViewID fixed = GetNewSceneViewID();
    // The replacement starts with level prefix 0, so a prefix that came with a scene ID is carried
    // over; for other types it has no meaning here and stays 0.
    fixed.levelPrefix = id.type == 1 ? id.levelPrefix : 0;
    return fixed;
}

int NetworkManager::TakeScopeSlot()
{
    // A slot number may have belonged to an earlier player, so its marks are reset on the awake
    // views: initial state not yet sent, and in scope. Otherwise a new player could inherit the
    // old one's marks and miss the first full state.
    const int slot = AllocatePlayerSlot();
    for (IntrusiveListNode* node = m_AwakeViews.Begin(); node != m_AwakeViews.End(); node = node->GetNext())
    {
        NetworkView* view = ViewOf(node);
        view->SetInitialStateSent(slot, false);
        view->SetScope(slot, true);
    }
    return slot;
}

// ---- Sending state ----------------------------------------------------------------------------

bool NetworkManager::SendState(const BitStream& message, const SystemAddress& target, PacketReliability reliability)
{
    // The peer's Send returns 0 on failure, which becomes false here.
    return m_Peer->Send(message, HIGH_PRIORITY, reliability, 0, target, false) != 0;
}

bool NetworkManager::SendRelayedState(const BitStream& message, const SystemAddress& target,
                                      PacketReliability reliability)
{
    // Wraps the message for the proxy: the prefix byte, the address of the final player, then the
    // message in whole bytes. The packet goes to the proxy, which needs the address to pass it on.
    BitStream relayed;
    relayed.Write(static_cast<std::uint8_t>(ID_PROXY_SERVER_MESSAGE));
    BitStreamWriteSystemAddress(relayed, target);
    relayed.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    return m_Peer->Send(relayed, HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false) != 0;
}

void NetworkManager::SendStatePass()
{
    const float now = static_cast<float>(GetRealTimeSeconds());
    // At a rate of 20 a pass is due once more than 0.05 seconds have gone by since the last. A
    // rate of 0 makes the interval infinite, so no pass runs. With no players the stored time is
    // not touched, so a pass can run as soon as someone joins.
    if (!(m_LastStateSendTime + 1.0f / m_Sendrate < now) || m_Players.empty())
        return;
    const SystemAddress own = GetOwnInternalAddress();
    // A script's serializer may destroy any view, so the pass walks instance IDs taken first.
    std::vector<int> views;
    for (IntrusiveListNode* node = m_SynchronisingViews.Begin(); node != m_SynchronisingViews.End();
         node = node->GetNext())
        views.push_back(ViewOf(node)->GetInstanceID());
    for (int id : views)
    {
        // Looked up afresh for each ID, because an earlier view's serializer may have destroyed
        // this one. The class test has to come before the cast.
        Object* object = FindLoadedObject(id);
        if (object == nullptr || !object->IsDerivedFrom(NetworkView::kClassID))
            continue;
        NetworkView* view = static_cast<NetworkView*>(object);
        if (view->GetStateSynchronization() == NetworkView::kSyncOff || !IsSendingGlobal(view->GetGroup()))
            continue;
        // A server sends each view that passes the filter above, while a client sends only the
        // views it owns, and only to its server.
        if (m_PeerType == kServer)
            view->SendStateToAll();
        else if (m_PeerType == kClient && view->GetOwnerAddress() == own)
            view->SendState(m_ServerAddress, false);
    }
    // Stores the time at which the pass began, so its own running time does not delay the next. A
    // late pass is not made up for by extra ones.
    m_LastStateSendTime = now;
}

// ---- Receiving state --------------------------------------------------------------------------

void NetworkManager::HandleStateUpdate(Packet& packet, BitStream& in, const SystemAddress& sender)
{
    (void)packet;
    // The stream must stand at the message's first byte. An optional ID_TIMESTAMP with 64 bits of
    // milliseconds comes first, then the real message ID, which replaces the first one in id, then
    // the view ID and the state.
    std::uint8_t id = 0;
    in.Read(&id);
    // Stays at -1 when the message has no timestamp; otherwise milliseconds become seconds, so
    // 1500 gives 1.5.
    double timestamp = -1.0;
    if (id == ID_TIMESTAMP)
    {
        std::uint64_t milliseconds = 0;
        if (in.Read(&milliseconds))
            timestamp = static_cast<double>(milliseconds) / 1000.0;
        in.Read(&id);
    }
    NetworkViewID viewID;
    if (!viewID.Read(in))
    {
        ReportMalformed("state update without a view ID", sender);
        return;
    }
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError("Received state update for view id' " + viewID.ToString() + "' but the NetworkView doesn't exist");
        return;
    }
    if (!IsReceivingEnabled(sender, view->GetGroup()))
    {
        NetworkInfo("Received state update for view '" + viewID.ToString() + "' and ignored it because the channel " +
                    std::to_string(view->GetGroup()) + " is disabled.\n");
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->IsOwnerKnown())
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // With a proxy in use the server's updates arrive from the proxy's address, so that is the
        // one to accept.
        const SystemAddress server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. Sender "
                         "was " +
                         sender.ToString());
            return;
        }
    }
    else if (m_PeerType == kServer)
    {
        // Only the owner of a view speaks for it.
        const int owner = m_Allocator.GetOwner(viewID);
        // The owner must be positive as well as equal to the sender's ID, so two values of zero or
        // below do not pass as a match.
        if (owner <= 0 || PlayerIDFromAddress(sender) != owner)
        {
            ReportMalformed("state update for a view the sender does not own", sender, viewID.ToString());
            return;
        }
    }
    else
        return;
    // Reached only after the checks for this peer's role. The stream now stands just past the view
    // ID, which is where the view starts reading its state.
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = PlayerIDFromAddress(sender);
    info.viewID = viewID;
    view->ReceiveState(in, info, id);
}
