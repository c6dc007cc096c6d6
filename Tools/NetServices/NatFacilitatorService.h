#pragma once
// A NAT facilitator for local play and tests. Game servers that use NAT stay connected to it; a
// client connected to it asks to reach a server by its kit GUID (65). When that server is
// connected here, both get the same punch schedule (66 behind a time stamp: a session number, the
// other's address as target and first internal address, the other's GUID, and whether they asked),
// so that they punch towards each other at once; otherwise the client hears 69. A client with a
// punch under way hears 72 until it reports itself ready again (68).

#include <cstdint>
#include <map>
#include <set>

#include "Tools/NetServices/KitService.h"

class NatFacilitatorService : public KitService
{
public:
    explicit NatFacilitatorService(const RakPeerSettings& settings);

private:
    void Handle(Packet& packet) override;
    void Introduce(Packet& packet);
    void SendSchedule(const SystemAddress& to, std::uint64_t when, const SystemAddress& target,
                      const RakNetGUID& targetGuid, bool started);
    void Forget(const SystemAddress& peer);

    std::map<std::uint64_t, SystemAddress> m_Peers;  // connected peers by GUID
    std::set<SystemAddress> m_Punching;              // requesters with a punch under way
    std::uint16_t m_NextSession = 1;
};
