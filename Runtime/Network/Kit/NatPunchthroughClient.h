#pragma once
// NatPunchthroughClient: asks the NAT facilitator to introduce this peer to another one behind a
// NAT router, then, on the facilitator's schedule, sends establish messages to the other peer's
// internal addresses and predicted external ports until one gets through. The outcome reaches the
// application as 74 (success) or 73 (failure), with the other peer as sender.

#include <cstdint>

#include "Runtime/Network/Kit/PluginInterface2.h"

enum NatPunchthroughMessageID : std::uint8_t
{
    ID_NAT_PUNCHTHROUGH_REQUEST = 65,
    ID_NAT_PUNCH_SCHEDULE = 66,
    ID_NAT_GET_MOST_RECENT_PORT = 67,
    ID_NAT_CLIENT_READY = 68,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_ALREADY_IN_PROGRESS = 72,
};

// Sub-IDs of the out-of-band messages the punch sends.
enum NatEstablishKind : std::uint8_t
{
    ID_NAT_ESTABLISH_UNIDIRECTIONAL = 0,
    ID_NAT_ESTABLISH_BIDIRECTIONAL = 1,
};

class NatPunchthroughClient : public PluginInterface2
{
public:
    enum Mode
    {
        kPunchingInternal = 0,
        kPausedAfterInternal = 1,
        kPunchingExternal = 2,
        kFailed = 4,
        kPunchingFixedPort = 5,
    };
    enum { kInternalAddresses = 10 };

    // False when this peer is not connected to the facilitator or already knows the target.
    bool StartPunchthrough(const RakNetGUID& target, const SystemAddress& facilitator);
    // The facilitator this peer is registered with (a server waiting to be reached).
    void SetFacilitator(const SystemAddress& facilitator) { m_Facilitator = facilitator; }
    bool IsPunching() const { return m_NextActionTime != 0; }
    int GetMode() const { return m_Mode; }

    void Update() override;
    PluginReceiveResult OnReceive(Packet* packet) override;
    void OnNewConnection(const SystemAddress& address, const RakNetGUID& guid, bool isIncoming) override;

private:
    void HandleSchedule(Packet& packet);
    void HandleEstablish(Packet& packet);
    void SendEstablish(NatEstablishKind kind, const SystemAddress& target);
    void Finish(std::uint8_t outcome);

    std::uint64_t m_NextActionTime = 0;
    SystemAddress m_Target;
    SystemAddress m_Facilitator;
    SystemAddress m_TargetInternal[kInternalAddresses];
    RakNetGUID m_TargetGuid;
    bool m_WeStarted = false;
    int m_AttemptIndex = 0;
    int m_RetryCount = 0;
    int m_FixedPortAttemptLimit = 0;
    std::uint16_t m_SessionID = 0;
    int m_Mode = kFailed;
    std::uint16_t m_MostRecentExternalPort = 0;
};
