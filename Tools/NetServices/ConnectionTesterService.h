#pragma once
// A connection tester for local play and tests. A game that thinks it has a public address sends
// 253 with its server's port; the tester connects back to the sender's address on that port and,
// when that fails, answers 254 (a successful connect-back is the answer: the game sees the tester
// connect). A game behind NAT asks for its NAT type (107 with a 1 bit); on loopback there is no
// NAT to probe, so the tester answers the NAT type it was given (108).

#include <cstdint>
#include <map>

#include "Tools/NetServices/KitService.h"

class ConnectionTesterService : public KitService
{
public:
    enum { kMaxPendingPerPeer = 4 };

    // natType: what NAT type requests are answered with (1 to 4).
    ConnectionTesterService(const RakPeerSettings& settings, int natType);

private:
    void Handle(Packet& packet) override;
    void ConnectBack(Packet& packet);
    void AnswerNatType(Packet& packet);
    void ConnectBackEnded(const SystemAddress& target, bool reached);

    int m_NatType;
    std::map<SystemAddress, SystemAddress> m_Requester;  // by connect-back target
};
