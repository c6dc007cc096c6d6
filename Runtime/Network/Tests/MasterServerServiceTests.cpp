// The master server client against our master server service on loopback: a game server's row
// goes in, gets its identifier, is updated in place and leaves; queries get the table or "unknown";
// no peer may change or remove another peer's row.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/NetServices/MasterServerService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
// Runs a game server's master server client against the service, in process or as a child program,
// and checks both ends: what the client lists and logs, and how many rows and refusals the service
// counts. ServiceSession owns the clock and the peers and steps them in Run, which tests call
// whenever messages have to travel. Hand-written messages come from a separate kit peer, which the
// tests pump inside Run's condition. Query needs a log capture made beforehand, because an unknown
// game type shows only as a logged error.
struct ServiceSession
{
    // Declared first because the service and the server take it when they are built; members die
    // in reverse order, so the clock outlives both.
    ManualKitClock clock;
    MasterServerService service{ManualPeerSettings(clock)};
    // Declared after the service, since its initializer calls Start on it. With an external port
    // nothing is started here and it is simply true. Tests assert it before anything else.
    bool started;
    TestManager server{clock, 2};
    EventRecorder events;
    MasterServerInterface* masterServer = nullptr;
    // Rounds wait a little for a master server in another process.
    bool external;

    // The master server: the in-process service, or one listening on the port given.
    explicit ServiceSession(int externalPort = 0)
        : started(externalPort != 0 || service.Start("127.0.0.1", 0)), external(externalPort != 0)
    {
        // The in-process service was started on port 0, which lets the system pick a free port, so
        // the real number is read back from it.
        const std::string where = "127.0.0.1:" + std::to_string(external ? externalPort : service.Port());
        masterServer = InstallMasterServerClient(server, events, where);
    }
    ~ServiceSession()
    {
        // The destructor's body runs before the members are destroyed, so the client is removed
        // while the server and the event recorder it was given still exist.
        RemoveMasterServerClient(server, masterServer);
    }
    // Steps the server, its client and the service once, tests the condition, and only then moves
    // the clock by 10 ms; the default 300 rounds make 3 seconds of manual time. False means the
    // rounds ran out. A condition that is never true is a way to let a fixed number of rounds
    // pass.
    bool Run(const std::function<bool()>& done, int rounds = 300)
    {
        for (int i = 0; i < rounds; ++i)
        {
            server->NetworkUpdate();
            masterServer->NetworkUpdate();
            service.Update();
            // The other process runs in real time and does not follow the manual clock; without a
            // pause the rounds could be used up before it answers.
            if (external)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (done())
                return true;
            clock.AdvanceMilliseconds(10);
        }
        return false;
    }
    // The identifier reads 0xFFFFFFFF until the master server has assigned one.
    bool Registered() { return masterServer->GetRowIdentifier() != 0xFFFFFFFFu; }
    // Queries the game type and waits for the answer (a list, or the unknown-type error).
    const std::vector<HostData>& Query(const std::string& gameType, ScopedLogCapture& log)
    {
        // An old list would end the wait at once, so it is cleared first. The log cannot be
        // cleared that way: errors are counted before the query and the wait asks for one more. A
        // timeout returns an empty list too, so a test for an unknown type must also look at the
        // log.
        masterServer->ClearHostList();
        const std::size_t unknownBefore = log.CountContaining("Unkown game type");
        masterServer->QueryHostList(gameType);
        Run([&] { return !masterServer->PollHostList().empty() || log.CountContaining("Unkown game type") > unknownBefore; }, 1000);
        return masterServer->PollHostList();
    }
};
}

