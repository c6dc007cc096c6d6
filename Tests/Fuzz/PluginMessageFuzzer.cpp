// Messages for the networking kit's plug-ins and the master server client: the first byte picks
// who sent them (the master server, the facilitator-to-be or a stranger) and whether a punch or a
// detection is running; the rest is the packet as the kit hands it on. The same bytes are also
// read as a query reply's table.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/LightweightDatabase.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/Kit/NatTypeDetectionClient.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"

#include <cstdlib>

namespace
{
struct SilentEvents : NetworkEventSink
{
    void SendEvent(const MessageIdentifier&, int, bool) override {}
};

struct Fixture
{
    ManualKitClock clock;
    SilentEvents events;
    RakPeer peer;
    NatPunchthroughClient punch;
    NatTypeDetectionClient detection;
    LightweightDatabaseClient database;
    NetworkManager* manager;
    MasterServerInterface* masterServer;
    const SystemAddress masterAddress = SystemAddress::FromDotted("127.0.0.1", 23466);

    Fixture()
    {
        setenv("VEMTA_MASTER_SERVER", "127.0.0.1:23466", 1);
        RegisterClass_NetworkManager();
        RegisterClass_MasterServerInterface();
        Object::InitializeClassRegistry();
        InitializeMessageIdentifiers();
        Object::CallClassInitCallbacks();
        NetworkPeerOptions options;
        options.bindAddress = "127.0.0.1";
        options.peer.clock = &clock;
        options.peer.manualUpdate = true;
        NetworkManager::SetDefaultPeerOptions(options);
        manager = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
        manager->SetEventSink(&events);
        manager->InitializeServer(4, 0, false);
        masterServer = static_cast<MasterServerInterface*>(Object::Produce(MasterServerInterface::kClassID));
        masterServer->SetEventSink(&events);
        masterServer->SetNetworkManager(manager);
        masterServer->GetAddress();

        peer.SetSettings(options.peer);
        SocketDescriptor socket;
        socket.hostAddress = "127.0.0.1";
        peer.StartUp(4, 1, &socket, 1, 0);
        peer.AttachPlugin(&punch);
        peer.AttachPlugin(&detection);
        peer.AttachPlugin(&database);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    if (size < 2)
        return 0;
    const std::uint8_t how = data[0];
    const SystemAddress sender = how % 3 == 0 ? f.masterAddress : SystemAddress::FromDotted("127.0.0.1", 7000 + how % 3);
    if (how & 0x10)
        f.punch.SetFacilitator(sender);
    if (how & 0x20)
        f.detection.StartDetection(sender);

    f.peer.PushPacketToApplication(data + 1, static_cast<std::uint32_t>(size - 1), sender, RakNetGUID(how));
    while (Packet* packet = f.peer.ReceiveRaw())
        f.peer.ReleasePacket(packet);
    f.clock.AdvanceMilliseconds(how);

    Packet packet;
    packet.systemAddress = sender;
    packet.storage.assign(data + 1, data + size);
    packet.data = packet.storage.data();
    packet.length = static_cast<std::uint32_t>(packet.storage.size());
    packet.bitSize = packet.length * 8;
    f.masterServer->HandleMessage(packet);
    f.manager->HandleReceivedPacket(packet);

    DatabaseTable table;
    LightweightDatabaseClient::ReadTable(data + 1, size - 1, table);
    return 0;
}
