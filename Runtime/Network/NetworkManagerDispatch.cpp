// The network manager's frame: every packet the kit received is handled by its message ID, the
// join sequence runs, and connection outcomes become script events.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Turns the packets of each frame into state changes, replies and script events. NetworkUpdate
// takes them from the kit one by one, HandleReceivedPacket finds the real message ID behind a
// possible time stamp, and HandlePacket picks the handler, whose false result travels back to end
// the frame. A join crosses both sides: the client's HandleConnectionAccepted asks for an ID, the
// server's HandleNewClient assigns it with view-ID batches, and the client's HandleClientInit
// takes them over. m_AwaitingClientInit and m_PeerType decide which of these steps is accepted at
// a given moment.
const std::uint32_t kMaxBatchSize = 1u << 20;
}

void NetworkManager::NetworkUpdate()
{
    ServePingQueue();
    // A paused queue leaves the packets in the kit, while pings, the address-list wait and the
    // state pass carry on.
    Packet* packet = m_MessageQueueRunning ? m_Peer->ReceiveRaw() : nullptr;
    // The clock counts whole seconds, so a wait begun at second 100 expires at 106, not 105.
    if (m_AddressListPending && WallClockSeconds() > m_AddressListStart + 5)
    {
        m_AddressListPending = false;
        m_AddressList.clear();
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendEvent(kOnFailedToConnect, kNoAnswerFromList, true);
    }
    while (packet != nullptr)
    {
        const bool goOn = HandleReceivedPacket(*packet);
        // Released before the result is looked at, so the packet is freed on both paths. No
        // handler may keep a pointer into it.
        m_Peer->ReleasePacket(packet);
        if (!goOn)
            return;  // the rest waits in the kit for the next frame
        // The flag is read again for each packet, because a handler or its script event may have
        // paused the queue.
        packet = m_MessageQueueRunning ? m_Peer->ReceiveRaw() : nullptr;
    }

    // Skipped, like the state pass, in a frame that a handler ended early.
    if (m_ConnectionTester != nullptr)
        m_LastTestResult = m_ConnectionTester->Update();
    if (!m_Peer->IsActive())
        return;
    SendStatePass();
}

bool NetworkManager::HandleReceivedPacket(Packet& packet)
{
    if (packet.length == 0 || packet.data == nullptr)
        return true;
    int id = packet.data[0];
    // A time-stamped message is one ID byte, eight bytes of time and then the real ID at index 9,
    // so fewer than 10 bytes cannot hold it.
    if (id == ID_TIMESTAMP && packet.length < 10)
    {
        NetworkError("Unhandled message " + std::to_string(id) + " from " + packet.systemAddress.ToString());
        return true;
    }
    if (id == ID_TIMESTAMP)
    {
        id = packet.data[9];
        if (!MayTravelTimeStamped(packet.data[9]))
        {
            ReportMalformed("time-stamped message that a peer may not send", packet.systemAddress,
                            "ID " + std::to_string(id));
            return true;
        }
    }
    // The packet is passed on whole with the time stamp still in front; only id names the inner
    // message.
    return HandlePacket(packet, id);
}

