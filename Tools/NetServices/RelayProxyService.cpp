/*
 * Relays messages between game servers and clients that connect to it instead of to each other.
 * Servers register in m_RelayPorts and clients are tied to one server in m_ServerOfClient; both
 * tables decide who may send what to whom. Traffic to a server is wrapped with the client's
 * address by SendWrapped, while traffic to a client is unwrapped by FromServer. When a peer
 * leaves, Forget ends its roles and those that hang on them. Peers closed on the way stay in
 * m_LetGo until the update has drained its packets, so that late messages cannot give them a role
 * again.
 */
#include "Tools/NetServices/RelayProxyService.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

namespace
{
const std::uint32_t kAddressBytes = 6;
}

RelayProxyService::RelayProxyService(const RakPeerSettings& settings, const std::string& password)
    : KitService(settings, "Relay proxy"), m_Password(password)
{
}

bool RelayProxyService::Start(const char* bindAddress, std::uint16_t port, unsigned maxConnections)
{
    if (!KitService::Start(bindAddress, port, maxConnections))
        return false;
    m_Peer.SetIncomingPassword(m_Password.data(), static_cast<int>(m_Password.size()));
    return true;
}

void RelayProxyService::Handle(Packet& packet)
{
    // A new connection from a let-go address is a fresh start, so the mark is lifted before the
    // check; otherwise the new peer would be ignored for the rest of this update.
    if (packet.data[0] == ID_NEW_INCOMING_CONNECTION)
        m_LetGo.erase(packet.systemAddress);
    else if (m_LetGo.count(packet.systemAddress) != 0)
        return;
    switch (packet.data[0])
    {
    case NetworkManager::ID_PROXY_INIT_SERVER: RegisterServer(packet.systemAddress); return;
    case NetworkManager::ID_PROXY_INIT_CLIENT: JoinClient(packet); return;
    case NetworkManager::ID_PROXY_CLIENT_MESSAGE: FromClient(packet); return;
    case NetworkManager::ID_PROXY_SERVER_MESSAGE: FromServer(packet); return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST: Forget(packet.systemAddress); return;
    default: return;
    }
}

