// Starting a server, the three ways of connecting, disconnecting, and the quit hook.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// Starts and ends sessions for the manager's one peer. The server start and the connect methods
// bring the peer up through StartPeer and return as soon as their request is out, so kStarted does
// not mean connected. A server holds its role when InitializeServer returns, while a client stays
// kDisconnected until the packet handlers have finished the join. Disconnect shuts the peer down
// and clears the session state, and the methods that call it first store passwords and targets
// afterwards, because the reset would wipe them.
const int kConnectAttempts = 12;
const int kConnectInterval = 500;
// Peers beyond the players: room for the facilitator and the proxy.
const int kServicePeers = 2;
const int kMaxConnections = 4096;

bool IsPort(int port)
{
    return port >= 0 && port <= 0xFFFF;
}
}

bool NetworkManager::StartPeer(unsigned maxConnections, int listenPort)
{
    // The range is checked before the cast to 16 bits, which would silently turn 70000 into port
    // 4464.
    if (!IsPort(listenPort))
        return false;
    RakPeer* peer = dynamic_cast<RakPeer*>(m_Peer);
    if (peer != nullptr)
    {
        // The manager drops ping notices; they are not queued for it at all.
        RakPeerSettings settings = m_Options.peer;
        settings.reportUnconnectedPings = false;
        // Settings go in before StartUp and from a copy, so m_Options keeps what the caller set. A
        // peer that is not a RakPeer starts without them.
        peer->SetSettings(settings);
    }
    SocketDescriptor socket;
    socket.port = static_cast<std::uint16_t>(listenPort);
    socket.hostAddress = m_Options.bindAddress;
    return m_Peer->StartUp(maxConnections, 1, &socket, 1, -99999);
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // Security stays as it is (false), so an incoming password set before this call still guards
    // the new server. The old session ends even if the arguments are refused below.
    Disconnect(200, false);
    if (connections < 0 || connections > kMaxConnections)
    {
        NetworkError("Cannot start a server for " + std::to_string(connections) + " connections (0 to " +
                     std::to_string(kMaxConnections) + ").");
        return kStartFailed;
    }
    m_MaxConnections = connections;
    m_NatEnabled = useNat;
    // The peer gets two slots more than the players may use: 32 connections start it with 34, and
    // SetMaxIncomingConnections then holds incoming ones to 32.
    if (!StartPeer(static_cast<unsigned>(connections + kServicePeers), listenPort))
    {
        NetworkError("Failed to initialize network interface. Is the listen port already in use?");
        return kStartFailed;
    }
    m_Peer->SetMaxIncomingConnections(static_cast<unsigned>(connections));
    m_PlayerID = 0;
    m_SendingGroups = 0xFFFFFFFF;
    m_LastPlayerID = 0;
    m_Allocator.Reset(50, static_cast<std::uint32_t>(m_MinimumViewIDs), 0, -1);
    // The server is player 0 and draws its own batch through the same AssignBatch that later
    // serves joining clients. This has to follow the Reset above.
    m_Allocator.AddServerBatch(m_Allocator.AssignBatch(0));
    m_PeerType = kServer;
    NetworkInfo("Running as server. Player ID is 0.");

    if (m_NatEnabled)
        ResolveFacilitator();
    // The punch plug-in answers only the facilitator this server connects to, and none without NAT.
    m_Punchthrough->SetFacilitator(m_NatEnabled ? m_FacilitatorAddress : SystemAddress());
    if (m_NatEnabled && !m_Peer->IsConnected(m_FacilitatorAddress, false, false))
    {
        // The unassigned test comes first, so no connect is tried without an address. A failure is
        // logged and the server still starts.
        if (m_FacilitatorAddress.IsUnassigned() ||
            !m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0, 0,
                             kConnectAttempts, kConnectInterval, 0))
            NetworkError("Failed to connect to NAT facilitator\n");
    }
    // Without a proxy the server is ready now and says so. With one, no event is sent here; the
    // exchange goes on in HandleConnectionAccepted once the proxy accepts.
    if (!m_UseProxy)
    {
        SendEvent(kOnServerInitialized, 0, true);
        return kStarted;
    }
    ResolveProxyAddress();
    if (m_ProxyAddress.IsUnassigned() ||
        !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                         static_cast<int>(m_ProxyPassword.size()), 0, kConnectAttempts, kConnectInterval, 0))
        NetworkError("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + ".");
    return kStarted;
}

