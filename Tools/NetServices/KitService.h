#pragma once
// KitService: the kit peer one of the outside services of multiplayer play listens on. Derived
// services handle its packets; what they refuse is counted and logged with the service's name.

#include <cstdint>
#include <string>

#include "Runtime/Network/Kit/RakPeer.h"

struct Packet;

class KitService
{
public:
    // settings: the peer's clock and update mode; name: the service as its log lines call it.
    KitService(const RakPeerSettings& settings, const char* name);
    virtual ~KitService();

    // Listens on the address and port (0: any free port); false when the socket cannot be bound.
    bool Start(const char* bindAddress, std::uint16_t port, unsigned maxConnections = 64);
    std::uint16_t Port() const { return m_Peer.GetBoundAddress().port; }
    SystemAddress Address() const { return m_Peer.GetBoundAddress(); }
    // Whether the peer at this address holds a connection, a closing one included (for tests).
    bool HasConnection(const SystemAddress& peer) { return m_Peer.IsConnected(AddressOrGUID(peer), true, true); }
    // Handles every packet waiting now.
    void Update();
    // Messages refused, for tests.
    int GetRefusedCount() const { return m_Refused; }

protected:
    virtual void Handle(Packet& packet) = 0;
    // Called when an update has handled every packet that was waiting.
    virtual void Drained() {}
    void Refuse(const std::string& why, const SystemAddress& sender);

    RakPeer m_Peer;

private:
    const char* m_Name;
    int m_Refused = 0;
};
