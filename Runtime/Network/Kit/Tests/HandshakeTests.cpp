/*
 * Runs the connection handshake between peers on loopback sockets, with a clock that the tests
 * move by hand, so timeouts need no waiting. Work happens when a peer is pumped, and a peer left
 * unpumped plays one that has gone silent. RawSocket sends and receives plain datagrams, and
 * FakeClient plays a client whose messages the test writes itself. TakePackets empties a peer's
 * queue, so tests call it to discard earlier packets before the phase they check.
 */
#include "Runtime/Network/Kit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
typedef std::vector<std::uint8_t> Bytes;

// Keeps the order of arrival, so comparing with a list checks order and count as well as the
// identifiers.
std::vector<int> Ids(const std::vector<ReceivedPacket>& packets)
{
    std::vector<int> ids;
    for (const ReceivedPacket& packet : packets)
        ids.push_back(packet.Id());
    return ids;
}

// Twelve is passed for the attempts and 500 ms for the interval, and thirteen probes leave at 0,
// 500 and so on up to 6000 ms. The failure is reported one interval after the last, at 6500 ms.
// The probe sizes are 1492, 1200 and 576 less the 28 bytes of IPv4 and UDP headers.
TEST(KitHandshake, UnansweredConnectSendsThirteenShrinkingProbesThenFails)
{
    ManualKitClock clock;
    ManualPeer client(clock);
    // A bound socket that never answers, so the probes can be counted and measured.
    RawSocket silent;
    ASSERT_TRUE(client->Connect("127.0.0.1", silent.Address().port, nullptr, 0, 0, 12, 500, 0));
    std::vector<std::size_t> sizes;
    std::uint64_t failedAfterMs = 0;
    const std::uint64_t start = clock.Milliseconds();
    // Steps are half the interval, so a probe sent too early would show up as an extra entry.
    // Forty steps cover 10 s and end the loop if no failure comes. Zero in failedAfterMs means not
    // failed yet.
    for (int step = 0; step < 40 && failedAfterMs == 0; ++step)
    {
        client->Pump();
        for (const Bytes& datagram : silent.ReceiveAll())
        {
            EXPECT_EQ(ID_OPEN_CONNECTION_REQUEST, datagram[0]);
            sizes.push_back(datagram.size());
        }
        for (const ReceivedPacket& packet : client.TakePackets())
            if (packet.Id() == ID_CONNECTION_ATTEMPT_FAILED)
                failedAfterMs = clock.Milliseconds() - start;
        clock.AdvanceMilliseconds(250);
    }
    const std::vector<std::size_t> expected = {1464, 1464, 1464, 1464, 1172, 1172, 1172, 1172, 548, 548, 548, 548, 548};
    EXPECT_EQ(expected, sizes);
    EXPECT_EQ(6500u, failedAfterMs);
}

// Fewer than three attempts still step through the sizes, one probe each.
TEST(KitHandshake, FewAttemptsStillStepDownThroughTheSizes)
{
    ManualKitClock clock;
    ManualPeer client(clock);
    RawSocket silent;
    // Two attempts give three probes, just as twelve gave thirteen, which is enough for one of
    // each size.
    ASSERT_TRUE(client->Connect("127.0.0.1", silent.Address().port, nullptr, 0, 0, 2, 500, 0));
    std::vector<std::size_t> sizes;
    bool failed = false;
    for (int step = 0; step < 10 && !failed; ++step)
    {
        client->Pump();
        for (const Bytes& datagram : silent.ReceiveAll())
            sizes.push_back(datagram.size());
        for (const ReceivedPacket& packet : client.TakePackets())
            failed |= packet.Id() == ID_CONNECTION_ATTEMPT_FAILED;
        clock.AdvanceMilliseconds(500);
    }
    EXPECT_EQ((std::vector<std::size_t>{1464, 1172, 548}), sizes);
    EXPECT_TRUE(failed);
}

