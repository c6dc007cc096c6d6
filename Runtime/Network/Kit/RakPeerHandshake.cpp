// The kit's system messages: offline discovery and connection opening, the connection request
// and its answers, pings and clocks, and what reaches the application of connected messages.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/RakPeer.h"

#include <algorithm>
#include <cstring>

// Marks messages sent outside a connection. Its place depends on the message, offset 1, 2, 9, 10
// or 17, so each builder in this file has to agree with the offsets in IsOfflineMessage. A
// connection request carries it too, although that one travels inside a connection.
const std::uint8_t kOfflineMessageMagic[16] = {0x00, 0xFF, 0xFF, 0x00, 0xFE, 0xFE, 0xFE, 0xFE,
                                               0xFD, 0xFD, 0xFD, 0xFD, 0x12, 0x34, 0x56, 0x78};

namespace
{
// Full lengths of the two connection messages that carry addresses.
const std::size_t kConnectionRequestAcceptedBytes = 1 + 6 + 2 + 6 * RakPeer::kMaxInternalAddresses;
// 67 bytes, two fewer than the 69 of the acceptance, which also carries a 16-bit index. Both
// handlers demand the exact length, so a change to WriteInternalAddresses must change these sums
// as well.
const std::size_t kNewIncomingConnectionBytes = 1 + 6 + 6 * RakPeer::kMaxInternalAddresses;
// ID, magic and GUID, 25 bytes; the password follows without a length or terminator, so its size
// is whatever remains.
const std::size_t kConnectionRequestBytes = 1 + 16 + 8;
// Matches the default of PingSample::ping. Being the largest 16-bit value, it loses every std::min
// against a measured ping.
const std::uint16_t kUnusedPing = 0xFFFF;
// Keeps an accepted ping well inside 16 bits, so the narrowing cast in HandlePong loses nothing
// and cannot yield kUnusedPing.
const std::uint64_t kMaxAcceptedPingMs = 1199;

bool HasMagicAt(const std::uint8_t* data, std::size_t length, std::size_t offset)
{
    // The length test comes first and short-circuits, so memcmp never reads past the end of a
    // short datagram.
    return length >= offset + sizeof(kOfflineMessageMagic) &&
           std::memcmp(data + offset, kOfflineMessageMagic, sizeof(kOfflineMessageMagic)) == 0;
}

std::uint64_t ReadBigEndian64(const std::uint8_t* data)
{
    // Does no bounds check: the caller must have made sure of 8 readable bytes. Six zero bytes
    // followed by 01 02 give 258.
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | data[i];
    return value;
}

void WriteBigEndian64(std::uint8_t* data, std::uint64_t value)
{
    for (int i = 7; i >= 0; --i)
    {
        // Stores the lowest byte last and works towards the front, the reverse of ReadBigEndian64,
        // whatever the byte order of the host.
        data[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// IDs that only this peer raises for its own application: a remote peer may not send them.
bool IsLocalOnly(std::uint8_t id)
{
    // HandleConnectedMessage refuses these, so that a remote peer cannot make the application
    // believe in, say, a lost connection that this peer never raised.
    return id == ID_CONNECTION_ATTEMPT_FAILED || id == ID_CONNECTION_LOST || id == ID_RSA_PUBLIC_KEY_MISMATCH ||
           id == ID_MODIFIED_PACKET || id == ID_NAT_PUNCHTHROUGH_FAILED || id == ID_NAT_PUNCHTHROUGH_SUCCEEDED;
}

// IDs that travel only outside connections.
bool IsOfflineOnly(std::uint8_t id)
{
    // Used on messages that came through a connection's layer. Passed on from there, they would
    // look to the application like results of the offline exchange.
    switch (id)
    {
    case ID_UNCONNECTED_PING:
    case ID_UNCONNECTED_PING_OPEN_CONNECTIONS:
    case ID_OPEN_CONNECTION_REQUEST:
    case ID_OPEN_CONNECTION_REPLY:
    case ID_OUT_OF_BAND_INTERNAL:
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED:
    case ID_UNCONNECTED_PONG: return true;
    default: return false;
    }
}

int ConnectionMtu(std::size_t requestLength)
{
    // The 28 header bytes are added back to the payload length and the sum is held between 576 and
    // the largest size tried. A 500-byte payload gives 528, raised to 576. A datagram that arrived
    // shows that its size gets through, so its length can set the MTU.
    return static_cast<int>(std::min<std::size_t>(RakPeer::kMtuSizes[0], std::max<std::size_t>(576, requestLength + 28)));
}
}

// ---- Offline messages -------------------------------------------------------------------------

bool RakPeer::IsOfflineMessage(const std::uint8_t* data, std::size_t length) const
{
    // Needs at least one byte. The lengths demanded here are what lets HandleOfflineMessage and
    // its helpers read GUIDs and times at fixed offsets without checks of their own; loosen one
    // and those reads can run past the datagram.
    switch (data[0])
    {
    case ID_UNCONNECTED_PING:
    // ID, 8 time bytes and the magic: 1 + 8 + 16 = 25, with nothing allowed after them.
    case ID_UNCONNECTED_PING_OPEN_CONNECTIONS: return length == 25 && HasMagicAt(data, length, 9);
    // The fixed part is 33 bytes: ID, time, GUID, magic. Whatever follows is the responder's own
    // answer and may be empty.
    case ID_UNCONNECTED_PONG: return length > 32 && HasMagicAt(data, length, 17);
    case ID_OPEN_CONNECTION_REQUEST:
    // One byte after the ID (the protocol version, or the ID of the wrapped message), then the
    // GUID and the magic, which ends at 26. Bytes after that are padding or payload.
    case ID_OUT_OF_BAND_INTERNAL: return length > 25 && HasMagicAt(data, length, 10);
    // A bare connection request is recognised here only to be ignored by HandleOfflineMessage; the
    // valid one arrives through HandleConnectedMessage.
    case ID_CONNECTION_REQUEST:
    case ID_OPEN_CONNECTION_REPLY:
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_IP_RECENTLY_CONNECTED: return length >= 25 && HasMagicAt(data, length, 1);
    // A version byte sits between the ID and the magic, which moves the magic and the GUID one
    // byte further than in the other refusals.
    case ID_INCOMPATIBLE_PROTOCOL_VERSION: return length == 26 && HasMagicAt(data, length, 2);
    default: return false;
    }
}

void RakPeer::SendOffline(const BitStream& stream, const SystemAddress& target, bool dontFragment)
{
    // Goes straight to the socket, past any reliability layer: nothing is acknowledged or resent,
    // so a lost offline message has to be covered by the other side asking again.
    m_Socket.SendTo(stream.GetData(), stream.GetNumberOfBytesUsed(), target, dontFragment);
}

void RakPeer::SendRefusal(std::uint8_t id, const RakNetGUID& guid, const SystemAddress& target)
{
    // Gives 25 bytes, the shortest length IsOfflineMessage takes for a refusal. The version
    // refusal has an extra byte and is built separately in HandleOpenConnectionRequest.
    BitStream stream;
    stream.Write(id);
    stream.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
    BitStreamWriteGUID(stream, guid);
    SendOffline(stream, target);
}

void RakPeer::SendOpenConnectionReply(const SystemAddress& target, std::size_t requestLength)
{
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_OPEN_CONNECTION_REPLY));
    stream.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
    BitStreamWriteGUID(stream, m_Guid);
    BitStreamWriteSystemAddress(stream, target);
    // The reply is padded to the length of the request and sent unfragmented, so it tests the way
    // back at the same size. The requester takes its MTU from the length that arrives, so dropping
    // the padding would shrink its MTU.
    stream.PadWithZeroToByteLength(requestLength);
    SendOffline(stream, target, true);
}

void RakPeer::HandleOfflineMessage(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                                   std::uint64_t nowMs)
{
    // Expects a datagram that IsOfflineMessage has accepted; the offsets below rest on its length
    // checks.
    const std::uint8_t id = data[0];
    switch (id)
    {
    case ID_UNCONNECTED_PING:
    case ID_UNCONNECTED_PING_OPEN_CONNECTIONS:
    {
        // This kind of ping asks only for peers with room, so a full peer stays silent. A plain
        // ping is answered even then.
        if (id == ID_UNCONNECTED_PING_OPEN_CONNECTIONS && !AcceptsIncoming())
            return;
        BitStream pong;
        pong.Write(static_cast<std::uint8_t>(ID_UNCONNECTED_PONG));
        pong.WriteBytes(data + 1, 8);  // the ping's send time
        BitStreamWriteGUID(pong, m_Guid);
        pong.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
        // Without a response the pong is 33 bytes, which the pinging side still accepts as
        // complete.
        if (!m_OfflinePingResponse.empty())
            pong.WriteAlignedBytes(m_OfflinePingResponse.data(), m_OfflinePingResponse.size());
        SendOffline(pong, sender);
        // The ping carries no GUID, so the application gets just the ID, the address and an
        // unassigned GUID.
        if (m_Settings.reportUnconnectedPings)
            PushOfflinePacket(&id, 1, sender, RakNetGUID());
        return;
    }
    case ID_UNCONNECTED_PONG:
    {
        // Handed on as the ID, the 8 time bytes and the answer bytes.
        std::vector<std::uint8_t> bytes(data, data + 9);
        // Leaves out bytes 9 to 32, the GUID and the magic; the GUID goes along as the packet's
        // own instead. A 40-byte pong becomes a 16-byte packet.
        bytes.insert(bytes.end(), data + 33, data + length);
        PushOfflinePacket(bytes.data(), bytes.size(), sender, RakNetGUID(ReadBigEndian64(data + 9)));
        return;
    }
    case ID_OPEN_CONNECTION_REQUEST: HandleOpenConnectionRequest(data, length, sender, nowMs); return;
    case ID_OPEN_CONNECTION_REPLY: HandleOpenConnectionReply(data, length, sender, nowMs); return;
    case ID_OUT_OF_BAND_INTERNAL:
    {
        // The limit counts the whole datagram. With 26 bytes of header, at most 399 bytes of
        // payload get through.
        if (length > kOutOfBandMaxBytes)
        {
            ReportMalformed("out-of-band message longer than 425 bytes", sender);
            return;
        }
        // The wrapped ID takes the place of the out-of-band ID, so the application reads the
        // message as if it had been sent on its own.
        std::vector<std::uint8_t> bytes(1, data[1]);
        bytes.insert(bytes.end(), data + 26, data + length);
        PushOfflinePacket(bytes.data(), bytes.size(), sender, RakNetGUID(ReadBigEndian64(data + 2)));
        return;
    }
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED:
    {
        // A refusal ends the pending request to its sender; from anyone else it means nothing.
        auto request = std::find_if(m_Requests.begin(), m_Requests.end(),
                                    [&](const RequestedConnection& r) { return r.address == sender; });
        // A pending request exists only until the open-connection reply arrives; after that the
        // attempt lives on as a remote in kRequestedConnection. Both places have to be looked at,
        // because a refusal for lack of room can come at either stage.
        RemoteSystem* requested = FindRemoteByAddress(sender);
        if (request != m_Requests.end())
            m_Requests.erase(request);
        else if (id == ID_NO_FREE_INCOMING_CONNECTIONS && requested != nullptr && requested->weInitiated &&
                 requested->mode == kRequestedConnection)
            CloseNow(*requested, 0);  // the server filled up between its reply and our request
        else
            return;
        // 1 + 16 bytes of ID and magic come before the GUID, or 1 + 1 + 16 when the version byte
        // is present.
        const std::size_t guidOffset = id == ID_INCOMPATIBLE_PROTOCOL_VERSION ? 18 : 17;
        const RakNetGUID guid(ReadBigEndian64(data + guidOffset));
        // The refusal itself goes to the application and tells it the reason, which is why
        // CloseNow above is given 0 and raises no event of its own.
        PushPacket(data, length, length * 8, sender, guid);
        return;
    }
    default:
        return;  // a raw connection request outside a connection means nothing
    }
}

void RakPeer::HandleOpenConnectionRequest(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                                          std::uint64_t nowMs)
{
    // Checked before the GUID is read or a slot is touched. The refusal carries this peer's
    // version, so that the requester can compare it with its own.
    if (data[1] != kKitProtocolVersion)
    {
        BitStream refusal;
        refusal.Write(static_cast<std::uint8_t>(ID_INCOMPATIBLE_PROTOCOL_VERSION));
        refusal.Write(kKitProtocolVersion);
        refusal.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
        BitStreamWriteGUID(refusal, m_Guid);
        SendOffline(refusal, sender);
        return;
    }
    // A GUID is used to look up connections, so an unassigned one identifies nobody, and this
    // peer's own would mean connecting to itself.
    const RakNetGUID requester(ReadBigEndian64(data + 2));
    if (requester.IsUnassigned() || requester == m_Guid)
    {
        ReportMalformed("open connection request with an unusable GUID", sender);
        return;
    }
    RemoteSystem* sameGuid = FindRemote(AddressOrGUID(requester));
    if (sameGuid != nullptr)
    {
        // The same sender asking again before its connection request, for instance because the
        // reply was lost, gets another reply and keeps its slot. The same GUID from another
        // address, or past that stage, is refused.
        if (sameGuid->address == sender && sameGuid->mode == kUnverifiedSender)
            SendOpenConnectionReply(sender, length);
        else
            SendRefusal(ID_ALREADY_CONNECTED, requester, sender);
        return;
    }
    // Here the GUID is new but the address is taken. Remotes are also found by address alone, so
    // two of them cannot share one.
    if (FindRemoteByAddress(sender) != nullptr)
    {
        SendRefusal(ID_ALREADY_CONNECTED, requester, sender);
        return;
    }
    // Room is made only when the peer could accept the sender. Otherwise a full peer would throw
    // out a waiting sender for a request it is about to refuse.
    if (AcceptsIncoming())
        MakeRoomForUnverified();
    if (!AcceptsIncoming() ||
        AddRemote(sender, requester, kUnverifiedSender, ConnectionMtu(length), false, nowMs * 1000) == nullptr)
    {
        SendRefusal(ID_NO_FREE_INCOMING_CONNECTIONS, requester, sender);
        return;
    }
    // The application hears nothing yet: the sender stays unverified until its connection request
    // arrives through the layer.
    SendOpenConnectionReply(sender, length);
}

void RakPeer::HandleOpenConnectionReply(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                                        std::uint64_t nowMs)
{
    auto request = std::find_if(m_Requests.begin(), m_Requests.end(),
                                [&](const RequestedConnection& r) { return r.address == sender; });
    // A reply counts only while a request to that address is pending. The first one removes the
    // request, so a duplicate ends here.
    if (request == m_Requests.end() || FindRemoteByAddress(sender) != nullptr)
        return;
    const RakNetGUID responder(ReadBigEndian64(data + 17));
    // Copied before the erase, which destroys the entry and invalidates the iterator.
    const std::string password = request->password;
    m_Requests.erase(request);
    RemoteSystem* remote = AddRemote(sender, responder, kRequestedConnection, ConnectionMtu(length), true, nowMs * 1000);
    if (remote == nullptr)
    {
        // The request is already gone and will not be retried, so this event is the application's
        // only notice of the failure.
        PushEvent(ID_CONNECTION_ATTEMPT_FAILED, sender, responder);
        return;
    }
    // First message through the new connection's layer. ID, magic, GUID and password must keep
    // this order and size, as HandleConnectionRequest compares the total length: a 3-byte password
    // makes 28 bytes.
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_CONNECTION_REQUEST));
    stream.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
    BitStreamWriteGUID(stream, m_Guid);
    stream.WriteBytes(password.data(), password.size());
    SendToRemote(*remote, stream, IMMEDIATE_PRIORITY, RELIABLE, 0, nowMs);
}

