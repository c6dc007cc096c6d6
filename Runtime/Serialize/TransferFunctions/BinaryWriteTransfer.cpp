/*
 * Holds the type-independent half of the binary writer: untyped blocks, and the two words a
 * reference is written as.
 */
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"

BinaryWriteTransfer::BinaryWriteTransfer(CacheBlockWriter& writer, TransferInstructionFlags options, int targetPlatform)
    : m_Writer(&writer), m_Options(options), m_TargetPlatform(targetPlatform), m_Converter(nullptr)
{
}

void BinaryWriteTransfer::TransferUntypedBlockSize(std::uint32_t& size, const char*, TransferMetaFlags)
{
    WriteTypelessDataSize(*m_Writer, size);
}

void BinaryWriteTransfer::TransferUntypedBlockBytes(std::uint32_t count, void* buffer)
{
    WriteTypelessDataBytes(*m_Writer, buffer, count);
}

// Mirrors the reader's FromFileForm. Without the file flag, ID 42 becomes (42, 0) and the first
// word is read back directly. In file form a null reference skips the converter and becomes (0,
// 0), which the reader turns back into 0.
void BinaryWriteTransfer::ToFileForm(int instanceID, std::int32_t& first, std::int32_t& second)
{
    if ((m_Options & kReadWriteFromSerializedFile) == 0)
    {
        first = instanceID;
        second = 0;
        return;
    }
    int fileID = 0;
    int pathID = 0;
    if (instanceID != 0)
    {
        if (m_Converter != nullptr)
            m_Converter->InstanceIDToFileIDPathID(instanceID, fileID, pathID);
        else
            InstanceIDToFileIDPathID(instanceID, &fileID, &pathID);
    }
    first = fileID;
    second = pathID;
}
