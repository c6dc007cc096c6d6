// Reliable ordered 64-byte messages over loopback through the networking kit, against another
// reliable-UDP library on the same machine in the same run: messages per second for a flood, and
// the median delivery latency of paced messages, with 0% and 5% of received datagrams dropped
// (the kit's socket shim and the other library's intercept hook draw from one seeded generator).
// Counters: throughput_ratio = kit / other (target at least 0.8), latency_ratio = kit / other (at
// most 1.5).

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/Kit/SocketShim.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const int kFloodMessages = 20000;
// At one message per 200 microseconds the paced phase lasts at least 0.4 s for each library.
const int kPacedMessages = 2000;
const std::size_t kMessageBytes = 64;
const auto kPace = std::chrono::microseconds(200);
// Bounds each wait on its own, so a connection that fails or a message that never arrives ends the
// phase with whatever was counted instead of hanging the benchmark.
const auto kGiveUp = std::chrono::seconds(30);

typedef std::chrono::steady_clock Clock;

std::int64_t Nanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Layout: byte 0 is the marker 200 that receivers test, bytes 1 to 4 the index, bytes 5 to 12 the
// send time, and the remaining 51 bytes filler. Sender and receiver are in one process and read
// the same steady clock, so subtracting the stored time gives the one-way latency.
void FillMessage(std::uint8_t* message, int index)
{
    std::memset(message, 0xA5, kMessageBytes);
    message[0] = 200;
    const std::int64_t sent = Nanoseconds();
    std::memcpy(message + 1, &index, sizeof(index));
    std::memcpy(message + 5, &sent, sizeof(sent));
}

struct Result
{
    double messagesPerSecond = 0;
    double medianLatencyMicroseconds = 0;
};

