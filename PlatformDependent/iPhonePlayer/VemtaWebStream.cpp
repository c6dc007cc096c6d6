/*
 * Receives a compressed web data file piece by piece, unpacks it on a thread of its own and makes
 * the packed files available level by level. AddData copies the download into blocks;
 * RunDecompression takes them in order, parses the header from the first and feeds the rest to the
 * decompressor's Write. UpdateWebStream, called from outside that thread, compares the produced
 * byte count with the level ends, reads the directory and registers files with the
 * PersistentManager. The block queue has its own mutex and progress is published through atomic
 * values, while one global mutex guards reference counts and the list of live streams.
 */
#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"

#include "PlatformDependent/iPhonePlayer/WebCache.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <lzma/LzmaDec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const char kSignature[] = "VemtaWeb";
const char kHeaderError[] = "Invalid Vemta Web File (Can't parse header).";
const char kPropertiesError[] = "Invalid Vemta Web File (Couldn't Decode Properties).";
const char kDecompressionError[] = "Invalid Vemta Web File (Decompression Failure).";
const char kDirectoryError[] = "Invalid Vemta Web File (Can't read Directory).";
const char kBadLengthError[] = "Bad file length.";
// Longest wait of the decompression thread before it looks at its queue again without a signal.
const double kPollSeconds = 0.05;
// 4096 bytes, the smallest dictionary the LZMA decoder works with.
const std::uint32_t kMinimumDictionarySize = 1 << 12;
// Buffers given back beyond this number are freed, so a burst of data does not keep its memory for
// good.
const size_t kMaximumPooledBlocks = 4;

// 268435456 bytes. Atomic, because the decompression threads read it in Write while another thread
// may set it.
std::atomic<std::uint32_t> gMaximumUncompressedSize(256u * 1024u * 1024u);

// Reads the header's big-endian numbers and zero-terminated texts without passing end.
struct HeaderReader
{
    const std::uint8_t* p;
    const std::uint8_t* end;

    // Compares the bytes left instead of forming p + 4, which could point past the end. On failure
    // neither p nor value changes. The bytes 00 00 01 2C read as 300.
    bool ReadNumber(std::uint32_t& value)
    {
        if (end - p < 4)
            return false;
        value = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        p += 4;
        return true;
    }
    // Without a closing zero before end it fails and leaves p in place. A lone zero byte is a
    // valid empty text.
    bool ReadText(std::string& text)
    {
        const std::uint8_t* zero = std::find(p, end, std::uint8_t(0));
        if (zero == end)
            return false;
        text.assign(reinterpret_cast<const char*>(p), zero - p);
        p = zero + 1;
        return true;
    }
};

// Received-block buffers, reused last in, first out.
class BlockPool
{
public:
    ~BlockPool()
    {
        for (std::uint8_t* buffer : m_Free)
            std::free(buffer);
    }
    // The caller owns the buffer until GiveBack. A reused one still holds old bytes, and the
    // result is null when malloc fails. The lock covers only the list, not the allocation.
    std::uint8_t* Take()
    {
        {
            AutoLock lock(m_Mutex);
            if (!m_Free.empty())
            {
                std::uint8_t* buffer = m_Free.back();
                m_Free.pop_back();
                return buffer;
            }
        }
        return static_cast<std::uint8_t*>(std::malloc(VemtaWebStream::kBlockSize));
    }
    // Takes over a buffer that came from Take; the caller must not touch it afterwards.
    void GiveBack(std::uint8_t* buffer)
    {
        {
            AutoLock lock(m_Mutex);
            if (m_Free.size() < kMaximumPooledBlocks)
            {
                m_Free.push_back(buffer);
                return;
            }
        }
        std::free(buffer);
    }

private:
    Mutex m_Mutex;
    std::vector<std::uint8_t*> m_Free;
};

BlockPool& GetBlockPool()
{
    static BlockPool pool;
    return pool;
}

