// A client reaches a server through a kit peer playing the NAT facilitator on loopback: the
// facilitator hears the client's request and schedules the punch on both; the client then
// connects and joins. Answers about a punch are taken from the facilitator only.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/KitSocket.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/NetServices/NatFacilitatorService.h"

#include <gtest/gtest.h>

namespace
{
// Exercises NAT punching on loopback with a scripted facilitator, with a connected peer that poses
// as one, and with the facilitator service itself. In the scripted case NatSession records the
// client's request, the test sends each side a schedule naming the other, and the client then
// connects without further help. Servers are asked for by GUID, and the address to punch at comes
// from the schedule. Answers about a punch count only when they come from the address given to
// SetFacilitatorAddress, which is set before a server starts or a client connects.
void WriteSchedule(BitStream& stream, std::uint64_t when, const SystemAddress& target, const RakNetGUID& guid,
                   bool started)
{
    // ID_TIMESTAMP and the time lead the message, and its real id comes after them.
    stream.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
    stream.Write(when);
    stream.Write(static_cast<std::uint8_t>(ID_NAT_PUNCH_SCHEDULE));
    stream.Write(static_cast<std::uint16_t>(11));
    // The target goes in twice, first as its outer address and then as the first of the internal
    // ones. The message has a fixed number of internal addresses, so the loop fills the rest with
    // unassigned ones.
    BitStreamWriteSystemAddress(stream, target);
    BitStreamWriteSystemAddress(stream, target);
    for (int i = 1; i < NatPunchthroughClient::kInternalAddresses; ++i)
        BitStreamWriteSystemAddress(stream, SystemAddress());
    BitStreamWriteGUID(stream, guid);
    stream.Write(started);
}

struct NatSession
{
    ManualKitClock clock;
    ServicePeer facilitator{clock};
    TestManager server{clock, 2};
    TestManager client{clock, 2};
    std::vector<ServiceReceived> atFacilitator;