// ---- Connected system messages ----------------------------------------------------------------

void RakPeer::HandleConnectedMessage(RemoteSystem& remote, std::vector<std::uint8_t>& data, std::size_t bits,
                                     std::uint64_t nowMs)
{
    if (data.empty())
        return;
    const std::uint8_t id = data[0];
    if (remote.mode == kUnverifiedSender && id != ID_CONNECTION_REQUEST)
    {
        // Only a connection request may open a conversation: anything else ends it and bans the address.
        ReportMalformed("message before the connection request", remote.address, "ID " + std::to_string(id));
        // The ban comes first because it needs remote.address, and CloseNow frees the slot that
        // holds it.
        Ban(remote.address, nowMs);
        CloseNow(remote, 0);
        return;
    }
    // A closing connection takes no further messages, so the application gets none after the close
    // has begun.
    if (remote.mode == kDisconnectAsap || remote.mode == kDisconnectAsapSilently || remote.mode == kDisconnectOnNoAck)
        return;
    switch (id)
    {
    case ID_CONNECTED_PING:
        if (data.size() >= 9)
        {
            // Echoes the sender's 8 time bytes untouched and adds this peer's time: 1 + 8 + 8 = 17
            // bytes, the only length the pong case accepts.
            BitStream pong;
            pong.Write(static_cast<std::uint8_t>(ID_CONNECTED_PONG));
            pong.WriteBytes(data.data() + 1, 8);
            pong.Write(static_cast<std::uint64_t>(nowMs));
            SendToRemote(remote, pong, IMMEDIATE_PRIORITY, UNRELIABLE, 0, nowMs);
        }
        return;
    case ID_CONNECTED_PONG:
        if (data.size() == 17)
            HandlePong(remote, data, nowMs);
        else
            ReportMalformed("pong of the wrong length", remote.address, std::to_string(data.size()) + " bytes");
        return;
    case ID_CONNECTION_REQUEST: HandleConnectionRequest(remote, data, nowMs); return;
    case ID_RPC_MAPPING: HandleRpcMapping(remote, data, bits); return;
    case ID_CONNECTION_REQUEST_ACCEPTED: HandleConnectionRequestAccepted(remote, data, nowMs); return;
    case ID_NEW_INCOMING_CONNECTION: HandleNewIncomingConnection(remote, data, nowMs); return;
    case ID_DISCONNECTION_NOTIFICATION:
        // Closed (and reported) once the acknowledgement of this notification has gone out.
        remote.mode = kDisconnectOnNoAck;
        return;
    case ID_INVALID_PASSWORD:
        // Believed only from a peer this side asked to connect to, and only before it has
        // accepted. Nine bytes cover the ID and the GUID read below.
        if (remote.weInitiated && remote.mode == kRequestedConnection && data.size() >= 9)
        {
            PushPacket(data.data(), data.size(), bits, remote.address, RakNetGUID(ReadBigEndian64(&data[1])));
            remote.mode = kDisconnectAsapSilently;  // closes once the refusal is acknowledged
        }
        return;
    default: break;
    }
    // What is left is application data, and it passes only on a fully open connection. The
    // handshake messages were dealt with above, so they are not caught by the kConnected test.
    if (id <= ID_OPEN_CONNECTION_REPLY || IsLocalOnly(id) || IsOfflineOnly(id) || remote.mode != kConnected)
    {
        ReportMalformed("connected message that a peer may not send", remote.address, "ID " + std::to_string(id));
        return;
    }
    if (id == ID_TIMESTAMP && data.size() >= 9)
    {
        // The real message ID follows the ID and 8 time bytes. It is checked on its own, or
        // wrapping a forbidden message in a timestamp would carry it past the test above.
        if (data.size() >= 10 && !MayTravelTimeStamped(data[9]))
        {
            ReportMalformed("time-stamped message that a peer may not send", remote.address,
                            "ID " + std::to_string(data[9]));
            return;
        }
        // The sender's time becomes this peer's: less the clock differential of its best ping.
        std::int64_t differential = 0;
        // Several samples may share the lowest ping; the first is taken. Before any pong has been
        // accepted the differential stays 0 and the time is passed on as sent.
        for (const PingSample& sample : remote.pings)
            if (remote.lowestPing != kUnusedPing && sample.ping == remote.lowestPing)
            {
                differential = sample.clockDifferential;
                break;
            }
        // Unsigned arithmetic wraps, so a negative differential works too: a time of 5000 becomes
        // 4700 with a differential of 300, and 5300 with -300.
        WriteBigEndian64(&data[1], ReadBigEndian64(&data[1]) - static_cast<std::uint64_t>(differential));
    }
    PushPacket(data.data(), data.size(), bits, remote.address, remote.guid);
}

