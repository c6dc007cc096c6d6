#pragma once
// The kit's byte stream: cooking writes a cooked mesh into one and mesh creation reads it back.
// Values are in the machine's byte order. A read that runs past the stream's end copies nothing,
// answers zero and marks the stream failed, so that a reader can tell a short stream from data.

#include <cstdint>

namespace PhysicsKit
{
class Stream
{
public:
    virtual ~Stream() {}

    virtual std::uint8_t ReadByte() = 0;
    virtual std::uint16_t ReadWord() = 0;
    virtual std::uint32_t ReadDword() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    virtual void ReadBuffer(void* destination, std::uint32_t size) = 0;

    virtual Stream& StoreByte(std::uint8_t value) = 0;
    virtual Stream& StoreWord(std::uint16_t value) = 0;
    virtual Stream& StoreDword(std::uint32_t value) = 0;
    virtual Stream& StoreFloat(float value) = 0;
    virtual Stream& StoreDouble(double value) = 0;
    virtual Stream& StoreBuffer(const void* source, std::uint32_t size) = 0;

    // Whether a read has run past the end since the stream was made.
    virtual bool HasFailed() const = 0;
};
} // namespace PhysicsKit
