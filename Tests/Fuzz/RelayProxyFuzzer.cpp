// The relay proxy service's reading of what its peers send: server registrations, client joins and
// the messages it carries between them. Four peers connect, send and leave as the kit would let
// them; after every step no peer that has left may still hold a role, and the proxy never holds
// more servers or clients than there are peers connected. The service's peer is never started,
// so its replies are encoded and dropped; the connections it closes itself are taken from it, and
// such a peer has left, though what it sent before the close may still arrive until it connects
// again.
// Input: records. A record byte's low two bits name the peer; with bit 7 set it is a connection
// event (bit 6 clear: connect; set: leave, bit 5 choosing a lost connection over a notice),
// otherwise a message of 1 + (bits 2-6) bytes follows. With -seeds=DIR it writes its seeds there.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzSeeds.h"
#include "Tools/NetServices/RelayProxyService.h"

namespace
{
const int kPeers = 4;

SystemAddress PeerAddress(int peer)
{
    return SystemAddress::FromDotted("127.0.0.1", std::uint16_t(5000 + peer));
}

int PeerAt(const SystemAddress& address)
{
    for (int peer = 0; peer < kPeers; ++peer)
        if (PeerAddress(peer) == address)
            return peer;
    std::abort();  // the proxy closed a connection no peer holds
}

class ProxyUnderTest : public RelayProxyService
{
public:
    ProxyUnderTest() : RelayProxyService(RakPeerSettings(), "secret") {}
    using RelayProxyService::Handle;

    // The peers whose connections the proxy closed since the last call.
    std::vector<int> TakeClosed() { return std::move(m_Closed); }

private:
    void LetGo(const SystemAddress& peer) override { m_Closed.push_back(PeerAt(peer)); }

    std::vector<int> m_Closed;
};

void Deliver(ProxyUnderTest& proxy, int peer, std::uint64_t connection, std::vector<std::uint8_t> bytes)
{
    Packet packet;
    packet.systemAddress = PeerAddress(peer);
    packet.guid = RakNetGUID(connection);
    packet.storage = std::move(bytes);
    packet.data = packet.storage.data();
    packet.length = std::uint32_t(packet.storage.size());
    packet.bitSize = packet.length * 8;
    proxy.Handle(packet);
}

// Seeds: the records of a short session.
struct SeedWriter
{
    FuzzSeed seed;
    void Connect(int peer) { seed.bytes.push_back(std::uint8_t(0x80 | peer)); }
    void Leave(int peer, bool lost) { seed.bytes.push_back(std::uint8_t(0xC0 | (lost ? 0x20 : 0) | peer)); }
    void Send(int peer, const BitStream& message)
    {
        const std::size_t length = message.GetNumberOfBytesUsed();
        seed.bytes.push_back(std::uint8_t(((length - 1) << 2) | std::size_t(peer)));
        seed.bytes.insert(seed.bytes.end(), message.GetData(), message.GetData() + length);
    }
    void Register(int peer)
    {
        BitStream message;
        message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_SERVER));
        Send(peer, message);
    }
    void Join(int peer, int server)
    {
        BitStream message;
        message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_CLIENT));
        message.Write(static_cast<std::int32_t>(RelayProxyService::kVersion));
        BitStreamWriteSystemAddress(message, PeerAddress(server));
        Send(peer, message);
    }
    void FromClient(int peer)
    {
        BitStream message;
        message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_CLIENT_MESSAGE));
        message.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
        Send(peer, message);
    }
    void FromServer(int peer, int client)
    {
        BitStream message;
        message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_SERVER_MESSAGE));
        BitStreamWriteSystemAddress(message, PeerAddress(client));
        message.Write(static_cast<std::uint8_t>(NetworkManager::ID_CLIENT_INIT));
        Send(peer, message);
    }
};

