/*
 * Writes the files of a decompressed web stream to disk and keeps account of the space they take.
 * A stream works in a temporary folder of its own: the first chunk checks the space and reads the
 * directory, each chunk is then split among the files it covers, and Finish adds the "__info" file
 * and renames the folder into the current cache. Cache holds the list of entries and their byte
 * total under its mutex and deletes entries when a new body needs room. Failures on the way are
 * reported through SetError, and a folder that was not moved is deleted with its stream.
 */
#include "PlatformDependent/iPhonePlayer/WebCache.h"

#include "Platform/Foundation/UserFolders.h"
#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/random.h>

namespace
{
const char kNoSpaceError[] = "Not enough space in cache to write file.";
const char kWriteError[] = "Couldn't write to cache file!";
const char kInfoError[] = "Couldn't write cache header file.";
const char kMoveError[] = "Couldn't move cache data into place.";
const char kRemoveError[] = "Couldn't remove existing cached file.";
const char kInfoFileName[] = "__info";
const char kLockFileName[] = "__lock";

// Empty lines are dropped and a last line without a newline is kept: "a\n\nb" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Takes the number after the last '@' of the folder's name, so "name@3" gives 3; without an '@'
// the version is 0.
int VersionOfFolder(const std::string& path)
{
    std::string name = GetLastPathNameComponent(path);
    size_t at = name.rfind('@');
    return at == std::string::npos ? 0 : (int)StringToInt(name.substr(at + 1));
}
}

// ---------------------------------------------------------------------------------------------
// CompressedFileStreamDiskCache

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, int cacheVersion)
    : m_URL(url), m_CacheVersion(cacheVersion), m_Total(0)
{
    // An empty folder name is not reported here: the first ProcessDecompressed call turns it into
    // kNoSpaceError. The m_Total set to 0 above is this class's own count of bytes for the cache;
    // it hides the base's m_Total, the body size that GetTotalSize() returns.
    m_TemporaryFolder = MakeTemporaryCacheFolder();
    if (!m_TemporaryFolder.empty() && m_LockFile.Open(JoinPath(m_TemporaryFolder, kLockFileName), kWritePermission))
        m_LockFile.Lock(kFileLockExclusive, false);
}

CompressedFileStreamDiskCache::~CompressedFileStreamDiskCache()
{
    // After a successful Finish the folder has been renamed and no longer exists under this path,
    // so only an unfinished or failed stream deletes anything.
    if (!m_TemporaryFolder.empty() && IsDirectoryCreated(m_TemporaryFolder))
    {
        m_OutputFile.Close();
        m_LockFile.Close();
        DeleteFileOrDirectory(m_TemporaryFolder);
    }
}

bool CompressedFileStreamDiskCache::AddFile(const std::string& name, std::uint32_t start, std::uint32_t end)
{
    // Names come from the downloaded directory and become file names in the temporary folder, so a
    // refused one fails the whole directory.
    if (!IsSafeCacheFileName(name))
        return false;
    m_Files[name] = FileEntry{end, nullptr, start};
    return true;
}

void CompressedFileStreamDiskCache::CloseOutputFile()
{
    m_OutputFile.Close();
    m_OpenFileName.clear();
}

void CompressedFileStreamDiskCache::ProcessDecompressed(std::uint32_t count)
{
    // Taken as the body offset of m_Output[0]: the base must not have counted this chunk yet when
    // it calls here.
    std::uint32_t produced = GetProduced();
    std::uint32_t total = GetTotalSize();
    if (produced == 0)
    {
        // With a maximum of 100, 70 used and a body of 40, only 30 are free, so FreeSpace has to
        // bring the use down to 60 or less.
        Cache* cache = GetCachingManager().GetCurrentCache();
        if (cache == nullptr || m_TemporaryFolder.empty() ||
            (std::int64_t(total) > cache->GetMaximumBytes() - cache->GetUsedBytes() && !cache->FreeSpace(total)))
        {
            SetError(kNoSpaceError);
            return;
        }
        if (!ParseDirectory(m_Output, count))
            return;
    }
    // The body may end inside the chunk; bytes past its end belong to no file.
    count = std::min(count, total - produced);

    // Files in body order, so that at most the last one continues into the next chunk and every
    // chunk is written in one pass.
    std::vector<const FileMap::value_type*> files;
    for (const auto& file : m_Files)
        files.push_back(&file);
    std::stable_sort(files.begin(), files.end(),
                     [](const FileMap::value_type* a, const FileMap::value_type* b) { return a->second.start < b->second.start; });

    for (const FileMap::value_type* file : files)
    {
        const std::string& name = file->first;
        std::uint32_t start = file->second.start;
        std::uint32_t end = file->second.end;
        // Both values are relative to the chunk. For a file at 200000 to 300000 and a chunk
        // starting at 262144, position is 0 and fileEnd is 37856; the write goes to file offset
        // 62144, and 62144 + 37856 reaches the length of 100000, so the file is closed.
        std::uint32_t position = start > produced ? start - produced : 0;
        std::uint32_t fileEnd = end > produced ? end - produced : 0;
        if (position >= count || fileEnd == 0)
            continue;
        if (m_OpenFileName != name)
        {
            CloseOutputFile();
            // A file started by an earlier write already holds its first part, so it is reopened
            // for reading and writing rather than started anew.
            int mode = m_StartedFiles.count(name) != 0 ? kReadWritePermission : kWritePermission;
            if (!m_OutputFile.Open(JoinPath(m_TemporaryFolder, name), mode))
            {
                SetError(kWriteError);
                continue;
            }
            m_OpenFileName = name;
            m_StartedFiles.insert(name);
        }
        std::uint32_t n = std::min(count - position, fileEnd - position);
        std::uint32_t fileOffset = produced + position - start;
        if (!m_OutputFile.Write((int)fileOffset, m_Output + position, (int)n))
            SetError(kWriteError);
        m_Total += (int)n;
        if (n + fileOffset == end - start)
            CloseOutputFile();
    }
}

