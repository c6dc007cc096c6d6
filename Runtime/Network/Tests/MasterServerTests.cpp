// The master server client against a kit peer playing the master server on loopback: registration
// (connect first, then the row), automatic updates, the identifier, host-list replies, and the
// messages only the master server may send.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Plays the master server by hand: a kit peer records what the client sends and answers with bytes
// the tests write, so the message layout is checked along with the client's behaviour.
// MasterServerSession steps both ends in Run and gathers arrivals in atMaster; tests wait with Has
// and remove messages with Take, so that a later wait cannot be met by an old message. Answers go
// to the sender of a recorded message, because rows come from the game server's peer and queries
// from another one. ReadRowUpdate decodes rows; HostRow and Slots build host-list replies.
typedef std::vector<std::uint8_t> Bytes;
typedef ServiceReceived Received;

struct MasterServerSession
{
    ManualKitClock clock;
    TestManager server{clock, 2};
    ServicePeer master{clock};
    EventRecorder events;
    MasterServerInterface* masterServer;
    // Messages in order of arrival. Run only appends to it; Take removes.
    std::vector<Received> atMaster;

    MasterServerSession()
    {
        masterServer = InstallMasterServerClient(server, events, "127.0.0.1:" + std::to_string(master.Port()));
    }
    ~MasterServerSession()
    {
        RemoveMasterServerClient(server, masterServer);
    }
    SystemAddress MasterAddress() { return master.peer.GetBoundAddress(); }
    // Frames of the manager and the master server client until done (10 ms apart).
    bool Run(const std::function<bool()>& done, int rounds = 300)
    {
        for (int i = 0; i < rounds; ++i)
        {
            server->NetworkUpdate();
            masterServer->NetworkUpdate();
            // Pumped and drained before the condition is tested, so the condition already sees
            // what arrived in this round.
            master.peer.Pump();
            master.Drain(atMaster);
            if (done())
                return true;
            clock.AdvanceMilliseconds(10);
        }
        return false;
    }
    // Returns the messages whose first byte is the given id and keeps the rest, both in order of
    // arrival. With 75, 76, 76 recorded, Take(76) returns two and leaves one. Nothing found gives
    // an empty vector, so callers index [0] only after Has was true. Each recorded message must
    // hold at least one byte.
    std::vector<Received> Take(std::uint8_t id)
    {
        std::vector<Received> found, rest;
        for (Received& entry : atMaster)
            (entry.data[0] == id ? found : rest).push_back(entry);
        atMaster = rest;
        return found;
    }
    bool Has(std::uint8_t id) const
    {
        for (const Received& entry : atMaster)
            if (entry.data[0] == id)
                return true;
        return false;
    }
};

// row means something only when hasRow is true. The cells keep the order of the message, so tests
// can address them by index and check their names.
struct RowUpdate
{
    std::string table;
    bool hasRow = false;
    std::uint32_t row = 0;
    std::vector<std::pair<std::string, DataCell>> cells;
};

// Takes the fields strictly in the order of the message, since nothing in it marks where one ends;
// a change in the client's layout shows up as failed reads here. Failures are reported with
// EXPECT, so the caller still gets an update, perhaps half filled.
RowUpdate ReadRowUpdate(const Bytes& data)
{
    RowUpdate update;
    BitStream in(const_cast<std::uint8_t*>(data.data()), data.size(), false);
    StringCompressor& strings = StringCompressor::Instance();
    std::uint8_t marker[3], mode = 0, count = 0;
    // Starts as true, and mode as 0, so that the checks below also fail when the values were never
    // read.
    bool password = true;
    // Skips the message id, by which the caller has already picked this message.
    in.IgnoreBits(8);
    EXPECT_TRUE(in.ReadBytes(marker, 3) && strings.DecodeString(&update.table, 32, &in) && in.Read(&password) &&
                in.Read(&mode) && in.Read(&update.hasRow));
    // The identifier is present only when the flag is set; reading it regardless would eat the
    // cell count and the start of the first name.
    if (update.hasRow)
        in.Read(&update.row);
    EXPECT_TRUE(in.Read(&count));
    EXPECT_EQ(1, mode);
    EXPECT_FALSE(password);
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        std::uint8_t type = 0;
        DataCell cell;
        // The value's form depends on its type, so the type has to be read before the cell.
        EXPECT_TRUE(strings.DecodeString(&name, 64, &in) && in.Read(&type) && cell.Read(in, type));
        update.cells.emplace_back(name, cell);
    }
    return update;
}

