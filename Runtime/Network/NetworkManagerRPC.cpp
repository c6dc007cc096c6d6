// Remote procedure calls in the network manager: where a call goes (the server, every client, one
// player, directly or through the relay proxy), the server's relay between clients, the buffer
// replayed to players who join later, and the procedures that hand out view-ID batches.

#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"

#include <algorithm>

namespace
{
// Sends named calls as reliable, ordered messages and keeps some of them for later replay. Calls
// go out through the long CallRpc, either straight to a player's address or by way of
// CallRpcThroughProxy. On a server, SendRPC and RelayRPC share BroadcastRPC for delivery and
// AddRPCToBuffer for storage; SendBufferedRPCs replays m_RPCBuffer and RemoveRPCs thins it out.
// View-ID batches travel as calls too: AllocateViewID on a client asks, RPCRequestViewIDBatch on
// the server assigns and counts, and RPCReceiveViewIDBatch puts the answer into the client's
// allocator. The player table m_Players decides the route and, through its group masks, who is
// sent a broadcast.
bool Accepts(std::uint32_t groups, int group)
{
    // The range test has to come before the shift, because shifting a 32-bit value by 32 or more,
    // or by a negative count, is undefined. Group 3 tests bit value 8, so a mask of 8 accepts
    // group 3 alone; group 32 or -1 is refused whatever the mask.
    return group >= 0 && group < 32 && (groups & (1u << group)) != 0;
}

// A mode packs two things: the low two bits select the target and bit value 4 asks for buffering.
// Mode 6 therefore splits into target 2 (6 & 3) plus buffered (6 & 4), and mode 1 is target 1
// without buffering.
const int kTargetBits = 3;
const int kBufferedBit = 4;
}

// The result is the peer's own answer; callers turn false into an error message with their own
// wording. Direct sends leave out the relay arguments, which only CallRpcThroughProxy fills in.
bool NetworkManager::CallRpc(const char* name, const BitStream& parameters, const SystemAddress& target,
                             const std::uint64_t* timestamp, std::uint8_t relayPrefix,
                             const SystemAddress* relayAddress)
{
    // The length goes over in bits, not bytes. Calls share ordering channel 0 with
    // RELIABLE_ORDERED, so two calls sent to the same address are delivered in the order they were
    // made, which replay and later live calls depend on.
    return m_Peer->CallRpc(name, parameters.GetData(), static_cast<std::uint32_t>(parameters.GetNumberOfBitsUsed()),
                           HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false, timestamp, relayPrefix, relayAddress);
}

// The packet itself goes to m_ProxyAddress in both directions. finalTarget is read only with
// ID_PROXY_SERVER_MESSAGE, where the proxy has to be told which client to pass the call to.
bool NetworkManager::CallRpcThroughProxy(const char* name, const BitStream& parameters, std::uint8_t prefix,
                                         const SystemAddress& finalTarget, const std::uint64_t* timestamp)
{
    // A client's calls (133) carry no address: the proxy knows whose server it is.
    return CallRpc(name, parameters, m_ProxyAddress, timestamp, prefix,
                   prefix == ID_PROXY_SERVER_MESSAGE ? &finalTarget : nullptr);
}

