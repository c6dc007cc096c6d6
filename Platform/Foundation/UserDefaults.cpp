#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/TextBytes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kFileMagic[] = "VemtaPreferences ";
const int kFileVersion = 1;
const char kFileName[] = "preferences";
// "<file>.tmp-XXXXXX": each write's own temporary file, made under the lock.
const char kTemporarySuffix[] = ".tmp-";
const char kLockSuffix[] = ".lock";
// Made in an application's folder once the store that earlier versions shared is in its store.
const char kTakenOverMark[] = "shared-preferences-taken-over";
// Beside it, until then: the keys whose zeros must give way to the shared store's values.
const char kPlaceholderList[] = "shared-preferences-placeholders";

// Keys may hold any byte; the three that would break a line are written as %XX.
std::string EscapeKey(const std::string& key)
{
    std::string out;
    for (unsigned char c : key)
    {
        if (c == '%' || c == '\n' || c == '\r')
            out += PercentEscaped(c);
        else
            out += static_cast<char>(c);
    }
    return out;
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
        int high = HexDigitValue(text[i + 1]);
        int low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *key += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// One escaped key a line.
std::string KeyListText(const std::set<std::string>& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += EscapeKey(key) + '\n';
    return text;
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

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash == 0 ? 1 : slash);
}

// The file's bytes, and with `info` which file they came from; 0, or the error that stopped the
// read.
int ReadWholeFile(const std::string& path, std::string* contents, struct stat* info)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return errno;
    int failure = info != nullptr && fstat(file, info) != 0 ? errno : 0;
    char buffer[4096];
    while (failure == 0)
    {
        const ssize_t count = read(file, buffer, sizeof(buffer));
        if (count > 0)
            contents->append(buffer, static_cast<size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            failure = errno;
    }
    close(file);
    return failure;
}

// The keys of a list (KeyListText); none when there is no list.
std::set<std::string> ReadKeyList(const std::string& path)
{
    std::set<std::string> keys;
    std::string contents;
    if (ReadWholeFile(path, &contents, nullptr) != 0)
        return keys;
    size_t position = 0;
    while (position < contents.size())
    {
        size_t end = contents.find('\n', position);
        if (end == std::string::npos)
            end = contents.size();
        std::string key;
        if (UnescapeKey(contents.substr(position, end - position), &key))
            keys.insert(key);
        position = end + 1;
    }
    return keys;
}

int WriteAll(int file, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t count = write(file, contents.data() + written, contents.size() - written);
        if (count < 0 && errno != EINTR)
            return errno;
        if (count > 0)
            written += static_cast<size_t>(count);
    }
    return 0;
}

// Replaces the file whole: a temporary file of this write's own beside it, flushed to disk and
// renamed over it, removed again when anything failed. 0, or the error.
int PublishFile(const std::string& path, const std::string& contents)
{
    std::string temporaryPath = path + kTemporarySuffix + "XXXXXX";
    const int file = mkostemp(&temporaryPath[0], O_CLOEXEC);
    if (file < 0)
        return errno;
    int failure = WriteAll(file, contents);
    if (failure == 0 && fsync(file) != 0)
        failure = errno;
    if (close(file) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && std::rename(temporaryPath.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0)
        unlink(temporaryPath.c_str());
    return failure;
}

// A write that was killed leaves its temporary file behind. Every write makes its own under the
// lock, so while the lock is held any that is there is such a leftover.
void RemoveLeftoverTemporaryFiles(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string prefix = path.substr(path.rfind('/') + 1) + kTemporarySuffix;
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = readdir(entries))
    {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
}

// An advisory lock on a file (made when missing), held while the object lives.
class ExclusiveFileLock
{
public:
    explicit ExclusiveFileLock(const std::string& path)
        // Read access is enough to lock, and keeps a lock file usable on a read-only mount.
        : m_File(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644))
        , m_Failure(m_File < 0 ? errno : 0)
    {
        while (m_Failure == 0 && flock(m_File, LOCK_EX) != 0)
        {
            if (errno != EINTR)
                m_Failure = errno;
        }
    }
    ~ExclusiveFileLock()
    {
        if (m_File >= 0)
            close(m_File);
    }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // 0 once the lock is held.
    int Failure() const { return m_Failure; }

private:
    int m_File;
    int m_Failure;
};

