/*
 * Supplies the parts of the binary reader that do not depend on the field type: resource image
 * ranges, untyped blocks and references. A class routine first names an image, and the next string
 * or array read then takes a size and an offset instead of counted data. That read uses up the
 * pending image whether or not the range was accepted.
 */
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"
#include "Runtime/Utilities/LogAssert.h"

// Reader and images are kept as plain pointers, so both must outlive the transfer.
BinaryReadTransfer::BinaryReadTransfer(CacheBlockReader& reader, TransferInstructionFlags options,
                                       const ResourceImageSet* images)
    : m_Reader(&reader), m_ImagePending(false), m_Images(images), m_Options(options), m_Converter(nullptr)
{
}

void BinaryReadTransfer::SetPendingResourceImage(ResourceImageKind kind)
{
    m_PendingImage.reset();
    // Set before the test for missing images, so that the next read still consumes the size and
    // offset words and the reader stays in step with the data.
    m_ImagePending = true;
    if (m_Images == nullptr)
        return;
    switch (kind)
    {
        case kGPUResourceImage: m_PendingImage = m_Images->gpuImage; break;
        case kResourceImage: m_PendingImage = m_Images->image; break;
        case kStreamingResourceImage: m_PendingImage = m_Images->streamingImage; break;
    }
}

void BinaryReadTransfer::ClearPendingResourceImage()
{
    m_PendingImage.reset();
    m_ImagePending = false;
}

const void* BinaryReadTransfer::GetResourceImageData(std::int32_t offset, std::int32_t count, std::uint32_t elementSize)
{
    if (m_PendingImage == nullptr)
    {
        ErrorString("The file '" + m_Reader->GetCache()->GetSourcePath() +
                    "' refers to a resource image it does not have");
        return nullptr;
    }
    const std::uint8_t* data = nullptr;
    if (!m_PendingImage->GetRange(offset, count, elementSize, data))
        return nullptr;
    return data;
}

// Both words are read before anything is checked, so the reader moves past them even when the
// range is refused. The count is then reported as 0, never as a length without an address.
const void* BinaryReadTransfer::ReadResourceImageRange(std::uint32_t elementSize, std::int32_t* countOut)
{
    std::int32_t count = 0;
    std::int32_t offset = 0;
    ReadBinaryValue(*m_Reader, count);
    ReadBinaryValue(*m_Reader, offset);
    const void* address = HasFailed() ? nullptr : GetResourceImageData(offset, count, elementSize);
    ClearPendingResourceImage();
    if (countOut != nullptr)
        *countOut = address != nullptr ? count : 0;
    return address;
}

bool BinaryReadTransfer::ReadStreamingInfo(StreamingInfo& info)
{
    if (!m_ImagePending)
        return false;
    std::int32_t size = 0;
    std::int32_t offset = 0;
    ReadBinaryValue(*m_Reader, size);
    ReadBinaryValue(*m_Reader, offset);
    if (m_PendingImage == nullptr)
    {
        ErrorString("The file '" + m_Reader->GetCache()->GetSourcePath() +
                    "' refers to a resource image it does not have");
        return false;
    }
    // Fills info only after this check, so a refused read leaves the caller's values as they were.
    if (size < 0 || offset < 0 || HasFailed())
    {
        ErrorString("The resource image '" + m_PendingImage->GetPath() +
                    "' is corrupted! Remove it and launch vemta again!\n[Position out of bounds!]");
        return false;
    }
    info.offset = static_cast<std::uint32_t>(offset);
    info.size = static_cast<std::uint32_t>(size);
    info.path = m_PendingImage->GetPath();
    return true;
}

void BinaryReadTransfer::TransferUntypedBlockSize(std::uint32_t& size, const char*, TransferMetaFlags)
{
    ReadTypelessDataSize(*m_Reader, size);
}

void BinaryReadTransfer::TransferUntypedBlockBytes(std::uint32_t count, void* buffer)
{
    ReadTypelessDataBytes(*m_Reader, count, buffer);
}

// Without the file flag the first word already is the instance ID and the second is ignored. In
// file form a second word of 0 means no object whatever the first says: (2, 0) gives 0 without
// asking a converter.
int BinaryReadTransfer::FromFileForm(std::int32_t first, std::int32_t second)
{
    if ((m_Options & kReadWriteFromSerializedFile) == 0)
        return first;
    if (second == 0)
        return 0;
    if (m_Converter != nullptr)
        return m_Converter->FileIDPathIDToInstanceID(first, second);
    return FileIDPathIDToInstanceID(first, second);
}
