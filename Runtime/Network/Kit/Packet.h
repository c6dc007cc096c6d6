#pragma once
// Packet: one message handed to the application: its sender and the bytes, whose first byte is
// the message ID (or ID_TIMESTAMP, 8 time bytes, then the ID).

#include <cstdint>
#include <vector>

#include "Runtime/Network/Kit/SystemAddress.h"

struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    std::uint32_t length = 0;   // bytes
    std::uint32_t bitSize = 0;  // bits
    std::uint8_t* data = nullptr;
    std::vector<std::uint8_t> storage;
};
