#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/KitSocket.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Events;

struct Session
{
    Session() : server(clock), first(clock), second(clock) {}
    bool StartAndJoin(int connections = 8, const std::string& password = "")
    {
        if (server->InitializeServer(connections, 0, false) != 0)
            return false;
        server.Peer().SetIncomingPassword(password.c_str(), static_cast<int>(password.size()));
        if (first->Connect("127.0.0.1", server.Port(), 0, password) != 0)
            return false;
        if (!RunFrames({&server, &first}, [&] { return first->IsClient(); }, 200, clock))
            return false;
        if (second->Connect("127.0.0.1", server.Port(), 0, password) != 0)
            return false;
        return RunFrames({&server, &first, &second}, [&] { return second->IsClient(); }, 200, clock);
    }
    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager server, first, second;
};

TEST(NetworkJoin, TwoClientsJoinAServer)
{
    Session session;
    ASSERT_TRUE(session.StartAndJoin());
    RunFrames({&session.server, &session.first, &session.second}, [] { return false; }, 5, session.clock);
    EXPECT_EQ((Events{"OnServerInitialized(0)", "OnPlayerConnected(1)", "OnPlayerConnected(2)"}),
              session.server.Events());
    EXPECT_EQ((Events{"OnConnectedToServer"}), session.first.Events());
    EXPECT_EQ((Events{"OnConnectedToServer"}), session.second.Events());
    EXPECT_EQ(0, session.server->GetPlayerID());
    EXPECT_EQ(1, session.first->GetPlayerID());
    EXPECT_EQ(2, session.second->GetPlayerID());
    EXPECT_EQ(2, session.server->GetConnectionCount());
    EXPECT_EQ(1, session.first->GetConnectionCount());
    EXPECT_EQ(0, session.first->GetPlayerTable()[0].playerID);

    // Two batches of 50 each for the clients; the server's first ID is 1.
    EXPECT_EQ(1u, session.server->GetViewIDAllocator().AllocateID().id);
    const NetworkViewID firstClientID = session.first->GetViewIDAllocator().AllocateID();
    EXPECT_EQ(50u, firstClientID.id);
    EXPECT_EQ(1, session.server->GetViewIDAllocator().GetOwner(firstClientID));
    EXPECT_EQ(1, session.first->GetViewIDAllocator().GetOwner(firstClientID));
    EXPECT_EQ(0, session.first->GetViewIDAllocator().GetOwner(NetworkViewID::Allocated(1)));
    EXPECT_EQ(150u, session.second->GetViewIDAllocator().AllocateID().id);
    EXPECT_EQ(1u, session.first->GetViewIDAllocator().BatchesNeeded());  // 99 free of the 100 wanted

    EXPECT_TRUE(session.log.Contains("Sent initalization to player 1"));
    EXPECT_TRUE(session.log.Contains("Sent initalization to player 2"));
    EXPECT_TRUE(session.log.Contains("Allocated 2 batches of size 50 for player 1"));
    EXPECT_TRUE(session.log.Contains("Running as server. Player ID is 0."));
    EXPECT_TRUE(session.log.Contains("Set player ID to 1\n"));
    EXPECT_EQ(0u, session.server->GetMalformedLog().Total());
}

TEST(NetworkEndings, DisconnectOnEitherSide)
{
    Session session;
    ASSERT_TRUE(session.StartAndJoin());
    session.first->Disconnect(200, true);
    EXPECT_EQ((Events{"OnConnectedToServer", "OnDisconnectedFromServer(19)"}), session.first.Events());
    EXPECT_EQ(-1, session.first->GetPlayerID());
    EXPECT_EQ(0u, session.first->GetSendingGroups());
    EXPECT_TRUE(RunFrames({&session.server, &session.second},
                          [&] { return session.server.Events().back() == "OnPlayerDisconnected(1)"; }, 100,
                          session.clock));
    EXPECT_EQ(1, session.server->GetConnectionCount());

    // The server goes: its client ends with 19 and keeps nothing of the session.
    session.server->Disconnect(200, true);
    EXPECT_TRUE(RunFrames({&session.second},
                          [&] { return session.second.Events().back() == "OnDisconnectedFromServer(19)"; }, 100,
                          session.clock));
    EXPECT_EQ(NetworkManager::kDisconnected, session.second->GetPeerType());
    EXPECT_EQ(-1, session.second->GetPlayerID());
    EXPECT_EQ(0u, session.second->GetSendingGroups());
    EXPECT_EQ(0, session.second->GetConnectionCount());
    EXPECT_TRUE(session.second->GetViewIDAllocator().AllocateID().IsUnassigned());
}

