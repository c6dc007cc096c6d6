#pragma once
// Small operations over the transfers for code that does not use transfers itself: one object's
// serialized state to and from a byte array, copying it onto another object, building an object's
// type tree, and the two reference walks (collecting what an object reaches through strong
// references; rewriting references through a translation table).

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

class Object;
class TypeTree;

// Reads the object's serialized state from bytes; false (and "Error while reading serialized
// data." when the read ran past the end) when the data was corrupt.
bool ReadObjectFromVector(Object& object, const std::vector<std::uint8_t>& bytes,
                          TransferInstructionFlags options = kNoTransferInstructionFlags);
// Replaces the array's content with the object's serialized state; false (and "Error while
// writing serialized data.") when the write failed.
bool WriteObjectToVector(Object& object, std::vector<std::uint8_t>& bytes,
                         TransferInstructionFlags options = kNoTransferInstructionFlags);
// Gives destination the source's serialized state (references as instance IDs), resets it to the
// unloaded state and wakes it with mode 4.
void CopySerialized(Object& source, Object& destination);
void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags options = kNoTransferInstructionFlags);

// (from, to) instance-ID pair of a remap table.
typedef std::pair<std::int32_t, std::int32_t> InstanceIDPair;

// Collects into a set every object reached through references whose meta flags carry
// kStrongPPtrMask, each object once; calling Remap(id, kStrongPPtrMask) collects that object and
// everything reachable from it. The walk keeps its own list of objects still to visit, so long
// chains of references do not deepen the call stack.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<std::int32_t>& collected);
    int Remap(int instanceID, TransferMetaFlags metaFlags) override;

private:
    std::set<std::int32_t>* m_Collected;
    std::vector<Object*> m_Pending;
    bool m_Walking;
};

// Rewrites references through a table of (from, to) pairs sorted by from.
class RemapFunctorVectorMap : public GenerateIDFunctor
{
public:
    enum
    {
        // A reference not in the table is cleared unless a file holds its object.
        kClearUnmappedRuntimeReferences = 0x1,
        // Fields with kClearOnRemapMask are cleared.
        kClearFlaggedReferences = 0x4,
    };

    RemapFunctorVectorMap(const InstanceIDPair* table, size_t count, std::uint32_t flags);
    int Remap(int instanceID, TransferMetaFlags metaFlags) override;

private:
    const InstanceIDPair* m_Table;
    size_t m_Count;
    std::uint32_t m_Flags;
};

// Rewrites every reference the object holds through the table (sorted by from).
void RemapObjectReferences(Object& object, const InstanceIDPair* table, size_t count, std::uint32_t flags);