TEST(MasterServer, RegistrationConnectsThenSendsTheRowTakesItsIdentifierAndUpdatesOnlyOnChange)
{
    MasterServerSession s;
    ScopedLogCapture log;
    s.masterServer->RegisterHost("Shooter", "Arena", "hello");
    ASSERT_TRUE(s.Run([&] { return s.Has(76); }));
    std::vector<Received> updates = s.Take(76);
    ASSERT_EQ(1u, updates.size());
    EXPECT_EQ(s.server.Address().port, updates[0].sender.port);
    RowUpdate row = ReadRowUpdate(updates[0].data);
    EXPECT_EQ("Shooter", row.table);
    EXPECT_FALSE(row.hasRow);
    const char* names[] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected",
                           "IP address", "Port", "Comment"};
    ASSERT_EQ(8u, row.cells.size());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(names[i], row.cells[i].first);
    EXPECT_EQ(0, row.cells[0].second.number);
    EXPECT_EQ("Arena", row.cells[1].second.text);
    EXPECT_EQ(1, row.cells[2].second.number) << "no players, plus this non-dedicated server";
    EXPECT_EQ(5, row.cells[3].second.number);
    // Each address takes a slot of 16 bytes, as in Slots. How many addresses there are depends on
    // the machine, so only the multiple is checked.
    EXPECT_EQ(0u, row.cells[5].second.binary.size() % 16);
    EXPECT_EQ(s.server.Address().port, row.cells[6].second.number);
    EXPECT_EQ("hello", row.cells[7].second.text);
    EXPECT_TRUE(s.masterServer->IsRegistered());
    EXPECT_TRUE(log.Contains("Attempting to connect to master server at 127.0.0.1:"));

    // A second registration within 2 seconds does nothing, not even its checks.
    s.masterServer->RegisterHost("", "", "");
    // An empty type logs this error whenever the checks run, as the refused cases below show, so
    // its absence means the call returned before them.
    EXPECT_FALSE(log.Contains("Empty game type given during host registration, aborting"));

    BitStream identifier;
    identifier.Write(static_cast<std::uint8_t>(MasterServerInterface::ID_MASTER_SERVER_SET_ID));
    identifier.Write(static_cast<std::uint32_t>(7));
    s.master.Send(identifier, updates[0].sender);
    ASSERT_TRUE(s.Run([&] { return s.masterServer->GetRowIdentifier() == 7; }));
    EXPECT_EQ(std::vector<std::string>{"OnMasterServerEvent(3)"}, s.events.events);

    // Unchanged, the automatic update sends nothing; a dedicated server's row changes and goes out
    // with the identifier.
    s.clock.AdvanceMilliseconds(11000);
    // The update is due after the jump, and twenty rounds give it time to arrive. Has can be used
    // here only because the first row was taken out above.
    s.Run([] { return false; }, 20);
    EXPECT_FALSE(s.Has(76));
    s.masterServer->SetDedicatedServer(true);
    s.clock.AdvanceMilliseconds(11000);
    ASSERT_TRUE(s.Run([&] { return s.Has(76); }));
    row = ReadRowUpdate(s.Take(76)[0].data);
    EXPECT_TRUE(row.hasRow);
    EXPECT_EQ(7u, row.row);
    // Once dedicated, the server no longer counts itself: 1 of 5 becomes 0 of 4.
    EXPECT_EQ(0, row.cells[2].second.number);
    EXPECT_EQ(4, row.cells[3].second.number);
    EXPECT_TRUE(log.Contains("Sent host update to master server with identifier 7"));

    s.masterServer->UnregisterHost();
    ASSERT_TRUE(s.Run([&] { return s.Has(77); }));
    EXPECT_FALSE(s.masterServer->IsRegistered());
}

// A server that disconnects takes its row off the list, tries nothing more on its closed peer,
// and registers again once it runs again.
TEST(MasterServer, ADisconnectedServerLeavesTheListAndRegistersAgainLater)
{
    MasterServerSession s;
    s.masterServer->RegisterHost("Shooter", "Arena", "");
    ASSERT_TRUE(s.Run([&] { return s.Has(76); }));
    // Removes the first row, so that the wait for 76 further down can be met only by the new
    // registration.
    s.Take(76);
    s.server->Disconnect(200, false);
    // Fifty rounds are half a second, so the removal has to follow the disconnect closely and
    // cannot wait for the next timed update.
    ASSERT_TRUE(s.Run([&] { return s.Has(77); }, 50));
    EXPECT_FALSE(s.masterServer->IsRegistered());
    s.clock.AdvanceMilliseconds(11000);
    s.Run([] { return false; }, 20);
    // The master never sent an identifier in this test, so the registration itself gives no event
    // either and the list must be empty.
    EXPECT_TRUE(s.events.events.empty());

    s.server.Use();
    ASSERT_EQ(NetworkManager::kStarted, s.server->InitializeServer(4, 0, false));
    s.masterServer->RegisterHost("Shooter", "Arena again", "");
    ASSERT_TRUE(s.Run([&] { return s.Has(76); }));
    EXPECT_EQ("Arena again", ReadRowUpdate(s.Take(76)[0].data).cells[1].second.text);
    EXPECT_TRUE(s.masterServer->IsRegistered());
}