int NetworkManager::Connect(const std::string& address, int port, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    if (!StartPeer(2, listenPort))
    {
        NetworkError("Failed to initialize network connection before connecting.");
        return kStartFailed;
    }
    return SendConnectRequest(address, port, password);
}

// Shared by Connect and HandlePong; the peer must already be running. With a proxy, the connection
// goes to the proxy and the server's address is only remembered, for the init request that
// follows.
int NetworkManager::SendConnectRequest(const std::string& address, int port, const std::string& password)
{
    // With this off, HandleConnectionAccepted starts no punch-through for a direct connect.
    m_NatEnabled = false;
    if (m_UseProxy)
    {
        ResolveProxyAddress();
        if (m_ProxyAddress.IsUnassigned() ||
            !m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             static_cast<int>(m_ProxyPassword.size()), 0, kConnectAttempts, kConnectInterval, 0))
        {
            NetworkError("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n");
            return kStartFailed;
        }
        NetworkInfo("Sent connect request to proxy at " + m_ProxyAddress.ToString() + "\n");
        SystemAddress server;
        if (server.SetFromString(address.c_str()) && IsPort(port))
        {
            server.port = static_cast<std::uint16_t>(port);
            m_ServerAddress = server;
        }
        // The connect above carried the proxy's password, so the game's own waits here for the
        // init request. HandlePong passes m_ConnectPassword itself, which the self-assignment
        // leaves unchanged.
        if (!password.empty())
            m_ConnectPassword = password;
        return kStarted;
    }
    if (!IsPort(port) || address.empty() ||
        !m_Peer->Connect(address.c_str(), static_cast<std::uint16_t>(port), password.c_str(),
                         static_cast<int>(password.size()), 0, kConnectAttempts, kConnectInterval, 0))
    {
        NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
        return kConnectRefused;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    // Only the request is out: m_PeerType changes in HandleClientInit, or a failure event arrives
    // later.
    return kStarted;
}

// Pings every listed address and lets the first one to answer win; HandlePong then sends the real
// connect request. One address needs no such race and goes straight to Connect.
int NetworkManager::ConnectToList(const std::vector<std::string>& addresses, int port, int listenPort,
                                  const std::string& password)
{
    if (addresses.size() == 1)
        return Connect(addresses[0], port, listenPort, password);
    if (addresses.empty())
    {
        NetworkError("Empty host IP list given in Connect\n");
        return kEmptyAddressList;
    }
    // Kept because the connect request is only made later, from HandlePong.
    if (!password.empty())
        m_ConnectPassword = password;
    for (const std::string& text : addresses)
    {
        if (text.empty())
            continue;
        // The peer is started once, for the first address that is not empty.
        if (!m_Peer->IsActive() && !StartPeer(2, listenPort))
        {
            NetworkError("Failed to initialize network connection before connecting.");
            return kStartFailed;
        }
        // Only answers from the listed addresses may end the wait.
        SystemAddress listed;
        if (IsPort(port) && listed.SetFromString(text.c_str()))
        {
            listed.port = static_cast<std::uint16_t>(port);
            m_AddressList.push_back(listed);
            m_Peer->PingUnconnected(listed.ToString(false).c_str(), listed.port, false, 0);
        }
        m_AddressListPending = true;
        // Set again for each address, so the wait in NetworkUpdate counts from the last one. An
        // address that cannot be parsed is not pinged but still starts the wait, which then ends
        // in kNoAnswerFromList.
        m_AddressListStart = WallClockSeconds();
    }
    return kStarted;
}

