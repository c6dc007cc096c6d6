#pragma once
// Every field of a serialized file as it is laid out on disk, and the function that writes it:
// the big-endian header, the object bodies (each at a multiple of 4 from the file start) and
// the little-endian metadata with the object table and the external references.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"

struct SerializedFileLayout
{
    struct ObjectEntry
    {
        std::int64_t pathID = 0;
        std::int32_t typeID = 0;
        std::int16_t classID = 0;
        std::uint16_t destroyed = 0;
        std::vector<std::uint8_t> body;
        // Written instead of the body's real place when set (damaged tables).
        std::optional<std::int32_t> byteStart;
        std::optional<std::int32_t> byteSize;
    };

    std::uint32_t formatVersion = SerializedFile::kCurrentFormatVersion;
    std::uint8_t endianness = 0;
    std::string engineVersion = "3.3.0f4";
    std::int32_t targetPlatform = SerializedFile::kTargetPlatform;
    std::int32_t typeTreeFlag = 0;
    std::int32_t widePathIDs = 0;
    // In table order; readers expect ascending path IDs.
    std::vector<ObjectEntry> objects;
    std::vector<ExternalFileReference> externalReferences;
    std::string userInformation;
};

// Lays the file out: fields that the format version leaves out are not written.
std::vector<std::uint8_t> WriteSerializedFileLayout(const SerializedFileLayout& layout);
