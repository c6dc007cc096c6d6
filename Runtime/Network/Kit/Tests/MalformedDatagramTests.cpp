// Datagrams that are wrong in every way a header can be: each is dropped from the point of the
// fault, counted by reason, and leaves what came before it and the connection standing.

#include "Runtime/Network/Kit/Tests/KitTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Feeds damaged datagrams to a server and checks what is delivered, which fault is counted and
// whether the connection lives on. The header tests take a good datagram or a fixed byte list,
// damage it where needed and hand it straight to the server's handler under the connected client's
// address. The offline, handshake and budget tests send their messages and then pump the server.
// Taking packets empties the server's queue, so connection events have to be taken before a test
// looks for what its own datagram caused.
typedef std::vector<std::uint8_t> Bytes;

// Members are built in this order and destroyed in reverse: the log capture starts before the
// peers exist and outlives them, and the clock is ready for the server and client that take it.
struct ConnectedServer
{
    ConnectedServer() : server(clock), client(server, clock)
    {
        // EXPECT and not ASSERT, because a failing ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(client.Connect());
        // Drops what connecting queued, so that Deliver reports just the packets its datagram
        // caused.
        server.TakePackets();
    }
    std::vector<int> Deliver(const Bytes& datagram)
    {
        // Goes round the socket: the bytes count as traffic of the client's connection, and the
        // results can be taken as soon as the call returns.
        server->HandleDatagram(datagram.data(), datagram.size(), client.Socket().Address());
        std::vector<int> ids;
        // The message {200, 1} yields 1. A packet of one byte has no second byte and yields 1000
        // plus its ID, which no data byte (0 to 255) can be mistaken for.
        for (const ReceivedPacket& packet : server.TakePackets())
            ids.push_back(packet.data.size() > 1 ? packet.data[1] : 1000 + packet.Id());
        return ids;
    }
    ScopedLogCapture log;
    ManualKitClock clock;
    ManualPeer server;
    FakeClient client;
};

struct Case
{
    const char* name;
    PacketReliability reliability;
    // Edits the datagram in place at fixed offsets, which hold only for the reliability given
    // beside it.
    std::function<void(Bytes&)> corrupt;
    std::vector<int> delivered;  // second byte of each delivered message; 1000 + ID for kit events
    // Looked for as a substring, so the recorded reason may have more text around it.
    const char* reason;
};

// Some of the values worked out: 0xA0 has 101 in its top three bits, which is reliability 5. Bytes
// 0x80, 0x84, 0x1E, lowest first, make 0x1E8480, or 2,000,000. The second ordered message starts
// at 24, and 1 flag byte, 2 length bytes, 3 number bytes and 3 index bytes put its channel at 33.
// A fault in the second message still lets the first through; one in the datagram header or the
// first message delivers nothing.
TEST(MalformedDatagrams, EachHeaderFieldWrong)
{
    // Two messages {200, 1} and {200, 2} after the 12-byte datagram header; the second message starts at
    // 17 when unreliable (3-byte headers), 20 when reliable (+ a 3-byte number) and 24 when ordered (+ a
    // 3-byte ordering index and the channel byte).
    const Case cases[] = {
        {"valid bit 0", UNRELIABLE, [](Bytes& d) { d[0] &= 0x7F; }, {}, "dhf.isValid==false"},
        {"reliability 5", UNRELIABLE, [](Bytes& d) { d[12] = 0xA0; }, {}, "CreateInternalPacketFromBitStream failed"},
        {"data length 0", UNRELIABLE, [](Bytes& d) { d[13] = d[14] = 0; }, {},
         "CreateInternalPacketFromBitStream failed"},
        {"data length past the end", UNRELIABLE, [](Bytes& d) { d[18] = 0xFF; }, {1},
         "CreateInternalPacketFromBitStream failed"},
        {"channel 40 in the second message", RELIABLE_ORDERED, [](Bytes& d) { d[33] = 40; }, {1},
         "internalPacket->orderingChannel >= NUMBER_OF_ORDERED_STREAMS"},
        {"reliable number a hole of two million ahead", RELIABLE, [](Bytes& d) { d[23] = 0x80; d[24] = 0x84; d[25] = 0x1E; },
         {1}, "holeCount > 1000000"},
        {"datagram number jumps far ahead", UNRELIABLE, [](Bytes& d) { d[11] = 0x40; }, {},
         "congestionManager.OnGotPacket failed"},
    };
    for (const Case& c : cases)
    {
        // A new connection for each case starts the malformed count at zero and keeps one case's
        // packet numbers from shifting the next one's.
        ConnectedServer fixture;
        Bytes datagram = fixture.client.BuildDatagram({{200, 1}, {200, 2}}, c.reliability);
        ASSERT_FALSE(datagram.empty());
        c.corrupt(datagram);
        EXPECT_EQ(c.delivered, fixture.Deliver(datagram)) << c.name;
        // One fault is one count: parsing stops there, so the bytes behind a bad header must not
        // add entries of their own.
        EXPECT_EQ(1u, fixture.server->GetMalformedLog().Total()) << c.name;
        EXPECT_EQ(1u, fixture.server->GetMalformedLog().Counts().begin()->second) << c.name;
        EXPECT_NE(std::string::npos, fixture.server->GetMalformedLog().Counts().begin()->first.find(c.reason))
            << c.name << ": " << fixture.server->GetMalformedLog().Counts().begin()->first;
        EXPECT_TRUE(fixture.log.Contains("from " + fixture.client.Socket().Address().ToString())) << c.name;
        EXPECT_TRUE(fixture.server->IsConnected(fixture.client.Socket().Address(), false, false)) << c.name;
    }
}

