/*
 * Introduces two connected peers to each other so that they can punch through their NATs at the
 * same moment. Handle keeps m_Peers in step with connections coming and going, and Introduce looks
 * up both ends there. A request ends either in a single refusal message to the requester or in a
 * schedule sent to each side. m_Punching holds a requester from its schedule until it reports
 * ready or disconnects.
 */
#include "Tools/NetServices/NatFacilitatorService.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/Kit/Packet.h"

namespace
{
// Both peers start punching a little after the schedule went out, so that it reaches both first.
const std::uint64_t kPunchDelayMilliseconds = 50;
}

NatFacilitatorService::NatFacilitatorService(const RakPeerSettings& settings) : KitService(settings, "NAT facilitator") {}

void NatFacilitatorService::Handle(Packet& packet)
{
    switch (packet.data[0])
    {
    // A peer that connects again under the same GUID replaces its old address.
    case ID_NEW_INCOMING_CONNECTION: m_Peers[packet.guid.g] = packet.systemAddress; return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST: Forget(packet.systemAddress); return;
    case ID_NAT_PUNCHTHROUGH_REQUEST: Introduce(packet); return;
    case ID_NAT_CLIENT_READY: m_Punching.erase(packet.systemAddress); return;
    default: return;
    }
}

void NatFacilitatorService::Introduce(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    RakNetGUID target;
    const auto requester = m_Peers.find(packet.guid.g);
    // The sender's GUID must be on record with exactly the address this packet came from; a known
    // GUID at another address is refused.
    if (!BitStreamReadGUID(in, &target) || requester == m_Peers.end() || requester->second != packet.systemAddress)
    {
        Refuse("punch request that cannot be read or from a peer not connected here", packet.systemAddress);
        return;
    }
    // The answer doubles as a flag: if it is still empty after the checks, nothing stands in the
    // way of the punch.
    BitStream answer;
    // A peer that asks for its own GUID is told the target is not connected, as for an unknown
    // one.
    const auto server = m_Peers.find(target.g);
    if (m_Punching.count(packet.systemAddress) != 0)
        answer.Write(static_cast<std::uint8_t>(ID_NAT_ALREADY_IN_PROGRESS));
    else if (server == m_Peers.end() || server->second == packet.systemAddress)
        answer.Write(static_cast<std::uint8_t>(ID_NAT_TARGET_NOT_CONNECTED));
    if (answer.GetNumberOfBitsUsed() != 0)
    {
        BitStreamWriteGUID(answer, target);
        m_Peer.Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        return;
    }
    // Only the requester is marked, so a server can be the target of several clients' punches at
    // once.
    m_Punching.insert(packet.systemAddress);
    // Both schedules carry this one time: if the clock reads 1000, both peers are told 1050.
    const std::uint64_t when = m_Peer.GetTime() + kPunchDelayMilliseconds;
    SendSchedule(packet.systemAddress, when, server->second, target, true);
    SendSchedule(server->second, when, packet.systemAddress, packet.guid, false);
    // Raised only after both schedules are out, because the two sides must receive the same
    // session number.
    ++m_NextSession;
}

void NatFacilitatorService::SendSchedule(const SystemAddress& to, std::uint64_t when, const SystemAddress& target,
                                         const RakNetGUID& targetGuid, bool started)
{
    BitStream schedule;
    schedule.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
    schedule.Write(when);
    schedule.Write(static_cast<std::uint8_t>(ID_NAT_PUNCH_SCHEDULE));
    schedule.Write(m_NextSession);
    BitStreamWriteSystemAddress(schedule, target);
    // On loopback the one address a peer is seen from is also its first internal address.
    BitStreamWriteSystemAddress(schedule, target);
    // The remaining places are filled with default addresses, so the list has kInternalAddresses
    // entries whatever is known about the peer.
    for (int i = 1; i < NatPunchthroughClient::kInternalAddresses; ++i)
        BitStreamWriteSystemAddress(schedule, SystemAddress());
    BitStreamWriteGUID(schedule, targetGuid);
    schedule.Write(started);
    m_Peer.Send(schedule, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}

void NatFacilitatorService::Forget(const SystemAddress& peer)
{
    m_Punching.erase(peer);
    // The map is keyed by GUID, so the address has to be searched for. The return matters: the
    // iterator is no longer valid after the erase.
    for (auto it = m_Peers.begin(); it != m_Peers.end(); ++it)
        if (it->second == peer)
        {
            m_Peers.erase(it);
            return;
        }
}