// A client hands the call to its server and does not look at mode or viewID; those two matter on
// the server, which broadcasts first and then decides about buffering. A peer that is neither
// client nor server sends nothing and reports nothing.
void NetworkManager::SendRPC(const char* name, int mode, const BitStream& parameters, const NetworkViewID& viewID,
                             int group)
{
    // Taken once, so that each player reached by the broadcast gets the same timestamp.
    const std::uint64_t now = m_Peer->GetTime();
    if (m_PeerType == kClient)
    {
        if (m_UseProxy)
        {
            // Through the proxy only what the server accepts; nothing goes to the proxy bare.
            const PlayerEntry* server = m_Players.empty() ? nullptr : &m_Players.front();
            // On a client the first entry of the table stands for the server. With an empty table,
            // or a group the server does not accept, the call is dropped without an error.
            if (server == nullptr || !Accepts(server->sendGroups, group))
                return;
            NetworkTrace(std::string("Performing proxied RPC '") + name + "' to server " + server->address.ToString());
            if (!CallRpcThroughProxy(name, parameters, ID_PROXY_CLIENT_MESSAGE, m_ServerAddress, &now))
                NetworkError(std::string("Couldn't send proxied RPC function '") + name + "' to proxy server\n");
            return;
        }
        if (!CallRpc(name, parameters, m_ServerAddress, &now))
            NetworkError(std::string("Couldn't send RPC function '") + name + "' to server\n");
        return;
    }
    if (m_PeerType != kServer)
        return;
    // The default address means there is no sender to leave out, unlike in RelayRPC, where the
    // originating client must not get its own call back.
    BroadcastRPC(name, parameters, HIGH_PRIORITY, SystemAddress(), &now, group);
    NetworkInfo(std::string("Sent RPC call '") + name + "' to all connected clients\n");
    // Only targets 1 and 2 are stored. Mode 5 gives target 1 and is buffered; mode 4 gives target
    // 0, so the call is broadcast but not kept for later players.
    const int target = mode & kTargetBits;
    if ((mode & kBufferedBit) != 0 && (target == 1 || target == 2))
        AddRPCToBuffer(name, m_PlayerID, viewID, group, parameters);
}

// Picks one of three routes: client to proxy, server to a proxied player, or direct. A group that
// the target does not accept ends the call quietly, before any route is chosen.
void NetworkManager::SendRPCToPlayer(const char* name, const PlayerEntry& target, const BitStream& parameters,
                                     int group)
{
    if (!Accepts(target.sendGroups, group))
        return;
    const std::uint64_t now = m_Peer->GetTime();
    bool sent;
    if (m_PeerType == kClient && m_UseProxy)
    {
        NetworkTrace(std::string("Client sending specific target RPC '") + name + "' to " + target.address.ToString());
        sent = CallRpcThroughProxy(name, parameters, ID_PROXY_CLIENT_MESSAGE, target.address, &now);
    }
    else if (m_PeerType == kServer && target.proxied)
    {
        // Being proxied is a property of the player's entry, not of the server, so one server can
        // reach some players directly and others through the proxy.
        NetworkTrace(std::string("Server sending specific target RPC '") + name + "' to " + target.address.ToString());
        sent = CallRpcThroughProxy(name, parameters, ID_PROXY_SERVER_MESSAGE, target.address, &now);
    }
    else
        sent = CallRpc(name, parameters, target.address, &now);
    if (!sent)
        NetworkError(std::string("Couldn't send RPC function '") + name + "'\n");
}

// A null timestamp is allowed and sends the call unstamped. A failed send is reported for that
// player and the walk goes on, so one bad connection does not keep the call from the rest.
void NetworkManager::BroadcastRPC(const char* name, const BitStream& parameters, PacketPriority,
                                  const SystemAddress& leaveOut, const std::uint64_t* timestamp, int group)
{
    // The callbacks of a send cannot change the table, but a copy keeps the walk safe regardless.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& entry : players)
    {
        // Three reasons to pass a player over: it is the one the call came from, its mask does not
        // take the group, or its entry is already marked as disconnected though still in the
        // table.
        if (entry.address == leaveOut || !Accepts(entry.sendGroups, group) || entry.disconnected)
            continue;
        if (entry.proxied)
        {
            if (!CallRpcThroughProxy(name, parameters, ID_PROXY_SERVER_MESSAGE, entry.address, timestamp))
                NetworkError(std::string("Couldn't send RPC function '") + name + "' through proxy\n");
        }
        else if (!CallRpc(name, parameters, entry.address, timestamp))
            NetworkError(std::string("Couldn't send RPC function '") + name + "'\n");
    }
}

// Passes a client's call on to the other players and, if the mode asks for it, stores it under
// that client's ID. The trace is written before the checks, so it also shows calls that are then
// not relayed.
void NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, int group,
                              std::uint64_t timestamp, const SystemAddress& sender, const BitStream& parameters)
{
    const int target = mode & kTargetBits;
    NetworkTrace(std::string("Relay RPC - name: ") + name + " - mode " + std::to_string(target) + " - sender " +
                 sender.ToString());
    // Calls for other targets stop here: mode 4 leaves target 0 after masking, so it is neither
    // broadcast nor buffered.
    if (m_PeerType != kServer || (target != 1 && target != 2))
        return;
    // Zero stands for a call that came without a timestamp and becomes a null pointer; otherwise
    // the sender's own time is kept rather than replaced by the server's.
    BroadcastRPC(name, parameters, HIGH_PRIORITY, sender, timestamp != 0 ? &timestamp : nullptr, group);
    // The owner is looked up from the sending address, so the entry carries the ID that RemoveRPCs
    // later compares when that client asks for its calls to be dropped.
    if ((mode & kBufferedBit) != 0)
        AddRPCToBuffer(name, PlayerIDFromAddress(sender), viewID, group, parameters);
}