// True lets the frame go on to the next packet, even after an error was logged; false stops it.
bool NetworkManager::HandlePacket(Packet& packet, int id)
{
    const SystemAddress& sender = packet.systemAddress;
    switch (id)
    {
    case ID_UNCONNECTED_PING: return true;
    case ID_RPC:
        // The result is an error text, or null when the call went through.
        if (const char* error = m_Peer->HandleRpcPacket(packet.data, packet.length, sender))
            NetworkError(error);
        return true;
    case ID_CONNECTION_REQUEST_ACCEPTED: return HandleConnectionAccepted(packet);
    case ID_CONNECTION_ATTEMPT_FAILED:
        // On a server this may be the master server's connection failing, which is no failed join
        // and raises no event here.
        if (m_PeerType == kServer && IsMasterServerAddress(sender))
        {
            HandleMasterServerMessage(packet);
            return true;
        }
        NetworkError("The connection request to " + sender.ToString() +
                     " failed. Are you sure the server can be connected to?");
        SendEvent(kOnFailedToConnect, ID_CONNECTION_ATTEMPT_FAILED, true);
        return true;
    case ID_NEW_INCOMING_CONNECTION:
        // Tested before the server check: a connection from the tester proves this peer can be
        // reached, whatever its role.
        if (m_ConnectionTester != nullptr && sender == m_ConnectionTester->GetAddress())
        {
            m_LastTestResult = ConnectionTester::kPublicIPIsConnectable;
            m_ConnectionTester->ReportConnectable();
            return false;
        }
        // The connection is not a player yet. It gets an entry and an ID only when its client init
        // request arrives.
        if (m_PeerType == kServer)
        {
            NetworkInfo("New connection established (" + sender.ToString() + ")");
            return true;
        }
        m_Peer->CloseConnection(sender, true, 0, LOW_PRIORITY);
        NetworkError("New incoming connection but not a server.");
        return false;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST: return HandleDisconnection(packet, id);
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_RSA_PUBLIC_KEY_MISMATCH:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED: HandleRefusal(packet, id); return true;
    case ID_MODIFIED_PACKET: NetworkError("A packet has been tampered with in transit."); return true;
    case ID_UNCONNECTED_PONG: HandlePong(packet); return true;
    case ID_STATE_UPDATE:
    case ID_STATE_UPDATE_INITIAL:
    {
        // The stream reads the packet's own bytes (false: no copy), so it is valid only until the
        // packet is released.
        BitStream in(packet.data, packet.length, false);
        HandleStateUpdate(packet, in, sender);
        return true;
    }
    case ID_REMOVE_RPCS: HandleRemoveRPCs(packet); return true;
    case ID_PROXY_MESSAGE: HandleProxyMessage(packet); return true;
    case ID_PROXY_INIT_SERVER: HandleProxyReply(packet); return true;
    case ID_MASTER_SERVER_REDIRECT:
    case 78:
    case 79:
    case 80:
    case 200:
    case 202: HandleMasterServerMessage(packet); return true;
    case 69:
    case 70:
    case 71:
    case 72:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED: HandleNatMessage(packet, id); return true;
    case ID_CLIENT_INIT: HandleClientInit(packet); return true;
    case ID_REQUEST_CLIENT_INIT:
    {
        BitStream in(packet.data, packet.length, false);
        std::int32_t version = 0;
        in.IgnoreBits(8);
        if (!in.Read(&version))
        {
            ReportMalformed("client init request without its version", sender);
            return true;
        }
        // A null proxied address marks a client that is connected directly.
        HandleNewClient(packet, nullptr, version);
        return true;
    }
    default:
        NetworkError("Unhandled message " + std::to_string(id) + " from " + sender.ToString());
        return true;
    }
}

// Each refusal logs its own text, then all of them end in the same event with the kit's ID as
// argument.
void NetworkManager::HandleRefusal(Packet& packet, int id)
{
    const SystemAddress& sender = packet.systemAddress;
    switch (id)
    {
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetworkError("The system we attempted to connect to is not accepting new connections.");
        break;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        NetworkError("We preset an RSA public key which does not match what the system we connected to is using.");
        break;
    case ID_CONNECTION_BANNED: NetworkError("We are banned from the system we attempted to connect to."); break;
    case ID_INVALID_PASSWORD:
        // A client behind a proxy uses two passwords, and the sender's address tells which of them
        // was refused.
        if (m_UseProxy && sender == m_ProxyAddress)
            NetworkError("The proxy server is using a password and has refused our connection because we did not "
                         "set it correctly.");
        else
            NetworkError("The remote system is using a password and has refused our connection because we did not "
                         "set the correct password.");
        break;
    case ID_ALREADY_CONNECTED:
        NetworkError("The system we attempted to connect to at " + sender.ToString() +
                     " says we are already connected.");
        break;
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
        NetworkError("The system we attempted to connect to at " + sender.ToString() +
                     " speaks an incompatible protocol version.");
        break;
    case ID_IP_RECENTLY_CONNECTED:
        NetworkError("The system we attempted to connect to at " + sender.ToString() +
                     " refused us because we connected too recently.");
        break;
    }
    SendEvent(kOnFailedToConnect, id, true);
}

