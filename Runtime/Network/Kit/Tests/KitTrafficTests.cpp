/*
 * Exercises the kit end to end on loopback: ordered and sequenced delivery through a lossy socket
 * layer, remote calls, and peers with worker threads. Most tests use a manual clock and explicit
 * pumping, so progress depends on rounds rather than on real time. Messages carry their index in
 * the payload, which lets the receiving side check order and loss without further bookkeeping. The
 * call tests record invocations in the shared gCalls, which a test must clear before it inspects
 * it. The threaded test polls against a real deadline instead of pumping.
 */
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/Kit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace
{
typedef std::vector<std::uint8_t> Bytes;

// 1,000 reliable ordered messages of 1 byte to 4 KB over four channels, through a socket layer that
// drops 5%, duplicates 2% and reorders datagrams, with every counter starting just before its wrap.
TEST(KitTraffic, ReliableOrderedMessagesArriveOnceInOrderThroughLoss)
{
    ManualKitClock clock;
    SocketShimSettings lossy;
    lossy.dropPercent = 5;
    lossy.duplicatePercent = 2;
    lossy.reorderPercent = 5;
    lossy.seed = 27;
    SocketShimSettings lossyServer = lossy;
    // A different seed for each end, so that the two directions do not suffer the same pattern of
    // losses.
    lossyServer.seed = 72;
    // 0xFFFFF0 is 16 steps below 0x1000000, so a 24-bit counter wraps early in the run.
    ManualPeer server(clock, 8, &lossyServer, 0xFFFFF0);
    ManualPeer client(clock, 8, &lossy, 0xFFFFF0);
    ASSERT_TRUE(ConnectPeers(client, server));
    // Throws away what the handshake left, so that collect sees only test messages.
    server.TakePackets();

    const int kMessages = 1000, kChannels = 4;
    std::uint32_t sizeSeed = 12345;
    std::map<int, std::vector<int>> sent, received;
    for (int i = 0; i < kMessages; ++i)
    {
        // A fixed generator gives the same sizes in every run; unsigned overflow is part of it.
        // The first step yields 3554416254, which shifted by 8 is 13884438, and modulo 4096 plus 1
        // gives a size of 3095. The shift drops the low bits, which repeat quickly in this kind of
        // generator.
        sizeSeed = sizeSeed * 1103515245u + 12345u;
        const std::size_t size = 1 + (sizeSeed >> 8) % 4096;
        const int channel = i % kChannels;
        BitStream message;
        message.Write(static_cast<std::uint8_t>(200));
        message.Write(static_cast<std::uint16_t>(i));
        // The id and the 16-bit index need 3 bytes, so drawn sizes of 1 and 2 are raised to 3.
        message.PadWithZeroToByteLength(std::max<std::size_t>(size, 3));
        ASSERT_NE(0u, client->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, channel, server.Address(), false));
        sent[channel].push_back(i);
        // Pumps after messages 19, 39 and so on, 50 times in all, so sends queue up in batches
        // while earlier ones are still in flight. The clock stands still during this phase.
        if (i % 20 == 19)
        {
            client->Pump();
            server->Pump();
        }
    }
    int delivered = 0;
    // Does the receiving as well as the test for completion, because PumpUntil calls it before
    // every round and once at the end.
    auto collect = [&]() -> bool {
        for (const ReceivedPacket& packet : server.TakePackets())
        {
            EXPECT_EQ(200, packet.Id());
            // The index is stored high byte first: bytes 1 and 244 give 500, which belongs to
            // channel 500 % 4 = 0.
            const int index = packet.data[1] << 8 | packet.data[2];
            received[index % kChannels].push_back(index);
            ++delivered;
        }
        return delivered >= kMessages;
    };
    // Up to 20,000 rounds of 2 ms make 40 seconds of manual time, which lets resend timers expire.
    // The result is not checked here because a shortfall shows in the comparisons below.
    PumpUntil({&client.Peer(), &server.Peer()}, collect, 20000, &clock, 2);
    // Comparing whole lists catches a lost, repeated or misplaced message in one step. Order
    // between channels is not promised, so each channel is compared on its own.
    for (int channel = 0; channel < kChannels; ++channel)
        EXPECT_EQ(sent[channel], received[channel]) << "channel " << channel;
    EXPECT_EQ(kMessages, delivered);
    // Proves that the shim really interfered; without these counts the test could pass on a link
    // that lost nothing.
    EXPECT_GT(server.Peer().GetShim()->Dropped() + client.Peer().GetShim()->Dropped(), 10u);
    EXPECT_GT(server.Peer().GetShim()->Duplicated(), 0u);
    EXPECT_GT(server.Peer().GetShim()->Reordered(), 0u);
    EXPECT_EQ(0u, SocketShim::RefusedOutsideLoopback());
    // Lost, repeated or late datagrams are normal traffic and must not be logged as malformed.
    EXPECT_EQ(0u, server->GetMalformedLog().Total());
}

