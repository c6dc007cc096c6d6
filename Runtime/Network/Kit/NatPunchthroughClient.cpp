/*
 * Runs one NAT punch at a time as a small state machine. A schedule from the facilitator fills in
 * the target and sets m_NextActionTime, Update then sends whatever is due in the current mode, and
 * incoming establish messages either narrow the punch to one address or complete it. A zero
 * m_NextActionTime means idle, and Update and HandleEstablish both rely on that. Finish reports
 * the outcome to the application and tells the facilitator that this peer is ready again.
 */
#include "Runtime/Network/Kit/NatPunchthroughClient.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeerInterface.h"

namespace
{
// The times are in the units of the peer's GetTime. Undisturbed, the ten internal sends take 9 *
// 15 + 30 = 165, then each external port takes 7 * 50 + 100 = 450, so failure is reported 165 +
// 900 = 1065 after the scheduled start.
const std::uint64_t kInternalInterval = 15;
const std::uint64_t kExternalInterval = 50;
const int kSendsPerInternal = 2;
const int kSendsPerExternal = 8;
const std::uint64_t kPauseAfterInternal = 30;
const int kExternalPorts = 2;
const std::uint64_t kPauseBetweenPorts = 100;
const std::uint64_t kPauseBeforeFailing = 100;
const int kInternalTried = 5;
// The smallest establish messages as the application receives them: 13, the sub-ID, the session
// (and the port of a bidirectional one).
const std::uint32_t kUnidirectionalBytes = 4;
const std::uint32_t kBidirectionalBytes = 6;
// The timestamp ID takes one byte and the time eight, so the real message ID stands at byte 9.
const std::uint32_t kScheduleIDOffset = 9;
}

// This only sends the request; punching begins when HandleSchedule accepts the facilitator's
// answer. The facilitator is stored before the send because port questions and schedules are
// accepted from that address alone.
bool NatPunchthroughClient::StartPunchthrough(const RakNetGUID& target, const SystemAddress& facilitator)
{
    RakPeerInterface* peer = GetPeer();
    if (peer == nullptr || !peer->IsConnected(facilitator, false, false))
        return false;
    if (peer->IsConnected(AddressOrGUID(target), true, false))
        return false;
    m_Facilitator = facilitator;
    BitStream request;
    request.Write(static_cast<std::uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST));
    BitStreamWriteGUID(request, target);
    return peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false) != 0;
}

void NatPunchthroughClient::OnNewConnection(const SystemAddress& address, const RakNetGUID&, bool)
{
    if (RakPeerInterface* peer = GetPeer())
    {
        const SystemAddress seen = peer->GetExternalAddress(address);
        // The newest connection that yields an address wins; an unassigned answer keeps the port
        // known before.
        if (!seen.IsUnassigned())
            m_MostRecentExternalPort = seen.port;
    }
}

PluginReceiveResult NatPunchthroughClient::OnReceive(Packet* packet)
{
    const std::uint8_t id = packet->data[0];
    // A schedule comes behind a timestamp, so the switch below, which looks at the first byte,
    // would not recognise it.
    if (id == ID_TIMESTAMP && packet->length > kScheduleIDOffset && packet->data[kScheduleIDOffset] == ID_NAT_PUNCH_SCHEDULE)
    {
        HandleSchedule(*packet);
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    }
    switch (id)
    {
    case ID_NAT_GET_MOST_RECENT_PORT:
    {
        BitStream in(packet->data, packet->length, false);
        in.IgnoreBits(8);
        std::uint16_t session = 0;
        // Only the facilitator this peer chose asks: a peer that asked first would become it.
        const bool fromFacilitator = !m_Facilitator.IsUnassigned() && packet->systemAddress == m_Facilitator;
        if (in.Read(&session) && fromFacilitator && GetPeer() != nullptr)
        {
            BitStream answer;
            answer.Write(static_cast<std::uint8_t>(ID_NAT_GET_MOST_RECENT_PORT));
            answer.Write(session);
            answer.Write(m_MostRecentExternalPort);
            GetPeer()->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
        }
        // The question is consumed even when it goes unanswered, so the application does not see
        // it.
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    }
    case ID_OUT_OF_BAND_INTERNAL:
        if (packet->length >= 2 &&
            (packet->data[1] == ID_NAT_ESTABLISH_UNIDIRECTIONAL || packet->data[1] == ID_NAT_ESTABLISH_BIDIRECTIONAL))
        {
            HandleEstablish(*packet);
            return RR_STOP_PROCESSING_AND_DEALLOCATE;
        }
        return RR_CONTINUE_PROCESSING;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_TARGET_UNRESPONSIVE:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        if (packet->systemAddress != m_Facilitator)
            return RR_CONTINUE_PROCESSING;
        BitStream in(packet->data, packet->length, false);
        in.IgnoreBits(8);
        RakNetGUID guid;
        std::uint16_t session = 0;
        // The "not connected" message is matched without a session. The other two must name the
        // current one, so that a late message about an earlier punch does not stop this one.
        const bool read = BitStreamReadGUID(in, &guid) && (id == ID_NAT_TARGET_NOT_CONNECTED || in.Read(&session));
        // This stops the punch without Finish: no 73 is pushed, because the facilitator's own
        // message goes on to the application and tells it of the failure.
        if (read && (id == ID_NAT_TARGET_NOT_CONNECTED || session == m_SessionID))
            m_NextActionTime = 0;
        return RR_CONTINUE_PROCESSING;
    }
    default: return RR_CONTINUE_PROCESSING;
    }
}

