// The network manager's outside services: the master server's messages on the manager's peer and
// the NAT facilitator.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/NatPunchthroughClient.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkServiceSettings.h"

namespace
{
// Handles the packets of two helper services and turns them into events, reconnects and changed
// addresses. Master server work goes through the lookup below, which gives null unless the
// interface serves this very manager. For NAT, m_FacilitatorAddress is resolved once or replaced
// by a redirect, StartPunchthrough uses it together with m_NatTarget, and HandleNatMessage checks
// the answers against both before it connects to the address that was opened. The connection test
// stands apart and keeps its last result in m_LastTestResult.
MasterServerInterface* MasterServerOf(const NetworkManager* manager)
{
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    return masterServer != nullptr && masterServer->Serves(manager) ? masterServer : nullptr;
}
}

bool NetworkManager::IsMasterServerAddress(const SystemAddress& address) const
{
    // Without an interface that serves this manager no address qualifies, so the answer is false.
    MasterServerInterface* masterServer = MasterServerOf(this);
    return masterServer != nullptr && masterServer->IsMasterServer(address);
}

// Tells the interface that the game has disconnected; a manager it does not serve leaves it alone.
void NetworkManager::DisconnectMasterServer()
{
    if (MasterServerInterface* masterServer = MasterServerOf(this))
        masterServer->OnGameDisconnect();
}

// Checks the sender first, then handles failure, loss and redirect itself and leaves other IDs to
// the interface. The packet must hold at least its ID byte, which is read at once.
void NetworkManager::HandleMasterServerMessage(Packet& packet)
{
    const int id = packet.data[0];
    MasterServerInterface* masterServer = MasterServerOf(this);
    // A manager that the interface does not serve takes the same path as a wrong sender, since
    // neither has a master server this packet could belong to.
    if (masterServer == nullptr || !masterServer->IsMasterServer(packet.systemAddress))
    {
        ReportMalformed("master server message from an address that is not the master server", packet.systemAddress,
                        "ID " + std::to_string(id));
        return;
    }
    switch (id)
    {
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkError("The connection request to master server at " + packet.systemAddress.ToString() +
                     " failed. Are you sure it can be connected to?");
        masterServer->ResetConnectionState();
        SendEvent(kOnFailedToConnectToMasterServer, ID_CONNECTION_ATTEMPT_FAILED, true);
        return;
    // An orderly goodbye and a lost connection are treated alike. The old connection state is
    // cleared before the host update is sent, so that the update does not start from a connection
    // that is gone.
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        NetworkInfo("Lost connection to master server, reconnecting and resending host info");
        masterServer->ResetConnectionState();
        masterServer->SendHostUpdate();
        return;
    case ID_MASTER_SERVER_REDIRECT:
    {
        // Only a server sends host updates that need a new destination, so other peers ignore the
        // redirect.
        if (m_PeerType != kServer)
            return;
        BitStream in(packet.data, packet.length, false);
        in.IgnoreBits(8);
        SystemAddress newMasterServer, newFacilitator;
        // Both addresses are read before any member changes; if the second is missing, the current
        // facilitator and master server stay in place.
        if (!BitStreamReadSystemAddress(in, &newMasterServer) || !BitStreamReadSystemAddress(in, &newFacilitator))
        {
            ReportMalformed("master server redirect without its two addresses", packet.systemAddress);
            return;
        }
        // Kept as a copy because m_FacilitatorAddress is overwritten below while the old address
        // is still needed.
        const SystemAddress previousFacilitator = m_FacilitatorAddress;
        if (!previousFacilitator.IsUnassigned())
            m_Peer->CloseConnection(previousFacilitator, true, 0, LOW_PRIORITY);
        m_FacilitatorAddress = newFacilitator;
        // The punchthrough client holds its own facilitator setting, which has to follow
        // m_FacilitatorAddress when NAT is enabled.
        if (m_NatEnabled)
            m_Punchthrough->SetFacilitator(newFacilitator);
        if (!previousFacilitator.IsUnassigned() && m_Peer->IsConnected(previousFacilitator, false, false) &&
            !m_Peer->Connect(newFacilitator.ToString(false).c_str(), newFacilitator.port, nullptr, 0, 0, 12, 500, 0))
            NetworkError("Internal problem connecting to new facilitator address");
        // The packet's sender is the old master server, so this ends that connection before the
        // interface is pointed at the new one.
        m_Peer->CloseConnection(packet.systemAddress, true, 0, LOW_PRIORITY);
        NetworkInfo("Redirecting master server host updates to " + newMasterServer.ToString());
        NetworkInfo("Changing facilitator location to " + newFacilitator.ToString());
        masterServer->Redirect(newMasterServer);
        return;
    }
    default: masterServer->HandleMessage(packet); return;
    }
}

namespace
{
// The endpoint's host resolved, with its port; false (address untouched) when it does not resolve.
bool ResolveService(const ServiceEndpoint& endpoint, SystemAddress* address)
{
    // Only the host name is resolved from text; the port comes from the endpoint.
    SystemAddress resolved;
    if (!resolved.SetFromString(endpoint.host.c_str()))
        return false;
    *address = SystemAddress(resolved.binaryAddress, endpoint.port);
    return true;
}
}

// An address that is already set, for example by a redirect, is left alone. A failed lookup is not
// reported here: the address stays unassigned, so the next call tries again.
void NetworkManager::ResolveFacilitator()
{
    if (m_FacilitatorAddress.IsUnassigned())
        ResolveService(NetworkServiceSettings::FromEnvironment().facilitator, &m_FacilitatorAddress);
}

