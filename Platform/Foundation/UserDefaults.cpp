#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/StoreFile.h"
#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/TextBytes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kFileMagic[] = "VemtaPreferences ";
const int kFileVersion = 1;
const char kFileName[] = "preferences";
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

// The keys of a list (KeyListText); none when there is no list.
std::set<std::string> ReadKeyList(const std::string& path)
{
    std::set<std::string> keys;
    const StoreFileRead list = ReadStoreFile(path);
    if (list.status != StoreFileRead::kRead)
        return keys;
    const std::string& contents = list.contents;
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
    const StoreFileRead shared = ReadStoreFile(sharedFile);
    // No shared store: nothing to take over. No mark is made for that, so that a start that stores
    // nothing makes no folder; the next start looks again, which costs one failed look.
    if (shared.status == StoreFileRead::kAbsent)
        return true;
    std::string reason = shared.reason;
    int unreadLines = 0;
    if (shared.status == StoreFileRead::kRead &&
        store.AddBeneath(shared.contents, placeholders, mark, &unreadLines, &reason))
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

bool UserDefaults::LeavesItsFileAlone()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    return m_ReadOnly && !m_FilePath.empty();
}

void UserDefaults::LoadIfNeeded()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    if (m_FilePath.empty())
        return;
    // Read and judged under the lock, as a write does: while it is held no other store is writing,
    // so a temporary file beside the store is a killed write's, and a damaged file is still the one
    // read when it is kept aside. Without the lock (none can be made here yet) the file is read all
    // the same; the write that follows needs the lock.
    StoreFileLock fileLock(m_FilePath + kLockSuffix);
    if (fileLock.Held())
        RemoveLeftoverTemporaryFiles(m_FilePath);
    ReadFile(&m_Values);
}

bool UserDefaults::ReadFile(Values* values)
{
    const StoreFileRead file = ReadStoreFile(m_FilePath);
    m_FileRead = file.status == StoreFileRead::kRead ? file.stamp : StampOf(m_FilePath);
    // A damaged file read before was replaced since: only the one read now may need replacing.
    m_RewriteNeeded = false;
    // No file yet (or no folder for it): an empty store.
    if (file.status == StoreFileRead::kAbsent || file.error == ENOTDIR)
        return true;
    // What cannot be read may still hold this user's values (permissions set wrong, a disk that
    // fails for now, something else in its place): it is neither kept aside nor replaced.
    if (file.status == StoreFileRead::kUnreadable)
    {
        LeaveFileAlone("cannot be read (" + file.reason + "); it is left as it is");
        return false;
    }
    if (file.contents.empty())
    {
        m_LoadError = "is empty";
        return true;
    }
    const TextRead read = ReadText(file.contents, values);
    // A later version may store more than this one can read: it keeps its file, and this session's
    // values stay in memory.
    if (read.laterVersion != 0)
    {
        LeaveFileAlone("was written by a later version (" + std::to_string(read.laterVersion) + "); it is left as it is");
        return false;
    }
    // What was read is kept, and so is the file, beside the store, so that nothing the reader
    // skipped is lost when the store is written.
    if (!read.hasHeader)
        KeepUnreadableFile("is not a preferences file; " + std::to_string(values->size()) + " value(s) were read from it",
                           file.stamp);
    else if (read.badLines != 0)
        KeepUnreadableFile("has " + std::to_string(read.badLines) + " unreadable line(s); they were skipped", file.stamp);
    return !m_ReadOnly;
}

void UserDefaults::LeaveFileAlone(const std::string& why)
{
    m_ReadOnly = true;
    m_ReadOnlyReason = "the file " + why;
    m_LoadError = why + " and this session's changes are not stored";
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

// A second name for the damaged file: the store's next write replaces the file under its own name (a
// new file renamed over it), which leaves the kept one as it was. Another store that read the same
// file finds it kept already and keeps no second copy.
void UserDefaults::KeepUnreadableFile(const std::string& problem, const FileStamp& read)
{
    if (StampOf(m_FilePath) != read)
    {
        // Another program put a file there since: that one is judged by the next write.
        m_LoadError = problem + "; it changed before it could be kept aside";
        return;
    }
    // Beside where the file lives: a kept name beside a symbolic link would follow the link to the
    // clean file that replaces it.
    std::string unusable;
    const std::string file = WhereStoreFileLives(m_FilePath, &unusable);
    std::string kept;
    for (int attempt = 1; attempt <= 1000 && kept.empty() && !file.empty(); ++attempt)
    {
        const std::string candidate = file + ".unreadable-" + std::to_string(attempt);
        // link() never replaces an existing file.
        const int failure = link(file.c_str(), candidate.c_str()) == 0 ? 0 : errno;
        if (failure == 0 || (failure == EEXIST && StampOf(candidate) == read))
            kept = candidate;
        else if (failure != EEXIST)
            break;
    }
    if (kept.empty())
    {
        LeaveFileAlone(problem + "; it could not be kept aside, so it is left as it is");
        return;
    }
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
    const int markFile = open(m_TakenOverMark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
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
    StoreFileLock fileLock(m_FilePath + kLockSuffix);
    std::string failure = fileLock.Failure();
    if (failure.empty())
    {
        RemoveLeftoverTemporaryFiles(m_FilePath);
        // Another store replaced the file since this one read or wrote it.
        if (StampOf(m_FilePath) != m_FileRead)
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
            if (m_Placeholders.empty())
                failure = unlink(m_PlaceholderList.c_str()) == 0 || errno == ENOENT ? std::string() : std::strerror(errno);
            else
                failure = PublishStoreFile(m_PlaceholderList, KeyListText(m_Placeholders));
            m_PlaceholdersChanged = !failure.empty();
        }
        if (failure.empty())
            failure = PublishStoreFile(m_FilePath, FileText(written));
        if (failure.empty())
            m_Values.swap(written);
    }
    if (!failure.empty())
    {
        if (error != nullptr)
            *error = failure;
        return false;
    }
    m_Changed.clear();
    m_RewriteNeeded = false;
    m_FileRead = StampOf(m_FilePath);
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
