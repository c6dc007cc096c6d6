#pragma once
// A relay proxy for local play and tests: a game server asks it for a relay port (136); a client
// asks it to reach a registered server (132) and from then on sends the server's messages through
// it (133), which the proxy hands on wrapped with the client's address (135); the server's
// messages for a client come wrapped with that address (134) and go to the client as they are.
// Only registered servers may speak 134, and only to their own clients. A server that leaves takes
// its clients with it: the proxy lets them go, and forgets each as if it had left itself.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Tools/NetServices/KitService.h"

class RelayProxyService : public KitService
{
public:
    enum { kVersion = 1, kFirstRelayPort = 50100 };

    // settings: the peer's clock and update mode; password: what connecting peers must give.
    RelayProxyService(const RakPeerSettings& settings, const std::string& password);

    // Listens as a kit service does, and asks connecting peers for the password.
    bool Start(const char* bindAddress, std::uint16_t port, unsigned maxConnections = 32);

    std::size_t GetServerCount() const { return m_RelayPorts.size(); }
    std::size_t GetClientCount() const { return m_ServerOfClient.size(); }
    // Whether the peer is a registered server, a joined client or the server of one (for tests).
    bool HoldsARole(const SystemAddress& peer) const;

protected:
    void Handle(Packet& packet) override;
    void Drained() override;
    // Closes a peer's connection with a notice. The kit reports nothing back for a connection
    // closed here, so the proxy forgets the peer's roles itself.
    virtual void LetGo(const SystemAddress& peer);

private:
    void RegisterServer(const SystemAddress& server);
    void JoinClient(Packet& packet);
    void FromClient(Packet& packet);
    void FromServer(Packet& packet);
    void Forget(const SystemAddress& peer);
    void TellClientLeft(const SystemAddress& server, const SystemAddress& client);
    void SendWrapped(const SystemAddress& server, const SystemAddress& client, const std::uint8_t* message,
                     std::uint32_t length);

    std::string m_Password;
    std::map<SystemAddress, std::uint16_t> m_RelayPorts;        // by server
    std::map<SystemAddress, SystemAddress> m_ServerOfClient;    // by client
    // Peers let go during this update: what they sent before their connection closed may still be
    // waiting behind the packet that let them go.
    std::set<SystemAddress> m_LetGo;
    std::uint16_t m_NextRelayPort = kFirstRelayPort;
};
