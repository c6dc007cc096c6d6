/*
 * Runs two or three complete services side by side in one process and checks what each side's
 * delegate hears, from discovery and connection through data transfer to leaving. The devices of
 * one test are built from the same port slot, which is how they find each other, and they read one
 * manual clock that moves only while the fixture pumps. Nearly every check therefore has the same
 * shape: start something, pump until a recorded event shows up or the rounds run out, then compare
 * the recorded lists. Services are declared before the peers that use them, so the sessions are
 * destroyed first.
 */
#include "Platform/GameKit/KitGameKit.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/KitSocket.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

using namespace GameKit;

namespace
{
// A port range of this process's own, so that parallel test runs do not see each other.
std::uint16_t TestBasePort(int slot)
{
    // Each process gets 16 ports and each slot 4 of them, so slots 0 to 3 fill the block without
    // overlap. Process id 4321 gives 30000 + 1321 * 16 = 51136 for slot 0 and 51148 for slot 3.
    // The highest possible port is 30000 + 1499 * 16 + 12 + 3 = 53999, which still fits 16 bits.
    return static_cast<std::uint16_t>(30000 + (getpid() % 1500) * 16 + slot * 4);
}

// Plays an application that connects to every peer it sees and accepts every request; records
// what the session reports.
class AutoPeer : public SessionDelegate, public SessionDataReceiver
{
public:
    // The session is created in the initialiser, but the object shows itself to others only at the
    // end of the body, after both callbacks are registered. An event can then not arrive before
    // there is someone to record it.
    AutoPeer(KitServices& services, int mode) : session(services.CreateSession("", "", mode))
    {
        session->SetDelegate(this);
        session->SetDataReceiveHandler(this);
        session->SetAvailable(true);
    }

    void PeerDidChangeState(Session& s, const std::string& peerId, PeerState state) override
    {
        // Recorded as the numeric state, a space and the peer id, which is the form the tests
        // compare against. The event is stored before the id goes into the connected list, so a
        // non-empty connected list implies a non-empty event list.
        events.push_back(std::to_string(state) + " " + peerId);
        if (state == kPeerAvailable && autoConnect)
            s.ConnectToPeer(peerId, 10.0);
        if (state == kPeerConnected)
            connected.push_back(peerId);
        if (state == kPeerDisconnected)
            disconnected.push_back(peerId);
    }
    void DidReceiveConnectionRequest(Session& s, const std::string& peerId) override
    {
        events.push_back("request " + peerId);
        s.AcceptConnectionFromPeer(peerId, nullptr);
    }
    void ConnectionWithPeerFailed(Session&, const std::string& peerId, const std::string& error) override
    {
        failures.push_back(peerId + ": " + error);
    }
    void DidFailWithError(Session&, const std::string& error) override { failures.push_back(error); }
    void ReceiveData(const std::uint8_t* data, std::size_t length, const std::string& peerId, Session&) override
    {
        // The bytes are copied, so later checks do not depend on the buffer after the call. Entry
        // n of the senders belongs to entry n of the received messages.
        received.emplace_back(data, data + length);
        senders.push_back(peerId);
    }

    std::unique_ptr<Session> session;
    bool autoConnect = true;
    std::vector<std::string> events, connected, disconnected, failures, senders;
    std::vector<std::vector<std::uint8_t>> received;
};

class LayerTest : public ::testing::Test
{
protected:
    // Devices that should meet must be given the same slot. The clock pointer refers to the
    // fixture's member, which outlives the services because those are locals of the test body. The
    // seed depends on the slot alone, so the shim starts from the same seed in each run.
    KitSettings Settings(int slot, double dropPercent)
    {
        KitSettings settings;
        settings.basePort = TestBasePort(slot);
        settings.portCount = 4;
        settings.clock = &clock;
        settings.useShim = true;
        settings.shim.seed = 7 + slot;
        settings.shim.dropPercent = dropPercent;
        return settings;
    }
    // Pumps both devices, 10 ms of the clock a round, until done or the rounds run out.
    bool PumpUntil(std::vector<KitServices*> devices, const std::function<bool()>& done, int rounds)
    {
        // The condition is checked after pumping and before the clock moves, so on success the
        // clock still shows the round in which it came true. A limit of 3000 rounds is at most 30
        // seconds of simulated time. A condition that is true at once pumps a single round without
        // moving the clock; one that is never true just lets the given time pass.
        for (int i = 0; i < rounds; ++i)
        {
            for (KitServices* device : devices)
                device->Pump();
            if (done())
                return true;
            clock.AdvanceMilliseconds(10);
            // A little real time passes as well, because the manual clock does not drive the
            // operating system's sockets.
            usleep(200);
        }
        return false;
    }