// The split header starts at 18: count in 18 to 21, ID in 22 and 23, index in 24 to 27, high byte
// first. Three parts are numbered 0 to 2, so a 3 in byte 27 is the first index out of range.
TEST(MalformedDatagrams, SplitHeadersThatDisagree)
{
    // A reliable 3000-byte message in parts; a split header is count (4 bytes), ID (2), index (4)
    // after the 3-byte message header and the 3-byte reliable number.
    const Case cases[] = {
        {"index not below the count", RELIABLE, [](Bytes& d) { d[27] = 3; }, {}, "split packet inconsistent"},
        {"count 0xFFFFFFFF", RELIABLE, [](Bytes& d) { d[18] = d[19] = d[20] = d[21] = 0xFF; }, {},
         "split packet inconsistent"},
        {"count 0", RELIABLE, [](Bytes& d) { d[18] = d[19] = d[20] = d[21] = 0; }, {}, "split packet inconsistent"},
    };
    for (const Case& c : cases)
    {
        ConnectedServer fixture;
        Bytes big(3000, 7);
        big[0] = 200;
        // The length is given in bits, 24,000 here. The datagrams come out of the Update call
        // below.
        fixture.client.Layer().Send(big.data(), big.size() * 8, IMMEDIATE_PRIORITY, RELIABLE, 0,
                                    fixture.clock.Microseconds());
        std::vector<Bytes> parts;
        // The callback copies the datagrams instead of sending them, so that one can be damaged
        // before the server sees it.
        fixture.client.Layer().Update(fixture.clock.Microseconds(), [&](const std::uint8_t* data, std::size_t length) {
            parts.emplace_back(data, data + length);
        });
        ASSERT_EQ(3u, parts.size());
        // Just the first part is damaged. The other two arrive intact and must not raise the count
        // above one.
        c.corrupt(parts[0]);
        for (const Bytes& part : parts)
            fixture.Deliver(part);
        EXPECT_EQ(1u, fixture.server->GetMalformedLog().Total()) << c.name;
        EXPECT_NE(std::string::npos, fixture.server->GetMalformedLog().Counts().begin()->first.find(c.reason)) << c.name;
        EXPECT_TRUE(fixture.server.TakePackets().empty()) << c.name;
    }
}

// 0xC0 opens an ACK and 0xA0 a NAK. Both carry one range from 0x0C to 0x0A, 12 down to 10. The
// third list announces five ranges and ends after one more byte.
TEST(MalformedDatagrams, BackwardsRangesReportATamperedPacket)
{
    const Bytes acks = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x0A, 0x00, 0x00};
    const Bytes naks = {0xA0, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x0A, 0x00, 0x00};
    const Bytes unreadable = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x05, 0x01};
    const std::pair<Bytes, const char*> cases[] = {{acks, "incomingAcks minIndex > maxIndex"},
                                                    {naks, "incomingNAKs minIndex>maxIndex"},
                                                    {unreadable, "incomingAcks.Deserialize failed"}};
    for (const auto& c : cases)
    {
        ConnectedServer fixture;
        // The value over 1000 is a one-byte event: unlike a bad message header, a bad range is
        // reported to the user.
        EXPECT_EQ((std::vector<int>{1000 + ID_MODIFIED_PACKET}), fixture.Deliver(c.first)) << c.second;
        EXPECT_EQ(1u, fixture.server->GetMalformedLog().Total());
        EXPECT_NE(std::string::npos, fixture.server->GetMalformedLog().Counts().begin()->first.find(c.second));
    }
}

