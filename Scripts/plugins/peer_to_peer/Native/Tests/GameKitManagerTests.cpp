#include "Platform/GameKit/RecordingGameKit.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitEntryPoints.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using GameKit::RecordingServices;
using GameKit::RecordingSession;

namespace
{
typedef std::vector<std::string> Lines;

// The member order matters: the manager is declared last and so destroyed first, while the
// services its destructor calls and the list its queue writes to still exist.
class ManagerTest : public ::testing::Test
{
protected:
    ManagerTest()
        : manager(services, [this](const char* object, const char* method, const char* parameter) {
              // Each message is flattened to object.method(parameter), so one text comparison
              // covers receiver, method and argument.
              queued.push_back(std::string(object) + "." + method + "(" + parameter + ")");
          })
    {
    }

    // The newest live session. There must be one, so create a session through the manager or the
    // services first.
    RecordingSession& Session() { return *services.sessions.back(); }
    // The manager's session with three peers reported connected; what was recorded so far is cleared.
    void ConnectThreePeers()
    {
        manager.initializeSessionForOnlineOnly();
        for (const char* peer : {"11", "22", "33"})
            manager.PeerDidChangeState(Session(), peer, GameKit::kPeerConnected);
        // Cleared so that a test using this helper can compare whole lists without the setup calls
        // in them.
        services.calls.clear();
        queued.clear();
    }
    bool Called(const std::string& call) const
    {
        return std::find(services.calls.begin(), services.calls.end(), call) != services.calls.end();
    }
    std::vector<std::uint8_t> Packet(std::uint32_t type, const std::vector<std::uint8_t>& payload)
    {
        return FrameGameKitPacket(type, payload.data(), payload.size());
    }

    ScopedLogCapture log;
    RecordingServices services;
    Lines queued;
    GameKitManager manager;
};
}  // namespace

TEST_F(ManagerTest, PickerShowsOnceAndCancelWithoutSessionQueuesOnlyTheCancel)
{
    manager.showPeerPickerIncludeOnline(true);
    manager.showPeerPickerIncludeOnline(false);
    // One entry for two calls: the second came while the picker was up. The 3 is online and nearby
    // together; nearby alone is the 2 expected further down.
    EXPECT_EQ((Lines{"ShowPicker 3"}), services.calls);
    EXPECT_TRUE(manager.pickerIsShowing());

    services.pickerDelegate->PickerDidCancel();
    EXPECT_FALSE(manager.pickerIsShowing());
    // No session existed, so no peer is reported as disconnected before the cancel.
    EXPECT_EQ((Lines{"GameKitManager.peerPickerDidCancel()"}), queued);

    // Shows again, because the cancel cleared the flag that blocks a second picker.
    manager.showPeerPickerIncludeOnline(false);
    EXPECT_EQ("ShowPicker 2", services.calls.back());
}

TEST_F(ManagerTest, PickerOnlineTypeMakesAnOnlineSessionInTheStoredMode)
{
    manager.setSessionMode(GameKit::kSessionServer);
    manager.showPeerPickerIncludeOnline(true);
    // The nearby type is left to the picker, so it stays up and no session is made yet.
    services.pickerDelegate->PickerDidSelectConnectionType(GameKit::kConnectionTypeNearby);
    EXPECT_TRUE(manager.pickerIsShowing());
    services.pickerDelegate->PickerDidSelectConnectionType(GameKit::kConnectionTypeOnline);
    EXPECT_FALSE(manager.pickerIsShowing());
    ASSERT_NE(nullptr, manager.session());
    // A mode of 0 is also the answer without a session, so it proves something only after the null
    // check above.
    EXPECT_EQ(0, manager.currentSessionMode());
    EXPECT_TRUE(Called("CreateSession 0"));
    EXPECT_TRUE(Session().IsAvailable());
    // The recorded pointer has the type of the delegate base, so it is cast back to the manager
    // before the addresses are compared.
    EXPECT_EQ(&manager, static_cast<GameKitManager*>(Session().Delegate()));
}

