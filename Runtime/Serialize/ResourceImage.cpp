/*
 * Loads a whole file into memory on construction and hands out bounds-checked pointers into it. A
 * streaming image keeps only its path, with length 0.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

ResourceImage::ResourceImage(const std::string& path, bool streaming) : m_Length(0), m_Path(path)
{
    if (streaming)
        return;

    m_Length = GetFileLength(path);
    m_Data.resize(m_Length);
    if (!ReadFileIntoBuffer(path, m_Data.data(), m_Length))
    {
        ErrorString("Resource image couldn't be loaded completely");
        // Partly read data would be taken for object data; an empty image rejects every use.
        m_Data.clear();
        m_Data.shrink_to_fit();
        m_Length = 0;
    }
}

bool ResourceImage::GetRange(std::int32_t offset, std::int32_t count, std::uint32_t elementSize,
                             const std::uint8_t*& data) const
{
    // In 32 bits, count 0x40000000 with element size 4 would wrap to 0 and pass; the sum is
    // 64-bit, and negative inputs are tested separately.
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) * elementSize;
    if (offset < 0 || count < 0 || end > m_Length)
    {
        ErrorString("The resource image '" + m_Path + "' is corrupted! Remove it and launch vemta again!\n"
                    "[Position out of bounds!]");
        data = nullptr;
        return false;
    }
    // Points into the image's own buffer, so it must not outlive the image.
    data = m_Data.data() + offset;
    return true;
}