void NetworkManager::ResolveProxyAddress()
{
    // The lookup runs only while the address is unassigned, so the error appears for a failed
    // attempt and not when an earlier result is still in use.
    if (m_ProxyAddress.IsUnassigned() && !ResolveService(NetworkServiceSettings::FromEnvironment().proxy, &m_ProxyAddress))
        NetworkError("Cannot resolve proxy address, make sure you are connected to the internet before connecting to a "
                     "server.");
}

// Needs m_NatTarget and m_FacilitatorAddress set beforehand. A failure to start raises the same
// event and code as an attempt that failed on the way, so listeners have one case to handle.
void NetworkManager::StartPunchthrough()
{
    m_Punchthrough->SetFacilitator(m_FacilitatorAddress);
    if (!m_Punchthrough->StartPunchthrough(m_NatTarget, m_FacilitatorAddress))
    {
        NetworkError("Failed to start NAT punchthrough to " + m_NatTarget.ToString() + " using " +
                     m_FacilitatorAddress.ToString() + "\n");
        SendEvent(kOnFailedToConnect, ID_NAT_PUNCHTHROUGH_FAILED, true);
    }
}

// Two kinds of message arrive here. IDs in the range tested first are the facilitator's answers
// and carry a target GUID; the rest are outcomes of an attempt and carry a flag byte telling which
// side started it.
void NetworkManager::HandleNatMessage(Packet& packet, int id)
{
    const SystemAddress& sender = packet.systemAddress;
    // The range test depends on the order of the identifiers: those handled in the switch below
    // must lie between these two.
    if (id >= ID_NAT_TARGET_NOT_CONNECTED && id <= ID_NAT_ALREADY_IN_PROGRESS)
    {
        // The facilitator's answers about a punch this peer asked for; nobody else's.
        BitStream in(packet.data, packet.length, false);
        in.IgnoreBits(8);
        RakNetGUID target;
        // The unassigned test comes first so that an unset facilitator address cannot match a
        // sender that is also unassigned.
        if (m_FacilitatorAddress.IsUnassigned() || sender != m_FacilitatorAddress || !BitStreamReadGUID(in, &target))
        {
            ReportMalformed("NAT message not from the facilitator or without its target", sender,
                            "ID " + std::to_string(id));
            return;
        }
        switch (id)
        {
        case ID_NAT_TARGET_NOT_CONNECTED:
            NetworkError("NAT target " + target.ToString() + " not connected to NAT facilitator " + sender.ToString() +
                         "\n");
            SendEvent(kOnFailedToConnect, id, true);
            return;
        case ID_NAT_TARGET_UNRESPONSIVE:
            NetworkError("NAT target " + target.ToString() + " is unresponsive\n");
            SendEvent(kOnFailedToConnect, id, true);
            return;
        case ID_NAT_CONNECTION_TO_TARGET_LOST:
            NetworkError("Connection to target " + target.ToString() + " lost\n");
            SendEvent(kOnFailedToConnect, id, true);
            return;
        // Not a failure, so no event is sent: the attempt already running will bring its own
        // outcome.
        default: NetworkInfo("NAT punchthrough to " + target.ToString() + " already in progress\n"); return;
        }
    }
    // The flag is the second byte, so a packet of one byte has to be turned away before data[1] is
    // read.
    if (packet.length < 2)
    {
        ReportMalformed("NAT punchthrough outcome without its flag", sender);
        return;
    }
    const bool weStarted = packet.data[1] != 0;
    // The outcome of our own attempt names its target; a peer cannot make this one connect elsewhere.
    if (weStarted && packet.guid != m_NatTarget)
    {
        ReportMalformed("NAT punchthrough outcome for a target this peer did not ask for", sender);
        return;
    }
    if (id == ID_NAT_PUNCHTHROUGH_FAILED)
    {
        if (weStarted)
        {
            NetworkError("Initiating NAT punchthrough attempt to target " + packet.guid.ToString() + " failed\n");
            SendEvent(kOnFailedToConnect, id, true);
        }
        else
            NetworkError("Receiving NAT punchthrough attempt from target " + packet.guid.ToString() + " failed\n");
        return;
    }
    // Nothing more to do on the accepting side; the peer that started the attempt is the one that
    // connects.
    if (!weStarted)
    {
        NetworkInfo("Successfully accepted NAT punchthrough connection from " + sender.ToString() + "\n");
        return;
    }
    NetworkInfo("Successfully performed NAT punchthrough to " + sender.ToString() + "\n");
    // From here on the opened address is the server's address, the one a client's direct calls and
    // state go to.
    m_ServerAddress = sender;
    // An empty password is passed as a null pointer with length 0 rather than as a pointer to an
    // empty string.
    if (!m_Peer->Connect(sender.ToString(false).c_str(), sender.port,
                         m_ConnectPassword.empty() ? nullptr : m_ConnectPassword.c_str(),
                         static_cast<int>(m_ConnectPassword.size()), 0, 12, 500, 0))
        NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
}

// Returns the stored result once there is one, and then forceNat has no effect unless forceNewTest
// is set too. An undetermined result does not count as stored, so repeated calls keep running the
// test until it settles.
int NetworkManager::TestConnection(bool forceNat, bool forceNewTest)
{
    if (m_LastTestResult != ConnectionTester::kUndetermined && !forceNewTest)
        return m_LastTestResult;
    // Created on first use and then reused, so later calls go on with the same tester.
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = new ConnectionTester(*this, SystemAddress());
    m_LastTestResult = m_ConnectionTester->RunTest(forceNat);
    return m_LastTestResult;
}