TEST_F(ManagerTest, ThePickersSessionIsTakenOverWithItsConnectedPeer)
{
    manager.showPeerPickerIncludeOnline(false);
    // The session is made by the recording services, which is how Session() can find it after the
    // manager has taken it over.
    services.pickerDelegate->PickerDidConnectPeer("55", services.CreateSession("", "", GameKit::kSessionPeer));
    EXPECT_FALSE(manager.pickerIsShowing());
    ASSERT_NE(nullptr, manager.session());
    EXPECT_EQ(&manager, static_cast<GameKitManager*>(Session().Delegate()));
    EXPECT_EQ((Lines{"55"}), manager.connectedPeers());
    EXPECT_EQ(2, manager.connectionState());
    EXPECT_EQ((Lines{"GameKitManager.didConnectToPeer(55)"}), queued);
    // Sending to all reaches peer 55 only if the takeover also put it in the connected list. The
    // payload of 1 byte is recorded as 5 because of the 4-byte type.
    EXPECT_EQ("", manager.sendDataToAllPeers({1}, true));
    EXPECT_EQ("SendData 5 to 55 reliably", services.calls.back());
}

TEST_F(ManagerTest, AvailablePeerIsConnectedOnTheNextPumpWithATenSecondTimeOut)
{
    manager.initializeSessionForOnlineOnly();
    services.calls.clear();
    manager.PeerDidChangeState(Session(), "4242", GameKit::kPeerAvailable);
    EXPECT_EQ((Lines{"GameKitManager.peerDidBecameAvailable(4242)"}), queued);
    EXPECT_EQ((Lines{"4242"}), manager.availablePeers());
    // The report alone must not connect: the peer is listed and announced, while the state is
    // still idle and no service has been called.
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(0, manager.connectionState());

    manager.Pump();
    // The order is part of the check: scheduled connections go out before the services are pumped.
    EXPECT_EQ((Lines{"ConnectToPeer 4242 10.0", "Pump"}), services.calls);
    EXPECT_EQ(1, manager.connectionState());

    manager.PeerDidChangeState(Session(), "4242", GameKit::kPeerConnected);
    EXPECT_EQ(2, manager.connectionState());
    EXPECT_TRUE(manager.availablePeers().empty());
    EXPECT_EQ((Lines{"4242"}), manager.connectedPeers());
    EXPECT_EQ("GameKitManager.didConnectToPeer(4242)", queued.back());

    manager.setAutoConnectPeers(false);
    manager.PeerDidChangeState(Session(), "77", GameKit::kPeerAvailable);
    // With automatic connection off, the new peer is still reported but not scheduled, so the next
    // Pump does nothing but pump the services.
    services.calls.clear();
    manager.Pump();
    EXPECT_EQ((Lines{"Pump"}), services.calls);
}

TEST_F(ManagerTest, StateChangesLogTheirExactLines)
{
    manager.initializeSessionForOnlineOnly();
    manager.PeerDidChangeState(Session(), "5", GameKit::kPeerAvailable);
    manager.PeerDidChangeState(Session(), "5", GameKit::kPeerConnected);
    manager.DidReceiveConnectionRequest(Session(), "6");
    manager.ConnectionWithPeerFailed(Session(), "6", "The connection timed out.");
    // The mode shown is 2, the default that was never changed in this test. The last line has no
    // space after its colon, and the comparison is exact.
    EXPECT_EQ("############# didChangeState: Available, sessionMode: 2, isAvailable: 1\n"
              "############# didChangeState: Connected, sessionMode: 2, isAvailable: 1\n"
              "############# didReceiveConnectionRequestFromPeer:\n"
              "############# connectionWithPeerFailed:The connection timed out.\n",
              log.ConsoleText());
    // Automatic connection is on by default, so the request was accepted without any script taking
    // part.
    EXPECT_TRUE(Called("AcceptConnectionFromPeer 6"));
    EXPECT_EQ((Lines{"GameKitManager.peerDidBecameAvailable(5)", "GameKitManager.didConnectToPeer(5)",
                     "GameKitManager.didReceiveConnectionRequestFromPeer(6)",
                     "GameKitManager.acceptConnectionWithPeerDidFail(6)"}),
              queued);
}

TEST_F(ManagerTest, InvalidateWithThreePeersDisconnectsEachInOrderAndGoesIdle)
{
    ConnectThreePeers();
    ASSERT_EQ(2, manager.connectionState());
    manager.invalidateSession();
    // One message for each peer, in the order in which they connected.
    EXPECT_EQ((Lines{"GameKitManager.peerDidDisconnect(11)", "GameKitManager.peerDidDisconnect(22)",
                     "GameKitManager.peerDidDisconnect(33)"}),
              queued);
    EXPECT_TRUE(manager.connectedPeers().empty());
    EXPECT_EQ(nullptr, manager.session());
    EXPECT_EQ(0, manager.connectionState());
    // Both handlers are taken off before the session is destroyed, so it has nobody left to call
    // during its own teardown.
    EXPECT_EQ((Lines{"DisconnectFromAllPeers", "SetAvailable 0", "SetDataReceiveHandler none", "SetDelegate none",
                     "~Session 1000"}),
              services.calls);
    // Without a session: nothing, and the session's answers are absent.
    queued.clear();
    manager.invalidateSession();
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ("", manager.getPeerId());
    EXPECT_EQ("", manager.displayNameForPeer("11"));
    EXPECT_EQ(0, manager.currentSessionMode());
    // The error text itself is not fixed here; it only must not be empty, since empty means
    // success.
    EXPECT_NE("", manager.sendDataToAllPeers({1, 2}, true));
}