// Sorts the caller's vector in place. An even count gives the upper of the two middle values, so
// {1, 2, 3, 4} gives 3, and an empty vector gives 0.
double Median(std::vector<double>& values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---- The kit ----------------------------------------------------------------------------------

Result RunKit(double lossPercent)
{
    SocketShimSettings shim;
    shim.seed = 2027;
    shim.dropPercent = lossPercent;
    RakPeerSettings settings;
    settings.useShim = true;
    settings.shim = shim;
    RakPeer server, client;
    server.SetSettings(settings);
    // The client gets another seed than the server, so the two ends don't drop datagrams in the
    // same pattern.
    shim.seed = 7202;
    settings.shim = shim;
    client.SetSettings(settings);
    SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    server.StartUp(4, 1, &socket, 1, 0);
    server.SetMaxIncomingConnections(4);
    client.StartUp(4, 1, &socket, 1, 0);
    // No port was asked for in the descriptor, so the one the server really got is read back from
    // its bound address.
    client.Connect("127.0.0.1", server.GetBoundAddress().port, nullptr, 0, 0, 12, 500, 0);
    const SystemAddress target = server.GetBoundAddress();
    const auto connectDeadline = Clock::now() + kGiveUp;
    // The peers aren't in manual update mode here, so this thread only has to wait while the
    // connection is made.
    while (!client.IsConnected(target, false, false) && Clock::now() < connectDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Takes out the notices queued during connecting, so the flood starts with an empty queue.
    while (Packet* packet = server.Receive())
        server.ReleasePacket(packet);

    Result result;
    std::vector<double> latencies;
    // Empties the server's queue. Only packets with the right length and marker count, so the
    // kit's own notices are left out of the totals, but each packet is released whether it counted
    // or not. Latencies are stored in microseconds.
    auto drain = [&](int* received, bool record) {
        while (Packet* packet = server.Receive())
        {
            if (packet->length == kMessageBytes && packet->data[0] == 200)
            {
                ++*received;
                if (record)
                {
                    std::int64_t sent;
                    std::memcpy(&sent, packet->data + 5, sizeof(sent));
                    latencies.push_back((Nanoseconds() - sent) / 1000.0);
                }
            }
            server.ReleasePacket(packet);
        }
    };

    std::uint8_t message[kMessageBytes];
    int received = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kFloodMessages; ++i)
    {
        FillMessage(message, i);
        client.Send(message, kMessageBytes, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
        // Receiving between sends keeps the server's queue short during the flood.
        drain(&received, false);
    }
    const auto deadline = Clock::now() + kGiveUp;
    while (received < kFloodMessages && Clock::now() < deadline)
        drain(&received, false);
    // Uses the messages that arrived, not those sent, and the time up to the last arrival or the
    // deadline: 20,000 in 0.5 s would be 40,000 per second.
    result.messagesPerSecond = received / std::chrono::duration<double>(Clock::now() - start).count();

    received = 0;
    for (int i = 0; i < kPacedMessages; ++i)
    {
        FillMessage(message, i);
        client.Send(message, kMessageBytes, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
        const auto next = Clock::now() + kPace;
        // Spins on the queue instead of sleeping: a sleep could overshoot the 200 microsecond pace
        // and would add its own delay to each latency.
        while (Clock::now() < next)
            drain(&received, true);
    }
    const auto pacedDeadline = Clock::now() + kGiveUp;
    while (received < kPacedMessages && Clock::now() < pacedDeadline)
        drain(&received, true);
    result.medianLatencyMicroseconds = Median(latencies);
    client.ShutDown(0, 0, LOW_PRIORITY);
    server.ShutDown(0, 0, LOW_PRIORITY);
    return result;
}

// ---- The other library --------------------------------------------------------------------------

ShimRandom* gInterceptRandom = nullptr;
// The intercept hook has no parameter for user data, so RunOther hands it the generator and the
// loss through these variables.
double gInterceptLoss = 0;

// ENet calls this for each datagram a host receives. Returning 1 says the datagram has been dealt
// with, so ENet ignores it, which acts as a loss; 0 lets it through. Without a generator nothing
// is dropped.
int DropSome(ENetHost*, ENetEvent*)
{
    return gInterceptRandom != nullptr && gInterceptRandom->Chance(gInterceptLoss) ? 1 : 0;
}

Result RunOther(double lossPercent)
{
    ShimRandom random(2027);
    gInterceptRandom = &random;
    gInterceptLoss = lossPercent;
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    // Port 0 lets the system choose a free port, which is then read back from the socket for the
    // client to connect to.
    address.port = 0;
    ENetHost* server = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound;
    enet_socket_get_address(server->socket, &bound);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    server->intercept = DropSome;
    client->intercept = DropSome;
    bound.host = address.host;
    ENetPeer* peer = enet_host_connect(client, &bound, 1, 0);
    ENetEvent event;
    bool connected = false;
    const auto connectDeadline = Clock::now() + kGiveUp;
    // ENet does its work inside enet_host_service, so both hosts must be serviced in turn from
    // this thread for the handshake to advance.
    while (!connected && Clock::now() < connectDeadline)
    {
        while (enet_host_service(client, &event, 0) > 0)
            connected |= event.type == ENET_EVENT_TYPE_CONNECT;
        while (enet_host_service(server, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
    }

    Result result;
    std::vector<double> latencies;
    // The client is serviced first because that call sends its queued messages, takes in
    // acknowledgements and resends what was lost. Without it the server would have nothing to
    // receive. The counting test matches the one in RunKit.
    auto service = [&](int* received, bool record) {
        while (enet_host_service(client, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        while (enet_host_service(server, &event, 0) > 0)
        {
            if (event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            if (event.packet->dataLength == kMessageBytes && event.packet->data[0] == 200)
            {
                ++*received;
                if (record)
                {
                    std::int64_t sent;
                    std::memcpy(&sent, event.packet->data + 5, sizeof(sent));
                    latencies.push_back((Nanoseconds() - sent) / 1000.0);
                }
            }
            enet_packet_destroy(event.packet);
        }
    };

    std::uint8_t message[kMessageBytes];
    int received = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kFloodMessages; ++i)
    {
        FillMessage(message, i);
        // Without a no-allocate flag ENet copies the buffer into the packet, so message can be
        // refilled at once. Reliable packets on one channel arrive in order, which matches
        // RELIABLE_ORDERED on the kit side.
        enet_peer_send(peer, 0, enet_packet_create(message, kMessageBytes, ENET_PACKET_FLAG_RELIABLE));
        service(&received, false);
    }
    const auto deadline = Clock::now() + kGiveUp;
    while (received < kFloodMessages && Clock::now() < deadline)
        service(&received, false);
    result.messagesPerSecond = received / std::chrono::duration<double>(Clock::now() - start).count();

    received = 0;
    for (int i = 0; i < kPacedMessages; ++i)
    {
        FillMessage(message, i);
        enet_peer_send(peer, 0, enet_packet_create(message, kMessageBytes, ENET_PACKET_FLAG_RELIABLE));
        // Puts the message on the wire now instead of at the next service call, so the wait for
        // that call isn't counted as latency.
        enet_host_flush(client);
        const auto next = Clock::now() + kPace;
        while (Clock::now() < next)
            service(&received, true);
    }
    const auto pacedDeadline = Clock::now() + kGiveUp;
    while (received < kPacedMessages && Clock::now() < pacedDeadline)
        service(&received, true);
    result.medianLatencyMicroseconds = Median(latencies);
    enet_host_destroy(client);
    enet_host_destroy(server);
    // The generator is a local of this function, so the global pointer must not outlive the call.
    gInterceptRandom = nullptr;
    return result;
}

void BM_ReliableOrderedLoopback(benchmark::State& state)
{
    // Being static, this initialises ENet once for the process, however many loss settings are
    // run.
    static const bool initialized = enet_initialize() == 0;
    if (!initialized)
    {
        state.SkipWithError("the other library did not initialise");
        return;
    }
    const double loss = static_cast<double>(state.range(0));
    Result kit, other;
    for (auto _ : state)
    {
        kit = RunKit(loss);
        other = RunOther(loss);
    }
    state.counters["kit_msgs_per_s"] = kit.messagesPerSecond;
    state.counters["other_msgs_per_s"] = other.messagesPerSecond;
    state.counters["kit_median_latency_us"] = kit.medianLatencyMicroseconds;
    state.counters["other_median_latency_us"] = other.medianLatencyMicroseconds;
    state.counters["throughput_ratio"] = other.messagesPerSecond > 0 ? kit.messagesPerSecond / other.messagesPerSecond : 0;
    state.counters["latency_ratio"] =
        other.medianLatencyMicroseconds > 0 ? kit.medianLatencyMicroseconds / other.medianLatencyMicroseconds : 0;
}
// The argument is the loss in percent. One iteration is already a full flood and paced run of both
// libraries, and its own time is the sum of the two, so only the counters tell them apart.
BENCHMARK(BM_ReliableOrderedLoopback)->Arg(0)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);
}