TEST(KitTraffic, UnreliableSequencedNeverGoesBackwards)
{
    ManualKitClock clock;
    SocketShimSettings lossy;
    lossy.dropPercent = 10;
    lossy.reorderPercent = 30;
    ManualPeer server(clock, 8, &lossy);
    ManualPeer client(clock);
    ASSERT_TRUE(ConnectPeers(client, server));
    server.TakePackets();
    // Starts at -1 so that index 0 counts as progress.
    int last = -1, count = 0;
    for (int i = 0; i < 300; ++i)
    {
        BitStream message;
        message.Write(static_cast<std::uint8_t>(201));
        message.Write(static_cast<std::uint16_t>(i));
        // Even messages are reliable and odd ones are not, but they share channel 5, so the order
        // must hold across both kinds.
        client->Send(message, HIGH_PRIORITY, i % 2 ? UNRELIABLE_SEQUENCED : RELIABLE_SEQUENCED, 5, server.Address(),
                     false);
        if (i % 3 == 0)
        {
            client->Pump();
            server->Pump();
        }
        for (const ReceivedPacket& packet : server.TakePackets())
        {
            const int index = packet.data[1] << 8 | packet.data[2];
            // Gaps are allowed, going back is not: 4, 7, 9 passes, while 7 followed by 5 or by
            // another 7 fails.
            EXPECT_GT(index, last);
            last = index;
            ++count;
        }
    }
    // Guards against a pass in which almost nothing arrived and the order was never put to the
    // test.
    EXPECT_GT(count, 50);
}

// ---- Remote procedure calls -------------------------------------------------------------------

std::vector<std::string> gCalls;
// Writes the name, the bit count and each whole byte in decimal, so 16 bits of 0xAB 0xCD become
// "name:16 171 205". Bits beyond the last whole byte show only in the count.
void RecordCall(RPCParameters* parameters)
{
    std::string text = parameters->functionName;
    text += ":" + std::to_string(parameters->numberOfBitsOfData);
    for (std::uint32_t i = 0; i < parameters->numberOfBitsOfData / 8; ++i)
        text += " " + std::to_string(parameters->input[i]);
    gCalls.push_back(text);
}
// Leaves a different mark from RecordCall, so gCalls reveals which callback ran.
void OtherCall(RPCParameters*)
{
    gCalls.push_back("other");
}

struct CapturedCall
{
    std::vector<Bytes> datagrams;
};

