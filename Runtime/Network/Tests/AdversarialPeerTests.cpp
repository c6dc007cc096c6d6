// A rogue kit peer joins a server as a client and then sends what an honest client never sends:
// forged join and proxy messages, state and destruction for views it does not own, instantiations
// with other players' view IDs, floods of batch requests, buffered calls for the server alone,
// and parameter counts that lie. Each is dropped with a log line and changes nothing.

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
typedef TableScriptBridge::Declaration Declaration;

// Bases are constructed in the order they are listed, so RogueSession registers the call name
// before its NetworkSession base is built.
struct RogueNames
{
    RogueNames() { NetworkView::RegisterRPCName("Take"); }
};

// A server and an honest client, plus a bare kit peer that sends whatever bytes a test gives it.
// No NetworkManager stands between the test and the rogue's messages, so none of the manager's own
// sending rules apply to them.
struct RogueSession : RogueNames, NetworkSession
{
    RogueSession() : NetworkSession(1, 1)
    {
        RakPeerSettings settings;
        // The rogue runs on the session's clock, so its time stamps and the managers' time move
        // together.
        settings.clock = &clock;
        settings.manualUpdate = true;
        rogue.SetSettings(settings);
        SocketDescriptor socket;
        socket.hostAddress = "127.0.0.1";
        rogue.StartUp(2, 1, &socket, 1, 0);
    }
    ~RogueSession() { rogue.ShutDown(0, 0, LOW_PRIORITY); }
    // Connects, joins as a client and takes the client init: the rogue is player 2.
    bool JoinRogue()
    {
        // Join must have succeeded first: players are numbered from 1, and the rogue is expected
        // to be number 2. The kit connection has to be accepted before the init request goes out,
        // and success is judged by the server knowing player 2.
        rogue.Connect("127.0.0.1", Server().Port(), nullptr, 0, 0, 12, 500, 0);
        bool accepted = false;
        Run([&] {
            Drain(&accepted);
            return accepted;
        });
        BitStream join;
        join.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
        join.Write(static_cast<std::int32_t>(1));
        Send(join);
        return Run([&] { return Server()->FindPlayerByID(2) != nullptr; });
    }
    void Drain(bool* accepted = nullptr)
    {
        // Every packet is released, whether or not it was of interest. The accepted flag is set
        // but not cleared here, so it survives later calls within the same wait.
        while (Packet* packet = rogue.Receive())
        {
            if (accepted != nullptr && packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
                *accepted = true;
            rogue.ReleasePacket(packet);
        }
    }
    void Send(const BitStream& message)
    {
        // Reliable and ordered on one channel, so messages reach the server in the order a test
        // sends them.
        rogue.Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, Server().Address(), false);
    }
    void Call(const char* name, const BitStream& parameters)
    {
        const std::uint64_t now = rogue.GetTime();
        // The length is given in bits because parameters can end in the middle of a byte, as they
        // do after WriteMode's three bits.
        rogue.CallRpc(name, parameters.GetData(), static_cast<std::uint32_t>(parameters.GetNumberOfBitsUsed()),
                      HIGH_PRIORITY, RELIABLE_ORDERED, 0, Server().Address(), false, &now, 0, nullptr);
    }
    void Settle()
    {
        // The condition never holds, so the session runs for the full limit of 20, which gives a
        // message time to arrive and be handled. The rogue's own queue is emptied along the way.
        Run([&] {
            Drain();
            return false;
        }, 20);
    }

    RakPeer rogue;
};

void WriteMode(BitStream& stream, int mode)
{
    // Three bits hold modes 0 to 7. Whatever is written next starts off a byte boundary, so such
    // parameters can't be built as a plain list of bytes.
    const std::uint8_t bits = static_cast<std::uint8_t>(mode);
    stream.WriteBits(&bits, 3, true);
}