// Delivers a call to the one player with this ID. An ID that is not in the table is an error, and
// the message is stamped with the server's current time.
void NetworkManager::RelayToPlayer(const char* name, const BitStream& parameters, int player)
{
    const PlayerEntry* target = FindPlayerByID(player);
    if (target == nullptr)
    {
        NetworkError(std::string("Couldn't relay RPC call '") + name + "' because the player " + std::to_string(player) +
                     " is not connected");
        return;
    }
    const std::uint64_t now = m_Peer->GetTime();
    bool sent;
    if (target->proxied)
    {
        NetworkTrace(std::string("Server sending proxied relay specific target RPC '") + name + "' to " +
                     target->address.ToString());
        sent = CallRpcThroughProxy(name, parameters, ID_PROXY_SERVER_MESSAGE, target->address, &now);
    }
    else
        sent = CallRpc(name, parameters, target->address, &now);
    if (!sent)
        NetworkError(std::string("Couldn't relay RPC call '") + name + "'");
}

// Appends a copy of the call, so the entry does not depend on the caller's stream or name staying
// alive. Appending also keeps the buffer in the order the calls were made.
void NetworkManager::AddRPCToBuffer(const char* name, int player, const NetworkViewID& viewID, int group,
                                    const BitStream& parameters)
{
    const auto held = std::count_if(m_RPCBuffer.begin(), m_RPCBuffer.end(),
                                    [player](const BufferedRPC& entry) { return entry.playerID == player; });
    // The test comes before the append, so a player's count can reach kMaxBufferedRPCsPerPlayer
    // but not pass it. The refused call is only missing from the replay; its broadcast has already
    // gone out.
    if (held >= kMaxBufferedRPCsPerPlayer)
    {
        NetworkError(std::string("RPC '") + name + "' of player " + std::to_string(player) +
                     " was not added to the buffer: the player already has " + std::to_string(held) +
                     " buffered calls.");
        return;
    }
    BufferedRPC entry;
    entry.name = name;
    entry.playerID = player;
    entry.viewID = viewID;
    entry.group = group;
    // Storage is in whole bytes. A call of 13 bits takes 2 bytes and is recorded as 16 bits, so
    // the replayed length is rounded up to the next byte.
    entry.parameters.assign(parameters.GetData(), parameters.GetData() + parameters.GetNumberOfBytesUsed());
    entry.parameterBits = static_cast<std::uint32_t>(entry.parameters.size() * 8);
    m_RPCBuffer.push_back(std::move(entry));
    NetworkInfo(std::string("Added RPC '") + name + "' to buffer.");
}

// Replays the buffer from the oldest entry to the newest, which lets later calls build on what
// earlier ones set up. A failed entry is reported and the next is still tried.
void NetworkManager::SendBufferedRPCs(const PlayerEntry& player)
{
    // Replayed calls carry the time of the replay, not the time at which they were first made.
    const std::uint64_t now = m_Peer->GetTime();
    for (const BufferedRPC& entry : m_RPCBuffer)
    {
        // The last argument makes the stream read the entry's bytes in place instead of copying
        // them, so the buffer must not change while the stream is in use.
        BitStream parameters(entry.parameters.data(), entry.parameters.size(), false);
        if (player.proxied)
        {
            if (!CallRpcThroughProxy(entry.name.c_str(), parameters, ID_PROXY_SERVER_MESSAGE, player.address, &now))
                NetworkError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!CallRpc(entry.name.c_str(), parameters, player.address, &now))
            NetworkError("Couldn't send buffered RPCs to client");
    }
}