void NatPunchthroughClient::HandleSchedule(Packet& packet)
{
    RakPeerInterface* peer = GetPeer();
    // Only the facilitator this peer is connected to schedules punches: anyone else could make it
    // send datagrams wherever it likes.
    if (peer == nullptr || m_Facilitator.IsUnassigned() || packet.systemAddress != m_Facilitator ||
        !peer->IsConnected(m_Facilitator, false, false))
        return;
    BitStream in(packet.data, packet.length, false);
    std::uint8_t stampID = 0;
    std::uint64_t stamp = 0;
    in.Read(&stampID);
    in.Read(&stamp);
    in.IgnoreBits(8);
    std::uint16_t session = 0;
    SystemAddress target;
    SystemAddress internal[kInternalAddresses];
    RakNetGUID guid;
    bool weStarted = false;
    // Everything is read into locals first, so a message that ends early leaves the punch state
    // untouched.
    bool read = in.Read(&session) && BitStreamReadSystemAddress(in, &target);
    for (SystemAddress& address : internal)
        read = read && BitStreamReadSystemAddress(in, &address);
    read = read && BitStreamReadGUID(in, &guid) && in.Read(&weStarted);
    if (!read)
        return;
    // Zero would mean idle, so a zero stamp becomes 1, which is due at once.
    m_NextActionTime = stamp != 0 ? stamp : 1;
    m_SessionID = session;
    m_Target = target;
    for (int i = 0; i < kInternalAddresses; ++i)
        m_TargetInternal[i] = internal[i];
    m_TargetGuid = guid;
    m_WeStarted = weStarted;
    m_AttemptIndex = 0;
    m_RetryCount = 0;
    bool anyInternal = false;
    // Ten addresses arrive but only the first five are tried. One usable address among them is
    // enough to start with the internal phase; with none, that phase and its 165 of waiting are
    // skipped.
    for (int i = 0; i < kInternalTried; ++i)
        anyInternal = anyInternal || (!internal[i].IsUnassigned() && internal[i].port != 0);
    m_Mode = anyInternal ? kPunchingInternal : kPunchingExternal;
}

// An unassigned address or a zero port is skipped silently. Update still counts the attempt, so an
// empty internal slot uses up its two turns and the timetable stays the same.
void NatPunchthroughClient::SendEstablish(NatEstablishKind kind, const SystemAddress& target)
{
    RakPeerInterface* peer = GetPeer();
    if (peer == nullptr || target.IsUnassigned() || target.port == 0)
        return;
    BitStream payload;
    payload.Write(static_cast<std::uint8_t>(kind));
    payload.Write(m_SessionID);
    // The receiver keeps this as its own most recent external port, so it must be the port this
    // datagram is sent to.
    if (kind == ID_NAT_ESTABLISH_BIDIRECTIONAL)
        payload.Write(target.port);
    peer->SendOutOfBand(target.ToString(false).c_str(), target.port, payload.GetData(),
                        static_cast<std::uint32_t>(payload.GetNumberOfBytesUsed()));
}