// Sets up targets the rogue does not own, sends one bad message per row, and expects each to be
// logged. The state is compared once at the end, so damage done by any row still shows there.
TEST(AdversarialPeer, ForgedAndUnauthorisedMessagesChangeNothing)
{
    RogueSession s;
    ASSERT_TRUE(s.Join());
    ASSERT_TRUE(s.JoinRogue());
    TestManager& server = s.Server();
    std::vector<NetworkView*> crate = s.Replicate("Crate", NetworkView::kReliableDeltaCompressed, NetworkViewID::Scene(1, 0));
    std::vector<NetworkView*> board = s.Replicate("Board", NetworkView::kSyncOff, NetworkViewID::Scene(2, 0));
    s.AddScript(*board[0], "Board", {Declaration{"Take", true, {BytesType()}}});
    s.Client(0).Use();
    // The ID comes from client 0's own allocation, which makes it another player's from the
    // rogue's point of view.
    const NetworkViewID honestID = s.Client(0)->AllocateViewID();
    std::vector<NetworkView*> honest = s.Replicate("Honest", NetworkView::kReliableDeltaCompressed, honestID);
    // A position that differs from the 99 sent in the state row, so an update that got through
    // would show in the final comparison.
    crate[0]->GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalPosition(Vector3f(1, 1, 1));
    s.Settle();
    // Counted after settling, when the honest client and the rogue have both joined.
    const std::size_t players = static_cast<std::size_t>(server->GetConnectionCount());

    // The first text names the row when a check fails; the last is looked for in the log captured
    // during that row.
    struct Row
    {
        const char* what;
        std::function<void()> send;
        const char* logged;
    };
    // Each number becomes one byte, so fields wider than a byte are spelt out byte by byte.
    auto message = [](std::initializer_list<int> bytes) {
        auto stream = std::make_shared<BitStream>();
        for (int byte : bytes)
            stream->Write(static_cast<std::uint8_t>(byte));
        return stream;
    };
    Row rows[] = {
        {"forged client init",
         [&] {
             auto m = message({NetworkManager::ID_CLIENT_INIT, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0});
             s.Send(*m);
         },
         "client init that was not expected"},
        {"second join", [&] { s.Send(*message({NetworkManager::ID_REQUEST_CLIENT_INIT, 0, 0, 0, 1})); },
         "repeated client init request"},
        {"relayed message without a proxy",
         [&] { s.Send(*message({NetworkManager::ID_PROXY_MESSAGE, 0, 0, 0, 0, 0, 0, ID_DISCONNECTION_NOTIFICATION})); },
         "relayed message from a peer that is not this server's proxy"},
        {"relay port reply nobody asked for",
         [&] { s.Send(*message({NetworkManager::ID_PROXY_INIT_SERVER, 0, 0, 0, 1, 0x12, 0x34})); },
         "relay port reply that was not asked for"},
        {"removal of everyone's buffered calls",
         [&] {
             // Names player 1 while the sender is player 2, with every bit of the last word set.
             BitStream other;
             other.Write(static_cast<std::uint8_t>(NetworkManager::ID_REMOVE_RPCS));
             other.Write(static_cast<std::int32_t>(1));
             NetworkViewID().Write(other);
             other.Write(static_cast<std::uint32_t>(0xFFFFFFFF));
             s.Send(other);
         },
         "request to remove another player's buffered calls"},
        {"state for the server's view",
         [&] {
             // A stamped message is the stamp identifier, the time, then the real identifier. The
             // payload is shaped like a delta-encoded transform: 3 + 4 + 3 = 10 floats, each
             // behind a 1 bit saying it changed. The message is thus well formed, and ownership is
             // the reason to refuse it.
             BitStream m;
             m.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
             m.Write(static_cast<std::uint64_t>(s.rogue.GetTime()));
             m.Write(static_cast<std::uint8_t>(NetworkManager::ID_STATE_UPDATE_INITIAL));
             NetworkViewID::Scene(1, 0).Write(m);
             for (int i = 0; i < 10; ++i)
                 m.Write1(), m.Write(99.0f);
             s.Send(m);
         },
         "state update for a view the sender does not own"},
        {"destruction of another player's view",
         [&] {
             BitStream p;
             honestID.Write(p);
             s.Call("__RPCNetworkDestroy", p);
         },
         "network destruction of a view the sender does not own"},
        {"instantiation with another player's view IDs",
         [&] {
             // The count of 1 matches the single ID that follows, so the parameters can be read
             // and the refusal rests on whose ID it is.
             BitStream p;
             for (int i = 0; i < 5; ++i)  // the group and the prefab GUID
                 p.Write(static_cast<std::int32_t>(0));
             p.Write(static_cast<std::uint8_t>(255));
             for (int i = 0; i < 7; ++i)
                 p.Write(0.0f);
             p.Write(static_cast<std::int32_t>(1));
             honestID.Write(p);
             s.Call("__RPCNetworkInstantiate", p);
         },
         "network instantiation with a view ID the sender may not use"},
        {"instantiation claiming 2^31 views",
         [&] {
             BitStream p;
             for (int i = 0; i < 5; ++i)  // the group and the prefab GUID
                 p.Write(static_cast<std::int32_t>(0));
             p.Write(static_cast<std::uint8_t>(255));
             for (int i = 0; i < 7; ++i)
                 p.Write(0.0f);
             // The count claims 2147483647 views and the parameters end right after it, so the
             // call has to be refused as unreadable.
             p.Write(static_cast<std::int32_t>(0x7FFFFFFF));
             s.Call("__RPCNetworkInstantiate", p);
         },
         "network instantiation that cannot be read"},
        {"byte array counting 0x7FFFFFFF bytes",
         [&] {
             // One byte follows a count of 2147483647. The array can't be filled, so the
             // parameters don't match and the script method must not run.
             BitStream p;
             NetworkViewID::Scene(2, 0).Write(p);
             WriteMode(p, 0);
             p.Write(static_cast<std::int32_t>(0x7FFFFFFF));
             p.Write(static_cast<std::uint8_t>(1));
             s.Call("Take", p);
         },
         "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. "
         "'Take' of 'Board'."},
    };
    for (Row& row : rows)
    {
        // A new capture for each row keeps a line logged by an earlier row from satisfying this
        // one.
        ScopedLogCapture log;
        row.send();
        s.Settle();
        EXPECT_TRUE(log.Contains(row.logged)) << row.what;
    }
    // Nobody was dropped or added, the crate did not move, the honest view still exists and no
    // script method ran.
    EXPECT_EQ(players, static_cast<std::size_t>(server->GetConnectionCount()));
    EXPECT_EQ(Vector3f(1, 1, 1), crate[0]->GetGameObjectPtr()->QueryComponent<Transform>()->GetLocalPosition());
    EXPECT_NE(nullptr, server->FindNetworkViewQuietly(honestID));
    EXPECT_TRUE(s.scripts.calls.empty());
}