void CompressedFileStreamDiskCache::Finish()
{
    // An error from any earlier chunk keeps the incomplete folder out of the cache.
    if (GetError() != nullptr)
        return;
    CloseOutputFile();
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr)
    {
        SetError(kMoveError);
        return;
    }
    // The rename below needs the parent folder of its target to exist.
    cache->GetFolder("", true);

    std::vector<std::string> names;
    for (const auto& file : m_Files)
    {
        names.push_back(file.first);
        // Empty files have no bytes to write but belong to the entry all the same.
        if (file.second.start == file.second.end && m_StartedFiles.count(file.first) == 0)
            WriteBytesToFile("", 0, JoinPath(m_TemporaryFolder, file.first));
    }
    int written = WriteCacheInfoFile(m_TemporaryFolder, names);
    if (written == 0)
    {
        SetError(kInfoError);
        return;
    }
    m_Total += written;
    std::string final = cache->GetFolder(GetCacheEntryName(m_URL, m_CacheVersion), false);

    // rename cannot replace a directory that has files in it, so an older entry of the same name
    // goes first.
    if (IsDirectoryCreated(final) && !DeleteFileOrDirectory(final))
    {
        SetError(kRemoveError);
        return;
    }
    // The lock file lies inside the folder about to move and is not part of the entry, so it is
    // closed and deleted before the rename.
    m_LockFile.Close();
    DeleteFileOrDirectory(JoinPath(m_TemporaryFolder, kLockFileName));
    if (std::rename(PathToAbsolutePath(m_TemporaryFolder).c_str(), PathToAbsolutePath(final).c_str()) != 0)
    {
        SetError(kMoveError);
        return;
    }
    PrintConsole("%s cached to %s\n", m_URL.c_str(), final.c_str());
    // Reached only after the move, with a size that covers the written file bytes and the "__info"
    // file.
    cache->AddCachedFolder(final, m_Total);
    CompressedFileStream::Finish();
}

// ---------------------------------------------------------------------------------------------
// Cache

Cache::Cache(const std::string& path, std::int64_t maximumBytes, int expirySeconds)
    : m_Path(path), m_UsedBytes(0), m_MaximumBytes(maximumBytes), m_ExpirySeconds(expirySeconds)
{
}

std::string Cache::GetFolder(const std::string& name, bool create)
{
    return GetCachePath(name.empty() ? m_Path : JoinPath(m_Path, name), create);
}

void Cache::AddCachedFolder(const std::string& path, int size)
{
    int timeStamp = 0;
    if (!ReadCacheInfoFile(path, &timeStamp, nullptr))
        timeStamp = 0;
    // With an expiry of 3600 seconds at time 10000, a stamp of 6000 is below 6400 and the folder
    // is deleted without being counted. A stamp of 0, also used when "__info" can't be read, never
    // expires here.
    if (timeStamp > 0 && timeStamp < (int)std::time(nullptr) - m_ExpirySeconds)
    {
        DeleteFileOrDirectory(path);
        return;
    }
    AutoLock lock(m_Mutex);
    m_UsedBytes += size;
    m_Entries.insert(CachedEntry{path, size, VersionOfFolder(path), timeStamp});
}

