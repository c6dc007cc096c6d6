#pragma once
// NetworkManager: the global manager of multiplayer play. Owns this process's kit peer, knows
// whether it is disconnected, a server or a client, keeps the connected players and the view-ID
// allocator, starts and ends connections, and each frame takes the kit's packets and handles the
// engine's messages. Events reach scripts through one sink (every active game object by default).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/AssetGUID.h"
#include "Runtime/Network/BufferedRPC.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/MalformedInputLog.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Network/PlayerEntry.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ConnectionTester;
class PingTime;
struct PingWorker;
class NatPunchthroughClient;
class NetworkView;
struct Packet;
struct Quaternionf;
struct Vector3f;

// How the manager's peer runs: its clock (also the manager's wall clock), update mode and test
// layers, and the address its socket binds (empty: every interface).
struct NetworkPeerOptions
{
    RakPeerSettings peer;
    std::string bindAddress;
};

class NetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager, 149)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum PeerType { kDisconnected = 0, kServer = 1, kClient = 2 };
    // Error codes of the start and connect operations.
    enum
    {
        kStarted = 0,
        kStartFailed = -2,
        kConnectRefused = -3,
        kEmptyAddressList = -4,
        kNoAnswerFromList = -5,
    };
    // Limits on what one player may make the server keep: buffered calls, views per network
    // instantiation, and free view IDs held beyond the minimum (each batch request is checked).
    enum
    {
        kMaxBufferedRPCsPerPlayer = 2048,
        kMaxViewsPerInstantiate = 256,
    };

    explicit NetworkManager(BaseAllocator* allocator);
    ~NetworkManager() override;

    // Object slots: the reverse prefab map after load; the frame hook; the quit hook.
    void Awake(int awakeMode) override;
    void NetworkUpdate() override;
    void OnQuit() override;

    // Handles one packet as the frame does (false: the frame's update ends after it).
    bool HandleReceivedPacket(Packet& packet);

    // Starting, connecting, disconnecting.
    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& address, int port, int listenPort, const std::string& password);
    int SendConnectRequest(const std::string& address, int port, const std::string& password);
    int ConnectToList(const std::vector<std::string>& addresses, int port, int listenPort,
                      const std::string& password);
    int ConnectToGuid(const RakNetGUID& guid, int listenPort, const std::string& password);
    void Disconnect(int timeoutMilliseconds, bool resetSecurity);
    void ClientDisconnected(int kitMessage);

    // Queries.
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    double GetTime();
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    // A prefix that view IDs cannot carry is refused (logged; the old one stays).
    void SetLevelPrefix(int prefix);
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetSendingGlobal(int group, bool enabled);
    bool IsSendingGlobal(int group) const;
    std::uint32_t GetSendingGroups() const { return m_SendingGroups; }
    void SetNatEnabled(bool enabled) { m_NatEnabled = enabled; }
    bool GetNatEnabled() const { return m_NatEnabled; }
    const PlayerEntry* FindPlayerByID(int player) const;
    int PlayerIDFromAddress(const SystemAddress& address) const;
    bool IsReceivingEnabled(const SystemAddress& address, int group) const;
    bool IsSendingEnabledForPlayer(const SystemAddress& address, int group) const;
    SystemAddress AddressFromPlayerID(int player) const;
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    std::vector<PlayerEntry> GetPlayerTable() const { return m_Players; }
    SystemAddress GetOwnInternalAddress();
    bool HasIncomingPassword() const;
    // A player's address, port and GUID text ("", 0 and "" for an unknown player); this peer's.
    std::string GetIPAddress(int player) const;
    int GetPort(int player) const;
    std::string GetGUID(int player) const;
    int GetLocalPort() const;
    std::string GetLocalGUID() const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    bool WasViewIDAllocatedByMe(const NetworkViewID& id) const;
    void RegisterRPC(const char* name, RPCFunction function);
    std::size_t GetPlayerSlotCount() const { return m_PlayerSlots.size(); }
    bool UsesProxy() const { return m_UseProxy; }
    SystemAddress GetProxyAddress() const { return m_ProxyAddress; }
    std::uint16_t GetRelayPort() const { return m_RelayPort; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    int GetMaxConnections() const { return m_MaxConnections; }
    RakPeerInterface* GetPeer() { return m_Peer; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_Allocator; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    SystemAddress GetServerAddress() const { return m_ServerAddress; }
    // Network views: the lists they are on, lookup, state and scene view IDs.
    void AddSynchronisingView(NetworkView& view);
    void AddNonSynchronisingView(NetworkView& view);
    void AddAwakeView(NetworkView& view);
    // Logs the lookup error when no view has the ID.
    NetworkView* FindNetworkView(const NetworkViewID& id);
    NetworkView* FindNetworkViewQuietly(const NetworkViewID& id);
    NetworkViewID GetNewSceneViewID();
    NetworkViewID ValidateSceneViewID(NetworkView& view, const NetworkViewID& id);
    // A state message to a player, directly or through the proxy (134 and the player's address).
    bool SendState(const BitStream& message, const SystemAddress& target, PacketReliability reliability);
    bool SendRelayedState(const BitStream& message, const SystemAddress& target, PacketReliability reliability);

    // Remote procedure calls: routing, relay, the server's buffer and view-ID batches.
    void SendRPC(const char* name, int mode, const BitStream& parameters, const NetworkViewID& viewID, int group);
    void SendRPCToPlayer(const char* name, const PlayerEntry& target, const BitStream& parameters, int group);
    void BroadcastRPC(const char* name, const BitStream& parameters, PacketPriority priority,
                      const SystemAddress& leaveOut, const std::uint64_t* timestamp, int group);
    void RelayRPC(const char* name, int mode, const NetworkViewID& viewID, int group, std::uint64_t timestamp,
                  const SystemAddress& sender, const BitStream& parameters);
    void RelayToPlayer(const char* name, const BitStream& parameters, int player);
    void AddRPCToBuffer(const char* name, int player, const NetworkViewID& viewID, int group,
                        const BitStream& parameters);
    void SendBufferedRPCs(const PlayerEntry& player);
    void RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    NetworkViewID AllocateViewID();

    // Network instantiation and destruction.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    Object* InstantiateFromStream(BitStream& parameters, const SystemAddress& sender, std::uint64_t timestamp);
    void DestroyByViewID(const NetworkViewID& id);
    void DestroyPlayerObjects(int player);
    // Adds a prefab that instantiation may name (the serialized prefab map's entry).
    void AddPrefab(const AssetGUID& guid, GameObject& prefab);

    // The three log forms: errors always, information from debug level 1, tracing from level 2;
    // contextID names the object the message is about.
    void NetworkError(const std::string& message, int contextID = 0) const;
    void NetworkInfo(const std::string& message, int contextID = 0) const;
    void NetworkTrace(const std::string& message, int contextID = 0) const;
    // A plain log entry, whatever the debug level.
    void NetworkLog(const std::string& message, int contextID = 0) const;

    // Engine messages dropped as malformed, by reason.
    const MalformedInputLog& GetMalformedLog() const { return m_Malformed; }
    // The manager that owns a kit peer (for callbacks that the peer calls), or null.
    static NetworkManager* FromPeer(RakPeerInterface* peer);

    // Where events go (null: every active game object) and how the peer runs.
    void SetEventSink(NetworkEventSink* sink) { m_Events = sink; }
    void SetPeerOptions(const NetworkPeerOptions& options);
    const NetworkPeerOptions& GetPeerOptions() const { return m_Options; }
    // Options for managers made from now on (a process's tests bind their peers to loopback).
    static void SetDefaultPeerOptions(const NetworkPeerOptions& options);
    // Services this process talks to besides its game peers; unassigned unless set.
    void SetFacilitatorAddress(const SystemAddress& address) { m_FacilitatorAddress = address; }
    const SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    // Reachability from the internet: a result code of the connection tester (-1 while under way).
    int TestConnection(bool forceNat, bool forceNewTest);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester; }
    // Whole seconds of the manager's clock.
    std::uint64_t GetWallClockSeconds() { return WallClockSeconds(); }
    void SetProxy(const SystemAddress& address, bool useProxy, const std::string& password);
    // Round-trip requests served one at a time by a worker thread, first in first out, from the
    // update; the queue takes over the caller's reference.
    void QueuePing(PingTime* request);
    std::size_t GetQueuedPingCount() const { return m_PingQueue.size(); }

    // Engine message IDs.
    enum
    {
        ID_STATE_UPDATE = 127,
        ID_STATE_UPDATE_INITIAL = 128,
        ID_CLIENT_INIT = 129,
        ID_REMOVE_RPCS = 130,
        ID_REQUEST_CLIENT_INIT = 131,
        ID_PROXY_INIT_CLIENT = 132,
        ID_PROXY_CLIENT_MESSAGE = 133,
        ID_PROXY_SERVER_MESSAGE = 134,
        ID_PROXY_MESSAGE = 135,
        ID_PROXY_INIT_SERVER = 136,
        ID_MASTER_SERVER_REDIRECT = 201,
    };

private:
    // Dispatch of one packet; false ends this frame's update.
    bool HandlePacket(Packet& packet, int id);
    bool HandleConnectionAccepted(Packet& packet);
    bool HandleDisconnection(Packet& packet, int id);
    void HandleNewClient(Packet& packet, const SystemAddress* proxiedClient, int version);
    void HandleProxyMessage(Packet& packet);
    bool IsMasterServerAddress(const SystemAddress& address) const;
    void HandleMasterServerMessage(Packet& packet);
    void StartPunchthrough();
    void HandleNatMessage(Packet& packet, int id);
    // Fills the facilitator's address from the service settings when it is unassigned.
    void ResolveFacilitator();
    // The use-proxy flag and the proxy password of the service settings.
    void ApplyProxySettings();
    // Fills the proxy's address from the service settings when it is unassigned.
    void ResolveProxyAddress();
    // Tells this manager's master server client that the game peer shuts down.
    void DisconnectMasterServer();
    void HandleProxyReply(Packet& packet);
    void HandleClientInit(Packet& packet);
    void HandlePong(Packet& packet);
    void ServePingQueue();
    void HandleRefusal(Packet& packet, int id);
    void RemovePlayer(const SystemAddress& address);
    int AllocatePlayerSlot();
    // Disconnect's last steps: the state of a session is forgotten.
    void ResetSessionState();
    bool StartPeer(unsigned maxConnections, int listenPort);
    bool SendToAddress(const BitStream& stream, const SystemAddress& address);
    void SendEvent(const MessageIdentifier& message, int argument, bool hasArgument);
    std::uint64_t WallClockSeconds();
    void ReportMalformed(const std::string& reason, const SystemAddress& sender, const std::string& detail = "");
    void HandleStateUpdate(Packet& packet, BitStream& stream, const SystemAddress& sender);
    void HandleRemoveRPCs(Packet& packet);
    void SendStatePass();
    // A new player's scope slot: switched on in every awake view, its initial-state record cleared.
    int TakeScopeSlot();
    bool CallRpc(const char* name, const BitStream& parameters, const SystemAddress& target,
                 const std::uint64_t* timestamp, std::uint8_t relayPrefix = 0,
                 const SystemAddress* relayAddress = nullptr);
    bool CallRpcThroughProxy(const char* name, const BitStream& parameters, std::uint8_t prefix,
                             const SystemAddress& finalTarget, const std::uint64_t* timestamp);
    // The engine's own procedures.
    static void RPCNetworkInstantiate(RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(RPCParameters* parameters);
    static void RPCRequestViewIDBatch(RPCParameters* parameters);
    static void RPCNetworkDestroy(RPCParameters* parameters);
    bool MayRequestBatch(int player) const;

    // Serialized settings.
    int m_DebugLevel;
    float m_Sendrate;
    std::map<AssetGUID, PPtr<GameObject>> m_AssetToPrefab;

    // Run-time state.
    bool m_MessageQueueRunning;
    float m_LastStateSendTime;
    int m_PeerType;
    int m_PlayerID;
    int m_LastPlayerID;
    int m_MinimumViewIDs;
    RakPeerInterface* m_Peer;
    int m_LevelPrefix;
    SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    RakNetGUID m_NatTarget;
    std::vector<PlayerEntry> m_Players;
    NetworkViewIDAllocator m_Allocator;
    std::uint32_t m_SendingGroups;
    bool m_NatEnabled;
    SystemAddress m_FacilitatorAddress;
    bool m_AddressListPending;
    std::uint64_t m_AddressListStart;
    std::vector<SystemAddress> m_AddressList;
    bool m_AwaitingClientInit;
    std::vector<bool> m_PlayerSlots;
    int m_MaxConnections;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    std::string m_ProxyPassword;
    bool m_AwaitingProxyReply;
    std::uint16_t m_RelayPort;
    std::map<int, AssetGUID> m_ReversePrefabMap;
    std::vector<BufferedRPC> m_RPCBuffer;
    IntrusiveList m_SynchronisingViews;
    IntrusiveList m_NonSynchronisingViews;
    IntrusiveList m_AwakeViews;
    // Per player on the server: batches handed out and view IDs seen in use (instantiations).
    std::map<int, std::uint32_t> m_BatchesGiven;
    std::map<int, std::uint32_t> m_ViewIDsUsed;

    ConnectionTester* m_ConnectionTester = nullptr;
    NatPunchthroughClient* m_Punchthrough = nullptr;
    int m_LastTestResult = -1;

    std::deque<PingTime*> m_PingQueue;
    std::unique_ptr<PingWorker> m_PingWorker;

    NetworkPeerOptions m_Options;
    NetworkEventSink* m_Events;
    MalformedInputLog m_Malformed;
};

NetworkManager& GetNetworkManager();
NetworkManager* GetNetworkManagerPtr();

DECLARE_REGISTER_CLASS(NetworkManager);