void RakPeer::HandleConnectionRequest(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::uint64_t nowMs)
{
    // On a connection this side opened, a request is answered only while its own is still
    // unanswered, which happens when both peers connect to each other at once.
    if (remote.weInitiated && remote.mode != kRequestedConnection)
        return;
    // Slots are counted here and not just at the open-connection request, because unverified
    // senders hold none and others may have filled them in the meantime.
    if (remote.mode == kUnverifiedSender && (!AcceptsIncoming() || CountConnections() >= m_MaxConnections))
    {
        // Verified senders take the slots in the order they ask; this one found them full.
        SendRefusal(ID_NO_FREE_INCOMING_CONNECTIONS, remote.guid, remote.address);
        CloseNow(remote, 0);
        return;
    }
    if (remote.mode == kHandlingConnectionRequest || remote.mode == kConnected)
    {
        // Asked again: the answer is the same.
        BitStream accepted;
        accepted.Write(static_cast<std::uint8_t>(ID_CONNECTION_REQUEST_ACCEPTED));
        BitStreamWriteSystemAddress(accepted, remote.address);
        accepted.Write(remote.address.systemIndex);
        WriteInternalAddresses(accepted);
        SendToRemote(remote, accepted, IMMEDIATE_PRIORITY, RELIABLE_ORDERED, 0, nowMs);
        return;
    }
    // The exact size is tested first, which keeps std::equal inside the data and rejects a
    // password that merely begins with the right one. With no password set, only a request of
    // exactly 25 bytes matches.
    const bool matches = data.size() == kConnectionRequestBytes + m_Password.size() &&
                         HasMagicAt(data.data(), data.size(), 1) &&
                         std::equal(m_Password.begin(), m_Password.end(), data.begin() + kConnectionRequestBytes);
    if (!matches)
    {
        // Sent reliably through the connection, which is then closed without an event, as the
        // application was never told about this sender.
        BitStream refusal;
        refusal.Write(static_cast<std::uint8_t>(ID_INVALID_PASSWORD));
        BitStreamWriteGUID(refusal, m_Guid);
        SendToRemote(remote, refusal, IMMEDIATE_PRIORITY, RELIABLE, 0, nowMs);
        remote.mode = kDisconnectAsapSilently;
        return;
    }
    // Not connected yet: application data is still refused until ID_NEW_INCOMING_CONNECTION
    // arrives and HandleNewIncomingConnection completes the exchange.
    remote.mode = kHandlingConnectionRequest;
    BitStream accepted;
    accepted.Write(static_cast<std::uint8_t>(ID_CONNECTION_REQUEST_ACCEPTED));
    BitStreamWriteSystemAddress(accepted, remote.address);
    accepted.Write(remote.address.systemIndex);
    WriteInternalAddresses(accepted);
    SendToRemote(remote, accepted, IMMEDIATE_PRIORITY, RELIABLE_ORDERED, 0, nowMs);
}

