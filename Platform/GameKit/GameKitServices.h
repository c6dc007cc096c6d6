#pragma once
// The platform's peer-to-peer services as the session manager uses them: sessions that find peers
// and connect to them, the peer picker, the voice-chat service and the audio session. Everything
// runs on the main thread: what happens on the network is handed to the delegates by Pump, once
// per frame. KitGameKit implements them over the networking kit; RecordingGameKit records calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameKit
{
enum PeerState
{
    kPeerAvailable = 0,
    kPeerUnavailable = 1,
    kPeerConnected = 2,
    kPeerDisconnected = 3,
    kPeerConnecting = 4,
};

enum SessionMode
{
    kSessionServer = 0,
    kSessionClient = 1,
    kSessionPeer = 2,
};

// The picker's connection types, as bits of its mask.
enum
{
    kConnectionTypeOnline = 1,
    kConnectionTypeNearby = 2,
};

extern const char* const kAudioCategoryPlayAndRecord;
extern const char* const kAudioCategorySoloAmbient;

class Session;

class SessionDelegate
{
public:
    virtual ~SessionDelegate() {}
    virtual void PeerDidChangeState(Session& session, const std::string& peerId, PeerState state) = 0;
    virtual void DidReceiveConnectionRequest(Session& session, const std::string& peerId) = 0;
    virtual void ConnectionWithPeerFailed(Session& session, const std::string& peerId, const std::string& error) = 0;
    virtual void DidFailWithError(Session& session, const std::string& error) = 0;
};

class SessionDataReceiver
{
public:
    virtual ~SessionDataReceiver() {}
    virtual void ReceiveData(const std::uint8_t* data, std::size_t length, const std::string& peerId,
                             Session& session) = 0;
};

class Session
{
public:
    virtual ~Session() {}
    virtual int GetSessionMode() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual void SetAvailable(bool available) = 0;
    virtual std::string GetPeerId() const = 0;
    // Empty when the peer is not known.
    virtual std::string DisplayNameForPeer(const std::string& peerId) const = 0;
    // Not owned; null removes them.
    virtual void SetDelegate(SessionDelegate* delegate) = 0;
    virtual void SetDataReceiveHandler(SessionDataReceiver* receiver) = 0;
    // The outcome arrives as a connected state or a failure.
    virtual void ConnectToPeer(const std::string& peerId, double timeoutSeconds) = 0;
    virtual bool AcceptConnectionFromPeer(const std::string& peerId, std::string* error) = 0;
    virtual void DenyConnectionFromPeer(const std::string& peerId) = 0;
    virtual void DisconnectFromAllPeers() = 0;
    virtual bool SendData(const std::vector<std::uint8_t>& data, const std::vector<std::string>& peerIds, bool reliably,
                          std::string* error) = 0;
};

class PeerPickerDelegate
{
public:
    virtual ~PeerPickerDelegate() {}
    virtual void PickerDidSelectConnectionType(int type) = 0;
    // The picker hands over the session it connected.
    virtual void PickerDidConnectPeer(const std::string& peerId, std::unique_ptr<Session> session) = 0;
    virtual void PickerDidCancel() = 0;
};

class PeerPicker
{
public:
    virtual ~PeerPicker() {}
    virtual void Show(int connectionTypesMask, PeerPickerDelegate* delegate) = 0;
    virtual void Dismiss() = 0;
};

class VoiceChatClient
{
public:
    virtual ~VoiceChatClient() {}
    virtual void VoiceChatSendData(const std::vector<std::uint8_t>& data, const std::string& participantId) = 0;
    virtual void VoiceChatDidStart(const std::string& participantId) = 0;
    virtual void VoiceChatDidStop(const std::string& participantId) = 0;
};

class VoiceChatService
{
public:
    virtual ~VoiceChatService() {}
    virtual void SetClient(VoiceChatClient* client) = 0;
    virtual bool StartVoiceChat(const std::string& participantId, std::string* error) = 0;
    virtual void StopVoiceChat(const std::string& participantId) = 0;
    virtual void ReceivedData(const std::vector<std::uint8_t>& data, const std::string& participantId) = 0;
    virtual void SetInputMeteringEnabled(bool enabled) = 0;
    virtual void SetOutputMeteringEnabled(bool enabled) = 0;
    virtual float InputMeterLevel() const = 0;
    virtual float OutputMeterLevel() const = 0;
    virtual void SetRemoteParticipantVolume(float volume) = 0;
    virtual float RemoteParticipantVolume() const = 0;
};

class AudioSession
{
public:
    virtual ~AudioSession() {}
    virtual bool SetCategory(const std::string& category, std::string* error) = 0;
    virtual bool SetActive(bool active, std::string* error) = 0;
};

class Services
{
public:
    virtual ~Services() {}
    virtual std::unique_ptr<Session> CreateSession(const std::string& sessionId, const std::string& displayName,
                                                   int mode) = 0;
    virtual PeerPicker& Picker() = 0;
    virtual VoiceChatService& VoiceChat() = 0;
    virtual AudioSession& Audio() = 0;
    // Main thread, once per frame: hands what happened since the last call to the delegates.
    virtual void Pump() = 0;
};

// The kit services, made on first use, unless others were installed.
Services& GetServices();
// Not owned; null goes back to the kit services.
void SetServices(Services* services);
}  // namespace GameKit
