#pragma once
// Test support: a kit stream over a byte vector, written at its end and read from a position;
// reads past the end copy nothing and mark it failed.

#include "Platform/PhysicsKit/PhysicsKitStream.h"

#include <cstring>
#include <vector>

namespace PhysicsKitTest
{
using PhysicsKit::Stream;

// A stream over a byte vector; reads past the end fail.
class ByteStream : public Stream
{
public:
    std::uint8_t ReadByte() override { return Read<std::uint8_t>(); }
    std::uint16_t ReadWord() override { return Read<std::uint16_t>(); }
    std::uint32_t ReadDword() override { return Read<std::uint32_t>(); }
    float ReadFloat() override { return Read<float>(); }
    double ReadDouble() override { return Read<double>(); }
    void ReadBuffer(void* destination, std::uint32_t size) override
    {
        if (size > bytes.size() - position)
        {
            failed = true;
            return;
        }
        std::memcpy(destination, bytes.data() + position, size);
        position += size;
    }
    Stream& StoreByte(std::uint8_t value) override { return StoreBuffer(&value, 1); }
    Stream& StoreWord(std::uint16_t value) override { return StoreBuffer(&value, 2); }
    Stream& StoreDword(std::uint32_t value) override { return StoreBuffer(&value, 4); }
    Stream& StoreFloat(float value) override { return StoreBuffer(&value, 4); }
    Stream& StoreDouble(double value) override { return StoreBuffer(&value, 8); }
    Stream& StoreBuffer(const void* source, std::uint32_t size) override
    {
        const std::uint8_t* p = static_cast<const std::uint8_t*>(source);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    bool HasFailed() const override { return failed; }

    template <class T>
    T Read()
    {
        T value = T();
        ReadBuffer(&value, sizeof(T));
        return value;
    }

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    bool failed = false;
};

} // namespace PhysicsKitTest
