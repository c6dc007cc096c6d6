/*
 * Wraps each transfer kind in a single call that sets up the cache, transfer or functor it needs
 * on the stack. Copying an object chains the byte-array write and read, so the source's state is
 * complete in memory before the destination changes. The reference walks instead give a functor to
 * PPtrRemapTransfer: one only gathers IDs, the other has its answers stored back. All of them end
 * in the class's own transfer routine.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

bool ReadObjectFromVector(Object& object, const std::vector<std::uint8_t>& bytes, TransferInstructionFlags options)
{
    // The cache only reads from the array.
    MemoryCacher cache(const_cast<std::vector<std::uint8_t>&>(bytes));
    CacheBlockReader reader;
    reader.Start(cache, 0, static_cast<std::uint32_t>(bytes.size()));
    BinaryReadTransfer transfer(reader, options);
    object.ReadBinary(transfer);
    // Two separate failures are told apart: a position past the end logs an error, while a failure
    // flagged by the transfer only returns false. Fields already read are not rolled back.
    const bool failed = transfer.HasFailed();
    const std::uint32_t end = reader.Finish();
    if (end > bytes.size())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return !failed;
}

bool WriteObjectToVector(Object& object, std::vector<std::uint8_t>& bytes, TransferInstructionFlags options)
{
    bytes.clear();
    MemoryCacher cache(bytes);
    CacheBlockWriter writer;
    writer.Start(cache);
    BinaryWriteTransfer transfer(writer, options, BinaryWriteTransfer::kDefaultTargetPlatform);
    object.WriteBinary(transfer);
    // Taken before Finish, then compared with the array's final size: after a write that ends at
    // position 20, the array must hold exactly 20 bytes.
    const std::uint32_t end = writer.GetPosition();
    if (!writer.Finish() || end != bytes.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

void CopySerialized(Object& source, Object& destination)
{
    std::vector<std::uint8_t> bytes;
    WriteObjectToVector(source, bytes, kNoTransferInstructionFlags);
    ReadObjectFromVector(destination, bytes, kNoTransferInstructionFlags);
    // The reset comes after the read and before Awake, so the object wakes with its new fields
    // already in place.
    destination.ResetToUnloadedState();
    destination.Awake(4);
}

void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags options)
{
    // Starts from a blank node because BeginTransfer does not clear the root's children, version
    // or byte position. Without type information the size is 0, and no field gets a position.
    tree = TypeTree();
    const Object::RTTI* rtti = Object::FindClassRTTI(object.GetClassID());
    const std::uint32_t size = rtti != nullptr ? static_cast<std::uint32_t>(rtti->size) : 0;
    TypeTreeTransfer transfer(tree, options, &object, size);
    object.WriteTypeTree(transfer);
}

IDCollectorFunctor::IDCollectorFunctor(std::set<std::int32_t>& collected)
    : m_Collected(&collected), m_Walking(false)
{
}

int IDCollectorFunctor::Remap(int instanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    // Resolved before the insert, so an ID that names no object never enters the set.
    Object* object = ResolveInstanceIDAs(instanceID, Object::GetClassIDStatic());
    if (object == nullptr)
        return instanceID;
    // This stops cycles. An ID the caller put in the set beforehand also counts as visited, and
    // its references are not followed.
    if (!m_Collected->insert(instanceID).second)
        return instanceID;

    // Objects found while visiting another one wait in the list; only the outermost call walks it.
    m_Pending.push_back(object);
    // If A refers to B and B back to A, visiting A queues B and returns here; the outer loop then
    // visits B, whose reference to A is already collected.
    if (m_Walking)
        return instanceID;
    m_Walking = true;
    while (!m_Pending.empty())
    {
        Object* next = m_Pending.back();
        // Removed before the visit, because nested calls append to the same list.
        m_Pending.pop_back();
        PPtrRemapTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetIDFunctor(this);
        next->RemapPPtrs(transfer);
    }
    m_Walking = false;
    return instanceID;
}

RemapFunctorVectorMap::RemapFunctorVectorMap(const InstanceIDPair* table, size_t count, std::uint32_t flags)
    : m_Table(table), m_Count(count), m_Flags(flags)
{
}

int RemapFunctorVectorMap::Remap(int instanceID, TransferMetaFlags metaFlags)
{
    // The order of the tests is the priority: clearing beats kDontRemapMask, which in turn skips
    // the table and both rules for unmapped references.
    if ((metaFlags & kClearOnRemapMask) != 0 && (m_Flags & kClearFlaggedReferences) != 0)
        return 0;
    if ((metaFlags & kDontRemapMask) != 0)
        return instanceID;

    const InstanceIDPair* end = m_Table + m_Count;
    // With (10, 50) and (20, 60), ID 20 gives 60, while ID 15 lands on the entry for 20, fails the
    // equality test and counts as unmapped. An unsorted table would miss entries.
    const InstanceIDPair* found = std::lower_bound(
        m_Table, end, instanceID, [](const InstanceIDPair& entry, int id) { return entry.first < id; });
    if (found != end && found->first == instanceID)
        return found->second;

    if ((metaFlags & kClearUnmappedMask) != 0)
        return 0;
    if ((m_Flags & kClearUnmappedRuntimeReferences) != 0)
    {
        // Only objects that a file holds survive outside the table.
        PersistentManager* manager = GetPersistentManager();
        // Without a manager no file can vouch for the object, so the reference is cleared.
        if (manager == nullptr || manager->InstanceIDToPathName(instanceID).empty())
            return 0;
    }
    return instanceID;
}

void RemapObjectReferences(Object& object, const InstanceIDPair* table, size_t count, std::uint32_t flags)
{
    RemapFunctorVectorMap functor(table, count, flags);
    // True makes the transfer store each answer in the object; otherwise the lookups would have no
    // effect.
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetIDFunctor(&functor);
    object.RemapPPtrs(transfer);
}