void RakPeer::WriteInternalAddresses(BitStream& stream) const
{
    // Every slot is written, used or not, which keeps the block at 60 bytes and the message
    // lengths fixed.
    for (const SystemAddress& address : m_InternalAddresses)
        BitStreamWriteSystemAddress(stream, address);
}

void RakPeer::HandleConnectionRequestAccepted(RemoteSystem& remote, const std::vector<std::uint8_t>& data,
                                              std::uint64_t nowMs)
{
    if (data.size() != kConnectionRequestAcceptedBytes)
    {
        ReportMalformed("connection acceptance short of its length", remote.address,
                        std::to_string(data.size()) + " bytes");
        return;
    }
    // A repeated acceptance finds the connection open and stops here, so the application is told
    // once. kHandlingConnectionRequest is allowed for peers connecting to each other at once,
    // where the other's request may be handled before its acceptance.
    if (remote.mode != kRequestedConnection && remote.mode != kHandlingConnectionRequest)
        return;
    BitStream in(data.data(), data.size(), false);
    in.IgnoreBytes(1);
    SystemAddress external;
    std::uint16_t index = 0;
    SystemAddress theirs[kMaxInternalAddresses];
    BitStreamReadSystemAddress(in, &external);
    // The index is not used, but it has to be read, or the addresses after it would start two
    // bytes too early.
    in.Read(&index);
    for (SystemAddress& address : theirs)
        BitStreamReadSystemAddress(in, &address);
    remote.myExternalAddress = external;
    // Shared by the whole peer: the latest acceptance replaces what an earlier one reported.
    m_ExternalAddress = external;
    std::copy(std::begin(theirs), std::end(theirs), std::begin(remote.theirInternalAddresses));
    remote.mode = kConnected;
    PushPacket(data.data(), data.size(), data.size() * 8, remote.address, remote.guid);

    // Lets the accepting side leave kHandlingConnectionRequest; until it arrives, that side
    // refuses application data from here.
    BitStream answer;
    answer.Write(static_cast<std::uint8_t>(ID_NEW_INCOMING_CONNECTION));
    BitStreamWriteSystemAddress(answer, remote.address);
    WriteInternalAddresses(answer);
    SendToRemote(remote, answer, IMMEDIATE_PRIORITY, RELIABLE_ORDERED, 0, nowMs);
    // An immediate first ping gives a clock differential early, for converting time-stamped
    // messages; the next is set for 5 seconds later.
    SendConnectedPing(remote, UNRELIABLE, nowMs);
    remote.nextPingTime = nowMs + 5000;
}

