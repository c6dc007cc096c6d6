#pragma once
// RakPeer: the kit's peer over one UDP socket. A worker thread receives datagrams and runs the
// timed work (sends, resends, handshakes, pings); the application's calls queue work for it and
// take received packets from a locked queue. With manual updating (tests) there is no thread:
// Pump does one round of that work, and datagrams can be handed in directly.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/KitSocket.h"
#include "Runtime/Network/Kit/MalformedInputLog.h"
#include "Runtime/Network/Kit/RakPeerInterface.h"
#include "Runtime/Network/Kit/ReliabilityLayer.h"

// Settings a peer takes before StartUp: its clock, its update mode and test layers.
struct RakPeerSettings
{
    KitClock* clock = nullptr;  // null: the host's monotonic clock
    bool manualUpdate = false;  // no worker thread: Pump (and Receive, when nothing waits) do its work
    bool useShim = false;
    SocketShimSettings shim;
    std::uint32_t counterStart = 0;  // every 24-bit counter of new connections starts here
    std::uint64_t timeoutMilliseconds = 10000;
    // Out-of-order and partly reassembled data one connection may hold before it is dropped.
    std::size_t heldBytesBudget = 8u << 20;
    // The same, for all connections together.
    std::size_t totalHeldBytesBudget = 64u << 20;
    // Whether a ping from outside a connection is also handed to the application (it is answered
    // either way).
    bool reportUnconnectedPings = true;
    // How long acknowledgements may wait to be sent together. A peer pumped by hand sends them at
    // every round: its rounds are its caller's to time.
    std::uint64_t acknowledgementDelayMicroseconds = 500;
};

class RakPeer : public RakPeerInterface
{
public:
    enum
    {
        kMaxInternalAddresses = 10,
        kPingSamples = 5,
        kMaxPasswordBytes = 255,
        kOutOfBandMaxBytes = 425,
        kMaxOfflinePingResponse = 400,
        // Senders of an open-connection request that have not yet asked to connect: kept apart
        // from the connections, the oldest giving way to a new one, so that single datagrams
        // (whose source may be forged) cannot take the slots of honest clients.
        kMaxUnverifiedSenders = 32,
        // Packets from outside any connection (pings, pongs, out-of-band messages) are not queued
        // for the application while this many packets wait: a stranger cannot grow the queue of an
        // application that is not reading it.
        kMaxQueuedBeforeOfflineDropped = 1024,
    };
    // MTU sizes tried by connection requests, largest first (each counts 28 bytes of headers).
    static const int kMtuSizes[3];

    RakPeer();
    ~RakPeer() override;

    void SetSettings(const RakPeerSettings& settings);
    const RakPeerSettings& GetSettings() const { return m_Settings; }

    bool StartUp(unsigned maxConnections, int threadSleepMilliseconds, const SocketDescriptor* sockets,
                 unsigned socketCount, int threadPriority) override;
    void DisableSecurity() override {}
    void SetMaxIncomingConnections(unsigned count) override;
    unsigned GetMaxIncomingConnections() const override { return m_MaxIncoming; }
    void SetIncomingPassword(const char* password, int length) override;
    std::string GetIncomingPassword() const override;
    bool Connect(const char* host, std::uint16_t port, const char* password, int passwordLength,
                 unsigned socketIndex, unsigned attempts, unsigned intervalMilliseconds,
                 std::uint64_t timeoutMilliseconds) override;
    void ShutDown(unsigned blockMilliseconds, int orderingChannel, PacketPriority priority) override;
    bool IsActive() const override { return m_Active; }

