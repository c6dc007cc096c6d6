#pragma once
// BufferedRPC: one call in the server's buffer, replayed in arrival order to every player that
// joins later: the procedure name, who sent it, the view and group it belongs to, and a copy of
// its parameter bits.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

struct BufferedRPC
{
    std::string name;
    int playerID = -1;
    NetworkViewID viewID;
    int group = 0;
    std::vector<std::uint8_t> parameters;  // whole bytes
    std::uint32_t parameterBits = 0;
};
