/*
 * Runs kit peers over loopback in the test's own thread, where a manual peer moves no traffic
 * until it is pumped. PumpUntil alternates a condition with rounds of pumping, and ConnectPeers
 * builds on it. FakeClient plays the client side by hand: bytes leave through its RawSocket, the
 * server is pumped, and the replies are read back through a ReliabilityLayer. That layer exists
 * once OpenConnection has succeeded, so calls that send, read or build messages must come after
 * it.
 */
#include "Runtime/Network/Kit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

ManualPeer::ManualPeer(KitClock& clock, unsigned maxConnections, const SocketShimSettings* shim,
                       std::uint32_t counterStart, std::size_t heldBytesBudget)
    : m_Peer(new RakPeer)
{
    RakPeerSettings settings;
    // Kept as a pointer, so the clock must outlive the peer; declare it first in a test.
    settings.clock = &clock;
    settings.manualUpdate = true;
    settings.useShim = shim != nullptr;
    if (shim != nullptr)
        settings.shim = *shim;
    settings.counterStart = counterStart;
    settings.heldBytesBudget = heldBytesBudget;
    m_Peer->SetSettings(settings);
    SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    // An ASSERT cannot be used in a constructor, so a failed start marks the test as failed and
    // construction goes on.
    EXPECT_TRUE(m_Peer->StartUp(maxConnections, 0, &socket, 1, 0));
    m_Peer->SetMaxIncomingConnections(maxConnections);
    // Read after StartUp, because the descriptor names no port and the real one is known only once
    // the socket is bound.
    m_Address = m_Peer->GetBoundAddress();
}

ManualPeer::~ManualPeer()
{
    m_Peer->ShutDown(0, 0, LOW_PRIORITY);
}

std::vector<ReceivedPacket> ManualPeer::TakePackets()
{
    std::vector<ReceivedPacket> packets;
    while (Packet* packet = m_Peer->ReceiveRaw())
    {
        // The bytes are copied before ReleasePacket, so the result stays valid after the peer has
        // its packet back.
        packets.push_back(ReceivedPacket{packet->systemAddress, packet->guid,
                                         std::vector<std::uint8_t>(packet->data, packet->data + packet->length)});
        m_Peer->ReleasePacket(packet);
    }
    return packets;
}

bool PumpUntil(const std::vector<RakPeer*>& peers, const std::function<bool()>& done, int maxRounds,
               ManualKitClock* clock, std::uint64_t stepMs)
{
    for (int round = 0; round < maxRounds; ++round)
    {
        // Checked before pumping, so a condition that already holds costs no round. It can run
        // maxRounds + 1 times, and callers may do their receiving inside it.
        if (done())
            return true;
        for (RakPeer* peer : peers)
            peer->Pump();
        if (clock != nullptr)
            clock->AdvanceMilliseconds(stepMs);
    }
    // Catches what the last round of pumping brought in.
    return done();
}

bool ConnectPeers(ManualPeer& client, ManualPeer& server, const char* password)
{
    const int length = password != nullptr ? static_cast<int>(std::string(password).size()) : 0;
    if (!client->Connect("127.0.0.1", server.Port(), password, length, 0, 12, 500, 0))
        return false;
    // Both ends must agree, since the server still needs the client's answer after the client has
    // been accepted. No clock is passed, so this wait does not advance time.
    return PumpUntil({&client.Peer(), &server.Peer()},
                     [&] {
                         return client->IsConnected(server.Address(), false, false) &&
                                server->IsConnected(client.Address(), false, false);
                     },
                     200);
}

RawSocket::RawSocket()
{
    EXPECT_TRUE(m_Socket.Bind("127.0.0.1", 0));
}

void RawSocket::Send(const std::vector<std::uint8_t>& bytes, const SystemAddress& to)
{
    m_Socket.SendTo(bytes.data(), bytes.size(), to, false);
}

void RawSocket::Send(const BitStream& stream, const SystemAddress& to)
{
    m_Socket.SendTo(stream.GetData(), stream.GetNumberOfBytesUsed(), to, false);
}

std::vector<std::vector<std::uint8_t>> RawSocket::ReceiveAll()
{
    std::vector<std::vector<std::uint8_t>> datagrams;
    // One buffer serves all reads, so each datagram is copied out at its received length.
    std::vector<std::uint8_t> buffer(KitSocket::kMaxDatagramBytes + 1);
    std::size_t length = 0;
    SystemAddress from;
    // The sender is read but not checked: datagrams from any address are returned.
    while (m_Socket.Receive(buffer.data(), buffer.size(), &length, &from))
        datagrams.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    return datagrams;
}

std::vector<std::uint8_t> Magic()
{
    return std::vector<std::uint8_t>(kOfflineMessageMagic, kOfflineMessageMagic + 16);
}

std::vector<std::uint8_t> OpenConnectionRequest(std::uint8_t protocol, std::uint64_t guid, std::size_t padTo)
{
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_OPEN_CONNECTION_REQUEST));
    stream.Write(protocol);
    stream.Write(guid);
    stream.WriteAlignedBytes(kOfflineMessageMagic, 16);
    BitStreamWriteSystemAddress(stream, SystemAddress::FromDotted("127.0.0.1", 1));
    stream.PadWithZeroToByteLength(padTo);
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