    ScopedLogCapture log;
    ManualKitClock clock;
};
}  // namespace

TEST_F(LayerTest, TwoSessionsFindEachOtherConnectOnceAndPassReliableDataInOrderThroughLoss)
{
    // The counter is static and may already have been raised by other tests, so the end of the
    // test compares with this value and not with 0.
    const std::uint64_t refusedBefore = SocketShim::RefusedOutsideLoopback();
    KitServices first(Settings(0, 5.0)), second(Settings(0, 5.0));
    AutoPeer a(first, kSessionPeer), b(second, kSessionPeer);
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !a.connected.empty() && !b.connected.empty(); }, 3000));
    // Both asked at once: still one connection, reported once on each side.
    EXPECT_EQ((std::vector<std::string>{b.session->GetPeerId()}), a.connected);
    EXPECT_EQ((std::vector<std::string>{a.session->GetPeerId()}), b.connected);
    EXPECT_EQ("2 " + b.session->GetPeerId(), a.events.back());
    EXPECT_TRUE(a.failures.empty() && b.failures.empty());
    EXPECT_NE("", a.session->DisplayNameForPeer(b.session->GetPeerId()));

    const int kMessages = 1000;
    for (int i = 0; i < kMessages; ++i)
    {
        // The index is stored high byte first, since one byte would repeat after 256 messages.
        // Message 999 carries 0x03 and 0xE7, and the check below rebuilds 3 * 256 + 231 = 999.
        std::vector<std::uint8_t> data{static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        data.resize(64, 0xAB);
        std::string error;
        ASSERT_TRUE(a.session->SendData(data, {b.session->GetPeerId()}, true, &error)) << error;
        // Twenty single pumps are spread over the loop, at messages 0, 50 and so on up to 950, so
        // traffic is handled while more is still being queued.
        if (i % 50 == 0)
            PumpUntil({&first, &second}, [] { return true; }, 1);
    }
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return b.received.size() >= kMessages; }, 5000));
    // The wait ends at 1000 or more, so this exact count is what would reveal a message delivered
    // twice by then.
    ASSERT_EQ(static_cast<std::size_t>(kMessages), b.received.size());
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(i, (b.received[i][0] << 8) | b.received[i][1]) << "message " << i;
    EXPECT_EQ(std::vector<std::string>(kMessages, a.session->GetPeerId()), b.senders);

    // Sending to a peer that is not connected is refused with its reason.
    std::string error;
    EXPECT_FALSE(a.session->SendData({1}, {"12345"}, true, &error));
    EXPECT_EQ("Peer 12345 is not connected.", error);

    // Leaving: the other side hears of it.
    a.session->DisconnectFromAllPeers();
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !b.disconnected.empty(); }, 500));
    EXPECT_EQ(a.session->GetPeerId(), b.disconnected.front());
    EXPECT_EQ(refusedBefore, SocketShim::RefusedOutsideLoopback());
}

TEST_F(LayerTest, APeerThatLeftIsNotReportedAvailableFromItsLastAdvert)
{
    KitServices first(Settings(3, 0)), second(Settings(3, 0));
    AutoPeer a(first, kSessionPeer), b(second, kSessionPeer);
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !a.connected.empty() && !b.connected.empty(); }, 3000));
    // The id has to be copied now, because the session it comes from is destroyed on the next
    // line.
    const std::string left = a.session->GetPeerId();
    a.session.reset();
    // Only the second device is pumped from here on, so the one that stayed must notice the
    // departure without any further pump of the other.
    ASSERT_TRUE(PumpUntil({&second}, [&] { return !b.disconnected.empty(); }, 500));
    // Well within the time an advert counts as fresh.
    PumpUntil({&second}, [] { return false; }, 150);
    // The stale advert would be reported in the very pump that reports the disconnect, so what
    // follows the disconnect event itself is checked, not what came after that pump.
    const std::vector<std::string>& events = b.events;
    // The search for a renewed advert starts at the disconnect event, because the peer was rightly
    // reported available before it connected.
    const auto gone = std::find(events.begin(), events.end(), std::to_string(kPeerDisconnected) + " " + left);
    ASSERT_NE(events.end(), gone);
    EXPECT_EQ(events.end(), std::find(gone, events.end(), std::to_string(kPeerAvailable) + " " + left))
        << left << " left; events after it: " << std::distance(gone, events.end()) - 1;
    EXPECT_TRUE(b.failures.empty()) << b.failures.front();
}