TEST(MasterServer, RefusedRegistrationsReportTheirEvents)
{
    MasterServerSession s;
    ScopedLogCapture log;
    // The cases share one session and run in order: the last one stops the server, so a case that
    // needs it running has to stand before it.
    const struct
    {
        const char* type;
        const char* name;
        bool running;
        const char* error;
        const char* event;
    } cases[] = {
        {"", "Arena", true, "Empty game type given during host registration, aborting", "OnMasterServerEvent(0)"},
        {"Shooter", "", true, "Empty game name given during host registration, aborting", "OnMasterServerEvent(1)"},
        {"Shooter", "Arena", false, "It's not possible to register a host until it is running.",
         "OnMasterServerEvent(2)"},
    };
    for (const auto& entry : cases)
    {
        if (!entry.running)
            s.server->Disconnect(0, false);
        s.events.events.clear();
        // The clock does not move between the cases, yet each reports its own event: a refused
        // registration does not start the 2 seconds in which another one is ignored.
        s.masterServer->RegisterHost(entry.type, entry.name, "");
        EXPECT_TRUE(log.HasError(entry.error)) << entry.error;
        EXPECT_EQ(std::vector<std::string>{entry.event}, s.events.events);
        EXPECT_FALSE(s.masterServer->IsRegistered());
    }
}

// A reply row in the master server's columns (0 to 3 its own, then the host's, then the GUID).
DatabaseTable::Row HostRow(std::uint32_t id, const std::string& name, double port, const Bytes& ip)
{
    DatabaseTable::Row row;
    row.rowID = id;
    // Each cell names its column by number. Column 11, the comment, is left out, so a host without
    // one must read as an empty comment.
    row.cells = {{4, DataCell::Number(1)},       {5, DataCell::Text(name)},  {6, DataCell::Number(3)},
                 {7, DataCell::Number(8)},       {8, DataCell::Number(0)},   {9, DataCell::Binary(ip)},
                 {10, DataCell::Number(port)},   {12, DataCell::Text("1234567890")}};
    return row;
}

