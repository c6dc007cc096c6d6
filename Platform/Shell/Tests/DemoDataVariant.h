#pragma once
// Test support: a data folder of the test's own that holds the demo's data with another main data
// file (damaged, say, or changed in one place); the rest of the demo's "Data" is linked in.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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