void RakPeer::HandleNewIncomingConnection(RemoteSystem& remote, const std::vector<std::uint8_t>& data,
                                          std::uint64_t nowMs)
{
    if (data.size() != kNewIncomingConnectionBytes)
    {
        ReportMalformed("new incoming connection short of its length", remote.address,
                        std::to_string(data.size()) + " bytes");
        return;
    }
    // A second copy of the message finds the connection already open and is ignored, so neither
    // the ping nor the packet is repeated.
    if (remote.mode != kRequestedConnection && remote.mode != kHandlingConnectionRequest)
        return;
    BitStream in(data.data(), data.size(), false);
    in.IgnoreBytes(1);
    SystemAddress external;
    SystemAddress theirs[kMaxInternalAddresses];
    BitStreamReadSystemAddress(in, &external);
    for (SystemAddress& address : theirs)
        BitStreamReadSystemAddress(in, &address);
    remote.myExternalAddress = external;
    std::copy(std::begin(theirs), std::end(theirs), std::begin(remote.theirInternalAddresses));
    remote.mode = kConnected;
    SendConnectedPing(remote, UNRELIABLE, nowMs);
    remote.nextPingTime = nowMs + 5000;
    // This packet is how the application on the accepting side learns of the connection. It gets
    // the whole message, addresses included.
    PushPacket(data.data(), data.size(), data.size() * 8, remote.address, remote.guid);
}