TEST(MalformedDatagrams, EveryTruncationOfAGoodDatagram)
{
    ConnectedServer fixture;
    const Bytes datagram = fixture.client.BuildDatagram({{200, 1}, {200, 2}}, UNRELIABLE);
    ASSERT_EQ(22u, datagram.size());
    // The first message ends at 12 + 3 + 2 = 17 and the second at 22, so cuts 17 to 21 leave one
    // whole message. One connection serves for every cut because unreliable messages carry no
    // number that would mark them as repeats.
    for (std::size_t cut = 0; cut <= datagram.size(); ++cut)
    {
        const Bytes truncated(datagram.begin(), datagram.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::vector<int> expected = cut == datagram.size() ? std::vector<int>{1, 2}
                                          : cut >= 17            ? std::vector<int>{1}
                                                                 : std::vector<int>{};
        EXPECT_EQ(expected, fixture.Deliver(truncated)) << cut;
    }
    EXPECT_TRUE(fixture.server->IsConnected(fixture.client.Socket().Address(), false, false));

    // The largest datagram UDP carries, of garbage after a valid header bit.
    Bytes huge(65507, 0x5A);
    // 0x80 sets the valid bit but neither the ACK nor the NAK bit, so the filler is parsed as
    // messages.
    huge[0] = 0x80;
    EXPECT_TRUE(fixture.Deliver(huge).empty());
    EXPECT_TRUE(fixture.server->IsConnected(fixture.client.Socket().Address(), false, false));
}

TEST(MalformedDatagrams, OfflineMessagesWithAWrongMagicOrLength)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    RawSocket stranger;
    Bytes ping{ID_UNCONNECTED_PING, 0, 0, 0, 0, 0, 0, 0, 1};
    const Bytes magic = Magic();
    ping.insert(ping.end(), magic.begin(), magic.end());
    Bytes badMagic = OpenConnectionRequest(kKitProtocolVersion, 5, 600);
    // A single flipped bit in an otherwise well-formed request has to be enough for silence.
    badMagic[12] ^= 1;
    Bytes shortPing(ping.begin(), ping.end() - 1);
    Bytes longPing = ping;
    longPing.push_back(0);
    const Bytes cases[] = {badMagic, shortPing, longPing, Bytes{ID_OPEN_CONNECTION_REQUEST, 11}, Bytes{1},
                           Bytes(65507, 0)};
    for (const Bytes& datagram : cases)
    {
        stranger.Send(datagram, server.Address());
        server->Pump();
        EXPECT_TRUE(stranger.ReceiveAll().empty()) << datagram.size();
        EXPECT_TRUE(server.TakePackets().empty());
    }
    EXPECT_EQ(0u, server->GetConnectionCount());
    // The undamaged ping shows that the silence before came from the damage and not from a server
    // that had stopped answering.
    stranger.Send(ping, server.Address());
    server->Pump();
    EXPECT_EQ(1u, stranger.ReceiveAll().size());  // the good ping is answered
}

TEST(MalformedDatagrams, ConnectionMessagesShortOfTheirFullLength)
{
    ManualKitClock clock;
    ManualPeer server(clock);
    FakeClient client(server, clock);
    ASSERT_TRUE(client.OpenConnection());
    Bytes request{ID_CONNECTION_REQUEST};
    const Bytes magic = Magic();
    request.insert(request.end(), magic.begin(), magic.end());
    // The GUID goes out high byte first, with shifts from 56 down to 0.
    for (int i = 7; i >= 0; --i)
        request.push_back(static_cast<std::uint8_t>(client.Guid() >> (8 * i)));
    client.SendMessage(request, RELIABLE);
    server->Pump();
    client.ReceiveMessages();

    Bytes answer(67, 0);
    answer[0] = ID_NEW_INCOMING_CONNECTION;
    // 66 of the 67 bytes. This and the 68-byte message below are each counted as malformed, and
    // neither completes the connection.
    client.SendMessage(Bytes(answer.begin(), answer.end() - 1));
    Bytes accepted(68, 0);
    accepted[0] = ID_CONNECTION_REQUEST_ACCEPTED;
    client.SendMessage(accepted);
    server->Pump();
    EXPECT_FALSE(server->IsConnected(client.Socket().Address(), false, false));
    EXPECT_TRUE(server.TakePackets().empty());
    EXPECT_EQ(2u, server->GetMalformedLog().Total());
    // The refusals did not spoil the handshake: the full 67 bytes still complete it.
    client.SendMessage(answer);
    server->Pump();
    EXPECT_TRUE(server->IsConnected(client.Socket().Address(), false, false));
}
}

namespace
{
// A peer that leaves a gap and keeps sending holds the receiver's data past its budget: it is cut off.
TEST(MalformedDatagrams, HoldingPastTheBudgetEndsTheConnection)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    // The last argument, 3000, is the budget for held data in bytes.
    ManualPeer server(clock, 8, nullptr, 0, 3000);
    FakeClient client(server, clock);
    ASSERT_TRUE(client.Connect());
    server.TakePackets();
    client.BuildDatagram({Bytes(1000, 200)}, RELIABLE_ORDERED);  // never sent: the gap
    // These messages cannot be delivered before the unsent one. The fourth brings the held payload
    // to 4000 bytes, past the budget of 3000.
    for (int i = 0; i < 5; ++i)
        client.SendDatagram(client.BuildDatagram({Bytes(1000, 201)}, RELIABLE_ORDERED));
    server->Pump();
    std::vector<int> ids;
    for (const ReceivedPacket& packet : server.TakePackets())
        ids.push_back(packet.Id());
    // The loss is the only packet: none of the held messages is handed over when the connection
    // ends.
    EXPECT_EQ((std::vector<int>{ID_CONNECTION_LOST}), ids);
    EXPECT_FALSE(server->IsConnected(client.Socket().Address(), true, true));
    ASSERT_EQ(1u, server->GetMalformedLog().Total());
    EXPECT_EQ(1u, server->GetMalformedLog().Count("held data over the connection's budget"));
}
}