// A client that stamps the kit's connection messages could fake its own disconnect and join again
// and again (a fresh player, new view-ID batches and the whole call buffer each time), or raise
// connection failures and redirect the server. Neither the kit nor the manager takes them.
TEST(AdversarialPeer, TimeStampedConnectionMessagesAreRefused)
{
    RogueSession s;
    ASSERT_TRUE(s.Join());
    ASSERT_TRUE(s.JoinRogue());
    TestManager& server = s.Server();
    // Events from the two joins must be over and cleared, or the later check for an empty list
    // would fail on them.
    s.Settle();
    server.Events().clear();
    // Kept so that the end of the test can show that no stamped message redirected the server.
    const SystemAddress serverAddress = server->GetServerAddress();
    const SystemAddress rogueAddress = s.rogue.GetBoundAddress();
    const int stamped[] = {ID_CONNECTION_REQUEST_ACCEPTED, ID_NEW_INCOMING_CONNECTION, ID_DISCONNECTION_NOTIFICATION,
                           ID_INVALID_PASSWORD};
    for (int id : stamped)
    {
        BitStream m;
        m.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
        m.Write(static_cast<std::uint64_t>(s.rogue.GetTime()));
        m.Write(static_cast<std::uint8_t>(id));
        for (int i = 0; i < 40; ++i)  // long enough for any of them
            m.Write(static_cast<std::uint8_t>(0));
        // Over the wire, where the kit refuses it...
        s.Send(m);
        s.Settle();
        // ...and handed to the manager as if the kit had let it through.
        Packet packet;
        // Builds by hand the packet the kit would have delivered, with the rogue's real address
        // and GUID, so the manager ties it to a known player.
        packet.systemAddress = rogueAddress;
        packet.guid = server.Peer().GetGuidFromAddress(rogueAddress);
        packet.storage.assign(m.GetData(), m.GetData() + m.GetNumberOfBytesUsed());
        // Taken after the assignment, because filling the storage may move its buffer. The message
        // is 1 + 8 + 1 + 40 = 50 bytes, so the bit size becomes 400.
        packet.data = packet.storage.data();
        packet.length = static_cast<std::uint32_t>(packet.storage.size());
        packet.bitSize = packet.length * 8;
        server->HandleReceivedPacket(packet);
    }
    // Four identifiers, each refused once by the kit on the wire and once by the manager when
    // handed over. If the kit let the wire copies through, its own count would fall short of 4.
    EXPECT_EQ(4u, server.Peer().GetMalformedLog().Count("time-stamped message that a peer may not send"));
    EXPECT_EQ(4u, server->GetMalformedLog().Count("time-stamped message that a peer may not send"));
    EXPECT_TRUE(server.Events().empty());
    EXPECT_NE(nullptr, server->FindPlayerByID(2));
    EXPECT_EQ(serverAddress, server->GetServerAddress());

    // Still joined, so a second join is refused rather than handing out a new player.
    ScopedLogCapture log;
    // A faked disconnect that had worked would make this join look like a first one and create
    // player 3.
    BitStream join;
    join.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
    join.Write(static_cast<std::int32_t>(1));
    s.Send(join);
    s.Settle();
    EXPECT_TRUE(log.Contains("repeated client init request"));
    EXPECT_EQ(nullptr, server->FindPlayerByID(3));
}