TEST_F(LayerTest, ServersAreFoundByClientsAndClientsAreNotAdvertised)
{
    KitServices first(Settings(1, 0)), second(Settings(1, 0)), third(Settings(1, 0));
    AutoPeer server(first, kSessionServer), client(second, kSessionClient), otherClient(third, kSessionClient);
    ASSERT_TRUE(PumpUntil({&first, &second, &third},
                          [&] { return !server.connected.empty() && !client.connected.empty() && !otherClient.connected.empty(); },
                          2000));
    // Both clients must have reached the one server, while each client is expected to know only
    // that server.
    EXPECT_EQ(2u, server.connected.size());
    // The server browses nobody and the clients never see each other.
    for (const std::string& event : server.events)
        EXPECT_NE('0', event[0]) << event;
    // Taking the first event is valid because the wait above required a connection, and a
    // connection is recorded among the events first.
    EXPECT_EQ(std::vector<std::string>{"0 " + server.session->GetPeerId()},
              std::vector<std::string>(client.events.begin(), client.events.begin() + 1));
    EXPECT_EQ(1u, client.connected.size());
}

TEST_F(LayerTest, AReceiverThatEndsItsSessionHearsNothingMoreOfWhatWaited)
{
    // Ends its session on the first message, while the others are still waiting for delivery.
    class EndingPeer : public AutoPeer
    {
    public:
        using AutoPeer::AutoPeer;
        // The message is recorded before the session is destroyed. Afterwards the reference s no
        // longer names a live object, so nothing here may touch it, and the delivery code that
        // made this call has to cope with its session being gone.
        void ReceiveData(const std::uint8_t* data, std::size_t length, const std::string& peerId,
                         Session& s) override
        {
            AutoPeer::ReceiveData(data, length, peerId, s);
            session.reset();
        }
    };
    KitServices first(Settings(1, 0.0)), second(Settings(1, 0.0));
    AutoPeer a(first, kSessionPeer);
    EndingPeer b(second, kSessionPeer);
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !a.connected.empty() && !b.connected.empty(); }, 3000));
    // The first byte numbers the messages, so the check can tell that the one delivered was number
    // 0 and not a later one.
    for (std::uint8_t i = 0; i < 3; ++i)
        ASSERT_TRUE(a.session->SendData({i, 0xCD}, {b.session->GetPeerId()}, true, nullptr));
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !a.disconnected.empty(); }, 300));
    ASSERT_EQ(1u, b.received.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0xCD}), b.received[0]);
    EXPECT_EQ(nullptr, b.session);
}

TEST_F(LayerTest, ConnectingToAPeerThatFellSilentFailsAfterTenSeconds)
{
    KitServices first(Settings(2, 0)), second(Settings(2, 0));
    AutoPeer a(first, kSessionPeer), b(second, kSessionPeer);
    // Switched off before the first pump, so that seeing each other leads to no connection and the
    // test can choose when to ask.
    a.autoConnect = b.autoConnect = false;
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !a.events.empty(); }, 500));
    const std::string silent = b.session->GetPeerId();

    const std::uint64_t start = clock.Milliseconds();
    a.session->ConnectToPeer(silent, 10.0);
    // The second device is no longer pumped, so it cannot answer. The limit of 1200 rounds is 12
    // simulated seconds, enough to pass the 10 second timeout.
    ASSERT_TRUE(PumpUntil({&first}, [&] { return !a.failures.empty(); }, 1200));
    const std::uint64_t waited = clock.Milliseconds() - start;
    // The clock moves in steps of 10 ms, so the failure cannot be seen at the exact moment in
    // general; the upper bound leaves ten rounds of slack.
    EXPECT_GE(waited, 10000u);
    EXPECT_LT(waited, 10100u);
    EXPECT_EQ(silent + ": The connection timed out.", a.failures.front());
    EXPECT_TRUE(a.connected.empty());
}

