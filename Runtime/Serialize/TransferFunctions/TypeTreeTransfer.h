/*
 * Each field becomes a node opened by BeginTransfer, filled in by the operation its serialize
 * traits call, and closed by EndTransfer. Scalars only record their size, while strings, arrays
 * and maps describe a count and one sample element. Those shapes have to match what the binary
 * transfers store, including where alignment follows. The caller's root node is filled in place
 * and must outlive the transfer.
 */
#pragma once
// TypeTreeTransfer: runs a class's transfer routine to describe its fields as a type tree (name,
// type name, byte size, meta flags, numbering, place in the object) instead of moving data.

#include <cstdint>
#include <utility>

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferNamedFields.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeTransfer : public TransferNamedFields<TypeTreeTransfer>
{
public:
    // objectStart and objectSize locate the object in memory (byte positions); null start when
    // the tree describes no live object.
    TypeTreeTransfer(TypeTree& root, TransferInstructionFlags options, void* objectStart, std::uint32_t objectSize);

    // These are compile-time constants, so a class routine can drop whole branches for this kind;
    // both reading and writing are false because no field data moves.
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    TransferInstructionFlags GetFlags() const { return m_Options; }

    // Node operations.
    void BeginTransfer(const char* name, const char* typeName, void* address, TransferMetaFlags flags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, void* sizeAddress, TransferMetaFlags flags);
    void EndArrayTransfer();
    void Align();
    void SetVersion(int version);
    // Adds flags to the node being filled (type-wide flags of a structure's own node).
    void AddMetaFlag(TransferMetaFlags flags);
    // Null before the root is opened and again after it is closed.
    TypeTree* GetActiveNode() { return m_ActiveNode; }

    // Field operations used by class routines.
    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), flags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                TransferMetaFlags flags = kNoTransferFlags)
    {
        // The address of the caller's own variable is what lets the node record an offset inside
        // the object.
        BeginTransfer(name, typeName, &data, flags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    void TransferUntypedBlockSize(std::uint32_t& size, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferUntypedBlockBytes(std::uint32_t count, void* buffer);

    // Operations the serialize traits call.
    template <class T>
    void TransferBasicData(T&)
    {
        // Needs an open node, and replaces the 0 that BeginTransfer stored there.
        m_ActiveNode->m_ByteSize = sizeof(T);
    }
    template <class String>
    void TransferStringData(String& data)
    {
        std::int32_t size = static_cast<std::int32_t>(data.size());
        // The count is a local copy, so its node gets no position inside the object. The hide flag
        // is inherited by "size" and "data".
        BeginArrayTransfer("Array", "Array", &size, kHideInEditorMask);
        char element = 0;
        Transfer(element, "data");
        EndArrayTransfer();
        Align();
    }
    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        std::int32_t size = static_cast<std::int32_t>(data.size());
        BeginArrayTransfer("Array", "Array", &size, kNoTransferFlags);
        // A default-constructed sample gives the element's layout even when the container is
        // empty, and only once however many elements it holds. The element type must not contain
        // an array of itself at any depth, or the description would never end.
        Element element = Element();
        Transfer(element, "data");
        EndArrayTransfer();
        // The same condition as in BinaryWriteTransfer::TransferSTLStyleArray; the two must change
        // together, or the tree would describe a different alignment from the bytes written.
        if (SerializeTraits<Element>::kIsBasicType && sizeof(Element) == 1)
            Align();
    }
    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        std::int32_t size = static_cast<std::int32_t>(data.size());
        BeginArrayTransfer("Array", "Array", &size, kNoTransferFlags);
        // The map's own value type has a const key, so a pair with a plain key serves as the
        // sample.
        std::pair<typename Map::key_type, typename Map::mapped_type> element;
        Transfer(element, "data");
        EndArrayTransfer();
    }
    template <class Reference>
    void TransferPPtr(Reference&)
    {
        // Zero placeholders suffice, since only the layout matters: 4 + 4 = 8 bytes, the two words
        // BinaryWriteTransfer::TransferPPtr writes.
        std::int32_t fileID = 0;
        std::int32_t pathID = 0;
        TransferWithTypeString(fileID, "m_FileID", "SInt32", kHideInEditorMask);
        TransferWithTypeString(pathID, "m_PathID", "SInt32", kHideInEditorMask);
    }

    // True from TransferUntypedBlockSize until TransferUntypedBlockBytes is called.
    bool IsTypelessDataPending() const { return m_TypelessDataPending; }

private:
    TypeTree* m_Root;
    TypeTree* m_ActiveNode;
    TransferInstructionFlags m_Options;
    char* m_ObjectStart;
    std::uint32_t m_ObjectSize;
    // Number for the next numbered node, counted across the whole tree in the order nodes are
    // opened.
    std::int32_t m_NextIndex;
    bool m_TypelessDataPending;
};
