// Reliable script messages with a 64-byte parameter per second between two peer-to-peer sessions on
// loopback, each framed, sent through the session layer and read back by the packet codec as the
// plug-in does, against the networking kit's own reliable ordered messages of the same size between
// two kit peers in the same run. Counter: throughput_ratio = sessions / kit (target at least 0.8).

#include "Platform/GameKit/KitGameKit.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitPacket.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Both sides send this many messages, and each rate is the count that arrived divided by the time
// taken, so one pass is already an average over 20000 messages.
const int kMessages = 20000;
const std::size_t kParameterBytes = 64;
// Bounds each waiting loop separately: connecting and collecting the last messages get 30 seconds
// each, on either side.
const auto kGiveUp = std::chrono::seconds(30);

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A script message to the demo listener with a 64-byte parameter, framed as the plug-in sends it.
std::vector<std::uint8_t> ScriptMessage()
{
    const GameKitPacket message("PeerDemoListener", "MoveMarker", std::string(kParameterBytes, '7'));
    const std::vector<std::uint8_t> payload = message.archivedData();
    // Framing puts a 4-byte packet type before the archived payload; BenchPeer::ReceiveData skips
    // those same 4 bytes before decoding.
    return FrameGameKitPacket(kGameKitScriptPacket, payload.data(), payload.size());
}

// ---- The kit ----------------------------------------------------------------------------------