// Guards the reference counts, the live list and UpdateWebStream. UpdateWebStreams holds it while
// UpdateWebStream locks it again, so Mutex has to let the same thread lock twice.
Mutex& GetWebStreamMutex()
{
    static Mutex mutex;
    return mutex;
}

// Streams that may still have levels to make ready. Use it with GetWebStreamMutex held.
std::list<VemtaWebStream*>& GetLiveStreams()
{
    static std::list<VemtaWebStream*> streams;
    return streams;
}

void* LzmaAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void LzmaFree(void*, void* address)
{
    std::free(address);
}
// Allocation and release of the decoder have to use this same pair.
ISzAlloc gLzmaAllocator = {LzmaAlloc, LzmaFree};

// For the LZMA header, whose numbers have their lowest byte first, unlike those of the web header.
std::uint32_t ReadLittleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
}

// Parses from the first byte on each call and keeps no position, so after kWebStreamHeaderNeedMore
// a caller passes the same start with more data. The header can be partly filled unless the result
// is kWebStreamHeaderComplete.
int ParseWebStreamHeader(WebStreamHeader& header, const std::uint8_t* first, const std::uint8_t* end)
{
    HeaderReader reader = {first, end};
    std::string signature;
    if (!reader.ReadText(signature))
    {
        // Bytes that cannot begin the signature never will: decide now instead of scanning the
        // whole download again with every piece.
        size_t count = std::min<size_t>(end - first, sizeof(kSignature) - 1);
        // "Vem" may still become the signature and asks for more, while "Vex" is refused. Nine
        // bytes without a zero are refused too, since the signature and its zero would have fitted
        // into them.
        bool prefix = std::equal(first, first + count, reinterpret_cast<const std::uint8_t*>(kSignature));
        return prefix && end - first < (std::ptrdiff_t)sizeof(kSignature) ? kWebStreamHeaderNeedMore : kWebStreamHeaderInvalid;
    }
    if (signature != kSignature)
        return kWebStreamHeaderInvalid;
    if (!reader.ReadNumber(header.version) || !reader.ReadText(header.firstVersionText) ||
        !reader.ReadText(header.secondVersionText) || !reader.ReadNumber(header.valueA) ||
        !reader.ReadNumber(header.headerSize))
        return kWebStreamHeaderNeedMore;
    // Waits for the whole header, padding included. A caller can then skip headerSize bytes
    // without running past its data.
    if (std::uint64_t(end - first) < header.headerSize)
        return kWebStreamHeaderNeedMore;
    std::uint32_t levelCount = 0;
    if (!reader.ReadNumber(header.levelsNeeded) || !reader.ReadNumber(levelCount))
        return kWebStreamHeaderNeedMore;
    // The level table lies inside the header, so a count it cannot hold is a broken file, not a
    // reason to reserve gigabytes.
    if (header.levelsNeeded > levelCount || std::uint64_t(levelCount) * 8 > header.headerSize)
        return kWebStreamHeaderInvalid;
    // Each level takes 8 bytes, so a headerSize of 57 lets at most 7 levels get this far.
    header.levels.resize(levelCount);
    for (auto& level : header.levels)
    {
        if (!reader.ReadNumber(level.first) || !reader.ReadNumber(level.second))
            return kWebStreamHeaderNeedMore;
    }
    // Files below version 2 have no such field and read as 0.
    header.valueB = 0;
    if (header.version >= 2 && !reader.ReadNumber(header.valueB))
        return kWebStreamHeaderNeedMore;
    header.complete = true;
    return kWebStreamHeaderComplete;
}

// Checked once per stream, when its decoder is set up; streams already decoding keep going under a
// lower limit.
void SetWebStreamMaximumUncompressedSize(std::uint32_t bytes)
{
    gMaximumUncompressedSize.store(bytes);
}

std::uint32_t GetWebStreamMaximumUncompressedSize()
{
    return gMaximumUncompressedSize.load();
}

// ---------------------------------------------------------------------------------------------
// CompressedFileStream

CompressedFileStream::CompressedFileStream()
    : m_DecoderReady(false), m_Decoder(nullptr), m_Total(0), m_Produced(0), m_Output(nullptr), m_Error(nullptr)
{
}

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

