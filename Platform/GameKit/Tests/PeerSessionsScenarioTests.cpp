#include "Platform/Shell/Tests/PlayerProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
bool Holds(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}
}  // namespace

// Two headless players on 127.0.0.1 open online-only sessions, find and connect to each other,
// exchange a message and a marker position, and the first ends the session; both quit by themselves.
TEST(GameScenario, PeerSessions)
{
    const std::string data = BuildFolder() + "/data/peer-sessions";
    const std::string port = "VEMTA_GAMEKIT_PORT=" + std::to_string(20000 + (getpid() % 2000) * 4);
    const std::vector<std::string> arguments = {"--data", data, "--headless", "--frames", "2000000"};
    PlayerProcess first(arguments, {port, "VEMTA_GAMEKIT_PORTS=4", "VEMTA_PEER_ROLE=first"});
    PlayerProcess second(arguments, {port, "VEMTA_GAMEKIT_PORTS=4", "VEMTA_PEER_ROLE=second"});
    // They end by themselves in seconds; the limits leave room for sanitizer builds on a loaded machine.
    const PlayerRun& a = first.Finish(60.0);
    const PlayerRun& b = second.Finish(10.0);
    SCOPED_TRACE("first:\n" + a.output + a.errors + "\nsecond:\n" + b.output + b.errors);

    for (const PlayerRun* run : {&a, &b})
    {
        EXPECT_EQ(0, run->exitCode);
        EXPECT_TRUE(Holds(run->output, "############# didChangeState: Available, sessionMode: 2, isAvailable: 1"));
        EXPECT_TRUE(Holds(run->output, "############# didChangeState: Connected, sessionMode: 2, isAvailable: 1"));
        EXPECT_FALSE(Holds(run->output, "gave up"));
        // The other's call of the manager's own handler was dropped, not delivered.
        EXPECT_TRUE(Holds(run->output, "message to a receiver peers may not call (GameKitManager.peerDidDisconnect)"));
    }
    EXPECT_TRUE(Holds(a.output, "peers: text 'hello from second'"));
    EXPECT_TRUE(Holds(b.output, "peers: text 'hello from first'"));
    EXPECT_TRUE(Holds(b.output, "peers: marker at (3.5, -2, 0)"));
    EXPECT_TRUE(Holds(b.output, "peers: second saw the peer disconnect"));
}
