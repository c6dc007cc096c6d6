// Datagrams from the network into a networking-kit peer. The first byte picks the state the
// sender is in: a stranger, a peer that has only opened a connection (an unverified sender), a
// connected peer, or a remote procedure call packet from a connected peer; the rest is the datagram.
// Inputs it failed on are kept in Runtime/Network/Kit/Tests/Fixtures, which the tests replay.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
struct Peers
{
    ManualKitClock clock;
    std::unique_ptr<RakPeer> server, client;
    SystemAddress stranger = SystemAddress::FromDotted("127.0.0.1", 9);
    SystemAddress unverified = SystemAddress::FromDotted("127.0.0.1", 10);

    Peers()
    {
        RakPeerSettings settings;
        settings.clock = &clock;
        settings.manualUpdate = true;
        SocketDescriptor socket;
        socket.hostAddress = "127.0.0.1";
        server.reset(new RakPeer);
        client.reset(new RakPeer);
        server->SetSettings(settings);
        client->SetSettings(settings);
        server->StartUp(64, 0, &socket, 1, 0);
        client->StartUp(4, 0, &socket, 1, 0);
        server->SetMaxIncomingConnections(64);
        server->RegisterRpc("call", [](RPCParameters*) {});
        client->Connect("127.0.0.1", server->GetBoundAddress().port, nullptr, 0, 0, 12, 500, 0);
        for (int i = 0; i < 50 && !server->IsConnected(client->GetBoundAddress(), false, false); ++i)
        {
            client->Pump();
            server->Pump();
        }
    }
    void OpenUnverified()
    {
        BitStream request;
        request.Write(static_cast<std::uint8_t>(ID_OPEN_CONNECTION_REQUEST));
        request.Write(kKitProtocolVersion);
        request.Write(static_cast<std::uint64_t>(0x1234));
        request.WriteAlignedBytes(kOfflineMessageMagic, 16);
        request.PadWithZeroToByteLength(600);
        server->HandleDatagram(request.GetData(), request.GetNumberOfBytesUsed(), unverified);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture quiet;
    static Peers peers;
    if (size < 1)
        return 0;
    const std::uint8_t* datagram = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 4)
    {
    case 0: peers.server->HandleDatagram(datagram, length, peers.stranger); break;
    case 1:
        peers.OpenUnverified();
        peers.server->HandleDatagram(datagram, length, peers.unverified);
        break;
    case 2: peers.server->HandleDatagram(datagram, length, peers.client->GetBoundAddress()); break;
    case 3: peers.server->HandleRpcPacket(datagram, static_cast<std::uint32_t>(length), peers.client->GetBoundAddress()); break;
    }
    peers.clock.AdvanceMilliseconds(20000);  // bans and half-built connections expire
    peers.server->Pump();
    while (Packet* packet = peers.server->ReceiveRaw())
        peers.server->ReleasePacket(packet);
    return 0;
}