TEST_F(ManagerTest, AnOnlineSessionEndsTheOneBefore)
{
    ConnectThreePeers();
    manager.initializeSessionForOnlineOnly();
    // The first session is gone and not merely replaced: one is left, and it has the next id.
    EXPECT_EQ(1u, services.sessions.size());
    EXPECT_EQ("1001", Session().GetPeerId());
    EXPECT_TRUE(Called("~Session 1000"));
    // The three peers of the old session were each reported as disconnected; the new session has
    // none yet.
    EXPECT_EQ(3u, queued.size());
    // The old session's late callbacks are not this manager's business any more.
    queued.clear();
    // Never adopted by the manager, so it stands for any session other than the current one.
    RecordingSession stray(services, 2, "9");
    manager.PeerDidChangeState(stray, "44", GameKit::kPeerConnected);
    EXPECT_TRUE(queued.empty());
}

TEST_F(ManagerTest, FailedConnectionGoesIdleOnlyWhenNoPeerIsLeft)
{
    ConnectThreePeers();
    manager.ConnectionWithPeerFailed(Session(), "22", "lost");
    // Removing the middle peer keeps the order of the others, and with two left the state stays
    // connected.
    EXPECT_EQ((Lines{"11", "33"}), manager.connectedPeers());
    EXPECT_EQ(2, manager.connectionState());
    manager.ConnectionWithPeerFailed(Session(), "11", "lost");
    manager.ConnectionWithPeerFailed(Session(), "33", "lost");
    EXPECT_EQ(0, manager.connectionState());

    // The state is already idle at this point, but the session still exists; an error from the
    // session has to end it all the same.
    manager.DidFailWithError(Session(), "socket closed");
    EXPECT_EQ(nullptr, manager.session());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("############# session:didFailWithError: socket closed\n"));
}

TEST_F(ManagerTest, VoiceStartsOnlyWithPeersConnectingLaterAndStopsForAll)
{
    ConnectThreePeers();
    manager.setVoiceChatEnabled(true);
    // Three peers are connected, yet enabling calls no service: their chats are not started
    // afterwards.
    EXPECT_TRUE(services.calls.empty());

    manager.PeerDidChangeState(Session(), "44", GameKit::kPeerConnected);
    // The client is set before the chat starts, so that the service can send from the beginning.
    EXPECT_EQ((Lines{"SetVoiceClient", "StartVoiceChat 44"}), services.calls);
    EXPECT_EQ("GameKitManager.didConnectToPeer(44)", queued.back());

    services.calls.clear();
    manager.setVoiceChatEnabled(false);
    // Every connected peer is stopped, including the three that never had a chat started, and the
    // client is taken off last so that the stops can still reach the peers.
    EXPECT_EQ((Lines{"AudioCategory SoloAmbient", "AudioActive 1", "StopVoiceChat 11", "StopVoiceChat 22",
                     "StopVoiceChat 33", "StopVoiceChat 44", "SetVoiceClient none"}),
              services.calls);
    services.calls.clear();
    // Setting the value it already has must not touch the audio category again.
    manager.setVoiceChatEnabled(false);
    EXPECT_TRUE(services.calls.empty());

    // The service's own events reach the scripts.
    manager.VoiceChatDidStart("44");
    manager.VoiceChatDidStop("44");
    EXPECT_EQ("GameKitManager.voiceChatServiceDidStart(44)", queued[queued.size() - 2]);
    EXPECT_EQ("GameKitManager.voiceChatServiceDidStop(44)", queued.back());
}