TEST(NetworkEndings, SilentClientIsLostAfterTheKeepAliveAndTimeOut)
{
    Session session;
    ASSERT_TRUE(session.StartAndJoin());
    RunFrames({&session.server, &session.first, &session.second}, [] { return false; }, 5, session.clock);
    const std::uint64_t silentFrom = session.clock.Milliseconds();
    // The first client stops answering; the second goes on.
    ASSERT_TRUE(RunFrames({&session.server, &session.second},
                          [&] { return session.server.Events().back() == "OnPlayerDisconnected(1)"; }, 400,
                          session.clock, 50));
    const std::uint64_t lostAfter = session.clock.Milliseconds() - silentFrom;
    EXPECT_GE(lostAfter, 9950u);  // 10 s after the client was last heard
    EXPECT_LE(lostAfter, 10100u);
    EXPECT_EQ(1, session.server->GetConnectionCount());
    EXPECT_EQ(2, session.server->GetPlayerTable()[0].playerID);
    EXPECT_EQ((Events{"OnConnectedToServer"}), session.second.Events());
}

TEST(NetworkRefusals, WrongPasswordAndFullServer)
{
    Session session;
    ASSERT_EQ(0, session.server->InitializeServer(1, 0, false));
    session.server.Peer().SetIncomingPassword("door", 4);
    ASSERT_EQ(0, session.first->Connect("127.0.0.1", session.server.Port(), 0, "window"));
    EXPECT_TRUE(RunFrames({&session.server, &session.first}, [&] { return !session.first.Events().empty(); }, 100,
                          session.clock));
    EXPECT_EQ((Events{"OnFailedToConnect(23)"}), session.first.Events());
    EXPECT_TRUE(session.log.HasError("The remote system is using a password and has refused our connection because "
                                     "we did not set the correct password."));

    ASSERT_EQ(0, session.first->Connect("127.0.0.1", session.server.Port(), 0, "door"));
    ASSERT_TRUE(RunFrames({&session.server, &session.first}, [&] { return session.first->IsClient(); }, 100,
                          session.clock));
    ASSERT_EQ(0, session.second->Connect("127.0.0.1", session.server.Port(), 0, "door"));
    EXPECT_TRUE(RunFrames({&session.server, &session.first, &session.second},
                          [&] { return !session.second.Events().empty(); }, 100, session.clock));
    EXPECT_EQ((Events{"OnFailedToConnect(18)"}), session.second.Events());
}

// Refusals that arrive as offline messages: each ends the attempt with its own number.
TEST(NetworkRefusals, OfflineRefusalsReachScripts)
{
    for (int refusal : {ID_ALREADY_CONNECTED, ID_INCOMPATIBLE_PROTOCOL_VERSION, ID_IP_RECENTLY_CONNECTED,
                        ID_CONNECTION_BANNED})
    {
        ScopedLogCapture log;
        ManualKitClock clock;
        TestManager client(clock);
        KitSocket fakeServer;
        ASSERT_TRUE(fakeServer.Bind("127.0.0.1", 0));
        ASSERT_EQ(0, client->Connect("127.0.0.1", fakeServer.GetBoundAddress().port, 0, ""));
        client->NetworkUpdate();
        std::vector<std::uint8_t> buffer(2000);
        std::size_t length = 0;
        SystemAddress from;
        ASSERT_TRUE(fakeServer.Receive(buffer.data(), buffer.size(), &length, &from));
        BitStream answer;
        answer.Write(static_cast<std::uint8_t>(refusal));
        if (refusal == ID_INCOMPATIBLE_PROTOCOL_VERSION)
            answer.Write(static_cast<std::uint8_t>(12));
        answer.WriteAlignedBytes(kOfflineMessageMagic, 16);
        answer.Write(static_cast<std::uint64_t>(99));
        fakeServer.SendTo(answer.GetData(), answer.GetNumberOfBytesUsed(), from, false);
        RunFrames({&client}, [&] { return !client.Events().empty(); }, 10, clock);
        EXPECT_EQ((Events{"OnFailedToConnect(" + std::to_string(refusal) + ")"}), client.Events());
    }
}

TEST(NetworkConnectToList, TheLiveAddressAnswers)
{
    Session session;
    ASSERT_EQ(0, session.server->InitializeServer(8, 0, false));
    // Two listed addresses on one port: only the server's own answers (a dead one is a closed port).
    KitSocket stranger;
    ASSERT_TRUE(stranger.Bind("127.0.0.1", 0));
    ASSERT_EQ(0, session.first->ConnectToList({"127.0.0.2", "127.0.0.1"}, session.server.Port(), 0, ""));
    ASSERT_TRUE(RunFrames({&session.server, &session.first}, [&] { return session.first->IsClient(); }, 200,
                          session.clock));
    EXPECT_EQ((Events{"OnConnectedToServer"}), session.first.Events());
    EXPECT_TRUE(session.log.Contains("Received pong from 127.0.0.1:" + std::to_string(session.server.Port())));
}

