/*
 * Registers a running game with a master server and fetches the list of registered games from it.
 * Registration travels over the NetworkManager's own peer, queries over a private peer with a
 * single connection. When a connection is missing, RegisterHost and QueryHostList only start it
 * and set a pending flag; HandleMessage clears the flag once the connection is accepted and calls
 * them again with the stored names. NetworkUpdate must run regularly, because it sends changed
 * host data and handles what the query peer receives. Results reach the game as events and as the
 * contents of m_HostList. Both directions share m_Address and m_GameType.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkServiceSettings.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

IMPLEMENT_CLASS(MasterServerInterface)

namespace
{
const std::uint8_t kMarker[3] = {2, 0, 0};
// Stands for "no row assigned yet". SendRowUpdate then sends the row without an identifier.
const std::uint32_t kUnsetRow = 0xFFFFFFFFu;
const std::uint64_t kRegistrationThrottleSeconds = 2;
const std::uint64_t kQueryPeerIdleSeconds = 20;
const int kIPSlotBytes = 16;

// The order is a contract: the constructor copies these names and types by index, RefreshCells
// fills its values in the same order, and RegisterHost reads cells 0, 2, 3 and 4 by number for its
// trace.
const struct
{
    const char* name;
    int type;
} kColumns[MasterServerInterface::kCellCount] = {
    {"NAT", kDataCellNumeric},          {"Game name", kDataCellText},   {"Connected players", kDataCellNumeric},
    {"Player limit", kDataCellNumeric}, {"Password protected", kDataCellNumeric}, {"IP address", kDataCellBinary},
    {"Port", kDataCellNumeric},         {"Comment", kDataCellText},
};

// Reply columns: 0 to 3 are the master server's own.
enum
{
    // The columns up to the comment follow the order of kColumns shifted by four, so the game name
    // is cell 1 when sent and column 5 in a reply. The last one, kReplyGuid, is column 12 and has
    // no counterpart among the cells sent.
    kReplyNat = 4,
    kReplyGameName,
    kReplyConnectedPlayers,
    kReplyPlayerLimit,
    kReplyPassword,
    kReplyIP,
    kReplyPort,
    kReplyComment,
    kReplyGuid,
};

// A reply's number as a 32-bit integer: clamped to the range, NaN as 0.
int ClampedInt(const DataCell* cell)
{
    if (cell == nullptr || cell->isEmpty || cell->type != kDataCellNumeric || std::isnan(cell->number))
        return 0;
    // Converting a double outside the range of int is undefined in C++, so both ends are cut off
    // before the cast. For example 3e9 becomes 2147483647.
    if (cell->number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (cell->number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(cell->number);
}

// Checks the type as well as the presence, so that a caller reads the text or binary member only
// of a cell that was sent as such.
bool Present(const DataCell* cell, int type)
{
    return cell != nullptr && !cell->isEmpty && cell->type == type;
}
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetManagerPointerFromTable(ManagerTable::kMasterServerInterface));
}

MasterServerInterface::MasterServerInterface(BaseAllocator* allocator)
    : GlobalGameManager(allocator), m_QueryPeer(RakNetworkFactory::GetRakPeerInterface()),
      m_RegistrationDatabase(new LightweightDatabaseClient), m_Events(nullptr), m_Manager(nullptr)
{
    // Names and types are set once here; RefreshCells later replaces only the cell values.
    for (int i = 0; i < kCellCount; ++i)
    {
        m_Cells[i].columnName = kColumns[i].name;
        m_Cells[i].cell.type = kColumns[i].type;
    }
    ResetState();
    // Starts the idle period of the query peer at construction, as ResetState does not touch this
    // time.
    m_LastQueryTime = NowSeconds();
}

MasterServerInterface::~MasterServerInterface()
{
    // The manager's peer may still have the registration database attached. It has to be detached
    // before the database is destroyed with this object, or the peer would be left with a dangling
    // plugin.
    if (NetworkManager* manager = Manager())
        if (manager->GetPeer() != nullptr)
            manager->GetPeer()->DetachPlugin(m_RegistrationDatabase.get());
    m_QueryPeer->DetachPlugin(&m_QueryDatabase);
    RakNetworkFactory::DestroyRakPeerInterface(m_QueryPeer);
}

void MasterServerInterface::ResetState()
{
    m_HostList.clear();
    // A zero binary address means "not resolved yet" and makes the next GetAddress look it up from
    // the settings.
    m_Address = SystemAddress(0, kDefaultPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RowIdentifier = kUnsetRow;
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_Registered = false;
    m_LastRegistrationTime = 0;
    m_UpdateInterval = kUpdateIntervalDefault;
    m_DedicatedServer = false;
}

void MasterServerInterface::OnQuit()
{
    m_QueryPeer->ShutDown(100, 0, LOW_PRIORITY);
    ResetState();
}

// A manager set on this object takes precedence over the global one. The result can be null, which
// Error and Info below accept.
NetworkManager* MasterServerInterface::Manager() const
{
    return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
}

// Uses the clock configured for the peers when there is one, else the system time. Only whole
// seconds count: a registration at 10.9 s is stored as 10, and at 12.0 s its age is already 2.
std::uint64_t MasterServerInterface::NowSeconds() const
{
    NetworkManager* manager = Manager();
    if (manager != nullptr && manager->GetPeerOptions().peer.clock != nullptr)
        return manager->GetPeerOptions().peer.clock->Microseconds() / 1000000;
    return static_cast<std::uint64_t>(std::time(nullptr));
}

// For kOnMasterServerEvent the argument tells what happened: 0 empty game type, 1 empty game name,
// 2 no running host, 3 identifier received, 4 host added to the list. A sink set in m_Events
// replaces the game object one.
void MasterServerInterface::SendEvent(const MessageIdentifier& message, int argument)
{
    NetworkEventSink& sink = m_Events != nullptr ? *m_Events : GameObjectNetworkEvents::Instance();
    sink.SendEvent(message, argument, true);
}

namespace
{
void Error(NetworkManager* manager, const std::string& message)
{
    if (manager != nullptr)
        manager->NetworkError(message);
    else
        ErrorString(message);
}
// Without a manager the message is dropped, whereas Error still writes it to the log.
void Info(NetworkManager* manager, const std::string& message)
{
    if (manager != nullptr)
        manager->NetworkInfo(message);
}
}

SystemAddress MasterServerInterface::GetAddress()
{
    // Resolved on first use and then kept in m_Address. A failed lookup leaves the address zero,
    // so the next call tries again and reports again; callers get the unresolved address back.
    if (m_Address.binaryAddress == 0)
    {
        const NetworkServiceSettings settings = NetworkServiceSettings::FromEnvironment();
        SystemAddress resolved;
        if (resolved.SetFromString(settings.masterServer.host.c_str()))
        {
            m_Address.binaryAddress = resolved.binaryAddress;
            // The port from the settings is used only while the default is in place, so a port set
            // to another value survives the lookup.
            if (m_Address.port == kDefaultPort)
                m_Address.port = settings.masterServer.port;
        }
        else
            Error(Manager(), "Cannot resolve master server address, you must be connected to the internet before "
                             "using it or set the address to something accessible to you.");
    }
    return m_Address;
}

// Compares with the stored address and does not resolve it, so until an address has been set or
// looked up no sender matches.
bool MasterServerInterface::IsMasterServer(const SystemAddress& address) const
{
    return m_Address.binaryAddress != 0 && !m_Address.IsUnassigned() && address == m_Address;
}

// ---- Registration -------------------------------------------------------------------------------

bool MasterServerInterface::EnsureRegistrationConnection()
{
    // True means the connection is there and the caller may send now. False means it must stop:
    // either a connection attempt has begun and registration continues when it is accepted, or the
    // attempt was refused at once and an event was sent. The manager must not be null here.
    NetworkManager* manager = Manager();
    RakPeerInterface* peer = manager->GetPeer();
    const SystemAddress address = GetAddress();
    if (peer->IsActive() && peer->IsConnected(address, false, false))
        return true;
    if (!peer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0, 0, 12, 500, 0))
    {
        manager->NetworkError("Internal error while attempting to connect to master server\n");
        SendEvent(kOnFailedToConnectToMasterServer, -5);
        return false;  // nothing is under way: a later registration tries again
    }
    manager->NetworkInfo("Attempting to connect to master server at " + address.ToString(false) + ":" +
                         std::to_string(address.port));
    // While this is set, RegisterHost returns at once and NetworkUpdate sends no host updates, so
    // a second attempt is not started on top of this one.
    m_RegistrationPending = true;
    return false;
}

// Gathers the current host data and compares it with the cells kept from last time; only a
// difference replaces them and gives true. RegisterHost ignores the result because a registration
// is sent in any case, while SendHostUpdate stops on false.
bool MasterServerInterface::RefreshCells()
{
    NetworkManager* manager = Manager();
    RakPeerInterface* peer = manager->GetPeer();
    // The player on the hosting machine is not a connection, so a server that is not dedicated
    // adds one to both numbers: 3 connections of at most 7 are shown as 4 of 8, on a dedicated
    // server as 3 of 7.
    const int self = m_DedicatedServer ? 0 : 1;
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const int count = GetInterfaceAddresses(slots);
    std::vector<std::uint8_t> ip;
    if (count == 0)
        manager->NetworkError("Could not retreive internal IP address. Host registration failed.");
    // Whole slots are copied, not just the text in them, so that each address takes the same
    // number of bytes in the binary cell.
    for (int i = 0; i < count; ++i)
        ip.insert(ip.end(), reinterpret_cast<std::uint8_t*>(slots[i]),
                  reinterpret_cast<std::uint8_t*>(slots[i]) + kInterfaceAddressLength);
    // Must stay in the order of kColumns, since the comparison and the copy below go by index.
    const DataCell current[kCellCount] = {
        DataCell::Number(manager->GetNatEnabled() ? 1 : 0),
        DataCell::Text(m_GameName),
        DataCell::Number(manager->GetConnectionCount() + self),
        DataCell::Number(manager->GetMaxConnections() + self),
        DataCell::Number(manager->HasIncomingPassword() ? 1 : 0),
        DataCell::Binary(ip),
        DataCell::Number(peer->IsActive() ? peer->GetSocketAddress().port : 0),
        DataCell::Text(m_Comment),
    };
    bool changed = false;
    for (int i = 0; i < kCellCount; ++i)
        changed = changed || !(m_Cells[i].cell == current[i]);
    if (!changed)
        return false;
    for (int i = 0; i < kCellCount; ++i)
        m_Cells[i].cell = current[i];
    return true;
}

// A registration passes false and is sent without a row number. An update passes true and names
// its row, unless the server has not assigned one yet.
void MasterServerInterface::SendRowUpdate(bool withIdentifier)
{
    const bool hasRow = withIdentifier && m_RowIdentifier != kUnsetRow;
    m_RegistrationDatabase->SendRowUpdate(kMarker, m_GameType.c_str(), nullptr, 1, hasRow, m_RowIdentifier, m_Cells,
                                          kCellCount, GetAddress(), false);
}

// Runs up to twice for one registration: first from the caller, where it may only start the
// connection, then from HandleMessage once the server accepts. Checks that fail with an event come
// before anything is stored, so a rejected call leaves the earlier names in place.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    const std::uint64_t now = NowSeconds();
    // Too early a repeat is ignored without an event. A last time of 0 means that no registration
    // counts yet, which is how ResetConnectionState lifts the limit.
    if (m_RegistrationPending || (m_LastRegistrationTime != 0 && now - m_LastRegistrationTime < kRegistrationThrottleSeconds))
        return;
    NetworkManager* manager = Manager();
    if (gameType.empty())
    {
        Error(manager, "Empty game type given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        Error(manager, "Empty game name given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, 1);
        return;
    }
    // This is also the null check for the manager; the code after it uses the pointer freely. Port
    // 0 means that the peer has no bound port to announce.
    if (manager == nullptr || !manager->GetPeer()->IsActive() || manager->GetPeer()->GetSocketAddress().port == 0)
    {
        Error(manager, "It's not possible to register a host until it is running.");
        SendEvent(kOnMasterServerEvent, 2);
        return;
    }
    // Stored before the connection is checked, because the second run takes its arguments from
    // these members. It then assigns each string to itself, which std::string allows.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    manager->GetPeer()->AttachPlugin(m_RegistrationDatabase.get());
    if (!EnsureRegistrationConnection())
        return;
    // Called for its effect on m_Cells alone: the row and the trace below need current values even
    // if nothing changed.
    RefreshCells();
    // Set only when a row is really sent. Were it set before the connection check, the second run
    // after a quick connect would be throttled.
    m_LastRegistrationTime = now;
    SendRowUpdate(false);
    manager->NetworkTrace(std::string("Sent host registration to master server, registering a ") +
                          (m_Cells[0].cell.number != 0 ? "" : "non-") + "NAT assisted game as\n \"" + m_GameName +
                          "\", " + std::to_string(static_cast<int>(m_Cells[2].cell.number)) + ", " +
                          std::to_string(static_cast<int>(m_Cells[3].cell.number)) + ", " +
                          (m_Cells[4].cell.number != 0 ? "password protected" : "not password protected") + ", \"" +
                          m_Comment + "\"");
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = Manager();
    // The order of the conditions matters. RefreshCells comes last because it records the new
    // values as known; run without a connection, it would swallow a change, and the next update
    // would find nothing to send.
    if (manager == nullptr || m_GameType.empty() || !EnsureRegistrationConnection() || !RefreshCells())
        return;
    // Not reached when nothing changed, so the age keeps growing. Once the interval has passed,
    // NetworkUpdate asks again on each call and the next change goes out at once.
    m_LastRegistrationTime = NowSeconds();
    SendRowUpdate(true);
    if (m_RowIdentifier == kUnsetRow)
        manager->NetworkInfo("Sent new host update to master server");
    else
        manager->NetworkInfo("Sent host update to master server with identifier " + std::to_string(m_RowIdentifier));
    m_Registered = true;
}

// The removal has to be sent first, as it needs the game type and row identifier that are cleared
// below. Without a connection only the local state is dropped.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = Manager())
    {
        RakPeerInterface* peer = manager->GetPeer();
        if (peer->IsConnected(GetAddress(), false, false))
            m_RegistrationDatabase->SendRowRemoval(m_GameType.c_str(), nullptr, m_RowIdentifier, GetAddress(), false);
        if (manager->IsServer())
            peer->DetachPlugin(m_RegistrationDatabase.get());
    }
    m_RowIdentifier = kUnsetRow;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::OnGameDisconnect()
{
    UnregisterHost();
    ShutDownQueryPeer();
    // With the query peer shut down no answer can arrive to clear this flag, and while set it
    // would block later queries.
    m_QueryPending = false;
    ResetConnectionState();
}

// Forgets what belongs to one connection but keeps the address, the names and the row identifier.
void MasterServerInterface::ResetConnectionState()
{
    m_RegistrationPending = false;
    m_Registered = false;
    // Registering again after a lost connection or a redirect is not a repeat by the script.
    m_LastRegistrationTime = 0;
}

void MasterServerInterface::Redirect(const SystemAddress& masterServer)
{
    m_Address = masterServer;
    // Has to come before RegisterHost, which would return without doing anything if a registration
    // were pending or had just been sent. The stored names then register the same game at the new
    // address.
    ResetConnectionState();
    RegisterHost(m_GameType, m_GameName, m_Comment);
}

// ---- Host-list queries --------------------------------------------------------------------------

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Taken even if the query is dropped below, so any call to this method restarts the idle time
    // after which NetworkUpdate closes the query peer.
    m_LastQueryTime = NowSeconds();
    if (m_QueryPending)
        return;
    NetworkManager* manager = Manager();
    if (gameType.empty())
    {
        Error(manager, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for the second call after connecting and for ReadHostList, which writes it into each
    // host entry.
    m_GameType = gameType;
    const SystemAddress address = GetAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(address, false, false))
    {
        // No pending flag is needed on an open connection; the reply comes back through
        // NetworkUpdate and HandleMessage.
        m_QueryDatabase.SendTableQuery(kMarker, m_GameType.c_str(), nullptr, {}, {}, address, false);
        return;
    }
    // Marks that the table query itself is still to be sent. HandleMessage sends it by calling
    // this method again when the connection is accepted.
    m_QueryPending = true;
    if (!m_QueryPeer->IsActive())
    {
        SocketDescriptor socket;
        if (manager != nullptr)
        {
            // SetSettings is reached through the concrete class, so another implementation of the
            // interface keeps its own settings. It is applied before StartUp, while the peer is
            // inactive.
            if (RakPeer* peer = dynamic_cast<RakPeer*>(m_QueryPeer))
                peer->SetSettings(manager->GetPeerOptions().peer);
            socket.hostAddress = manager->GetPeerOptions().bindAddress;
        }
        if (!m_QueryPeer->StartUp(1, 30, &socket, 1, -99999))
            SendEvent(kOnFailedToConnectToMasterServer, -2);
    }
    m_QueryPeer->AttachPlugin(&m_QueryDatabase);
    // The query peer has one connection and it is only ever the master server's, which is not
    // there: a refused connect always had room.
    if (!m_QueryPeer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0, 0, 12, 500, 0))
    {
        Error(manager, "Internal error while attempting to connect to master server.");
        SendEvent(kOnFailedToConnectToMasterServer, -3);
    }
}

// Leaves the peer object alive: the next QueryHostList starts it and attaches the database again.
void MasterServerInterface::ShutDownQueryPeer()
{
    m_QueryPeer->ShutDown(200, 0, LOW_PRIORITY);
    m_QueryPeer->DetachPlugin(&m_QueryDatabase);
}

void MasterServerInterface::NetworkUpdate()
{
    const std::uint64_t now = NowSeconds();
    // An interval of 0 or less turns the updates off, and testing that first also keeps a negative
    // value out of the unsigned cast. The comparison is strict: with an interval of 60 the update
    // is due at an age of 61 seconds.
    if (m_UpdateInterval > 0 && m_Registered && now - m_LastRegistrationTime > static_cast<std::uint64_t>(m_UpdateInterval) &&
        m_GameName.size() > 1 && !m_RegistrationPending)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // The connection is closed only when no registration is active or under way. With the last
    // query at second 100, it closes at second 121.
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > kQueryPeerIdleSeconds)
    {
        m_QueryPeer->ShutDown(50, 0, LOW_PRIORITY);
        return;
    }
    // Empties the queue in one update. Each packet is released only after it was handled, because
    // HandleMessage reads directly from its data.
    while (Packet* packet = m_QueryPeer->Receive())
    {
        HandleMessage(*packet);
        m_QueryPeer->ReleasePacket(packet);
    }
}

// ---- Messages -----------------------------------------------------------------------------------

void MasterServerInterface::HandleMessage(Packet& packet)
{
    // The identifier is read from the first byte below, and ReadHostList subtracts 1 from the
    // length, so an empty packet must not get past here.
    if (packet.length == 0 || packet.data == nullptr)
        return;
    NetworkManager* manager = Manager();
    const SystemAddress& sender = packet.systemAddress;
    const int id = packet.data[0];
    // The master server's own messages are taken from the master server only.
    const bool serverOnly = (id >= ID_DATABASE_QUERY_REPLY && id <= ID_DATABASE_INCORRECT_PASSWORD) ||
                            (id >= ID_MASTER_SERVER_SET_ID && id <= ID_MASTER_SERVER_MESSAGE);
    // The test goes by ranges of identifiers, so a new master server message has to lie within one
    // of them to be covered.
    if (serverOnly && !IsMasterServer(sender))
    {
        Error(manager, "Master server message " + std::to_string(id) + " from " + sender.ToString() +
                           ", which is not the master server, ignored");
        return;
    }
    BitStream in(packet.data, packet.length, false);
    // Steps over the identifier byte so that the reads below start at the message's own data.
    in.IgnoreBits(8);
    switch (id)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        Info(manager, "Connected to master server at " + sender.ToString());
        if (m_RegistrationPending)
        {
            // The flag must be cleared before the call, since RegisterHost returns at once while
            // it is set. The same holds for the query flag below.
            m_RegistrationPending = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        Error(manager, "Failed to connect to master server at " + sender.ToString());
        SendEvent(kOnFailedToConnectToMasterServer, 15);
        m_QueryPending = false;
        return;
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED:
    case ID_INVALID_PASSWORD:
        // A refused query connection must not leave the query waiting for ever.
        Error(manager, "The master server at " + sender.ToString() + " refused the connection (" +
                           std::to_string(id) + ")");
        // Here the event carries the message identifier itself; the other connection events in
        // this switch carry fixed numbers.
        SendEvent(kOnFailedToConnectToMasterServer, id);
        m_QueryPending = false;
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        Info(manager, "Disconnected from master server");
        SendEvent(kOnDisconnectedFromMasterServer, 19);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_LOST:
        Error(manager, "Connection with master server lost");
        SendEvent(kOnDisconnectedFromMasterServer, 20);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_BANNED:
        Error(manager, "Temporarily banned from the master server");
        SendEvent(kOnFailedToConnectToMasterServer, 22);
        return;
    case ID_DATABASE_QUERY_REPLY: ReadHostList(packet); return;
    case ID_DATABASE_UNKNOWN_TABLE: Error(manager, "Unkown game type"); return;
    case ID_DATABASE_INCORRECT_PASSWORD: Error(manager, "Incorrect master server password"); return;
    case ID_MASTER_SERVER_SET_ID:
    {
        std::uint32_t row = 0;
        // A message that is too short leaves the identifier known so far unchanged.
        if (!in.Read(&row))
        {
            Error(manager, "Identifier message from master server without its identifier, ignored");
            return;
        }
        Info(manager, "Received identifier " + std::to_string(row) + " from master server");
        SendEvent(kOnMasterServerEvent, 3);
        // From now on SendHostUpdate names this row in its updates.
        m_RowIdentifier = row;
        return;
    }
    case ID_MASTER_SERVER_REDIRECT:
    {
        SystemAddress masterServer, facilitator;
        // Both addresses are read before any state changes, so an incomplete redirect leaves the
        // current server and facilitator in use.
        if (!BitStreamReadSystemAddress(in, &masterServer) || !BitStreamReadSystemAddress(in, &facilitator))
        {
            Error(manager, "Redirect from master server without its two addresses, ignored");
            return;
        }
        if (manager != nullptr)
            manager->SetFacilitatorAddress(facilitator);
        m_Address = masterServer;
        m_RegistrationPending = false;
        m_Registered = false;
        Info(manager, "Redirecting master server host list queries to " + masterServer.ToString());
        Info(manager, "Changing facilitator location to " + facilitator.ToString());
        // The query peer has room for one connection and still holds the one to the old server. It
        // is closed so that the query below starts afresh at the new address.
        ShutDownQueryPeer();
        QueryHostList(m_GameType);
        return;
    }
    case ID_MASTER_SERVER_MESSAGE:
    {
        std::int32_t length = 0;
        if (!in.Read(&length) || length <= 0)
            return;
        // The text is taken from the bytes that are there, whatever length the message claims.
        const std::size_t available = packet.length - 5;
        // The text follows one identifier byte and four length bytes. The read above succeeded, so
        // the packet has at least 5 bytes and the subtraction cannot wrap. A claimed length of 100
        // in a packet of 25 bytes gives 20.
        const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), available);
        const char* text = reinterpret_cast<const char*>(packet.data + 5);
        // strnlen ends the text at the first zero byte, or at size if there is none.
        DebugStringToFile("Message from master server: " + std::string(text, strnlen(text, size)), 0,
                          "Runtime/Network/MasterServerInterface", 0, kLogModeLog);
        return;
    }
    default:
        Error(manager, "Unknown message from master server (" + sender.ToString() + ") " + std::to_string(id));
        return;
    }
}

void MasterServerInterface::ReadHostList(const Packet& packet)
{
    NetworkManager* manager = Manager();
    if (manager != nullptr && manager->GetDebugLevel() > 0)
        manager->NetworkLog("Incoming host list query response from master server.");
    DatabaseTable table;
    // The old list goes before the reply is parsed, so an unreadable reply leaves an empty list,
    // not an outdated one.
    m_HostList.clear();
    if (!LightweightDatabaseClient::ReadTable(packet.data + 1, packet.length - 1, table))
        return;
    for (const DatabaseTable::Row& row : table.rows)
    {
        const DataCell* name = row.Cell(kReplyGameName);
        const DataCell* ip = row.Cell(kReplyIP);
        const DataCell* port = row.Cell(kReplyPort);
        const DataCell* guid = row.Cell(kReplyGuid);
        // Name, address, port and guid are required, and a port of 0 counts as missing. A row that
        // fails is skipped and the others are still taken. The remaining columns fall back to 0 or
        // an empty text.
        if (!Present(name, kDataCellText) || !Present(ip, kDataCellBinary) || !Present(port, kDataCellNumeric) ||
            ClampedInt(port) == 0 || !Present(guid, kDataCellText))
        {
            Error(manager, "Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = ClampedInt(row.Cell(kReplyNat));
        // Taken from the stored game type, not from the row.
        host.gameType = m_GameType;
        host.gameName = name->text;
        host.connectedPlayers = ClampedInt(row.Cell(kReplyConnectedPlayers));
        host.playerLimit = ClampedInt(row.Cell(kReplyPlayerLimit));
        // The cell holds slots of 16 bytes, and a slot that begins with zero ends the list: 48
        // bytes with an empty third slot give two addresses. A size that is no multiple of 16 is
        // reported, and the host is kept without addresses. The check also guarantees that each
        // slot read below is complete.
        if (ip->binary.size() % kIPSlotBytes != 0)
            Error(manager, "Malformed data inside IP information packet. Size was " + std::to_string(ip->binary.size()));
        else
            for (std::size_t at = 0; at < ip->binary.size() && ip->binary[at] != 0; at += kIPSlotBytes)
            {
                const char* slot = reinterpret_cast<const char*>(&ip->binary[at]);
                // An address that fills its slot has no terminating zero, so the length is limited
                // to the slot.
                host.ip.emplace_back(slot, strnlen(slot, kIPSlotBytes));
            }
        host.port = ClampedInt(port);
        host.passwordProtected = ClampedInt(row.Cell(kReplyPassword)) != 0;
        const DataCell* comment = row.Cell(kReplyComment);
        host.comment = Present(comment, kDataCellText) ? comment->text : "";
        host.guid = guid->text;
        m_HostList.push_back(host);
        // Sent once for each host added, after it is in the list: three good rows give three
        // events, and a reply without usable rows gives none.
        SendEvent(kOnMasterServerEvent, 4);
    }
}
