#pragma once
// StatePacker: writes or reads the values a network view synchronises and the parameters of
// script remote procedure calls over a kit bit stream. With a fresh baseline it delta-encodes:
// each value is compared with the previous baseline and an unchanged one costs a single 0 bit.
// It never stops early: a failed read clears ReadOk and the caller decides what to apply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

class BitStream;

class StatePacker
{
public:
    // previous/previousLength: the baseline of the last state (none: null, 0). fresh: where this
    // state's baseline is appended (null: no delta encoding).
    StatePacker(BitStream& stream, std::vector<std::uint8_t>* fresh, const std::uint8_t* previous,
                std::size_t previousLength, bool reading);

    void Serialize(bool& value);
    void Serialize(std::uint8_t& value);
    void Serialize(std::int32_t& value);
    // A value within precision of its baseline counts as unchanged.
    void Serialize(float& value, float precision);
    void Serialize(Vector3f& value, float precision);
    void Serialize(Quaternionf& value, float precision);
    void Serialize(NetworkViewID& value);
    // Raw bytes at the current bit position; used without a baseline only.
    void SerializeBytes(std::uint8_t* bytes, std::size_t count);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool ReadOk() const { return m_ReadOk; }
    bool IsDelta() const { return m_Fresh != nullptr; }
    BitStream& GetStream() { return m_Stream; }

private:
    // The old value's bytes from the previous baseline (zeros beyond its end); the offset advances.
    void TakePrevious(void* out, std::size_t size);
    void AppendFresh(const void* bytes, std::size_t size);
    // The change flag: written when writing, read (a failure counts as 0) when reading.
    bool WriteOrReadFlag(bool changed);
    template <class T>
    void SerializeExact(T& value);

    BitStream& m_Stream;
    std::size_t m_PreviousOffset;
    const std::uint8_t* m_Previous;
    std::size_t m_PreviousLength;
    std::vector<std::uint8_t>* m_Fresh;
    bool m_Changed;
    bool m_Reading;
    bool m_ReadOk;
};

// The precisions of the observed components' values.
const float kPositionPrecision = 0.00001f;
const float kRotationPrecision = 0.0001f;
const float kAnimationPrecision = 0.01f;