// Walks the entries in the order of m_Entries until enough room is free. An entry whose folder has
// already gone is dropped as well, while a locked or undeletable one is stepped over and still
// counts as used.
bool Cache::FreeSpace(std::int64_t needed)
{
    AutoLock lock(m_Mutex);
    for (auto entry = m_Entries.begin(); m_MaximumBytes - m_UsedBytes < needed && entry != m_Entries.end();)
    {
        if (!IsDirectoryCreated(entry->path) ||
            (!IsFileOrDirectoryLocked(entry->path) && DeleteFileOrDirectory(entry->path)))
        {
            m_UsedBytes -= entry->size;
            entry = m_Entries.erase(entry);
        }
        else
            ++entry;
    }
    return m_MaximumBytes - m_UsedBytes >= needed;
}

std::int64_t Cache::GetUsedBytes()
{
    AutoLock lock(m_Mutex);
    return m_UsedBytes;
}

std::vector<CachedEntry> Cache::GetEntries()
{
    AutoLock lock(m_Mutex);
    // A copy, so the caller can go through it without holding the mutex.
    return std::vector<CachedEntry>(m_Entries.begin(), m_Entries.end());
}

// ---------------------------------------------------------------------------------------------
// Folders and the "__info" file

CachingManager& GetCachingManager()
{
    // Never deleted, so a decompression thread can still use it while static objects are being
    // destroyed at exit.
    static CachingManager* manager = new CachingManager();
    return *manager;
}

std::string GetCacheRoot()
{
    std::string documents = GetDocumentsDirectory();
    return documents.empty() ? "" : JoinPath(documents, "Vemta");
}

std::string GetCachePath(const std::string& subPath, bool create)
{
    std::string root = GetCacheRoot();
    // Without a documents folder there is no cache; a relative path would land in the working folder.
    if (root.empty())
        return "";
    std::string path = subPath.empty() ? root : JoinPath(root, subPath);
    // An empty result also stands for a folder that couldn't be created, so callers have to test
    // for it.
    if (create && !CreateFolderAndParents(path))
        return "";
    return path;
}

std::string UUIDBytesToHex(const std::uint8_t bytes[16])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 16; ++i)
    {
        // The low half of each byte comes first: 0x4a is written as "a4".
        hex += kDigits[bytes[i] & 15];
        hex += kDigits[bytes[i] >> 4];
    }
    return hex;
}

std::string MakeTemporaryCacheFolder()
{
    std::uint8_t uuid[16];
    if (getrandom(uuid, sizeof(uuid), 0) != (ssize_t)sizeof(uuid))
        return "";
    // A random (version 4) UUID.
    uuid[6] = (uuid[6] & 0x0f) | 0x40;
    // Sets the top two bits to 10, so 0xff becomes 0xbf.
    uuid[8] = (uuid[8] & 0x3f) | 0x80;
    return GetCachePath(JoinPath("Temp", UUIDBytesToHex(uuid)), true);
}

std::string GetCacheEntryName(const std::string& url, int version)
{
    return "<unsupported>";
}

// Returns the bytes written, or 0 on failure; the text is never empty, so 0 is unambiguous. Files
// "b" and "a" at time 1000 give the lines -1, 1000, 2, a, b, which is 14 bytes.
int WriteCacheInfoFile(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::string text = FormatString("%i\n%i\n%i\n", -1, (int)std::time(nullptr), (int)sorted.size());
    for (const std::string& name : sorted)
        text += name + "\n";
    File file;
    if (!file.Open(JoinPath(folder, kInfoFileName), kWritePermission, kRetryOnOpenFail | kSilentReturnOnOpenFail))
        return 0;
    bool ok = file.Write(0, text.data(), (int)text.size());
    // Close stands first in the expression so that it runs even after a failed write.
    ok = file.Close() && ok;
    return ok ? (int)text.size() : 0;
}

bool ReadCacheInfoFile(const std::string& folder, int* timeStamp, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadFileToString(text, JoinPath(folder, kInfoFileName)))
        return false;
    std::vector<std::string> lines = SplitLines(text);
    // A first line that is zero or positive is rejected; WriteCacheInfoFile puts -1 there.
    if (lines.size() < 3 || StringToInt(lines[0]) >= 0)
        return false;
    if (timeStamp != nullptr)
        *timeStamp = (int)StringToInt(lines[1]);
    if (names != nullptr)
    {
        long count = StringToInt(lines[2]);
        // The count must fit the lines that follow the three leading ones. On failure here
        // timeStamp has already been set.
        if (lines.size() < 4 || count < 0 || (size_t)count > lines.size() - 3)
            return false;
        names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    }
    return true;
}

bool IsSafeCacheFileName(const std::string& name)
{
    // The two reserved names would collide with the files the cache itself keeps in the folder.
    if (name.empty() || name[0] == '.' || name == kInfoFileName || name == kLockFileName)
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and get refused. A
    // newline is refused with the other control characters; it would split a name in the
    // line-based "__info" file.
    for (unsigned char c : name)
    {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