TEST(NetworkConnectToList, NoAnswerFailsAfterFiveSecondsAndStrangersCannotAnswer)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager client(clock);
    KitSocket dead, stranger;
    ASSERT_TRUE(dead.Bind("127.0.0.1", 0));
    ASSERT_TRUE(stranger.Bind("127.0.0.1", 0));
    ASSERT_EQ(0, client->ConnectToList({"127.0.0.1", "127.0.0.2"}, dead.GetBoundAddress().port, 0, ""));
    client->NetworkUpdate();
    // A pong from an address that was not listed does not redirect the connect.
    BitStream pong;
    pong.Write(static_cast<std::uint8_t>(ID_UNCONNECTED_PONG));
    pong.Write(static_cast<std::uint64_t>(0));
    pong.Write(static_cast<std::uint64_t>(7));
    pong.WriteAlignedBytes(kOfflineMessageMagic, 16);
    stranger.SendTo(pong.GetData(), pong.GetNumberOfBytesUsed(), client.Address(), false);
    std::uint64_t failedAfter = 0;
    const std::uint64_t start = clock.Milliseconds();
    for (int step = 0; step < 100 && client.Events().empty(); ++step)
    {
        client->NetworkUpdate();
        clock.AdvanceMilliseconds(100);
        failedAfter = clock.Milliseconds() - start;
    }
    EXPECT_EQ((Events{"OnFailedToConnect(-5)"}), client.Events());
    EXPECT_GE(failedAfter, 5000u);
    EXPECT_LE(failedAfter, 7100u);
    EXPECT_TRUE(log.HasError("Unable to connect internally to NAT target(s), no response."));
    EXPECT_EQ(1u, client->GetMalformedLog().Total());
    EXPECT_EQ(-4, client->ConnectToList({}, 1, 0, ""));
}

TEST(NetworkDispatch, StampedPacketTooShortIsUnhandled)
{
    Session session;
    ASSERT_TRUE(session.StartAndJoin());
    const std::uint8_t stamped[9] = {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 1, 0};
    session.first.Peer().Send(stamped, 9, HIGH_PRIORITY, RELIABLE_ORDERED, 0, session.server.Address(), false);
    RunFrames({&session.first, &session.server}, [] { return false; }, 5, session.clock);
    EXPECT_TRUE(session.log.HasError("Unhandled message 27 from 127.0.0.1:" +
                                     std::to_string(session.first.Port())));
}

TEST(NetworkDispatch, KitEventsBecomeLogLines)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager manager(clock);
    struct Case
    {
        std::uint8_t id;
        const char* error;
    };
    const Case cases[] = {
        {ID_MODIFIED_PACKET, "A packet has been tampered with in transit."},
        {ID_CONNECTION_BANNED, "We are banned from the system we attempted to connect to."},
        {250, "Unhandled message 250 from 127.0.0.1:4000"},
    };
    for (const Case& c : cases)
    {
        Packet packet;
        packet.systemAddress = SystemAddress::FromDotted("127.0.0.1", 4000);
        packet.storage.assign(1, c.id);
        packet.data = packet.storage.data();
        packet.length = 1;
        manager->HandleReceivedPacket(packet);
        EXPECT_TRUE(log.HasError(c.error)) << c.error;
    }
}

// Engine messages that arrive where or when they must not: counted, logged, and nothing changes.
TEST(NetworkDispatch, JoinMessagesOutOfPlaceAreRefused)
{
    Session session;
    ASSERT_TRUE(session.StartAndJoin());
    auto send = [&](TestManager& from, TestManager& to, const BitStream& message) {
        from.Peer().Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to.Address(), false);
        RunFrames({&session.server, &session.first, &session.second}, [] { return false; }, 4, session.clock);
    };
    BitStream init;
    {
        init.Write(static_cast<std::uint8_t>(NetworkManager::ID_CLIENT_INIT));
        init.Write(static_cast<std::int32_t>(1));
        init.Write(static_cast<std::int32_t>(0));
        init.Write(static_cast<std::int32_t>(7));
        init.Write(static_cast<std::uint32_t>(50));
        init.Write(static_cast<std::uint32_t>(1));
        init.Write(static_cast<std::uint32_t>(9));
    }
    BitStream request;
    request.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
    request.Write(static_cast<std::int32_t>(1));

    send(session.first, session.server, init);     // a client init to the server
    send(session.server, session.first, init);     // a second client init
    send(session.first, session.server, request);               // a second join from a player
    send(session.server, session.first, request);               // a join request to a client
    EXPECT_EQ(2u, session.server->GetMalformedLog().Total());
    EXPECT_EQ(2u, session.first->GetMalformedLog().Total());
    EXPECT_EQ(1, session.first->GetPlayerID());
    EXPECT_EQ(2, session.server->GetConnectionCount());
    EXPECT_EQ((Events{"OnServerInitialized(0)", "OnPlayerConnected(1)", "OnPlayerConnected(2)"}),
              session.server.Events());
    EXPECT_EQ((Events{"OnConnectedToServer"}), session.first.Events());
}

