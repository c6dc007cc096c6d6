#pragma once
// NatTypeDetectionClient: asks a NAT type service which kind of NAT router this peer sits behind.
// It opens a second UDP socket, tells the service its port, answers the service's test orders
// with datagrams from the peer's own socket, and hands the result to the application as 108 (the
// type in byte 1, the service as sender).

#include <cstdint>

#include "Runtime/Network/Kit/PluginInterface2.h"

enum NatTypeDetectionMessageID : std::uint8_t
{
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
};
// The out-of-band sub-ID of a result sent outside the connection.
const std::uint8_t kNatTypeResultOutOfBand = 2;

class NatTypeDetectionClient : public PluginInterface2
{
public:
    ~NatTypeDetectionClient() override;

    // Nothing when a detection runs.
    void StartDetection(const SystemAddress& server);
    bool IsDetecting() const { return !m_Server.IsUnassigned(); }
    std::uint16_t GetSecondPort() const { return m_SecondPort; }

    void Update() override;
    PluginReceiveResult OnReceive(Packet* packet) override;
    void OnClosedConnection(const SystemAddress& address, const RakNetGUID& guid) override;
    void OnDetach() override { Stop(); }

private:
    void End(int result);
    void Stop();

    SystemAddress m_Server;
    int m_Socket = -1;
    std::uint16_t m_SecondPort = 0;
};
