#include "Platform/Foundation/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kApplicationFolder[] = "vemta";
const char kUnnamedFolder[] = "unnamed";

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    if (passwd* entry = getpwuid(getuid()))
        return entry->pw_dir != nullptr ? entry->pw_dir : "";
    return "";
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are ignored),
// else the fallback below the home folder.
std::string BaseFolder(const char* variable, const char* homeRelativeFallback)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    if (value != nullptr && value[0] == '~' && (value[1] == '/' || value[1] == '\0'))
        return HomeFolder() + (value + 1);
    return HomeFolder() + "/" + homeRelativeFallback;
}

bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}

bool CreateFolderAndParents(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    size_t position = 0;
    while (position != std::string::npos)
    {
        size_t next = path.find('/', position + 1);
        partial = path.substr(0, next);
        position = next;
        if (partial.empty() || partial == "/")
            continue;
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string GetUserDataFolder()
{
    return UserDataFolderIn(BaseFolder("XDG_DATA_HOME", ".local/share"));
}

std::string GetUserCachesFolder()
{
    return BaseFolder("XDG_CACHE_HOME", ".cache") + "/" + kApplicationFolder;
}

std::string UserDataFolderIn(const std::string& dataHome)
{
    return dataHome + "/" + kApplicationFolder;
}

std::string SafeFolderName(const std::string& name)
{
    std::string safe;
    for (char c : name)
    {
        if (!IsControlByte(static_cast<unsigned char>(c)))
            safe += c == '/' ? '_' : c;
    }
    // Leading dots would make "." and "..", or a hidden folder.
    const size_t first = safe.find_first_not_of(". ");
    safe.erase(0, first == std::string::npos ? safe.size() : first);
    if (safe.size() > kMaxFolderNameBytes)
    {
        size_t cut = kMaxFolderNameBytes;
        while (cut > 0 && IsUtf8Continuation(safe[cut]))
            --cut;
        safe.resize(cut);
    }
    const size_t last = safe.find_last_not_of(' ');
    safe.resize(last == std::string::npos ? 0 : last + 1);
    return safe.empty() ? kUnnamedFolder : safe;
}

std::string ApplicationFolderIn(const std::string& userDataFolder, const std::string& company,
                                const std::string& product)
{
    return userDataFolder + "/" + SafeFolderName(company) + "/" + SafeFolderName(product);
}