// The limit counts datagram bytes and the MTU adds 28 header bytes. At 1200 the probe of 1464 is
// refused and 1172 passes, giving 1200. At 548 only the smallest passes, since a datagram of
// exactly the limit is still allowed, giving 576.
TEST(KitHandshake, MtuComesFromTheLargestProbeThatPasses)
{
    struct Case
    {
        std::size_t pathLimit;  // 0: no limit
        int mtu;
    };
    for (const Case& c : {Case{0, 1492}, Case{1200, 1200}, Case{548, 576}})
    {
        ManualKitClock clock;
        SocketShimSettings path;
        path.maxDatagramBytes = c.pathLimit;
        ManualPeer server(clock);
        // Only the client's sends are limited, yet the server must arrive at the same MTU from the
        // probe that reached it.
        ManualPeer client(clock, 8, &path);
        ASSERT_TRUE(ConnectPeers(client, server)) << c.pathLimit;
        EXPECT_EQ(c.mtu, client->GetMtu(server.Address()));
        EXPECT_EQ(c.mtu, server->GetMtu(client.Address()));
        // The counter is shared by the whole process, so this also covers shims used earlier in
        // the run.
        EXPECT_EQ(0u, SocketShim::RefusedOutsideLoopback());
    }
}

TEST(KitHandshake, IncompatibleProtocolIsRefusedNamingOurs)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    RawSocket client;
    // Announces version 10, where the reply must name version 11.
    client.Send(OpenConnectionRequest(10, 42, 1464), server.Address());
    server->Pump();
    const std::vector<Bytes> replies = client.ReceiveAll();
    ASSERT_EQ(1u, replies.size());
    // One byte of identifier, one of version, 16 of magic and 8 more.
    ASSERT_EQ(26u, replies[0].size());
    EXPECT_EQ(ID_INCOMPATIBLE_PROTOCOL_VERSION, replies[0][0]);
    EXPECT_EQ(11, replies[0][1]);
    EXPECT_EQ(Magic(), Bytes(replies[0].begin() + 2, replies[0].begin() + 18));
    EXPECT_EQ(0u, server->GetConnectionCount());
}

// The cases cover a password that is longer, shorter by one character, missing, or sent to a
// server that wants none. A comparison over just the shorter length would accept some of these.
// New peers for each case keep a refusal from affecting the next one.
TEST(KitHandshake, PasswordsMustMatchExactly)
{
    struct Case
    {
        const char* serverPassword;
        const char* clientPassword;
        bool accepted;
    };
    const Case cases[] = {
        {"secret", "secret", true},  {"secret", "secret!", false}, {"secret", "", false},
        {"secret", "secre", false}, {"", "", true},                {"", "x", false},
    };
    for (const Case& c : cases)
    {
        ManualKitClock clock;
        ManualPeer server(clock);
        ManualPeer client(clock);
        server->SetIncomingPassword(c.serverPassword, static_cast<int>(std::string(c.serverPassword).size()));
        ASSERT_TRUE(client->Connect("127.0.0.1", server.Port(), c.clientPassword,
                                    static_cast<int>(std::string(c.clientPassword).size()), 0, 12, 500, 0));
        // Packets are gathered across rounds because TakePackets hands each one out only once.
        std::vector<ReceivedPacket> clientPackets;
        PumpUntil({&client.Peer(), &server.Peer()},
                  [&] {
                      for (const ReceivedPacket& packet : client.TakePackets())
                          clientPackets.push_back(packet);
                      return !clientPackets.empty();
                  },
                  100, &clock, 10);
        ASSERT_EQ(1u, clientPackets.size()) << c.clientPassword;
        EXPECT_EQ(c.accepted ? ID_CONNECTION_REQUEST_ACCEPTED : ID_INVALID_PASSWORD, clientPackets[0].Id())
            << c.serverPassword << " / " << c.clientPassword;
        // A refused connection closes on both sides, with nothing more reported.
        PumpUntil({&client.Peer(), &server.Peer()}, [] { return false; }, 50, &clock, 100);
        EXPECT_EQ(c.accepted ? 1u : 0u, server->GetConnectionCount());
        EXPECT_EQ(c.accepted ? 1u : 0u, client->GetConnectionCount());
        // Only the refused client has to stay silent here; an accepted one may report more.
        EXPECT_TRUE(Ids(client.TakePackets()) == std::vector<int>() || c.accepted);
    }
}

