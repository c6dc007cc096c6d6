/*
 * Serves the blocks of a file from one of two places: a buffer of the block's own, filled by
 * LoadBlock, or a view into a shared read-ahead window when blocks are asked for in sequence.
 * AcquireBlock searches the cached list, evicts when it is full, tries the window and falls back
 * to a buffer. Each acquire adds a lock, and a block can be evicted only when ReleaseBlock has
 * taken its locks back. Reads go through OpenFileForRead first, because another cache may have
 * pushed this file out of the open-file table.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kFileLayerErrorMode = 0x8011;
// At most this many bytes and blocks per read-ahead window.
const std::uint64_t kReadAheadBytes = 512 * 1024;
const std::uint32_t kReadAheadBlocks = 32;

struct OpenFileSlot
{
    File* file;
    std::uint32_t lastUsed;
};

// The slots borrow pointers to File objects that belong to others, so a File must leave the table
// before it dies; the cache's destructor sees to that through CloseCachedFile.
OpenFileSlot s_OpenFiles[kMaxOpenCachedFiles] = {};
std::uint32_t s_OpenFileCounter = 0;
} // namespace

bool OpenFileForRead(File& file, const std::string& path)
{
    ++s_OpenFileCounter;
    for (OpenFileSlot& slot : s_OpenFiles)
    {
        if (slot.file == &file && file.IsOpen())
        {
            slot.lastUsed = s_OpenFileCounter;
            return true;
        }
    }

    // A file that sits in a slot but failed to open earlier takes its own slot again.
    OpenFileSlot* target = &s_OpenFiles[0];
    for (OpenFileSlot& slot : s_OpenFiles)
    {
        if (slot.file == &file)
        {
            target = &slot;
            break;
        }
        // An empty slot carries lastUsed 0, while the counter is already at least 1 at the first
        // open, so free slots are taken before a file is closed to make room.
        if (slot.lastUsed < target->lastUsed)
            target = &slot;
    }
    if (target->file != nullptr)
        target->file->Close();
    target->file = &file;
    target->lastUsed = s_OpenFileCounter;

    if (!file.Open(path, kReadPermission, kSilentReturnOnOpenFail))
    {
        ErrorString("Could not open file " + path + " for read");
        return false;
    }
    return true;
}

void CloseCachedFile(File& file)
{
    for (OpenFileSlot& slot : s_OpenFiles)
    {
        if (slot.file == &file)
        {
            file.Close();
            slot.file = nullptr;
            slot.lastUsed = 0;
        }
    }
}

FileCacherRead::FileCacherRead(const std::string& path, std::uint32_t blockSize, std::uint32_t maxCachedBlocks)
    : m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks), m_FileLength(0), m_UseCounter(0),
      m_Path(PathToAbsolutePath(path))
{
    // Asked for in the body because m_Path is declared after m_FileLength and would not be built
    // yet when the initialiser of m_FileLength ran.
    m_FileLength = GetFileLength(m_Path);
}

FileCacherRead::~FileCacherRead()
{
    for (CacheBlock& cached : m_CachedBlocks)
    {
        if (cached.ownsData)
            delete[] cached.data;
    }
    m_CachedBlocks.clear();
    delete[] m_SpareBlockData;
    m_SpareBlockData = nullptr;
    CloseCachedFile(m_File);
}

bool FileCacherRead::LoadBlock(CacheBlock& cacheBlock)
{
    const std::uint32_t validBytes = ValidBytesInBlock(cacheBlock.block, m_FileLength);
    if (validBytes == 0)
    {
        cacheBlock.loaded = true;
        return true;
    }
    if (!OpenFileForRead(m_File, m_Path))
        return false;

    const int position = static_cast<int>(static_cast<std::uint64_t>(cacheBlock.block) * m_BlockSize);
    const int count = m_File.Read(position, cacheBlock.data, static_cast<int>(validBytes));
    if (count != static_cast<int>(validBytes))
    {
        // AcquireBlock hands out the range even when the load failed, so a partial read is wiped
        // to zeros first.
        memset(cacheBlock.data, 0, m_BlockSize);
        ErrorString("Could not read file " + m_Path);
        return false;
    }
    cacheBlock.loaded = true;
    return true;
}

std::uint8_t* FileCacherRead::FindInReadAhead(int block, std::uint32_t validBytes)
{
    // m_LastLoadedBlock starts at -1, so a first request for block 0 already counts as sequential.
    // Blocks found in the cache do not come through here and leave the walk's position alone.
    const bool sequential = block == m_LastLoadedBlock + 1;
    m_LastLoadedBlock = block;
    // The window starts small and doubles while the walk goes on, so a reader that takes two
    // neighbouring blocks and jumps elsewhere reads little more than it uses.
    if (!sequential)
        m_ReadAheadWindowBlocks = kFirstReadAheadBlocks;
    // With 16384-byte blocks, a window of 65536 bytes from block 4 covers blocks 4 to 7; block 8
    // would start at offset 65536 and fails the test.
    const bool inWindow = m_ReadAheadFirstBlock >= 0 && block >= m_ReadAheadFirstBlock &&
                          static_cast<std::uint64_t>(block - m_ReadAheadFirstBlock) * m_BlockSize + validBytes <=
                              m_ReadAheadBytes;
    if (!inWindow)
    {
        if (!sequential)
            return nullptr;
        const std::uint64_t position = static_cast<std::uint64_t>(block) * m_BlockSize;
        const std::uint64_t window =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(m_ReadAheadWindowBlocks) * m_BlockSize, kReadAheadBytes);
        // With 16384-byte blocks the windows grow through 4, 8, 16 and 32 blocks, where the block
        // limit and the 512 KB limit meet.
        m_ReadAheadWindowBlocks = std::min<std::uint32_t>(2 * m_ReadAheadWindowBlocks, kReadAheadBlocks);
        const std::uint32_t bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(window, m_FileLength - position));
        // A window that holds nothing beyond this block brings no gain, so the block is read into
        // its own buffer instead.
        if (bytes <= validBytes || !OpenFileForRead(m_File, m_Path))
            return nullptr;
        // Must come before the resize, which may move or overwrite the bytes that cached blocks
        // still view.
        DetachFromReadAhead();
        m_ReadAhead->resize(bytes);
        // Cleared before the read, so that after a short read no block is matched against a window
        // with incomplete bytes.
        m_ReadAheadFirstBlock = -1;
        const int read = m_File.Read(static_cast<int>(position), m_ReadAhead->data(), static_cast<int>(bytes));
        if (read != static_cast<int>(bytes))
            return nullptr;
        m_ReadAheadFirstBlock = block;
        m_ReadAheadBytes = bytes;
    }
    return m_ReadAhead->data() + static_cast<std::size_t>(block - m_ReadAheadFirstBlock) * m_BlockSize;
}

void FileCacherRead::DetachFromReadAhead()
{
    bool held = false;
    for (CacheBlock& cacheBlock : m_CachedBlocks)
    {
        // A block that views an older window than the current one is left alone: the refill does
        // not touch that window.
        if (cacheBlock.ownsData || cacheBlock.window != m_ReadAhead)
            continue;
        if (cacheBlock.lockCount != 0)
        {
            held = true;
            continue;
        }
        std::uint8_t* data = m_SpareBlockData != nullptr ? m_SpareBlockData : new std::uint8_t[m_BlockSize];
        m_SpareBlockData = nullptr;
        memcpy(data, cacheBlock.data, ValidBytesInBlock(cacheBlock.block, m_FileLength));
        cacheBlock.data = data;
        cacheBlock.ownsData = true;
        cacheBlock.window.reset();
    }
    if (held || m_ReadAhead == nullptr)
        m_ReadAhead = std::make_shared<std::vector<std::uint8_t>>();
}

// The lock is counted even when the result is false, so the caller owes a ReleaseBlock in both
// cases.
bool FileCacherRead::AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    CachedBlocks::iterator found = FindCached(block);
    if (found == m_CachedBlocks.end())
    {
        if (m_CachedBlocks.size() >= m_MaxCachedBlocks)
            EvictOne();
        CacheBlock fresh = {nullptr, block, 0, 0, false, false};
        const std::uint32_t validBytes = ValidBytesInBlock(block, m_FileLength);
        // Blocks of a file walked block after block are read from the window where they lie,
        // without a copy of their own.
        if (std::uint8_t* view = validBytes != 0 ? FindInReadAhead(block, validBytes) : nullptr)
        {
            fresh.data = view;
            // Copied only after FindInReadAhead returned, because a refill may have replaced
            // m_ReadAhead with a new window.
            fresh.window = m_ReadAhead;
            fresh.loaded = true;
        }
        else
        {
            // A block's bytes are served only once loaded (and only its valid bytes), so a
            // recycled buffer needs no clearing.
            fresh.data = m_SpareBlockData != nullptr ? m_SpareBlockData : new std::uint8_t[m_BlockSize];
            fresh.ownsData = true;
            m_SpareBlockData = nullptr;
        }
        // Growing the list may move its entries but not the buffers they point to, so ranges
        // handed out earlier stay valid.
        m_CachedBlocks.push_back(fresh);
        found = m_CachedBlocks.end() - 1;
    }

    CacheBlock& cacheBlock = *found;
    const bool loaded = cacheBlock.loaded || LoadBlock(cacheBlock);

    ++m_UseCounter;
    cacheBlock.lastUsed = m_UseCounter;
    ++cacheBlock.lockCount;
    start = cacheBlock.data;
    end = cacheBlock.data + ValidBytesInBlock(block, m_FileLength);
    return loaded;
}

void FileCacherRead::AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    // The null start marks the cache as read-only; CacheBlockWriter::Seek turns it into its failed
    // state.
    start = nullptr;
    end = nullptr;
}

void FileCacherRead::ReleaseBlock(int block)
{
    CachedBlocks::iterator found = FindCached(block);
    if (found == m_CachedBlocks.end())
        return;
    --found->lockCount;
    // When all blocks were locked, EvictOne found nothing and the list grew past its limit; the
    // first block to become free brings it back.
    if (found->lockCount == 0 && m_CachedBlocks.size() > m_MaxCachedBlocks)
        EvictOne();
}

FileCacherRead::CachedBlocks::iterator FileCacherRead::FindCached(int block)
{
    return std::find_if(m_CachedBlocks.begin(), m_CachedBlocks.end(),
                        [block](const CacheBlock& cached) { return cached.block == block; });
}

bool FileCacherRead::IsBlockCached(int block) const
{
    return std::any_of(m_CachedBlocks.begin(), m_CachedBlocks.end(),
                       [block](const CacheBlock& cached) { return cached.block == block; });
}

void FileCacherRead::EvictOne()
{
    CachedBlocks::iterator oldest = m_CachedBlocks.end();
    for (CachedBlocks::iterator it = m_CachedBlocks.begin(); it != m_CachedBlocks.end(); ++it)
    {
        if (it->lockCount != 0)
            continue;
        if (oldest == m_CachedBlocks.end() || it->lastUsed < oldest->lastUsed)
            oldest = it;
    }
    if (oldest == m_CachedBlocks.end())
        return;
    // Reading walks a file block after block: the evicted buffer takes the next block.
    if (oldest->ownsData && m_SpareBlockData == nullptr)
        m_SpareBlockData = oldest->data;
    else if (oldest->ownsData)
        delete[] oldest->data;
    *oldest = m_CachedBlocks.back();
    // The last entry has just been copied over the evicted one. The order of the list carries no
    // meaning, so filling the gap this way is enough.
    m_CachedBlocks.pop_back();
}

// Reads past the block cache straight into the caller's buffer. Whatever could not be read is
// zeroed: if 60 of 100 bytes arrive, the last 40 become zero and the result is false.
bool FileCacherRead::ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size)
{
    if (static_cast<std::uint64_t>(position) + size > m_FileLength)
        DebugStringWithMode("m_FileSize - position < size", kFileLayerErrorMode);

    int count = 0;
    if (OpenFileForRead(m_File, m_Path))
    {
        count = m_File.Read(static_cast<int>(position), buffer, static_cast<int>(size));
        if (count < 0)
            count = 0;
        if (static_cast<std::uint32_t>(count) < size)
            ErrorString("Could not read file " + m_Path);
    }
    if (static_cast<std::uint32_t>(count) < size)
    {
        memset(static_cast<std::uint8_t*>(buffer) + count, 0, size - count);
        return false;
    }
    return true;
}
