#pragma once
// MasterServerInterface: announces this game server to the master server (one row of the game
// type's table, refreshed while it changes) and fetches the list of announced servers of a game
// type over a peer of its own. Only the master server may speak its messages.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Network/Kit/LightweightDatabase.h"
#include "Runtime/Network/Kit/SystemAddress.h"

class MessageIdentifier;
class NetworkEventSink;
class NetworkManager;
class RakPeerInterface;
struct Packet;

struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    enum { kDefaultPort = 23466, kCellCount = 8, kUpdateIntervalDefault = 10 };
    // Master-server message IDs besides the database's.
    enum { ID_MASTER_SERVER_SET_ID = 200, ID_MASTER_SERVER_REDIRECT = 201, ID_MASTER_SERVER_MESSAGE = 202 };

    explicit MasterServerInterface(BaseAllocator* allocator);
    ~MasterServerInterface() override;

    void NetworkUpdate() override;
    void OnQuit() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    const std::vector<HostData>& PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetUpdateRate(int seconds) { m_UpdateInterval = seconds; }
    int GetUpdateRate() const { return m_UpdateInterval; }
    void HandleMessage(Packet& packet);
    void ResetConnectionState();
    void ShutDownQueryPeer();
    // The game peer is about to shut down: the row is removed, the query peer stops, and a later
    // registration starts afresh.
    void OnGameDisconnect();
    // A redirect on the game connection: the master server moves (the manager moves the facilitator).
    void Redirect(const SystemAddress& masterServer);

    // The master server's address, resolved from the service settings when still unassigned.
    SystemAddress GetAddress();
    bool IsMasterServer(const SystemAddress& address) const;
    std::uint32_t GetRowIdentifier() const { return m_RowIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    const std::string& GetGameType() const { return m_GameType; }
    RakPeerInterface* GetQueryPeer() { return m_QueryPeer; }

    // Where script events go (null: every active game object) and the game connection's manager
    // (null: the manager table's).
    void SetEventSink(NetworkEventSink* sink) { m_Events = sink; }
    void SetNetworkManager(NetworkManager* manager) { m_Manager = manager; }
    bool Serves(const NetworkManager* manager) const { return Manager() == manager; }

private:
    NetworkManager* Manager() const;
    std::uint64_t NowSeconds() const;
    void SendEvent(const MessageIdentifier& message, int argument);
    // Whether the manager's peer is connected to the master server; connects it when not.
    bool EnsureRegistrationConnection();
    // The row's values now; whether they differ from the stored ones (then stored).
    bool RefreshCells();
    void SendRowUpdate(bool withIdentifier);
    void ReadHostList(const Packet& packet);
    void ResetState();

    RakPeerInterface* m_QueryPeer;
    LightweightDatabaseClient m_QueryDatabase;
    std::unique_ptr<LightweightDatabaseClient> m_RegistrationDatabase;
    bool m_RegistrationPending;
    bool m_QueryPending;
    std::string m_GameType, m_GameName, m_Comment;
    std::vector<HostData> m_HostList;
    std::uint32_t m_RowIdentifier;
    bool m_Registered;
    std::uint64_t m_LastRegistrationTime;
    SystemAddress m_Address;
    RowUpdateCell m_Cells[kCellCount];
    int m_UpdateInterval;
    bool m_DedicatedServer;
    std::uint64_t m_LastQueryTime;
    NetworkEventSink* m_Events;
    NetworkManager* m_Manager;
};

MasterServerInterface* GetMasterServerInterfacePtr();

DECLARE_REGISTER_CLASS(MasterServerInterface);
