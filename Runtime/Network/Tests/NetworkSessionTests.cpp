// A session played by four player processes over loopback on the fixture folder
// Fixtures/NetworkSession (a Transform view synchronised reliably, a script view unreliably, a
// prefab instantiated over the network), each losing 5% of what it receives. The fixture's script
// (NetworkSession in Managed/TestScripts) takes its role from the environment and prints what it
// sees, each line starting with its role: a server, a client that joins, calls, instantiates and
// destroys, a later joiner that gets the buffered calls, and a last one that joins after the client
// left and the server cleaned up after it.

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tools/NetServices/RelayProxyService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A UDP port free at the time of asking.
int FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// The player's frame cap is the deadline of each process (60 frames a second); the test kills
// whatever still runs when it ends.
std::unique_ptr<PlayerProcess> StartRole(const std::string& role, int port, int seed,
                                         const std::vector<std::string>& moreEnvironment = {})
{
    std::vector<std::string> environment = {"VEMTA_NET_ROLE=" + role, "VEMTA_NET_PORT=" + std::to_string(port),
                                            "VEMTA_NETWORK_LOSS=5", "VEMTA_NETWORK_LOSS_SEED=" + std::to_string(seed)};
    environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
    return std::unique_ptr<PlayerProcess>(new PlayerProcess(
        {"--data", BuildFolder() + "/data/network-session", "--headless", "--frames", "1800"}, environment));
}

// The lines of the output that start with "<role>: " (after the log's own prefix, if any), without it.
std::vector<std::string> RoleLines(const std::string& output, const std::string& role)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    const std::string tag = role + ": ";
    while (std::getline(in, line))
    {
        const std::size_t at = line.find(tag);
        if (at != std::string::npos)
            lines.push_back(line.substr(at + tag.size()));
    }
    return lines;
}

std::string Story(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

// The numbers after the first line that starts with prefix.
std::vector<double> NumbersAfter(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<double> numbers;
    for (const std::string& line : lines)
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::istringstream in(line.substr(prefix.size()));
        double value;
        while (in >> value)
            numbers.push_back(value);
        break;
    }
    return numbers;
}

bool Has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Lines of the role that start with prefix, in order.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// The calls and instantiations a joiner was sent, in order: "announce N" and "drone at X".
std::vector<std::string> BufferedCalls(const std::vector<std::string>& lines)
{
    std::vector<std::string> calls;
    for (const std::string& line : lines)
    {
        if (line.compare(0, 9, "announce ") == 0)
            calls.push_back(line.substr(0, line.find(' ', 9)));
        else if (line.compare(0, 6, "drone ") == 0 && line.find(" at ") != std::string::npos)
            calls.push_back("drone" + line.substr(line.rfind(" at ")));
    }
    return calls;
}

// A copy matches its owner: position and scale within 0.00001, rotation within 0.0001.
void ExpectCopyMatchesOwner(const std::vector<double>& owner, const std::vector<double>& copy, const char* who)
{
    ASSERT_EQ(10u, owner.size());
    ASSERT_EQ(10u, copy.size()) << who;
    for (int i = 0; i < 10; ++i)
    {
        const double tolerance = (i >= 3 && i < 7) ? 0.0001 : 0.00001;
        EXPECT_NEAR(owner[i], copy[i], tolerance) << who << " value " << i;
    }
}

