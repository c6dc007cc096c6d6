/*
 * Owns the kit peer and the polling loop that the services share. After Start has opened the
 * socket, each Update passes the waiting packets to the derived Handle one by one and then calls
 * Drained.
 */
#include "Tools/NetServices/KitService.h"

#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Utilities/LogAssert.h"

KitService::KitService(const RakPeerSettings& settings, const char* name) : m_Name(name)
{
    m_Peer.SetSettings(settings);
}

KitService::~KitService()
{
    m_Peer.ShutDown(0, 0, LOW_PRIORITY);
}

bool KitService::Start(const char* bindAddress, std::uint16_t port, unsigned maxConnections)
{
    SocketDescriptor socket;
    socket.hostAddress = bindAddress;
    socket.port = port;
    if (!m_Peer.StartUp(maxConnections, 1, &socket, 1, 0))
        return false;
    m_Peer.SetMaxIncomingConnections(maxConnections);
    return true;
}

void KitService::Update()
{
    while (Packet* packet = m_Peer.Receive())
    {
        // Derived handlers read data[0] unchecked, so an empty packet must stop here. It is still
        // released below.
        if (packet->length != 0 && packet->data != nullptr)
            Handle(*packet);
        // The packet goes back to the peer here, so a handler must copy whatever it wants to keep.
        m_Peer.ReleasePacket(packet);
    }
    Drained();
}

void KitService::Refuse(const std::string& why, const SystemAddress& sender)
{
    ++m_Refused;
    ErrorString(std::string(m_Name) + ": " + why + " (from " + sender.ToString() + ")");
}
