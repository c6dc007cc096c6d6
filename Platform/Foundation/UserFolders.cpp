#include "Platform/Foundation/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kApplicationFolder[] = "vemta";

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

std::string ApplicationFolder(const char* variable, const char* homeRelativeFallback)
{
    return BaseFolder(variable, homeRelativeFallback) + "/" + kApplicationFolder;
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
    return ApplicationFolder("XDG_DATA_HOME", ".local/share");
}

std::string GetUserCachesFolder()
{
    return ApplicationFolder("XDG_CACHE_HOME", ".cache");
}
