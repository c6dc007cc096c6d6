// The relay proxy's messages on a server: a proxied client's messages arrive wrapped (135) with the
// client's address, and the proxy answers the server's request for a relay port (136).

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
// Counting the ID as byte 0: the client's address fills bytes 1 to 6, the inner ID is byte 7, or
// byte 16 behind a time stamp.
const std::uint32_t kInnerIDOffset = 7;
// The stamp's own ID byte and eight bytes of time come first: 7 + 1 + 8 = 16.
const std::uint32_t kStampedInnerIDOffset = 16;
}

// Unwraps a relayed message and hands it to the handler a direct one would need, with the client's
// address in place of the proxy's. That address is taken from the message itself, so the sender
// must first prove to be the configured proxy.
void NetworkManager::HandleProxyMessage(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    if (m_PeerType != kServer || !m_UseProxy || sender != m_ProxyAddress)
    {
        ReportMalformed("relayed message from a peer that is not this server's proxy", sender);
        return;
    }
    // An unstamped message needs at least 8 bytes and a stamped one 17. The first test must stay
    // first, since the second already reads byte 7.
    if (packet.length <= kInnerIDOffset ||
        (packet.data[kInnerIDOffset] == ID_TIMESTAMP && packet.length <= kStampedInnerIDOffset))
    {
        ReportMalformed("relayed message too short", sender, std::to_string(packet.length) + " bytes");
        return;
    }
    BitStream in(packet.data, packet.length, false);
    // Skips the outer ID; reading the address then leaves the stream at the inner ID, where the
    // cases below take it up.
    in.IgnoreBits(8);
    SystemAddress client;
    BitStreamReadSystemAddress(in, &client);
    const int inner = packet.data[kInnerIDOffset] == ID_TIMESTAMP ? packet.data[kStampedInnerIDOffset]
                                                                   : packet.data[kInnerIDOffset];
    switch (inner)
    {
    case ID_RPC:
        // The RPC handler gets the inner message alone, without the 7 bytes of wrapping: 50 bytes
        // become 43. It returns null on success.
        if (const char* error = m_Peer->HandleRpcPacket(packet.data + kInnerIDOffset, packet.length - kInnerIDOffset,
                                                        client))
            NetworkError(std::string("Error receiving proxy RPC: ") + error);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("A proxied client has disconnected from this server. Player ID " +
                    std::to_string(PlayerIDFromAddress(client)) + ", IP " + client.ToString());
        // Follows the log line, which still needs the player ID that belongs to the address.
        RemovePlayer(client);
        return;
    case ID_STATE_UPDATE:
    case ID_STATE_UPDATE_INITIAL:
        NetworkTrace("State update from client " + client.ToString() + ", through proxy");
        HandleStateUpdate(packet, in, client);
        return;
    case ID_REQUEST_CLIENT_INIT:
    {
        std::int32_t version = 0;
        // Steps over the inner ID to the version behind it.
        in.IgnoreBits(8);
        if (!in.Read(&version))
        {
            ReportMalformed("relayed client init request without its version", sender);
            return;
        }
        NetworkTrace("Proxy version " + std::to_string(version));
        HandleNewClient(packet, &client, version);
        return;
    }
    default:
        NetworkError("Unhandled relayed message " + std::to_string(inner) + " from " + sender.ToString());
        return;
    }
}

void NetworkManager::HandleProxyReply(Packet& packet)
{
    const SystemAddress& sender = packet.systemAddress;
    // The flag lets one reply through for each request: it is cleared once a reply has been read,
    // so a second is refused. A reply that is too short leaves it set.
    if (m_PeerType != kServer || !m_UseProxy || sender != m_ProxyAddress || !m_AwaitingProxyReply)
    {
        ReportMalformed("relay port reply that was not asked for", sender);
        return;
    }
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    std::int32_t version = 0;
    std::uint16_t port = 0;
    if (!in.Read(&version) || !in.Read(&port))
    {
        ReportMalformed("relay port reply too short", sender);
        return;
    }
    m_AwaitingProxyReply = false;
    NetworkTrace("Proxy version " + std::to_string(version));
    // Port 0 means that the proxy had none to give. The event is sent either way, with -2 for
    // success and -1 for failure.
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkTrace("Successfully initialized relay service from proxy server. Using port " + std::to_string(port) +
                     ".");
        SendEvent(kOnServerInitialized, -2, true);
    }
    else
    {
        NetworkTrace("Failed to initialize relay service from proxy server. No available ports reported.");
        SendEvent(kOnServerInitialized, -1, true);
    }
}
