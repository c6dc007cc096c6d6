#pragma once
// Streamed web data files: a "VemtaWeb" header and one LZMA body holding a directory and packed
// files. A web stream collects the downloaded bytes and decompresses them on its own thread.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct WebStreamHeader
{
    std::uint32_t version = 0;
    std::string firstVersionText;
    std::string secondVersionText;
    std::uint32_t valueA = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t levelsNeeded = 0;
    // Per level: a stored value and the uncompressed end offset at which the level is ready.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;
    std::uint32_t valueB = 0;
    bool complete = false;
};

enum
{
    kWebStreamHeaderComplete = 0,
    kWebStreamHeaderNeedMore = 1,
    kWebStreamHeaderInvalid = 2,
};

int ParseWebStreamHeader(WebStreamHeader& header, const std::uint8_t* first, const std::uint8_t* end);

// Decompressed bodies larger than this are refused (their LZMA header is rejected).
void SetWebStreamMaximumUncompressedSize(std::uint32_t bytes);
std::uint32_t GetWebStreamMaximumUncompressedSize();

// Turns the LZMA body into files: in memory or in the disk cache.
class CompressedFileStream
{
public:
    enum
    {
        kOutputBufferSize = 262144,
        kLzmaHeaderSize = 13,
    };

    struct FileEntry
    {
        std::uint32_t end;
        std::uint8_t** blocks;
        std::uint32_t start;
    };
    typedef std::map<std::string, FileEntry> FileMap;

    CompressedFileStream();
    virtual ~CompressedFileStream();
    CompressedFileStream(const CompressedFileStream&) = delete;
    CompressedFileStream& operator=(const CompressedFileStream&) = delete;

    virtual void ProcessDecompressed(std::uint32_t count) = 0;
    // False refuses the entry, which fails the directory.
    virtual bool AddFile(const std::string& name, std::uint32_t start, std::uint32_t end) = 0;
    // All bytes are produced.
    virtual void Finish();
    virtual bool IsCached() const = 0;

    // Feeds compressed body bytes, LZMA header first (decompression thread).
    void Write(const std::uint8_t* bytes, std::uint32_t count);
    bool ParseDirectory(const std::uint8_t* p, std::uint32_t count);

    const char* GetError() const { return m_Error.load(); }
    void SetError(const char* error) { m_Error.store(error); }
    std::uint32_t GetTotalSize() const { return m_Total.load(); }
    std::uint32_t GetProduced() const { return m_Produced.load(std::memory_order_acquire); }
    bool IsDecoderReady() const { return m_DecoderReady.load(); }
    const FileMap& GetFiles() const { return m_Files; }

protected:
    void FreeDecoder();

    std::atomic<bool> m_DecoderReady;
    void* m_Decoder;
    std::atomic<std::uint32_t> m_Total;
    std::atomic<std::uint32_t> m_Produced;
    std::uint8_t* m_Output;
    std::atomic<const char*> m_Error;
    FileMap m_Files;
};

// Keeps the whole body in 100 KiB blocks, allocated as the output reaches them.
class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    enum { kBlockSize = 102400 };

    CompressedFileStreamMemory();
    ~CompressedFileStreamMemory() override;

    void ProcessDecompressed(std::uint32_t count) override;
    bool AddFile(const std::string& name, std::uint32_t start, std::uint32_t end) override;
    bool IsCached() const override { return false; }

    std::uint8_t** GetBlocks() const { return m_Blocks; }
    std::uint32_t GetBlockCount() const { return m_BlockCount; }
    // Copies body bytes [start, start + size) out of the blocks; false outside what was produced.
    bool CopyBody(std::uint32_t start, std::uint32_t size, void* out) const;

private:
    std::uint8_t** m_Blocks;
    std::uint32_t m_BlockCount;
};

class VemtaWebStream
{
public:
    enum { kBlockSize = 131072 };

    // A disk-cache decompressor when cacheName is given, else a memory one; starts its thread.
    VemtaWebStream(const char* cacheName, int cacheVersion);
    void Retain();
    void Release();
    // Main thread: appends received bytes; finished marks the download's last byte.
    void AddData(const std::uint8_t* bytes, int count, bool finished);
    // Main thread, under the web-stream mutex: counts newly ready levels.
    void UpdateWebStream();
    void SetThreadPriority(int priority);
    // Waits for the decompression thread to end.
    void WaitForThreadExit();

    const char* GetError() const { return m_Error.load(); }
    int GetReadyLevels() const { return m_ReadyLevels; }
    bool CanBeUsed() const { return m_CanBeUsed; }
    bool IsDecompressionEnded() const { return m_DecompressionEnded.load(); }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    CompressedFileStream& GetDecompressor() { return *m_Decompressor; }
    void SetRegisterFiles(bool registerFiles) { m_RegisterFiles = registerFiles; }
    int GetBytesConsumed() const { return m_BytesConsumed.load(); }

private:
    ~VemtaWebStream();
    static void* DecompressionThread(void* stream);
    void RunDecompression();

    struct Block
    {
        std::atomic<int> filled;
        std::uint8_t* buffer;
    };

    int m_ReadyLevels;
    int m_References;
    std::atomic<int> m_BytesConsumed;
    bool m_RegisterFiles;
    bool m_CanBeUsed;
    std::atomic<bool> m_HeaderParsed;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_DownloadComplete;
    std::atomic<bool> m_DecompressionEnded;
    std::atomic<const char*> m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    CompressedFileStream* m_Decompressor;
    std::list<Block*> m_Blocks;
    Mutex m_BlocksMutex;
    // Signalled when bytes arrive or the stream stops: the thread waits on it between passes, so
    // that it takes new data at once rather than at its next poll.
    Semaphore m_Wake;
};

// Once per frame on the main thread: updates every live stream.
void UpdateWebStreams();
int GetLiveWebStreamCount();
