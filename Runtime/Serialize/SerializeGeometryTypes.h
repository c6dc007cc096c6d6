/*
 * Teaches the serializer the renderers' geometry types by specializing SerializeTraits, so one
 * templated routine per type serves every transfer kind. Each routine hands its members to the
 * transfer by reference in a fixed order, and that order is the stored layout. Byte colours and
 * layer masks go through a temporary instead: the value is copied in, transferred and copied back,
 * so the same code works whether the transfer reads or writes.
 */
#pragma once
// How the geometry value types of the renderers are transferred: boxes as centre then extent,
// matrices as sixteen floats "e00".."e33" (row then column), rectangles as x, y, width, height and
// byte colours as one packed 32-bit "rgba" (bytes r, g, b, a).

#include <cstring>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeMathTypes.h"

template <>
struct SerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kIsBasicType = false;
    // Two vectors at 12 bytes each, the minimum that the Vector3f traits state.
    static constexpr std::uint32_t kMinimumSerializedSize = 24;
    template <class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

template <>
struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 64;
    template <class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        // Row 2, column 3 takes name 2 * 4 + 3 = 11, which is "e23". Going through Get keeps the
        // stored order independent of how the matrix lays out its elements in memory.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

template <>
struct SerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 16;
    template <class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template <>
struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 4;
    template <class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        // r=1, g=2, b=3, a=4 pack to 0x04030201, which little-endian storage turns into the bytes
        // 1, 2, 3, 4.
        std::uint32_t packed = std::uint32_t(data.r) | std::uint32_t(data.g) << 8 | std::uint32_t(data.b) << 16 |
                               std::uint32_t(data.a) << 24;
        transfer.Transfer(packed, "rgba");
        // A reading transfer has replaced packed by now and a writing one has left it alone, so
        // this either takes in the new colour or restores the same one. Each cast keeps the low 8
        // bits of the shifted word.
        data = ColorRGBA32(std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16),
                           std::uint8_t(packed >> 24));
    }
};

// A layer mask as stored: a "BitField" node with one child "m_Bits".
struct BitField
{
    std::uint32_t m_Bits = 0xffffffffu;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Transfers a plain mask through its stored form.
template <class TransferFunction>
void TransferBitField(TransferFunction& transfer, std::uint32_t& mask, const char* name, std::uint32_t flags = 0)
{
    BitField field;
    // The caller's mask goes in first, so a transfer that does not change the field gives the same
    // mask back.
    field.m_Bits = mask;
    transfer.Transfer(field, name, flags);
    mask = field.m_Bits;
}
