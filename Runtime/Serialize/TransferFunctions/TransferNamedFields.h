/*
 * Gives class routines fixed names for scalar and string fields and hands each call to the derived
 * transfer through a compile-time cast, without a virtual call. Two operations pass a type name of
 * their own, because their C++ type is shared with an operation that takes its name from the
 * traits.
 */
#pragma once
// The named field operations every transfer kind offers class routines, one per scalar type name
// of the binary encoding; they forward to the kind's generic Transfer.

#include <cstdint>

#include "Runtime/Serialize/SerializationMetaFlags.h"

template <class Derived>
class TransferNamedFields
{
public:
    void TransferFloat(float& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }
    // "int" (also enumerations stored as int).
    void TransferInt(std::int32_t& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }
    // The C++ type is the same as in TransferInt, so the traits cannot tell them apart. The
    // explicit name reaches the type tree node, while BinaryWriteTransfer ignores it.
    void TransferSInt32(std::int32_t& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().TransferWithTypeString(data, name, "SInt32", flags);
    }
    void TransferUInt32(std::uint32_t& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }
    void TransferUnsignedInt(std::uint32_t& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().TransferWithTypeString(data, name, "unsigned int", flags);
    }
    // No alignment is requested here after a one-byte value.
    void TransferBool(bool& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }
    void TransferChar(char& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }
    void TransferUInt8(std::uint8_t& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }
    template <class String>
    void TransferString(String& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        Self().Transfer(data, name, flags);
    }

private:
    // Valid only when Derived is the class that inherits from TransferNamedFields<Derived>;
    // static_cast checks nothing at run time.
    Derived& Self() { return static_cast<Derived&>(*this); }
};