TEST(NetworkSession, FourPlayersOverALossyLoopback)
{
    const int port = FreeUdpPort();
    ASSERT_NE(0, port);
    std::unique_ptr<PlayerProcess> server = StartRole("server", port, 1);
    ASSERT_TRUE(server->WaitForOutput("server: initialize NoError", 30)) << server->Finish(0).output;

    // The client joins, calls the server, instantiates two drones and destroys the first, and
    // copies the state the server moved.
    std::unique_ptr<PlayerProcess> client = StartRole("client", port, 2);
    const bool clientDone = client->WaitForOutput("client: done", 30);
    ASSERT_TRUE(server->WaitForOutput("destroyed", 5));
    ASSERT_TRUE(clientDone) << client->Finish(0).output;

    // A later joiner: the client leaves when it greets it, and the server cleans up after the client.
    std::unique_ptr<PlayerProcess> late = StartRole("late", port, 3);
    ASSERT_TRUE(late->WaitForOutput("late: leaving", 30)) << late->Finish(0).output;
    ASSERT_TRUE(server->WaitForOutput("server: player 1 cleaned up", 15));
    const PlayerRun& lateRun = late->Finish(10);
    const PlayerRun& clientRun = client->Finish(10);

    std::unique_ptr<PlayerProcess> last = StartRole("last", port, 4);
    ASSERT_TRUE(last->WaitForOutput("last: leaving", 30)) << last->Finish(0).output;
    const PlayerRun& lastRun = last->Finish(10);
    server->Signal(SIGTERM);
    const PlayerRun& serverRun = server->Finish(5);

    const std::vector<std::string> s = RoleLines(serverRun.output, "server");
    const std::vector<std::string> c = RoleLines(clientRun.output, "client");
    const std::vector<std::string> l = RoleLines(lateRun.output, "late");
    const std::vector<std::string> f = RoleLines(lastRun.output, "last");
    const std::string all = "server:\n" + Story(s) + "client:\n" + Story(c) + "late:\n" + Story(l) + "last:\n" + Story(f);
    EXPECT_EQ(0, clientRun.exitCode) << clientRun.errors;
    EXPECT_EQ(0, lateRun.exitCode) << lateRun.errors;
    EXPECT_EQ(0, lastRun.exitCode) << lastRun.errors;
    for (const PlayerRun* run : {&serverRun, &clientRun, &lateRun, &lastRun})
        EXPECT_EQ(std::string::npos, run->output.find("Exception")) << run->output;

    // The client's call reached the server with every parameter, its sender and a time stamp.
    EXPECT_TRUE(Has(s, "everything 42 h\xc3\xa9llo (1.5,-2,3.25) 00-01-FE-FF from 1 stamped")) << all;

    // Every copy matches the owner once the moves stopped, the late ones from their initial state.
    const std::vector<double> owner = NumbersAfter(s, "owner ");
    const std::vector<double> ownerCounter = NumbersAfter(s, "owner counter ");
    ASSERT_EQ(3u, ownerCounter.size()) << all;
    for (const auto& copy : {std::make_pair("client", &c), std::make_pair("late", &l), std::make_pair("last", &f)})
    {
        ExpectCopyMatchesOwner(owner, NumbersAfter(*copy.second, "copy "), copy.first);
        EXPECT_EQ(ownerCounter, NumbersAfter(*copy.second, "copy counter ")) << copy.first << "\n" << all;
    }

    // The client's drones appeared on the server with the client's view IDs; the first one was
    // destroyed on both.
    const std::vector<std::string> serverDrones = Starting(s, "drone ");
    const std::vector<std::string> clientDrones = Starting(c, "drone ");
    ASSERT_GE(clientDrones.size(), 3u) << all;
    ASSERT_GE(serverDrones.size(), 3u) << all;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clientDrones[i].substr(0, clientDrones[i].find(" from ")),
                  serverDrones[i].substr(0, serverDrones[i].find(" from ")))
            << all;
    EXPECT_NE(std::string::npos, serverDrones[0].find("from 1 at 1")) << all;
    EXPECT_NE(std::string::npos, serverDrones[1].find("from 1 at 4")) << all;
    EXPECT_NE(std::string::npos, serverDrones[2].find("destroyed")) << all;

    // The later joiner got the buffered calls in the order they were made: the server's three,
    // then the client's two instantiations (named by where they were put) and its call.
    const std::vector<std::string> expectedLate = {"announce 1", "announce 2", "announce 3",
                                                   "drone at 1", "drone at 4", "announce 100"};
    EXPECT_EQ(expectedLate, BufferedCalls(l)) << all;

    // After the client left, the server removed its calls and destroyed its objects: the late
    // joiner saw its drone go, the last joiner sees nothing of it.
    EXPECT_TRUE(Has(l, "destroyed")) << all;
    EXPECT_EQ(std::vector<std::string>({"announce 1", "announce 2", "announce 3"}), BufferedCalls(f)) << all;
    EXPECT_TRUE(Has(f, "drones 0")) << all;
}

// Players whose environment names a relay proxy serve and join through it: the proxy knows the
// server and the client, which reach each other only through it.
TEST(NetworkSession, PlayersServeAndJoinThroughTheRelayTheirEnvironmentNames)
{
    RelayProxyService proxy(RakPeerSettings(), "relay secret");
    ASSERT_TRUE(proxy.Start("127.0.0.1", 0));
    std::atomic<bool> stop(false);
    std::thread pump([&] {
        for (int i = 0; i < 12000 && !stop; ++i)  // at most a minute
        {
            proxy.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const std::vector<std::string> throughRelay = {
        "VEMTA_USE_PROXY=1", "VEMTA_PROXY=127.0.0.1:" + std::to_string(proxy.Address().port),
        "VEMTA_PROXY_PASSWORD=relay secret"};
    const int port = FreeUdpPort();
    std::unique_ptr<PlayerProcess> server = StartRole("server", port, 5, throughRelay);
    const bool serving = server->WaitForOutput("server: initialize NoError", 30);
    std::unique_ptr<PlayerProcess> client = StartRole("client", port, 6, throughRelay);
    const bool joined = serving && client->WaitForOutput("client: joined as", 30);
    const bool seen = joined && server->WaitForOutput("server: player 1 connected", 10);
    stop = true;
    pump.join();
    EXPECT_EQ(1u, proxy.GetServerCount());
    EXPECT_EQ(1u, proxy.GetClientCount());
    client->Signal(SIGTERM);
    server->Signal(SIGTERM);
    const PlayerRun& clientRun = client->Finish(5);
    const PlayerRun& serverRun = server->Finish(5);
    EXPECT_TRUE(serving) << serverRun.output;
    EXPECT_TRUE(joined) << clientRun.output;
    EXPECT_TRUE(seen) << serverRun.output;
}
}  // namespace