// Earlier versions kept one store for every application, in the user's data folder. Each application
// takes it over beneath its own values: keys the application stored keep their values, the others
// come from the shared store, which is left as it is for the other applications (so lines of it the
// reader skips are not lost either). A mark in the application's folder, made only once that is
// written, says it is done; until then every start tries again. A start that could not read the
// shared store notes the zeros the application wrote for keys it lacked: a game writes such
// defaults for records it has not got yet, and they must not hide the old records when the shared
// store is taken over later; any other value, or a zero the application changed to, is its own.
bool TakeOverSharedStore(const std::string& sharedFile, UserDefaults& store, std::string* error, std::string* notice)
{
    const std::string applicationFolder = FolderOf(store.GetFilePath());
    const std::string mark = applicationFolder + "/" + kTakenOverMark;
    const std::string placeholders = applicationFolder + "/" + kPlaceholderList;
    struct stat info;
    if (lstat(mark.c_str(), &info) == 0)
        return true;
    std::string contents;
    const int failure = ReadWholeFile(sharedFile, &contents, nullptr);
    // No shared store: nothing to take over. No mark is made for that, so that a start that stores
    // nothing makes no folder; the next start looks again, which costs one failed open.
    if (failure == ENOENT)
        return true;
    std::string reason = failure != 0 ? std::strerror(failure) : std::string();
    int unreadLines = 0;
    if (failure == 0 && store.AddBeneath(contents, placeholders, mark, &unreadLines, &reason))
    {
        // The mark stops any later look at them.
        if (unreadLines != 0 && notice != nullptr)
            *notice = std::to_string(unreadLines) + " line(s) of the preferences file of earlier versions '" +
                      sharedFile + "' could not be read and were not taken over";
        return true;
    }
    store.NotePlaceholders(placeholders);
    if (error != nullptr)
        *error = "the preferences file of earlier versions '" + sharedFile + "' could not be copied into '" +
                 applicationFolder + "' (" + reason + ")";
    return false;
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

bool UserDefaults::FileIdentity::operator==(const FileIdentity& other) const
{
    if (exists != other.exists)
        return false;
    return !exists || (device == other.device && inode == other.inode && changeSeconds == other.changeSeconds &&
                       changeNanoseconds == other.changeNanoseconds && size == other.size);
}

UserDefaults::FileIdentity UserDefaults::IdentityOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? IdentityOf(info) : FileIdentity();
}

UserDefaults::FileIdentity UserDefaults::IdentityOf(const struct stat& info)
{
    FileIdentity identity = {};
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.changeSeconds = static_cast<unsigned long long>(info.st_ctim.tv_sec);
    identity.changeNanoseconds = static_cast<unsigned long long>(info.st_ctim.tv_nsec);
    identity.size = static_cast<unsigned long long>(info.st_size);
    return identity;
}

UserDefaults::UserDefaults(const std::string& filePath)
    : m_FilePath(filePath)
    , m_FileRead()
    , m_Loaded(false)
    , m_RewriteNeeded(false)
    , m_ReadOnly(filePath.empty())
    , m_ReadOnlyReason(filePath.empty() ? "the store keeps its values in memory only" : "")
    , m_NotingPlaceholders(false)
    , m_PlaceholdersChanged(false)
    , m_BeneathPending(false)
{
}

bool UserDefaults::Value::operator==(const Value& other) const
{
    if (isFloat != other.isFloat)
        return false;
    return isFloat ? std::memcmp(&floatValue, &other.floatValue, sizeof(float)) == 0 : intValue == other.intValue;
}

bool UserDefaults::Value::IsZero() const
{
    return isFloat ? floatValue == 0.0f : intValue == 0;
}

void UserDefaults::Store(const std::string& key, const Value& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    auto found = m_Values.find(key);
    if (found != m_Values.end() && found->second == value)
        return;
    if (m_NotingPlaceholders)
    {
        const bool placeholder = found == m_Values.end() && value.IsZero();
        if (placeholder ? m_Placeholders.insert(key).second : m_Placeholders.erase(key) != 0)
            m_PlaceholdersChanged = true;
    }
    m_Values[key] = value;
    m_Changed.insert(key);
}

void UserDefaults::SetInteger(const std::string& key, int value)
{
    Store(key, Value{false, value, 0.0f});
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    Store(key, Value{true, 0, value});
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
    return (!m_Changed.empty() || m_RewriteNeeded || m_BeneathPending) && !m_ReadOnly;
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
    if (!m_FilePath.empty())
        ReadFile(&m_Values);
}