void RelayProxyService::RegisterServer(const SystemAddress& server)
{
    // Registering is repeatable: the first server gets 50100 and the second 50101, and if the
    // first asks again it is told 50100 once more. A server that was forgotten in between gets a
    // new number.
    std::map<SystemAddress, std::uint16_t>::iterator it = m_RelayPorts.find(server);
    if (it == m_RelayPorts.end())
        it = m_RelayPorts.emplace(server, m_NextRelayPort++).first;
    BitStream reply;
    reply.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_SERVER));
    reply.Write(static_cast<std::int32_t>(kVersion));
    reply.Write(it->second);
    m_Peer.Send(reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

void RelayProxyService::JoinClient(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    std::int32_t version = 0;
    SystemAddress server;
    if (!in.Read(&version) || !BitStreamReadSystemAddress(in, &server))
    {
        Refuse("client request too short", packet.systemAddress);
        return;
    }
    if (m_RelayPorts.find(server) == m_RelayPorts.end())
    {
        Refuse("client asked for a server the proxy does not relay, " + server.ToString(),
               packet.systemAddress);
        return;
    }
    // A client of another server leaves it for this one.
    std::map<SystemAddress, SystemAddress>::iterator joined = m_ServerOfClient.find(packet.systemAddress);
    // The old server is told before the entry is overwritten, because joined refers to that same
    // entry and would name the new server afterwards. A client that asks for its present server
    // again causes no leave notice, but its request is passed on again.
    if (joined != m_ServerOfClient.end() && joined->second != server)
        TellClientLeft(joined->second, packet.systemAddress);
    m_ServerOfClient[packet.systemAddress] = server;
    // The server sees the client's request as if the client had sent it.
    BitStream request;
    request.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
    request.Write(static_cast<std::int32_t>(kVersion));
    SendWrapped(server, packet.systemAddress, request.GetData(), static_cast<std::uint32_t>(request.GetNumberOfBytesUsed()));
}

void RelayProxyService::FromClient(Packet& packet)
{
    std::map<SystemAddress, SystemAddress>::const_iterator it = m_ServerOfClient.find(packet.systemAddress);
    // A packet with nothing after its ID has no message to relay and is refused as well.
    if (it == m_ServerOfClient.end() || packet.length < 2)
    {
        Refuse("message from a client that has not joined a server", packet.systemAddress);
        return;
    }
    // The proxy's own ID byte is cut off, so the server receives the client's message starting at
    // its second byte.
    SendWrapped(it->second, packet.systemAddress, packet.data + 1, packet.length - 1);
}

void RelayProxyService::FromServer(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    SystemAddress client;
    // The length must exceed 7, one ID byte and 6 address bytes, so that at least one byte is left
    // to relay.
    if (m_RelayPorts.find(packet.systemAddress) == m_RelayPorts.end() || packet.length <= 1 + kAddressBytes ||
        !BitStreamReadSystemAddress(in, &client))
    {
        Refuse("relay request from a peer that is not a registered server", packet.systemAddress);
        return;
    }
    std::map<SystemAddress, SystemAddress>::const_iterator it = m_ServerOfClient.find(client);
    // Being registered is not enough: the client must be joined to this very sender, or one server
    // could send to another's clients.
    if (it == m_ServerOfClient.end() || it->second != packet.systemAddress)
    {
        Refuse("relay to a client of another server, " + client.ToString(), packet.systemAddress);
        return;
    }
    // For a packet of 10 bytes, the 3 bytes from offset 7 on are sent. The client gets no wrapper
    // and no address.
    m_Peer.Send(packet.data + 1 + kAddressBytes, packet.length - 1 - kAddressBytes, HIGH_PRIORITY, RELIABLE_ORDERED,
                0, client, false);
}

void RelayProxyService::Forget(const SystemAddress& departed)
{
    // One peer may be a client of one server and a server of its own: both roles end. The clients of
    // a server are let go with it and forgotten in turn, down every chain of servers.
    std::vector<SystemAddress> leaving(1, departed);
    // A worklist takes the place of recursion. Say B is a client of A and also a server with
    // client C: forgetting A closes B and queues it, and handling B then closes C. Every peer
    // queued in the loop has just lost its client entry, so even servers joined to each other in a
    // ring come to an end.
    while (!leaving.empty())
    {
        // Copied, because pop_back destroys the element.
        const SystemAddress peer = leaving.back();
        leaving.pop_back();
        std::map<SystemAddress, SystemAddress>::iterator client = m_ServerOfClient.find(peer);
        if (client != m_ServerOfClient.end())
        {
            // The notice must go out before the erase, as the server's address is read from the
            // entry. Peers queued below have no entry left, so no notice is sent for them to the
            // server that has gone.
            TellClientLeft(client->second, peer);
            m_ServerOfClient.erase(client);
        }
        if (m_RelayPorts.erase(peer) == 0)
            continue;
        for (std::map<SystemAddress, SystemAddress>::iterator it = m_ServerOfClient.begin();
             it != m_ServerOfClient.end();)
        {
            if (it->second != peer)
            {
                ++it;
                continue;
            }
            // All uses of the client's address come before the erase, which destroys the key that
            // it->first refers to.
            LetGo(it->first);
            m_LetGo.insert(it->first);
            leaving.push_back(it->first);
            it = m_ServerOfClient.erase(it);
        }
    }
}

void RelayProxyService::LetGo(const SystemAddress& peer)
{
    m_Peer.CloseConnection(AddressOrGUID(peer), true, 0, LOW_PRIORITY);
}

void RelayProxyService::Drained()
{
    // A connection closed here takes no more messages, so once the waiting ones are handled none of
    // a let-go peer's can come.
    m_LetGo.clear();
}

void RelayProxyService::TellClientLeft(const SystemAddress& server, const SystemAddress& client)
{
    // Wrapped like any other message, this one byte reaches the server as a disconnection notice
    // under the client's address.
    const std::uint8_t gone = ID_DISCONNECTION_NOTIFICATION;
    SendWrapped(server, client, &gone, 1);
}

void RelayProxyService::SendWrapped(const SystemAddress& server, const SystemAddress& client,
                                    const std::uint8_t* message, std::uint32_t length)
{
    // The layout is the ID, the client's address and then the untouched message; FromServer
    // expects the same order in the other direction.
    BitStream wrapped;
    wrapped.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_MESSAGE));
    BitStreamWriteSystemAddress(wrapped, client);
    wrapped.WriteBytes(message, length);
    m_Peer.Send(wrapped, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool RelayProxyService::HoldsARole(const SystemAddress& peer) const
{
    if (m_RelayPorts.count(peer) != 0 || m_ServerOfClient.count(peer) != 0)
        return true;
    // Looks for a server still named by a client entry although its own registration is gone,
    // which the two lookups above would miss.
    for (const std::pair<const SystemAddress, SystemAddress>& client : m_ServerOfClient)
        if (client.second == peer)
            return true;
    return false;
}
