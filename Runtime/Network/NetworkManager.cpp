/*
 * Sets up and tears down the network peer of a game session, and answers queries from the table of
 * connected players. The constructor creates the peer, enters it in a process-wide map so that
 * FromPeer can get from a peer back to its manager, and registers the remote procedures; the
 * destructor undoes this in an order that matters. Queries look entries up in m_Players by player
 * ID or address and return a neutral value when nothing matches. Ping requests wait in a queue
 * that ServePingQueue hands to a worker thread one at a time, so it has to be called repeatedly.
 * Script events leave through a replaceable sink, and log messages are filtered by m_DebugLevel.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkServiceSettings.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

IMPLEMENT_CLASS(NetworkManager)

// The thread that measures one round trip at a time; joined before the next starts or the manager goes.
struct PingWorker
{
    std::thread thread;
    // Atomic because the worker thread clears it while the manager's thread polls it.
    std::atomic<bool> running{false};

    // Destroying a std::thread that is still joinable terminates the program, so this waits for a
    // measurement in progress.
    ~PingWorker()
    {
        if (thread.joinable())
            thread.join();
    }
};

namespace
{
std::mutex gPeerOwnersMutex;
// Callers hold gPeerOwnersMutex for as long as they use the returned map. Being a function-local
// static, the map is built on first use, whatever the order of static initialisation.
std::map<RakPeerInterface*, NetworkManager*>& PeerOwners()
{
    static std::map<RakPeerInterface*, NetworkManager*> owners;
    return owners;
}

// Test sessions over loopback can lose a share of every peer's received datagrams:
// VEMTA_NETWORK_LOSS in percent (seeded by VEMTA_NETWORK_LOSS_SEED). The shim then also keeps
// every send on loopback.
NetworkPeerOptions PeerOptionsFromEnvironment()
{
    NetworkPeerOptions options;
    const char* loss = std::getenv("VEMTA_NETWORK_LOSS");
    // An empty variable counts as unset. A value of 0 does not: it passes the range check below
    // and turns the shim on with no loss.
    if (loss == nullptr || loss[0] == 0)
        return options;
    char* end = nullptr;
    const double percent = std::strtod(loss, &end);
    // Trailing text such as "5x" leaves end on the x and is refused. The range test is written as
    // a negation so that "nan", which strtod accepts, fails it too.
    if (*end != 0 || !(percent >= 0 && percent <= 100))
    {
        ErrorString(std::string("VEMTA_NETWORK_LOSS is not a percentage from 0 to 100: ") + loss);
        return options;
    }
    options.peer.useShim = true;
    options.peer.shim.dropPercent = percent;
    // Read only once a valid loss is set. Without a seed the shim keeps its default one; text with
    // no leading number yields 0.
    if (const char* seed = std::getenv("VEMTA_NETWORK_LOSS_SEED"))
        options.peer.shim.seed = std::strtoull(seed, nullptr, 10);
    return options;
}

// The environment is read once, on the first call; later changes to the variables have no effect.
NetworkPeerOptions& DefaultPeerOptions()
{
    static NetworkPeerOptions options = PeerOptionsFromEnvironment();
    return options;
}

}

void GameObjectNetworkEvents::SendEvent(const MessageIdentifier& message, int argument, bool hasArgument)
{
    MessageData data;
    // Without an argument the data stays unset, so the value passed in argument is ignored.
    if (hasArgument)
        data.SetData(argument, kIntParameterClass);
    SendMessageToAllGameObjects(message, data);
}

GameObjectNetworkEvents& GameObjectNetworkEvents::Instance()
{
    static GameObjectNetworkEvents events;
    return events;
}

// Replaces the whole set, including anything taken from the environment. The constructor picks its
// options up from here, so call this before creating the manager they are meant for;
// SetPeerOptions changes an existing one.
void NetworkManager::SetDefaultPeerOptions(const NetworkPeerOptions& options)
{
    DefaultPeerOptions() = options;
}

// Returns null for a peer that no living manager has registered. The lock covers the lookup, not
// the later use of the manager.
NetworkManager* NetworkManager::FromPeer(RakPeerInterface* peer)
{
    std::lock_guard<std::mutex> lock(gPeerOwnersMutex);
    auto it = PeerOwners().find(peer);
    return it == PeerOwners().end() ? nullptr : it->second;
}

NetworkManager::NetworkManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator), m_DebugLevel(0), m_Sendrate(15.0f), m_MessageQueueRunning(true),
      m_LastStateSendTime(-1.0f), m_PeerType(kDisconnected), m_PlayerID(-1), m_LastPlayerID(0),
      m_MinimumViewIDs(100), m_Peer(RakNetworkFactory::GetRakPeerInterface()), m_LevelPrefix(0),
      m_SendingGroups(0), m_NatEnabled(false), m_AddressListPending(false), m_AddressListStart(0),
      m_AwaitingClientInit(false), m_MaxConnections(0), m_UseProxy(false), m_AwaitingProxyReply(false), m_RelayPort(0), m_Options(DefaultPeerOptions()),
      m_Events(nullptr), m_Malformed("network message")
{
    m_NatTarget.systemIndex = 0xFFFF;
    m_Punchthrough = new NatPunchthroughClient;
    m_Peer->AttachPlugin(m_Punchthrough);
    m_Allocator.Reset(50, 100, 0, -1);
    {
        // The inner scope releases the mutex before the registrations below.
        std::lock_guard<std::mutex> lock(gPeerOwnersMutex);
        PeerOwners()[m_Peer] = this;
    }
    // The engine's procedures first, in this order (their indexes follow it), then every script
    // procedure name known so far.
    m_Peer->RegisterRpc("__RPCNetworkInstantiate", &NetworkManager::RPCNetworkInstantiate);
    m_Peer->RegisterRpc("__RPCReceiveViewIDBatch", &NetworkManager::RPCReceiveViewIDBatch);
    m_Peer->RegisterRpc("__RPCRequestViewIDBatch", &NetworkManager::RPCRequestViewIDBatch);
    m_Peer->RegisterRpc("__RPCNetworkDestroy", &NetworkManager::RPCNetworkDestroy);
    for (const std::string& name : NetworkView::GetRegisteredRPCNames())
        m_Peer->RegisterRpc(name.c_str(), &NetworkView::ReceiveRPC);
    m_Peer->SetOccasionalPing(true);
    ApplyProxySettings();
    Disconnect(0, true);
}

// Takes the flag and the password but leaves m_ProxyAddress alone. A call after SetProxy
// overwrites those two values of it.
void NetworkManager::ApplyProxySettings()
{
    const NetworkServiceSettings services = NetworkServiceSettings::FromEnvironment();
    m_UseProxy = services.useProxy;
    m_ProxyPassword = services.proxyPassword;
}

NetworkManager::~NetworkManager()
{
    // Joins the worker first, so no measurement is still running while the rest is taken apart.
    // Requests that never reached the worker are still in the queue and are released here.
    m_PingWorker.reset();
    for (PingTime* request : m_PingQueue)
        request->Release();
    delete m_ConnectionTester;
    // The peer must let go of the plugin before the plugin is deleted.
    m_Peer->DetachPlugin(m_Punchthrough);
    delete m_Punchthrough;
    {
        // The entry goes before the peer does, so the map never holds a destroyed peer, whose
        // address a new one might reuse.
        std::lock_guard<std::mutex> lock(gPeerOwnersMutex);
        PeerOwners().erase(m_Peer);
    }
    RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

// The reverse prefab map is not transferred; Awake derives it from m_AssetToPrefab.
template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Cleared first so that a repeated Awake leaves no entries for prefabs since removed. If two
    // assets map to the same instance ID, the later one in iteration order wins.
    m_ReversePrefabMap.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_ReversePrefabMap[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::SetPeerOptions(const NetworkPeerOptions& options)
{
    m_Options = options;
}

void NetworkManager::SetProxy(const SystemAddress& address, bool useProxy, const std::string& password)
{
    m_ProxyAddress = address;
    m_UseProxy = useProxy;
    m_ProxyPassword = password;
}

// ---- Queries ----------------------------------------------------------------------------------

double NetworkManager::GetTime()
{
    // The peer counts milliseconds; dividing as double keeps the fraction, so 1500 gives 1.5
    // seconds.
    return static_cast<double>(m_Peer->GetTime()) / 1000.0;
}

void NetworkManager::SetLevelPrefix(int prefix)
{
    // The limit itself is already out of range, and a refused prefix leaves the old one in force.
    if (prefix < 0 || static_cast<std::uint32_t>(prefix) >= NetworkViewID::kLevelPrefixLimit)
    {
        NetworkError("Level prefix " + std::to_string(prefix) + " is outside 0 to " +
                     std::to_string(NetworkViewID::kLevelPrefixLimit - 1) + "; the level prefix stays " +
                     std::to_string(m_LevelPrefix) + ".");
        return;
    }
    m_LevelPrefix = prefix;
}

void NetworkManager::SetSendingGlobal(int group, bool enabled)
{
    // Each group is one bit of a 32-bit mask: group 3 is 1u << 3, or 8. Shifting by a negative
    // amount or by 32 and more is undefined, so such groups are ignored.
    if (group < 0 || group >= 32)
        return;
    if (enabled)
        m_SendingGroups |= 1u << group;
    else
        m_SendingGroups &= ~(1u << group);
}

bool NetworkManager::IsSendingGlobal(int group) const
{
    return group >= 0 && group < 32 && (m_SendingGroups & (1u << group)) != 0;
}

const PlayerEntry* NetworkManager::FindPlayerByID(int player) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.playerID == player)
            return &entry;
    return nullptr;
}

int NetworkManager::PlayerIDFromAddress(const SystemAddress& address) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return entry.playerID;
    // -1 means the address is not in the table; it is also what m_PlayerID starts as.
    return -1;
}

bool NetworkManager::IsReceivingEnabled(const SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return group >= 0 && group < 32 && (entry.receiveGroups & (1u << group)) != 0;
    return false;
}

// An unknown address yields false, as in IsReceivingEnabled, but is also logged at debug level 1
// and above.
bool NetworkManager::IsSendingEnabledForPlayer(const SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return group >= 0 && group < 32 && (entry.sendGroups & (1u << group)) != 0;
    NetworkInfo("NetworkPlayer instance not found for address " + address.ToString() + ", probably not connected");
    return false;
}

SystemAddress NetworkManager::AddressFromPlayerID(int player) const
{
    const PlayerEntry* entry = FindPlayerByID(player);
    return entry != nullptr ? entry->address : SystemAddress();
}

SystemAddress NetworkManager::GetOwnInternalAddress()
{
    return m_Peer->GetInternalAddress(SystemAddress());
}

std::string NetworkManager::GetIPAddress(int player) const
{
    const PlayerEntry* entry = FindPlayerByID(player);
    return entry != nullptr ? entry->address.ToString(false) : std::string();
}

int NetworkManager::GetPort(int player) const
{
    const PlayerEntry* entry = FindPlayerByID(player);
    return entry != nullptr ? entry->address.port : 0;
}

// Prefers the text stored with the player and asks the peer only when there is none. Empty means
// that the player is unknown or the peer has no GUID for the address.
std::string NetworkManager::GetGUID(int player) const
{
    const PlayerEntry* entry = FindPlayerByID(player);
    if (entry == nullptr)
        return std::string();
    if (!entry->guidText.empty())
        return entry->guidText;
    const RakNetGUID guid = m_Peer->GetGuidFromAddress(entry->address);
    return guid.IsUnassigned() ? std::string() : guid.ToString();
}

int NetworkManager::GetLocalPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetSocketAddress().port : 0;
}

std::string NetworkManager::GetLocalGUID() const
{
    return m_Peer->GetGuidFromAddress(SystemAddress()).ToString();
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalAddress(SystemAddress()).ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalAddress(SystemAddress()).port;
}

bool NetworkManager::WasViewIDAllocatedByMe(const NetworkViewID& id) const
{
    return m_Allocator.GetOwner(id) == m_PlayerID;
}

// The queue takes over one reference to the request, since the destructor calls Release on
// whatever is left. Null is ignored.
void NetworkManager::QueuePing(PingTime* request)
{
    if (request != nullptr)
        m_PingQueue.push_back(request);
}

void NetworkManager::ServePingQueue()
{
    if (m_PingQueue.empty())
        return;
    if (m_PingWorker == nullptr)
        m_PingWorker.reset(new PingWorker());
    // Returning while a measurement runs keeps the caller from blocking; the request stays queued
    // for a later call.
    if (m_PingWorker->running.load())
        return;
    // A finished thread remains joinable, and assigning over a joinable std::thread terminates the
    // program. The wait is short because clearing the flag is the worker's last step.
    if (m_PingWorker->thread.joinable())
        m_PingWorker->thread.join();
    PingTime* request = m_PingQueue.front();
    m_PingQueue.pop_front();
    // Set before the thread starts; set afterwards, it could overwrite the false of a quick worker
    // and block the queue for good.
    m_PingWorker->running = true;
    std::atomic<bool>* running = &m_PingWorker->running;
    m_PingWorker->thread = std::thread([request, running] {
        Ping(request);
        running->store(false);
    });
}

bool NetworkManager::HasIncomingPassword() const
{
    return !m_Peer->GetIncomingPassword().empty();
}

// The constructor registers the names known at that moment; this adds one to the peer later.
void NetworkManager::RegisterRPC(const char* name, RPCFunction function)
{
    m_Peer->RegisterRpc(name, function);
}

// ---- Players ----------------------------------------------------------------------------------

int NetworkManager::AllocatePlayerSlot()
{
    // Reuses the lowest free slot before growing: with slots used, free, used it returns 1, and
    // with two slots both used it appends a third and returns 2.
    for (std::size_t slot = 0; slot < m_PlayerSlots.size(); ++slot)
    {
        if (!m_PlayerSlots[slot])
        {
            m_PlayerSlots[slot] = true;
            return static_cast<int>(slot);
        }
    }
    m_PlayerSlots.push_back(true);
    return static_cast<int>(m_PlayerSlots.size() - 1);
}

void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->address != address)
            continue;
        // The entry is marked but stays in the table during the event, so receivers can still look
        // the player up by ID. The ID and slot are copied first because the iterator may not
        // survive the event.
        it->disconnected = true;
        const int player = it->playerID;
        const int slot = it->scopeSlot;
        SendEvent(kOnPlayerDisconnected, player, true);
        // Freed only after the event, so a player added by a receiver cannot be given this slot
        // meanwhile.
        if (slot >= 0 && static_cast<std::size_t>(slot) < m_PlayerSlots.size())
            m_PlayerSlots[static_cast<std::size_t>(slot)] = false;
        // The event's receivers may have changed the table: find the entry again.
        for (auto entry = m_Players.begin(); entry != m_Players.end(); ++entry)
        {
            if (entry->playerID == player)
            {
                m_Players.erase(entry);
                break;
            }
        }
        // The outer iterator may be invalid by now, so the loop must not continue.
        return;
    }
    NetworkError("A client which was not in the connected player list disconnected. ???");
}

// ---- Events and logging -----------------------------------------------------------------------

void NetworkManager::SendEvent(const MessageIdentifier& message, int argument, bool hasArgument)
{
    NetworkEventSink& sink = m_Events != nullptr ? *m_Events : GameObjectNetworkEvents::Instance();
    sink.SendEvent(message, argument, hasArgument);
}

// A clock supplied in the options replaces the system's. Whole seconds are returned: 2500000
// microseconds give 2.
std::uint64_t NetworkManager::WallClockSeconds()
{
    if (m_Options.peer.clock != nullptr)
        return m_Options.peer.clock->Microseconds() / 1000000;
    return static_cast<std::uint64_t>(std::time(nullptr));
}

void NetworkManager::ReportMalformed(const std::string& reason, const SystemAddress& sender,
                                     const std::string& detail)
{
    m_Malformed.Report(reason, sender.ToString(true), m_Peer->GetTime(), detail);
}

// The three filtered loggers need level 0, 1 and 2 in turn: at level 1 errors and infos appear but
// traces do not, and a negative level silences errors too. A contextID of 0 attributes the message
// to the manager itself.
void NetworkManager::NetworkError(const std::string& message, int contextID) const
{
    if (m_DebugLevel >= 0)
        DebugStringToFile(message, 0, "Runtime/Network/NetworkManager", 0, kLogModeError,
                          contextID != 0 ? contextID : GetInstanceID());
}

void NetworkManager::NetworkInfo(const std::string& message, int contextID) const
{
    if (m_DebugLevel >= 1)
        DebugStringToFile(message, 0, "Runtime/Network/NetworkManager", 0, kLogModeLog,
                          contextID != 0 ? contextID : GetInstanceID());
}

void NetworkManager::NetworkTrace(const std::string& message, int contextID) const
{
    if (m_DebugLevel >= 2)
        DebugStringToFile(message, 0, "Runtime/Network/NetworkManager", 0, kLogModeLog,
                          contextID != 0 ? contextID : GetInstanceID());
}

// Ignores m_DebugLevel, so the message is written even when errors are silenced.
void NetworkManager::NetworkLog(const std::string& message, int contextID) const
{
    DebugStringToFile(message, 0, "Runtime/Network/NetworkManager", 0, kLogModeLog,
                      contextID != 0 ? contextID : GetInstanceID());
}

NetworkManager* GetNetworkManagerPtr()
{
    // The cast is not checked at run time: the kNetworkManager slot must hold a NetworkManager.
    return static_cast<NetworkManager*>(GetManagerPointerFromTable(ManagerTable::kNetworkManager));
}

NetworkManager& GetNetworkManager()
{
    return *static_cast<NetworkManager*>(GetManagerFromTable(ManagerTable::kNetworkManager));
}
