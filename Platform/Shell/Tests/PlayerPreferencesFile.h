#pragma once
// Test support: where a player keeps its preferences below a data home (the folder XDG_DATA_HOME
// names), and a data home of a test process's own.

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

// The preferences file of the application whose player settings carry these names.
inline std::string PlayerPreferencesFile(const std::string& dataHome, const std::string& company,
                                         const std::string& product)
{
    return ApplicationPreferencesFile(UserDataFolderIn(dataHome), company, product);
}

// The shipped game's (build/data/game, named in Data/Game/settings.json).
inline std::string ShippedGamePreferencesFile(const std::string& dataHome)
{
    return PlayerPreferencesFile(dataHome, "Vemta", "Arena of Four");
}

// The demo's (build/data/demo, named in Data/Demo/mainData.json).
inline std::string DemoPreferencesFile(const std::string& dataHome)
{
    return PlayerPreferencesFile(dataHome, "Vemta", "Vemta Demo");
}

// Starts the shipped game's store below the data home with these contents, as a player who played
// before would have it.
inline void WriteShippedGamePreferences(const std::string& dataHome, const std::string& contents)
{
    const std::string file = ShippedGamePreferencesFile(dataHome);
    CreateFolderAndParents(file.substr(0, file.rfind('/')));
    std::ofstream(file, std::ios::binary) << contents;
}

// The process's preferences below a folder of its own while the object lives; the folder is removed
// also when the process exits from inside (a failed start-up, a quit request).
class OwnDataHome
{
public:
    OwnDataHome()
        : m_Variable("XDG_DATA_HOME", m_Folder.Path())
    {
        static std::string s_Path;
        s_Path = m_Folder.Path();
        std::atexit([] { DeleteFileOrDirectory(s_Path); });
    }
    const std::string& Path() const { return m_Folder.Path(); }

private:
    TempFolder m_Folder{"vemta-data-home"};
    ScopedEnvironmentVariable m_Variable;
};
