// A headless engine serves multiplayer from its player loop: its network manager is loaded from the
// main data with its settings, started as a server, and two client managers of this test join it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/Startup/Tests/StartupTestSupport.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Turns what a client manager reports into plain text lines, so the scenario can compare a whole
// list in one check and catch a surplus event as well as a missing one.
struct ClientEvents : NetworkEventSink
{
    void SendEvent(const MessageIdentifier& message, int argument, bool hasArgument) override
    {
        // The argument is added only when there is one: a connect event without it becomes
        // "OnConnectedToServer", with no number after the name.
        events.push_back(std::string(message.messageName) + (hasArgument ? " " + std::to_string(argument) : ""));
    }
    std::vector<std::string> events;
};

// Kept outside the scenario because the procedure is registered as a plain function, which has no
// object to count in.
int gKnocks = 0;
void Knock(RPCParameters* parameters)
{
    // The length is checked first, so the first byte is not read from a call without data. A call
    // with another length or value is not counted, and the wait for the counter then fails.
    if (parameters->numberOfBitsOfData == 8 && parameters->input[0] == 42)
        ++gKnocks;
}

// Frames of the engine and of the clients until done, for at most five seconds.
bool RunUntil(const std::vector<NetworkManager*>& clients, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The server gets its update from inside the player loop, which is what this scenario is
        // about. The clients are updated by hand after it.
        PlayerLoop(true, false);
        for (NetworkManager* client : clients)
            client->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// For waits that have no condition to test: 20 frames last at least 20 milliseconds because of the
// sleep in each.
void RunFrames(const std::vector<NetworkManager*>& clients, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        PlayerLoop(true, false);
        for (NetworkManager* client : clients)
            client->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void EngineServesTwoClientsScenario()
{
    NetworkPeerOptions loopback;
    loopback.bindAddress = "127.0.0.1";
    // Set before the session makes any network manager, and put back to the defaults as the last
    // step of the scenario.
    NetworkManager::SetDefaultPeerOptions(loopback);
    DataFolderOptions options;
    // A level of zero or more makes the fixture write a network manager into the main data; a
    // negative one leaves it out.
    options.networkDebugLevel = 2;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());

    // The stored settings came in, and go out again byte for byte.
    NetworkManager& server = GetNetworkManager();
    EXPECT_EQ(2, server.GetDebugLevel());
    // The expected twelve bytes: the debug level in bytes 0 to 3, the send rate in bytes 4 to 7,
    // and zeros in the last four.
    std::vector<std::uint8_t> stored(12, 0);
    const std::int32_t debugLevel = 2;
    const float sendRate = 15.0f;
    std::memcpy(&stored[0], &debugLevel, 4);
    std::memcpy(&stored[4], &sendRate, 4);
    std::vector<std::uint8_t> rewritten;
    ASSERT_TRUE(WriteObjectToVector(server, rewritten));
    EXPECT_EQ(stored, rewritten);

    // The listener must exist before the server starts, or "OnServerInitialized 0" would have no
    // receiver. The list is cleared so that it begins with that message.
    CreateRecordingGameObject("Network Events");
    GetStartupMessages().clear();
    server.RegisterRPC("Knock", &Knock);
    ASSERT_EQ(0, server.InitializeServer(8, 0, false));
    const std::uint16_t port = static_cast<RakPeer*>(server.GetPeer())->GetBoundAddress().port;

    ClientEvents firstEvents, secondEvents;
    NetworkManager* first = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
    NetworkManager* second = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
    first->SetEventSink(&firstEvents);
    second->SetEventSink(&secondEvents);
    ASSERT_EQ(0, first->Connect("127.0.0.1", port, 0, ""));
    // The second client connects only after the first is in, which fixes the player numbers 1 and
    // 2 expected below.
    EXPECT_TRUE(RunUntil({first}, [&] { return first->IsClient(); }));
    ASSERT_EQ(0, second->Connect("127.0.0.1", port, 0, ""));
    EXPECT_TRUE(RunUntil({first, second}, [&] { return second->IsClient(); }));
    // The wait accepts more than three messages, so that a surplus one shows up in the comparison
    // below instead of as a time-out.
    EXPECT_TRUE(RunUntil({first, second}, [&] { return GetStartupMessages().size() >= 3; }));

    EXPECT_EQ((std::vector<std::string>{"OnServerInitialized 0", "OnPlayerConnected 1", "OnPlayerConnected 2"}),
              GetStartupMessages());
    EXPECT_EQ((std::vector<std::string>{"OnConnectedToServer"}), firstEvents.events);
    EXPECT_EQ((std::vector<std::string>{"OnConnectedToServer"}), secondEvents.events);
    EXPECT_EQ(1, first->GetPlayerID());
    EXPECT_EQ(2, second->GetPlayerID());
    EXPECT_EQ(1u, server.GetViewIDAllocator().AllocateID().id);
    EXPECT_TRUE(session.Log().Contains("Sent initalization to player 1"));

    // A kit procedure call by name, then by the index the server answered with.
    const std::uint8_t parameter = 42;
    const SystemAddress serverAddress = first->GetServerAddress();
    ASSERT_TRUE(first->GetPeer()->CallRpc("Knock", &parameter, 8, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress,
                                          false, nullptr, 0, nullptr));
    EXPECT_TRUE(RunUntil({first, second}, [&] { return gKnocks == 1; }));
    RunFrames({first, second}, 20);  // the mapping reaches the client meanwhile
    ASSERT_TRUE(first->GetPeer()->CallRpc("Knock", &parameter, 8, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress,
                                          false, nullptr, 0, nullptr));
    EXPECT_TRUE(RunUntil({first, second}, [&] { return gKnocks == 2; }));

    // Only the second client is updated from here on. The fourth message follows the three from
    // the joins.
    first->Disconnect(200, true);
    EXPECT_TRUE(RunUntil({second}, [&] {
        return GetStartupMessages().size() == 4 && GetStartupMessages().back() == "OnPlayerDisconnected 1";
    }));
    // Both clients go while their event sinks still exist, and before the session's destructor
    // cleans up the engine.
    Object::DestroyAndDelete(first);
    Object::DestroyAndDelete(second);
    NetworkManager::SetDefaultPeerOptions(NetworkPeerOptions());
}

TEST(NetworkJoinThroughTheEngine, TheEngineServesTwoClientsFromItsPlayerLoop)
{
    EXPECT_IN_FRESH_PROCESS(&EngineServesTwoClientsScenario);
}
}
