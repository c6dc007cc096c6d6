/*
 * Gives the small vector, quaternion and float colour types their SerializeTraits, so that
 * containers and structures can hold them like any other value. Each routine flags the type's
 * node, then passes the components by reference, and a read fills the same members that a write
 * stores. The order of the calls is the stored layout, so reordering them would make existing data
 * load into the wrong components.
 */
#pragma once
// How the math value types are transferred: their components in order as floats, in a node named
// after the type that carries kCompactValueNodeFlag.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Marks the own node of a small value type in type trees; no transfer acts on it.
enum { kCompactValueNodeFlag = 0x2000 };

template <>
struct SerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kIsBasicType = false;
    // Three floats of 4 bytes. The sizes below follow the same sum and must change together with
    // the list of components.
    static constexpr std::uint32_t kMinimumSerializedSize = 12;
    template <class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        // The flag is meant for the vector's own node, not for a component, so it is added before
        // the first component is transferred.
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <>
struct SerializeTraits<Quaternionf>
{
    static const char* GetTypeString() { return "Quaternionf"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 16;
    template <class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        // The scalar part goes last: an identity rotation is stored as 0, 0, 0, 1.
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kIsBasicType = false;
    // With 100 bytes of data left, a stored count above 100 / 8 = 12 of these vectors can be
    // refused.
    static constexpr std::uint32_t kMinimumSerializedSize = 8;
    template <class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <>
struct SerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 16;
    template <class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<ColorRGBAf>
{
    // ColorRGBA32 uses the same type name but is stored as one 4-byte "rgba" child. In a type tree
    // the children, not the name, tell the two forms apart.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 16;
    template <class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};