void NatPunchthroughClient::Update()
{
    RakPeerInterface* peer = GetPeer();
    if (peer == nullptr)
        return;
    const std::uint64_t now = peer->GetTime();
    // Each step's next time is counted from when the step was due, so late updates catch up.
    while (m_NextActionTime != 0 && now >= m_NextActionTime)
    {
        switch (m_Mode)
        {
        case kPunchingInternal:
            SendEstablish(ID_NAT_ESTABLISH_UNIDIRECTIONAL, m_TargetInternal[m_AttemptIndex]);
            if (++m_RetryCount >= kSendsPerInternal)
            {
                m_RetryCount = 0;
                ++m_AttemptIndex;
            }
            if (m_AttemptIndex >= kInternalTried)
            {
                m_Mode = kPausedAfterInternal;
                m_NextActionTime += kPauseAfterInternal;
            }
            else
                m_NextActionTime += kInternalInterval;
            break;
        // No time is added here, so the first external send follows in the same pass of the loop.
        case kPausedAfterInternal:
            m_Mode = kPunchingExternal;
            m_AttemptIndex = 0;
            m_RetryCount = 0;
            break;
        case kPunchingExternal:
        {
            SystemAddress port = m_Target;
            // The second round guesses that the router gave out the next port: with a target port
            // of 40000, eight sends go to 40000 and eight to 40001. After 65535 the cast gives 0,
            // which SendEstablish skips.
            port.port = static_cast<std::uint16_t>(m_Target.port + m_AttemptIndex);
            SendEstablish(ID_NAT_ESTABLISH_UNIDIRECTIONAL, port);
            if (++m_RetryCount < kSendsPerExternal)
            {
                m_NextActionTime += kExternalInterval;
                break;
            }
            m_RetryCount = 0;
            if (++m_AttemptIndex >= kExternalPorts)
            {
                m_Mode = kFailed;
                m_NextActionTime += kPauseBeforeFailing;
            }
            else
                m_NextActionTime += kPauseBetweenPorts;
            break;
        }
        case kPunchingFixedPort:
            SendEstablish(ID_NAT_ESTABLISH_BIDIRECTIONAL, m_Target);
            ++m_RetryCount;
            if (m_RetryCount >= m_FixedPortAttemptLimit)
            {
                m_Mode = kFailed;
                m_NextActionTime += kPauseBeforeFailing;
            }
            else
                m_NextActionTime += m_RetryCount % kSendsPerExternal == 0 ? kPauseBetweenPorts : kExternalInterval;
            break;
        // This mode is entered with a last wait still running, so an establish message that
        // arrives before it ends can still rescue the punch.
        case kFailed:
        default: Finish(ID_NAT_PUNCHTHROUGH_FAILED); break;
        }
    }
}

void NatPunchthroughClient::HandleEstablish(Packet& packet)
{
    const bool bidirectional = packet.data[1] == ID_NAT_ESTABLISH_BIDIRECTIONAL;
    // Once a punch has ended, later establish messages are dropped here, which also stops two
    // finished peers from answering each other endlessly.
    if (m_NextActionTime == 0 || packet.length < (bidirectional ? kBidirectionalBytes : kUnidirectionalBytes))
        return;
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(16);
    std::uint16_t session = 0;
    in.Read(&session);
    // The session number alone is not enough; the sender must also be the peer the schedule named.
    if (session != m_SessionID || packet.guid != m_TargetGuid)
        return;
    if (!bidirectional)
    {
        // Repeats are ignored in this mode, so they neither move the target nor alter the retry
        // count.
        if (m_Mode != kPunchingFixedPort)
        {
            m_Mode = kPunchingFixedPort;
            m_FixedPortAttemptLimit = kSendsPerExternal * kExternalPorts;
            // Sends already made count against the limit of 16: at the second external port with 3
            // sends done this gives 1 * 8 + 3 = 11, which leaves five timed sends after the
            // immediate one below.
            m_RetryCount = m_AttemptIndex * kSendsPerExternal + m_RetryCount;
            // The address the datagram really came from replaces the predicted one.
            m_Target = packet.systemAddress;
            SendEstablish(ID_NAT_ESTABLISH_BIDIRECTIONAL, m_Target);
        }
        return;
    }
    std::uint16_t port = 0;
    in.Read(&port);
    m_MostRecentExternalPort = port;
    m_Target = packet.systemAddress;
    // The answer lets the other side finish as well, and it must go out before Finish.
    SendEstablish(ID_NAT_ESTABLISH_BIDIRECTIONAL, m_Target);
    Finish(ID_NAT_PUNCHTHROUGH_SUCCEEDED);
}

// Clearing the time first makes IsPunching false before the outcome is queued. Byte 1 tells the
// application whether this side started the punch. The ready message goes out after success and
// failure alike.
void NatPunchthroughClient::Finish(std::uint8_t outcome)
{
    m_NextActionTime = 0;
    RakPeerInterface* peer = GetPeer();
    if (peer == nullptr)
        return;
    const std::uint8_t message[2] = {outcome, static_cast<std::uint8_t>(m_WeStarted ? 1 : 0)};
    peer->PushPacketToApplication(message, 2, m_Target, m_TargetGuid);
    BitStream ready;
    ready.Write(static_cast<std::uint8_t>(ID_NAT_CLIENT_READY));
    peer->Send(ready, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_Facilitator, false);
}