TEST_F(LayerTest, DeniedRequestFailsOnTheAskingSide)
{
    KitServices first(Settings(3, 0)), second(Settings(3, 0));
    AutoPeer a(first, kSessionPeer);
    struct Denier : AutoPeer
    {
        using AutoPeer::AutoPeer;
        void DidReceiveConnectionRequest(Session& s, const std::string& peerId) override
        {
            events.push_back("request " + peerId);
            s.DenyConnectionFromPeer(peerId);
        }
    } b(second, kSessionPeer);
    // The denying side must not ask for a connection itself: the other side accepts every request,
    // and the two would then connect after all.
    b.autoConnect = false;
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !a.failures.empty(); }, 1000));
    EXPECT_EQ(b.session->GetPeerId() + ": The peer declined the connection.", a.failures.front());
    EXPECT_TRUE(b.connected.empty());
}

TEST_F(LayerTest, VoiceStartsAndStopsOnBothSides)
{
    KitServices first(Settings(0, 0)), second(Settings(0, 0));
    struct Side : VoiceChatClient
    {
        VoiceChatService* own = nullptr;
        VoiceChatService* other = nullptr;
        std::string name;
        std::vector<std::string> events;
        void VoiceChatSendData(const std::vector<std::uint8_t>& data, const std::string&) override
        {
            // Hands the data straight to the other service, without sockets or pumping. The name
            // passed is the sender's own, which is why B's events speak of "A".
            other->ReceivedData(data, name);
        }
        void VoiceChatDidStart(const std::string& id) override { events.push_back("start " + id); }
        void VoiceChatDidStop(const std::string& id) override { events.push_back("stop " + id); }
    } a, b;
    a.own = &first.VoiceChat(), a.other = &second.VoiceChat(), a.name = "A";
    b.own = &second.VoiceChat(), b.other = &first.VoiceChat(), b.name = "B";
    a.own->SetClient(&a);
    b.own->SetClient(&b);

    std::string error;
    ASSERT_TRUE(a.own->StartVoiceChat("B", &error));
    // No pump has run. The whole exchange happens in nested calls inside StartVoiceChat, so both
    // sides have their event by the time it returns.
    EXPECT_EQ((std::vector<std::string>{"start B"}), a.events);
    EXPECT_EQ((std::vector<std::string>{"start A"}), b.events);
    a.own->StopVoiceChat("B");
    EXPECT_EQ("stop B", a.events.back());
    EXPECT_EQ("stop A", b.events.back());
    // No audio: the meters read 0.0 whatever is switched on.
    a.own->SetInputMeteringEnabled(true);
    EXPECT_EQ(0.0f, a.own->InputMeterLevel());
    EXPECT_EQ(0.0f, a.own->OutputMeterLevel());
    // Without a client nothing can start.
    a.own->SetClient(nullptr);
    EXPECT_FALSE(a.own->StartVoiceChat("B", &error));
}

TEST_F(LayerTest, StrangersFloodingRequestsAndAdvertsAreBoundedCountedAndLogged)
{
    KitServices first(Settings(1, 0));
    AutoPeer a(first, kSessionPeer);
    a.autoConnect = false;
    ASSERT_TRUE(PumpUntil({&first}, [] { return true; }, 1));

    KitSocket stranger;
    // Port 0 lets the system choose a free port outside the test's control.
    ASSERT_TRUE(stranger.Bind("127.0.0.1", 0));
    SystemAddress target = SystemAddress::FromDotted("127.0.0.1", TestBasePort(1));
    auto datagram = [](std::uint64_t guid, const std::vector<std::uint8_t>& message) {
        // The layout is two id bytes, the sender's 64-bit id with the highest byte first, 16 magic
        // bytes and then the message. The header is 26 bytes, so the six-byte request below makes
        // a datagram of 32.
        std::vector<std::uint8_t> bytes{ID_OUT_OF_BAND_INTERNAL, ID_OUT_OF_BAND_INTERNAL};
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(guid >> shift));
        bytes.insert(bytes.end(), kOfflineMessageMagic, kOfflineMessageMagic + 16);
        bytes.insert(bytes.end(), message.begin(), message.end());
        return bytes;
    };
    // After the three letters come the mode, the length of the name and the name itself; the
    // entries below each break one of these parts.
    const std::vector<std::uint8_t> request{'G', 'K', 'R', 2, 1, 'x'};
    const std::vector<std::vector<std::uint8_t>> unreadable{
        {'G', 'K', 'R', 2, 9, 'x'},        // name length past the end
        {'G', 'K', 'R', 7, 0},             // no such mode
        {'G', 'K', 'Z', 2, 0},             // no such message
        {'G', 'K', 'R', 2, 1, 0},          // NUL in the name
        {'G', 'K', 'R', 2, 1, 0xC3},       // not printable
        {'X', 'K', 'R', 2, 0},
        {'G', 'K'},
    };
    for (std::uint64_t i = 0; i < 1000; ++i)
    {
        // Every datagram claims a different sender. Each tenth one is unreadable and the seven
        // kinds take turns: datagram 0 uses the first, 60 the last and 70 the first again. That
        // makes 100 unreadable ones and 900 requests.
        const std::vector<std::uint8_t> bytes = datagram(0x1000 + i, i % 10 == 0 ? unreadable[(i / 10) % unreadable.size()] : request);
        stranger.SendTo(bytes.data(), bytes.size(), target, false);
        // Pumping after every 20 datagrams keeps the socket's receive buffer from filling up. A
        // datagram lost there would break the exact count of 100 below.
        if (i % 20 == 0)
            PumpUntil({&first}, [] { return true; }, 1);
    }
    PumpUntil({&first}, [] { return false; }, 50);
    std::size_t requests = 0;
    for (const std::string& event : a.events)
        requests += event.rfind("request ", 0) == 0 ? 1 : 0;
    // Every stranger is accepted until the table is full of peers in talks; the rest are dropped.
    EXPECT_LE(requests, static_cast<std::size_t>(KitSettings::kMaxKnownPeers));
    EXPECT_GT(requests, 0u);
    EXPECT_EQ(100u, first.Malformed().Count("session message unreadable"));
    EXPECT_GT(first.Malformed().Count("connection request from one peer too many"), 0u);
    // At least 100 inputs were dropped, so at most 60 log lines shows that logging is limited
    // while the counters stay exact.
    EXPECT_LE(log.CountContaining("Dropped malformed peer-to-peer input"), 60u);
    // Nobody agreed: nothing connected.
    EXPECT_TRUE(a.connected.empty());
}

