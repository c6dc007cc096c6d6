#pragma once
// The peer-to-peer services over the networking kit. A session is one kit peer bound to a port of
// a small range on one host (127.0.0.1 unless set otherwise); sessions ping the range and read the
// advert in the answers (mode, availability, display name); the peer ID is the kit GUID in decimal.
// Requests, accepts and denials are out-of-band layer messages; once both sides agree, the peer
// with the smaller GUID opens the one kit connection, which carries the data reliably and in
// order and whose closing is the leave. The picker stand-in connects to the first peer it sees,
// or picks the online type, or cancels, as set. Voice chat is a start/stop handshake carried as
// voice data, with no audio: meters read 0.0.

#include "Platform/GameKit/GameKitServices.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/MalformedInputLog.h"
#include "Runtime/Network/Kit/SocketShim.h"
#include "Runtime/Network/Kit/SystemAddress.h"

#include <map>
#include <set>

namespace GameKit
{
enum PickerChoice
{
    kPickNearby,  // connect to the first peer found
    kPickOnline,  // choose the online connection type (when offered)
    kPickCancel,
};

struct KitSettings
{
    std::string host = "127.0.0.1";
    std::uint16_t basePort = 47810;
    int portCount = 8;
    std::string displayName = "Player";
    PickerChoice picker = kPickNearby;
    std::uint64_t advertIntervalMs = 500;
    // A peer not heard from for this long is no longer available.
    std::uint64_t staleAfterMs = 3000;
    std::uint64_t requestRepeatMs = 1000;
    KitClock* clock = nullptr;  // null: the host's monotonic clock
    bool useShim = false;
    SocketShimSettings shim;

    enum
    {
        kMaxPorts = 64,
        kMaxKnownPeers = 64,
        kMaxDisplayNameBytes = 100,
    };
    // VEMTA_GAMEKIT_HOST, VEMTA_GAMEKIT_PORT, VEMTA_GAMEKIT_PORTS, VEMTA_GAMEKIT_NAME and
    // VEMTA_GAMEKIT_PICKER (nearby, online or cancel) over the defaults; bad values keep the default
    // with a warning.
    static KitSettings FromEnvironment();
};

class KitSession;

class KitServices : public Services
{
public:
    explicit KitServices(const KitSettings& settings);
    ~KitServices() override;

    std::unique_ptr<Session> CreateSession(const std::string& sessionId, const std::string& displayName,
                                           int mode) override;
    PeerPicker& Picker() override;
    VoiceChatService& VoiceChat() override;
    AudioSession& Audio() override;
    void Pump() override;

    const KitSettings& Settings() const { return m_Settings; }
    // Dropped outside input of every session, by reason.
    MalformedInputLog& Malformed() { return m_Malformed; }
    void Register(KitSession* session);
    void Unregister(KitSession* session);
    // Tests and fuzzing: a datagram into a session's socket as if it came from the sender, and a
    // message as the kit hands one to the session. Nothing for sessions of other services.
    void HandleDatagram(Session& session, const std::uint8_t* data, std::size_t length, const SystemAddress& sender);
    void HandleKitMessage(Session& session, const std::uint8_t* data, std::size_t length,
                          const SystemAddress& sender, const RakNetGUID& guid);

private:
    class KitPicker;
    class KitVoice;
    class KitAudio;
    KitSettings m_Settings;
    MalformedInputLog m_Malformed;
    std::set<KitSession*> m_Sessions;
    std::unique_ptr<KitPicker> m_Picker;
    std::unique_ptr<KitVoice> m_Voice;
    std::unique_ptr<KitAudio> m_Audio;
};
}  // namespace GameKit
