// A server and a client that reach each other only through the relay proxy service: the server
// gets its relay port, the client joins through the proxy, and the proxy carries nothing for a
// peer that has not registered or joined, or that it has let go.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/NetServices/RelayProxyService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
struct ProxiedSession
{
    ProxiedSession() : proxy(ManualPeerSettings(clock), "relay secret")
    {
        started = proxy.Start("127.0.0.1", 0);
    }

    bool Run(const std::function<bool()>& done, int rounds = 400)
    {
        for (int round = 0; round < rounds && !done(); ++round)
        {
            proxy.Update();
            for (TestManager* manager : {&server, &client})
            {
                manager->Use();
                (*manager)->NetworkUpdate();
            }
            clock.AdvanceMilliseconds(10);
        }
        return done();
    }

    static bool Has(const std::vector<std::string>& events, const char* event)
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    ManualKitClock clock;
    RelayProxyService proxy;
    bool started = false;
    TestManager server{clock};
    TestManager client{clock};
};
}

TEST(RelayProxy, AProxiedServerGetsItsRelayPortAndAClientJoinsThroughIt)
{
    ProxiedSession s;
    ASSERT_TRUE(s.started);
    s.server->SetProxy(s.proxy.Address(), true, "relay secret");
    s.server.Use();
    ASSERT_EQ(0, s.server->InitializeServer(4, 0, false));
    ASSERT_TRUE(s.Run([&] { return ProxiedSession::Has(s.server.Events(), "OnServerInitialized(-2)"); }));
    EXPECT_EQ(RelayProxyService::kFirstRelayPort, s.server->GetRelayPort());

    s.client->SetProxy(s.proxy.Address(), true, "relay secret");
    s.client.Use();
    ASSERT_EQ(0, s.client->Connect("127.0.0.1", s.server.Port(), 0, ""));
    ASSERT_TRUE(s.Run([&] { return s.client->IsClient(); }));
    EXPECT_EQ(1, s.client->GetPlayerID());
    EXPECT_TRUE(ProxiedSession::Has(s.client.Events(), "OnConnectedToServer"));
    EXPECT_TRUE(ProxiedSession::Has(s.server.Events(), "OnPlayerConnected(1)"));
    ASSERT_EQ(1u, s.server->GetPlayerTable().size());
    EXPECT_TRUE(s.server->GetPlayerTable()[0].proxied);
    EXPECT_EQ(s.client.Address(), s.server->GetPlayerTable()[0].address) << "the player is the client, not the proxy";
    EXPECT_EQ(0, s.proxy.GetRefusedCount());

    // The client leaves: the proxy tells the server, which drops the player.
    s.client.Use();
    s.client->Disconnect(200, true);
    ASSERT_TRUE(s.Run([&] { return s.server->GetPlayerTable().empty(); }));
    EXPECT_EQ(0u, s.proxy.GetClientCount());
}

TEST(RelayProxy, OnlyRegisteredServersRelayAndOnlyToTheirOwnClients)
{
    ProxiedSession s;
    ASSERT_TRUE(s.started);
    // A peer that connects with the password but never registers tries to speak as a server, and
    // as a client of a server the proxy does not relay.
    ServicePeer rogue(s.clock);
    ASSERT_TRUE(rogue.peer.Connect("127.0.0.1", s.proxy.Port(), "relay secret", 12, 0, 12, 500, 0));
    std::vector<ServiceReceived> received;
    ASSERT_TRUE(s.Run([&] {
        rogue.Drain(received);
        return !received.empty() && received.back().data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
    }));
    ScopedLogCapture log;
    BitStream relay;
    relay.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_SERVER_MESSAGE));
    BitStreamWriteSystemAddress(relay, SystemAddress::FromDotted("127.0.0.1", 4000));
    relay.Write(static_cast<std::uint8_t>(NetworkManager::ID_CLIENT_INIT));
    rogue.Send(relay, s.proxy.Address());
    BitStream join;
    join.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_CLIENT));
    join.Write(static_cast<std::int32_t>(1));
    BitStreamWriteSystemAddress(join, SystemAddress::FromDotted("127.0.0.1", 4001));
    rogue.Send(join, s.proxy.Address());
    BitStream wrapped;
    wrapped.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_CLIENT_MESSAGE));
    wrapped.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
    rogue.Send(wrapped, s.proxy.Address());
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetRefusedCount() == 3; }));
    EXPECT_EQ(0u, s.proxy.GetServerCount());
    EXPECT_EQ(0u, s.proxy.GetClientCount());
    EXPECT_TRUE(log.Contains("not a registered server"));
    EXPECT_TRUE(log.Contains("does not relay"));
    EXPECT_TRUE(log.Contains("has not joined"));
}

