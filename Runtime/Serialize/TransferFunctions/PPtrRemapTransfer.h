#pragma once
// PPtrRemapTransfer: runs a class's transfer routine visiting only its object references, passing
// each through a GenerateIDFunctor with the meta flags in force (a stack: nested structures add
// theirs), and optionally storing the functor's answer back. Every other field is a no-op.
// The stack lives in the frame arena, so a remap transfer is used on the main thread within one
// frame.

#include <cstdint>

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferNamedFields.h"
#include "Runtime/Utilities/BlockArena.h"

class GenerateIDFunctor
{
public:
    // The instance ID to store in place of instanceID.
    virtual int Remap(int instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};

class PPtrRemapTransfer : public TransferNamedFields<PPtrRemapTransfer>
{
public:
    // The functor is assigned with SetIDFunctor before use.
    PPtrRemapTransfer(TransferInstructionFlags options, bool writeBack);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    TransferInstructionFlags GetFlags() const { return m_Options; }
    bool IsWritingBack() const { return m_WriteBack; }

    void SetIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetIDFunctor() const { return m_Functor; }

    // Pushes flags OR the current top; popping restores the entry below.
    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const { return m_CurrentFlags; }

    // Field operations used by class routines: structures with flags push them around their
    // fields; scalars are skipped.
    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags flags = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            return;
        if (flags != kNoTransferFlags)
            PushMetaFlag(flags);
        SerializeTraits<T>::Transfer(data, *this);
        if (flags != kNoTransferFlags)
            PopMetaFlag();
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags flags = kNoTransferFlags)
    {
        Transfer(data, name, flags);
    }
    void TransferUntypedBlockSize(std::uint32_t&, const char* = "", TransferMetaFlags = kNoTransferFlags) {}
    void TransferUntypedBlockBytes(std::uint32_t, void*) {}
    void Align() {}
    void SetVersion(int) {}
    void AddMetaFlag(TransferMetaFlags) {}

    // Operations the serialize traits call.
    template <class T>
    void TransferBasicData(T&)
    {
    }
    template <class String>
    void TransferStringData(String&)
    {
    }
    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        if constexpr (SerializeTraits<Element>::kIsBasicType)
            return;
        for (Element& element : data)
            Transfer(element, "data");
    }
    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        for (auto& entry : data)
        {
            // Keys are never rewritten; a reference key is passed to the functor as read.
            typename Map::key_type key = entry.first;
            Transfer(key, "first");
            Transfer(entry.second, "second");
        }
    }
    template <class Reference>
    void TransferPPtr(Reference& data)
    {
        const int remapped = m_Functor->Remap(data.GetInstanceID(), m_CurrentFlags);
        if (m_WriteBack)
            data.SetInstanceID(remapped);
    }

private:
    GenerateIDFunctor* m_Functor;
    FrameArenaVector<TransferMetaFlags> m_MetaFlagStack;
    TransferMetaFlags m_CurrentFlags;
    TransferInstructionFlags m_Options;
    bool m_WriteBack;
};