bool UserDefaults::ReadFile(Values* values)
{
    std::string contents;
    struct stat info;
    const int failure = ReadWholeFile(m_FilePath, &contents, &info);
    m_FileRead = failure == 0 ? IdentityOf(info) : IdentityOf(m_FilePath);
    // A damaged file read before was replaced since: only the one read now may need replacing.
    m_RewriteNeeded = false;
    // No file yet (or no folder for it): an empty store.
    if (failure == ENOENT || failure == ENOTDIR)
        return true;
    if (failure != 0)
    {
        KeepUnreadableFile(std::string("cannot be read (") + std::strerror(failure) + ")");
        return !m_ReadOnly;
    }
    if (contents.empty())
    {
        m_LoadError = "is empty";
        return true;
    }
    const TextRead read = ReadText(contents, values);
    if (read.laterVersion != 0)
    {
        // A later version may store more than this one can read: it keeps its file, and this
        // session's values stay in memory.
        m_ReadOnly = true;
        m_ReadOnlyReason = "the file was written by a later version (" + std::to_string(read.laterVersion) +
                           "); it is left as it is";
        m_LoadError = "was written by a later version (" + std::to_string(read.laterVersion) +
                      "); it is left as it is and this session's changes are not stored";
        return false;
    }
    // What was read is kept, and so is the file, beside the store, so that nothing the reader
    // skipped is lost when the store is written.
    if (!read.hasHeader)
        KeepUnreadableFile("is not a preferences file; " + std::to_string(values->size()) + " value(s) were read from it");
    else if (read.badLines != 0)
        KeepUnreadableFile("has " + std::to_string(read.badLines) + " unreadable line(s); they were skipped");
    return !m_ReadOnly;
}

UserDefaults::TextRead UserDefaults::ReadText(const std::string& contents, Values* values)
{
    TextRead read = {0, false, 0};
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
            read.hasHeader = ReadHeader(line, &version);
            if (read.hasHeader && version > kFileVersion)
            {
                read.laterVersion = version;
                return read;
            }
            if (read.hasHeader)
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
            ++read.badLines;
            continue;
        }
        (*values)[key] = value;
    }
    return read;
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
        m_ReadOnlyReason = "the file " + problem + "; it could not be kept aside, so it is left as it is";
        m_LoadError = problem + "; it could not be kept aside, so it is left as it is and this session's changes are "
                                "not stored";
        return;
    }
    // The new name changed the file's status, not the file: it is still the one that was read.
    m_FileRead = IdentityOf(m_FilePath);
    m_LoadError = problem + "; the file was kept as '" + kept + "'";
    // Once kept, the file is replaced by a clean one at the next write, even if nothing changes: the
    // next start would otherwise keep the same file aside again.
    m_RewriteNeeded = true;
}

std::string UserDefaults::FileText(const Values& values)
{
    std::string contents = kFileMagic + std::to_string(kFileVersion) + '\n';
    for (const auto& entry : values)
    {
        contents += entry.second.isFloat ? "f " : "i ";
        contents += entry.second.isFloat ? FloatToRoundTripText(entry.second.floatValue)
                                         : std::to_string(entry.second.intValue);
        contents += ' ';
        contents += EscapeKey(entry.first);
        contents += '\n';
    }
    return contents;
}

bool UserDefaults::Synchronize(std::string* error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_FilePath.empty())
        return true;
    if (m_ReadOnly)
    {
        // Changes that will never be stored are not reported as written.
        if (m_Changed.empty() && !m_BeneathPending)
            return true;
        if (error != nullptr)
            *error = m_ReadOnlyReason + "; this session's changes are not stored";
        return false;
    }
    if (m_Changed.empty() && !m_RewriteNeeded && !m_BeneathPending)
        return true;
    return WriteChanges(error);
}

void UserDefaults::NotePlaceholders(const std::string& listFile)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PlaceholderList = listFile;
    m_Placeholders = ReadKeyList(listFile);
    m_NotingPlaceholders = true;
}