namespace
{
// A server and two clients reaching it only through the proxy, each with the same view and a
// script whose "Score" takes an int and the message information.
// The procedure name is known before the managers are made, as a script's would be.
struct ScoreName
{
    ScoreName() { NetworkView::RegisterRPCName("Score"); }
};

struct ProxiedScriptSession : ScoreName, NetworkSession
{
    ProxiedScriptSession() : NetworkSession(2), proxy(ManualPeerSettings(clock), "relay secret")
    {
        started = proxy.Start("127.0.0.1", 0);
    }

    bool RunWithProxy(const std::function<bool()>& done, int rounds = 400)
    {
        for (int round = 0; round < rounds && !done(); ++round)
        {
            proxy.Update();
            RunFrames(All(), [] { return false; }, 1, clock);
        }
        return done();
    }

    bool JoinThroughProxy()
    {
        for (TestManager* peer : All())
            (*peer)->SetProxy(proxy.Address(), true, "relay secret");
        Server().Use();
        if (Server()->InitializeServer(4, 0, false) != 0 ||
            !RunWithProxy([&] { return Server()->GetRelayPort() != 0; }))
            return false;
        for (int i = 0; i < 2; ++i)
        {
            Client(i).Use();
            if (Client(i)->Connect("127.0.0.1", Server().Port(), 0, "") != 0 ||
                !RunWithProxy([&] { return Client(i)->IsClient(); }))
                return false;
        }
        views = Replicate("Board", NetworkView::kSyncOff, NetworkViewID::Scene(1, 0));
        for (NetworkView* view : views)
            AddScript(*view, "Board", {TableScriptBridge::Declaration{"Score", true, {IntType(), MessageInfoType()}}});
        return true;
    }

    // "value from sender" of every Score call that ran on the peer's copy of the view.
    std::vector<std::string> ScoresOn(int peer) const
    {
        std::vector<std::string> seen;
        for (const TableScriptBridge::Call& call : scripts.CallsOf("Score"))
            if (call.script->GetGameObjectPtr() == views[static_cast<std::size_t>(peer)]->GetGameObjectPtr())
                seen.push_back(std::to_string(call.arguments[0].intValue) + " from " +
                               std::to_string(call.arguments[1].info.sender));
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    RelayProxyService proxy;
    bool started = false;
    std::vector<NetworkView*> views;
};
}

// Every call is wrapped by the proxy, so the server never learns a call index a proxied client
// could use, nor the other way round: the second call of each kind must arrive like the first.
TEST(RelayProxy, ScriptCallsReachEveryPeerThroughTheProxyWithTheirSenders)
{
    ProxiedScriptSession s;
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.JoinThroughProxy());
    ScopedLogCapture log;
    for (int round = 0; round < 2; ++round)
    {
        s.Client(0).Use();
        s.views[1]->RPC("Score", 0, {IntArgument(10 + round)});
        s.Client(1).Use();
        s.views[2]->RPC("Score", 1, {IntArgument(20 + round)});
        s.Server().Use();
        s.views[0]->RPC("Score", 1, {IntArgument(30 + round)});
        ASSERT_TRUE(s.RunWithProxy([&] { return s.scripts.CallsOf("Score").size() == 5u * (round + 1); }))
            << "round " << round << ": " << s.scripts.CallsOf("Score").size() << " calls\n" << log.ConsoleText();
    }
    s.RunWithProxy([] { return false; }, 20);
    // A client's call reaches the server as that client's; what the server sends or relays to the
    // clients comes from the server (0).
    EXPECT_EQ((std::vector<std::string>{"10 from 1", "11 from 1", "20 from 2", "21 from 2"}), s.ScoresOn(0));
    EXPECT_EQ((std::vector<std::string>{"20 from 0", "21 from 0", "30 from 0", "31 from 0"}), s.ScoresOn(1));
    EXPECT_EQ((std::vector<std::string>{"30 from 0", "31 from 0"}), s.ScoresOn(2));
    EXPECT_EQ(0, s.proxy.GetRefusedCount());
    EXPECT_FALSE(log.Contains("RPC error")) << log.ConsoleText();
}

namespace
{
// A bare peer of the proxy that keeps everything it receives.
struct RawProxyPeer
{
    explicit RawProxyPeer(ManualKitClock& clock, std::uint16_t port = 0) : service(clock, port) {}