    std::uint32_t Send(const std::uint8_t* data, std::uint32_t lengthInBytes, PacketPriority priority,
                       PacketReliability reliability, int orderingChannel, const AddressOrGUID& target,
                       bool broadcast) override;
    std::uint32_t Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                       int orderingChannel, const AddressOrGUID& target, bool broadcast) override;
    Packet* Receive() override;
    Packet* ReceiveRaw() override;
    void ReleasePacket(Packet* packet) override;

    void RegisterRpc(const char* name, RPCFunction function) override;
    void UnregisterRpc(const char* name) override;
    bool CallRpc(const char* name, const std::uint8_t* parameters, std::uint32_t bitLength, PacketPriority priority,
                 PacketReliability reliability, int orderingChannel, const AddressOrGUID& target, bool broadcast,
                 const std::uint64_t* timestamp, std::uint8_t relayPrefix,
                 const SystemAddress* relayAddress) override;
    const char* HandleRpcPacket(const std::uint8_t* data, std::uint32_t length, const SystemAddress& sender) override;

    void CloseConnection(const AddressOrGUID& target, bool sendNotification, int orderingChannel,
                         PacketPriority priority) override;
    bool IsConnected(const AddressOrGUID& target, bool includeInProgress, bool includeDisconnecting) override;
    bool PingUnconnected(const char* host, std::uint16_t port, bool onlyReplyOnAcceptingConnections,
                         unsigned socketIndex) override;
    void SetOccasionalPing(bool doPing) override { m_OccasionalPing = doPing; }
    SystemAddress GetInternalAddress(const SystemAddress& target) override;
    SystemAddress GetExternalAddress(const SystemAddress& target) override;
    RakNetGUID GetGuidFromAddress(const SystemAddress& target) override;
    std::uint64_t GetTime() override { return Clock().Milliseconds(); }
    void AttachPlugin(PluginInterface2* plugin) override;
    void DetachPlugin(PluginInterface2* plugin) override;
    bool SendOutOfBand(const char* host, std::uint16_t port, const std::uint8_t* payload,
                       std::uint32_t length) override;
    bool SendRawDatagram(const SystemAddress& target, const std::uint8_t* data, std::uint32_t length) override;
    void PushPacketToApplication(const std::uint8_t* data, std::uint32_t length, const SystemAddress& sender,
                                 const RakNetGUID& guid) override;
    SystemAddress GetSocketAddress() const override { return GetBoundAddress(); }
    // Bytes appended to every answer to an unconnected ping, so that a peer can advertise itself
    // to those who ping it; longer than kMaxOfflinePingResponse bytes is refused (false).
    bool SetOfflinePingResponse(const std::uint8_t* data, std::uint32_t length);

    // One round of the worker's work: received datagrams, then the timed work.
    void Pump();
    // Handles one datagram as if it had just arrived from the sender.
    void HandleDatagram(const std::uint8_t* data, std::size_t length, const SystemAddress& sender);
    // The address the socket is bound to (the first internal address, with its port).
    SystemAddress GetBoundAddress() const;
    // Outside input dropped by this peer, by reason.
    const MalformedInputLog& GetMalformedLog() const { return m_Malformed; }
    SocketShim* GetShim() { return m_Socket.GetShim(); }
    // The lowest recorded ping to a connection, 0xFFFF when none; its clock differential.
    int GetLowestPing(const AddressOrGUID& target);
    bool GetClockDifferential(const AddressOrGUID& target, std::int64_t* differential);
    int GetMtu(const AddressOrGUID& target);
    unsigned GetConnectionCount();

