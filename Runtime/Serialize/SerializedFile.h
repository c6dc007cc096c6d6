#pragma once
// One serialized asset file read from a block cache: the 12-byte big-endian header, the object
// table, the external references and the user information of its metadata, and single objects
// read on request through the objects' own binary read transfers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/ResourceImage.h"

class CacheBase;
class FileFormIDConverter;
class Object;

struct SerializedObjectEntry
{
    std::int32_t pathID;
    std::int32_t byteStart;
    std::int32_t byteSize;
    std::int32_t typeID;
    std::int16_t classID;
    std::uint16_t destroyed;
};

struct ExternalFileReference
{
    std::string pathName;
    std::int32_t type = 0;
    std::uint32_t guid[4] = {0, 0, 0, 0};
    std::string assetPath;
};

class SerializedFile
{
public:
    // The format version this player writes and reads up to, and the build target it accepts.
    enum { kCurrentFormatVersion = 8, kTargetPlatform = 9 };

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    bool OpenFromFile(const std::string& path, const ResourceImageSet& resourceImages, std::uint32_t cacheBlockSize,
                      std::uint32_t cacheBlockCount, std::uint32_t options);
    // blocks are MemoryCacherReadBlocks blocks holding dataLength bytes; the file starts at
    // containerOffset inside them. The blocks stay the caller's.
    bool OpenFromMemory(const std::string& path, std::uint8_t** blocks, std::uint32_t dataLength,
                        std::uint32_t containerOffset, std::uint32_t options);
    bool InitializeRead(std::uint32_t options);

    // Reads the object with this path ID into *object, producing it first when *object is null.
    // False when the file has no such object, it cannot be produced or its data is damaged (an
    // object produced here is then deleted again). References are resolved by references when
    // given, else through the persistent manager.
    bool ReadObject(int pathID, int instanceID, int creationMode, bool persistent, bool* typeTreeChanged,
                    Object** object, FileFormIDConverter* references = nullptr);
    // The same in two steps, for a caller that produces the object under a lock of its own: the
    // object of this path ID produced as Object::Produce does with the creation mode (null when
    // the file has no such object or it cannot be produced), then read like a fresh ReadObject
    // product, deleted again when its data is damaged.
    Object* ProduceObject(int pathID, int instanceID, int creationMode) const;
    bool ReadProducedObject(int pathID, int creationMode, bool persistent, bool* typeTreeChanged, Object** object,
                            FileFormIDConverter* references);

    void ListObjectIDs(std::vector<std::int32_t>& out) const;
    int GetLastObjectID() const;
    bool HasObject(int pathID) const;
    // -1 when the table has no such entry.
    int GetObjectClassID(int pathID) const;
    bool MarkObjectDestroyed(int pathID);
    void AppendExternalReference(const ExternalFileReference& reference);

    const std::vector<ExternalFileReference>& GetExternalReferences() const { return m_ExternalReferences; }
    const std::vector<SerializedObjectEntry>& GetObjectTable() const { return m_Objects; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    const std::string& GetUserInformation() const { return m_UserInformation; }
    int GetFormatVersion() const { return m_FormatVersion; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsSwapped() const { return m_Swapped; }
    bool IsMemoryBacked() const { return m_MemoryBacked; }
    std::uint32_t GetReadOptions() const { return m_ReadOptions; }
    const ResourceImageSet& GetResourceImages() const { return m_ResourceImages; }
    // The data source's path: the absolute file path, "none" for files read from memory.
    std::string GetPath() const;

private:
    bool ReadHeader();
    bool ReadMetadata(std::uint32_t metadataSize, std::uint32_t metadataOffset);
    // Marks every global manager of the table destroyed unless the read options let this file hold
    // them, with one error each.
    void RefuseGlobalManagers();
    const SerializedObjectEntry* FindEntry(int pathID) const;
    Object* ProduceEntry(const SerializedObjectEntry& entry, int instanceID, int creationMode) const;
    // produced: *object was made for this read and is deleted when the data is damaged.
    bool ReadEntry(const SerializedObjectEntry& entry, int creationMode, bool persistent, bool* typeTreeChanged,
                   Object** object, FileFormIDConverter* references, bool produced);
    void LogDamaged(const std::string& reason) const;

    int m_FormatVersion;
    std::uint32_t m_ContainerOffset;
    std::string m_EngineVersion;
    std::string m_UserInformation;
    std::vector<SerializedObjectEntry> m_Objects;
    bool m_Swapped;
    bool m_MemoryBacked;
    std::uint32_t m_ReadOptions;
    int m_TargetPlatform;
    std::vector<ExternalFileReference> m_ExternalReferences;
    std::unique_ptr<CacheBase> m_DataSource;
    // Shared with every array that views an image, so an image outlives the file while viewed.
    ResourceImageSet m_ResourceImages;
    // The path given when the file was opened, named in messages about damaged files.
    std::string m_OpenedPath;
};