TEST_F(ManagerTest, MetersReadZeroAndMeteringDoesNothingWhileVoiceIsOff)
{
    EXPECT_EQ(0.0f, manager.getInputMeterLevel());
    EXPECT_EQ(0.0f, manager.getOutputMeterLevel());
    manager.enableInputMetering(true);
    manager.enableOutputMetering(true);
    // Neither the meter readings nor the metering calls may reach the service while voice chat is
    // off.
    EXPECT_TRUE(services.calls.empty());

    manager.setVoiceChatEnabled(true);
    manager.enableInputMetering(false);
    EXPECT_EQ((Lines{"InputMetering 1"}), services.calls);
    EXPECT_EQ(0.5f, manager.getInputMeterLevel());

    manager.setRemoteParticipantVolume(0.25f);
    manager.setRemoteParticipantVolume(std::nanf(""));
    // The NaN was refused, so the value before it remains. Both 0.25 and the 0.5 above are exact
    // in binary, which allows comparing for equality.
    EXPECT_EQ(0.25f, manager.getRemoteParticipantVolume());
    EXPECT_TRUE(log.Contains("remote participant volume"));
}

TEST_F(ManagerTest, AudioSessionErrorsAreLogged)
{
    services.categoryError = "busy";
    // Switching voice chat on does not touch the audio category; showing the picker while it is on
    // does, and that is the call that fails here.
    manager.setVoiceChatEnabled(true);
    manager.showPeerPickerIncludeOnline(false);
    EXPECT_TRUE(Called("AudioCategory PlayAndRecord"));
    // A single line, because the activation is not tried once the category has failed.
    EXPECT_EQ("############# GameKit: error setting up audio session: busy\n", log.ConsoleText());
}

TEST_F(ManagerTest, ReceivedPacketsReachOnlyAllowedReceiversFromConnectedPeers)
{
    ConnectThreePeers();
    // Type 2 on purpose: every type but 0 is read as a script message.
    const std::vector<std::uint8_t> show = Packet(2, GameKitPacket("PeerDemoListener", "ShowMessage", "1.5").archivedData());
    const std::vector<std::uint8_t> empty = Packet(1, GameKitPacket("PeerDemoListener", "ShowMessage", "").archivedData());
    // Well formed, but addressed to the manager's own object, so only the allow list stands
    // between it and the scripts.
    const std::vector<std::uint8_t> spoof = Packet(1, GameKitPacket("GameKitManager", "didConnectToPeer", "66").archivedData());
    const std::vector<std::uint8_t> voice = Packet(0, {'S'});
    // Version and entry count are right; the key length of 0 is not the 10 of gameObject, so the
    // first key is refused.
    const std::vector<std::uint8_t> bad = Packet(1, {1, 3, 0});

    struct Case
    {
        const char* name;
        const char* peer;
        std::vector<std::uint8_t> bytes;
        const char* delivered;  // queued message, or null for a drop
        const char* dropReason;
    };
    const Case cases[] = {
        {"type 2 is a script message", "11", show, "PeerDemoListener.ShowMessage(1.5)", nullptr},
        {"empty parameter", "22", empty, "PeerDemoListener.ShowMessage()", nullptr},
        {"three bytes", "11", {0, 0, 0}, nullptr, "packet shorter than 4 bytes"},
        {"a receiver peers may not call", "11", spoof, nullptr, "message to a receiver peers may not call"},
        {"voice while voice chat is off", "11", voice, nullptr, "voice data while voice chat is off"},
        {"from a peer that is not connected", "99", show, nullptr, "data from a peer that is not connected"},
        {"malformed payload", "33", bad, nullptr, "unexpected key"},
    };
    for (const Case& c : cases)
    {
        queued.clear();
        // The peer's connection and the manager live through all the cases, so counts are compared
        // with the value just before the call and not with 1.
        const std::uint64_t before = manager.Dropped().Count(c.dropReason != nullptr ? c.dropReason : "");
        manager.ReceiveData(c.bytes.data(), c.bytes.size(), c.peer, Session());
        if (c.delivered != nullptr)
        {
            EXPECT_EQ((Lines{c.delivered}), queued) << c.name;
        }
        else
        {
            EXPECT_TRUE(queued.empty()) << c.name;
            // Counting by the exact reason shows which check stopped the packet, not just that one
            // did.
            EXPECT_EQ(before + 1, manager.Dropped().Count(c.dropReason)) << c.name;
        }
    }
    EXPECT_TRUE(log.Contains("Dropped malformed peer-to-peer packet from peer 99: data from a peer that is not connected"));
    EXPECT_TRUE(log.Contains("from peer 11: message to a receiver peers may not call (GameKitManager.didConnectToPeer)"));

    // Voice data, once voice chat is on, goes to the service with the payload; an empty one too.
    manager.setVoiceChatEnabled(true);
    services.calls.clear();
    // Only the 4 bytes of the type: a payload of length 0 is valid for voice data.
    const std::vector<std::uint8_t> emptyVoice = Packet(0, {});
    manager.ReceiveData(voice.data(), voice.size(), "11", Session());
    manager.ReceiveData(emptyVoice.data(), emptyVoice.size(), "22", Session());
    EXPECT_EQ((Lines{"VoiceData 1 from 11", "VoiceData 0 from 22"}), services.calls);
}

