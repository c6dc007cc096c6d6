#pragma once
// Where a sound's encoded bytes come from: memory the caller keeps alive, or a range of a file
// read as it is needed. Reads never go past the range.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
class ByteSource
{
public:
    virtual ~ByteSource() {}
    virtual std::uint64_t Size() const = 0;
    // Copies up to count bytes from offset; answers how many it copied.
    virtual std::size_t Read(std::uint64_t offset, void* out, std::size_t count) const = 0;

    // The bytes are not copied: they must outlive the source.
    static std::unique_ptr<ByteSource> FromMemory(const void* data, std::size_t size);
    // length 0 means "to the end of the file". kErrFileNotFound when the file cannot be opened,
    // kErrFileBad when the range does not lie inside it.
    static Result FromFile(const std::string& path, std::uint64_t offset, std::uint64_t length,
                           std::unique_ptr<ByteSource>& out);
};

// Sequential reading with little-endian and big-endian helpers; reads past the end give zeros and
// set the failed flag.
class ByteCursor
{
public:
    ByteCursor(const ByteSource& source, std::uint64_t position) : m_Source(source), m_Position(position), m_Failed(false) {}
    bool Bytes(void* out, std::size_t count);
    std::uint32_t U32LE();
    std::uint16_t U16LE();
    std::uint32_t U32BE();
    std::uint16_t U16BE();
    void Skip(std::uint64_t count) { m_Position += count; }
    std::uint64_t Position() const { return m_Position; }
    void SetPosition(std::uint64_t position) { m_Position = position; }
    bool Failed() const { return m_Failed; }

private:
    const ByteSource& m_Source;
    std::uint64_t m_Position;
    bool m_Failed;
};
} // namespace AudioKit
