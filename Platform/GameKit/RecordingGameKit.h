/*
 * One services object stands behind several interfaces at once: the picker, voice chat and audio
 * accessors each return the object itself, so calls made through different interfaces can share
 * one ordered log. Sessions come from the same object and keep a reference to it, so it has to
 * stay alive while a session still uses it. A test sets the public fields to choose what is
 * answered, runs the code under test, then reads the log and the stored delegate pointers.
 */
#pragma once
// Peer-to-peer services that only record what they are asked, one line per call, and let a test
// play the platform's side by calling the delegates it was given.

#include "Platform/GameKit/GameKitServices.h"

namespace GameKit
{
class RecordingServices;

// The delegate and receiver are held as raw pointers, so whoever registers them must keep them
// alive for as long as the test may call through them.
class RecordingSession : public Session
{
public:
    RecordingSession(RecordingServices& services, int mode, std::string peerId);
    ~RecordingSession() override;

    int GetSessionMode() const override { return m_Mode; }
    bool IsAvailable() const override { return m_Available; }
    void SetAvailable(bool available) override;
    std::string GetPeerId() const override { return m_PeerId; }
    // Built from the id alone, so a test can predict it even for a peer that never appeared: id
    // "7" gives "Name of 7".
    std::string DisplayNameForPeer(const std::string& peerId) const override { return "Name of " + peerId; }
    void SetDelegate(SessionDelegate* delegate) override;
    void SetDataReceiveHandler(SessionDataReceiver* receiver) override;
    void ConnectToPeer(const std::string& peerId, double timeoutSeconds) override;
    bool AcceptConnectionFromPeer(const std::string& peerId, std::string* error) override;
    void DenyConnectionFromPeer(const std::string& peerId) override;
    void DisconnectFromAllPeers() override;
    bool SendData(const std::vector<std::uint8_t>& data, const std::vector<std::string>& peerIds, bool reliably,
                  std::string* error) override;

    SessionDelegate* Delegate() const { return m_Delegate; }
    SessionDataReceiver* Receiver() const { return m_Receiver; }
    // What sends answer: empty for success, else this error text.
    std::string sendError;
    bool acceptFails = false;

private:
    RecordingServices& m_Services;
    int m_Mode;
    std::string m_PeerId;
    bool m_Available = false;
    SessionDelegate* m_Delegate = nullptr;
    SessionDataReceiver* m_Receiver = nullptr;
};

class RecordingServices : public Services, public PeerPicker, public VoiceChatService, public AudioSession
{
public:
    std::unique_ptr<Session> CreateSession(const std::string& sessionId, const std::string& displayName,
                                           int mode) override;
    // The returned references live exactly as long as the services object, and a caller must not
    // delete what it gets here.
    PeerPicker& Picker() override { return *this; }
    VoiceChatService& VoiceChat() override { return *this; }
    AudioSession& Audio() override { return *this; }
    // Delivers nothing: no delegate is called from here, so an event a test wants reported has to
    // be triggered by the test itself.
    void Pump() override { calls.push_back("Pump"); }

    void Show(int connectionTypesMask, PeerPickerDelegate* delegate) override;
    void Dismiss() override;

    void SetClient(VoiceChatClient* client) override;
    bool StartVoiceChat(const std::string& participantId, std::string* error) override;
    void StopVoiceChat(const std::string& participantId) override;
    void ReceivedData(const std::vector<std::uint8_t>& data, const std::string& participantId) override;
    void SetInputMeteringEnabled(bool enabled) override;
    void SetOutputMeteringEnabled(bool enabled) override;
    // Both meters answer from the same field, and the metering switches are not consulted.
    float InputMeterLevel() const override { return meterLevel; }
    float OutputMeterLevel() const override { return meterLevel; }
    void SetRemoteParticipantVolume(float volume) override;
    float RemoteParticipantVolume() const override { return m_Volume; }

    bool SetCategory(const std::string& category, std::string* error) override;
    bool SetActive(bool active, std::string* error) override;

    // Every call, in order ("ConnectToPeer 7 10.0", "StartVoiceChat 7", ...).
    std::vector<std::string> calls;
    // Sessions alive now, newest last (not owned).
    std::vector<RecordingSession*> sessions;
    PeerPickerDelegate* pickerDelegate = nullptr;
    VoiceChatClient* voiceClient = nullptr;
    // What the meters read when asked (a live service would not read 0).
    float meterLevel = 0.5f;
    std::string categoryError;
    int nextPeerId = 1000;

private:
    float m_Volume = 1.0f;
};
}  // namespace GameKit
