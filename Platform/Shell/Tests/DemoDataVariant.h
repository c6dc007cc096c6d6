#pragma once
// Test support: a data folder of the test's own that holds the demo's data with another main data
// file (damaged, say, or changed in one place); the rest of the demo's "Data" is linked in.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/Support/TempFolder.h"

// The demo's main data file, byte for byte.
inline std::string DemoMainData()
{
    std::ifstream file(DemoDataFolder() + "/Data/mainData", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Where the object table entry of the object with this local ID starts in a main data file's
// bytes; npos when the table has none. The table of a version-8 file follows the metadata's byte
// order mark, the engine version and four 32-bit fields; each entry is 20 bytes: the local ID, the
// object's first byte and its size, its type and, at 16, its class ID.
inline std::size_t ObjectEntryOffset(const std::string& bytes, std::int32_t localID)
{
    auto bigEndianWord = [&bytes](std::size_t at) {
        std::uint32_t word = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            word = word << 8 | std::uint8_t(bytes[i]);
        return word;
    };
    const std::size_t metadata = bigEndianWord(4) - bigEndianWord(0);
    const std::size_t table = bytes.find('\0', metadata + 1) + 1 + 4 * 4;
    std::int32_t count = 0;
    std::memcpy(&count, &bytes[table - 4], 4);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::size_t entry = table + 20 * std::size_t(i);
        std::int32_t entryLocalID = 0;
        std::memcpy(&entryLocalID, &bytes[entry], 4);
        if (entryLocalID == localID)
            return entry;
    }
    return std::string::npos;
}

// The demo's main data with the first 16 bytes of one object's data inverted: the file's header
// and table still read, the object does not.
inline std::string DemoMainDataWithObjectDamaged(std::int32_t localID)
{
    std::string bytes = DemoMainData();
    const std::size_t entry = ObjectEntryOffset(bytes, localID);
    if (entry == std::string::npos)
        return bytes;
    std::int32_t start = 0;
    std::memcpy(&start, &bytes[entry + 4], 4);
    for (std::size_t i = std::size_t(start); i < std::size_t(start) + 16 && i < bytes.size(); ++i)
        bytes[i] = char(~bytes[i]);
    return bytes;
}

class DemoDataVariant
{
public:
    explicit DemoDataVariant(const std::string& mainData)
    {
        const std::string demo = DemoDataFolder() + "/Data";
        const std::string data = m_Folder.File("Data");
        mkdir(data.c_str(), 0755);
        if (DIR* entries = opendir(demo.c_str()))
        {
            while (const dirent* entry = readdir(entries))
            {
                const std::string name = entry->d_name;
                if (name != "." && name != ".." && name != "mainData")
                    symlink((demo + "/" + name).c_str(), (data + "/" + name).c_str());
            }
            closedir(entries);
        }
        std::ofstream(MainDataPath(), std::ios::binary) << mainData;
    }

    // The folder that holds "Data", as --data and the engine's start take it.
    const std::string& Path() const { return m_Folder.Path(); }
    std::string MainDataPath() const { return m_Folder.File("Data/mainData"); }

private:
    TempFolder m_Folder{"vemta-demo-variant"};
};