TEST(MasterServerService, AGameServersRowIsListedUpdatedInPlaceAndRemoved)
{
    ServiceSession s;
    ASSERT_TRUE(s.started);
    ScopedLogCapture log;
    s.masterServer->RegisterHost("Shooter", "Arena", "hello");
    ASSERT_TRUE(s.Run([&] { return s.Registered(); }));
    const std::uint32_t row = s.masterServer->GetRowIdentifier();
    EXPECT_EQ(std::vector<std::string>{"OnMasterServerEvent(3)"}, s.events.events);

    std::vector<HostData> hosts = s.Query("Shooter", log);
    ASSERT_EQ(1u, hosts.size()) << log.ConsoleText();
    EXPECT_EQ("Shooter", hosts[0].gameType);
    EXPECT_EQ("Arena", hosts[0].gameName);
    EXPECT_EQ("hello", hosts[0].comment);
    EXPECT_EQ(s.server.Port(), hosts[0].port);
    // A server that is not dedicated counts as a player itself: with nobody connected it shows 1
    // of 5, and 0 of 4 once it is dedicated below.
    EXPECT_EQ(1, hosts[0].connectedPlayers);
    EXPECT_EQ(5, hosts[0].playerLimit);

    // A dedicated server's row changes: the automatic update replaces the same row.
    s.masterServer->SetDedicatedServer(true);
    // One jump makes the automatic update due; at 10 ms a round the same wait would take 1,100
    // rounds.
    s.clock.AdvanceMilliseconds(11000);
    ASSERT_TRUE(s.Run([&] { return log.Contains("Sent host update to master server with identifier " + std::to_string(row)); }));
    // The log line tells only that the client sent the update. Ten more rounds let the service
    // take it in before the list is queried.
    s.Run([] { return false; }, 10);
    hosts = s.Query("Shooter", log);
    ASSERT_EQ(1u, hosts.size());
    EXPECT_EQ(0, hosts[0].connectedPlayers);
    EXPECT_EQ(4, hosts[0].playerLimit);
    EXPECT_EQ(row, s.masterServer->GetRowIdentifier());

    s.masterServer->UnregisterHost();
    ASSERT_TRUE(s.Run([&] { return s.service.GetRowCount("Shooter") == 0; }));
    EXPECT_EQ(0, s.service.GetRefusedCount());
    // The game type is the registration's too, so it is queried last: a type without rows is unknown.
    for (const char* type : {"Shooter", "Racing"})
    {
        EXPECT_TRUE(s.Query(type, log).empty()) << type;
        // The capture keeps its lines across both queries, so the errors add up: one after
        // Shooter, two after Racing.
        EXPECT_EQ(type[0] == 'S' ? 1u : 2u, log.CountContaining("Unkown game type")) << type;
    }
}

namespace
{
// A kit peer that is not a game server, connected to the service.
bool ConnectRogue(ServiceSession& s, ServicePeer& rogue)
{
    rogue.peer.Connect("127.0.0.1", s.service.Port(), nullptr, 0, 0, 12, 500, 0);
    std::vector<ServiceReceived> atRogue;
    // Run steps only the session's own members, so the condition has to pump this peer and empty
    // its queue.
    return s.Run([&] {
        rogue.peer.Pump();
        rogue.Drain(atRogue);
        return rogue.peer.IsConnected(s.service.Address(), false, false);
    });
}

// A row update of one cell, the game name, for that row (none: a new row).
void WriteGameNameUpdate(BitStream& update, const char* gameType, const std::uint32_t* row, const char* gameName)
{
    const std::uint8_t marker[3] = {2, 0, 0};
    update.Write(static_cast<std::uint8_t>(ID_DATABASE_UPDATE_ROW));
    update.WriteBytes(marker, 3);
    StringCompressor::Instance().EncodeString(gameType, 32, &update);
    update.Write(false);  // no password
    update.Write(static_cast<std::uint8_t>(1));
    // The flag tells the reader whether an identifier follows. For a new row it is false and the
    // identifier is left out altogether, not written as zero.
    update.Write(row != nullptr);
    if (row != nullptr)
        update.Write(*row);
    update.Write(static_cast<std::uint8_t>(1));
    StringCompressor::Instance().EncodeString("Game name", 64, &update);
    update.Write(static_cast<std::uint8_t>(kDataCellText));
    DataCell::Text(gameName).Write(update);
}
}

TEST(MasterServerService, NoPeerChangesOrRemovesAnotherPeersRowAndBrokenMessagesAreRefused)
{
    ServiceSession s;
    ASSERT_TRUE(s.started);
    s.masterServer->RegisterHost("Shooter", "Arena", "");
    ASSERT_TRUE(s.Run([&] { return s.Registered(); }));
    // The other messages name the row's true identifier, so they can be refused only for who sends
    // them, not for naming an unknown row.
    const std::uint32_t row = s.masterServer->GetRowIdentifier();

    ServicePeer rogue(s.clock);
    ASSERT_TRUE(ConnectRogue(s, rogue));
    BitStream update, removal, broken;
    WriteGameNameUpdate(update, "Shooter", &row, "Hijacked");
    removal.Write(static_cast<std::uint8_t>(ID_DATABASE_REMOVE_ROW));
    StringCompressor::Instance().EncodeString("Shooter", 32, &removal);
    removal.Write(false);
    removal.Write(row);
    // Stops after its second byte, in the middle of the header, to reach the refusal of unreadable
    // updates instead of the ownership one.
    broken.Write(static_cast<std::uint8_t>(ID_DATABASE_UPDATE_ROW));
    broken.Write(static_cast<std::uint8_t>(2));
    ScopedLogCapture log;
    for (const BitStream* message : {&update, &removal, &broken})
        rogue.Send(*message, s.service.Address());
    // Three refusals for three messages: had one been carried out, the count would stay at 2 and
    // the wait would time out.
    ASSERT_TRUE(s.Run([&] {
        rogue.peer.Pump();
        return s.service.GetRefusedCount() == 3;
    }));
    EXPECT_TRUE(log.Contains("update of another peer's row"));
    EXPECT_TRUE(log.Contains("removal of another peer's row"));
    EXPECT_TRUE(log.Contains("row update that cannot be read"));
    const std::vector<HostData>& hosts = s.Query("Shooter", log);
    ASSERT_EQ(1u, hosts.size());
    EXPECT_EQ("Arena", hosts[0].gameName);
}

