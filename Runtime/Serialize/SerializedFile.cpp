/*
 * Opens a serialized file from disk or from memory blocks, checks its header and metadata, and
 * creates and fills objects from it on request. Opening runs through InitializeRead, ReadHeader
 * and ReadMetadata, which leave a table of objects sorted by path ID and a list of external files.
 * Lookups and reads then go through that table by way of FindEntry. Objects are made and read in
 * one step by ReadObject, or in two by ProduceObject and then ReadProducedObject. Damaged data is
 * logged and refused, and entries marked destroyed are neither listed, produced nor read.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The message of the version check in ReadMetadata spells this version out as well, so both have
// to change together.
const char* const kExpectedEngineVersion = "3.3.0f4";
// Three 32-bit words: metadata size, file size and format version, as ReadHeader takes them.
const int kHeaderSize = 12;

// Sequential reads from the metadata block, in the file's byte order (little-endian); a read
// that would pass the block's end fails and every later read fails too.
class MetadataCursor
{
public:
    // The cursor does not own the bytes; the block must outlive it.
    MetadataCursor(const std::uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size), m_Position(0), m_Failed(false) {}

    template <class T>
    bool Read(T& value)
    {
        // Because a failure sticks, a caller can chain many reads and test Failed once at the end.
        // A failed read leaves value as it was, so callers set a default first.
        if (m_Failed || Remaining() < sizeof(T))
            return Fail();
        // Copied rather than read through a cast pointer, since the strings before a field can
        // leave it at an unaligned address.
        memcpy(&value, m_Bytes + m_Position, sizeof(T));
        ConvertLittleEndianInPlace(value);
        m_Position += sizeof(T);
        return true;
    }

    // Up to the terminating NUL, or to the end of the block when there is none; the cursor moves
    // past the terminator.
    bool ReadString(std::string& value)
    {
        if (m_Failed)
            return false;
        const std::uint8_t* start = m_Bytes + m_Position;
        const std::uint8_t* end = m_Bytes + m_Size;
        // With "ab" and a NUL at position 5, the value is "ab" and the cursor moves to 5 + 2 + 1 =
        // 8. At the end of the block the search range is empty, so the result is an empty string
        // and no failure.
        const std::uint8_t* terminator = std::find(start, end, 0);
        value.assign(reinterpret_cast<const char*>(start), terminator - start);
        m_Position = terminator == end ? m_Size : m_Position + (terminator - start) + 1;
        return true;
    }

    // size raw bytes, as stored.
    bool ReadBytes(void* destination, size_t size)
    {
        if (m_Failed || Remaining() < size)
            return Fail();
        // An empty vector may pass a null destination, which memcpy does not permit even for zero
        // bytes.
        if (size != 0)
            memcpy(destination, m_Bytes + m_Position, size);
        m_Position += size;
        return true;
    }

    // Each read keeps m_Position within m_Size, so this unsigned subtraction cannot wrap.
    size_t Remaining() const { return m_Size - m_Position; }
    bool Failed() const { return m_Failed; }

private:
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

    const std::uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position;
    bool m_Failed;
};

// A narrow object-table entry is five little-endian fields of 4, 4, 4, 4, 2 and 2 bytes: on a
// little-endian machine the same bytes as SerializedObjectEntry.
const bool kTableEntriesAreStoredForm =
    sizeof(SerializedObjectEntry) == 20 && offsetof(SerializedObjectEntry, byteStart) == 4 &&
    offsetof(SerializedObjectEntry, byteSize) == 8 && offsetof(SerializedObjectEntry, typeID) == 12 &&
    offsetof(SerializedObjectEntry, classID) == 16 && offsetof(SerializedObjectEntry, destroyed) == 18 &&
    kHostIsLittleEndian;

// Reads one table entry field by field: 20 bytes with a narrow path ID, 24 with a wide one. The
// caller has checked that the whole table fits, so the results of the single reads are not tested
// here.
SerializedObjectEntry ReadTableEntry(MetadataCursor& cursor, bool widePathID)
{
    SerializedObjectEntry entry = {};
    if (widePathID)
    {
        std::int64_t wide = 0;
        cursor.Read(wide);
        // Path IDs are 32 bits in memory, so the low half is kept: 0x100000007 becomes 7. The
        // order check in ReadMetadata then sees the shortened value.
        entry.pathID = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide & 0xFFFFFFFF));
    }
    else
    {
        cursor.Read(entry.pathID);
    }
    cursor.Read(entry.byteStart);
    cursor.Read(entry.byteSize);
    cursor.Read(entry.typeID);
    cursor.Read(entry.classID);
    cursor.Read(entry.destroyed);
    return entry;
}

// The order used by the binary searches; it must agree with the ascending order that ReadMetadata
// checks.
bool ByPathID(const SerializedObjectEntry& entry, int pathID)
{
    return entry.pathID < pathID;
}
} // namespace

SerializedFile::SerializedFile()
    : m_FormatVersion(kCurrentFormatVersion),
      m_ContainerOffset(0),
      m_EngineVersion(kExpectedEngineVersion),
      m_Swapped(false),
      m_MemoryBacked(false),
      m_ReadOptions(0),
      m_TargetPlatform(-2)
{
}

SerializedFile::~SerializedFile() {}

bool SerializedFile::OpenFromFile(const std::string& path, const ResourceImageSet& resourceImages,
                                  std::uint32_t cacheBlockSize, std::uint32_t cacheBlockCount, std::uint32_t options)
{
    // Set before anything is read, because the error messages name the file by this path. The
    // container offset keeps its initial 0, so the file starts at the beginning of the source.
    m_OpenedPath = path;
    m_DataSource.reset(new FileCacherRead(path, cacheBlockSize, cacheBlockCount));
    m_ResourceImages = resourceImages;
    return InitializeRead(options);
}

bool SerializedFile::OpenFromMemory(const std::string& path, std::uint8_t** blocks, std::uint32_t dataLength,
                                    std::uint32_t containerOffset, std::uint32_t options)
{
    m_OpenedPath = path;
    m_MemoryBacked = true;
    // The serialized file may start inside a larger block of data. Offsets stored in the file
    // count from its own start, so this is added whenever the header, the metadata or an object is
    // read.
    m_ContainerOffset = containerOffset;
    m_DataSource.reset(new MemoryCacherReadBlocks(blocks, dataLength));
    return InitializeRead(options);
}

bool SerializedFile::InitializeRead(std::uint32_t options)
{
    m_FormatVersion = kCurrentFormatVersion;
    m_EngineVersion = kExpectedEngineVersion;
    m_ReadOptions = options | kReadFromSerializedFile;
    // A provisional value: once metadata is read, the byte order mark stored there replaces it.
    m_Swapped = (options & kSwapEndianess) != 0;
    // Without a data source there is nothing to check, and the file counts as opened with no
    // objects read.
    if (m_DataSource == nullptr)
        return true;
    return ReadHeader();
}

std::string SerializedFile::GetPath() const
{
    return m_DataSource != nullptr ? m_DataSource->GetSourcePath() : std::string("none");
}

void SerializedFile::LogDamaged(const std::string& reason) const
{
    ErrorString(FormatString("The serialized file \"%s\" is damaged and cannot be loaded: %s.", m_OpenedPath.c_str(),
                             reason.c_str()));
}

bool SerializedFile::ReadHeader()
{
    CacheBase& source = *m_DataSource;
    const std::uint64_t sourceLength = source.GetLength();
    // Summed in 64 bits, so a container offset near the top of the 32-bit range cannot wrap and
    // pass the test.
    if (sourceLength < static_cast<std::uint64_t>(m_ContainerOffset) + kHeaderSize)
    {
        LogDamaged("it is shorter than its header");
        return false;
    }

    std::uint32_t header[3];
    if (!source.ReadDirect(header, m_ContainerOffset, sizeof(header)))
    {
        LogDamaged("its header cannot be read");
        return false;
    }
    // The header is big-endian, unlike the metadata, which MetadataCursor reads as little-endian.
    for (std::uint32_t& word : header)
        ConvertBigEndianInPlace(word);
    const std::uint32_t metadataSize = header[0];
    const std::uint32_t fileSize = header[1];
    const std::uint32_t formatVersion = header[2];

    if (metadataSize == 0xFFFFFFFFu)
    {
        LogDamaged("its metadata size is invalid");
        return false;
    }
    // The file must reach exactly to the end of the source: at container offset 100, a size of 900
    // needs a source of 1000 bytes. Both a truncated file and one with trailing data are refused.
    if (static_cast<std::uint64_t>(m_ContainerOffset) + fileSize != sourceLength)
    {
        LogDamaged(FormatString("its header gives %u bytes but it holds %llu", fileSize,
                                static_cast<unsigned long long>(sourceLength - m_ContainerOffset)));
        return false;
    }
    // The metadata is the last part of the file. If it is larger than the file the unsigned
    // subtraction wraps: 100 - 120 gives 4294967276, which is above 100 and is refused by the next
    // test.
    const std::uint32_t metadataOffset = fileSize - metadataSize;
    if (metadataOffset > fileSize)
    {
        LogDamaged("its metadata is larger than the file");
        return false;
    }
    if (formatVersion == 1 || formatVersion > kCurrentFormatVersion)
    {
        LogDamaged(FormatString("its format version %u is not supported", formatVersion));
        return false;
    }
    // Must be set before ReadMetadata, which decides by the version which fields are present.
    m_FormatVersion = static_cast<int>(formatVersion);
    return ReadMetadata(metadataSize, metadataOffset);
}

bool SerializedFile::ReadMetadata(std::uint32_t metadataSize, std::uint32_t metadataOffset)
{
    // The header check bounds the block by the data source's real length. A read fills every
    // byte or fails, so the block needs no clearing first.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[metadataSize]);
    if (metadataSize != 0 && !m_DataSource->ReadDirect(block.get(), m_ContainerOffset + metadataOffset, metadataSize))
    {
        LogDamaged("its metadata cannot be read");
        return false;
    }
    MetadataCursor cursor(block.get(), metadataSize);

    std::uint8_t endianness = 0;
    if (!cursor.Read(endianness))
    {
        LogDamaged("its metadata ends early");
        return false;
    }
    // Either value other than 0 ends the load below, so a file that gets through ReadMetadata has
    // m_Swapped false.
    m_Swapped = endianness != 0;
    if (endianness >= 2)
    {
        LogDamaged(FormatString("its byte order mark %d is unknown", endianness));
        return false;
    }
    // No class reads data of the other byte order; such objects would come back at their defaults.
    if (endianness == 1)
    {
        ErrorString(FormatString("The serialized file \"%s\" was written in the other byte order, which this player "
                                 "cannot read; the file is not loaded.",
                                 m_OpenedPath.c_str()));
        return false;
    }

    // Older files carry no engine version. The empty string then fails the version check further
    // down, unless the file has no objects or is loaded as builtin resources.
    if (m_FormatVersion >= 7)
        cursor.ReadString(m_EngineVersion);
    else
        m_EngineVersion.clear();

    if (m_FormatVersion >= 8)
    {
        if (!cursor.Read(m_TargetPlatform))
        {
            LogDamaged("its metadata ends early");
            return false;
        }
        if (m_TargetPlatform != kTargetPlatform)
        {
            ErrorString("The file can not be loaded because it was created for another build target that is not "
                        "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                        "target platform that it is used by.");
            return false;
        }
    }

    std::int32_t typeTreeFlag = 0;
    if (!cursor.Read(typeTreeFlag))
    {
        LogDamaged("its metadata ends early");
        return false;
    }
    // The type trees would sit between this flag and the object table; reading on without them
    // would misread every later field.
    if (typeTreeFlag != 0)
    {
        ErrorString(FormatString("The serialized file \"%s\" contains type trees, which this player cannot read; the "
                                 "file is not loaded.",
                                 m_OpenedPath.c_str()));
        return false;
    }

    std::int32_t widePathIDs = 0;
    if (m_FormatVersion >= 7 && !cursor.Read(widePathIDs))
    {
        LogDamaged("its metadata ends early");
        return false;
    }

    std::int32_t objectCount = 0;
    if (!cursor.Read(objectCount))
    {
        LogDamaged("its metadata ends early");
        return false;
    }
    // A wide entry has an 8-byte path ID instead of 4. Dividing the bytes left avoids an
    // overflowing product and bounds the allocation: with 1000 bytes left and wide entries, at
    // most 41 objects are accepted.
    const size_t entrySize = widePathIDs != 0 ? 24 : 20;
    if (objectCount < 0 || static_cast<size_t>(objectCount) > cursor.Remaining() / entrySize)
    {
        LogDamaged(FormatString("its object count %d does not fit its metadata", objectCount));
        return false;
    }
    if (widePathIDs == 0 && kTableEntriesAreStoredForm)
    {
        // The narrow table is stored exactly as the entries lie in memory: one copy, then checks.
        m_Objects.resize(objectCount);
        // Cannot run short, since the count was checked against 20 bytes per entry, which is the
        // entry size this branch requires.
        cursor.ReadBytes(m_Objects.data(), m_Objects.size() * sizeof(SerializedObjectEntry));
    }
    else
    {
        m_Objects.reserve(objectCount);
        for (std::int32_t i = 0; i < objectCount; ++i)
            m_Objects.push_back(ReadTableEntry(cursor, widePathIDs != 0));
    }
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const SerializedObjectEntry& entry = m_Objects[i];
        // Added in 64 bits: a start and a size of 2000000000 each give 4000000000 instead of a
        // negative number. Object data must end before the metadata begins, and both offsets count
        // from the start of the file, without the container offset.
        const std::int64_t end = static_cast<std::int64_t>(entry.byteStart) + entry.byteSize;
        if (entry.byteStart < 0 || entry.byteSize < 0 || end > INT32_MAX || end > metadataOffset)
        {
            LogDamaged(FormatString("object %d lies outside the object data", entry.pathID));
            return false;
        }
        // Objects are found by binary search on the path ID.
        if (i != 0 && entry.pathID <= m_Objects[i - 1].pathID)
        {
            // Equal IDs are refused here too, so a path ID names a single entry.
            LogDamaged(FormatString("its object table is not in ascending path ID order at object %d", entry.pathID));
            return false;
        }
    }

    // A file without objects passes whatever its version, as there is no object data to misread.
    // Builtin resources are exempt by their load option.
    if (!m_Objects.empty() && (m_ReadOptions & kLoadingFromBuiltinResources) == 0 &&
        m_EngineVersion != kExpectedEngineVersion)
    {
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: 3.3.0f4. Actual "
                                 "version: %s.",
                                 GetPath().c_str(), m_EngineVersion.c_str()));
        return false;
    }

    std::int32_t externalCount = 0;
    if (!cursor.Read(externalCount))
    {
        LogDamaged("its metadata ends early");
        return false;
    }
    // The smallest reference has empty strings, each a lone NUL: 1 byte for the path, from version
    // 5 on 20 more for the guid and type, and from version 6 on 1 for the asset path. At version
    // 6, 100 bytes allow 100 / 22 = 4 references.
    const size_t smallestExternal = 1 + (m_FormatVersion >= 5 ? 20 : 0) + (m_FormatVersion >= 6 ? 1 : 0);
    if (externalCount < 0 || static_cast<size_t>(externalCount) > cursor.Remaining() / smallestExternal)
    {
        LogDamaged(FormatString("its external reference count %d does not fit its metadata", externalCount));
        return false;
    }
    m_ExternalReferences.resize(externalCount);
    // Fields follow the stored order: asset path, guid, type, path name. Results are not tested
    // one by one, since the cursor remembers a failure.
    for (ExternalFileReference& reference : m_ExternalReferences)
    {
        if (m_FormatVersion >= 6)
            cursor.ReadString(reference.assetPath);
        if (m_FormatVersion >= 5)
        {
            for (std::uint32_t& word : reference.guid)
                cursor.Read(word);
            cursor.Read(reference.type);
        }
        cursor.ReadString(reference.pathName);
    }

    if (m_FormatVersion >= 5)
        cursor.ReadString(m_UserInformation);

    // Covers the reads since the external count in one test.
    if (cursor.Failed())
    {
        LogDamaged("its metadata ends early");
        return false;
    }
    // Runs once the table is complete and checked. A refused manager does not fail the load; the
    // other objects stay usable.
    RefuseGlobalManagers();
    return true;
}

// Global managers are engine-wide state read once, from the main data file. One in any other file
// (an asset file, a level, a bundle, a download) would be woken beside the real one: a second
// script manager would reload every script assembly from names the file gives. Marked destroyed,
// such an entry is neither listed, produced nor available, so references to it resolve to null.
void SerializedFile::RefuseGlobalManagers()
{
    if ((m_ReadOptions & kMayHoldGlobalManagers) != 0)
        return;
    for (SerializedObjectEntry& entry : m_Objects)
    {
        // Entries already marked destroyed are skipped, so they cause no message.
        if (entry.destroyed != 0 || !Object::IsDerivedFromClassID(entry.classID, GlobalGameManager::GetClassIDStatic()))
            continue;
        ErrorString(FormatString("The serialized file \"%s\" holds a global manager (%s, object %d), which only the "
                                 "main data file may hold; it was not loaded.",
                                 m_OpenedPath.c_str(), Object::ClassIDToString(entry.classID).c_str(), entry.pathID));
        // The entry stays in its place, which keeps the table sorted and the IDs of the others at
        // their positions.
        entry.destroyed = 1;
    }
}

// Returns null for an unknown ID but does return destroyed entries, so callers test that mark
// themselves. The pointer is valid until the table changes, as it can in MarkObjectDestroyed.
const SerializedObjectEntry* SerializedFile::FindEntry(int pathID) const
{
    // Files written by the engine number their objects 1, 2, 3, ...: try that place first.
    if (pathID > 0 && static_cast<size_t>(pathID) <= m_Objects.size() && m_Objects[pathID - 1].pathID == pathID)
        return &m_Objects[pathID - 1];
    // In a table with IDs 1, 2, 5, looking for 5 misses the direct place because 5 exceeds the
    // size of 3, and is found here. Looking for 4 also stops at 5, hence the comparison that
    // follows.
    std::vector<SerializedObjectEntry>::const_iterator found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, ByPathID);
    if (found == m_Objects.end() || found->pathID != pathID)
        return nullptr;
    return &*found;
}

void SerializedFile::ListObjectIDs(std::vector<std::int32_t>& out) const
{
    // IDs are appended; what the caller already has in out is kept.
    out.reserve(out.size() + m_Objects.size());
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.destroyed != 0)
            continue;
        const Object::RTTI* rtti = Object::FindClassRTTI(entry.classID);
        // Objects whose class is unknown or has no factory could not be produced, so they are left
        // out of the list.
        if (rtti != nullptr && rtti->factory != nullptr)
            out.push_back(entry.pathID);
    }
}

int SerializedFile::GetLastObjectID() const
{
    // The table is ascending, so the last entry has the highest ID. Destroyed entries count as
    // well.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

bool SerializedFile::HasObject(int pathID) const
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr && entry->destroyed == 0;
}

int SerializedFile::GetObjectClassID(int pathID) const
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    // A destroyed entry still reports its class; -1 means that the table has no such ID.
    return entry != nullptr ? entry->classID : -1;
}

// Marks an object as gone and returns whether the table already had it. An unknown ID gets a
// placeholder entry, so a later lookup finds it destroyed instead of missing.
bool SerializedFile::MarkObjectDestroyed(int pathID)
{
    std::vector<SerializedObjectEntry>::iterator found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID, ByPathID);
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->destroyed = 1;
        return true;
    }
    SerializedObjectEntry entry = {};
    entry.pathID = pathID;
    entry.destroyed = 1;
    // lower_bound gave the place that keeps the IDs ascending. The insertion can move the table,
    // which makes pointers from FindEntry invalid.
    m_Objects.insert(found, entry);
    return false;
}

void SerializedFile::AppendExternalReference(const ExternalFileReference& reference)
{
    m_ExternalReferences.push_back(reference);
}

// Reads into *object when the caller supplies one and produces a new object when it is null. It
// returns false for a missing or destroyed entry, a class that cannot be produced, or damaged
// data.
bool SerializedFile::ReadObject(int pathID, int instanceID, int creationMode, bool persistent, bool* typeTreeChanged,
                                Object** object, FileFormIDConverter* references)
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr || entry->destroyed != 0)
        return false;

    // Recorded before *object is filled in, because ReadEntry uses it to decide whether a damaged
    // object should be deleted.
    const bool produced = *object == nullptr;
    if (produced)
    {
        *object = ProduceEntry(*entry, instanceID, creationMode);
        if (*object == nullptr)
            return false;
    }
    return ReadEntry(*entry, creationMode, persistent, typeTreeChanged, object, references, produced);
}

// Creates the object without reading its data; ReadProducedObject is the second half. Null means
// that the entry is missing or destroyed, or that its class could not be produced.
Object* SerializedFile::ProduceObject(int pathID, int instanceID, int creationMode) const
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr || entry->destroyed != 0)
        return nullptr;
    return ProduceEntry(*entry, instanceID, creationMode);
}

bool SerializedFile::ReadProducedObject(int pathID, int creationMode, bool persistent, bool* typeTreeChanged,
                                        Object** object, FileFormIDConverter* references)
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr || entry->destroyed != 0)
        return false;
    // Passing true gives the object the treatment of one made by ReadObject: if its data is
    // damaged it is deleted and the caller's pointer is set to null. *object must already point to
    // the produced object.
    return ReadEntry(*entry, creationMode, persistent, typeTreeChanged, object, references, true);
}

Object* SerializedFile::ProduceEntry(const SerializedObjectEntry& entry, int instanceID, int creationMode) const
{
    Object* object = Object::Produce(entry.classID, instanceID, nullptr, creationMode);
    if (object == nullptr)
        ErrorString(FormatString("Could not produce class with ID %d", entry.classID));
    return object;
}

bool SerializedFile::ReadEntry(const SerializedObjectEntry& entry, int creationMode, bool persistent,
                               bool* typeTreeChanged, Object** object, FileFormIDConverter* references, bool produced)
{
    // The entry is not used past this point: a read may mark objects destroyed, which can move
    // the table.
    const int pathID = entry.pathID;
    // From an offset within the file to one within the source: start 40 in a file at container
    // offset 100 is 140.
    const std::uint32_t byteStart = static_cast<std::uint32_t>(entry.byteStart) + m_ContainerOffset;
    const std::uint32_t byteSize = static_cast<std::uint32_t>(entry.byteSize);
    TransferInstructionFlags options = m_ReadOptions | kReadWriteFromSerializedFile;
    if (m_Swapped)
        options |= kSwapEndianess;
    if (creationMode == Object::kCreateObjectFromNonMainThread)
        options |= kThreadedSerialization;
    (*object)->SetIsPersistent(persistent);

    CacheBlockReader reader;
    // The reader is given the range of this one object, and the transfer works through it, so
    // reader and source must outlive the transfer.
    reader.Start(*m_DataSource, byteStart, byteSize);
    BinaryReadTransfer transfer(reader, options, m_Swapped ? nullptr : &m_ResourceImages);
    transfer.SetFileFormIDConverter(references);
    if (m_Swapped)
        (*object)->ReadBinarySwapped(transfer);
    else
        (*object)->ReadBinary(transfer);
    const bool damaged = transfer.HasFailed();
    const std::uint32_t end = reader.Finish();
    // A body that used fewer or more bytes than its entry states is reported here, but this alone
    // does not reject the object; the transfer's failure state decides that.
    if (end - byteStart != byteSize)
        ErrorString("position - byteStart != info.byteSize");

    // Files with type trees are refused on opening, so there is no stored tree that could differ.
    if (typeTreeChanged != nullptr)
        *typeTreeChanged = false;

    // A body that ran outside its range read zero bytes in place of data; the object is not
    // handed out half read.
    if (damaged)
    {
        ErrorString(FormatString("The object %d of the serialized file \"%s\" is damaged and was not loaded.", pathID,
                                 m_OpenedPath.c_str()));
        // An object supplied by the caller is not deleted, though its fields may already have been
        // partly overwritten.
        if (produced)
        {
            (*object)->SetIsPersistent(false);
            Object::DestroyAndDelete(*object);
            *object = nullptr;
        }
        return false;
    }

    // Set after the body has been read, so nothing stored in the file can override these flags.
    if (m_ReadOptions & kLoadingFromBuiltinResources)
        (*object)->SetHideFlags(0xF);
    return true;
}