    NatSession()
    {
        const SystemAddress where = facilitator.peer.GetBoundAddress();
        // Set before the server starts: with NAT on, the server connects to the facilitator by
        // itself, and the tests wait for that connection.
        server->SetFacilitatorAddress(where);
        client->SetFacilitatorAddress(where);
        server.Use();
        EXPECT_EQ(NetworkManager::kStarted, server->InitializeServer(4, 0, true));
    }
    bool Run(const std::function<bool()>& done, int rounds = 300)
    {
        // RunFrames steps only the two managers, so the facilitator is pumped and drained in the
        // condition, ahead of the caller's own, which then sees this frame's messages.
        return RunFrames({&server, &client}, [&] {
            facilitator.peer.Pump();
            facilitator.Drain(atFacilitator);
            return done();
        }, rounds, clock);
    }
    // Gives the first message with that id, or null. The pointer leads into atFacilitator and may
    // dangle once Run adds messages, so callers copy what they keep.
    const ServiceReceived* Find(std::uint8_t id)
    {
        for (const ServiceReceived& entry : atFacilitator)
            if (!entry.data.empty() && entry.data[0] == id)
                return &entry;
        return nullptr;
    }
};

TEST(NatPunchthrough, AClientReachesAServerThroughTheFacilitatorAndJoins)
{
    NatSession s;
    // An unassigned address asks the peer for its own GUID.
    const RakNetGUID serverGuid = s.server.Peer().GetGuidFromAddress(SystemAddress());
    // The facilitator can send the server its schedule only over a connection, so this has to
    // stand before the client asks.
    ASSERT_TRUE(s.Run([&] { return s.facilitator.peer.IsConnected(s.server.Address(), false, false); }));
    ASSERT_EQ(NetworkManager::kStarted, s.client->ConnectToGuid(serverGuid, 0, ""));
    ASSERT_TRUE(s.Run([&] { return s.Find(ID_NAT_PUNCHTHROUGH_REQUEST) != nullptr; }));
    const ServiceReceived request = *s.Find(ID_NAT_PUNCHTHROUGH_REQUEST);
    BitStream in(const_cast<std::uint8_t*>(request.data.data()), request.data.size(), false);
    in.IgnoreBits(8);
    RakNetGUID asked;
    ASSERT_TRUE(BitStreamReadGUID(in, &asked));
    EXPECT_EQ(serverGuid, asked);

    // The present time of the shared clock, so the punch is not put off.
    const std::uint64_t now = s.clock.Milliseconds();
    BitStream toClient, toServer;
    // Each side gets the other's address and GUID. The flag is true only for the client, which
    // made the request.
    WriteSchedule(toClient, now, s.server.Address(), serverGuid, true);
    WriteSchedule(toServer, now, s.client.Address(), s.client.Peer().GetGuidFromAddress(SystemAddress()), false);
    s.facilitator.Send(toClient, request.sender);
    s.facilitator.Send(toServer, s.server.Address());
    ASSERT_TRUE(s.Run([&] { return s.client->IsClient(); }));
    EXPECT_EQ(s.server.Address(), s.client->GetServerAddress());

    // Answers about a punch come from the facilitator only: the server, a peer the client is
    // connected to, cannot claim the target is unresponsive.
    ScopedLogCapture log;
    // Events from joining are dropped, so the checks below see only what the two unresponsive
    // answers cause.
    s.client.Events().clear();
    BitStream unresponsive;
    unresponsive.Write(static_cast<std::uint8_t>(ID_NAT_TARGET_UNRESPONSIVE));
    BitStreamWriteGUID(unresponsive, serverGuid);
    unresponsive.Write(static_cast<std::uint16_t>(0));
    s.server.Peer().Send(unresponsive, HIGH_PRIORITY, RELIABLE_ORDERED, 0, s.client.Address(), false);
    ASSERT_TRUE(s.Run([&] { return log.Contains("NAT message not from the facilitator"); }));
    // The log line proves that the message had arrived, so the missing event is not a matter of
    // waiting too briefly.
    EXPECT_TRUE(s.client.Events().empty());
    // The very same bytes, now from the facilitator, do raise the event; the sender alone made the
    // difference.
    s.facilitator.Send(unresponsive, request.sender);
    ASSERT_TRUE(s.Run([&] { return !s.client.Events().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"OnFailedToConnect(70)"}, s.client.Events());
}

// A server without NAT has no facilitator: a connected client that asks for its port and then
// sends a punch schedule gets no answer and makes it send nothing to the address it named.
TEST(NatPunchthrough, AClientCannotMakeAPlainServerPunchAtAnAddressOfItsChoosing)
{
    ManualKitClock clock;
    TestManager server{clock, 2};
    ServicePeer rogue{clock};
    // A bare socket with no peer behind it: it answers nothing, and whatever reaches it can be
    // counted.
    KitSocket victim;
    ASSERT_TRUE(victim.Bind("127.0.0.1", 0));
    server.Use();
    ASSERT_EQ(NetworkManager::kStarted, server->InitializeServer(4, 0, false));
    std::vector<ServiceReceived> atRogue;
    const auto run = [&](int rounds, const std::function<bool()>& done) {
        return RunFrames({&server}, [&] {
            rogue.peer.Pump();
            rogue.Drain(atRogue);
            return done();
        }, rounds, clock);
    };
    rogue.peer.Connect("127.0.0.1", server.Port(), nullptr, 0, 0, 12, 500, 0);
    ASSERT_TRUE(run(300, [&] { return rogue.peer.IsConnected(server.Address(), false, false); }));

    BitStream ask, schedule;
    ask.Write(static_cast<std::uint8_t>(ID_NAT_GET_MOST_RECENT_PORT));
    ask.Write(static_cast<std::uint16_t>(3));
    rogue.Send(ask, server.Address());
    // A complete schedule for the present time that names the bare socket as target, so its
    // content gives no reason to ignore it.
    WriteSchedule(schedule, rogue.peer.GetTime(), victim.GetBoundAddress(), rogue.peer.GetGuidFromAddress(SystemAddress()),
                  true);
    rogue.Send(schedule, server.Address());
    int datagrams = 0;
    // That nothing comes can be shown only by letting frames pass, hence a condition that is never
    // true. The inner loop empties the socket, so several datagrams in one frame would all count.
    run(150, [&] {
        std::uint8_t buffer[2048];
        std::size_t length = 0;
        SystemAddress from;
        while (victim.Receive(buffer, sizeof(buffer), &length, &from))
            ++datagrams;
        return false;
    });
    EXPECT_EQ(0, datagrams);
    // An empty message has no id to look at and is compared as 0.
    for (const ServiceReceived& received : atRogue)
        EXPECT_NE(ID_NAT_GET_MOST_RECENT_PORT, received.data.empty() ? 0 : received.data[0]);
}

// The same, against our facilitator service: a client reaches a server it knows only by GUID, and
// a GUID nobody connected with gives "not connected".
TEST(NatFacilitatorService, IntroducesAClientToAConnectedServerAndRefusesAnUnknownTarget)
{
    ManualKitClock clock;
    NatFacilitatorService facilitator(ManualPeerSettings(clock));
    ASSERT_TRUE(facilitator.Start("127.0.0.1", 0));
    TestManager server{clock, 2};
    TestManager client{clock, 2};
    TestManager stray{clock, 2};
    // The service was started on port 0, so its address is known only after Start.
    for (TestManager* peer : {&server, &client, &stray})
        (*peer)->SetFacilitatorAddress(facilitator.Address());
    const auto run = [&](const std::function<bool()>& done) {
        return RunFrames({&server, &client, &stray}, [&] {
            facilitator.Update();
            return done();
        }, 600, clock);
    };
    server.Use();
    ASSERT_EQ(NetworkManager::kStarted, server->InitializeServer(4, 0, true));
    // The service can introduce only a server that is connected to it; asking earlier could end
    // like the unknown target below.
    ASSERT_TRUE(run([&] { return server.Peer().IsConnected(facilitator.Address(), false, false); }));

    const RakNetGUID serverGuid = server.Peer().GetGuidFromAddress(SystemAddress());
    client.Use();
    ASSERT_EQ(NetworkManager::kStarted, client->ConnectToGuid(serverGuid, 0, ""));
    ASSERT_TRUE(run([&] { return client->IsClient(); }));
    EXPECT_EQ(server.Address(), client->GetServerAddress());

    RakNetGUID nobody;
    // Just one off a GUID that is connected, so a match has to cover the whole value.
    nobody.g = serverGuid.g + 1;
    stray.Use();
    ASSERT_EQ(NetworkManager::kStarted, stray->ConnectToGuid(nobody, 0, ""));
    ASSERT_TRUE(run([&] { return !stray.Events().empty(); }));
    // 69 reports a target that is not connected; the unresponsive answer in the first test gave
    // 70.
    EXPECT_EQ(std::vector<std::string>{"OnFailedToConnect(69)"}, stray.Events());
    EXPECT_FALSE(stray->IsClient());
    // Asking for an unknown target is a valid request with a negative answer, so it does not count
    // as a refused message.
    EXPECT_EQ(0, facilitator.GetRefusedCount());
}
}
