#pragma once
// The web data disk cache: the unpacked files of a streamed web data file written into a folder
// under the documents directory, and the caching manager that limits the space the entries use.

#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Writes the body's files into a temporary folder as they are decompressed, then moves the folder
// into place with its "__info" file.
class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int cacheVersion);
    ~CompressedFileStreamDiskCache() override;

    void ProcessDecompressed(std::uint32_t count) override;
    // Refuses names that could leave the entry's folder or break "__info".
    bool AddFile(const std::string& name, std::uint32_t start, std::uint32_t end) override;
    void Finish() override;
    bool IsCached() const override { return true; }

    const std::string& GetTemporaryFolder() const { return m_TemporaryFolder; }

private:
    void CloseOutputFile();

    File m_OutputFile;
    File m_LockFile;
    std::string m_OpenFileName;
    std::string m_TemporaryFolder;
    std::string m_URL;
    int m_CacheVersion;
    int m_Total;
    // Files written to before: opened again they are not truncated.
    std::set<std::string> m_StartedFiles;
};

struct CachedEntry
{
    std::string path;
    int size;
    int version;
    int timeStamp;

    bool operator<(const CachedEntry& other) const { return timeStamp < other.timeStamp; }
};

class Cache
{
public:
    Cache(const std::string& path, std::int64_t maximumBytes, int expirySeconds);

    std::string GetFolder(const std::string& name, bool create);
    void AddCachedFolder(const std::string& path, int size);
    // Deletes the oldest unlocked entries until needed bytes are free; true when they are.
    bool FreeSpace(std::int64_t needed);

    std::int64_t GetUsedBytes();
    std::int64_t GetMaximumBytes() const { return m_MaximumBytes; }
    std::vector<CachedEntry> GetEntries();

private:
    std::string m_Path;
    std::int64_t m_UsedBytes;
    std::int64_t m_MaximumBytes;
    int m_ExpirySeconds;
    Mutex m_Mutex;
    std::multiset<CachedEntry> m_Entries;
};

class CachingManager
{
public:
    // Null without a current cache: then nothing can be cached.
    Cache* GetCurrentCache() { return m_CurrentCache.get(); }
    // Takes ownership; null switches caching off.
    void SetCurrentCache(Cache* cache) { m_CurrentCache.reset(cache); }

private:
    std::unique_ptr<Cache> m_CurrentCache;
    std::vector<std::unique_ptr<Cache>> m_Caches;
};

CachingManager& GetCachingManager();
std::string GetCacheRoot();
std::string GetCachePath(const std::string& subPath, bool create);
std::string MakeTemporaryCacheFolder();
// 32 lower-case hex digits, each byte low digit first, bytes in memory order.
std::string UUIDBytesToHex(const std::uint8_t bytes[16]);
std::string GetCacheEntryName(const std::string& url, int version);
// The text's length, 0 on failure.
int WriteCacheInfoFile(const std::string& folder, const std::vector<std::string>& names);
// names may be null when only the time stamp is wanted.
bool ReadCacheInfoFile(const std::string& folder, int* timeStamp, std::vector<std::string>* names);
// A name that stays inside its folder and fits on one "__info" line.
bool IsSafeCacheFileName(const std::string& name);