TEST(KitHandshake, RefusalsEndThePendingRequest)
{
    ManualKitClock clock;
    ManualPeer server(clock, 1);
    ManualPeer first(clock), second(clock);
    ASSERT_TRUE(ConnectPeers(first, server));
    // Drops the packets of the first connection.
    first.TakePackets();
    // The server takes one incoming connection.
    ASSERT_TRUE(second->Connect("127.0.0.1", server.Port(), nullptr, 0, 0, 12, 500, 0));
    std::vector<ReceivedPacket> packets;
    PumpUntil({&second.Peer(), &server.Peer()},
              [&] {
                  packets = second.TakePackets();
                  return !packets.empty();
              },
              50);
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(ID_NO_FREE_INCOMING_CONNECTIONS, packets[0].Id());
    // An unassigned address asks a peer for its own GUID, so the refusal carries the GUID of the
    // refused client, not the server's.
    EXPECT_EQ(second->GetGuidFromAddress(SystemAddress()), packets[0].guid);

    // An open-connection request from a GUID that is already connected is answered "already connected".
    RawSocket impostor;
    // The GUID of the first client arrives from another address, which must not take over or
    // disturb the existing connection.
    impostor.Send(OpenConnectionRequest(kKitProtocolVersion, first->GetGuidFromAddress(SystemAddress()).g, 600),
                  server.Address());
    server->Pump();
    const std::vector<Bytes> replies = impostor.ReceiveAll();
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(ID_ALREADY_CONNECTED, replies[0][0]);
    EXPECT_EQ(25u, replies[0].size());
}

// Single open-connection datagrams (their sources may be forged) do not take the incoming slots:
// an honest client still gets in. Two clients racing for the last slot: the loser hears at once.
TEST(KitHandshake, UnverifiedSendersDoNotTakeTheIncomingSlots)
{
    // The server has two slots, far fewer than the senders that follow. After the honest client
    // takes one, a single slot is left for the race.
    ManualKitClock clock;
    ManualPeer server(clock, 2);
    // The sockets stay open until the end, so each sender keeps a port of its own and counts as a
    // different address.
    std::vector<std::unique_ptr<RawSocket>> squatters;
    for (int i = 0; i < RakPeer::kMaxUnverifiedSenders + 8; ++i)
    {
        squatters.emplace_back(new RawSocket);
        squatters.back()->Send(OpenConnectionRequest(kKitProtocolVersion, 0x5000 + i, 600), server.Address());
        // Pumping after each send handles the requests one at a time. The last eight arrive when
        // the number of unverified senders has already reached its limit, and still get replies.
        server->Pump();
    }
    int replies = 0;
    for (auto& squatter : squatters)
        replies += static_cast<int>(squatter->ReceiveAll().size());
    EXPECT_EQ(RakPeer::kMaxUnverifiedSenders + 8, replies) << "every sender gets its reply";

    ManualPeer honest(clock), late(clock), later(clock);
    ASSERT_TRUE(ConnectPeers(honest, server));
    ASSERT_TRUE(late->Connect("127.0.0.1", server.Port(), nullptr, 0, 0, 12, 500, 0));
    ASSERT_TRUE(later->Connect("127.0.0.1", server.Port(), nullptr, 0, 0, 12, 500, 0));
    std::vector<int> outcomes;
    PumpUntil({&late.Peer(), &later.Peer(), &server.Peer()},
              [&] {
                  // Both results go into one list, because either client may win.
                  for (ManualPeer* peer : {&late, &later})
                      for (const ReceivedPacket& packet : peer->TakePackets())
                          outcomes.push_back(packet.Id());
                  return outcomes.size() == 2;
              },
              100, &clock, 10);
    // Sorting makes the comparison independent of who won and whose packet came first.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ((std::vector<int>{ID_CONNECTION_REQUEST_ACCEPTED, ID_NO_FREE_INCOMING_CONNECTIONS}), outcomes);
    // Unequal answers mean that exactly one of the two is connected.
    EXPECT_NE(late->IsConnected(server.Address(), false, false), later->IsConnected(server.Address(), false, false));
}

