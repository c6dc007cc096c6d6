#pragma once
// RakPeerInterface: what the engine asks of a networking kit peer (start-up, connections, sends,
// received packets, remote procedure calls, pings, identities). RakNetworkFactory makes and
// destroys peers.

#include <cstdint>
#include <string>

#include "Runtime/Network/Kit/PacketPriority.h"
#include "Runtime/Network/Kit/RPCMap.h"
#include "Runtime/Network/Kit/SystemAddress.h"

class BitStream;
class PluginInterface2;
struct Packet;

// The socket a peer binds: a port (0 for any) and a host address (empty for every interface).
struct SocketDescriptor
{
    std::uint16_t port = 0;
    std::string hostAddress;
};

class RakPeerInterface
{
public:
    virtual ~RakPeerInterface() = default;

    // True once bound and running.
    virtual bool StartUp(unsigned maxConnections, int threadSleepMilliseconds, const SocketDescriptor* sockets,
                         unsigned socketCount, int threadPriority) = 0;
    virtual void DisableSecurity() = 0;
    virtual void SetMaxIncomingConnections(unsigned count) = 0;
    virtual unsigned GetMaxIncomingConnections() const = 0;
    // At most 255 bytes are kept.
    virtual void SetIncomingPassword(const char* password, int length) = 0;
    virtual std::string GetIncomingPassword() const = 0;
    // False on a bad host or a duplicate; otherwise the outcome arrives as a packet.
    virtual bool Connect(const char* host, std::uint16_t port, const char* password, int passwordLength,
                         unsigned socketIndex = 0, unsigned attempts = 12, unsigned intervalMilliseconds = 500,
                         std::uint64_t timeoutMilliseconds = 0) = 0;
    // Notifies every connection, waits up to blockMilliseconds for them to close, then stops.
    virtual void ShutDown(unsigned blockMilliseconds, int orderingChannel = 0,
                          PacketPriority priority = LOW_PRIORITY) = 0;
    virtual bool IsActive() const = 0;

    // Non-zero when queued.
    virtual std::uint32_t Send(const std::uint8_t* data, std::uint32_t lengthInBytes, PacketPriority priority,
                               PacketReliability reliability, int orderingChannel, const AddressOrGUID& target,
                               bool broadcast) = 0;
    virtual std::uint32_t Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                               int orderingChannel, const AddressOrGUID& target, bool broadcast) = 0;
    // The next packet; Receive runs remote-procedure-call packets itself, ReceiveRaw returns them.
    virtual Packet* Receive() = 0;
    virtual Packet* ReceiveRaw() = 0;
    virtual void ReleasePacket(Packet* packet) = 0;

    virtual void RegisterRpc(const char* name, RPCFunction function) = 0;
    virtual void UnregisterRpc(const char* name) = 0;
    // False (nothing sent) for an absent name, one longer than 256 characters, or a target that is
    // not an active connection outside the disconnecting states.
    virtual bool CallRpc(const char* name, const std::uint8_t* parameters, std::uint32_t bitLength,
                         PacketPriority priority, PacketReliability reliability, int orderingChannel,
                         const AddressOrGUID& target, bool broadcast, const std::uint64_t* timestamp,
                         std::uint8_t relayPrefix = 0, const SystemAddress* relayAddress = nullptr) = 0;
    // Runs one received call; null on success, else the error text.
    virtual const char* HandleRpcPacket(const std::uint8_t* data, std::uint32_t length,
                                        const SystemAddress& sender) = 0;

    virtual void CloseConnection(const AddressOrGUID& target, bool sendNotification, int orderingChannel = 0,
                                 PacketPriority priority = LOW_PRIORITY) = 0;
    virtual bool IsConnected(const AddressOrGUID& target, bool includeInProgress = false,
                             bool includeDisconnecting = false) = 0;
    virtual bool PingUnconnected(const char* host, std::uint16_t port, bool onlyReplyOnAcceptingConnections,
                                 unsigned socketIndex = 0) = 0;
    virtual void SetOccasionalPing(bool doPing) = 0;
    // Asked with the unassigned address they answer for this peer.
    virtual SystemAddress GetInternalAddress(const SystemAddress& target = SystemAddress()) = 0;
    virtual SystemAddress GetExternalAddress(const SystemAddress& target = SystemAddress()) = 0;
    virtual RakNetGUID GetGuidFromAddress(const SystemAddress& target = SystemAddress()) = 0;
    // The kit's time: milliseconds of this peer's clock.
    virtual std::uint64_t GetTime() = 0;

    // Plug-ins see every packet, connection event and update from now on (attached once).
    virtual void AttachPlugin(PluginInterface2* plugin) = 0;
    virtual void DetachPlugin(PluginInterface2* plugin) = 0;
    // A message to a peer without a connection: the receiver's application gets 13 and the payload
    // (whose first byte is the carried sub-ID), with this peer's GUID. False when it cannot go.
    virtual bool SendOutOfBand(const char* host, std::uint16_t port, const std::uint8_t* payload,
                               std::uint32_t length) = 0;
    // A bare datagram from this peer's socket.
    virtual bool SendRawDatagram(const SystemAddress& target, const std::uint8_t* data, std::uint32_t length) = 0;
    // Hands a packet to this peer's application as if it had been received.
    virtual void PushPacketToApplication(const std::uint8_t* data, std::uint32_t length, const SystemAddress& sender,
                                         const RakNetGUID& guid) = 0;
    // The address this peer's socket is bound to, with its port.
    virtual SystemAddress GetSocketAddress() const = 0;
};

class RakPeer;

namespace RakNetworkFactory
{
RakPeerInterface* GetRakPeerInterface();
void DestroyRakPeerInterface(RakPeerInterface* peer);
}