TEST(KitCalls, FirstCallGoesByNameThenByIndex)
{
    gCalls.clear();
    ManualKitClock clock;
    ManualPeer server(clock), client(clock);
    // The function called below stands at position 3, counting from 0, the same value the bit
    // check at the end encodes.
    const char* names[] = {"__RPCNetworkInstantiate", "__RPCReceiveViewIDBatch", "__RPCRequestViewIDBatch",
                           "__RPCNetworkDestroy"};
    for (const char* name : names)
        server->RegisterRpc(name, RecordCall);
    server->RegisterRpc("__RPCNetworkDestroy", OtherCall);  // the first callback stays
    ASSERT_TRUE(ConnectPeers(client, server));

    const std::uint8_t parameters[2] = {0xAB, 0xCD};
    std::vector<std::size_t> callLengths;
    for (int call = 0; call < 3; ++call)
    {
        const std::uint64_t stamp = 1000;
        // Passing a stamp makes the call arrive behind ID_TIMESTAMP, which is the id the receiving
        // loop looks for.
        ASSERT_TRUE(client->CallRpc("__RPCNetworkDestroy", parameters, 16, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                    server.Address(), false, &stamp, 0, nullptr));
        PumpUntil({&client.Peer(), &server.Peer()},
                  [&] {
                      // TakePackets hands over calls unprocessed, so the test can measure their
                      // length and then run them itself through HandleRpcPacket, where null means
                      // success.
                      for (const ReceivedPacket& packet : server.TakePackets())
                      {
                          if (packet.Id() != ID_TIMESTAMP)
                              continue;
                          callLengths.push_back(packet.data.size());
                          EXPECT_EQ(nullptr, server->HandleRpcPacket(packet.data.data(),
                                                                     static_cast<std::uint32_t>(packet.data.size()),
                                                                     packet.sender));
                      }
                      return static_cast<int>(gCalls.size()) == call + 1;
                  },
                  10);
        // The condition is never true, so this runs exactly three rounds. They give the server's
        // name-to-index mapping time to reach the client; without it the next call could go by
        // name again.
        PumpUntil({&client.Peer(), &server.Peer()}, [] { return false; }, 3);  // the mapping comes back
    }
    // Had the second registration won, "other" would appear here instead.
    EXPECT_EQ((std::vector<std::string>(3, "__RPCNetworkDestroy:16 171 205")), gCalls);
    ASSERT_EQ(3u, callLengths.size());
    EXPECT_GT(callLengths[0], callLengths[1]);  // the name, then the index
    EXPECT_EQ(callLengths[1], callLengths[2]);

    // The by-index form: 27, time, 11, name bit 0, 1 0011, blocking 0, length 16 compressed, object bit 0.
    BitStream expected;
    expected.Write(static_cast<std::uint8_t>(ID_RPC));
    expected.Write0();
    // A small value is shortened: a 1 bit says the upper four bits are zero, then the lower four
    // follow, so 3 becomes 1 0011. With the id and the name bit that makes 8 + 1 + 5 = 14 bits.
    expected.WriteCompressed(static_cast<std::uint8_t>(3));
    std::string bits;
    // Reads bits from the top of each byte: bit 9 is in byte 1 under mask 0x40.
    for (std::size_t i = 0; i < expected.GetNumberOfBitsUsed(); ++i)
        bits += (expected.GetData()[i / 8] & (0x80 >> (i % 8))) ? '1' : '0';
    EXPECT_EQ("00001011" "0" "10011", bits);
}