// Clears both pointers, so the destructor can run it again after Finish.
void CompressedFileStream::FreeDecoder()
{
    std::free(m_Output);
    m_Output = nullptr;
    if (m_Decoder != nullptr)
    {
        CLzmaDec* decoder = static_cast<CLzmaDec*>(m_Decoder);
        LzmaDec_Free(decoder, &gLzmaAllocator);
        delete decoder;
        m_Decoder = nullptr;
    }
}

// Leaves m_DecoderReady set and the counts readable, but no Write may follow, because the decoder
// is gone.
void CompressedFileStream::Finish()
{
    FreeDecoder();
}

// Decodes the next piece of the LZMA file, which has to arrive in order. The first piece must hold
// the entire 13-byte LZMA header, since nothing is kept back to complete it later. After an error
// further calls do nothing.
void CompressedFileStream::Write(const std::uint8_t* bytes, std::uint32_t count)
{
    if (GetError() != nullptr)
        return;
    if (!m_DecoderReady)
    {
        if (count <= 12)
        {
            SetError(kPropertiesError);
            return;
        }
        CLzmaDec* decoder = new CLzmaDec;
        LzmaDec_Construct(decoder);
        // The size follows the 5 property bytes. Only the low 4 of its 8 bytes are read.
        std::uint32_t total = ReadLittleEndian32(bytes + 5);
        // The decoder never looks further back than the body is long, so a larger dictionary
        // announced by the file is not allocated.
        std::uint8_t properties[LZMA_PROPS_SIZE];
        std::memcpy(properties, bytes, LZMA_PROPS_SIZE);
        std::uint32_t dictionarySize = ReadLittleEndian32(properties + 1);
        // A body of 1000 bytes whose header announces a dictionary of 1048576 gets 4096, written
        // back into the copied properties as 00 10 00 00.
        std::uint32_t neededSize = std::max<std::uint32_t>(total, kMinimumDictionarySize);
        if (dictionarySize > neededSize)
        {
            for (int i = 0; i < 4; ++i)
                properties[1 + i] = std::uint8_t(neededSize >> (8 * i));
        }
        // The limit is tested first, so a body announced as too large is refused before the
        // decoder allocates memory for it.
        if (total > GetWebStreamMaximumUncompressedSize() ||
            LzmaDec_Allocate(decoder, properties, LZMA_PROPS_SIZE, &gLzmaAllocator) != SZ_OK)
        {
            delete decoder;
            SetError(kPropertiesError);
            return;
        }
        LzmaDec_Init(decoder);
        m_Output = static_cast<std::uint8_t*>(std::malloc(kOutputBufferSize));
        if (m_Output == nullptr)
        {
            LzmaDec_Free(decoder, &gLzmaAllocator);
            delete decoder;
            return;
        }
        m_Decoder = decoder;
        // Has to be known before decoding starts, because ProcessDecompressed sizes its block
        // table from it.
        m_Total.store(total);
        bytes += kLzmaHeaderSize;
        count -= kLzmaHeaderSize;
        m_DecoderReady = true;
    }

    CLzmaDec* decoder = static_cast<CLzmaDec*>(m_Decoder);
    // One piece of input can unpack to far more than the output buffer, so each round decodes at
    // most one buffer full and moves on by what the decoder really consumed.
    while (count > 0)
    {
        std::uint32_t produced = GetProduced();
        std::uint32_t left = GetTotalSize() - produced;
        SizeT outSize = kOutputBufferSize;
        ELzmaFinishMode finishMode = LZMA_FINISH_ANY;
        if (left <= kOutputBufferSize)
        {
            // The rest fits into one buffer: the decoder is limited to exactly that many bytes and
            // told that the data ends there.
            outSize = left;
            finishMode = LZMA_FINISH_END;
        }
        SizeT inSize = count;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(decoder, m_Output, &outSize, bytes, &inSize, finishMode, &status) != SZ_OK)
        {
            SetError(kDecompressionError);
            return;
        }
        if (outSize != 0)
        {
            // Runs before the count grows, for two reasons: it takes GetProduced as the position
            // of the new bytes, and other threads read the count as the amount already stored. The
            // release order below publishes those bytes along with it.
            ProcessDecompressed(std::uint32_t(outSize));
            m_Produced.store(produced + std::uint32_t(outSize), std::memory_order_release);
            if (GetError() != nullptr)
                return;
        }
        bytes += inSize;
        count -= std::uint32_t(inSize);
        // Bytes after the end of the LZMA data (or past the announced size) are ignored.
        if (inSize == 0 && outSize == 0)
            return;
    }
}