TEST(AdversarialPeer, BatchRequestsAndServerOnlyBufferedCallsAreCapped)
{
    RogueSession s;
    ASSERT_TRUE(s.Join());
    ASSERT_TRUE(s.JoinRogue());
    std::vector<NetworkView*> board = s.Replicate("Board", NetworkView::kSyncOff, NetworkViewID::Scene(2, 0));
    s.AddScript(*board[0], "Board", {Declaration{"Take", true, {BytesType()}}});
    ScopedLogCapture log;
    BitStream none;
    for (int i = 0; i < 60; ++i)
        s.Call("__RPCRequestViewIDBatch", none);
    s.Settle();
    const std::uint64_t refused =
        s.Server()->GetMalformedLog().Count("view ID batch request beyond what the player may hold");
    // Of 60 requests, 50 to 59 are refused: between one and ten are granted, so the cap takes
    // effect without shutting out a player's first request.
    EXPECT_GE(refused, 50u);
    EXPECT_LE(refused, 59u);

    // Modes 4 (the server, buffered) and 7 (one player, buffered) are never kept for replay.
    for (int mode : {4, 7})
    {
        BitStream p;
        NetworkViewID::Scene(2, 0).Write(p);
        WriteMode(p, mode);
        // Mode 7 carries one more bit before the parameters; without it the array count would be
        // read one bit off.
        if (mode == 7)
            p.Write0();
        // A byte array of length 1 holding 5, which matches the declaration, so these calls are
        // valid apart from asking to be buffered.
        p.Write(static_cast<std::int32_t>(1));
        p.Write(static_cast<std::uint8_t>(5));
        s.Call("Take", p);
    }
    s.Settle();
    // Both calls still run on arrival; what is refused is keeping them for players who join later.
    EXPECT_EQ(2u, s.scripts.calls.size());
    EXPECT_TRUE(s.Server()->GetRPCBuffer().empty());
}
}
