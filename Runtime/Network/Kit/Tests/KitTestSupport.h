#pragma once
// Test support for the networking kit: peers on 127.0.0.1 with manual clocks and manual pumping,
// bounded waits, and a hand-driven client (a plain socket with its own reliability layer) that
// can say anything a real peer could, including what a real peer never would.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/KitSocket.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/Kit/ReliabilityLayer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A copy of a received packet.
struct ReceivedPacket
{
    SystemAddress sender;
    RakNetGUID guid;
    std::vector<std::uint8_t> data;
    std::uint8_t Id() const { return data.empty() ? 0 : data[0]; }
};

// A started peer on 127.0.0.1, any port, updated by hand on the given clock.
class ManualPeer
{
public:
    explicit ManualPeer(KitClock& clock, unsigned maxConnections = 8, const SocketShimSettings* shim = nullptr,
                        std::uint32_t counterStart = 0, std::size_t heldBytesBudget = 8u << 20);
    ~ManualPeer();
    RakPeer& Peer() { return *m_Peer; }
    RakPeer* operator->() { return m_Peer.get(); }
    SystemAddress Address() const { return m_Address; }
    std::uint16_t Port() const { return m_Address.port; }
    // Takes every waiting packet (remote procedure calls included).
    std::vector<ReceivedPacket> TakePackets();

private:
    std::unique_ptr<RakPeer> m_Peer;
    SystemAddress m_Address;
};

// Pumps the peers (advancing the clock by stepMs between rounds) until done() or maxRounds rounds;
// true when done.
bool PumpUntil(const std::vector<RakPeer*>& peers, const std::function<bool()>& done, int maxRounds,
               ManualKitClock* clock = nullptr, std::uint64_t stepMs = 0);
// Connects a client to a server (both manual) and pumps until both are connected.
bool ConnectPeers(ManualPeer& client, ManualPeer& server, const char* password = nullptr);

// A plain socket on 127.0.0.1.
class RawSocket
{
public:
    RawSocket();
    SystemAddress Address() const { return m_Socket.GetBoundAddress(); }
    void Send(const std::vector<std::uint8_t>& bytes, const SystemAddress& to);
    void Send(const BitStream& stream, const SystemAddress& to);
    // Every datagram waiting now.
    std::vector<std::vector<std::uint8_t>> ReceiveAll();

private:
    KitSocket m_Socket;
};

// The offline magic bytes and helpers to build kit messages by hand.
std::vector<std::uint8_t> Magic();
std::vector<std::uint8_t> OpenConnectionRequest(std::uint8_t protocol, std::uint64_t guid, std::size_t padTo);

// A client driven step by step: a raw socket and a reliability layer of its own.
class FakeClient
{
public:
    FakeClient(ManualPeer& server, ManualKitClock& clock);
    // The open-connection exchange only (the server is left with an unverified sender).
    bool OpenConnection();
    // The whole handshake: open connection, request with the password, answer to the acceptance.
    bool Connect(const std::string& password = "");
    // A connected message through the client's reliability layer (sent at once).
    void SendMessage(const std::vector<std::uint8_t>& bytes, PacketReliability reliability = RELIABLE_ORDERED,
                     int channel = 0);
    // A datagram exactly as given.
    void SendDatagram(const std::vector<std::uint8_t>& bytes);
    // Reads what the server sent: the connected messages delivered to this client.
    std::vector<std::vector<std::uint8_t>> ReceiveMessages();
    // The next outgoing data datagram of the given messages, as bytes (not sent).
    std::vector<std::uint8_t> BuildDatagram(const std::vector<std::vector<std::uint8_t>>& messages,
                                            PacketReliability reliability);
    RawSocket& Socket() { return m_Socket; }
    ReliabilityLayer& Layer() { return *m_Layer; }
    std::uint64_t Guid() const { return m_Guid; }

private:
    void Flush();
    ManualPeer& m_Server;
    ManualKitClock& m_Clock;
    RawSocket m_Socket;
    std::unique_ptr<ReliabilityLayer> m_Layer;
    std::uint64_t m_Guid;
};