    bool Connect(ProxiedSession& s)
    {
        return service.peer.Connect("127.0.0.1", s.proxy.Port(), "relay secret", 12, 0, 12, 500, 0) &&
               s.Run([&] { return Received(ID_CONNECTION_REQUEST_ACCEPTED); });
    }
    SystemAddress Address() { return SystemAddress::FromDotted("127.0.0.1", service.Port()); }
    void Register(ProxiedSession& s)
    {
        BitStream registration;
        registration.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_SERVER));
        service.Send(registration, s.proxy.Address());
    }
    void Join(const SystemAddress& server, ProxiedSession& s)
    {
        BitStream join;
        join.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_CLIENT));
        join.Write(static_cast<std::int32_t>(RelayProxyService::kVersion));
        BitStreamWriteSystemAddress(join, server);
        service.Send(join, s.proxy.Address());
    }
    // Speaks to a client as its server would (a wrapped ID_CLIENT_INIT).
    void SendAsServer(const SystemAddress& client, ProxiedSession& s)
    {
        BitStream relay;
        relay.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_SERVER_MESSAGE));
        BitStreamWriteSystemAddress(relay, client);
        relay.Write(static_cast<std::uint8_t>(NetworkManager::ID_CLIENT_INIT));
        service.Send(relay, s.proxy.Address());
    }
    // Whether a message with this identifier came (and, for a wrapped one, with this last byte).
    bool Received(std::uint8_t id, int lastByte = -1)
    {
        service.Drain(received);
        for (const ServiceReceived& packet : received)
            if (!packet.data.empty() && packet.data[0] == id && (lastByte < 0 || packet.data.back() == lastByte))
                return true;
        return false;
    }
    // How many times the proxy told this peer, as a server, that the client left.
    int LeaveNotices(const SystemAddress& client)
    {
        service.Drain(received);
        int notices = 0;
        for (const ServiceReceived& packet : received)
        {
            BitStream in(packet.data.data(), packet.data.size(), false);
            std::uint8_t id = 0, message = 0;
            SystemAddress from;
            if (in.Read(&id) && id == NetworkManager::ID_PROXY_MESSAGE && BitStreamReadSystemAddress(in, &from) &&
                from == client && in.Read(&message) && message == ID_DISCONNECTION_NOTIFICATION)
                ++notices;
        }
        return notices;
    }

    ServicePeer service;
    std::vector<ServiceReceived> received;
};
}

// One peer is a server with a client of its own and a client of another server; when it leaves,
// both roles go, so a later peer at the same address is neither that server nor that client.
TEST(RelayProxy, APeerThatLeavesIsForgottenInEveryRoleItHeld)
{
    ProxiedSession s;
    ASSERT_TRUE(s.started);
    std::unique_ptr<RawProxyPeer> both = std::make_unique<RawProxyPeer>(s.clock);
    RawProxyPeer other(s.clock), client(s.clock);
    for (RawProxyPeer* peer : {both.get(), &other, &client})
        ASSERT_TRUE(peer->Connect(s));
    both->Register(s);
    other.Register(s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetServerCount() == 2; }));
    client.Join(both->Address(), s);
    both->Join(other.Address(), s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetClientCount() == 2; }));

    const std::uint16_t port = both->service.Port();
    both->service.peer.CloseConnection(AddressOrGUID(s.proxy.Address()), true, 0, LOW_PRIORITY);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetServerCount() == 1 && s.proxy.GetClientCount() == 0; }))
        << s.proxy.GetServerCount() << " servers, " << s.proxy.GetClientCount() << " clients";
    // The server it had joined hears of it, and its own client is let go.
    EXPECT_TRUE(s.Run([&] { return other.LeaveNotices(both->Address()) == 1; }));
    EXPECT_TRUE(s.Run([&] { return client.Received(ID_DISCONNECTION_NOTIFICATION); }));

    // Another peer comes from the same address and speaks to the old client as its server.
    both.reset();
    RawProxyPeer later(s.clock, port);
    ASSERT_EQ(port, later.service.Port());
    ASSERT_TRUE(later.Connect(s));
    ScopedLogCapture log;
    later.SendAsServer(client.Address(), s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetRefusedCount() == 1; }));
    EXPECT_TRUE(log.Contains("not a registered server"));
    s.Run([] { return false; }, 20);
    EXPECT_FALSE(client.Received(NetworkManager::ID_CLIENT_INIT));
    EXPECT_EQ(1u, s.proxy.GetServerCount());
}