FakeClient::FakeClient(ManualPeer& server, ManualKitClock& clock)
    : m_Server(server), m_Clock(clock), m_Guid(RakNetGUID::Generate().g)
{
}

bool FakeClient::OpenConnection()
{
    // 1464 is the 1492-byte MTU set below less 28 bytes of IPv4 and UDP headers. The reply must
    // have the same length to count.
    m_Socket.Send(OpenConnectionRequest(kKitProtocolVersion, m_Guid, 1464), m_Server.Address());
    m_Server->Pump();
    for (const std::vector<std::uint8_t>& reply : m_Socket.ReceiveAll())
    {
        if (reply.size() == 1464 && reply[0] == ID_OPEN_CONNECTION_REPLY)
        {
            ReliabilityLayer::Settings settings;
            settings.mtu = 1492;
            // A repeated OpenConnection replaces the layer, so its counters and pending messages
            // start over.
            m_Layer.reset(new ReliabilityLayer(settings, m_Clock.Microseconds()));
            return true;
        }
    }
    return false;
}

bool FakeClient::Connect(const std::string& password)
{
    if (!OpenConnection())
        return false;
    std::vector<std::uint8_t> request{ID_CONNECTION_REQUEST};
    const std::vector<std::uint8_t> magic = Magic();
    request.insert(request.end(), magic.begin(), magic.end());
    // The guid goes in with its highest byte first: 0x0102030405060708 becomes 01 02 up to 08.
    for (int i = 7; i >= 0; --i)
        request.push_back(static_cast<std::uint8_t>(m_Guid >> (8 * i)));
    // The password has no length or terminator; it runs to the end of the message.
    request.insert(request.end(), password.begin(), password.end());
    SendMessage(request, RELIABLE);
    m_Server->Pump();
    bool accepted = false;
    // ReceiveMessages empties the socket, so any other message that arrived with the acceptance is
    // dropped here.
    for (const std::vector<std::uint8_t>& message : ReceiveMessages())
        accepted |= message.size() == 69 && message[0] == ID_CONNECTION_REQUEST_ACCEPTED;
    if (!accepted)
        return false;
    BitStream answer;
    answer.Write(static_cast<std::uint8_t>(ID_NEW_INCOMING_CONNECTION));
    BitStreamWriteSystemAddress(answer, m_Server.Address());
    for (int i = 0; i < RakPeer::kMaxInternalAddresses; ++i)
        BitStreamWriteSystemAddress(answer, SystemAddress());
    SendMessage(std::vector<std::uint8_t>(answer.GetData(), answer.GetData() + answer.GetNumberOfBytesUsed()));
    m_Server->Pump();
    // Success is judged by the server's view, after it has processed the answer.
    return m_Server->IsConnected(m_Socket.Address(), false, false);
}

void FakeClient::SendMessage(const std::vector<std::uint8_t>& bytes, PacketReliability reliability, int channel)
{
    // The layer counts in bits, hence the factor 8. The flush puts the message on the wire without
    // waiting for a later call.
    m_Layer->Send(bytes.data(), bytes.size() * 8, IMMEDIATE_PRIORITY, reliability, channel, m_Clock.Microseconds());
    Flush();
}

void FakeClient::Flush()
{
    m_Layer->Update(m_Clock.Microseconds(), [this](const std::uint8_t* data, std::size_t length) {
        m_Socket.Send(std::vector<std::uint8_t>(data, data + length), m_Server.Address());
    });
}

void FakeClient::SendDatagram(const std::vector<std::uint8_t>& bytes)
{
    m_Socket.Send(bytes, m_Server.Address());
}

std::vector<std::vector<std::uint8_t>> FakeClient::ReceiveMessages()
{
    std::vector<std::vector<std::uint8_t>> messages;
    for (const std::vector<std::uint8_t>& datagram : m_Socket.ReceiveAll())
    {
        std::vector<ReliabilityLayer::Message> delivered;
        // One datagram can deliver no message or several, so the results are gathered across all
        // of them.
        m_Layer->HandleDatagram(datagram.data(), datagram.size(), m_Clock.Microseconds(), delivered);
        for (ReliabilityLayer::Message& message : delivered)
            messages.push_back(std::move(message.data));
    }
    // Sends the acknowledgements for what was just read; the server sees them at its next Pump.
    Flush();
    return messages;
}

std::vector<std::uint8_t> FakeClient::BuildDatagram(const std::vector<std::vector<std::uint8_t>>& messages,
                                                    PacketReliability reliability)
{
    for (const std::vector<std::uint8_t>& message : messages)
        m_Layer->Send(message.data(), message.size() * 8, IMMEDIATE_PRIORITY, reliability, 0, m_Clock.Microseconds());
    std::vector<std::uint8_t> datagram;
    // Takes the place of Flush: the output is captured, and acknowledgements produced by this
    // update are dropped rather than sent.
    m_Layer->Update(m_Clock.Microseconds(), [&](const std::uint8_t* data, std::size_t length) {
        // The top three bits must be 100, so 0x84 passes and 0xC0 does not. If the messages fill
        // several datagrams the last one is returned, and if there is none the result is empty.
        if (length != 0 && (data[0] & 0xE0) == 0x80)  // a data datagram, not an acknowledgement
            datagram.assign(data, data + length);
    });
    return datagram;
}
