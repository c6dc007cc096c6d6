/*
 * Packs floats, integers and unit quaternions into byte arrays with just the bits each item needs,
 * and unpacks them again. Each Pack method records the item count, sizes a zeroed array and writes
 * the items back to back through a BitCursor; unpacking first checks that the array is long
 * enough, then reads the same widths in the same order. Floats are stored as steps between the
 * smallest and largest value, integers as they are, and quaternions as three components plus a
 * header in 32 bits. Packing and unpacking share their decoding formulas, and a change to one side
 * must be made on the other.
 */
#include "Runtime/Filters/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// Gives 0 for 0 bits and 1023 for 10. The case of 32 is separate because shifting a 32-bit value
// by 32 is undefined.
std::uint32_t LowBitsMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// The exact byte count of count items of bits each. (A single-precision ceiling of the product
// undercounts once the product passes 2^24 bits, and the last item would then be written past
// the data.)
std::uint64_t ByteCount(std::uint64_t count, int bits)
{
    // Rounds up to whole bytes: 3 items of 10 bits are 30 bits, (30 + 7) / 8 = 4 bytes.
    return (count * static_cast<std::uint64_t>(bits) + 7) / 8;
}

// Moves through the bit stream from an item's first bit.
class BitCursor
{
public:
    explicit BitCursor(std::uint64_t bitPosition) : m_Position(bitPosition) {}

    // Stores the lowest bits first, splitting at byte borders: 10 bits from position 3 put 5 into
    // bits 3 to 7 of the first byte and 5 into bits 0 to 4 of the next. Bits are only ORed in, so
    // the target must be zero beforehand.
    void Write(std::uint8_t* data, std::uint32_t value, int bits)
    {
        // Without the mask, the surplus bits of a too large value would spill into the next item's
        // place in the last byte.
        value &= LowBitsMask(bits);
        for (int done = 0; done < bits;)
        {
            const int bit = static_cast<int>(m_Position & 7);
            const int step = std::min(8 - bit, bits - done);
            data[m_Position >> 3] |= static_cast<std::uint8_t>((value >> done) << bit);
            done += step;
            m_Position += static_cast<std::uint64_t>(step);
        }
    }

    // Mirrors Write. With 0 bits it touches no data and returns 0.
    std::uint32_t Read(const std::uint8_t* data, int bits)
    {
        std::uint32_t value = 0;
        for (int done = 0; done < bits;)
        {
            const int bit = static_cast<int>(m_Position & 7);
            const int step = std::min(8 - bit, bits - done);
            value |= static_cast<std::uint32_t>(data[m_Position >> 3] >> bit) << done;
            done += step;
            m_Position += static_cast<std::uint64_t>(step);
        }
        // The last byte may also have brought in the low bits of the following item; they are cut
        // off here.
        return value & LowBitsMask(bits);
    }

private:
    // Counted in bits from the lowest bit of byte 0; 64 bits wide, since item count times width
    // can pass 32 bits.
    std::uint64_t m_Position;
};

// trunc(v x maxValue) for v in [0, 1]; a NaN (range 0) gives 0, and products that a float rounds
// up beyond the largest 32-bit value saturate.
std::uint32_t QuantiseUnit(float v, std::uint32_t maxValue)
{
    // Written as a negated comparison so that a NaN lands here too.
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        v = 1.0f;
    const float scaled = v * static_cast<float>(maxValue);
    // As a float this constant is 2^32, and converting a float that large to 32 bits would be
    // undefined.
    if (scaled >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(scaled);
}

// Quantisation truncates; a value that already lies on the grid of decoded values (up to float
// rounding) keeps that grid point instead of dropping to the one below, so that unpacking and
// packing again gives the same items.
bool SameUpToRounding(float a, float b)
{
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance is relative to the larger magnitude; the 1e-30 floor keeps it from vanishing
    // near zero.
    return std::fabs(a - b) <= 8.0f * std::numeric_limits<float>::epsilon() * std::max(scale, 1e-30f);
}

// Maps 0 to -1 and the largest item to 1. Zero falls between two steps: with 10 bits, item 511
// gives 511 / 511.5 - 1, about -0.001.
float DecodeQuaternionField(std::uint32_t item, int bits)
{
    return static_cast<float>(static_cast<double>(item) / (static_cast<double>(LowBitsMask(bits)) * 0.5) - 1.0);
}

// One width serves all items: if the largest is 300, each takes 9 bits, and five items take 45
// bits or 6 bytes. If all values are 0 the width is 0 and no bytes are stored, but the item count
// still is.
template <class Value>
void PackIntValues(const Value* data, int count, std::uint32_t& numItems, std::uint8_t& bitSize,
                   std::vector<std::uint8_t>& bytes)
{
    std::uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<std::uint32_t>(largest, data[i]);
    // The fewest bits that hold the largest value: ceil(log2(largest + 1)), counted exactly.
    int bits = 0;
    // Testing bits < 32 first keeps the shift below the width of the type.
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;

    numItems = static_cast<std::uint32_t>(std::max(count, 0));
    bitSize = static_cast<std::uint8_t>(bits);
    bytes.assign(ByteCount(numItems, bits), 0);
    BitCursor cursor(0);
    for (int i = 0; i < count; ++i)
        cursor.Write(bytes.data(), data[i], bits);
}

// The caller must provide room for GetNumItems() values in out.
template <class Value>
bool UnpackIntValues(const PackedBitVectorInt& vector, const std::vector<std::uint8_t>& bytes, Value* out)
{
    if (!vector.IsValid())
        return false;
    BitCursor cursor(0);
    for (std::uint32_t i = 0; i < vector.GetNumItems(); ++i)
        out[i] = static_cast<Value>(cursor.Read(bytes.data(), vector.GetBitSize()));
    return true;
}

// The component after the dropped one, wrapping from 3 to 0, gets 9 bits, so that 3 header bits +
// 9 + 10 + 10 fill exactly 32.
int QuaternionFieldBits(int component, int dropped)
{
    return component == (dropped + 1) % 4 ? 9 : 10;
}
}  // namespace