void RakPeer::SendConnectedPing(RemoteSystem& remote, PacketReliability reliability, std::uint64_t nowMs)
{
    BitStream ping;
    ping.Write(static_cast<std::uint8_t>(ID_CONNECTED_PING));
    // The other side returns this time unchanged, so the round trip is measured on this peer's
    // clock alone and no list of sent pings is needed.
    ping.Write(static_cast<std::uint64_t>(nowMs));
    SendToRemote(remote, ping, IMMEDIATE_PRIORITY, reliability, 0, nowMs);
}

void RakPeer::HandlePong(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::uint64_t nowMs)
{
    // Reads up to byte 16; the caller has already checked that the pong is 17 bytes long.
    const std::uint64_t echoed = ReadBigEndian64(&data[1]);
    const std::uint64_t responderTime = ReadBigEndian64(&data[9]);
    // A time later than now cannot be an honest echo, and the unsigned subtraction below would
    // wrap to a huge ping.
    if (echoed > nowMs)
        return;
    const std::uint64_t ping = nowMs - echoed;
    PingSample& slot = remote.pings[remote.nextPingSlot];
    // A fresh slot takes any ping up to 1199 ms, a used one only a ping under three times what it
    // holds: over 40, 119 goes in and 120 does not. This keeps a single delayed pong from spoiling
    // the samples.
    const bool accept = ping <= kMaxAcceptedPingMs && (slot.ping == kUnusedPing || ping < 3ull * slot.ping);
    if (!accept)
        return;
    slot.ping = static_cast<std::uint16_t>(ping);
    // The responder's time less the midpoint of sending and return. Sent at 1000, back at 1100
    // with 5050 from the responder: 5050 - 500 - 550 = 4000, so its clock is 4000 ms ahead.
    // Halving each time separately avoids overflow in their sum and costs at most 1 ms.
    slot.clockDifferential = static_cast<std::int64_t>(responderTime) - static_cast<std::int64_t>(echoed / 2) -
                             static_cast<std::int64_t>(nowMs / 2);
    remote.nextPingSlot = (remote.nextPingSlot + 1) % kPingSamples;
    // Worked out afresh, because the overwritten slot may have held the lowest value.
    remote.lowestPing = kUnusedPing;
    for (const PingSample& sample : remote.pings)
        remote.lowestPing = std::min(remote.lowestPing, sample.ping);
}

bool RakPeer::PingUnconnected(const char* host, std::uint16_t port, bool onlyReplyOnAcceptingConnections,
                              unsigned socketIndex)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_Active || host == nullptr)
        return false;
    SystemAddress address;
    if (!address.SetFromString(host))
        return false;
    // Set after parsing, so the port argument is the one that counts.
    address.port = port;
    BitStream ping;
    ping.Write(static_cast<std::uint8_t>(onlyReplyOnAcceptingConnections ? ID_UNCONNECTED_PING_OPEN_CONNECTIONS
                                                                         : ID_UNCONNECTED_PING));
    // The pong brings this time back and the application receives it, so it can work out the round
    // trip itself. With the magic the ping is exactly the 25 bytes that IsOfflineMessage requires.
    ping.Write(static_cast<std::uint64_t>(Clock().Milliseconds()));
    ping.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
    SendOffline(ping, address);
    // Means only that the ping was handed to the socket; an answer, if one comes, arrives later as
    // an ID_UNCONNECTED_PONG packet.
    return true;
}
