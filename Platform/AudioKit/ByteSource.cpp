/*
 * Serves a sound's encoded bytes from memory or from a range of an open file behind one interface,
 * and reads them in sequence through a cursor. The sources keep no read position: the cursor
 * passes its own to Read, so several cursors can share one source. A source answers a short read
 * with a smaller count, which the cursor turns into zeros and a failed flag.
 */
#include "Platform/AudioKit/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace AudioKit
{
namespace
{
class MemorySource : public ByteSource
{
public:
    MemorySource(const void* data, std::size_t size) : m_Data(static_cast<const std::uint8_t*>(data)), m_Size(size) {}
    std::uint64_t Size() const override { return m_Size; }
    std::size_t Read(std::uint64_t offset, void* out, std::size_t count) const override
    {
        // Tested before the subtraction below, which is unsigned and would wrap for an offset past
        // the end.
        if (offset >= m_Size)
            return 0;
        const std::size_t available = static_cast<std::size_t>(m_Size - offset);
        const std::size_t n = count < available ? count : available;
        if (n != 0)
            std::memcpy(out, m_Data + offset, n);
        return n;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
};

class FileRangeSource : public ByteSource
{
public:
    FileRangeSource(int fd, std::uint64_t offset, std::uint64_t length) : m_Fd(fd), m_Offset(offset), m_Length(length) {}
    // The source owns the descriptor once built; FromFile closes it itself only on paths that fail
    // before this object exists.
    ~FileRangeSource() override { close(m_Fd); }
    std::uint64_t Size() const override { return m_Length; }
    std::size_t Read(std::uint64_t offset, void* out, std::size_t count) const override
    {
        if (offset >= m_Length)
            return 0;
        const std::uint64_t available = m_Length - offset;
        std::size_t want = count < available ? count : static_cast<std::size_t>(available);
        std::size_t done = 0;
        // pread may deliver less than asked, so it repeats until the wanted part is filled; end of
        // file or an error just leaves a smaller count. With length 100, offset 90 and count 20,
        // want is 10.
        while (done < want)
        {
            const ssize_t n = pread(m_Fd, static_cast<std::uint8_t*>(out) + done, want - done,
                                    static_cast<off_t>(m_Offset + offset + done));
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    int m_Fd;
    std::uint64_t m_Offset;
    std::uint64_t m_Length;
};
} // namespace

std::unique_ptr<ByteSource> ByteSource::FromMemory(const void* data, std::size_t size)
{
    // Null data becomes an empty source whatever size was passed, so Read never touches the
    // pointer.
    return std::unique_ptr<ByteSource>(new MemorySource(data, data != nullptr ? size : 0));
}

Result ByteSource::FromFile(const std::string& path, std::uint64_t offset, std::uint64_t length,
                            std::unique_ptr<ByteSource>& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kErrFileNotFound;
    struct stat info;
    // Opening a directory read-only can succeed, so the file type is checked as well.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return kErrFileBad;
    }
    const std::uint64_t fileSize = static_cast<std::uint64_t>(info.st_size);
    if (offset > fileSize)
    {
        close(fd);
        return kErrFileBad;
    }
    if (length == 0)
        length = fileSize - offset;
    // Compared with the remainder because offset + length could overflow. In a 1000-byte file,
    // offset 900 allows a length of at most 100.
    if (length > fileSize - offset)
    {
        close(fd);
        return kErrFileBad;
    }
    out.reset(new FileRangeSource(fd, offset, length));
    return kOK;
}

bool ByteCursor::Bytes(void* out, std::size_t count)
{
    const std::size_t n = m_Source.Read(m_Position, out, count);
    if (n < count)
    {
        // Zeroes the missing tail so the integer helpers never build a value from uninitialized
        // bytes.
        std::memset(static_cast<std::uint8_t*>(out) + n, 0, count - n);
        m_Failed = true;
    }
    // Moves by the full count even after a short read, and nothing clears the failed flag, so a
    // parser can read several fields and check once.
    m_Position += count;
    return n == count;
}

std::uint32_t ByteCursor::U32LE()
{
    std::uint8_t b[4];
    Bytes(b, 4);
    // The first byte is the lowest: 10 27 00 00 in hex gives 0x2710, or 10000.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::uint16_t ByteCursor::U16LE()
{
    std::uint8_t b[2];
    Bytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t ByteCursor::U32BE()
{
    std::uint8_t b[4];
    Bytes(b, 4);
    return std::uint32_t(b[3]) | std::uint32_t(b[2]) << 8 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[0]) << 24;
}

std::uint16_t ByteCursor::U16BE()
{
    std::uint8_t b[2];
    Bytes(b, 2);
    return static_cast<std::uint16_t>(b[1] | b[0] << 8);
}
} // namespace AudioKit
