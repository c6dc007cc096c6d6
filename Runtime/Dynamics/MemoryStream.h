#pragma once
// The kit stream over a growable block of memory: cooking writes a mesh into an empty one, mesh
// creation reads it back from the start. Reads end at the written length (the bytes beyond it are
// only growth room); a read past it copies nothing and marks the stream failed.

#include "Platform/PhysicsKit/PhysicsKitStream.h"

#include <cstdint>

class MemoryStream : public PhysicsKit::Stream
{
public:
    // With data: reads that block of size bytes (not owned). Without: owns a block of size bytes,
    // empty.
    MemoryStream(const std::uint8_t* data, std::uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::uint8_t ReadByte() override { return ReadValue<std::uint8_t>(); }
    std::uint16_t ReadWord() override { return ReadValue<std::uint16_t>(); }
    std::uint32_t ReadDword() override { return ReadValue<std::uint32_t>(); }
    float ReadFloat() override { return ReadValue<float>(); }
    double ReadDouble() override { return ReadValue<double>(); }
    void ReadBuffer(void* destination, std::uint32_t size) override;

    Stream& StoreByte(std::uint8_t value) override { return StoreBuffer(&value, sizeof(value)); }
    Stream& StoreWord(std::uint16_t value) override { return StoreBuffer(&value, sizeof(value)); }
    Stream& StoreDword(std::uint32_t value) override { return StoreBuffer(&value, sizeof(value)); }
    Stream& StoreFloat(float value) override { return StoreBuffer(&value, sizeof(value)); }
    Stream& StoreDouble(double value) override { return StoreBuffer(&value, sizeof(value)); }
    Stream& StoreBuffer(const void* source, std::uint32_t size) override;

    bool HasFailed() const override { return m_Failed; }

    std::uint32_t GetReadPosition() const { return m_ReadPosition; }
    std::uint32_t GetWritePosition() const { return m_WritePosition; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    const std::uint8_t* GetBuffer() const { return m_Buffer; }
    // Reads start again from the first byte; a failure is forgotten.
    void Rewind();

private:
    template <class T>
    T ReadValue()
    {
        T value = T();
        ReadBuffer(&value, sizeof(value));
        return value;
    }

    bool m_OwnsBuffer;
    bool m_Failed;
    std::uint32_t m_ReadPosition;
    std::uint32_t m_WritePosition;
    std::uint32_t m_Capacity;
    std::uint8_t* m_Buffer;
};