// ---- Floats ---------------------------------------------------------------------------------

void PackedBitVectorFloat::PackFloats(const float* data, int count, int bitSize, bool adjustBitSize)
{
    // Starting from inverted infinities lets the first number set both limits. With no items the
    // range stays at minus infinity and the start at infinity.
    float largest = -std::numeric_limits<float>::infinity();
    float smallest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i)
    {
        if (largest < data[i])
            largest = data[i];
        if (smallest > data[i])
            smallest = data[i];
    }
    m_Range = largest - smallest;

    if (adjustBitSize)
    {
        // Here bitSize means precision per unit, and the range adds or removes bits: 8 bits with a
        // range of 10 add ceil(3.32) = 4 and give 12, while a range of 0.25 removes 2 and gives 6.
        const float widened = static_cast<float>(bitSize) + std::ceil(std::log2(m_Range));
        // Ranges of 0 or below widen by nothing they could use: no bits.
        bitSize = widened > 0.0f ? (widened < 32.0f ? static_cast<int>(widened) : 32) : 0;
    }
    bitSize = std::min(std::max(bitSize, 0), 32);
    m_BitSize = static_cast<std::uint8_t>(bitSize);
    m_Start = smallest;
    m_NumItems = static_cast<std::uint32_t>(std::max(count, 0));
    m_Data.assign(ByteCount(m_NumItems, bitSize), 0);

    // Equal values give a range of 0 and an infinite scale; 0 times infinity is a NaN, which
    // QuantiseUnit turns into item 0.
    const float scale = 1.0f / m_Range;
    const std::uint32_t maxValue = LowBitsMask(bitSize);
    // Steps per unit, computed just as in UnpackFloats, so that decoded() below predicts what
    // unpacking will return.
    const float divisor = static_cast<float>(maxValue) * scale;
    BitCursor cursor(0);
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t item = QuantiseUnit((data[i] - m_Start) * scale, maxValue);
        const auto decoded = [&](std::uint32_t q) { return static_cast<float>(q) / divisor + m_Start; };
        // Truncation may land one step low when the value is itself a decoded one. The step up is
        // taken only if the next item matches and this one does not, and never beyond the largest
        // item.
        if (item < maxValue && !SameUpToRounding(decoded(item), data[i]) && SameUpToRounding(decoded(item + 1), data[i]))
            ++item;
        cursor.Write(m_Data.data(), item, bitSize);
    }
}

// Guards reads of transferred data: widths above 32 do not fit the cursor's 32-bit value, and a
// short array would be read past its end. Surplus bytes are accepted.
bool PackedBitVectorFloat::IsValid() const
{
    return m_BitSize <= 32 && m_Data.size() >= ByteCount(m_NumItems, m_BitSize);
}