// The sender's address decides what the acceptance means. Master server, facilitator and a
// server's proxy are sorted out first; what is left is a client reaching its server, or the proxy
// in front of it.
bool NetworkManager::HandleConnectionAccepted(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    if (IsMasterServerAddress(sender))
    {
        HandleMasterServerMessage(packet);
        return true;
    }
    // An unset facilitator address must not count as a match.
    if (sender == m_FacilitatorAddress && !m_FacilitatorAddress.IsUnassigned())
    {
        m_Punchthrough->SetFacilitator(m_FacilitatorAddress);
        NetworkInfo("Connected to facilitator at " + sender.ToString() + "\n");
        // A server only needs the link so the facilitator can reach it; a client goes on to punch
        // through to its target.
        if (m_NatEnabled && m_PeerType != kServer)
        {
            NetworkInfo("Doing NAT punch through to " + m_NatTarget.ToString() + " using " +
                        m_FacilitatorAddress.ToString() + "\n");
            StartPunchthrough();
        }
        return true;
    }
    if (m_PeerType == kServer && sender == m_ProxyAddress && !m_ProxyAddress.IsUnassigned())
    {
        if (!m_UseProxy)
        {
            NetworkError("Connected to proxy server but proxy support not enabled.");
            return false;
        }
        BitStream request;
        request.Write(static_cast<std::uint8_t>(ID_PROXY_INIT_SERVER));
        request.Write(static_cast<std::int32_t>(1));
        if (!SendToAddress(request, m_ProxyAddress))
            NetworkError("Failed to send server init to proxy server.");
        else
        {
            m_AwaitingProxyReply = true;
            NetworkInfo("Sending init req. to proxy server at " + sender.ToString());
        }
        return true;
    }
    BitStream request;
    bool sent;
    if (m_UseProxy)
    {
        request.Write(static_cast<std::uint8_t>(ID_PROXY_INIT_CLIENT));
        request.Write(static_cast<std::int32_t>(1));
        BitStreamWriteSystemAddress(request, m_ServerAddress);
        // The flag comes first because the length and bytes follow only when there is a password;
        // a reader must take it before them.
        request.Write(!m_ConnectPassword.empty());
        if (!m_ConnectPassword.empty())
        {
            request.Write(static_cast<std::uint32_t>(m_ConnectPassword.size()));
            request.WriteBytes(m_ConnectPassword.data(), m_ConnectPassword.size());
        }
        request.Write(m_NatEnabled);
        request.Write(static_cast<std::int32_t>(1));
        NetworkInfo("Sending init req. to " + m_ServerAddress.ToString() + ", relayed through proxy");
        sent = SendToAddress(request, sender);
    }
    else
    {
        request.Write(static_cast<std::uint8_t>(ID_REQUEST_CLIENT_INIT));
        request.Write(static_cast<std::int32_t>(1));
        sent = SendToAddress(request, sender);
        // HandleClientInit compares its sender with this address, so the answer is taken from this
        // server only. With a proxy, the proxy's address is accepted as well.
        m_ServerAddress = sender;
    }
    if (!sent)
        NetworkError("Failed to send client init to server.");
    // A peer that already is a server or client does not wait, so an acceptance cannot open it to
    // a second init.
    m_AwaitingClientInit = m_PeerType == kDisconnected;
    NetworkInfo("Connected to " + sender.ToString() + "\n");
    return true;
}