// A peer the proxy lets go, because the server it had joined left, is forgotten as if it had left
// itself: its own registration and clients go too, all the way down, and its clients are told.
TEST(RelayProxy, APeerLetGoWithItsServerLosesEveryRoleDownTheChain)
{
    ProxiedSession s;
    ASSERT_TRUE(s.started);
    RawProxyPeer top(s.clock), leaf(s.clock);
    std::unique_ptr<RawProxyPeer> middle = std::make_unique<RawProxyPeer>(s.clock);
    for (RawProxyPeer* peer : {&top, middle.get(), &leaf})
        ASSERT_TRUE(peer->Connect(s));
    top.Register(s);
    middle->Register(s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetServerCount() == 2; }));
    middle->Join(top.Address(), s);
    leaf.Join(middle->Address(), s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetClientCount() == 2; }));

    const SystemAddress middleAddress = middle->Address();
    top.service.peer.CloseConnection(AddressOrGUID(s.proxy.Address()), true, 0, LOW_PRIORITY);
    EXPECT_TRUE(s.Run([&] { return middle->Received(ID_DISCONNECTION_NOTIFICATION); }));
    EXPECT_TRUE(s.Run([&] { return leaf.Received(ID_DISCONNECTION_NOTIFICATION); })) << "the leaf is told";
    // Once the notices are acknowledged, neither connection is left.
    ASSERT_TRUE(s.Run([&] {
        middle->Received(0);
        leaf.Received(0);
        return !s.proxy.HasConnection(middleAddress) && !s.proxy.HasConnection(leaf.Address());
    }));
    EXPECT_FALSE(s.proxy.HoldsARole(middleAddress));
    EXPECT_EQ(0u, s.proxy.GetServerCount());
    EXPECT_EQ(0u, s.proxy.GetClientCount());

    // A later peer at the middle's address, even once registered, is not the leaf's server.
    middle.reset();
    RawProxyPeer later(s.clock, middleAddress.port);
    ASSERT_EQ(middleAddress.port, later.service.Port());
    ASSERT_TRUE(later.Connect(s));
    later.Register(s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetServerCount() == 1; }));
    ScopedLogCapture log;
    later.SendAsServer(leaf.Address(), s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetRefusedCount() == 1; }));
    EXPECT_TRUE(log.Contains("relay to a client of another server")) << log.ConsoleText();
    s.Run([] { return false; }, 20);
    EXPECT_FALSE(leaf.Received(NetworkManager::ID_CLIENT_INIT));
}

// A client that joins a second server has left the first, which hears of it then and not later.
TEST(RelayProxy, AClientJoiningASecondServerIsLetGoFromTheFirst)
{
    ProxiedSession s;
    ASSERT_TRUE(s.started);
    RawProxyPeer first(s.clock), second(s.clock), client(s.clock);
    for (RawProxyPeer* peer : {&first, &second, &client})
        ASSERT_TRUE(peer->Connect(s));
    first.Register(s);
    second.Register(s);
    ASSERT_TRUE(s.Run([&] { return s.proxy.GetServerCount() == 2; }));
    const SystemAddress clientAddress = client.Address();
    client.Join(first.Address(), s);
    ASSERT_TRUE(s.Run([&] { return first.Received(NetworkManager::ID_PROXY_MESSAGE); }));

    client.Join(second.Address(), s);
    EXPECT_TRUE(s.Run([&] { return first.LeaveNotices(clientAddress) == 1; })) << "the first server is told";
    ASSERT_TRUE(s.Run([&] { return second.Received(NetworkManager::ID_PROXY_MESSAGE); }));
    EXPECT_EQ(0, second.LeaveNotices(clientAddress));
    EXPECT_EQ(1u, s.proxy.GetClientCount());

    // Leaving now concerns only the second server.
    client.service.peer.CloseConnection(AddressOrGUID(s.proxy.Address()), true, 0, LOW_PRIORITY);
    EXPECT_TRUE(s.Run([&] { return second.LeaveNotices(clientAddress) == 1; }));
    s.Run([] { return false; }, 20);
    EXPECT_EQ(1, first.LeaveNotices(clientAddress));
    EXPECT_EQ(0u, s.proxy.GetClientCount());
    EXPECT_EQ(0, s.proxy.GetRefusedCount());
}

namespace
{
// Peers of the proxy by number, and what they send it, written into a message.
const int kTop = 0, kMiddle = 1, kLeaf = 2, kOther = 3;
typedef void (*ProxyMessageWriter)(BitStream& message);

SystemAddress PeerAddress(int peer)
{
    return SystemAddress::FromDotted("127.0.0.1", std::uint16_t(5000 + peer));
}

void WriteRegistration(BitStream& message)
{
    message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_SERVER));
}

