/*
 * Collects objects and ready-made bodies by path ID, then turns them into a serialized file on
 * request. Adding an object also records its instance ID in the reference table, and nothing is
 * serialized until a layout is built. All objects, external files and mappings must therefore be
 * registered first, which lets objects refer to each other whatever order they were added in.
 * Building writes each body through a converter that looks references up in that table, while
 * streamed bytes gather in one image shared by all bodies.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheBlockWriter.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Turns the references of one object's body into file form from the writer's table.
class WriterFileForms : public FileFormIDConverter
{
public:
    WriterFileForms(const std::map<int, std::pair<int, int>>& table, int pathID)
        : m_Table(table), m_PathID(pathID), m_Unmapped(0)
    {
    }

    // Writing needs only the opposite direction, so this one answers the null instance ID.
    int FileIDPathIDToInstanceID(int fileID, int pathID) override { return 0; }
    void InstanceIDToFileIDPathID(int instanceID, int& fileID, int& pathID) override
    {
        // Set before the lookup, so null and unmapped references both come out as (0, 0).
        fileID = 0;
        pathID = 0;
        if (instanceID == 0)
            return;
        std::map<int, std::pair<int, int>>::const_iterator found = m_Table.find(instanceID);
        if (found == m_Table.end())
        {
            // An unmapped reference is logged but does not make the build fail.
            ErrorString(FormatString("The object with path ID %d refers to instance ID %d, which is neither in the file "
                                     "nor mapped to another file; the reference is written as null.",
                                     m_PathID, instanceID));
            ++m_Unmapped;
            return;
        }
        fileID = found->second.first;
        pathID = found->second.second;
    }

private:
    // Held by reference: the writer's table must outlive the converter, which lasts for one body.
    const std::map<int, std::pair<int, int>>& m_Table;
    int m_PathID;
    int m_Unmapped;
};
} // namespace

SerializedFileWriter::SerializedFileWriter() : m_DuplicatePathID(false) {}

int SerializedFileWriter::AddExternalReference(const std::string& pathName)
{
    ExternalFileReference reference;
    reference.pathName = pathName;
    return AddExternalReference(reference);
}

int SerializedFileWriter::AddExternalReference(const ExternalFileReference& reference)
{
    m_ExternalReferences.push_back(reference);
    // The size after the push is the one-based index; 0 is left to mean this file itself.
    return static_cast<int>(m_ExternalReferences.size());
}

void SerializedFileWriter::MapObjectsOf(const SerializedFileWriter& other, int fileID)
{
    for (const auto& entry : other.m_Objects)
    {
        // Bodies given as bytes have no instance ID to map. Objects added to the other writer
        // after this call are not mapped either.
        if (entry.second.object != nullptr)
            MapInstanceID(entry.second.object->GetInstanceID(), fileID, entry.first);
    }
}

void SerializedFileWriter::MapInstanceID(int instanceID, int fileID, int pathID)
{
    // A later mapping of the same instance ID replaces the earlier one.
    m_FileForms[instanceID] = std::make_pair(fileID, pathID);
}

void SerializedFileWriter::AddObject(Object& object, int pathID)
{
    // The clash is only remembered here and reported when a layout is built. The flag is never
    // reset, so this writer builds nothing from then on.
    if (m_Objects.count(pathID) != 0)
        m_DuplicatePathID = true;
    // Only the pointer is kept, so the body shows the object's state at build time, not at this
    // call.
    m_Objects[pathID] = PendingObject{&object, object.GetClassID(), std::vector<std::uint8_t>()};
    MapInstanceID(object.GetInstanceID(), 0, pathID);
}

void SerializedFileWriter::AddObjectBytes(int pathID, int classID, const std::vector<std::uint8_t>& body)
{
    if (m_Objects.count(pathID) != 0)
        m_DuplicatePathID = true;
    // Nothing enters the reference table here. For other objects to refer to this body, the caller
    // has to map an instance ID to (0, pathID).
    m_Objects[pathID] = PendingObject{nullptr, classID, body};
}

bool SerializedFileWriter::WriteBody(Object& object, int pathID, std::vector<std::uint8_t>& body)
{
    body.clear();
    MemoryCacher cache(body);
    CacheBlockWriter writer;
    writer.Start(cache);
    WriterFileForms fileForms(m_FileForms, pathID);
    BinaryWriteTransfer transfer(writer, kReadWriteFromSerializedFile);
    // The converter and the image must be set before the object is written, since its fields use
    // them during the transfer.
    transfer.SetFileFormIDConverter(&fileForms);
    transfer.SetStreamingResourceImage(&m_StreamingImage);
    object.WriteBinary(transfer);
    // The body counts as complete only once the block writer has finished successfully.
    if (!writer.Finish())
    {
        ErrorString(FormatString("The object with path ID %d could not be written.", pathID));
        return false;
    }
    return true;
}

bool SerializedFileWriter::BuildLayout(SerializedFileLayout& layout)
{
    if (m_DuplicatePathID)
    {
        ErrorString("Two objects were given the same path ID; the file is not written.");
        return false;
    }
    layout = SerializedFileLayout();
    // Without this, a second build would start with the streamed bytes of the previous one.
    m_StreamingImage.clear();
    layout.externalReferences = m_ExternalReferences;
    layout.userInformation = m_UserInformation;
    // The map runs in ascending path ID, which gives the table the order that readers expect. It
    // also brings an ID of 0 or below up first, so it is refused before any body is written.
    for (auto& entry : m_Objects)
    {
        if (entry.first <= 0)
        {
            ErrorString(FormatString("Path ID %d names no object; path IDs start at 1.", entry.first));
            return false;
        }
        SerializedFileLayout::ObjectEntry object;
        object.pathID = entry.first;
        object.classID = static_cast<std::int16_t>(entry.second.classID);
        if (entry.second.object != nullptr)
        {
            if (!WriteBody(*entry.second.object, entry.first, object.body))
                return false;
        }
        else
        {
            object.body = entry.second.body;
        }
        layout.objects.push_back(std::move(object));
    }
    return true;
}

bool SerializedFileWriter::WriteToBytes(std::vector<std::uint8_t>& bytes)
{
    SerializedFileLayout layout;
    if (!BuildLayout(layout))
        return false;
    // Assigned only after a successful build; on failure the caller's bytes stay as they were.
    bytes = WriteSerializedFileLayout(layout);
    return true;
}

bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // The build comes before any disk access, so a failed one leaves an existing file untouched.
    if (!WriteToBytes(bytes))
        return false;
    if (!WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), path))
    {
        ErrorString(FormatString("Could not write the serialized file \"%s\".", path.c_str()));
        return false;
    }
    // The serialized file is already on disk here, so a false result from this step can leave it
    // without its image.
    return WriteStreamingResourceImage(path, m_StreamingImage);
}

bool WriteStreamingResourceImage(const std::string& path, const std::vector<std::uint8_t>& image)
{
    // The suffix follows the full name, extension included: "a.assets" gives
    // "a.assets.streamingResourceImage".
    const std::string imagePath = path + ".streamingResourceImage";
    // A side file left from an earlier build would be taken as this file's.
    if (image.empty())
    {
        if (IsFileCreated(imagePath))
            DeleteFileOrDirectory(imagePath);
        return true;
    }
    if (!WriteBytesToFile(image.data(), static_cast<std::uint32_t>(image.size()), imagePath))
    {
        ErrorString(FormatString("Could not write the streaming resource image \"%s\".", imagePath.c_str()));
        return false;
    }
    return true;
}
