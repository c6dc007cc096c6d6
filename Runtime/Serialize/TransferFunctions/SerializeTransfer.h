/*
 * Lets one templated Transfer routine serve four walks over a class's fields: describing them,
 * writing them, reading them and remapping their references. The macro defines one member function
 * per transfer kind, and each hands its transfer to that same routine, so the field order is
 * written down once.
 */
#pragma once
// What a serializable class's source file includes: the four transfer kinds and the macro that
// defines its transfer slots (see Runtime/Serialize/SerializeMacros.h).

#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

// Use this at namespace scope in the source file that defines the class's Transfer template,
// because the explicit instantiations need that definition. WriteTypeTree opens the "Base" node
// before the fields: with no node active, the first field would itself take the root. Closing it
// leaves no node active.
#define IMPLEMENT_OBJECT_SERIALIZE(x)                                                                       \
    void x::WriteTypeTree(TypeTreeTransfer& transfer)                                                       \
    {                                                                                                       \
        transfer.BeginTransfer("Base", x::GetClassStringStatic(), this, kNoTransferFlags);                  \
        Transfer(transfer);                                                                                 \
        transfer.EndTransfer();                                                                             \
    }                                                                                                       \
    void x::WriteBinary(BinaryWriteTransfer& transfer) { Transfer(transfer); }                              \
    void x::ReadBinary(BinaryReadTransfer& transfer) { Transfer(transfer); }                                \
    void x::RemapPPtrs(PPtrRemapTransfer& transfer) { Transfer(transfer); }                                 \
    template void x::Transfer(TypeTreeTransfer&);                                                           \
    template void x::Transfer(BinaryWriteTransfer&);                                                        \
    template void x::Transfer(BinaryReadTransfer&);                                                         \
    template void x::Transfer(PPtrRemapTransfer&);
