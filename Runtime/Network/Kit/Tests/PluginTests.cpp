/*
 * Drives the database, NAT punch-through and NAT type detection plugins through peers that are
 * pumped by hand under a manual clock. A test connects its peers, attaches the plugin, then checks
 * the messages the plugin sends and its reaction to ones built here byte by byte. The table reader
 * is tested on bytes alone, without peers. Taking packets empties a peer's queue, so the pumping
 * loops collect what they need as they go. Plugins are detached before they go out of scope, since
 * the peer they were attached to is destroyed after them.
 */
#include "Runtime/Network/Kit/LightweightDatabase.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/Kit/NatTypeDetectionClient.h"
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/Kit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace
{
typedef std::vector<std::uint8_t> Bytes;
// Row updates and table queries carry these three bytes straight after the message ID; a row
// removal takes no marker.
const std::uint8_t kMarker[3] = {2, 0, 0};

// Keeps arrival order and duplicates, so the size of the result tells how often a message came.
std::vector<ReceivedPacket> WithId(const std::vector<ReceivedPacket>& packets, std::uint8_t id)
{
    std::vector<ReceivedPacket> found;
    for (const ReceivedPacket& packet : packets)
        if (packet.Id() == id)
            found.push_back(packet);
    return found;
}

// Pumps both peers until the receiver holds a packet with the ID; that packet.
bool AwaitPacket(ManualPeer& sender, ManualPeer& receiver, std::uint8_t id, ReceivedPacket* out)
{
    // Needed besides the return value because pumping can also end at its limit; in that case the
    // output packet is left as it was.
    bool found = false;
    PumpUntil({&sender.Peer(), &receiver.Peer()}, [&] {
        // The whole queue is taken on each round, so packets with other IDs are lost to the
        // caller. The first match is kept and later ones do not overwrite it.
        for (const ReceivedPacket& packet : receiver.TakePackets())
            if (!found && packet.Id() == id)
            {
                *out = packet;
                found = true;
            }
        return found;
    }, 100);
    return found;
}

// ---- Lightweight database messages ------------------------------------------------------------

TEST(LightweightDatabase, MessagesCarryTheirFieldsAndNeedATableAndAPeer)
{
    ManualKitClock clock;
    ManualPeer server(clock), client(clock);
    ASSERT_TRUE(ConnectPeers(client, server));
    server.TakePackets();
    LightweightDatabaseClient database;
    // Even with a table name and a connected server the call fails, because the plugin has no peer
    // to send through yet.
    EXPECT_FALSE(database.SendRowRemoval("Shooter", nullptr, 1, server.Address(), false)) << "not attached";
    client->AttachPlugin(&database);

    const RowUpdateCell cells[2] = {{"Game name", DataCell::Text("arena")}, {"Port", DataCell::Number(25000)}};
    // Attached now, so these three are refused for their arguments: an empty table name twice,
    // then an update with no cells.
    EXPECT_FALSE(database.SendRowUpdate(kMarker, "", nullptr, 1, false, 0, cells, 2, server.Address(), false));
    EXPECT_FALSE(database.SendTableQuery(kMarker, "", nullptr, {}, {}, server.Address(), false));
    EXPECT_FALSE(database.SendRowUpdate(kMarker, "Shooter", nullptr, 1, false, 0, cells, 0, server.Address(), false));
    ASSERT_TRUE(database.SendRowRemoval("Shooter", nullptr, 0xFFFFFFFFu, server.Address(), false));
    ASSERT_TRUE(database.SendRowUpdate(kMarker, "Shooter", nullptr, 1, true, 7, cells, 2, server.Address(), false));
    ASSERT_TRUE(database.SendTableQuery(kMarker, "Shooter", nullptr, {}, {}, server.Address(), false));

    // Filled over several rounds and then read by position: removal, update, query, in the order
    // they were sent. Had a refused call sent something, it would stand ahead of the removal.
    std::vector<ReceivedPacket> got;
    PumpUntil({&client.Peer(), &server.Peer()}, [&] {
        for (const ReceivedPacket& packet : server.TakePackets())
            got.push_back(packet);
        return got.size() >= 3;
    }, 100);
    ASSERT_EQ(3u, got.size()) << "the refused messages sent nothing";

    StringCompressor& strings = StringCompressor::Instance();
    std::string text;
    {
        BitStream in(got[0].data.data(), got[0].data.size(), false);
        std::uint8_t id = 0;
        // Starts as the opposite of the expected value, so the check cannot pass on a flag that
        // was never read.
        bool hasPassword = true;
        std::uint32_t row = 0;
        // The fields have no tags and are known only by their order, so the chain stops at the
        // first failed read instead of misreading the rest.
        ASSERT_TRUE(in.Read(&id) && strings.DecodeString(&text, 32, &in) && in.Read(&hasPassword) && in.Read(&row));
        EXPECT_EQ(ID_DATABASE_REMOVE_ROW, id);
        EXPECT_EQ("Shooter", text);
        EXPECT_FALSE(hasPassword);
        EXPECT_EQ(0xFFFFFFFFu, row) << "row identifier -1 goes out as all ones";
    }
    {
        BitStream in(got[1].data.data(), got[1].data.size(), false);
        std::uint8_t id = 0, marker[3] = {}, mode = 0, count = 0, type = 0;
        bool hasPassword = true, hasRow = false;
        std::uint32_t row = 0;
        // The order is ID, marker, table name, password flag, mode, row flag, row ID and cell
        // count. The name is decoded with the limit of 32 it is encoded with; the column names
        // below use 64.
        ASSERT_TRUE(in.Read(&id) && in.ReadBytes(marker, 3) && strings.DecodeString(&text, 32, &in) &&
                    in.Read(&hasPassword) && in.Read(&mode) && in.Read(&hasRow) && in.Read(&row) && in.Read(&count));
        EXPECT_EQ(ID_DATABASE_UPDATE_ROW, id);
        EXPECT_EQ(Bytes(kMarker, kMarker + 3), Bytes(marker, marker + 3));
        EXPECT_EQ(1, mode);
        EXPECT_EQ(7u, row);
        ASSERT_EQ(2, count);
        DataCell cell;
        // A cell is its column name, a type byte and then the value, which cannot be read without
        // that type. The same cell object is read into twice, so the second read has to replace
        // the text left by the first.
        ASSERT_TRUE(strings.DecodeString(&text, 64, &in) && in.Read(&type) && cell.Read(in, type));
        EXPECT_EQ("Game name", text);
        EXPECT_TRUE(cell == DataCell::Text("arena"));
        ASSERT_TRUE(strings.DecodeString(&text, 64, &in) && in.Read(&type) && cell.Read(in, type));
        EXPECT_TRUE(cell == DataCell::Number(25000));
    }
    EXPECT_EQ(ID_DATABASE_QUERY_REQUEST, got[2].Id());
    // ID, marker, table, no password, no columns, filters or rows.
    BitStream expected;
    expected.Write(static_cast<std::uint8_t>(ID_DATABASE_QUERY_REQUEST));
    expected.WriteBytes(kMarker, 3);
    strings.EncodeString("Shooter", 32, &expected);
    // A password flag is a single bit, and the three zero counts follow it without alignment.
    // Building the expected stream with the same writes and comparing whole bytes also catches a
    // shifted or surplus field.
    expected.Write0();
    expected.Write(static_cast<std::uint8_t>(0));
    expected.Write(static_cast<std::uint8_t>(0));
    expected.Write(static_cast<std::uint8_t>(0));
    EXPECT_EQ(Bytes(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()), got[2].data);
    client->DetachPlugin(&database);
}

// Row 3 fills every column. Row 4 has just an empty cell in column 1, so a reader must tell a cell
// that is absent from one that is present but empty.
DatabaseTable SampleTable()
{
    DatabaseTable table;
    table.columns = {{"Game name", kDataCellText}, {"Port", kDataCellNumeric}, {"IP address", kDataCellBinary}};
    DatabaseTable::Row row;
    row.rowID = 3;
    // Cells are keyed by column index, not by name. The binary one is 16 bytes: eight characters
    // of a dotted address and eight zeros.
    row.cells = {{0, DataCell::Text("arena")}, {1, DataCell::Number(25000)},
                 {2, DataCell::Binary(Bytes{'1', '0', '.', '0', '.', '0', '.', '2', 0, 0, 0, 0, 0, 0, 0, 0})}};
    table.rows.push_back(row);
    row.rowID = 4;
    row.cells = {{1, DataCell()}};
    table.rows.push_back(row);
    return table;
}

// The bit stream is rounded up to whole bytes, the form in which ReadTable takes it.
Bytes Serialized(const DatabaseTable& table)
{
    BitStream stream;
    table.Write(stream);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(LightweightDatabase, ReadsATableAndRefusesOneThatBreaksItsLimitsOrItsBytes)
{
    const Bytes good = Serialized(SampleTable());
    DatabaseTable table;
    ASSERT_TRUE(LightweightDatabaseClient::ReadTable(good.data(), good.size(), table));
    ASSERT_EQ(3u, table.columns.size());
    ASSERT_EQ(2u, table.rows.size());
    EXPECT_EQ(3u, table.rows[0].rowID);
    // ASSERT guards the dereference on the next line: Cell returns null for a column the row does
    // not have, as row 4 shows for column 0.
    ASSERT_NE(nullptr, table.rows[0].Cell(2));
    EXPECT_EQ(16u, table.rows[0].Cell(2)->binary.size());
    EXPECT_EQ(nullptr, table.rows[1].Cell(0));
    EXPECT_TRUE(table.rows[1].Cell(1)->isEmpty);

    // A column count followed by nothing but zero bytes. 10001 columns come with 20,002 bytes, two
    // for each, so the count itself is on trial; 5000 columns come with 8, so the shortage is.
    auto withCount = [](std::uint32_t value, std::size_t padBytes) {
        BitStream stream;
        stream.Write(value);
        stream.PadWithZeroToByteLength(4 + padBytes);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    // The sample's columns are 0 to 2, which makes 3 the first index outside them.
    DatabaseTable outsideColumn = SampleTable();
    outsideColumn.rows[1].cells = {{3, DataCell::Number(1)}};
    // One binary column, one row whose cell claims 5,000,000 bytes with 64 left.
    BitStream claim;
    // Written by hand in the order the reader expects: column count, name and type, then row
    // count, row ID, cell count, column index, the empty flag as a clear bit, and the length.
    // Everything before the length is valid, so the length is what gets the table refused.
    claim.Write(static_cast<std::uint32_t>(1));
    StringCompressor::Instance().EncodeString("IP address", 32, &claim);
    claim.Write(static_cast<std::uint8_t>(kDataCellBinary));
    claim.Write(static_cast<std::uint32_t>(1));
    claim.Write(static_cast<std::uint32_t>(0));
    claim.Write(static_cast<std::uint32_t>(1));
    claim.Write(static_cast<std::uint32_t>(0));
    claim.Write0();
    claim.Write(static_cast<std::uint32_t>(5000000));
    // The size is taken before the padding is added, which leaves exactly 64 bytes behind the
    // claimed 5,000,000.
    claim.PadWithZeroToByteLength(claim.GetNumberOfBytesUsed() + 64);

    const struct
    {
        const char* name;
        Bytes bytes;
    } bad[] = {
        {"10001 columns", withCount(10001, 10001 * 2)},
        {"columns beyond the bytes", withCount(5000, 8)},
        {"truncated table", Bytes(good.begin(), good.end() - 3)},
        {"cell in a column that does not exist", Serialized(outsideColumn)},
        {"binary cell longer than the bytes", Bytes(claim.GetData(), claim.GetData() + claim.GetNumberOfBytesUsed())},
        {"empty", Bytes()},
    };
    for (const auto& entry : bad)
    {
        // A fresh table per entry shows that a failed read leaves nothing behind, even for the
        // truncated table, whose columns are still intact when the bytes run out.
        DatabaseTable read;
        EXPECT_FALSE(LightweightDatabaseClient::ReadTable(entry.bytes.data(), entry.bytes.size(), read)) << entry.name;
        EXPECT_TRUE(read.columns.empty() && read.rows.empty()) << entry.name;
    }
}

// ---- NAT punch-through --------------------------------------------------------------------------

// The facilitator's schedule for one peer: the time stamp, 66, session, target, 10 internal
// addresses, the target's GUID and whether the receiver started it.
void Schedule(BitStream& stream, std::uint64_t when, std::uint16_t session, const SystemAddress& target,
                   const std::vector<SystemAddress>& internal, const RakNetGUID& guid, bool started)
{
    // The time stamp must come first, ahead of the message's own ID. The peers in these tests
    // share one clock, so the time can be compared directly with its readings.
    stream.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
    stream.Write(when);
    stream.Write(static_cast<std::uint8_t>(ID_NAT_PUNCH_SCHEDULE));
    stream.Write(session);
    BitStreamWriteSystemAddress(stream, target);
    // The message has a fixed number of address slots: with five addresses given, the other five
    // are written as unset ones. Addresses beyond the last slot would be left out.
    for (int i = 0; i < NatPunchthroughClient::kInternalAddresses; ++i)
        BitStreamWriteSystemAddress(stream, i < static_cast<int>(internal.size()) ? internal[i] : SystemAddress());
    BitStreamWriteGUID(stream, guid);
    stream.Write(started);
}

// The clock stands first because both peers are built from it.
struct PunchFixture
{
    ManualKitClock clock;
    ManualPeer facilitator{clock};
    ManualPeer client{clock};
    NatPunchthroughClient punch;

    // A method and not a constructor because ASSERT_TRUE needs a function returning void. A
    // failure here returns from Connect only, not from the test that called it.
    void Connect()
    {
        ASSERT_TRUE(ConnectPeers(client, facilitator));
        facilitator.TakePackets();
        client->AttachPlugin(&punch);
    }
    // Runs before any member is destroyed. The plugin is the last member and so dies before the
    // client, which would otherwise keep a pointer to it.
    ~PunchFixture() { client->DetachPlugin(&punch); }
};

TEST(NatPunchthrough, UnansweredPunchTriesEveryAddressOnScheduleThenReportsFailureOnce)
{
    PunchFixture f;
    f.Connect();
    const RakNetGUID target(0x1234);
    // A request goes to the facilitator with the target's GUID.
    ASSERT_TRUE(f.punch.StartPunchthrough(target, f.facilitator.Address()));
    ReceivedPacket request;
    ASSERT_TRUE(AwaitPacket(f.client, f.facilitator, ID_NAT_PUNCHTHROUGH_REQUEST, &request));
    // One ID byte and the 8-byte GUID.
    ASSERT_EQ(9u, request.data.size());

    // Neither socket ever answers, which forces the punch through its full schedule to failure.
    RawSocket internalSocket, externalSocket;
    // Five milliseconds ahead, so the schedule reaches the client before the punch is due and the
    // first send falls on a known time.
    const std::uint64_t start = f.clock.Milliseconds() + 5;
    BitStream schedule;
    Schedule(schedule, start, 7, externalSocket.Address(), std::vector<SystemAddress>(5, internalSocket.Address()),
             target, true);
    f.facilitator->Send(schedule, HIGH_PRIORITY, RELIABLE_ORDERED, 0, f.client.Address(), false);
    int internalSends = 0, externalSends = 0;
    std::uint64_t failedAt = 0;
    int failures = 0;
    // Steps of 1 ms. By the sum below the failure is due 135 + 30 + 700 + 100 + 100 = 1065 ms
    // after the start, at about 1070 in this loop; the other 330 ms or so would expose a second
    // report or a late send.
    for (int ms = 0; ms < 1400; ++ms)
    {
        f.facilitator->Pump();
        f.client->Pump();
        for (const ReceivedPacket& packet : WithId(f.client.TakePackets(), ID_NAT_PUNCHTHROUGH_FAILED))
        {
            ++failures;
            failedAt = f.clock.Milliseconds();
            EXPECT_EQ((Bytes{ID_NAT_PUNCHTHROUGH_FAILED, 1}), packet.data) << "we started it";
            EXPECT_EQ(externalSocket.Address(), packet.sender);
        }
        // Adds 1 for a datagram whose first two bytes are both the internal out-of-band ID, and 0
        // for anything else.
        for (const Bytes& datagram : internalSocket.ReceiveAll())
            internalSends += datagram[0] == ID_OUT_OF_BAND_INTERNAL && datagram[1] == ID_OUT_OF_BAND_INTERNAL;
        // The external gaps, 14 of 50 ms and one of 100, separate 16 sends. Half of them go to
        // another port, so this socket sees 8.
        externalSends += static_cast<int>(externalSocket.ReceiveAll().size());
        // Moves the clock only after both peers were pumped and read, so the recorded failure time
        // is the millisecond in which the client reported it.
        f.clock.AdvanceMilliseconds(1);
    }
    EXPECT_EQ(10, internalSends) << "5 internal addresses, 2 sends each";
    EXPECT_EQ(8, externalSends) << "8 sends to the target's port";
    EXPECT_EQ(1, failures);
    // 9 gaps of 15 ms, the 30 ms pause, 15 gaps of 50 ms, one of 100 ms between the ports, 100 ms.
    EXPECT_EQ(start + 9 * 15 + 30 + 14 * 50 + 100 + 100, failedAt);
    EXPECT_FALSE(f.punch.IsPunching());
    // The loop never took the facilitator's packets, so every ready message of the run is still
    // queued here, and there must be exactly one.
    EXPECT_EQ(1u, WithId(f.facilitator.TakePackets(), ID_NAT_CLIENT_READY).size()) << "the client is free again";
}

TEST(NatPunchthrough, TwoScheduledPeersReachEachOtherAndStrayOrForgedMessagesChangeNothing)
{
    ManualKitClock clock;
    ManualPeer facilitator(clock), a(clock), b(clock), stranger(clock);
    ASSERT_TRUE(ConnectPeers(a, facilitator));
    ASSERT_TRUE(ConnectPeers(b, facilitator));
    // The stranger gets a real connection to A, so its forged schedule arrives as an ordinary
    // message and can be turned down only for its sender.
    ASSERT_TRUE(ConnectPeers(stranger, a));
    facilitator.TakePackets();
    a.TakePackets();
    NatPunchthroughClient punchA, punchB;
    a->AttachPlugin(&punchA);
    b->AttachPlugin(&punchB);
    // Asked with an unset address, a peer gives its own GUID.
    const RakNetGUID guidA = a->GetGuidFromAddress(SystemAddress());
    const RakNetGUID guidB = b->GetGuidFromAddress(SystemAddress());

    // A schedule from anyone but the facilitator is not obeyed.
    punchA.SetFacilitator(facilitator.Address());
    BitStream forged, toA, toB;
    // Complete and due at once: if A obeyed it, it would be punching within the rounds pumped
    // below.
    Schedule(forged, clock.Milliseconds(), 9, b.Address(), {b.Address()}, guidB, true);
    stranger->Send(forged, HIGH_PRIORITY,
                   RELIABLE_ORDERED, 0, a.Address(), false);
    // The condition never holds, so this runs to its limit of 10 and gives the message time to
    // arrive before the check that nothing happened.
    PumpUntil({&stranger.Peer(), &a.Peer()}, [&] { a.TakePackets(); return false; }, 10);
    EXPECT_FALSE(punchA.IsPunching());

    // The facilitator schedules both; A's punch is far in the future so that B starts.
    punchB.SetFacilitator(facilitator.Address());
    const std::uint64_t now = clock.Milliseconds();
    // 100,000 ms ahead, while the last loop moves the clock 1 ms a round for at most 400 rounds. A
    // therefore never reaches its own start and can succeed only by answering B.
    Schedule(toA, now + 100000, 5, b.Address(), {}, guidB, true);
    facilitator->Send(toA, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                      a.Address(), false);
    PumpUntil({&facilitator.Peer(), &a.Peer()}, [&] { a.TakePackets(); return punchA.IsPunching(); }, 50);
    ASSERT_TRUE(punchA.IsPunching());
    // An establish message of another session, even from the target, leaves A's punch alone.
    const std::uint8_t otherSession[3] = {ID_NAT_ESTABLISH_UNIDIRECTIONAL, 0, 6};
    // Session 6, high byte first, while A was scheduled for session 5. It goes out of band because
    // A and B have no connection to each other.
    ASSERT_TRUE(b->SendOutOfBand("127.0.0.1", a.Port(), otherSession, 3));
    PumpUntil({&b.Peer(), &a.Peer()}, [&] { a.TakePackets(); return false; }, 10);
    // The schedule gave A no internal addresses, so it is already in the external stage although
    // its start lies far ahead.
    EXPECT_EQ(NatPunchthroughClient::kPunchingExternal, punchA.GetMode());

    // Same session 5 as A's schedule, but due now and marked as not started by the receiver.
    Schedule(toB, now, 5, a.Address(), {a.Address()}, guidA, false);
    facilitator->Send(toB, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                      b.Address(), false);
    std::vector<ReceivedPacket> atA, atB;
    // Both queues are drained in every round, even after one side has succeeded, so a second
    // report arriving before the loop ends would be counted below.
    PumpUntil({&facilitator.Peer(), &a.Peer(), &b.Peer()}, [&] {
        for (const ReceivedPacket& packet : WithId(a.TakePackets(), ID_NAT_PUNCHTHROUGH_SUCCEEDED))
            atA.push_back(packet);
        for (const ReceivedPacket& packet : WithId(b.TakePackets(), ID_NAT_PUNCHTHROUGH_SUCCEEDED))
            atB.push_back(packet);
        return !atA.empty() && !atB.empty();
    }, 400, &clock, 1);
    ASSERT_EQ(1u, atA.size());
    ASSERT_EQ(1u, atB.size());
    // The second byte repeats the schedule's started flag, 1 for A and 0 for B, and the packet's
    // sender is the address that was reached.
    EXPECT_EQ((Bytes{ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}), atA[0].data);
    EXPECT_EQ(b.Address(), atA[0].sender);
    EXPECT_EQ((Bytes{ID_NAT_PUNCHTHROUGH_SUCCEEDED, 0}), atB[0].data);
    EXPECT_EQ(a.Address(), atB[0].sender);
    EXPECT_FALSE(punchA.IsPunching());
    EXPECT_FALSE(punchB.IsPunching());
    a->DetachPlugin(&punchA);
    b->DetachPlugin(&punchB);
}

// ---- NAT type detection -------------------------------------------------------------------------

TEST(NatTypeDetection, AnswersTestOrdersAndEndsWithTheResultAndItsNotice)
{
    // Types 1 and 2 are followed by one more message to the service, types 3 and 4 by none.
    const struct
    {
        int type;
        bool notice;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& entry : cases)
    {
        ManualKitClock clock;
        ManualPeer service(clock), client(clock);
        ASSERT_TRUE(ConnectPeers(client, service));
        service.TakePackets();
        NatTypeDetectionClient detection;
        client->AttachPlugin(&detection);
        detection.StartDetection(service.Address());
        ASSERT_TRUE(detection.IsDetecting());
        ReceivedPacket request;
        ASSERT_TRUE(AwaitPacket(client, service, ID_NAT_TYPE_DETECTION_REQUEST, &request));
        BitStream in(request.data.data(), request.data.size(), false);
        // Skips the message ID. The starting flag after it is a single bit, so the port is not on
        // a byte boundary and has to be read through the stream.
        in.IgnoreBits(8);
        bool starting = false;
        std::uint16_t port = 0;
        ASSERT_TRUE(in.Read(&starting) && in.Read(&port));
        EXPECT_TRUE(starting);
        // The request tells the service which port the client's second socket listens on.
        EXPECT_EQ(detection.GetSecondPort(), port);

        // A test order names an address in the counted form: the answer comes from the peer's socket.
        RawSocket probe;
        BitStream order;
        // The same ID serves both ways: a request or notice from the client, a test order from the
        // service. The order holds a 16-bit character count of 9, the address text from a byte
        // boundary, then the port.
        order.Write(static_cast<std::uint8_t>(ID_NAT_TYPE_DETECTION_REQUEST));
        order.Write(static_cast<std::uint16_t>(9));
        order.AlignWriteToByteBoundary();
        order.WriteAlignedBytes(reinterpret_cast<const std::uint8_t*>("127.0.0.1"), 9);
        order.Write(probe.Address().port);
        service->Send(order, HIGH_PRIORITY, RELIABLE, 0, client.Address(), false);
        std::vector<Bytes> answers;
        PumpUntil({&service.Peer(), &client.Peer()}, [&] {
            client.TakePackets();
            for (const Bytes& datagram : probe.ReceiveAll())
                answers.push_back(datagram);
            return !answers.empty();
        }, 100);
        // The probe has no connection to the client, so a datagram arriving here shows that the
        // order was read correctly, text and port alike.
        ASSERT_EQ(1u, answers.size());
        ASSERT_EQ(9u, answers[0].size());
        EXPECT_EQ(3, answers[0][0]);

        const std::uint8_t result[2] = {ID_NAT_TYPE_DETECTION_RESULT, static_cast<std::uint8_t>(entry.type)};
        BitStream resultStream(const_cast<std::uint8_t*>(result), 2, true);
        service->Send(resultStream, HIGH_PRIORITY, RELIABLE, 0, client.Address(), false);
        ReceivedPacket reported;
        ASSERT_TRUE(AwaitPacket(service, client, ID_NAT_TYPE_DETECTION_RESULT, &reported));
        EXPECT_EQ((Bytes{ID_NAT_TYPE_DETECTION_RESULT, static_cast<std::uint8_t>(entry.type)}), reported.data);
        EXPECT_EQ(service.Address(), reported.sender);
        EXPECT_FALSE(detection.IsDetecting());
        ReceivedPacket notice;
        // For types 3 and 4 this pumps to its limit and returns false, which is how a missing
        // notice is shown. The first request was already taken above and cannot be mistaken for
        // it.
        EXPECT_EQ(entry.notice, AwaitPacket(client, service, ID_NAT_TYPE_DETECTION_REQUEST, &notice))
            << "type " << entry.type;
        client->DetachPlugin(&detection);
    }
}

TEST(NatTypeDetection, AZeroByteOnTheSecondSocketEndsWithTypeZeroAndOthersAreIgnored)
{
    ManualKitClock clock;
    ManualPeer service(clock), client(clock), stranger(clock);
    ASSERT_TRUE(ConnectPeers(client, service));
    // Connected to the client like the service is, so that the forged result differs from a real
    // one only in its sender.
    ASSERT_TRUE(ConnectPeers(stranger, client));
    NatTypeDetectionClient detection;
    client->AttachPlugin(&detection);
    detection.StartDetection(service.Address());
    client.TakePackets();
    // A result from someone who is not the service is not the detection's.
    const std::uint8_t forged[2] = {ID_NAT_TYPE_DETECTION_RESULT, 1};
    BitStream forgedStream(const_cast<std::uint8_t*>(forged), 2, true);
    stranger->Send(forgedStream, HIGH_PRIORITY, RELIABLE, 0, client.Address(), false);
    PumpUntil({&stranger.Peer(), &client.Peer()}, [&] { client.TakePackets(); return false; }, 10);
    EXPECT_TRUE(detection.IsDetecting());

    RawSocket sender;
    // One datagram has the right length but the wrong value, the other the right value but the
    // wrong length, so neither half of the condition is enough alone.
    sender.Send(Bytes{1}, SystemAddress::FromDotted("127.0.0.1", detection.GetSecondPort()));
    sender.Send(Bytes{0, 0}, SystemAddress::FromDotted("127.0.0.1", detection.GetSecondPort()));
    client.TakePackets();
    client.TakePackets();
    EXPECT_TRUE(detection.IsDetecting()) << "only a datagram of one zero byte ends it";
    sender.Send(Bytes{0}, SystemAddress::FromDotted("127.0.0.1", detection.GetSecondPort()));
    ReceivedPacket reported;
    // The service has sent no result: the packet is raised on the client's side by the zero byte,
    // in the same two-byte form as a real result, with type 0.
    ASSERT_TRUE(AwaitPacket(service, client, ID_NAT_TYPE_DETECTION_RESULT, &reported));
    EXPECT_EQ((Bytes{ID_NAT_TYPE_DETECTION_RESULT, 0}), reported.data);
    client->DetachPlugin(&detection);
}
}