private:
    enum ConnectMode
    {
        kNoAction,
        kUnverifiedSender,
        kRequestedConnection,
        kHandlingConnectionRequest,
        kConnected,
        kDisconnectAsap,
        kDisconnectAsapSilently,
        kDisconnectOnNoAck,
    };
    struct PingSample
    {
        std::uint16_t ping = 0xFFFF;
        std::int64_t clockDifferential = 0;
    };
    struct RemoteSystem
    {
        bool active = false;
        SystemAddress address;
        RakNetGUID guid;
        ConnectMode mode = kNoAction;
        bool weInitiated = false;
        std::unique_ptr<ReliabilityLayer> layer;
        PingSample pings[kPingSamples];
        int nextPingSlot = 0;
        std::uint16_t lowestPing = 0xFFFF;
        std::uint64_t nextPingTime = 0;
        std::uint64_t lastReliableSend = 0;
        std::uint64_t connectionTime = 0;
        SystemAddress theirInternalAddresses[kMaxInternalAddresses];
        SystemAddress myExternalAddress;
        RPCMap remoteRpcIndexes;
    };
    struct RequestedConnection
    {
        SystemAddress address;
        std::string password;
        unsigned attempts = 12;
        unsigned interval = 500;
        unsigned requestsMade = 0;
        std::uint64_t nextAttempt = 0;
    };

    KitClock& Clock() { return m_Settings.clock != nullptr ? *m_Settings.clock : SteadyKitClock::Instance(); }
    void WorkerLoop();
    // Handles received datagrams, at most kMaxDatagramsPerPump; with stopAtPacket, stops as soon
    // as a packet waits for the application.
    void ReceiveDatagrams(bool stopAtPacket);
    // The application thread's round (it holds the lock): it takes what has arrived and puts off
    // the timed work while a packet waits for it, unless that work is overdue.
    void PumpForApplication();
    bool HasQueuedPacket();
    // Whether the application thread has asked for packets within the last interval.
    bool IsApplicationReceiving() const;
    int RoundIntervalMilliseconds() const { return std::max(1, m_SleepMilliseconds); }
    void Update(std::uint64_t nowMicroseconds);
    void UpdateRequests(std::uint64_t nowMs);
    void UpdateRemote(RemoteSystem& remote, std::uint64_t nowMicroseconds);
    void ProcessDatagram(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                         std::uint64_t nowMicroseconds);

    // Offline messages (handshake, refusals, unconnected pings).
    bool IsOfflineMessage(const std::uint8_t* data, std::size_t length) const;
    void HandleOfflineMessage(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                              std::uint64_t nowMs);
    void HandleOpenConnectionRequest(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                                     std::uint64_t nowMs);
    void HandleOpenConnectionReply(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                                   std::uint64_t nowMs);
    void SendOffline(const BitStream& stream, const SystemAddress& target, bool dontFragment = false);
    void SendRefusal(std::uint8_t id, const RakNetGUID& guid, const SystemAddress& target);
    void SendOpenConnectionReply(const SystemAddress& target, std::size_t requestLength);

    // Connected system messages.
    void HandleConnectedMessage(RemoteSystem& remote, std::vector<std::uint8_t>& data, std::size_t bits,
                                std::uint64_t nowMs);
    void HandleConnectionRequest(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::uint64_t nowMs);
    void HandleConnectionRequestAccepted(RemoteSystem& remote, const std::vector<std::uint8_t>& data,
                                         std::uint64_t nowMs);
    void HandleNewIncomingConnection(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::uint64_t nowMs);
    void HandlePong(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::uint64_t nowMs);
    void HandleRpcMapping(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::size_t bits);
    void SendConnectedPing(RemoteSystem& remote, PacketReliability reliability, std::uint64_t nowMs);
    void WriteInternalAddresses(BitStream& stream) const;

    RemoteSystem* FindRemote(const AddressOrGUID& target);
    RemoteSystem* FindRemoteByAddress(const SystemAddress& address);
    RemoteSystem* AddRemote(const SystemAddress& address, const RakNetGUID& guid, ConnectMode mode, int mtu,
                            bool weInitiated, std::uint64_t nowMicroseconds);
    bool SendToRemote(RemoteSystem& remote, const std::uint8_t* data, std::size_t bits, PacketPriority priority,
                      PacketReliability reliability, int orderingChannel, std::uint64_t nowMs);
    bool SendToRemote(RemoteSystem& remote, const BitStream& stream, PacketPriority priority,
                      PacketReliability reliability, int orderingChannel, std::uint64_t nowMs);
    void BeginClose(RemoteSystem& remote, bool sendNotification, int orderingChannel, PacketPriority priority,
                    std::uint64_t nowMs);
    // Frees the slot; pushes a packet of that ID to the application unless it is 0.
    void CloseNow(RemoteSystem& remote, std::uint8_t eventId);
    // Incoming connections past the open-connection exchange; connections of either direction,
    // and unverified senders.
    unsigned CountIncoming() const;
    bool AcceptsIncoming() const { return CountIncoming() < m_MaxIncoming; }
    unsigned CountConnections() const;
    unsigned CountUnverified() const;
    // Makes room for one more unverified sender by closing the oldest when the pool is full.
    void MakeRoomForUnverified();
    void Ban(const SystemAddress& address, std::uint64_t nowMs);
    bool IsBanned(const SystemAddress& address, std::uint64_t nowMs);
    void ReportMalformed(const std::string& reason, const SystemAddress& sender, const std::string& detail = "");

    void PushPacket(const std::uint8_t* data, std::size_t length, std::size_t bits, const SystemAddress& sender,
                    const RakNetGUID& guid);
    void PushEvent(std::uint8_t id, const SystemAddress& sender, const RakNetGUID& guid);
    // Queues a packet that came from outside any connection, unless the queue is already long.
    void PushOfflinePacket(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                           const RakNetGUID& guid);

    RakPeerSettings m_Settings;
    mutable std::recursive_mutex m_Mutex;
    std::atomic<bool> m_Active;
    std::atomic<bool> m_Running;
    std::thread m_Worker;
    int m_SleepMilliseconds;
    std::atomic<int> m_WorkerWaitMilliseconds;  // the worker's next wait, at most the sleep
    std::uint64_t m_LastUpdate = 0;  // kit clock, microseconds
    // When the application last asked for packets (steady clock nanoseconds): it paces the worker.
    std::atomic<std::int64_t> m_ApplicationReceiveTime;
    KitSocket m_Socket;
    std::vector<std::uint8_t> m_ReceiveBuffer;

    RakNetGUID m_Guid;
    SystemAddress m_InternalAddresses[kMaxInternalAddresses];
    SystemAddress m_ExternalAddress;
    std::string m_Password;
    unsigned m_MaxIncoming;
    unsigned m_MaxConnections = 0;
    std::atomic<bool> m_OccasionalPing;
    std::vector<std::uint8_t> m_OfflinePingResponse;

    HeldDataPool m_HeldData;  // declared before the connections whose layers charge it
    std::vector<std::unique_ptr<RemoteSystem>> m_Remotes;
    std::map<SystemAddress, RemoteSystem*> m_RemotesByAddress;
    std::deque<RequestedConnection> m_Requests;
    std::map<std::uint32_t, std::uint64_t> m_Bans;  // IPv4 address to the end of its ban
    RPCMap m_RpcMap;

    // The next packet for the application, after the plug-ins have seen it (application thread).
    Packet* TakePacket();
    Packet* TakeQueuedPacket();

    std::mutex m_PacketMutex;
    std::deque<Packet*> m_Packets;
    std::vector<PluginInterface2*> m_Plugins;
    MalformedInputLog m_Malformed;
};