// Unpacks count items from start; a negative count means all the rest. Start may equal the item
// count, which leaves nothing to read. When it returns false, out is untouched.
bool PackedBitVectorFloat::UnpackFloats(float* out, int start, int count) const
{
    if (!IsValid() || start < 0 || static_cast<std::uint32_t>(start) > m_NumItems)
        return false;
    const std::uint64_t available = m_NumItems - static_cast<std::uint32_t>(start);
    if (count < 0)
    {
        // The remaining count must fit the int it is about to be stored in.
        if (available > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        count = static_cast<int>(available);
    }
    if (static_cast<std::uint64_t>(count) > available)
        return false;

    const std::uint32_t mask = LowBitsMask(m_BitSize);
    const float divisor = static_cast<float>(mask) * (1.0f / m_Range);
    // Items have equal widths, so any start is reached directly: item 10 at 12 bits begins at bit
    // 120.
    BitCursor cursor(static_cast<std::uint64_t>(start) * m_BitSize);
    for (int k = 0; k < count; ++k)
    {
        const std::uint32_t x = cursor.Read(m_Data.data(), m_BitSize);
        // Without bits there is nothing but the start (0 / 0 otherwise).
        out[k] = mask != 0 ? static_cast<float>(x) / divisor + m_Start : m_Start;
    }
    return true;
}

// Writing and reading share this body, so both visit the fields in the same order; moving a line
// changes the stored layout.
template <class TransferFunction>
void PackedBitVectorFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

// ---- Integers -------------------------------------------------------------------------------

void PackedBitVectorInt::PackInts(const std::uint32_t* data, int count)
{
    PackIntValues(data, count, m_NumItems, m_BitSize, m_Data);
}

void PackedBitVectorInt::PackInts(const std::uint16_t* data, int count)
{
    PackIntValues(data, count, m_NumItems, m_BitSize, m_Data);
}

bool PackedBitVectorInt::IsValid() const
{
    return m_BitSize <= 32 && m_Data.size() >= ByteCount(m_NumItems, m_BitSize);
}

bool PackedBitVectorInt::UnpackInts(std::uint32_t* out) const
{
    return UnpackIntValues(*this, m_Data, out);
}

// Keeps only the low 16 bits of each item, so 65541 would come out as 5.
bool PackedBitVectorInt::UnpackInts(std::uint16_t* out) const
{
    return UnpackIntValues(*this, m_Data, out);
}

template <class TransferFunction>
void PackedBitVectorInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

// ---- Quaternions ----------------------------------------------------------------------------

void PackedBitVectorQuat::PackQuats(const Quaternionf* data, int count)
{
    // Expects unit quaternions: the dropped component is not stored, and unpacking rebuilds it
    // from the unit length.
    m_NumItems = static_cast<std::uint32_t>(std::max(count, 0));
    m_Data.assign(ByteCount(m_NumItems, 32), 0);
    BitCursor cursor(0);
    for (int i = 0; i < count; ++i)
    {
        const Quaternionf& q = data[i];
        int dropped = 0;
        // Dropping the largest magnitude keeps the square root in UnpackQuats well conditioned. On
        // a tie the lower index is dropped.
        for (int k = 1; k < 4; ++k)
        {
            if (std::fabs(q[k]) > std::fabs(q[dropped]))
                dropped = k;
        }
        // Bits 0 and 1 hold the dropped index, bit 2 its sign: index 3 with a negative value gives
        // 7.
        const std::uint32_t header = static_cast<std::uint32_t>(dropped) | (q[dropped] < 0.0f ? 4u : 0u);
        cursor.Write(m_Data.data(), header, 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const int bits = QuaternionFieldBits(k, dropped);
            // Components from -1 to 1 are moved to 0 to 1 first. For (0, 0, 0, 1), component 3 is
            // dropped, component 0 becomes 255 of 511 and the other two 511 of 1023.
            std::uint32_t item = QuantiseUnit((q[k] + 1.0f) * 0.5f, LowBitsMask(bits));
            if (item < LowBitsMask(bits) && !SameUpToRounding(DecodeQuaternionField(item, bits), q[k]) &&
                SameUpToRounding(DecodeQuaternionField(item + 1, bits), q[k]))
                ++item;
            cursor.Write(m_Data.data(), item, bits);
        }
    }
}

bool PackedBitVectorQuat::IsValid() const
{
    return m_Data.size() >= ByteCount(m_NumItems, 32);
}

bool PackedBitVectorQuat::UnpackQuats(Quaternionf* out) const
{
    if (!IsValid())
        return false;
    BitCursor cursor(0);
    for (std::uint32_t i = 0; i < m_NumItems; ++i)
    {
        const std::uint32_t header = cursor.Read(m_Data.data(), 3);
        const int dropped = static_cast<int>(header & 3u);
        Quaternionf q;
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const int bits = QuaternionFieldBits(k, dropped);
            q[k] = DecodeQuaternionField(cursor.Read(m_Data.data(), bits), bits);
            sum += q[k] * q[k];
        }
        // Three stored components of a unit quaternion square to at most 3/4; damaged data may
        // exceed 1, which would leave no real fourth component.
        q[dropped] = std::sqrt(std::max(1.0f - sum, 0.0f));
        // The root is never negative, so the sign comes from the header.
        if ((header & 4u) != 0)
            q[dropped] = -q[dropped];
        out[i] = q;
    }
    return true;
}

template <class TransferFunction>
void PackedBitVectorQuat::Transfer(TransferFunction& transfer)
{
    // No width is stored, as every quaternion takes 32 bits.
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}

// The Transfer templates are defined in this source file, so each transfer type used elsewhere
// needs its instantiation here to link.
#define INSTANTIATE_PACKED_TRANSFERS(Class)                                                                 \
    template void Class::Transfer(TypeTreeTransfer&);                                                       \
    template void Class::Transfer(BinaryWriteTransfer&);                                                    \
    template void Class::Transfer(BinaryReadTransfer&);                                                     \
    template void Class::Transfer(PPtrRemapTransfer&);

INSTANTIATE_PACKED_TRANSFERS(PackedBitVectorFloat)
INSTANTIATE_PACKED_TRANSFERS(PackedBitVectorInt)
INSTANTIATE_PACKED_TRANSFERS(PackedBitVectorQuat)