TEST_F(LayerTest, PickerStandInConnectsTheFirstPeerOrPicksOnlineOrCancelsAsSet)
{
    // Takes ownership of the session it is handed, so the connection lives on after the picker is
    // dismissed.
    struct Picked : PeerPickerDelegate
    {
        std::vector<std::string> events;
        std::unique_ptr<Session> session;
        std::string peer;
        void PickerDidSelectConnectionType(int type) override { events.push_back("type " + std::to_string(type)); }
        void PickerDidConnectPeer(const std::string& peerId, std::unique_ptr<Session> picked) override
        {
            events.push_back("connected");
            peer = peerId;
            session = std::move(picked);
        }
        void PickerDidCancel() override { events.push_back("cancel"); }
    };

    KitServices first(Settings(2, 0)), second(Settings(2, 0));
    Picked a, b;
    first.Picker().Show(kConnectionTypeNearby, &a);
    second.Picker().Show(kConnectionTypeNearby | kConnectionTypeOnline, &b);
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return a.session != nullptr && b.session != nullptr; }, 1000));
    EXPECT_EQ(b.session->GetPeerId(), a.peer);
    EXPECT_EQ(a.session->GetPeerId(), b.peer);
    // The handed-over session is the caller's: data flows over it.
    AutoPeer receiver(second, kSessionPeer);
    // Only the data callback of this helper is used here; the session it created for itself plays
    // no part in the check.
    b.session->SetDataReceiveHandler(&receiver);
    std::string error;
    ASSERT_TRUE(a.session->SendData({7, 7}, {a.peer}, true, &error)) << error;
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] { return !receiver.received.empty(); }, 200));
    first.Picker().Dismiss();
    second.Picker().Dismiss();

    struct Case
    {
        PickerChoice choice;
        int mask;
        const char* event;
    };
    // The online choice counts only if the mask offers it: with both types offered the type is
    // reported, with nearby alone the picker cancels.
    for (const Case& c : {Case{kPickOnline, kConnectionTypeOnline | kConnectionTypeNearby, "type 1"},
                          Case{kPickOnline, kConnectionTypeNearby, "cancel"}, Case{kPickCancel, kConnectionTypeNearby, "cancel"}})
    {
        KitSettings settings = Settings(3, 0);
        settings.picker = c.choice;
        KitServices services(settings);
        Picked picked;
        services.Picker().Show(c.mask, &picked);
        // Pumped twice on purpose: the expected list holds one event, so a second report of the
        // same choice would fail the check.
        services.Pump();
        services.Pump();
        EXPECT_EQ((std::vector<std::string>{c.event}), picked.events);
    }
}
