#include "Platform/Foundation/UserFolders.h"

#include "Runtime/Utilities/TextBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kApplicationFolder[] = "vemta";
// No other name gives it: every '%' of a name is escaped, and 'u' is no hex digit.
const char kUnnamedFolder[] = "%unnamed";
// Entries the user data folder holds of its own. A folder named like one, or like one and a dot and
// more (its lock, kept copies and temporary files, a rotated record), would land on it.
const char* const kDataFolderEntries[] = {"preferences", "launch-services.log", "Documents"};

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

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool TakesADataFolderEntry(const std::string& folder)
{
    for (const char* entry : kDataFolderEntries)
    {
        const size_t length = std::strlen(entry);
        if (folder.compare(0, length, entry) == 0 && (folder.size() == length || folder[length] == '.'))
            return true;
    }
    return false;
}

// 64-bit FNV-1a.
unsigned long long NameHash(const std::string& name)
{
    unsigned long long hash = 14695981039346656037ULL;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ULL;
    return hash;
}

// Cutting the folder name here keeps every character and escape before it whole.
bool IsCutPoint(const std::string& folder, size_t at)
{
    return at == 0 || (!IsUtf8Continuation(folder[at]) && folder[at - 1] != '%' && (at < 2 || folder[at - 2] != '%'));
}
}

bool CreateFolderAndParents(const std::string& path)
{
    if (path.empty())
    {
        errno = ENOENT;
        return false;
    }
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
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        errno = ENOTDIR;
    return S_ISDIR(info.st_mode);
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
    if (name.empty())
        return kUnnamedFolder;
    // Blanks at the ends are hard to see and to type; a leading dot makes "." and "..", or a hidden
    // folder. Escaping rather than dropping them keeps " a", "a" and ".a" apart.
    const size_t firstNonBlank = name.find_first_not_of(' ');
    const size_t lastNonBlank = name.find_last_not_of(' ');
    std::string folder;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool blankAtAnEnd = c == ' ' && (i < firstNonBlank || i > lastNonBlank);
        if (c == '/' || c == '%' || IsControlByte(c) || (i == 0 && c == '.') || blankAtAnEnd)
            folder += PercentEscaped(c);
        else
            folder += static_cast<char>(c);
    }
    if (TakesADataFolderEntry(folder))
        folder = PercentEscaped(static_cast<unsigned char>(name[0])) + folder.substr(1);
    if (folder.size() > kMaxFolderNameBytes)
    {
        // Names that share their first bytes keep apart by the hash of the whole name; "%~" is no
        // escape, so no short name ends like this.
        char hash[24];
        std::snprintf(hash, sizeof(hash), "%%~%016llx", NameHash(name));
        size_t cut = kMaxFolderNameBytes - std::strlen(hash);
        while (!IsCutPoint(folder, cut))
            --cut;
        folder = folder.substr(0, cut) + hash;
    }
    return folder;
}

std::string ApplicationFolderIn(const std::string& userDataFolder, const std::string& company,
                                const std::string& product)
{
    return userDataFolder + "/" + SafeFolderName(company) + "/" + SafeFolderName(product);
}