TEST_F(ManagerTest, DropsAreLoggedAFewLinesASecond)
{
    ConnectThreePeers();
    const std::vector<std::uint8_t> three{0, 0, 0};
    for (int i = 0; i < 1000; ++i)
        manager.ReceiveData(three.data(), three.size(), "11", Session());
    // The counter sees all 1000 drops, while the log is held to a few lines. The line limit is an
    // upper bound, not the exact number expected.
    EXPECT_EQ(1000u, manager.Dropped().Count("packet shorter than 4 bytes"));
    EXPECT_LE(log.CountContaining("packet shorter than 4 bytes"), 10u);
}

TEST_F(ManagerTest, SendingFramesTheTypeAndReturnsThePlatformsError)
{
    ConnectThreePeers();
    EXPECT_EQ("", manager.sendDataToAllPeers({9, 9}, false));
    // Two payload bytes and 4 for the type make 6, sent once with all three peers as receivers.
    EXPECT_EQ((Lines{"SendData 6 to 11,22,33 unreliably"}), services.calls);
    // Stays set for the rest of the test, so the voice packet sent further down fails with the
    // same text.
    Session().sendError = "Peer 5 is not connected.";
    EXPECT_EQ("Peer 5 is not connected.", manager.sendDataToPeers({9}, {"5"}, true));

    // Voice data travels as type 0 to its one participant; a failure is logged.
    services.calls.clear();
    manager.VoiceChatSendData({'S'}, "22");
    // The attempt is recorded although it fails. The service gets no error back, which is why the
    // log is checked next.
    EXPECT_EQ((Lines{"SendData 5 to 22 reliably"}), services.calls);
    EXPECT_NE(std::string::npos,
              log.ConsoleText().find("############# GameKitVoice: error sending packet: Peer 5 is not connected.\n"));
}

TEST(GameKitEntryPoints, SessionModesOutsideTheRangeBecomeServer)
{
    struct Case
    {
        int given;
        int stored;
    };
    // 0, 1 and 2 are stored as given; 5 and -1 lie outside the range on either side and both
    // become 0.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 0}, Case{-1, 0}})
    {
        GameKitSetSessionMode(c.given);
        EXPECT_EQ(c.stored, GameKitManager::sharedManager().sessionMode()) << c.given;
    }
    // The shared manager is never destroyed, so its default mode is put back for the tests that
    // follow.
    GameKitSetSessionMode(2);
}

TEST(GameKitEntryPoints, StringsComeBackAsHeapCopiesAndBadMessagesAsErrors)
{
    GameKit::RecordingServices services;
    GameKit::SetServices(&services);
    char* peers = GameKitGetConnectedPeers();
    EXPECT_STREQ("", peers);
    // The entry points hand their strings over to the caller, who has to release them with free,
    // even an empty one.
    std::free(peers);

    // The message itself is valid and its receiver allowed; the error comes from the missing
    // session.
    char* noSession = GameKitSendMessage(true, "PeerDemoListener", "ShowMessage", "1");
    EXPECT_STRNE("", noSession);
    std::free(noSession);
    const std::string longName(65000, 'a');
    // 65000 bytes against the limit of 255: the message is refused before the missing session
    // matters, and the text from the packet check is wrapped in a sentence.
    char* tooLong = GameKitSendMessageToPeers(true, "1,2", longName.c_str(), "ShowMessage", "1");
    EXPECT_STREQ("The message cannot be sent: object name length out of range.", tooLong);
    std::free(tooLong);
    // Null names give the same error as empty ones, since a name needs at least 1 byte.
    char* absent = GameKitSendMessage(false, nullptr, nullptr, nullptr);
    EXPECT_STREQ("The message cannot be sent: object name length out of range.", absent);
    std::free(absent);
    // Withdrawn before the local services go out of scope, so that the global setting does not
    // point at a destroyed object.
    GameKit::SetServices(nullptr);
}
