#pragma once
// Test support: a fresh folder under /tmp made the current (data) folder, with a persistent manager
// of its own; the manager goes, the previous folder comes back and the folder is removed with it.

#include <memory>
#include <string>

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"

class ScopedDataFolder
{
public:
    explicit ScopedDataFolder(const std::string& prefix = "vemta-data")
        : m_Folder(prefix), m_PreviousDirectory(GetCurrentDirectory())
    {
        SetCurrentDirectory(m_Folder.Path());
        m_Manager.reset(new PathNamePersistentManager(0, 2));
    }
    ~ScopedDataFolder()
    {
        m_Manager.reset();
        SetCurrentDirectory(m_PreviousDirectory);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    const std::string& Path() const { return m_Folder.Path(); }
    std::string File(const std::string& name) const { return m_Folder.File(name); }
    PathNamePersistentManager& Manager() { return *m_Manager; }

private:
    TempFolder m_Folder;
    std::string m_PreviousDirectory;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};
