// Connected messages from the network into a network manager: the first byte picks a server with a
// joined player or a client that waits for its server's init; the rest is the message as the kit
// hands it on (its first byte the message ID, or a time stamp and then the ID). Every input gets a
// fresh server and client, so that what it does never depends on an earlier input.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cstddef>
#include <cstdint>

namespace
{
struct SilentEvents : NetworkEventSink
{
    void SendEvent(const MessageIdentifier&, int, bool) override {}
};

void RegisterClassesOnce()
{
    static const bool registered = [] {
        RegisterClass_NetworkManager();
        Object::InitializeClassRegistry();
        Object::CallClassInitCallbacks();
        return true;
    }();
    (void)registered;
}

struct Managers
{
    ManualKitClock clock;
    SilentEvents events;
    NetworkManager* server;
    NetworkManager* client;

    // Stops once the server has taken the client's init request, and so holds a joined player,
    // before the client has read the init the server sent back: the client still waits for it.
    Managers()
    {
        NetworkPeerOptions options;
        options.bindAddress = "127.0.0.1";
        options.peer.clock = &clock;
        options.peer.manualUpdate = true;
        NetworkManager::SetDefaultPeerOptions(options);
        server = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
        client = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
        NetworkManager::SetDefaultPeerOptions(NetworkPeerOptions());
        server->SetEventSink(&events);
        client->SetEventSink(&events);
        server->InitializeServer(8, 0, false);
        client->Connect("127.0.0.1", static_cast<RakPeer*>(server->GetPeer())->GetBoundAddress().port, 0, "");
        for (int i = 0; i < 50 && server->GetPlayerTable().empty(); ++i)
        {
            client->NetworkUpdate();
            server->NetworkUpdate();
        }
    }
    ~Managers()
    {
        client->Disconnect(0, true);
        server->Disconnect(0, true);
        Object::DestroyAndDelete(client);
        Object::DestroyAndDelete(server);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    RegisterClassesOnce();
    ScopedLogCapture quiet;
    Managers managers;
    NetworkManager* target = data[0] % 2 == 0 ? managers.server : managers.client;
    Packet packet;
    // The client's messages come from its server; the server's from a stranger or its player.
    packet.systemAddress = target == managers.client ? managers.client->GetServerAddress()
                           : data[0] % 4 == 0      ? SystemAddress::FromDotted("127.0.0.1", 7777)
                                                    : managers.server->GetPlayerTable().empty()
                                                          ? SystemAddress::FromDotted("127.0.0.1", 7778)
                                                          : managers.server->GetPlayerTable()[0].address;
    packet.storage.assign(data + 1, data + size);
    packet.data = packet.storage.data();
    packet.length = static_cast<std::uint32_t>(packet.storage.size());
    packet.bitSize = packet.length * 8;
    target->HandleReceivedPacket(packet);
    return 0;
}