// Sorts by sender in the same way: the service connections are handled first, so that losing one
// is not taken for a lost player or server.
bool NetworkManager::HandleDisconnection(Packet& packet, int id)
{
    const SystemAddress& sender = packet.systemAddress;
    if (IsMasterServerAddress(sender))
    {
        HandleMasterServerMessage(packet);
        return true;
    }
    if (m_UseProxy && sender == m_ProxyAddress)
    {
        NetworkTrace("Lost connection to proxy server at " + sender.ToString());
        if (m_PeerType == kClient)
            SendEvent(kOnDisconnectedFromServer, id, true);
        return true;
    }
    if (m_PeerType == kServer && m_NatEnabled && sender == m_FacilitatorAddress)
    {
        // The facilitator link is restored at once so that a NAT server stays reachable for new
        // clients.
        if (!m_Peer->Connect(sender.ToString(false).c_str(), sender.port, nullptr, 0, 0, 12, 500, 0))
        {
            NetworkError("Failed to reconnect to NAT facilitator at " + sender.ToString() + "\n");
            return false;
        }
        DebugStringToFile("Connection lost to NAT facilitator, reconnecting.\n", 0, "Runtime/Network/NetworkManager",
                          0, kLogModeLog, GetInstanceID());
        return true;
    }
    if (m_PeerType == kServer)
    {
        NetworkInfo("A client has disconnected from this server. Player ID " +
                    std::to_string(PlayerIDFromAddress(sender)) + ", IP " + sender.ToString());
        // Removed after the log line, which still needs the table to find the ID. It shows -1 for
        // a connection that never joined.
        RemovePlayer(sender);
        return true;
    }
    DebugStringToFile("The server has disconnected from the client. Most likely the server has shut down.", 0,
                      "Runtime/Network/NetworkManager", 0, kLogModeLog, GetInstanceID());
    ClientDisconnected(id);
    return true;
}

void NetworkManager::HandlePong(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    DebugStringToFile("Received pong from " + sender.ToString(), 0, "Runtime/Network/NetworkManager", 0, kLogModeLog,
                      GetInstanceID());
    // Pongs outside an address-list connect are logged and otherwise ignored.
    if (!m_AddressListPending)
        return;
    // Only a listed address and port may answer an address-list connect.
    if (std::find(m_AddressList.begin(), m_AddressList.end(), sender) == m_AddressList.end())
    {
        ReportMalformed("answer to an address-list connect from an address not in the list", sender);
        return;
    }
    // Cleared before connecting, so the first address to answer wins and later pongs start no
    // second request.
    m_AddressListPending = false;
    m_AddressList.clear();
    SendConnectRequest(sender.ToString(false), sender.port, m_ConnectPassword);
}

// For a proxied client, the table and the duplicate check use the client's own address while
// messages go to the sender, which is the proxy. A direct client has one address for both.
void NetworkManager::HandleNewClient(Packet& packet, const SystemAddress* proxiedClient, int version)
{
    const SystemAddress& sender = packet.systemAddress;
    const SystemAddress& client = proxiedClient != nullptr ? *proxiedClient : sender;
    // Only a server hands out player IDs, and each connection joins once.
    if (m_PeerType != kServer)
    {
        ReportMalformed("client init request to a peer that is not a server", sender);
        return;
    }
    if (PlayerIDFromAddress(client) != -1)
    {
        ReportMalformed("repeated client init request", client);
        return;
    }

    // Counts up from 0, so the first client becomes player 1 and 0 stays the server's.
    const int player = ++m_LastPlayerID;
    NetworkTrace("Network protocol version " + std::to_string(version) + " connected");
    PlayerEntry entry;
    entry.playerID = player;
    entry.scopeSlot = TakeScopeSlot();
    entry.address = client;
    entry.proxied = proxiedClient != nullptr;
    if (entry.proxied)
        NetworkInfo("Registering new proxied client " + client.ToString());
    entry.guidText = packet.guid.ToString();
    m_Players.push_back(entry);

    const std::uint32_t batchSize = m_Allocator.GetBatchSize();
    // Rounds up to whole batches: with a batch size of 50, a minimum of 100 gives 99 / 50 + 1 = 2
    // batches, and 101 gives 3.
    const std::uint32_t batches = (static_cast<std::uint32_t>(m_MinimumViewIDs) - 1) / batchSize + 1;
    BitStream init;
    if (entry.proxied)
    {
        // A proxied init is led by the proxy's message ID and the client's address, which say whom
        // the rest is for.
        init.Write(static_cast<std::uint8_t>(ID_PROXY_SERVER_MESSAGE));
        BitStreamWriteSystemAddress(init, client);
    }
    init.Write(static_cast<std::uint8_t>(ID_CLIENT_INIT));
    init.Write(static_cast<std::int32_t>(1));
    // HandleClientInit reads the fields in exactly this order: an integer it ignores, the server's
    // ID, the client's ID, batch size, batch count, then the batches. Both sides must change
    // together.
    init.Write(static_cast<std::int32_t>(m_PlayerID));
    init.Write(static_cast<std::int32_t>(player));
    init.Write(batchSize);
    init.Write(batches);
    for (std::uint32_t i = 0; i < batches; ++i)
        init.Write(m_Allocator.AssignBatch(player));
    m_BatchesGiven[player] += batches;
    NetworkTrace("Allocated " + std::to_string(batches) + " batches of size " + std::to_string(batchSize) +
                 " for player " + std::to_string(player));
    if (SendToAddress(init, sender))
        NetworkInfo("Sent initalization to player " + std::to_string(player));
    else
        NetworkError("Failed to send initialization message to new client");
    // Sent after the init, since the client has no player ID and no entry for the server until it
    // has handled that.
    SendBufferedRPCs(entry);
    SendEvent(kOnPlayerConnected, player, true);
}