double KitMessagesPerSecond()
{
    // The size is taken from the finished frame, so the kit carries the header and archive
    // overhead too, not just the 64 parameter bytes.
    const std::size_t kMessageBytes = ScriptMessage().size();
    RakPeer server, client;
    SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    server.StartUp(4, 1, &socket, 1, 0);
    server.SetMaxIncomingConnections(4);
    client.StartUp(4, 1, &socket, 1, 0);
    client.Connect("127.0.0.1", server.GetBoundAddress().port, nullptr, 0, 0, 12, 500, 0);
    const SystemAddress target = server.GetBoundAddress();
    const auto connectDeadline = Clock::now() + kGiveUp;
    while (!client.IsConnected(target, false, false) && Clock::now() < connectDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Clears what connecting left in the server's queue before the clock starts.
    while (Packet* packet = server.Receive())
        server.ReleasePacket(packet);

    int received = 0;
    // Takes everything queued and returns once Receive gives null, so it never waits for traffic.
    // The length and first-byte test keeps the kit's own notices out of the count, but every
    // packet must be released, counted or not.
    auto drain = [&] {
        while (Packet* packet = server.Receive())
        {
            if (packet->length == kMessageBytes && packet->data[0] == 200)
                ++received;
            server.ReleasePacket(packet);
        }
    };
    std::vector<std::uint8_t> message(kMessageBytes, 0xA5);
    message[0] = 200;
    const auto start = Clock::now();
    for (int i = 0; i < kMessages; ++i)
    {
        // Bytes 1 to 4 carry the index, so successive messages differ; byte 0 must stay 200 or
        // drain would not count them.
        std::memcpy(message.data() + 1, &i, sizeof(i));
        client.Send(message.data(), kMessageBytes, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
        drain();
    }
    const auto deadline = Clock::now() + kGiveUp;
    // Spins without sleeping, since a sleep would be added to the measured time.
    while (received < kMessages && Clock::now() < deadline)
        drain();
    // Taken before the shutdowns to keep them out of the timing. After a timeout only the arrived
    // messages count.
    const double rate = received / Seconds(start);
    client.ShutDown(0, 0, LOW_PRIORITY);
    server.ShutDown(0, 0, LOW_PRIORITY);
    return rate;
}

// ---- The sessions -------------------------------------------------------------------------------

// Connects to every peer it sees, accepts every request, and decodes every script message it gets.
class BenchPeer : public GameKit::SessionDelegate, public GameKit::SessionDataReceiver
{
public:
    BenchPeer(GameKit::KitServices& services) : session(services.CreateSession("", "", GameKit::kSessionPeer))
    {
        // Both handlers are set before the session becomes available, so no peer event can come up
        // without a receiver. The session is given this object's address, so the peer must not
        // move while the session lives.
        session->SetDelegate(this);
        session->SetDataReceiveHandler(this);
        session->SetAvailable(true);
    }
    void PeerDidChangeState(GameKit::Session& s, const std::string& peerId, GameKit::PeerState state) override
    {
        if (state == GameKit::kPeerAvailable)
            s.ConnectToPeer(peerId, 10.0);
        // Doubles as the connected flag: SessionMessagesPerSecond waits until it is non-empty on
        // both peers.
        if (state == GameKit::kPeerConnected)
            connectedPeer = peerId;
    }
    void DidReceiveConnectionRequest(GameKit::Session& s, const std::string& peerId) override
    {
        s.AcceptConnectionFromPeer(peerId, nullptr);
    }
    void ConnectionWithPeerFailed(GameKit::Session&, const std::string&, const std::string&) override {}
    void DidFailWithError(GameKit::Session&, const std::string&) override {}
    void ReceiveData(const std::uint8_t* data, std::size_t length, const std::string&, GameKit::Session&) override
    {
        std::uint32_t type = 0;
        GameKitPacket packet;
        // The order of the tests matters: length - 4 is unsigned and would wrap on a shorter
        // buffer, so it is evaluated only once the type has been read. An empty string from the
        // decoder means success.
        if (ReadGameKitPacketType(data, length, &type) && type != kGameKitVoicePacket &&
            GameKitPacket::gameKitPacketFromData(data + 4, length - 4, &packet).empty())
            ++received;
    }

    std::unique_ptr<GameKit::Session> session;
    std::string connectedPeer;
    int received = 0;
};

GameKit::KitSettings BenchSettings()
{
    GameKit::KitSettings settings;
    // Process ids that differ modulo 1000 get separate ranges, 8 ports apart with 4 used. For
    // example, id 12345 gives 32000 + 345 * 8 = 34760; the highest base, 39992, still fits 16
    // bits.
    settings.basePort = static_cast<std::uint16_t>(32000 + (getpid() % 1000) * 8);
    settings.portCount = 4;
    return settings;
}

double SessionMessagesPerSecond()
{
    GameKit::KitServices first(BenchSettings()), second(BenchSettings());
    // Declared after the services, so the peers and their sessions are destroyed before the
    // services that created them.
    BenchPeer a(first), b(second);
    const auto connectDeadline = Clock::now() + kGiveUp;
    // This one thread drives both ends, so both are pumped in turn until each has seen the other
    // connect.
    while ((a.connectedPeer.empty() || b.connectedPeer.empty()) && Clock::now() < connectDeadline)
    {
        first.Pump();
        second.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Framed once, ahead of the clock: the timing covers sending and decoding, not encoding.
    const std::vector<std::uint8_t> message = ScriptMessage();
    // Without a peer id there is nobody to send to; the 0 returned makes the final ratio 0.
    if (a.connectedPeer.empty())
        return 0;
    const std::vector<std::string> to{a.connectedPeer};
    const auto start = Clock::now();
    for (int i = 0; i < kMessages; ++i)
    {
        a.session->SendData(message, to, true, nullptr);
        // The receiver takes what has arrived as often as the kit side drains its peer.
        second.Pump();
    }
    const auto deadline = Clock::now() + kGiveUp;
    // The sender is pumped here as well, unlike in the sending loop, until the last messages are
    // through.
    while (b.received < kMessages && Clock::now() < deadline)
    {
        first.Pump();
        second.Pump();
    }
    return b.received / Seconds(start);
}

void BM_ScriptMessagesAgainstKit(benchmark::State& state)
{
    double sessions = 0;
    double kit = 0;
    for (auto _ : state)
    {
        // The two measurements run one after the other, so they do not compete for the processor.
        kit = KitMessagesPerSecond();
        sessions = SessionMessagesPerSecond();
    }
    state.counters["session_messages_per_second"] = sessions;
    state.counters["kit_messages_per_second"] = kit;
    // For example, 36000 session messages against 45000 kit messages per second gives 0.8. A kit
    // rate of 0 reports 0 instead of dividing by it.
    state.counters["throughput_ratio"] = kit > 0 ? sessions / kit : 0;
}
}  // namespace

// The fixed count stops the library from choosing its own number of repetitions; the counters
// would keep only the last one's rates.
BENCHMARK(BM_ScriptMessagesAgainstKit)->Iterations(1)->Unit(benchmark::kMillisecond);
