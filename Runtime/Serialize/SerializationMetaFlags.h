#pragma once
// The two bit sets every transfer carries: options, fixed for one transfer (how references are
// stored, where the data comes from), and meta flags, given per field by the class routine (how
// reference walks treat the field, how the type tree numbers and aligns it).

#include <cstdint>

typedef std::uint32_t TransferInstructionFlags;

enum
{
    kNoTransferInstructionFlags = 0,
    // References are stored in file form (m_FileID, m_PathID) instead of (instance ID, 0).
    kReadWriteFromSerializedFile = 0x1,
    // Type trees only: a node carrying kUnnumberedNodeMask gets index -1 and uses no number.
    kSkipUnnumberedNodes = 0x20,
    // Every read from a serialized file.
    kReadFromSerializedFile = 0x100,
    // The data is in the other byte order.
    kSwapEndianess = 0x200,
    // Reads of the loading thread.
    kThreadedSerialization = 0x800000,
    // The data comes from the built-in resources file.
    kLoadingFromBuiltinResources = 0x1000000,
    // The file is the main data file, the one file whose global managers are read.
    kMayHoldGlobalManagers = 0x2000000,
};

typedef std::uint32_t TransferMetaFlags;

enum
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    // Remapping by table keeps the reference as read.
    kDontRemapMask = 0x2,
    // Remapping by table clears the reference when the table asks for cleared fields.
    kClearOnRemapMask = 0x4,
    // Reference walks follow the referenced object.
    kStrongPPtrMask = 0x40,
    // Remapping by table clears a reference that is not in the table.
    kClearUnmappedMask = 0x80,
    kUnnumberedNodeMask = 0x1000,
    // Type trees: the data is aligned to 4 bytes after this node.
    kAlignBytesFlag = 0x4000,
    // Type trees: this node or one of its children aligns.
    kAnyChildUsesAlignBytesFlag = 0x8000,
};
