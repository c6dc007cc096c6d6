/*
 * Turns a view ID into a code of two or three bits followed by just enough value bits, and back
 * again. Write tries the shortest layout first and Read picks its branch from the same leading
 * bits, so the two must change together. The first bit chooses 32 bits over 16, and the last bit
 * of the code tells allocated IDs from scene IDs.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

namespace
{
// The limits are exclusive and match the field widths used below: 10 bits hold IDs under 1024, 4
// bits prefixes under 16, 14 bits IDs under 16384.
const std::uint32_t kShortSceneID = 1024, kShortScenePrefix = 16;
const std::uint32_t kLongSceneID = 16384, kLongScenePrefix = NetworkViewID::kLevelPrefixLimit;
const std::uint32_t kShortAllocatedID = 16384, kLongAllocatedID = 1u << 29;

// A field of n bits taken from the value as held in memory (least significant byte first).
void WriteField(BitStream& stream, std::uint32_t value, int bits)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    stream.WriteBits(bytes, static_cast<std::size_t>(bits), true);
}

std::uint32_t ReadField(BitStream& stream, int bits)
{
    // Zeroed first because fewer than 32 bits arrive: a 10-bit ID of 300 comes in as 0x2C, 0x01,
    // and 0x2C + 0x01 * 256 gives 300 again.
    std::uint8_t bytes[4] = {};
    stream.ReadBits(bytes, static_cast<std::size_t>(bits), true);
    return bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8) | (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (type == 1)
        std::snprintf(text, sizeof(text), "SceneID: %d Level Prefix: %d", static_cast<int>(id),
                      static_cast<int>(levelPrefix));
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %d", static_cast<int>(id));
    return text;
}

bool NetworkViewID::Write(BitStream& stream) const
{
    if (!WriteCompact(stream))
    {
        ErrorString("View ID " + ToString() + " is outside the range a message can carry; nothing is sent.");
        return false;
    }
    return true;
}

bool NetworkViewID::WriteCompact(BitStream& stream) const
{
    // Any nonzero type is written as a scene ID and comes back from Read as 1.
    if (type != 0)
    {
        if (id < kShortSceneID && levelPrefix < kShortScenePrefix)
        {
            stream.Write0();
            stream.Write0();
            WriteField(stream, levelPrefix, 4);
            WriteField(stream, id, 10);
            return true;
        }
        if (id < kLongSceneID && levelPrefix < kLongScenePrefix)
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            WriteField(stream, levelPrefix, 15);
            WriteField(stream, id, 14);
            return true;
        }
        return false;
    }
    // An allocated ID goes out without its level prefix, which reads back as 0.
    if (id < kShortAllocatedID)
    {
        stream.Write0();
        stream.Write1();
        WriteField(stream, id, 14);
        return true;
    }
    if (id < kLongAllocatedID)
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        WriteField(stream, id, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::Read(BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false, wideForm = false, allocated = false;
    stream.ReadBit(&longForm);
    if (longForm)
    {
        stream.ReadBit(&wideForm);
        // Two of the 32 bits are already read, so 30 must remain; checking before the type is set
        // keeps a failed read unassigned.
        if (stream.GetNumberOfUnreadBits() < (wideForm ? 62u : 30u))
            return false;
    }
    stream.ReadBit(&allocated);
    type = allocated ? 0 : 1;
    if (wideForm)
        return true;
    if (allocated)
        id = ReadField(stream, longForm ? 29 : 14);
    else
    {
        levelPrefix = ReadField(stream, longForm ? 15 : 4);
        id = ReadField(stream, longForm ? 14 : 10);
    }
    return true;
}
