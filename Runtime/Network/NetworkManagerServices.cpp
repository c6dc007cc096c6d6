// The network manager's outside services: the master server's messages on the manager's peer and
// the NAT facilitator.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
MasterServerInterface* MasterServerOf(const NetworkManager* manager)
{
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    return masterServer != nullptr && masterServer->Serves(manager) ? masterServer : nullptr;
}
}

bool NetworkManager::IsMasterServerAddress(const SystemAddress& address) const
{
    MasterServerInterface* masterServer = MasterServerOf(this);
    return masterServer != nullptr && masterServer->IsMasterServer(address);
}

void NetworkManager::HandleMasterServerMessage(Packet& packet)
{
    const int id = packet.data[0];
    MasterServerInterface* masterServer = MasterServerOf(this);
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
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        NetworkInfo("Lost connection to master server, reconnecting and resending host info");
        masterServer->ResetConnectionState();
        masterServer->SendHostUpdate();
        return;
    case ID_MASTER_SERVER_REDIRECT:
    {
        if (m_PeerType != kServer)
            return;
        BitStream in(packet.data, packet.length, false);
        in.IgnoreBits(8);
        SystemAddress newMasterServer, newFacilitator;
        if (!BitStreamReadSystemAddress(in, &newMasterServer) || !BitStreamReadSystemAddress(in, &newFacilitator))
        {
            ReportMalformed("master server redirect without its two addresses", packet.systemAddress);
            return;
        }
        const SystemAddress previousFacilitator = m_FacilitatorAddress;
        if (!previousFacilitator.IsUnassigned())
            m_Peer->CloseConnection(previousFacilitator, true, 0, LOW_PRIORITY);
        m_FacilitatorAddress = newFacilitator;
        if (!previousFacilitator.IsUnassigned() && m_Peer->IsConnected(previousFacilitator, false, false) &&
            !m_Peer->Connect(newFacilitator.ToString(false).c_str(), newFacilitator.port, nullptr, 0, 0, 12, 500, 0))
            NetworkError("Internal problem connecting to new facilitator address");
        m_Peer->CloseConnection(packet.systemAddress, true, 0, LOW_PRIORITY);
        NetworkInfo("Redirecting master server host updates to " + newMasterServer.ToString());
        NetworkInfo("Changing facilitator location to " + newFacilitator.ToString());
        masterServer->Redirect(newMasterServer);
        return;
    }
    default: masterServer->HandleMessage(packet); return;
    }
}

void NetworkManager::StartPunchthrough()
{
}
