#pragma once
// Test support: one value (a curve, a packed vector, a curve record) through the binary transfers
// and back, without an object around it, and its type tree.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

typedef std::vector<std::uint8_t> Bytes;

template <class T>
Bytes WriteValue(T& value)
{
    Bytes bytes;
    MemoryCacher cache(bytes);
    CacheBlockWriter writer;
    writer.Start(cache);
    BinaryWriteTransfer transfer(writer, kNoTransferInstructionFlags);
    transfer.Transfer(value, "value");
    writer.Finish();
    return bytes;
}

// False when the read ran outside the bytes (the value is then corrupt).
template <class T>
bool ReadValue(T& value, Bytes bytes)
{
    MemoryCacher cache(bytes);
    CacheBlockReader reader;
    reader.Start(cache, 0, static_cast<std::uint32_t>(bytes.size()));
    BinaryReadTransfer transfer(reader, kNoTransferInstructionFlags);
    transfer.Transfer(value, "value");
    const bool failed = transfer.HasFailed();
    const std::uint32_t end = reader.Finish();
    return !failed && end == bytes.size();
}

template <class T>
void ValueTypeTree(T& value, TypeTree& root)
{
    TypeTreeTransfer transfer(root, kNoTransferInstructionFlags, nullptr, 0);
    transfer.Transfer(value, "Base");
}

// Little-endian bytes built field by field.
struct ByteList
{
    Bytes bytes;
    ByteList& Int(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    ByteList& Float(float value)
    {
        std::uint32_t word;
        std::memcpy(&word, &value, 4);
        return Int(static_cast<std::int32_t>(word));
    }
    ByteList& Byte(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    ByteList& Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    ByteList& Text(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Pad();
    }
};