Bytes Slots(const std::vector<std::string>& addresses)
{
    Bytes bytes;
    for (const std::string& address : addresses)
    {
        Bytes slot(16, 0);
        std::copy(address.begin(), address.begin() + std::min<std::size_t>(16, address.size()), slot.begin());
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

TEST(MasterServer, HostListTakesGoodRowsOnlyAndClampsWhatItReads)
{
    MasterServerSession s;
    ScopedLogCapture log;
    s.masterServer->QueryHostList("Shooter");
    ASSERT_TRUE(s.Run([&] { return s.Has(75); }));
    // Copied out of the vector, which is a temporary and gone after this statement; the sender is
    // needed for both replies.
    const Received query = s.Take(75)[0];
    EXPECT_NE(s.server.Address().port, query.sender.port) << "queries go over the interface's own peer";

    DatabaseTable table;
    const char* columns[] = {"id", "sys", "guid", "time", "NAT", "Game name", "Connected players", "Player limit",
                             "Password protected", "IP address", "Port", "Comment", "GUID"};
    // Runs parallel to the names: 0 for numbers, 1 for text, 2 for binary, matching the cells that
    // HostRow builds.
    const int types[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({columns[i], types[i]});
    table.rows.push_back(HostRow(1, "First", 25000, Slots({"10.0.0.2", "192.168.1.10"})));
    // Port 0 makes this row malformed. It is dropped and logged once, while the rows before and
    // after it are kept.
    table.rows.push_back(HostRow(2, "No port", 0, Slots({"10.0.0.3"})));
    // 40 bytes are two slots of 16 and 8 left over, so no address is taken from the cell, but the
    // row itself stays.
    DatabaseTable::Row odd = HostRow(3, "Odd", 25001, Bytes(40, '1'));
    // Positions here are not column numbers: cells[2] is column 6, the connected players, and
    // cells[3] is column 7, the player limit. NaN and 1e12 have no int value, so they must come
    // out as 0 and 2147483647.
    odd.cells[2].second = DataCell::Number(std::nan(""));
    odd.cells[3].second = DataCell::Number(1e12);
    // Column 11 added after column 12: the comment has to be found by its number, not by its place
    // in the row.
    odd.cells.push_back({11, DataCell::Text("late")});
    table.rows.push_back(odd);
    BitStream reply;
    reply.Write(static_cast<std::uint8_t>(78));
    table.Write(reply);
    s.master.Send(reply, query.sender);
    ASSERT_TRUE(s.Run([&] { return s.masterServer->PollHostList().size() == 2; }));

    const std::vector<HostData>& hosts = s.masterServer->PollHostList();
    EXPECT_EQ("First", hosts[0].gameName);
    EXPECT_EQ("Shooter", hosts[0].gameType);
    EXPECT_EQ((std::vector<std::string>{"10.0.0.2", "192.168.1.10"}), hosts[0].ip);
    EXPECT_EQ(25000, hosts[0].port);
    EXPECT_EQ(3, hosts[0].connectedPlayers);
    EXPECT_EQ("", hosts[0].comment);
    EXPECT_EQ("1234567890", hosts[0].guid);
    EXPECT_EQ("Odd", hosts[1].gameName);
    EXPECT_TRUE(hosts[1].ip.empty());
    EXPECT_EQ(0, hosts[1].connectedPlayers) << "NaN reads as 0";
    EXPECT_EQ(2147483647, hosts[1].playerLimit) << "numbers are clamped";
    EXPECT_EQ("late", hosts[1].comment);
    // One reply that gave two hosts raises two events.
    EXPECT_EQ((std::vector<std::string>{"OnMasterServerEvent(4)", "OnMasterServerEvent(4)"}), s.events.events);
    EXPECT_EQ(1u, log.CountContaining("Received malformed data in the host list from the master server"));
    EXPECT_TRUE(log.HasError("Malformed data inside IP information packet. Size was 40"));

    // A reply that cannot be read empties the list and reports nothing.
    s.events.events.clear();
    BitStream broken;
    broken.Write(static_cast<std::uint8_t>(78));
    // The message ends after this number, so no table can be read from it.
    broken.Write(static_cast<std::uint32_t>(10001));
    s.master.Send(broken, query.sender);
    // The list held two hosts until now, so finding it empty does show the effect of this reply.
    ASSERT_TRUE(s.Run([&] { return s.masterServer->PollHostList().empty(); }));
    EXPECT_TRUE(s.events.events.empty());
}

TEST(MasterServer, OnlyTheMasterServerSpeaksItsMessagesAndItsTextIsClampedToItsBytes)
{
    MasterServerSession s;
    ScopedLogCapture log;
    s.masterServer->RegisterHost("Shooter", "Arena", "");
    ASSERT_TRUE(s.Run([&] { return s.Has(76); }));
    // The game server's address as the master sees it. The stranger and the master both send to
    // it, so only the sender tells their messages apart.
    const SystemAddress game = s.Take(76)[0].sender;

    // A player of the game sends what only the master server may.
    ServicePeer stranger(s.clock);
    stranger.peer.Connect("127.0.0.1", s.server.Port(), nullptr, 0, 0, 12, 500, 0);
    std::vector<Received> atStranger;
    ASSERT_TRUE(s.Run([&] {
        stranger.peer.Pump();
        stranger.Drain(atStranger);
        return stranger.peer.IsConnected(game, false, false);
    }));
    BitStream forgedID, forgedRedirect;
    forgedID.Write(static_cast<std::uint8_t>(200));
    // If the message were obeyed, 99 would show up as the row identifier below.
    forgedID.Write(static_cast<std::uint32_t>(99));
    forgedRedirect.Write(static_cast<std::uint8_t>(201));
    // Both addresses are the stranger's, so obeying would change the address the client gives for
    // its master server.
    BitStreamWriteSystemAddress(forgedRedirect, stranger.peer.GetBoundAddress());
    BitStreamWriteSystemAddress(forgedRedirect, stranger.peer.GetBoundAddress());
    stranger.Send(forgedID, game);
    stranger.Send(forgedRedirect, game);
    // Nothing is supposed to happen, so there is no condition to wait for; twenty rounds give both
    // messages time to arrive.
    s.Run([&] {
        stranger.peer.Pump();
        return false;
    }, 20);
    EXPECT_EQ(2u, log.CountContaining("not the master server")) << "both forgeries are reported";
    // The real master has sent no identifier either, so the value is still the unassigned one.
    EXPECT_EQ(0xFFFFFFFFu, s.masterServer->GetRowIdentifier());
    EXPECT_EQ(s.MasterAddress(), s.masterServer->GetAddress()) << "the redirect was not obeyed";
    EXPECT_TRUE(s.events.events.empty());

    // The master server's text message claims 1,000 bytes and holds 5.
    BitStream text;
    text.Write(static_cast<std::uint8_t>(202));
    text.Write(static_cast<std::int32_t>(1000));
    text.WriteAlignedBytes(reinterpret_cast<const std::uint8_t*>("hello"), 5);
    // Sent from the real master's address, this one passes the sender check that stopped the other
    // two.
    s.master.Send(text, game);
    ASSERT_TRUE(s.Run([&] { return log.Contains("Message from master server: hello"); }));
}
}
