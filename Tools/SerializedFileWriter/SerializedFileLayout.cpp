/*
 * Assembles the whole file in one growing byte vector: zeroed room for the header, then the object
 * bodies, then the metadata. The first loop records where each body starts and the object table
 * takes its offsets from that list, so both loops must run over the objects in the same order. The
 * header is filled in last, because its sizes are known only once everything else has been
 * appended.
 */
#include "Tools/SerializedFileWriter/SerializedFileLayout.h"

#include <cstring>

#include "Runtime/Serialize/SwapEndianBytes.h"

namespace
{
// Three 32-bit words: metadata size, file size and format version. Being a multiple of 4, it lets
// the first body follow at offset 12 without padding.
const std::uint32_t kHeaderSize = 12;

class ByteSink
{
public:
    explicit ByteSink(std::vector<std::uint8_t>& bytes) : m_Bytes(bytes) {}

    // The field's width on disk is that of the argument's type, so the casts at the call sites
    // decide the format. The value is a copy, so converting it in place leaves the layout
    // unchanged.
    template <class T>
    void Little(T value)
    {
        ConvertLittleEndianInPlace(value);
        Raw(&value, sizeof(T));
    }
    // The terminating null is written and no length is stored, so an empty string takes one byte.
    void String(const std::string& value)
    {
        Raw(value.c_str(), value.size() + 1);
    }
    void Raw(const void* data, size_t size)
    {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }

private:
    std::vector<std::uint8_t>& m_Bytes;
};

// Overwrites four bytes that must already exist; it does not grow the vector.
void PutBigEndian(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t value)
{
    ConvertBigEndianInPlace(value);
    memcpy(bytes.data() + offset, &value, 4);
}
} // namespace

std::vector<std::uint8_t> WriteSerializedFileLayout(const SerializedFileLayout& layout)
{
    std::vector<std::uint8_t> bytes(kHeaderSize, 0);
    const std::uint32_t version = layout.formatVersion;

    std::vector<std::int32_t> starts;
    for (const SerializedFileLayout::ObjectEntry& object : layout.objects)
    {
        // Alignment inside a body is relative to the data source, so every body starts at a
        // multiple of 4 from the file start.
        bytes.resize((bytes.size() + 3) & ~static_cast<size_t>(3), 0);
        starts.push_back(static_cast<std::int32_t>(bytes.size()));
        bytes.insert(bytes.end(), object.body.begin(), object.body.end());
    }
    // No padding follows the last body: a single body of 5 bytes at offset 12 puts the metadata at
    // 17.
    const std::uint32_t metadataOffset = static_cast<std::uint32_t>(bytes.size());

    ByteSink sink(bytes);
    sink.Little(layout.endianness);
    if (version >= 7)
        sink.String(layout.engineVersion);
    if (version >= 8)
        sink.Little(layout.targetPlatform);
    sink.Little(layout.typeTreeFlag);
    if (version >= 7)
        sink.Little(layout.widePathIDs);

    sink.Little(static_cast<std::int32_t>(layout.objects.size()));
    for (size_t i = 0; i < layout.objects.size(); ++i)
    {
        const SerializedFileLayout::ObjectEntry& object = layout.objects[i];
        // Narrow entries keep only the low 32 bits of the path ID.
        if (version >= 7 && layout.widePathIDs != 0)
            sink.Little(object.pathID);
        else
            sink.Little(static_cast<std::int32_t>(object.pathID));
        // An override changes only the table entry; the body keeps its real place and length.
        sink.Little(object.byteStart.value_or(starts[i]));
        sink.Little(object.byteSize.value_or(static_cast<std::int32_t>(object.body.size())));
        sink.Little(object.typeID);
        sink.Little(object.classID);
        sink.Little(object.destroyed);
    }

    sink.Little(static_cast<std::int32_t>(layout.externalReferences.size()));
    for (const ExternalFileReference& reference : layout.externalReferences)
    {
        if (version >= 6)
            sink.String(reference.assetPath);
        if (version >= 5)
        {
            for (std::uint32_t word : reference.guid)
                sink.Little(word);
            sink.Little(reference.type);
        }
        sink.String(reference.pathName);
    }
    if (version >= 5)
        sink.String(layout.userInformation);

    const std::uint32_t fileSize = static_cast<std::uint32_t>(bytes.size());
    // The metadata runs to the end of the file, so its start is the file size minus this value:
    // 100 - 83 = 17.
    PutBigEndian(bytes, 0, fileSize - metadataOffset);
    PutBigEndian(bytes, 4, fileSize);
    PutBigEndian(bytes, 8, version);
    return bytes;
}
