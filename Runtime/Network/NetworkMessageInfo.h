#pragma once
// NetworkMessageInfo: what a receiving script method learns about a call or a state message: when
// it was sent (seconds of this peer's network clock, -1 when unknown), who sent it (player ID, -1
// when not in the player table) and the view it addresses. Same layout as the managed value type.

#include <cstdint>

#include "Runtime/Network/NetworkViewID.h"

struct NetworkMessageInfo
{
    double timestamp = -1.0;
    std::int32_t sender = -1;
    NetworkViewID viewID;
};

static_assert(sizeof(NetworkMessageInfo) == 24, "the managed NetworkMessageInfo is 24 bytes");