template <int Server>
void WriteJoin(BitStream& message)
{
    message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_INIT_CLIENT));
    message.Write(static_cast<std::int32_t>(RelayProxyService::kVersion));
    BitStreamWriteSystemAddress(message, PeerAddress(Server));
}

template <int Client>
void WriteServerMessage(BitStream& message)
{
    message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_SERVER_MESSAGE));
    BitStreamWriteSystemAddress(message, PeerAddress(Client));
    message.Write(static_cast<std::uint8_t>(NetworkManager::ID_CLIENT_INIT));
}

void WriteClientMessage(BitStream& message)
{
    message.Write(static_cast<std::uint8_t>(NetworkManager::ID_PROXY_CLIENT_MESSAGE));
    message.Write(static_cast<std::uint8_t>(NetworkManager::ID_REQUEST_CLIENT_INIT));
}

// The kit's report of what happened to a connection.
template <std::uint8_t Event>
void WriteConnectionEvent(BitStream& message)
{
    message.Write(Event);
}
const ProxyMessageWriter kConnects = &WriteConnectionEvent<ID_NEW_INCOMING_CONNECTION>;
const ProxyMessageWriter kLeaves = &WriteConnectionEvent<ID_DISCONNECTION_NOTIFICATION>;

// The proxy with packets handed straight in, as one update takes them from the kit, one after the
// other. Its own peer is never started: its replies are dropped, and the connections it lets go
// are only noted.
class ProxyFedByHand : public RelayProxyService
{
public:
    explicit ProxyFedByHand(ManualKitClock& clock) : RelayProxyService(ManualPeerSettings(clock), "relay secret") {}

    void Arrive(int peer, ProxyMessageWriter write)
    {
        BitStream message;
        write(message);
        Packet packet;
        packet.systemAddress = PeerAddress(peer);
        packet.storage.assign(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
        packet.data = packet.storage.data();
        packet.length = std::uint32_t(packet.storage.size());
        packet.bitSize = packet.length * 8;
        Handle(packet);
    }
    // Every packet that was waiting has been handled.
    void EndUpdate() { Drained(); }

private:
    void LetGo(const SystemAddress&) override {}
};

struct QueuedMessageCase
{
    const char* name;
    ProxyMessageWriter message;
};
}

// A server leaves while its client, itself the server of a client, has a message waiting behind
// the leave in the same update. The proxy has let that middle peer go, so the message is dropped
// unread: it gives the peer no role again and does not count as refused. A new connection from
// the same address, even in the same update, is heard again.
TEST(RelayProxy, AMessageALetGoPeerSentBeforeItsServerLeftIsDropped)
{
    const QueuedMessageCase cases[] = {
        {"registers again", &WriteRegistration},
        {"joins another server", &WriteJoin<kOther>},
        {"speaks to its client", &WriteServerMessage<kLeaf>},
        {"speaks to its server", &WriteClientMessage},
    };
    for (const QueuedMessageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualKitClock clock;
        ProxyFedByHand proxy(clock);
        for (int peer : {kTop, kMiddle, kLeaf, kOther})
            proxy.Arrive(peer, kConnects);
        for (int server : {kTop, kMiddle, kOther})
            proxy.Arrive(server, &WriteRegistration);
        proxy.Arrive(kMiddle, &WriteJoin<kTop>);
        proxy.Arrive(kLeaf, &WriteJoin<kMiddle>);
        proxy.EndUpdate();
        ASSERT_EQ(3u, proxy.GetServerCount());
        ASSERT_EQ(2u, proxy.GetClientCount());

        ScopedLogCapture log;
        proxy.Arrive(kTop, kLeaves);
        proxy.Arrive(kMiddle, c.message);
        EXPECT_FALSE(proxy.HoldsARole(PeerAddress(kMiddle)));
        EXPECT_EQ(1u, proxy.GetServerCount());
        EXPECT_EQ(0u, proxy.GetClientCount());
        EXPECT_EQ(0, proxy.GetRefusedCount());
        EXPECT_EQ(0u, log.Count()) << log.ConsoleText();

        proxy.Arrive(kMiddle, kConnects);
        proxy.Arrive(kMiddle, &WriteRegistration);
        EXPECT_EQ(2u, proxy.GetServerCount());
        proxy.EndUpdate();
    }
}