// A client only asks its server; any other peer edits its own buffer. The three filters must all
// match: player -1 matches any player, an unassigned view ID matches any view, and groupMask names
// the groups.
void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        BitStream request;
        // HandleRemoveRPCs reads these fields back in this order: one byte of ID, a 32-bit player,
        // the view ID, a 32-bit mask. A change here needs the same change there.
        request.Write(static_cast<std::uint8_t>(ID_REMOVE_RPCS));
        request.Write(static_cast<std::int32_t>(player));
        viewID.Write(request);
        request.Write(groupMask);
        if (SendToAddress(request, m_ServerAddress))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        // One filter that does not match is enough to keep an entry. With player 2, an unassigned
        // view ID and mask 8, only player 2's calls in group 3 go; a call by player 2 in group 4
        // stays.
        const bool keep = !Accepts(groupMask, it->group) || (it->viewID != viewID && !viewID.IsUnassigned()) ||
                          (it->playerID != player && player != -1);
        if (keep)
        {
            ++it;
            continue;
        }
        NetworkInfo("RPC " + it->name + " with " + it->viewID.ToString() + ", player ID " +
                    std::to_string(it->playerID) + " and group " + std::to_string(it->group) +
                    ", removed from RPC buffer.");
        // erase returns the entry after the removed one, so the iterator moves forward by itself
        // here and is incremented only for entries that are kept.
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo(std::to_string(removed) + " RPC function were removed with RemoveRPC");
}

void NetworkManager::HandleRemoveRPCs(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    std::int32_t player = 0;
    NetworkViewID viewID;
    std::uint32_t mask = 0;
    // The whole request is read before anything is acted on, so a short packet leaves the buffer
    // as it was.
    if (!in.Read(&player) || !viewID.Read(in) || !in.Read(&mask))
    {
        ReportMalformed("buffer removal request too short", sender);
        return;
    }
    // Only positive IDs count as clients here; zero or below is turned away along with requests
    // that reach a peer that is not a server.
    const int senderID = PlayerIDFromAddress(sender);
    if (m_PeerType != kServer || senderID <= 0)
    {
        ReportMalformed("buffer removal request from a peer that is not a client of this server", sender);
        return;
    }
    // A client removes its own calls only.
    if (player != -1 && player != senderID)
    {
        ReportMalformed("request to remove another player's buffered calls", sender,
                        "player " + std::to_string(player));
        return;
    }
    // The sender's ID is passed on, not the requested one. A request with -1 would otherwise reach
    // RemoveRPCs as its wildcard and clear the calls of all players.
    RemoveRPCs(senderID, viewID, mask);
}

// ---- View-ID batches --------------------------------------------------------------------------

NetworkViewID NetworkManager::AllocateViewID()
{
    // The allocator says how many batches it is short of. A server fills the gap at once by
    // assigning batches to itself; a client has to ask, and the answers arrive later through
    // RPCReceiveViewIDBatch.
    const std::uint32_t needed = m_Allocator.BatchesNeeded();
    if (m_PeerType == kServer)
    {
        for (std::uint32_t i = 0; i < needed; ++i)
            m_Allocator.AddServerBatch(m_Allocator.AssignBatch(m_PlayerID));
    }
    else if (m_PeerType == kClient && needed != 0)
    {
        // Recorded before the requests go out, because RPCReceiveViewIDBatch refuses an answer
        // while the requested count is zero.
        m_Allocator.AddRequestedBatches(static_cast<int>(needed));
        BitStream none;
        for (std::uint32_t i = 0; i < needed; ++i)
        {
            const bool sent = m_UseProxy ? CallRpcThroughProxy("__RPCRequestViewIDBatch", none, ID_PROXY_CLIENT_MESSAGE,
                                                               m_ServerAddress, nullptr)
                                         : CallRpc("__RPCRequestViewIDBatch", none, m_ServerAddress, nullptr);
            if (!sent)
                NetworkError("Failed to request view id batch");
        }
    }
    // Nothing waits for the batches just requested, so a client draws on what it already holds.
    // With nothing left the caller gets an unassigned ID and must be ready for it.
    const NetworkViewID id = m_Allocator.AllocateID();
    if (id.IsUnassigned())
        NetworkError("Failed to allocate view id because no NetworkView's were available to allocate from. You "
                     "should increase the minimum client NetworkViewID count.");
    NetworkInfo("Allocating view ID " + id.ToString() + ".\n");
    return id;
}