TEST(KitHandshake, TimeStampsArriveInTheReceiversClock)
{
    ManualKitClock clientClock(2000000);
    // Built on the client's clock, so the two stay exactly 40 s apart however time moves.
    OffsetKitClock serverClock(clientClock, 40000000);  // the server's clock runs 40 s ahead
    ManualPeer server(serverClock);
    ManualPeer client(clientClock);
    ASSERT_TRUE(ConnectPeers(client, server));
    std::int64_t differential = 0;
    // The client can convert times only once it has a clock sample, so the stamped message waits
    // for one.
    ASSERT_TRUE(PumpUntil({&client.Peer(), &server.Peer()},
                          [&] { return client->GetClockDifferential(server.Address(), &differential); }, 20));
    EXPECT_EQ(40000, differential);

    BitStream stamped;
    stamped.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
    // Written in the server's time. The client subtracts the differential of 40000 ms, and 100000
    // becomes 60000.
    stamped.Write(static_cast<std::uint64_t>(100000));
    stamped.Write(static_cast<std::uint8_t>(200));
    ASSERT_NE(0u, server->Send(stamped, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.Address(), false));
    std::vector<ReceivedPacket> received;
    ASSERT_TRUE(PumpUntil({&server.Peer(), &client.Peer()},
                          [&] {
                              for (const ReceivedPacket& packet : client.TakePackets())
                                  if (packet.Id() == ID_TIMESTAMP)
                                      received.push_back(packet);
                              return !received.empty();
                          },
                          20));
    BitStream in(received[0].data.data(), received[0].data.size(), false);
    std::uint8_t id;
    std::uint64_t time;
    in.Read(&id);
    in.Read(&time);
    EXPECT_EQ(60000u, time);
}

// Shows which pongs count as clock samples and which sample is used. Five samples are kept, a new
// one replaces the oldest, and the differential comes from the lowest round trip, the earliest one
// on a tie.
TEST(KitHandshake, SlowPongsDoNotMoveTheClock)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    FakeClient client(server, clock);
    ASSERT_TRUE(client.Connect());
    // Far enough from zero that every echoed time below is a real, past time.
    clock.AdvanceMilliseconds(5000);
    const std::uint64_t now = clock.Milliseconds();
    // A pong that took `ping` ms and says the responder's clock is `offset` ahead; the sample's
    // differential is then offset + ping / 2.
    auto pong = [&](std::uint64_t ping, std::uint64_t offset) {
        BitStream stream;
        stream.Write(static_cast<std::uint8_t>(ID_CONNECTED_PONG));
        // The echoed send time is set back by the wanted ping. The server takes the difference
        // from its own unmoved clock as the round trip, so no real delay is needed.
        stream.Write(now - ping);
        stream.Write(now + offset);
        // One byte of identifier and two times of 8 bytes make 17.
        client.SendMessage(Bytes(stream.GetData(), stream.GetData() + 17), UNRELIABLE);
        server->Pump();
    };
    // Gives -1 while the server has no sample, a value none of the accepted pongs produces.
    auto differential = [&] {
        std::int64_t value = -1;
        return server->GetClockDifferential(client.Socket().Address(), &value) ? value : -1;
    };
    pong(1200, 77777);
    EXPECT_EQ(-1, differential()) << "a round trip over 1199 ms is never a sample";
    pong(1198, 0);
    // Half the round trip is added to the offset: 0 + 1198 / 2 = 599.
    EXPECT_EQ(599, differential());
    // Four fast samples fill the ring; the clock follows the first of the lowest round trips.
    for (std::uint64_t offset : {100, 200, 300, 400})
        pong(10, offset);
    // The samples stand at 105, 205, 305 and 405, all with 10 ms, and the first of them wins with
    // 100 + 10 / 2.
    EXPECT_EQ(105, differential());
    pong(12, 0);  // replaces the 1198 ms sample
    // This sample alone would give 6, but its 12 ms is above the lowest 10.
    EXPECT_EQ(105, differential());
    // The next sample replaces the first 10 ms one: a round trip of three times that is refused...
    pong(30, 1000);
    EXPECT_EQ(105, differential());
    // ...one just under it is taken, and the clock moves to the next lowest sample.
    pong(28, 2000);
    // With the sample of 105 gone, the lowest round trip belongs to 200 + 10 / 2.
    EXPECT_EQ(205, differential());
}

