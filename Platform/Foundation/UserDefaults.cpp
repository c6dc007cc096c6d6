#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/UserFolders.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace
{
const char kFileMagic[] = "VemtaPreferences ";
const int kFileVersion = 1;
const char kFileName[] = "preferences";

// Keys may hold any byte; the three that would break a line are written as %XX.
std::string EscapeKey(const std::string& key)
{
    std::string out;
    for (unsigned char c : key)
    {
        if (c == '%' || c == '\n' || c == '\r')
        {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            out += escaped;
        }
        else
        {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool UnescapeKey(const std::string& text, std::string* key)
{
    key->clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            *key += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int high = HexDigit(text[i + 1]);
        int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *key += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool ParseInt(const std::string& text, int* value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParseFloat(const std::string& text, float* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    return *end == '\0';
}

// "VemtaPreferences <version>"
bool ReadHeader(const std::string& line, int* version)
{
    const size_t magicLength = sizeof(kFileMagic) - 1;
    return line.compare(0, magicLength, kFileMagic) == 0 && ParseInt(line.substr(magicLength), version) &&
           *version >= 1;
}

std::string gStandardFolder;
std::unique_ptr<UserDefaults> gStandard;
std::mutex gStandardMutex;
}

std::string FloatToRoundTripText(float value)
{
    char text[32];
    if (std::isnan(value))
        return "nan";
    for (int precision = 1; precision <= 9; ++precision)
    {
        std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

UserDefaults::UserDefaults(const std::string& filePath)
    : m_FilePath(filePath)
    , m_Loaded(false)
    , m_Dirty(false)
    , m_ReadOnly(false)
{
}

void UserDefaults::SetInteger(const std::string& key, int value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    Value& stored = m_Values[key];
    stored.isFloat = false;
    stored.intValue = value;
    stored.floatValue = 0.0f;
    m_Dirty = true;
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    Value& stored = m_Values[key];
    stored.isFloat = true;
    stored.intValue = 0;
    stored.floatValue = value;
    m_Dirty = true;
}

bool UserDefaults::GetStringView(const std::string& key, std::string* text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    if (found->second.isFloat)
        *text = FloatToRoundTripText(found->second.floatValue);
    else
        *text = std::to_string(found->second.intValue);
    return true;
}

bool UserDefaults::HasValue(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    return m_Values.count(key) != 0;
}

bool UserDefaults::HasUnsavedChanges()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Dirty && !m_ReadOnly;
}

bool UserDefaults::TakeLoadError(std::string* error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    if (m_LoadError.empty())
        return false;
    *error = m_LoadError;
    m_LoadError.clear();
    return true;
}

void UserDefaults::LoadIfNeeded()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    Load();
}

void UserDefaults::Load()
{
    FILE* file = std::fopen(m_FilePath.c_str(), "rb");
    if (file == nullptr)
    {
        // No file yet (or no folder for it): an empty store.
        if (errno != ENOENT && errno != ENOTDIR)
            KeepUnreadableFile(std::string("cannot be read (") + std::strerror(errno) + ")");
        return;
    }

    std::string contents;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed)
    {
        KeepUnreadableFile("cannot be read");
        return;
    }
    if (contents.empty())
    {
        m_LoadError = "is empty";
        return;
    }

    int badLines = 0;
    bool hasHeader = false;
    size_t lineNumber = 0;
    size_t position = 0;
    while (position < contents.size())
    {
        size_t end = contents.find('\n', position);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        // Files copied from or edited on other systems end their lines in CR LF; a key's own CR is
        // always escaped, so a CR at the end belongs to the line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        if (lineNumber == 1)
        {
            int version = 0;
            hasHeader = ReadHeader(line, &version);
            if (hasHeader && version > kFileVersion)
            {
                // A later version may store more than this one can read: it keeps its file, and
                // this session's values stay in memory.
                m_ReadOnly = true;
                m_LoadError = "was written by a later version (" + std::to_string(version) +
                              "); it is left as it is and this session's changes are not stored";
                return;
            }
            if (hasHeader)
                continue;
        }

        // "<i|f> <value> <key>"
        size_t valueEnd = line.find(' ', 2);
        std::string key;
        Value value = {};
        bool good = line.size() >= 4 && (line[0] == 'i' || line[0] == 'f') && line[1] == ' ' &&
                    valueEnd != std::string::npos && UnescapeKey(line.substr(valueEnd + 1), &key);
        if (good)
        {
            std::string valueText = line.substr(2, valueEnd - 2);
            value.isFloat = line[0] == 'f';
            good = value.isFloat ? ParseFloat(valueText, &value.floatValue) : ParseInt(valueText, &value.intValue);
        }
        if (!good)
        {
            ++badLines;
            continue;
        }
        m_Values[key] = value;
    }
    // What was read is kept, and so is the file, beside the store, so that nothing the reader
    // skipped is lost when the store is written.
    if (!hasHeader)
        KeepUnreadableFile("is not a preferences file; " + std::to_string(m_Values.size()) + " value(s) were read from it");
    else if (badLines != 0)
        KeepUnreadableFile("has " + std::to_string(badLines) + " unreadable line(s); they were skipped");
}

// A second name for the file as it is now: the store's next write replaces the file under its own
// name (a new file renamed over it), which leaves the kept one as it was.
void UserDefaults::KeepUnreadableFile(const std::string& problem)
{
    std::string kept;
    for (int attempt = 1; attempt <= 1000 && kept.empty(); ++attempt)
    {
        const std::string candidate = m_FilePath + ".unreadable-" + std::to_string(attempt);
        // link() never replaces an existing file.
        if (link(m_FilePath.c_str(), candidate.c_str()) == 0)
            kept = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (kept.empty())
    {
        m_ReadOnly = true;
        m_LoadError = problem + "; it could not be kept aside, so it is left as it is and this session's changes are "
                                "not stored";
        return;
    }
    m_LoadError = problem + "; the file was kept as '" + kept + "'";
}

bool UserDefaults::Synchronize(std::string* error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Dirty || m_ReadOnly)
        return true;

    std::string contents = kFileMagic + std::to_string(kFileVersion) + '\n';
    for (const auto& entry : m_Values)
    {
        contents += entry.second.isFloat ? "f " : "i ";
        contents += entry.second.isFloat ? FloatToRoundTripText(entry.second.floatValue)
                                         : std::to_string(entry.second.intValue);
        contents += ' ';
        contents += EscapeKey(entry.first);
        contents += '\n';
    }

    size_t slash = m_FilePath.rfind('/');
    if (slash != std::string::npos && slash != 0)
        CreateFolderAndParents(m_FilePath.substr(0, slash));

    std::string temporaryPath = m_FilePath + ".tmp";
    int failure = 0;
    FILE* file = std::fopen(temporaryPath.c_str(), "wb");
    if (file == nullptr)
    {
        failure = errno;
    }
    else
    {
        if (std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() || std::fflush(file) != 0 ||
            fsync(fileno(file)) != 0)
            failure = errno != 0 ? errno : EIO;
        if (std::fclose(file) != 0 && failure == 0)
            failure = errno != 0 ? errno : EIO;
        if (failure == 0 && std::rename(temporaryPath.c_str(), m_FilePath.c_str()) != 0)
            failure = errno != 0 ? errno : EIO;
        if (failure != 0)
            std::remove(temporaryPath.c_str());
    }
    if (failure != 0)
    {
        if (error != nullptr)
            *error = std::strerror(failure);
        return false;
    }
    m_Dirty = false;
    return true;
}

UserDefaults& GetStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(gStandardMutex);
    if (!gStandard)
    {
        std::string folder = gStandardFolder.empty() ? GetUserDataFolder() : gStandardFolder;
        gStandard.reset(new UserDefaults(folder + "/" + kFileName));
    }
    return *gStandard;
}

void SetStandardUserDefaultsFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gStandardMutex);
    gStandardFolder = folder;
    gStandard.reset();
}