TEST(NetworkDispatch, ClientInitMustFitItsMessage)
{
    struct Case
    {
        std::uint32_t batchSize, count;
        int present;
        bool accepted;
    };
    const Case cases[] = {{0, 1, 1, false}, {50, 100000, 2, false}, {50, 0xFFFFFFFF, 0, false},
                          {50, 3, 2, false}, {1u << 28, 4, 4, false}, {50, 2, 2, true}};
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        ManualKitClock clock;
        TestManager server(clock), client(clock);
        // The server never answers the join itself: its peer alone runs, and the test answers.
        ASSERT_EQ(0, server->InitializeServer(4, 0, false));
        ASSERT_EQ(0, client->Connect("127.0.0.1", server.Port(), 0, ""));
        ASSERT_TRUE(RunFrames({&client}, [&] {
            server.Peer().Pump();
            return server->GetPeer()->IsConnected(client.Address(), false, false) &&
                   client->GetServerAddress() == server.Address();
        }, 100, clock));
        while (Packet* packet = server.Peer().ReceiveRaw())
            server.Peer().ReleasePacket(packet);
        BitStream init;
        init.Write(static_cast<std::uint8_t>(NetworkManager::ID_CLIENT_INIT));
        init.Write(static_cast<std::int32_t>(1));
        init.Write(static_cast<std::int32_t>(0));
        init.Write(static_cast<std::int32_t>(3));
        init.Write(c.batchSize);
        init.Write(c.count);
        for (int i = 0; i < c.present; ++i)
            init.Write(static_cast<std::uint32_t>(i + 1));
        server.Peer().Send(init, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.Address(), false);
        RunFrames({&client}, [&] { server.Peer().Pump(); return false; }, 5, clock);
        EXPECT_EQ(c.accepted, client->IsClient()) << c.batchSize << " " << c.count;
        EXPECT_EQ(c.accepted ? 0u : 1u, client->GetMalformedLog().Total());
        EXPECT_EQ(c.accepted ? 3 : -1, client->GetPlayerID());
    }
}

TEST(NetworkSettings, GroupsAndResets)
{
    ManualKitClock clock;
    TestManager manager(clock);
    manager->SetSendingGlobal(32, true);
    EXPECT_EQ(0u, manager->GetSendingGroups());
    manager->SetSendingGlobal(31, true);
    EXPECT_EQ(0x80000000u, manager->GetSendingGroups());
    EXPECT_TRUE(manager->IsSendingGlobal(31));
    EXPECT_FALSE(manager->IsSendingGlobal(32));
    manager->SetLevelPrefix(4);
    manager->SetMessageQueueRunning(false);
    manager->Disconnect(0, true);
    EXPECT_EQ(0, manager->GetLevelPrefix());
    EXPECT_TRUE(manager->GetMessageQueueRunning());
    EXPECT_EQ(0u, manager->GetSendingGroups());
    EXPECT_EQ(-1, manager->GetPlayerID());

    ScopedLogCapture log;
    EXPECT_EQ(-2, manager->InitializeServer(-1, 0, false));
    EXPECT_EQ(-2, manager->InitializeServer(4, 70000, false));
    EXPECT_EQ(-3, manager->Connect("", 1000, 0, ""));
    EXPECT_EQ(-3, manager->Connect("127.0.0.1", -1, 0, ""));
    EXPECT_EQ(-3, manager->Connect("not an address", 1000, 0, ""));
    EXPECT_EQ(NetworkManager::kDisconnected, manager->GetPeerType());
    // The second start of a server restarts it.
    EXPECT_EQ(0, manager->InitializeServer(4, 0, false));
    EXPECT_EQ(0, manager->InitializeServer(4, 0, false));
    EXPECT_TRUE(manager->IsServer());
}
}