TEST(KitHandshake, UnverifiedSenderIsBannedForTheTimeOut)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    FakeClient client(server, clock);
    // Opens the connection but sends no connection request, so the server does not yet accept
    // engine messages from this sender.
    ASSERT_TRUE(client.OpenConnection());
    client.SendMessage(Bytes{200, 1, 2, 3});  // an engine message before the connection request
    server->Pump();
    EXPECT_EQ(0u, server->GetConnectionCount());
    EXPECT_TRUE(server.TakePackets().empty());
    // Clears the replies to the opening, so that the count below covers the ban notice alone.
    client.Socket().ReceiveAll();

    // The content does not matter: a banned sender gets the same notice for any datagram, and this
    // one is no valid request.
    client.SendDatagram(Bytes{1, 2, 3, 4});
    server->Pump();
    std::vector<Bytes> replies = client.Socket().ReceiveAll();
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(ID_CONNECTION_BANNED, replies[0][0]);
    EXPECT_EQ(25u, replies[0].size());

    // One millisecond past ten seconds, when the ban has run out.
    clock.AdvanceMilliseconds(10001);
    server->Pump();
    FakeClient again(server, clock);
    EXPECT_TRUE(again.Connect());
}

// These identifiers report events that the local peer creates itself or that belong outside a
// connection. If one got through, a remote side could make the application believe in a lost
// connection or a refused password. The timestamp cases carry the identifier after 1 + 8 bytes, so
// the check has to look behind the timestamp as well.
TEST(KitHandshake, PeersCannotSendLocalOrOfflineIds)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    FakeClient client(server, clock);
    ASSERT_TRUE(client.Connect());
    server.TakePackets();
    const std::vector<Bytes> refused = {
        {ID_CONNECTION_ATTEMPT_FAILED}, {ID_CONNECTION_LOST}, {ID_RSA_PUBLIC_KEY_MISMATCH}, {ID_MODIFIED_PACKET},
        {ID_NAT_PUNCHTHROUGH_FAILED, 1}, {ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}, {ID_UNCONNECTED_PONG, 0, 0},
        {ID_CONNECTION_BANNED}, {ID_OPEN_CONNECTION_REPLY}, {ID_SECURED_CONNECTION_RESPONSE},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_CONNECTION_LOST},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_CONNECTION_REQUEST_ACCEPTED},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_NEW_INCOMING_CONNECTION},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_DISCONNECTION_NOTIFICATION},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_INVALID_PASSWORD},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_RPC_MAPPING},
        {ID_CONNECTION_REQUEST_ACCEPTED},  // not at its full length
    };
    for (const Bytes& message : refused)
        client.SendMessage(message);
    server->Pump();
    EXPECT_TRUE(server.TakePackets().empty());
    // Refused messages are dropped without ending the connection.
    EXPECT_TRUE(server->IsConnected(client.Socket().Address(), false, false));

    client.SendMessage(Bytes{200, 7});
    client.SendMessage(Bytes{ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 5});  // 9 bytes: handed on as it is
    server->Pump();
    // The two accepted messages arrive in order, which shows that the refused ones did not block
    // those behind them.
    EXPECT_EQ((std::vector<int>{200, ID_TIMESTAMP}), Ids(server.TakePackets()));
}