// Compares the player's unused IDs with a limit. With batches of 10, three given and 12 IDs in
// use, 18 are free; the request passes if the minimum, the instantiation allowance and 10 add up
// to more than 18.
bool NetworkManager::MayRequestBatch(int player) const
{
    // A client holds what it needs to stay at the minimum, plus what one instantiation may use
    // before the server hears of it; requests beyond that are refused.
    const auto given = m_BatchesGiven.find(player);
    const auto used = m_ViewIDsUsed.find(player);
    const std::uint64_t size = m_Allocator.GetBatchSize();
    const std::uint64_t held = (given != m_BatchesGiven.end() ? given->second : 0) * size;
    const std::uint64_t inUse = used != m_ViewIDsUsed.end() ? used->second : 0;
    // These are unsigned, so the subtraction is guarded: 10 held with 12 in use counts as 0 free
    // instead of wrapping to a huge number that would block the player.
    const std::uint64_t free = held > inUse ? held - inUse : 0;
    return free < static_cast<std::uint64_t>(m_MinimumViewIDs) + kMaxViewsPerInstantiate + size;
}

// Runs on the server when a client asks for IDs. As the peer calls it without an object, the
// manager is found from the receiving peer first, and a peer without a manager is ignored.
void NetworkManager::RPCRequestViewIDBatch(RPCParameters* parameters)
{
    NetworkManager* self = FromPeer(parameters->recipient);
    if (self == nullptr)
        return;
    const PlayerEntry* sender = nullptr;
    for (const PlayerEntry& entry : self->m_Players)
        if (entry.address == parameters->sender)
            sender = &entry;
    if (self->m_PeerType != kServer || sender == nullptr)
    {
        self->NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Checked before AssignBatch, so a refused request uses up no batch.
    if (!self->MayRequestBatch(sender->playerID))
    {
        self->ReportMalformed("view ID batch request beyond what the player may hold", parameters->sender,
                              "player " + std::to_string(sender->playerID));
        return;
    }
    const std::uint32_t batch = self->m_Allocator.AssignBatch(sender->playerID);
    // A player's first batch creates the entry at zero and raises it to 1. MayRequestBatch
    // multiplies this count by the batch size to get the IDs held.
    ++self->m_BatchesGiven[sender->playerID];
    BitStream reply;
    // The answer is the batch index alone; the client combines it with its own allocator's batch
    // size, so both sides must use the same size.
    reply.Write(batch);
    const bool sent = sender->proxied ? self->CallRpcThroughProxy("__RPCReceiveViewIDBatch", reply,
                                                                  ID_PROXY_SERVER_MESSAGE, sender->address, nullptr)
                                      : self->CallRpc("__RPCReceiveViewIDBatch", reply, sender->address, nullptr);
    if (sent)
        self->NetworkTrace("Sent batch " + std::to_string(batch) + " of size " +
                           std::to_string(self->m_Allocator.GetBatchSize()) + " to " +
                           std::to_string(sender->playerID) + "\n");
    else
        self->NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(RPCParameters* parameters)
{
    NetworkManager* self = FromPeer(parameters->recipient);
    if (self == nullptr)
        return;
    // Rounds bits up to whole bytes: 32 bits give 4 bytes, 33 give 5.
    BitStream in(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    std::uint32_t batch = 0;
    // With a proxy in use the server's answer arrives from the proxy's address, so that is the
    // sender to compare with.
    const SystemAddress server = self->m_UseProxy ? self->m_ProxyAddress : self->m_ServerAddress;
    // An answer counts only on a client, from the expected address and while a request is open.
    // The product is taken in 64 bits so it cannot wrap: with batches of 100, index 5368709 gives
    // 536870900, just under 1 << 29, and 5368710 is refused.
    if (!in.Read(&batch) || parameters->sender != server || self->m_PeerType != kClient ||
        self->m_Allocator.GetRequestedBatches() == 0 ||
        static_cast<std::uint64_t>(batch) * self->m_Allocator.GetBatchSize() >= (1u << 29))
    {
        self->NetworkError("Failed receiving RPC batch index");
        return;
    }
    self->m_Allocator.AddOwnBatch(batch);
    self->m_Allocator.BatchArrived();
}
