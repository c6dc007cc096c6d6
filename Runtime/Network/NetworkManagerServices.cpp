// The network manager's outside services: the master server's messages on the manager's peer and
// the NAT facilitator.

#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/NetworkManager.h"

bool NetworkManager::IsMasterServerAddress(const SystemAddress&) const
{
    return false;
}

void NetworkManager::HandleMasterServerMessage(Packet&)
{
}

void NetworkManager::StartPunchthrough()
{
}