// Everything is read and checked before any member changes, so a refused message leaves the client
// still waiting and a good one can follow.
void NetworkManager::HandleClientInit(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    // Only a client waiting to join takes this, from the server it connected to, and only once.
    const bool fromServer = sender == m_ServerAddress || (m_UseProxy && sender == m_ProxyAddress);
    if (!m_AwaitingClientInit || m_PeerType != kDisconnected || !fromServer)
    {
        ReportMalformed("client init that was not expected", sender);
        return;
    }
    BitStream in(packet.data, packet.length, false);
    std::uint8_t messageID = 0;
    std::int32_t unused = 0, serverPlayer = 0, ownPlayer = 0;
    std::uint32_t batchSize = 0, batchCount = 0;
    in.Read(&messageID);
    if (!in.Read(&unused) || !in.Read(&serverPlayer) || !in.Read(&ownPlayer) || !in.Read(&batchSize) ||
        !in.Read(&batchCount))
    {
        ReportMalformed("client init too short", sender);
        return;
    }
    // Each batch takes 32 bits, so 64 unread bits allow at most two and a count of 3 is refused
    // before the vector is sized by it. An own ID of 0 would collide with the server's.
    if (batchSize == 0 || batchSize > kMaxBatchSize || ownPlayer <= 0 ||
        batchCount > in.GetNumberOfUnreadBits() / 32)
    {
        ReportMalformed("client init with a batch size or count it cannot hold", sender,
                        "batch size " + std::to_string(batchSize) + ", " + std::to_string(batchCount) + " batches");
        return;
    }
    std::vector<std::uint32_t> batches(batchCount);
    for (std::uint32_t& batch : batches)
    {
        in.Read(&batch);
        // Multiplied in 64 bits, because a 32-bit product could wrap back into range. With a batch
        // size of 50, batch 10737418 starts at 536870900 and passes; 10737419 starts at 536870950,
        // past 2^29 = 536870912.
        if (static_cast<std::uint64_t>(batch) * batchSize >= (1u << 29))
        {
            ReportMalformed("client init with a batch past the view ID range", sender);
            return;
        }
    }

    m_PlayerID = ownPlayer;
    m_Allocator.Reset(batchSize, static_cast<std::uint32_t>(m_MinimumViewIDs), serverPlayer, ownPlayer);
    for (std::uint32_t batch : batches)
        m_Allocator.AddOwnBatch(batch);
    PlayerEntry server;
    server.playerID = serverPlayer;
    server.scopeSlot = 0;
    server.address = sender;
    // The server is entered as a player under the sender's address, which is the proxy's when one
    // is used.
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_AwaitingClientInit = false;
    m_SendingGroups = 0xFFFFFFFF;
    // Changed only after the sender check above; from here on, what is meant for the server goes
    // to the proxy.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Raised once ID, allocator, player table and role are set, so scripts reacting to it find a
    // working client.
    SendEvent(kOnConnectedToServer, 0, false);
    NetworkInfo("Set player ID to " + std::to_string(m_PlayerID) + "\n");
}

bool NetworkManager::SendToAddress(const BitStream& stream, const SystemAddress& address)
{
    // All messages sent here share ordered channel 0 and so arrive in the order they were sent.
    // The kit returns 0 when it could not queue the message.
    return m_Peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, address, false) != 0;
}