TEST(KitConnections, NotifiedAndLostConnectionsAreReported)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    ManualPeer client(clock);
    ASSERT_TRUE(ConnectPeers(client, server));
    server.TakePackets();
    client.TakePackets();
    // The second argument asks for a notice to the other side, which then reports a disconnection
    // and not a loss.
    client->CloseConnection(server.Address(), true, 0, LOW_PRIORITY);
    std::vector<int> serverIds;
    ASSERT_TRUE(PumpUntil({&client.Peer(), &server.Peer()},
                          [&] {
                              for (const ReceivedPacket& packet : server.TakePackets())
                                  serverIds.push_back(packet.Id());
                              // Waits for both ends, because the closing side stays connected
                              // until its notice has gone through.
                              return !serverIds.empty() && client->GetConnectionCount() == 0;
                          },
                          50, &clock, 5));
    EXPECT_EQ((std::vector<int>{ID_DISCONNECTION_NOTIFICATION}), serverIds);
    // The side that closed gets no packet about its own action.
    EXPECT_TRUE(client.TakePackets().empty());

    // A peer that falls silent: a reliable keep-alive after 5 s, then lost 10 s after the last word.
    ManualPeer quiet(clock);
    ASSERT_TRUE(ConnectPeers(quiet, server));
    // Lets the handshake finish on both sides before the silence is measured.
    PumpUntil({&quiet.Peer(), &server.Peer()}, [] { return false; }, 5);
    server.TakePackets();
    const std::uint64_t silentFrom = clock.Milliseconds();
    std::uint64_t lostAfter = 0;
    // From here only the server is pumped, so nothing answers its keep-alive. The loop gives up
    // after 20 s.
    for (int step = 0; step < 200 && lostAfter == 0; ++step)
    {
        clock.AdvanceMilliseconds(100);
        server->Pump();
        for (const ReceivedPacket& packet : server.TakePackets())
            if (packet.Id() == ID_CONNECTION_LOST)
                lostAfter = clock.Milliseconds() - silentFrom;
    }
    EXPECT_GT(lostAfter, 10000u);
    // Time moves in steps of 100 ms, so two steps of delay are allowed.
    EXPECT_LE(lostAfter, 10200u);
}

TEST(KitConnections, UnconnectedPingsAreAnsweredWithPongs)
{
    ManualKitClock clock;
    ManualPeer server(clock), pinger(clock);
    ASSERT_TRUE(pinger->PingUnconnected("127.0.0.1", server.Port(), false, 0));
    PumpUntil({&pinger.Peer(), &server.Peer()}, [] { return false; }, 3);
    // The ping is also reported to the server's application, though no connection exists.
    EXPECT_EQ((std::vector<int>{ID_UNCONNECTED_PING}), Ids(server.TakePackets()));
    const std::vector<ReceivedPacket> pongs = pinger.TakePackets();
    ASSERT_EQ(1u, pongs.size());
    EXPECT_EQ(ID_UNCONNECTED_PONG, pongs[0].Id());
    // One byte of identifier and an 8-byte time; the sender's GUID comes in the packet's own field
    // instead of its data.
    EXPECT_EQ(9u, pongs[0].data.size());
    EXPECT_EQ(server.Address(), pongs[0].sender);
    EXPECT_EQ(server->GetGuidFromAddress(SystemAddress()), pongs[0].guid);
}

// A stranger's pings are always answered, but the notices for the application stop at the queue
// limit while it does not read, and are not queued at all for an application that drops them.
TEST(KitConnections, PingNoticesWaitOnlyUpToTheQueueLimit)
{
    for (bool reported : {true, false})
    {
        ManualKitClock clock;
        ManualPeer server(clock);
        // The settings are changed as a copy, so the others keep their values.
        RakPeerSettings settings = server->GetSettings();
        settings.reportUnconnectedPings = reported;
        server->SetSettings(settings);
        RawSocket stranger;
        Bytes ping{ID_UNCONNECTED_PING, 0, 0, 0, 0, 0, 0, 0, 1};
        const Bytes magic = Magic();
        ping.insert(ping.end(), magic.begin(), magic.end());
        // Exceeds the limit by 200, so a queue without a limit would show a larger count at the
        // end.
        const int pings = RakPeer::kMaxQueuedBeforeOfflineDropped + 200;
        std::size_t pongs = 0;
        for (int i = 0; i < pings; ++i)
        {
            stranger.Send(ping, server.Address());
            // Pumps after every 50 pings and after the last, so that unread datagrams do not
            // overflow a socket buffer and make the pong count fall short.
            if (i % 50 == 49 || i + 1 == pings)
            {
                server->Pump();
                pongs += stranger.ReceiveAll().size();
            }
        }
        EXPECT_EQ(static_cast<std::size_t>(pings), pongs);
        // The server's packets are taken only here, so the queue had every chance to grow past its
        // limit.
        EXPECT_EQ(reported ? static_cast<std::size_t>(RakPeer::kMaxQueuedBeforeOfflineDropped) : 0u,
                  server.TakePackets().size());
    }
}
}