// Rebuilds the file list from scratch, so it can run again as more of the body arrives. p points
// to the start of the body and count is how much of it may be read.
bool CompressedFileStream::ParseDirectory(const std::uint8_t* p, std::uint32_t count)
{
    m_Files.clear();
    HeaderReader reader = {p, p + count};
    std::uint32_t fileCount = 0;
    if (!reader.ReadNumber(fileCount))
    {
        SetError(kDirectoryError);
        return false;
    }
    for (std::uint32_t i = 0; i < fileCount; ++i)
    {
        std::string name;
        std::uint32_t offset = 0, size = 0;
        if (!reader.ReadText(name) || !reader.ReadNumber(offset) || !reader.ReadNumber(size))
        {
            SetError(kDirectoryError);
            return false;
        }
        // A range that wraps around or reaches past the body would read or write outside it.
        std::uint64_t end = std::uint64_t(offset) + size;
        // Offset 4294967280 with size 32 adds up to 4294967312 in 64 bits and is refused; in 32
        // bits it would wrap to 16. Once past this test, end fits 32 bits again.
        if (end > GetTotalSize() || !AddFile(name, offset, std::uint32_t(end)))
        {
            SetError(kDirectoryError);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// CompressedFileStreamMemory

CompressedFileStreamMemory::CompressedFileStreamMemory() : m_Blocks(nullptr), m_BlockCount(0)
{
}

// The entries in m_Files point to this same table, so they must not be used after this.
CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    if (m_Blocks != nullptr)
    {
        for (std::uint32_t i = 0; i < m_BlockCount; ++i)
            std::free(m_Blocks[i]);
        std::free(m_Blocks);
    }
}

// Copies the output buffer into separately allocated blocks. Stored bytes never move as the body
// grows, so readers can use finished parts while later ones are being written.
void CompressedFileStreamMemory::ProcessDecompressed(std::uint32_t count)
{
    std::uint32_t total = GetTotalSize();
    if (m_Blocks == nullptr)
    {
        // Two and a half blocks give 3 entries, exactly two also give 3, and an empty body still
        // gets one. calloc leaves them null, which marks a block as not allocated yet.
        std::uint32_t blockCount = total / kBlockSize + 1;
        m_Blocks = static_cast<std::uint8_t**>(std::calloc(blockCount, sizeof(std::uint8_t*)));
        if (m_Blocks == nullptr)
        {
            PrintConsole("Could not allocate decompress buffer blocks array (size %d)\n", (int)total);
            SetError(kDecompressionError);
            return;
        }
        m_BlockCount = blockCount;
    }
    // Still the count from before this piece, so it is where the first new byte belongs.
    std::uint32_t position = GetProduced();
    const std::uint8_t* source = m_Output;
    while (count > 0)
    {
        std::uint32_t index = position / kBlockSize;
        std::uint32_t offset = position % kBlockSize;
        if (index >= m_BlockCount)
        {
            SetError(kDecompressionError);
            return;
        }
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<std::uint8_t*>(std::malloc(kBlockSize));
            if (m_Blocks[index] == nullptr)
            {
                PrintConsole("Could not allocate small decompress buffer block (size %d)\n", (int)kBlockSize);
                SetError(kDecompressionError);
                return;
            }
        }
        // Stops at the block's end: with 100 bytes of room, a piece of 300 is stored as 100 here
        // and the remainder from the start of the next block.
        std::uint32_t n = std::min<std::uint32_t>(count, kBlockSize - offset);
        std::memcpy(m_Blocks[index] + offset, source, n);
        source += n;
        position += n;
        count -= n;
    }
}

// Lists a file only once all its bytes are there. An unfinished one is no error and still returns
// true; a later ParseDirectory picks it up. If a name repeats, the later entry wins.
bool CompressedFileStreamMemory::AddFile(const std::string& name, std::uint32_t start, std::uint32_t end)
{
    if (GetProduced() >= end)
        m_Files[name] = FileEntry{end, m_Blocks, start};
    return true;
}

// Copies the whole range or nothing. The sum is made in 64 bits so that it cannot wrap, and
// staying below the produced count keeps the loop within blocks already filled.
bool CompressedFileStreamMemory::CopyBody(std::uint32_t start, std::uint32_t size, void* out) const
{
    if (std::uint64_t(start) + size > GetProduced())
        return false;
    std::uint8_t* target = static_cast<std::uint8_t*>(out);
    while (size > 0)
    {
        std::uint32_t offset = start % kBlockSize;
        std::uint32_t n = std::min<std::uint32_t>(size, kBlockSize - offset);
        std::memcpy(target, m_Blocks[start / kBlockSize] + offset, n);
        target += n;
        start += n;
        size -= n;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// VemtaWebStream

VemtaWebStream::VemtaWebStream(const char* cacheName, int cacheVersion)
    : m_ReadyLevels(0)
    , m_References(0)
    , m_BytesConsumed(0)
    , m_RegisterFiles(false)
    , m_CanBeUsed(false)
    , m_HeaderParsed(false)
    , m_Failed(false)
    , m_DownloadComplete(false)
    , m_DecompressionEnded(false)
    , m_Error(nullptr)
{
    // With a cache name the body goes to the disk cache, without one it stays in memory.
    if (cacheName != nullptr)
        m_Decompressor = new CompressedFileStreamDiskCache(cacheName, cacheVersion);
    else
        m_Decompressor = new CompressedFileStreamMemory();
    // The thread uses m_Decompressor at once, so it starts only after that exists.
    m_Thread.Run(DecompressionThread, this);
    AutoLock lock(GetWebStreamMutex());
    GetLiveStreams().push_back(this);
}

VemtaWebStream::~VemtaWebStream()
{
    // Ends the thread's loop, and the signal cuts its wait short. The flag is tested between
    // waits, so full blocks already queued may still be decoded first.
    m_Failed = true;
    m_Wake.Signal();
    // The thread uses the decompressor and the blocks, so neither can be freed before it has
    // ended.
    m_Thread.WaitForExit(true);
    delete m_Decompressor;
    for (Block* block : m_Blocks)
    {
        GetBlockPool().GiveBack(block->buffer);
        delete block;
    }
    m_Blocks.clear();
    // Needs GetWebStreamMutex, which Release holds. Does nothing if UpdateWebStream has already
    // taken the stream off the list.
    GetLiveStreams().remove(this);
}

// A new stream has a count of 0, so its first holder has to call this too.
void VemtaWebStream::Retain()
{
    AutoLock lock(GetWebStreamMutex());
    ++m_References;
}

// The last release deletes the stream with the global mutex held, and the destructor waits for the
// thread. RunDecompression must therefore never take that mutex, or both would wait forever.
void VemtaWebStream::Release()
{
    AutoLock lock(GetWebStreamMutex());
    if (--m_References <= 0)
        delete this;
}

void VemtaWebStream::SetThreadPriority(int priority)
{
    m_Thread.SetPriority(priority);
}

// Returns only when RunDecompression has, which takes an error or an AddData call with finished
// set. Waiting before either would block.
void VemtaWebStream::WaitForThreadExit()
{
    m_Thread.WaitForExit(true);
}

// Copies the bytes, so the caller keeps its buffer. Calls have to come one after another in
// download order, with no data after finished, because from then on the thread also takes partly
// filled blocks. A last call with a count of 0 is fine.
void VemtaWebStream::AddData(const std::uint8_t* bytes, int count, bool finished)
{
    // A stopped stream has no reader for more blocks.
    if (GetError() != nullptr)
        count = 0;
    while (count > 0)
    {
        Block* block = nullptr;
        {
            AutoLock lock(m_BlocksMutex);
            // Only the last block can have room left. It is filled outside the lock, which works
            // because the thread leaves a partly filled block alone until the download is
            // complete.
            if (m_Blocks.empty() || m_Blocks.back()->filled.load() == kBlockSize)
            {
                std::uint8_t* buffer = GetBlockPool().Take();
                if (buffer == nullptr)
                {
                    m_Error.store(kDecompressionError);
                    m_Failed = true;
                    return;
                }
                Block* fresh = new Block;
                fresh->filled.store(0);
                fresh->buffer = buffer;
                m_Blocks.push_back(fresh);
            }
            block = m_Blocks.back();
        }
        // Relaxed is enough, as this side alone changes the number.
        int filled = block->filled.load(std::memory_order_relaxed);
        int n = std::min(kBlockSize - filled, count);
        std::memcpy(block->buffer + filled, bytes, n);
        // Publishes the copied bytes to the decompression thread.
        block->filled.store(filled + n, std::memory_order_release);
        bytes += n;
        count -= n;
    }
    // Set after the last block's fill count, so a thread that sees the flag also sees all the
    // data.
    if (finished)
        m_DownloadComplete.store(true, std::memory_order_release);
    m_Wake.Signal();
}

void* VemtaWebStream::DecompressionThread(void* stream)
{
    static_cast<VemtaWebStream*>(stream)->RunDecompression();
    return nullptr;
}

// Body of the decompression thread. The inner loop uses up the blocks that are ready, the outer
// one waits for more. It ends on an error, on m_Failed, or when the download is complete and the
// queue is empty.
void VemtaWebStream::RunDecompression()
{
    while (!m_Failed.load())
    {
        // Read before the queue is looked at. In the other order, the last data could arrive
        // between the two steps and an empty queue would wrongly pass for the end of the file.
        bool done = m_DownloadComplete.load(std::memory_order_acquire);
        for (;;)
        {
            Block* block = nullptr;
            {
                AutoLock lock(m_BlocksMutex);
                if (!m_Blocks.empty())
                    block = m_Blocks.front();
            }
            if (block == nullptr)
            {
                if (!done)
                    break;
                // Everything received has been used, so the body must now have exactly its
                // announced length; a download that was cut short ends in the other branch.
                if (m_Decompressor->IsDecoderReady() &&
                    m_Decompressor->GetProduced() == m_Decompressor->GetTotalSize())
                {
                    m_Decompressor->Finish();
                    if (m_Decompressor->GetError() != nullptr)
                        m_Error.store(m_Decompressor->GetError());
                }
                else
                {
                    // The exchange stores the message only if there is none yet, so the first
                    // error is the one reported.
                    const char* none = nullptr;
                    m_Error.compare_exchange_strong(none, kBadLengthError);
                }
                m_DecompressionEnded.store(true);
                return;
            }
            int filled = block->filled.load(std::memory_order_acquire);
            // Before the end only full blocks are taken, since AddData may still be writing to a
            // partly filled one.
            if (filled < kBlockSize && !done)
                break;
            {
                AutoLock lock(m_BlocksMutex);
                // From here on the block belongs to this thread, so it is decoded without the
                // lock.
                m_Blocks.pop_front();
            }
            const std::uint8_t* data = block->buffer;
            std::uint32_t count = std::uint32_t(filled);
            bool headerFailed = false;
            if (!m_HeaderParsed)
            {
                // No second attempt follows with more data, so a result of "need more" fails as
                // well: the header has to fit into the first block.
                if (ParseWebStreamHeader(m_Header, data, data + count) != kWebStreamHeaderComplete)
                {
                    m_Error.store(kHeaderError);
                    m_Failed = true;
                    headerFailed = true;
                }
                else
                {
                    // Set after m_Header is filled, because UpdateWebStream reads the header once
                    // it sees this flag.
                    m_HeaderParsed = true;
                    data += m_Header.headerSize;
                    count -= m_Header.headerSize;
                }
            }
            bool stop = false;
            if (!headerFailed)
            {
                m_Decompressor->Write(data, count);
                if (const char* error = m_Decompressor->GetError())
                {
                    const char* none = nullptr;
                    m_Error.compare_exchange_strong(none, error);
                    stop = true;
                }
            }
            // Counts the received bytes as they came, web header included.
            m_BytesConsumed += filled;
            GetBlockPool().GiveBack(block->buffer);
            delete block;
            // Blocks still queued are left for the destructor to give back.
            if (stop || headerFailed)
                return;
        }
        m_Wake.WaitForSignal(kPollSeconds);
    }
}

// Moves the stream forward to the levels that are complete by now. It returns early while the
// header is missing, after an error, and when no further level has been finished.
void VemtaWebStream::UpdateWebStream()
{
    AutoLock lock(GetWebStreamMutex());
    if (GetError() != nullptr || !m_HeaderParsed)
        return;
    int levelCount = (int)m_Header.levels.size();
    if (m_ReadyLevels >= levelCount)
        return;
    // Read once, so that the level test and the directory work with the same amount of data.
    std::uint32_t produced = m_Decompressor->GetProduced();
    int i = m_ReadyLevels;
    // Stops at the first unfinished level. With ends at 100, 250 and 400 and 300 bytes produced,
    // two levels are ready.
    while (i < levelCount && m_Header.levels[i].second <= produced)
        ++i;
    if (i == m_ReadyLevels)
        return;

    // A body in memory hands over its levels as they arrive; a cached one counts as ready only
    // after decompression has ended.
    if (!m_Decompressor->IsCached())
    {
        CompressedFileStreamMemory& memory = static_cast<CompressedFileStreamMemory&>(*m_Decompressor);
        // The block table is published with the produced count.
        if (produced > 0 && memory.GetBlocks() != nullptr)
        {
            // The blocks do not lie next to each other in memory, so the directory is read from
            // the first one alone and has to fit there.
            std::uint32_t count = std::min<std::uint32_t>(produced, CompressedFileStreamMemory::kBlockSize);
            if (!memory.ParseDirectory(memory.GetBlocks()[0], count))
            {
                const char* none = nullptr;
                m_Error.compare_exchange_strong(none, memory.GetError());
                m_Failed = true;
                return;
            }
        }
        PersistentManager* manager = GetPersistentManager();
        if (m_RegisterFiles && manager != nullptr)
        {
            manager->Lock();
            for (const auto& file : memory.GetFiles())
            {
                // Each new level goes through the complete list again, so files registered earlier
                // are skipped here.
                if (!manager->IsSerializedFileOpen(file.first))
                    manager->LoadExternalStream(file.first, file.second.blocks, file.second.start, file.second.end);
            }
            manager->Unlock();
        }
        m_ReadyLevels = i;
    }
    else if (m_DecompressionEnded.load())
        m_ReadyLevels = i;

    m_CanBeUsed = m_ReadyLevels >= (int)m_Header.levelsNeeded;
    // Nothing is left to update, so the stream leaves the list, though its holders keep it alive.
    if (m_ReadyLevels >= levelCount)
        GetLiveStreams().remove(this);
}

void UpdateWebStreams()
{
    AutoLock lock(GetWebStreamMutex());
    // Works on a copy, because UpdateWebStream can remove the stream from the real list during the
    // loop. The mutex held here keeps Release from deleting a stream meanwhile.
    std::list<VemtaWebStream*> streams = GetLiveStreams();
    for (VemtaWebStream* stream : streams)
        stream->UpdateWebStream();
}

// Streams that UpdateWebStream finished are no longer counted, while failed ones stay in the list
// until they are destroyed.
int GetLiveWebStreamCount()
{
    AutoLock lock(GetWebStreamMutex());
    return (int)GetLiveStreams().size();
}
