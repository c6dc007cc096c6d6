/*
 * Runs one NAT type detection at a time, with an assigned m_Server marking it as running.
 * StartDetection opens the second socket and sends its port to the server. The result can then
 * come as a datagram on that socket, as a message over the connection or as an out-of-band
 * message. All three routes lead to End, which reports the result and calls Stop to release the
 * socket and clear the state.
 */
#include "Runtime/Network/Kit/NatTypeDetectionClient.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeerInterface.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const std::size_t kMaxDatagram = 1492;
const std::uint16_t kMaxAddressText = 64;
// Byte 0 is 3 when a peer answers a test order from its own socket.
const std::uint8_t kTestAnswerID = 3;
}

NatTypeDetectionClient::~NatTypeDetectionClient()
{
    Stop();
}

void NatTypeDetectionClient::StartDetection(const SystemAddress& server)
{
    RakPeerInterface* peer = GetPeer();
    if (peer == nullptr || IsDetecting() || server.IsUnassigned())
        return;
    if (m_Socket < 0)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_Socket < 0)
            return;
        // Update polls this socket on the application's thread, so a read must not wait for data.
        fcntl(m_Socket, F_SETFL, fcntl(m_Socket, F_GETFL, 0) | O_NONBLOCK);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        const SystemAddress own = peer->GetSocketAddress();
        // The socket shares the peer's local address, but its port is left at zero so that the
        // system picks a free one; getsockname then reads back which.
        local.sin_addr.s_addr = own.IsUnassigned() ? htonl(INADDR_ANY) : own.binaryAddress;
        socklen_t size = sizeof(local);
        if (bind(m_Socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
            getsockname(m_Socket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        {
            Stop();
            return;
        }
        m_SecondPort = ntohs(local.sin_port);
    }
    // Set only once the socket is ready, so a failure above leaves IsDetecting false.
    m_Server = server;
    BitStream request;
    request.Write(static_cast<std::uint8_t>(ID_NAT_TYPE_DETECTION_REQUEST));
    // A set bit opens a detection and is followed by the port; End sends a clear bit to close it.
    request.Write1();
    request.Write(m_SecondPort);
    peer->Send(request, IMMEDIATE_PRIORITY, RELIABLE, 0, server, false);
}

void NatTypeDetectionClient::Update()
{
    if (!IsDetecting() || m_Socket < 0)
        return;
    std::uint8_t buffer[kMaxDatagram];
    // With nothing waiting, recv returns -1, the test below fails and the next Update tries again.
    const ssize_t received = recv(m_Socket, buffer, sizeof(buffer), 0);
    if (received == 1 && buffer[0] == 0)
        End(0);
}

PluginReceiveResult NatTypeDetectionClient::OnReceive(Packet* packet)
{
    // This also covers out-of-band results: they count only when they come from the server's own
    // address.
    if (!IsDetecting() || packet->systemAddress != m_Server)
        return RR_CONTINUE_PROCESSING;
    switch (packet->data[0])
    {
    case ID_NAT_TYPE_DETECTION_REQUEST:
    {
        // A test order: answer from this peer's own socket at the address and port named.
        BitStream in(packet->data, packet->length, false);
        in.IgnoreBits(8);
        std::uint16_t textLength = 0;
        std::uint16_t port = 0;
        // The extra zero byte keeps the text terminated even at the full 64 characters.
        char text[kMaxAddressText + 1] = {};
        if (in.Read(&textLength) && textLength <= kMaxAddressText)
        {
            in.AlignReadToByteBoundary();
            SystemAddress target;
            if (in.ReadAlignedBytes(text, textLength) && in.Read(&port) && target.SetFromString(text))
            {
                // The port comes as a field of its own and replaces whatever the text parsing set.
                target.port = port;
                BitStream answer;
                answer.Write(kTestAnswerID);
                BitStreamWriteGUID(answer, GetPeer()->GetGuidFromAddress(SystemAddress()));
                GetPeer()->SendRawDatagram(target, answer.GetData(), static_cast<std::uint32_t>(answer.GetNumberOfBytesUsed()));
            }
        }
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    }
    case ID_NAT_TYPE_DETECTION_RESULT:
        if (packet->length >= 2)
            End(packet->data[1]);
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    case ID_OUT_OF_BAND_INTERNAL:
        if (packet->length >= 3 && packet->data[1] == kNatTypeResultOutOfBand)
        {
            End(packet->data[2]);
            return RR_STOP_PROCESSING_AND_DEALLOCATE;
        }
        return RR_CONTINUE_PROCESSING;
    default: return RR_CONTINUE_PROCESSING;
    }
}

// Losing the server ends the detection without a result message to the application.
void NatTypeDetectionClient::OnClosedConnection(const SystemAddress& address, const RakNetGUID&)
{
    if (IsDetecting() && address == m_Server)
        Stop();
}

void NatTypeDetectionClient::End(int result)
{
    RakPeerInterface* peer = GetPeer();
    const SystemAddress server = m_Server;
    if (peer != nullptr)
    {
        const std::uint8_t message[2] = {ID_NAT_TYPE_DETECTION_RESULT, static_cast<std::uint8_t>(result)};
        peer->PushPacketToApplication(message, 2, server, peer->GetGuidFromAddress(server));
        // Results 3 and 4 are reported to the application like the others, but the server gets no
        // closing message for them.
        if (result != 3 && result != 4)
        {
            BitStream done;
            done.Write(static_cast<std::uint8_t>(ID_NAT_TYPE_DETECTION_REQUEST));
            done.Write0();
            peer->Send(done, HIGH_PRIORITY, RELIABLE, 0, server, false);
        }
    }
    Stop();
}

// Safe to repeat, as End, detaching and the destructor may each call it: the -1 keeps a descriptor
// from being closed twice.
void NatTypeDetectionClient::Stop()
{
    m_Server = SystemAddress();
    if (m_Socket >= 0)
        close(m_Socket);
    m_Socket = -1;
    m_SecondPort = 0;
}
