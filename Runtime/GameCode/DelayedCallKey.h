#pragma once

#include <cstdint>

// Names one pending call, so that its owner can cancel it without a scan. Once the call has run
// (a repeating call runs under a new key each time) or was cancelled, the key names nothing.
struct DelayedCallKey
{
    float time = 0.0f;
    std::uint64_t sequence = 0;  // 0: no call

    bool IsSet() const { return sequence != 0; }
};