TEST(KitCalls, BadCallPacketsInvokeNothingAndSayWhy)
{
    gCalls.clear();
    ManualKitClock clock;
    ManualPeer server(clock);
    server->RegisterRpc("known", RecordCall);
    // Builds a call by hand, with the announced length separate from the bits really present so
    // that the two can disagree.
    auto call = [](bool byName, const std::string& name, std::uint8_t index, std::uint32_t announcedBits,
                   std::uint32_t presentBits, bool networkId) {
        BitStream stream;
        stream.Write(static_cast<std::uint8_t>(ID_RPC));
        stream.WriteBit(byName);
        if (byName)
            StringCompressor::Instance().EncodeString(name, 256, &stream);
        else
            stream.WriteCompressed(index);
        stream.Write0();
        stream.WriteCompressed(announcedBits);
        stream.WriteBit(networkId);
        if (networkId)
        {
            stream.Write0();
            stream.Write0();
            stream.Write(static_cast<std::uint16_t>(1));
        }
        if (presentBits == 0)
            stream.WriteCompressed(static_cast<std::uint32_t>(0));
        // Parameter bits are all ones, so 8 of them read back as 255.
        for (std::uint32_t i = 0; i < presentBits; ++i)
            stream.Write1();
        return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    struct Case
    {
        Bytes packet;
        const char* error;
    };
    // The near-empty packets each stop at a different field. In 0x00 the name bit is 0 and the
    // next 0 asks for a full 8-bit index, but only 6 bits remain. 0x4C is 0, 1 0011, 0, 0: by
    // index, index 3, not blocking, and a single bit left for the length. The length 0xFFFFFFFF
    // tests overflow, since adding 7 to round up to bytes would wrap to 6 in 32 bits.
    const Case cases[] = {
        {call(true, "unknown", 0, 0, 0, false), "Internal RPC error. Invalid RPC index, function not registered."},
        {call(false, "", 7, 0, 0, false), "Internal RPC error. Unable to retreive RPC node from map."},
        {call(true, "known", 0, 40, 8, false), "Internal RPC error. Not enough data to read."},
        {call(true, "known", 0, 0xFFFFFFFF, 8, false), "Internal RPC error. Not enough data to read."},
        {call(true, "known", 0, 0, 0, true),
         "Internal RPC error. Network ID used for static RPC function, function incorrectly called."},
        {Bytes{ID_RPC}, "Internal RPC error. Bitstream not long enough, could not see if RPC name was encoded."},
        {Bytes{ID_RPC, 0x80}, "Internal RPC error. Could not decode unique RPC name identifier."},
        {Bytes{ID_RPC, 0x00}, "Internal RPC error. Could not read RPC index value from bitstream."},
        {Bytes{ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 0, ID_RPC, 0x4C},
         "Internal RPC error. Could not get RPC parameter length."},
    };
    for (const Case& c : cases)
    {
        // The sender is no connected peer; the handler is called directly, so no connection is
        // needed.
        const char* error = server->HandleRpcPacket(c.packet.data(), static_cast<std::uint32_t>(c.packet.size()),
                                                    SystemAddress::FromDotted("127.0.0.1", 9));
        ASSERT_NE(nullptr, error);
        EXPECT_STREQ(c.error, error);
    }
    EXPECT_TRUE(gCalls.empty());
    // The same function and server now succeed, so the failures above came from the packets and
    // not from the registration.
    const Bytes good = call(true, "known", 0, 8, 8, false);
    EXPECT_EQ(nullptr, server->HandleRpcPacket(good.data(), static_cast<std::uint32_t>(good.size()),
                                               SystemAddress::FromDotted("127.0.0.1", 9)));
    EXPECT_EQ((std::vector<std::string>{"known:8 255"}), gCalls);
    // Every truncation of a good call fails cleanly.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_NE(nullptr, server->HandleRpcPacket(good.data(), static_cast<std::uint32_t>(cut),
                                                   SystemAddress::FromDotted("127.0.0.1", 9)));
    // Still the one call from the intact packet, so no shortened copy reached the callback.
    EXPECT_EQ(1u, gCalls.size());
}

TEST(KitCalls, CallsNeedAConnectionAndANameThatFits)
{
    ManualKitClock clock;
    ManualPeer server(clock), client(clock);
    ASSERT_TRUE(ConnectPeers(client, server));
    // One character over the limit; the next check shows that 256 still fits. True there means the
    // call was sent, since the server has no function of that name.
    const std::string tooLong(257, 'x');
    EXPECT_FALSE(client->CallRpc(tooLong.c_str(), nullptr, 0, HIGH_PRIORITY, RELIABLE, 0, server.Address(), false,
                                 nullptr, 0, nullptr));
    EXPECT_TRUE(client->CallRpc(std::string(256, 'x').c_str(), nullptr, 0, HIGH_PRIORITY, RELIABLE, 0,
                                server.Address(), false, nullptr, 0, nullptr));
    // No peer is connected at port 1, so the call is refused even though its name is valid.
    EXPECT_FALSE(client->CallRpc("name", nullptr, 0, HIGH_PRIORITY, RELIABLE, 0,
                                 SystemAddress::FromDotted("127.0.0.1", 1), false, nullptr, 0, nullptr));
    EXPECT_FALSE(client->CallRpc(nullptr, nullptr, 0, HIGH_PRIORITY, RELIABLE, 0, server.Address(), false, nullptr,
                                 0, nullptr));
}
}

