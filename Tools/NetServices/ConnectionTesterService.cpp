/*
 * Tests whether a game server can be reached by connecting back to it, and answers NAT type
 * requests from a configured value. A test spans two packets: ConnectBack starts an outgoing
 * connection and files the requester under the target address, and a later result from the kit
 * brings that address to ConnectBackEnded, which settles the test and removes the entry. Requests
 * and results arrive through the same Handle. The NAT answer touches none of this state.
 */
#include "Tools/NetServices/ConnectionTesterService.h"

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/NatTypeDetectionClient.h"
#include "Runtime/Network/Kit/Packet.h"

#include <algorithm>

ConnectionTesterService::ConnectionTesterService(const RakPeerSettings& settings, int natType)
    : KitService(settings, "Connection tester"), m_NatType(natType)
{
}

void ConnectionTesterService::Handle(Packet& packet)
{
    switch (packet.data[0])
    {
    case ConnectionTester::ID_CONNECTION_TESTER_REQUEST: ConnectBack(packet); return;
    case ID_NAT_TYPE_DETECTION_REQUEST: AnswerNatType(packet); return;
    case ID_CONNECTION_REQUEST_ACCEPTED: ConnectBackEnded(packet.systemAddress, true); return;
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD: ConnectBackEnded(packet.systemAddress, false); return;
    default: return;
    }
}

void ConnectionTesterService::ConnectBack(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    std::uint32_t port = 0;
    if (!in.Read(&port) || port == 0 || port > 65535)
    {
        Refuse("test request without a port", packet.systemAddress);
        return;
    }
    // The test is of the address the request came from: nobody can aim the tester elsewhere.
    SystemAddress target = packet.systemAddress;
    // Only the port is replaced: a peer seen from port 50000 that names 25002 is tested on 25002.
    // The range check above keeps the cast from cutting the number.
    target.port = static_cast<std::uint16_t>(port);
    // The map is keyed by target, so a requester's open tests are found by scanning the values.
    // With four entries open, a fifth request is refused, even for a port already being tested.
    const long pending = std::count_if(m_Requester.begin(), m_Requester.end(),
                                       [&](const std::pair<const SystemAddress, SystemAddress>& entry) {
                                           return entry.second == packet.systemAddress;
                                       });
    if (pending >= kMaxPendingPerPeer)
    {
        Refuse("too many tests under way", packet.systemAddress);
        return;
    }
    // Filed before Connect, so that an attempt that cannot even start is settled by
    // ConnectBackEnded in the same way as one that fails later.
    m_Requester[target] = packet.systemAddress;
    const std::string host = target.ToString(false);
    if (!m_Peer.Connect(host.c_str(), target.port, nullptr, 0, 0, 12, 500, 0))
        ConnectBackEnded(target, false);
}

void ConnectionTesterService::ConnectBackEnded(const SystemAddress& target, bool reached)
{
    const auto it = m_Requester.find(target);
    if (it == m_Requester.end())
        return;
    if (reached)
        m_Peer.CloseConnection(AddressOrGUID(target), true, 0, LOW_PRIORITY);
    else
    {
        const std::uint8_t failed = ConnectionTester::ID_CONNECTION_TESTER_FAILED;
        m_Peer.Send(&failed, 1, HIGH_PRIORITY, RELIABLE, 0, it->second, false);
    }
    // Erased last, because the failure notice takes the requester's address from this entry.
    m_Requester.erase(it);
}

void ConnectionTesterService::AnswerNatType(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8);
    bool starting = false;
    if (!in.Read(&starting) || !starting)
        return;  // the client's end notice
    BitStream answer;
    answer.Write(static_cast<std::uint8_t>(ID_NAT_TYPE_DETECTION_RESULT));
    answer.Write(static_cast<std::uint8_t>(m_NatType));
    m_Peer.Send(answer, HIGH_PRIORITY, RELIABLE, 0, packet.systemAddress, false);
}