bool UserDefaults::AddBeneath(const std::string& otherFileText, const std::string& listFile,
                              const std::string& doneMark, int* unreadLines, std::string* error)
{
    Values beneath;
    const TextRead read = ReadText(otherFileText, &beneath);
    if (read.laterVersion != 0)
    {
        if (error != nullptr)
            *error = "it was written by a later version (" + std::to_string(read.laterVersion) + ")";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    if (m_ReadOnly)
    {
        if (error != nullptr)
            *error = m_ReadOnlyReason;
        return false;
    }
    if (unreadLines != nullptr)
        *unreadLines = read.badLines;
    m_PlaceholderList = listFile;
    m_Placeholders = ReadKeyList(listFile);
    m_NotingPlaceholders = false;
    m_Beneath.swap(beneath);
    m_BeneathPending = true;
    m_TakenOverMark = doneMark;
    PutBeneath(&m_Values);
    return true;
}

void UserDefaults::PutBeneath(Values* written) const
{
    for (const auto& entry : m_Beneath)
    {
        auto held = written->find(entry.first);
        if (held == written->end())
            written->insert(entry);
        else if (held->second.IsZero() && m_Placeholders.count(entry.first) != 0 && m_Changed.count(entry.first) == 0)
            held->second = entry.second;
    }
}

bool UserDefaults::FinishTakeOver(std::string* error)
{
    m_BeneathPending = false;
    m_Beneath.clear();
    const int markFile = open(m_TakenOverMark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (markFile < 0)
    {
        if (error != nullptr)
            *error = "the preferences of earlier versions were written, but their mark '" + m_TakenOverMark +
                     "' could not be made (" + std::strerror(errno) + "); the next start takes them over again";
        return false;
    }
    close(markFile);
    unlink(m_PlaceholderList.c_str());
    m_Placeholders.clear();
    return true;
}

// Read, merge and write under the file's lock: what another store wrote since this one read the file
// is kept, with this store's changes on top.
bool UserDefaults::WriteChanges(std::string* error)
{
    const std::string folder = FolderOf(m_FilePath);
    if (!folder.empty() && !CreateFolderAndParents(folder))
    {
        // Said as it is: the lock file's failure that would follow only says its folder is missing.
        const int folderFailure = errno;
        if (error != nullptr)
            *error = std::string("its folder could not be made (") + std::strerror(folderFailure) + ")";
        return false;
    }
    ExclusiveFileLock fileLock(m_FilePath + kLockSuffix);
    int failure = fileLock.Failure();
    if (failure == 0)
    {
        RemoveLeftoverTemporaryFiles(m_FilePath);
        // Another store replaced the file since this one read or wrote it.
        if (!(IdentityOf(m_FilePath) == m_FileRead))
        {
            Values current;
            if (!ReadFile(&current))
            {
                if (error != nullptr)
                    *error = m_LoadError;
                m_LoadError.clear();
                return false;
            }
            for (const std::string& key : m_Changed)
                current[key] = m_Values[key];
            m_Values.swap(current);
        }
        if (!m_BeneathPending && m_Changed.empty() && !m_RewriteNeeded)
            return true;
        Values written = m_Values;
        if (m_BeneathPending)
            PutBeneath(&written);
        // The notes go first: a placeholder stored without its note would hide the shared store's
        // value for good.
        if (m_PlaceholdersChanged)
        {
            RemoveLeftoverTemporaryFiles(m_PlaceholderList);
            failure = m_Placeholders.empty() ? (unlink(m_PlaceholderList.c_str()) == 0 || errno == ENOENT ? 0 : errno)
                                             : PublishFile(m_PlaceholderList, KeyListText(m_Placeholders));
            m_PlaceholdersChanged = failure != 0;
        }
        if (failure == 0)
            failure = PublishFile(m_FilePath, FileText(written));
        if (failure == 0)
            m_Values.swap(written);
    }
    if (failure != 0)
    {
        if (error != nullptr)
            *error = std::strerror(failure);
        return false;
    }
    m_Changed.clear();
    m_RewriteNeeded = false;
    m_FileRead = IdentityOf(m_FilePath);
    return !m_BeneathPending || FinishTakeOver(error);
}

std::string ApplicationPreferencesFile(const std::string& userDataFolder, const std::string& company,
                                       const std::string& product)
{
    return ApplicationFolderIn(userDataFolder, company, product) + "/" + kFileName;
}

UserDefaults& GetStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(gStandardMutex);
    if (!gStandard)
        gStandard.reset(new UserDefaults(gStandardFolder.empty() ? std::string() : gStandardFolder + "/" + kFileName));
    return *gStandard;
}

bool OpenStandardUserDefaults(const std::string& company, const std::string& product, std::string* error,
                              std::string* notice)
{
    std::lock_guard<std::mutex> lock(gStandardMutex);
    if (!gStandardFolder.empty())
        return true;
    const std::string dataFolder = GetUserDataFolder();
    const std::string file = ApplicationPreferencesFile(dataFolder, company, product);
    gStandard.reset(new UserDefaults(file));
    return TakeOverSharedStore(dataFolder + "/" + kFileName, *gStandard, error, notice);
}

void SetStandardUserDefaultsFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gStandardMutex);
    gStandardFolder = folder;
    gStandard.reset();
}
