// Messages for the networking kit's plug-ins and the master server client: the first byte picks
// who sent them (the master server, a facilitator the peer is connected to, or a stranger) and
// whether a punch or a detection is running; the rest is the packet as the kit hands it on. The
// same bytes are also read as a query reply's table. With -seeds=DIR it writes a host list, a punch
// schedule and a detection result there and stops.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/LightweightDatabase.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/Kit/NatTypeDetectionClient.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzSeeds.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct SilentEvents : NetworkEventSink
{
    void SendEvent(const MessageIdentifier&, int, bool) override {}
};

// Class tables and message identifiers are the process's, set up once; everything an input can
// change is made for that input and goes with it, so a kept input means the same whatever ran first.
void RegisterOnce()
{
    static const bool registered = [] {
        RegisterClass_NetworkManager();
        RegisterClass_MasterServerInterface();
        Object::InitializeClassRegistry();
        InitializeMessageIdentifiers();
        Object::CallClassInitCallbacks();
        return true;
    }();
    (void)registered;
}

struct Fixture
{
    ManualKitClock clock;
    SilentEvents events;
    // The plug-ins are declared before the peer so that they outlive its shutdown.
    NatPunchthroughClient punch;
    NatTypeDetectionClient detection;
    LightweightDatabaseClient database;
    RakPeer peer;
    RakPeer facilitator;
    NetworkManager* manager;
    MasterServerInterface* masterServer;
    const SystemAddress masterAddress = SystemAddress::FromDotted("127.0.0.1", 23466);

    Fixture()
    {
        setenv("VEMTA_MASTER_SERVER", "127.0.0.1:23466", 1);
        RegisterOnce();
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

        // A punch schedule is taken only from a facilitator the peer is connected to.
        facilitator.SetSettings(options.peer);
        facilitator.StartUp(4, 0, &socket, 1, 0);
        facilitator.SetMaxIncomingConnections(4);
        peer.Connect("127.0.0.1", facilitator.GetBoundAddress().port, nullptr, 0, 0, 12, 500, 0);
        for (int i = 0; i < 50 && !facilitator.IsConnected(peer.GetBoundAddress(), false, false); ++i)
        {
            peer.Pump();
            facilitator.Pump();
        }
        peer.Pump();
        while (Packet* packet = peer.ReceiveRaw())
            peer.ReleasePacket(packet);
    }
    ~Fixture()
    {
        Object::DestroyAndDelete(masterServer);
        Object::DestroyAndDelete(manager);
        peer.ShutDown(0, 0, LOW_PRIORITY);
        for (PluginInterface2* plugin : {static_cast<PluginInterface2*>(&punch),
                                         static_cast<PluginInterface2*>(&detection),
                                         static_cast<PluginInterface2*>(&database)})
            peer.DetachPlugin(plugin);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    SystemAddress Sender(std::uint8_t how) const
    {
        switch (how % 3)
        {
        case 0: return masterAddress;
        case 1: return facilitator.GetBoundAddress();
        default: return SystemAddress::FromDotted("127.0.0.1", 7002);
        }
    }
};

FuzzSeed Seed(const char* name, std::uint8_t how, const BitStream& message)
{
    FuzzSeed seed{name, {how}};
    seed.bytes.insert(seed.bytes.end(), message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    return seed;
}

// The master server's answer to a host list query: its own four columns, then the game's.
FuzzSeed HostListSeed()
{
    BitStream reply;
    reply.Write(static_cast<std::uint8_t>(ID_DATABASE_QUERY_REPLY));
    const std::pair<const char*, std::uint8_t> columns[] = {
        {"System address", kDataCellBinary}, {"System id", kDataCellNumeric}, {"Last ping", kDataCellNumeric},
        {"Row id", kDataCellNumeric}, {"NAT", kDataCellNumeric}, {"Game name", kDataCellText},
        {"Connected players", kDataCellNumeric}, {"Player limit", kDataCellNumeric},
        {"Password protected", kDataCellNumeric}, {"IP address", kDataCellBinary}, {"Port", kDataCellNumeric},
        {"Comment", kDataCellText}, {"GUID", kDataCellText}};
    reply.Write(static_cast<std::uint32_t>(sizeof(columns) / sizeof(columns[0])));
    for (const auto& column : columns)
    {
        StringCompressor::Instance().EncodeString(column.first, 32, &reply);
        reply.Write(column.second);
    }
    DataCell number;
    number.isEmpty = false;
    DataCell text;
    text.isEmpty = false;
    text.type = kDataCellText;
    DataCell binary;
    binary.isEmpty = false;
    binary.type = kDataCellBinary;
    binary.binary.assign(16, 0);
    std::memcpy(binary.binary.data(), "127.0.0.1", 9);
    const std::uint32_t rows = 2;
    reply.Write(rows);
    for (std::uint32_t row = 0; row < rows; ++row)
    {
        reply.Write(row);
        reply.Write(static_cast<std::uint32_t>(9));
        const std::pair<std::uint32_t, double> numbers[] = {{4, 0}, {6, 2}, {7, 8}, {8, double(row)}, {10, 25000}};
        for (const auto& cell : numbers)
        {
            reply.Write(cell.first);
            number.number = cell.second;
            number.Write(reply);
        }
        const std::pair<std::uint32_t, const char*> texts[] = {{5, "Game"}, {11, "Comment"}, {12, "1234"}};
        for (const auto& cell : texts)
        {
            reply.Write(cell.first);
            text.text = cell.second;
            text.Write(reply);
        }
        reply.Write(static_cast<std::uint32_t>(9));
        binary.Write(reply);
    }
    return Seed("seed-host-list", 0, reply);
}

// A facilitator's order to punch through to a target at a time.
FuzzSeed PunchScheduleSeed()
{
    BitStream schedule;
    schedule.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
    schedule.Write(static_cast<std::uint64_t>(1000));
    schedule.Write(static_cast<std::uint8_t>(ID_NAT_PUNCH_SCHEDULE));
    schedule.Write(static_cast<std::uint16_t>(7));
    BitStreamWriteSystemAddress(schedule, SystemAddress::FromDotted("127.0.0.1", 7100));
    for (int i = 0; i < NatPunchthroughClient::kInternalAddresses; ++i)
        BitStreamWriteSystemAddress(schedule, i == 0 ? SystemAddress::FromDotted("127.0.0.1", 7101) : SystemAddress());
    BitStreamWriteGUID(schedule, RakNetGUID(42));
    schedule.Write(true);
    return Seed("seed-punch-schedule", 0x10, schedule);  // from the facilitator, who is made the punch's
}

// A detection server's verdict, to a detection started with it.
std::vector<FuzzSeed> DetectionSeeds()
{
    BitStream result;
    result.Write(static_cast<std::uint8_t>(ID_NAT_TYPE_DETECTION_RESULT));
    result.Write(static_cast<std::uint8_t>(2));
    return {Seed("seed-detection-result", 0x20, result)};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        std::vector<FuzzSeed> seeds = DetectionSeeds();
        seeds.push_back(HostListSeed());
        seeds.push_back(PunchScheduleSeed());
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    ScopedLogCapture quiet;
    Fixture f;
    const std::uint8_t how = data[0];
    const SystemAddress sender = f.Sender(how);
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
