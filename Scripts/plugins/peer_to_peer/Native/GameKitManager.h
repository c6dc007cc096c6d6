#pragma once
// The native session manager of the peer-to-peer plug-in: one per process, on the main thread. It
// drives the platform's sessions, peer picker and voice chat (GameKit services) for the scripts'
// entry points, and tells the scripts what happens by queuing messages to the game object
// "GameKitManager". Script messages from peers are delivered only when they pass the packet rules
// and name an allowed (object, method) pair; voice data only while voice chat is on; data only
// from connected peers. What is dropped is counted and logged with its sender, a few lines a second.

#include "Platform/GameKit/GameKitServices.h"
#include "Runtime/Network/Kit/MalformedInputLog.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitPacket.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameKitManager : public GameKit::SessionDelegate,
                       public GameKit::SessionDataReceiver,
                       public GameKit::PeerPickerDelegate,
                       public GameKit::VoiceChatClient
{
public:
    // (object name, method name, parameter): QueueObjectMessage unless a test gives its own.
    typedef std::function<void(const char*, const char*, const char*)> MessageQueue;

    enum
    {
        kStateIdle = 0,
        kStateConnecting = 1,
        kStateConnected = 2,
    };

    GameKitManager(GameKit::Services& services, MessageQueue queue);
    ~GameKitManager() override;

    static GameKitManager& sharedManager();
    // Main thread, once per frame, before the queued messages are delivered: runs the connections
    // scheduled for this turn, then lets the services report. Nothing when no script used the plug-in.
    static void PumpSharedManager();
    void Pump();

    void showPeerPickerIncludeOnline(bool includeOnline);
    void initializeSessionForOnlineOnly();
    void connectToPeer(const std::string& peerId);
    void connectToPeerAfterDelay(const std::string& peerId);
    void acceptConnectionFromPeer(const std::string& peerId);
    void invalidateSession();
    // Empty on success, else the error's description.
    std::string sendData(const std::vector<std::uint8_t>& payload, const std::vector<std::string>& peerIds,
                         std::uint32_t type, bool reliably);
    std::string sendDataToPeers(const std::vector<std::uint8_t>& payload, const std::vector<std::string>& peerIds,
                                bool reliably);
    std::string sendDataToAllPeers(const std::vector<std::uint8_t>& payload, bool reliably);
    int currentSessionMode() const;
    // Empty when absent.
    std::string displayNameForPeer(const std::string& peerId) const;
    std::string getPeerId() const;
    std::string participantID() const { return getPeerId(); }
    bool isPeerMe(const std::string& peerId) const;
    void setVoiceChatEnabled(bool enabled);
    void enableInputMetering(bool enabled);
    void enableOutputMetering(bool enabled);
    float getInputMeterLevel() const;
    float getOutputMeterLevel() const;
    void setRemoteParticipantVolume(float volume);
    float getRemoteParticipantVolume() const;
    void setAudioCategory(const std::string& category);

    int sessionMode() const { return m_SessionMode; }
    void setSessionMode(int mode) { m_SessionMode = mode; }
    bool voiceChatEnabled() const { return m_VoiceChatEnabled; }
    bool autoConnectPeers() const { return m_AutoConnectPeers; }
    void setAutoConnectPeers(bool autoConnect) { m_AutoConnectPeers = autoConnect; }
    const std::vector<std::string>& availablePeers() const { return m_AvailablePeers; }
    const std::vector<std::string>& connectedPeers() const { return m_ConnectedPeers; }
    GameKit::Session* session() const { return m_Session.get(); }
    int connectionState() const { return m_ConnectionState; }
    bool pickerIsShowing() const { return m_PickerIsShowing; }

    GameKitMessageAllowList& AllowList() { return m_AllowList; }
    const MalformedInputLog& Dropped() const { return m_Dropped; }

    // Platform callbacks.
    void PeerDidChangeState(GameKit::Session& session, const std::string& peerId, GameKit::PeerState state) override;
    void DidReceiveConnectionRequest(GameKit::Session& session, const std::string& peerId) override;
    void ConnectionWithPeerFailed(GameKit::Session& session, const std::string& peerId,
                                  const std::string& error) override;
    void DidFailWithError(GameKit::Session& session, const std::string& error) override;
    void ReceiveData(const std::uint8_t* data, std::size_t length, const std::string& peerId,
                     GameKit::Session& session) override;
    void PickerDidSelectConnectionType(int type) override;
    void PickerDidConnectPeer(const std::string& peerId, std::unique_ptr<GameKit::Session> session) override;
    void PickerDidCancel() override;
    void VoiceChatSendData(const std::vector<std::uint8_t>& data, const std::string& participantId) override;
    void VoiceChatDidStart(const std::string& participantId) override;
    void VoiceChatDidStop(const std::string& participantId) override;

private:
    void Queue(const char* message, const std::string& parameter);
    void AdoptSession(std::unique_ptr<GameKit::Session> session);
    void DismissPicker();
    void Drop(const std::string& reason, const std::string& peerId, const std::string& detail = "");

    GameKit::Services& m_Services;
    MessageQueue m_Queue;
    std::unique_ptr<GameKit::Session> m_Session;
    std::vector<std::string> m_ConnectedPeers;
    std::vector<std::string> m_AvailablePeers;
    int m_ConnectionState = kStateIdle;
    bool m_PickerIsShowing = false;
    bool m_VoiceChatEnabled = false;
    bool m_AutoConnectPeers = true;
    int m_SessionMode = GameKit::kSessionPeer;
    std::vector<std::string> m_ScheduledConnections;
    GameKitMessageAllowList m_AllowList;
    MalformedInputLog m_Dropped;
};
