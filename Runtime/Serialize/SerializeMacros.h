#pragma once
// How a class makes itself serializable: one line in the class body, one templated transfer
// routine and one line in its source file.
//
//   // Foo.h
//   class Foo : public Bar
//   {
//       REGISTER_DERIVED_CLASS(Foo, Bar, 42)
//       DECLARE_OBJECT_SERIALIZE()
//   public:
//       ...
//   };
//
//   // Foo.cpp
//   #include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
//   template <class TransferFunction>
//   void Foo::Transfer(TransferFunction& transfer)
//   {
//       Super::Transfer(transfer);                    // the base class's fields first
//       transfer.Transfer(m_Speed, "m_Speed");
//       transfer.Transfer(m_Target, "m_Target", kStrongPPtrMask);
//   }
//   IMPLEMENT_OBJECT_SERIALIZE(Foo)                   // after the routine
//
// The routine visits the fields in the same order for every transfer kind. The macro declares
// Foo::Transfer and the four transfer slots of Object; IMPLEMENT_OBJECT_SERIALIZE defines the
// slots (the type tree wraps the fields in a root node "Base" of type "Foo") and instantiates the
// routine for the four kinds, so subclasses in other files can call Super::Transfer.

class TypeTreeTransfer;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;

#define DECLARE_OBJECT_SERIALIZE()                                                                          \
public:                                                                                                     \
    template <class TransferFunction>                                                                       \
    void Transfer(TransferFunction& transfer);                                                              \
    void WriteTypeTree(TypeTreeTransfer& transfer) override;                                                \
    void WriteBinary(BinaryWriteTransfer& transfer) override;                                               \
    void ReadBinary(BinaryReadTransfer& transfer) override;                                                 \
    void RemapPPtrs(PPtrRemapTransfer& transfer) override;                                                  \
                                                                                                            \
private:
