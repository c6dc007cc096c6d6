#pragma once
// Writes serialized files for the player: each object's body through its class's own binary write
// transfer, its references turned into file form from the writer's own table of instance ID to
// (m_FileID, m_PathID), and the header, object table and external references laid out as the
// player reads them. Tests build their fixtures with it; the data build writes the data folders.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Tools/SerializedFileWriter/SerializedFileLayout.h"

class Object;

class SerializedFileWriter
{
public:
    SerializedFileWriter();

    // Adds an external reference and answers its m_FileID (1 for the first).
    int AddExternalReference(const std::string& pathName);
    int AddExternalReference(const ExternalFileReference& reference);
    // References to the objects of another writer become references into external file fileID.
    void MapObjectsOf(const SerializedFileWriter& other, int fileID);
    // A reference to instanceID is stored as (fileID, pathID).
    void MapInstanceID(int instanceID, int fileID, int pathID);

    // The object is stored under pathID (> 0); references to it become (0, pathID). The object
    // must stay alive until the file is written.
    void AddObject(Object& object, int pathID);
    // A body given as bytes, for classes that cannot be produced here or for damaged bodies.
    void AddObjectBytes(int pathID, int classID, const std::vector<std::uint8_t>& body);

    // The file's layout, with every body written now; false (logged) when a body failed or a
    // path ID was given twice. Callers may change fields before writing the layout themselves.
    bool BuildLayout(SerializedFileLayout& layout);
    bool WriteToBytes(std::vector<std::uint8_t>& bytes);
    // Writes the file, and its streaming resource image beside it (PATH.streamingResourceImage)
    // when a body put bytes there; false (logged) when either cannot be built or written.
    bool WriteToFile(const std::string& path);
    // The streaming resource image of the last layout built: the bytes that fields streamed from
    // it (a clip's audio) were written to instead of their bodies.
    const std::vector<std::uint8_t>& GetStreamingResourceImage() const { return m_StreamingImage; }

    void SetUserInformation(const std::string& text) { m_UserInformation = text; }

private:
    struct PendingObject
    {
        Object* object;
        int classID;
        std::vector<std::uint8_t> body;
    };

    bool WriteBody(Object& object, int pathID, std::vector<std::uint8_t>& body);

    std::map<int, PendingObject> m_Objects;
    std::map<int, std::pair<int, int>> m_FileForms;
    std::vector<ExternalFileReference> m_ExternalReferences;
    std::vector<std::uint8_t> m_StreamingImage;
    std::string m_UserInformation;
    bool m_DuplicatePathID;
};

// Writes PATH.streamingResourceImage for the serialized file at path, or removes a stale one when
// the image is empty; false (logged) when it cannot be written.
bool WriteStreamingResourceImage(const std::string& path, const std::vector<std::uint8_t>& image);
