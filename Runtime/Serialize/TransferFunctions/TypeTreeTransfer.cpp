/*
 * Builds the tree by keeping one active node: beginning a field adds a child and makes it active,
 * and ending it returns to the father. Sizes and the alignment marker travel upwards when a node
 * closes, while meta flags travel downwards when one opens. Begin and end calls must therefore be
 * strictly paired.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, TransferInstructionFlags options, void* objectStart,
                                   std::uint32_t objectSize)
    : m_Root(&root), m_ActiveNode(nullptr), m_Options(options), m_ObjectStart(static_cast<char*>(objectStart)),
      m_ObjectSize(objectSize), m_NextIndex(0), m_TypelessDataPending(false)
{
}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, void* address, TransferMetaFlags flags)
{
    TypeTree* node;
    if (m_ActiveNode != nullptr)
    {
        node = &m_ActiveNode->AddChild();
        // A child inherits its father's flags, but not the marker left there by an earlier aligned
        // sibling, which says nothing about this child.
        node->m_MetaFlag = (flags | m_ActiveNode->m_MetaFlag) & ~static_cast<TransferMetaFlags>(kAnyChildUsesAlignBytesFlag);
    }
    else
    {
        node = m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = flags;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // Since flags are inherited, the fields below an unnumbered node are unnumbered too. Skipped
    // nodes use up no number: the root gets 0 and the next numbered node 1.
    if ((node->m_MetaFlag & kUnnumberedNodeMask) != 0 && (m_Options & kSkipUnnumberedNodes) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    m_ActiveNode = node;

    char* const position = static_cast<char*>(address);
    // Temporaries and separately allocated values fall outside this half-open range and keep the
    // position -1 of a new node.
    if (m_ObjectStart != nullptr && position != nullptr && position >= m_ObjectStart &&
        position < m_ObjectStart + m_ObjectSize)
        node->m_BytePosition = static_cast<std::int32_t>(position - m_ObjectStart);
    node->m_DirectPtr = address;
}

void TypeTreeTransfer::EndTransfer()
{
    TypeTree* const closed = m_ActiveNode;
    TypeTree* const father = closed->m_Father;
    m_ActiveNode = father;
    if (father == nullptr)
        return;
    // One variable-sized child makes the father variable for good. Three 4-byte children give 0 +
    // 4 + 4 + 4 = 12.
    if (father->m_ByteSize == -1 || closed->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += closed->m_ByteSize;
    if ((closed->m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        father->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, void* sizeAddress,
                                          TransferMetaFlags flags)
{
    BeginTransfer(name, typeName, nullptr, flags);
    m_ActiveNode->m_IsArray = 1;
    std::int32_t* const size = static_cast<std::int32_t*>(sizeAddress);
    BeginTransfer("size", "SInt32", size, kNoTransferFlags);
    m_ActiveNode->m_ByteSize = 4;
    EndTransfer();
}

void TypeTreeTransfer::EndArrayTransfer()
{
    // Overrides the sum of the count and one sample element, and must happen before closing so
    // that the father becomes variable too.
    m_ActiveNode->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeTransfer::Align()
{
    if (m_ActiveNode == nullptr || m_ActiveNode->m_Children.empty())
        return;
    // Marks the child closed last, so this is called after that field ends. Byte sizes stay
    // unpadded: a 1-byte and a 4-byte child still add up to 5.
    m_ActiveNode->m_Children.back().m_MetaFlag |= kAlignBytesFlag;
    m_ActiveNode->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_ActiveNode != nullptr)
        m_ActiveNode->m_Version = version;
}

void TypeTreeTransfer::AddMetaFlag(TransferMetaFlags flags)
{
    if (m_ActiveNode != nullptr)
        m_ActiveNode->m_MetaFlag |= flags;
}

void TypeTreeTransfer::TransferUntypedBlockSize(std::uint32_t& size, const char* name, TransferMetaFlags flags)
{
    BeginArrayTransfer(name, "TypelessData", &size, flags);
    std::uint8_t element = 0;
    Transfer(element, "data");
    m_TypelessDataPending = true;
    EndArrayTransfer();
    // Called after the array is closed, so the mark lands on the block's node and not on its
    // "data" child.
    Align();
}

void TypeTreeTransfer::TransferUntypedBlockBytes(std::uint32_t, void*)
{
    m_TypelessDataPending = false;
}