// The connection goes to the facilitator first. When it accepts, HandleConnectionAccepted starts
// the punch-through to m_NatTarget.
int NetworkManager::ConnectToGuid(const RakNetGUID& guid, int listenPort, const std::string& password)
{
    m_NatEnabled = true;
    Disconnect(200, true);
    m_NatEnabled = true;
    if (!StartPeer(2, listenPort))
    {
        NetworkError("Failed to initialize network connection before connecting.");
        return kStartFailed;
    }
    ResolveFacilitator();
    if (m_FacilitatorAddress.IsUnassigned())
        NetworkError("Cannot resolve facilitator address, make sure you are connected to the internet before "
                     "connecting to a server with NAT punchthrough enabled");
    if (m_FacilitatorAddress.IsUnassigned() ||
        !m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0, 0,
                         kConnectAttempts, kConnectInterval, 0))
    {
        NetworkError("Failed to connect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
        return kStartFailed;
    }
    NetworkInfo("Sent connect request to facilitator at " + m_FacilitatorAddress.ToString() + "\n");
    // Setting the target after Connect is early enough, since the acceptance is only handled in a
    // later NetworkUpdate.
    m_NatTarget = guid;
    if (!password.empty())
        m_ConnectPassword = password;
    return kStarted;
}

void NetworkManager::Disconnect(int timeoutMilliseconds, bool resetSecurity)
{
    // Sent while the player table and player ID are still in place. A peer without a session sends
    // nothing, so a first start raises no event.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendEvent(kOnDisconnectedFromServer, 19, true);
    DisconnectMasterServer();
    // A negative timeout becomes 0 here; cast directly to unsigned it would turn into a huge wait.
    m_Peer->ShutDown(static_cast<unsigned>(timeoutMilliseconds > 0 ? timeoutMilliseconds : 0), 0, LOW_PRIORITY);
    m_Punchthrough->SetFacilitator(SystemAddress());
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    ResetSessionState();
}

// Leaves the peer itself alone, along with the NAT flag, the facilitator and the proxy settings,
// which outlast a session.
void NetworkManager::ResetSessionState()
{
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue left paused would keep NetworkUpdate from taking packets, and the next join could
    // not complete.
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = SystemAddress();
    m_ConnectPassword.clear();
    m_PlayerSlots.clear();
    // -1 means no ID; 0 would be the server's.
    m_PlayerID = -1;
    m_LastPlayerID = 0;
    m_AddressListPending = false;
    m_AddressList.clear();
    m_AwaitingClientInit = false;
    m_LastStateSendTime = -1.0f;
    m_Allocator.Reset(50, static_cast<std::uint32_t>(m_MinimumViewIDs), 0, -1);
    m_RPCBuffer.clear();
    m_AwaitingProxyReply = false;
    m_RelayPort = 0;
    m_BatchesGiven.clear();
    m_ViewIDsUsed.clear();
    // The views stay on the list and only drop what they recorded about peers of the ended
    // session.
    for (IntrusiveListNode* node = m_AwakeViews.Begin(); node != m_AwakeViews.End(); node = node->GetNext())
        static_cast<ListNode<NetworkView>*>(node)->GetOwner()->ResetPeerState();
}

void NetworkManager::ClientDisconnected(int kitMessage)
{
    SendEvent(kOnDisconnectedFromServer, kitMessage, true);
    // Nothing of the session outlives it: no player ID, allocator or groups of a server that is gone.
    ResetSessionState();
}

void NetworkManager::OnQuit()
{
    InputManager* input = GetInputManagerPtr();
    // A quit that has not been confirmed leaves the session running. Without an input manager the
    // shutdown goes ahead.
    if (input != nullptr && !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    // Disconnect has already reset the allocator with the old minimum; the new one counts from the
    // next Reset.
    m_MinimumViewIDs = 100;
    m_NatEnabled = false;
    m_FacilitatorAddress = SystemAddress();
    m_MaxConnections = 0;
    m_ProxyAddress = SystemAddress();
    ApplyProxySettings();
    delete m_ConnectionTester;
    // NetworkUpdate tests this pointer each frame, so it must not keep the deleted address.
    m_ConnectionTester = nullptr;
    m_LastTestResult = -1;
}
