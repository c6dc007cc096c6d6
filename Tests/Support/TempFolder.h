#pragma once
// Test support: a fresh folder under /tmp for one test (or one run), removed with everything in it
// when the object goes. Path() is empty when no folder could be made.

#include <cstdlib>
#include <string>

#include "Runtime/Utilities/File.h"

class TempFolder
{
public:
    // The folder is named /tmp/<prefix>-XXXXXX, so a leftover one shows which tests made it.
    explicit TempFolder(const std::string& prefix = "vemta-test")
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            m_Path = pattern;
    }
    ~TempFolder()
    {
        if (!m_Path.empty())
            DeleteFileOrDirectory(m_Path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
