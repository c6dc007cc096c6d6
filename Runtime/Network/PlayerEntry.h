#pragma once
// PlayerEntry: one connected player as the network manager knows it. Player 0 is the server,
// clients count from 1, -1 is none.

#include <cstdint>
#include <string>

#include "Runtime/Network/Kit/SystemAddress.h"

struct PlayerEntry
{
    int playerID = -1;
    int scopeSlot = 0;  // the player's bit in every network view's scope
    SystemAddress address;
    std::uint32_t receiveGroups = 0xFFFFFFFF;
    std::uint32_t sendGroups = 0xFFFFFFFF;
    bool disconnected = false;
    bool proxied = false;
    std::string guidText;  // on the server: the GUID of the peer the join came from
};