// The rows one peer may hold are counted over every game type, not per type.
TEST(MasterServerService, APeersRowsAreCountedOverEveryGameType)
{
    ServiceSession s;
    ASSERT_TRUE(s.started);
    ServicePeer rogue(s.clock);
    ASSERT_TRUE(ConnectRogue(s, rogue));
    // One row in each of four types too many. A limit kept per type would accept them all; a limit
    // over all types refuses exactly four.
    const int types = MasterServerService::kMaxRowsPerPeer + 4;
    for (int i = 0; i < types; ++i)
    {
        BitStream update;
        WriteGameNameUpdate(update, ("Type" + std::to_string(i)).c_str(), nullptr, "Squatter");
        rogue.Send(update, s.service.Address());
    }
    ScopedLogCapture log;
    ASSERT_TRUE(s.Run([&] {
        rogue.peer.Pump();
        return s.service.GetRefusedCount() == 4;
    }));
    EXPECT_TRUE(log.Contains("row update past the rows one peer may hold"));
    // Summing over the types keeps the check independent of which four updates were refused.
    std::size_t listed = 0;
    for (int i = 0; i < types; ++i)
        listed += s.service.GetRowCount("Type" + std::to_string(i));
    EXPECT_EQ(static_cast<std::size_t>(MasterServerService::kMaxRowsPerPeer), listed);
}

namespace
{
// The services program as a child process; killed when the test ends.
class ServicesProgram
{
public:
    explicit ServicesProgram(const std::vector<std::string>& arguments)
    {
        int out[2];
        // Without a pipe m_Pid stays -1 and m_Output null; ReadLine then gives "" and the
        // destructor does nothing.
        if (pipe(out) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            // In the child, descriptor 1 becomes the pipe's write end, so what the program prints
            // to standard output reaches ReadLine.
            dup2(out[1], 1);
            close(out[0]);
            const std::string program = BuildFolder() + "/bin/vemta-netservices";
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
            // inherited from the test process, which would otherwise run or print twice.
            _exit(127);
        }
        // The parent must drop its own write end: while it is open the pipe never reports its end,
        // and ReadLine would block after the program has ended.
        close(out[1]);
        m_Output = fdopen(out[0], "r");
    }
    ~ServicesProgram()
    {
        // After a failed pipe or fork this is -1, and kill with -1 would signal every process the
        // user may signal.
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output != nullptr)
            std::fclose(m_Output);
    }
    // The next line it prints ("" once it ended).
    std::string ReadLine()
    {
        char line[256];
        return m_Output != nullptr && std::fgets(line, sizeof(line), m_Output) != nullptr ? line : "";
    }

private:
    pid_t m_Pid = -1;
    std::FILE* m_Output = nullptr;
};
}

TEST(MasterServerService, TheServicesProgramRegistersAndListsAGameServer)
{
    // Port 0 asks for a free port, which the printed line reports. The services given -1 print no
    // line, so the two lines read next belong to the master server and the proxy.
    ServicesProgram program({"--master-server", "0", "--facilitator", "-1", "--connection-tester", "-1", "--proxy", "0"});
    int masterPort = 0, proxyPort = 0;
    const std::string masterLine = program.ReadLine();
    const std::string proxyLine = program.ReadLine();
    ASSERT_EQ(1, std::sscanf(masterLine.c_str(), "master server 127.0.0.1:%d", &masterPort)) << masterLine;
    ASSERT_EQ(1, std::sscanf(proxyLine.c_str(), "relay proxy 127.0.0.1:%d", &proxyPort)) << proxyLine;
    EXPECT_NE(0, proxyPort);

    ServiceSession s(masterPort);
    ScopedLogCapture log;
    s.masterServer->RegisterHost("Shooter", "Arena", "from afar");
    // At 2 ms or more a round, 1,000 rounds leave the program at least 2 seconds of real time to
    // answer.
    ASSERT_TRUE(s.Run([&] { return s.Registered(); }, 1000)) << log.ConsoleText();
    const std::vector<HostData>& hosts = s.Query("Shooter", log);
    ASSERT_EQ(1u, hosts.size()) << log.ConsoleText();
    EXPECT_EQ("from afar", hosts[0].comment);
    EXPECT_EQ(s.server.Port(), hosts[0].port);
}
