#pragma once
// Block cache over a file on disk: fixed-size blocks read on demand, the least recently used
// unlocked ones evicted; all file caches share a table of at most five open files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Utilities/File.h"

struct CacheBlock
{
    std::uint8_t* data;
    int block;
    int lockCount;
    std::uint32_t lastUsed;
    // False until the block's bytes were read; such a block is read again on its next acquire.
    bool loaded;
    // False while data points into a read-ahead window instead of a buffer of the block's own;
    // window then keeps that window alive for as long as the block views it.
    bool ownsData;
    std::shared_ptr<std::vector<std::uint8_t>> window;
};

class FileCacherRead final : public CacheBase
{
public:
    enum { kDefaultBlockSize = 16384 };
    // Blocks read by the first read-ahead of a walk block after block.
    enum { kFirstReadAheadBlocks = 4 };

    FileCacherRead(const std::string& path, std::uint32_t blockSize, std::uint32_t maxCachedBlocks);
    ~FileCacherRead() override;

    bool AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void ReleaseBlock(int block) override;
    bool SetLength(std::uint32_t length) override { return false; }
    std::uint32_t GetLength() const override { return m_FileLength; }
    bool ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size) override;
    std::uint32_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourcePath() const override { return m_Path; }

    size_t GetCachedBlockCount() const { return m_CachedBlocks.size(); }
    bool IsBlockCached(int block) const;

private:
    void EvictOne();
    bool LoadBlock(CacheBlock& cacheBlock);
    // The block's bytes inside the read-ahead window, refilled with one read from the block on
    // when the file is walked block after block; null when the window is not used.
    std::uint8_t* FindInReadAhead(int block, std::uint32_t validBytes);
    // Before the window is refilled: blocks that view it and nobody holds get a copy of their
    // bytes; while a held block still views it, the refill goes to a new window and the old one
    // lives on with the held blocks.
    void DetachFromReadAhead();

    // A handful of blocks (the cache's limit, one more while all are held): a list searched in
    // place costs less per acquire than a tree.
    typedef std::vector<CacheBlock> CachedBlocks;
    CachedBlocks::iterator FindCached(int block);
    CachedBlocks m_CachedBlocks;
    std::uint32_t m_BlockSize;
    std::uint32_t m_MaxCachedBlocks;
    std::uint32_t m_FileLength;
    std::uint32_t m_UseCounter;
    std::string m_Path;
    File m_File;
    // The buffer of the last evicted block, kept for the next block to load.
    std::uint8_t* m_SpareBlockData = nullptr;
    // Reading a file block after block costs one read per window instead of one per block.
    std::shared_ptr<std::vector<std::uint8_t>> m_ReadAhead;
    int m_ReadAheadFirstBlock = -1;
    std::uint32_t m_ReadAheadBytes = 0;
    int m_LastLoadedBlock = -1;
    std::uint32_t m_ReadAheadWindowBlocks = kFirstReadAheadBlocks;
};

// The program-wide table of files open through the caches (five slots, least recently used
// reused). OpenFileForRead answers whether the file is open afterwards.
enum { kMaxOpenCachedFiles = 5 };
bool OpenFileForRead(File& file, const std::string& path);
void CloseCachedFile(File& file);
