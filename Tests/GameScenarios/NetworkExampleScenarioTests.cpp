// Two headless players on 127.0.0.1 play the network example: the server starts through the
// direct-connect screen, the client connects, the server's level loader loads the arena on both
// with the next level prefix, each spawns its player, and the client's held walking key, sent to
// the server, moves the client's player there; both quit by themselves.

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
bool Holds(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}
}  // namespace

TEST(GameScenario, NetworkExample)
{
    const std::string data = BuildFolder() + "/data/network-example";
    const std::string port = "VEMTA_NET_PORT=" + std::to_string(24000 + (getpid() % 2000) * 2);
    const std::vector<std::string> arguments = {"--data", data, "--headless", "--frames", "2000000"};
    std::vector<std::string> clientArguments = arguments;
    clientArguments.push_back("--input");
    clientArguments.push_back(SourceTreePath("Data/Tests/NetworkExample/client-keys.txt"));
    PlayerProcess server(arguments, {port, "VEMTA_NET_ROLE=server"});
    PlayerProcess client(clientArguments, {port, "VEMTA_NET_ROLE=client"});
    const PlayerRun& s = server.Finish(60.0);
    const PlayerRun& c = client.Finish(10.0);
    SCOPED_TRACE("server:\n" + s.output + s.errors + "\nclient:\n" + c.output + c.errors);

    for (const PlayerRun* run : {&s, &c})
    {
        EXPECT_EQ(0, run->exitCode);
        EXPECT_FALSE(Holds(run->output, "gave up"));
        EXPECT_FALSE(Holds(run->output, "Exception"));
        EXPECT_TRUE(Holds(run->output, "Network example: loading level Arena 1"));
    }
    EXPECT_TRUE(Holds(s.output, "Network example: server started at "));
    EXPECT_TRUE(Holds(s.output, "Network example: player joined from 127.0.0.1:"));
    EXPECT_TRUE(Holds(c.output, "Network example: connected as "));
    EXPECT_TRUE(Holds(s.output, "server: loaded Arena"));
    EXPECT_TRUE(Holds(c.output, "client: loaded Arena"));
    EXPECT_TRUE(Holds(s.output, "server: sees the client's player"));
    EXPECT_TRUE(Holds(s.output, "server: the client's player moved by its keys: right"));
    EXPECT_TRUE(Holds(c.output, "client: the server has gone"));
}