namespace
{
// Peers with their worker threads on the host's clock: the application's calls and the workers share
// every connection's state, on a clean loopback and on one that loses, duplicates and reorders
// datagrams (enough messages to go round the resend window several times).
TEST(KitThreads, WorkersAndTheApplicationShareTheWork)
{
    struct Case
    {
        const char* what;
        double drop, duplicate, reorder;
    };
    for (const Case& c : {Case{"clean", 0, 0, 0}, Case{"lossy", 5, 2, 2}})
    {
        RakPeerSettings settings;
        // The shim is on in both cases, with all percentages at 0 in the first, so the two runs
        // differ only in the interference.
        settings.useShim = true;
        settings.shim.dropPercent = c.drop;
        settings.shim.duplicatePercent = c.duplicate;
        settings.shim.reorderPercent = c.reorder;
        RakPeer server, client;
        server.SetSettings(settings);
        // Changed between the two SetSettings calls, so that client and server draw different
        // patterns.
        settings.shim.seed = 2;
        client.SetSettings(settings);
        SocketDescriptor socket;
        socket.hostAddress = "127.0.0.1";
        ASSERT_TRUE(server.StartUp(4, 1, &socket, 1, 0));
        server.SetMaxIncomingConnections(4);
        ASSERT_TRUE(client.StartUp(4, 1, &socket, 1, 0));
        const SystemAddress target = server.GetBoundAddress();
        ASSERT_TRUE(client.Connect("127.0.0.1", target.port, nullptr, 0, 0, 12, 500, 0));
        // One 20-second limit covers connecting, receiving and the closing notice, so a slow early
        // phase leaves less for the later ones.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!client.IsConnected(target, false, false) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(client.IsConnected(target, false, false)) << c.what;

        const int count = 2000;
        std::vector<int> received;
        bool notified = false;
        // Called from the test thread only, so received and notified need no lock. Other packets,
        // such as connection notices, are skipped but still released.
        auto drain = [&] {
            while (Packet* packet = server.Receive())
            {
                if (packet->length == 3 && packet->data[0] == 200)
                    received.push_back(packet->data[1] << 8 | packet->data[2]);
                // Accumulates with |= because the notice may turn up in any call and later packets
                // must not clear it.
                notified |= packet->length == 1 && packet->data[0] == ID_DISCONNECTION_NOTIFICATION;
                server.ReleasePacket(packet);
            }
        };
        for (int i = 0; i < count; ++i)
        {
            // The index is split high byte first: 1999 is sent as 7 and 207.
            const std::uint8_t message[3] = {200, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
            ASSERT_NE(0u, client.Send(message, 3, HIGH_PRIORITY, RELIABLE_ORDERED, i % 3, target, false));
            // Receiving during the send loop makes the application and the workers use the
            // connections at the same time.
            if (i % 10 == 0)
                drain();
        }
        while (received.size() < static_cast<std::size_t>(count) && std::chrono::steady_clock::now() < deadline)
        {
            drain();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Together with the rising order checked below this proves single delivery: 2000 indexes
        // without a repeat, out of 2000 sent, must be all of them.
        ASSERT_EQ(static_cast<std::size_t>(count), received.size()) << c.what;
        for (int channel = 0; channel < 3; ++channel)
        {
            int last = -1;
            for (int index : received)
                if (index % 3 == channel)
                {
                    EXPECT_GT(index, last) << c.what;
                    last = index;
                }
        }
        // Everything is acknowledged in the end: the client's notice of closing gets through.
        client.ShutDown(1000, 0, LOW_PRIORITY);
        EXPECT_FALSE(client.IsActive());
        // The client is already down, but its notice may still be waiting at the server, so
        // draining goes on until it is seen or time runs out.
        while (!notified && std::chrono::steady_clock::now() < deadline)
        {
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(notified) << c.what;
        server.ShutDown(0, 0, LOW_PRIORITY);
    }
}
}