std::vector<FuzzSeed> Seeds()
{
    SeedWriter relay{{"seed-register-join-relay", {}}};
    relay.Connect(0);
    relay.Connect(1);
    relay.Register(0);
    relay.Join(1, 0);
    relay.FromClient(1);
    relay.FromServer(0, 1);
    relay.Leave(1, false);
    relay.Leave(0, true);

    // One peer is a server of its own and a client of another, then leaves.
    SeedWriter both{{"seed-both-roles-leave", {}}};
    for (int peer = 0; peer < 3; ++peer)
        both.Connect(peer);
    both.Register(0);
    both.Register(1);
    both.Join(2, 0);
    both.Join(0, 1);
    both.Leave(0, true);
    both.Connect(0);
    both.FromServer(0, 2);

    // A server whose client serves a client of its own leaves; a later peer at the middle's address
    // registers and speaks to the leaf.
    SeedWriter chain{{"seed-chain-leave", {}}};
    for (int peer = 0; peer < 3; ++peer)
        chain.Connect(peer);
    chain.Register(0);
    chain.Register(1);
    chain.Join(1, 0);
    chain.Join(2, 1);
    chain.Leave(0, false);
    chain.Connect(1);
    chain.Register(1);
    chain.FromServer(1, 2);

    // The middle of a chain, let go with its server, had already asked to register again.
    SeedWriter queued{{"seed-let-go-queued-message", {}}};
    for (int peer = 0; peer < 3; ++peer)
        queued.Connect(peer);
    queued.Register(0);
    queued.Register(1);
    queued.Join(1, 0);
    queued.Join(2, 1);
    queued.Leave(0, true);
    queued.Register(1);
    queued.Join(1, 3);

    // A client moves from one server to another, then leaves.
    SeedWriter moving{{"seed-second-join", {}}};
    for (int peer = 0; peer < 3; ++peer)
        moving.Connect(peer);
    moving.Register(0);
    moving.Register(1);
    moving.Join(2, 0);
    moving.Join(2, 1);
    moving.FromClient(2);
    moving.Leave(2, false);

    SeedWriter strangers{{"seed-unregistered", {}}};
    strangers.Connect(3);
    strangers.FromServer(3, 2);
    strangers.Join(3, 1);
    strangers.FromClient(3);
    return {relay.seed, both.seed, chain.seed, queued.seed, moving.seed, strangers.seed};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture quiet;
    ProxyUnderTest proxy;
    bool connected[kPeers] = {};
    bool closedByProxy[kPeers] = {};
    std::uint64_t connection[kPeers] = {};
    std::uint64_t connections = 0;
    for (std::size_t at = 0; at < size;)
    {
        const std::uint8_t record = data[at++];
        const int peer = record & 3;
        if ((record & 0x80) != 0)
        {
            const bool leaves = (record & 0x40) != 0;
            // The kit reports only what happens to a connection: a connect of a new one, a leave of
            // one that is there.
            if (leaves && connected[peer])
            {
                connected[peer] = false;
                Deliver(proxy, peer, connection[peer],
                        {std::uint8_t((record & 0x20) != 0 ? ID_CONNECTION_LOST : ID_DISCONNECTION_NOTIFICATION)});
            }
            else if (!leaves && !connected[peer])
            {
                connected[peer] = true;
                closedByProxy[peer] = false;
                connection[peer] = ++connections;
                Deliver(proxy, peer, connection[peer], {std::uint8_t(ID_NEW_INCOMING_CONNECTION)});
            }
        }
        else
        {
            const std::size_t length = std::size_t((record >> 2) & 0x1F) + 1;
            if (size - at < length)
                break;
            std::vector<std::uint8_t> message(data + at, data + at + length);
            at += length;
            // Only the messages of a connection arrive (those of one the proxy closed may still be
            // queued), and a leave or a connect is the kit's to report.
            if ((connected[peer] || closedByProxy[peer]) && message[0] != ID_DISCONNECTION_NOTIFICATION &&
                message[0] != ID_CONNECTION_LOST && message[0] != ID_NEW_INCOMING_CONNECTION)
                Deliver(proxy, peer, connection[peer], std::move(message));
        }
        for (int closed : proxy.TakeClosed())
        {
            if (!connected[closed])
                std::abort();  // the proxy closed a connection that was not there
            connected[closed] = false;
            closedByProxy[closed] = true;
        }
        std::size_t connectedCount = 0;
        for (int other = 0; other < kPeers; ++other)
        {
            if (connected[other])
                ++connectedCount;
            else if (proxy.HoldsARole(PeerAddress(other)))
                std::abort();  // a peer that left must be forgotten in every role
        }
        if (proxy.GetServerCount() > connectedCount || proxy.GetClientCount() > connectedCount)
            std::abort();
    }
    return 0;
}
