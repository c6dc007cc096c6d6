/*
 * Builds complete web stream files in memory from plain fields that a test sets first, including
 * files that are broken on purpose. Build drives the rest: Body lays out the directory and the
 * file bytes, Header describes that body by its uncompressed size, and Compress packs it behind
 * the LZMA header. The override fields change only what is written about the data, so the packed
 * bytes themselves stay as given. RandomBytes and TextBytes make contents for the packed files.
 */
#pragma once
// Writes streamed web data files for the tests: the big-endian "VemtaWeb" header, then one LZMA
// body (classic 13-byte header) holding the big-endian directory and the packed files.

#include <lzma/LzmaEnc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct WebStreamFixture
{
    struct PackedFile
    {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };

    // Below 2, Header leaves valueB out.
    std::uint32_t version = 2;
    std::string firstVersionText = "vemta-web-1";
    std::string secondVersionText = "1.0";
    std::uint32_t valueA = 7;
    std::uint32_t valueB = 99;
    // 0: as large as the fields need.
    std::uint32_t headerSize = 0;
    std::uint32_t levelsNeeded = 1;
    // Level end offsets (0: one level ending at the end of the body).
    std::vector<std::uint32_t> levelEnds;
    std::vector<PackedFile> files;

    // Edits of the finished file for the malformed cases.
    bool overrideUncompressedSize = false;
    // Goes into the LZMA header only; the level end and the body keep the real length.
    std::uint32_t uncompressedSize = 0;
    // Directory entries written as given (name, offset, size) instead of the real ones.
    std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> directoryOverride;
    // Replace the file count.
    bool overrideFileCount = false;
    // Changes the number alone: the entries after it stay, so a count of 5 over two entries sends
    // a reader on into the file bytes.
    std::uint32_t fileCount = 0;

    // Most significant byte first: 300 is written as 00 00 01 2C.
    static void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        out.push_back(std::uint8_t(value >> 24));
        out.push_back(std::uint8_t(value >> 16));
        out.push_back(std::uint8_t(value >> 8));
        out.push_back(std::uint8_t(value));
    }
    // The closing zero is the only length mark, so the text must not contain a zero byte itself.
    static void PutText(std::vector<std::uint8_t>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    // The uncompressed body: directory then the files' bytes.
    std::vector<std::uint8_t> Body() const
    {
        // 4 bytes for the file count, then per file the name, its zero and two 4-byte numbers.
        // Files "a" and "bc" give 4 + 10 + 11 = 25.
        std::uint32_t directorySize = 4;
        for (const PackedFile& file : files)
            directorySize += std::uint32_t(file.name.size()) + 1 + 8;
        std::vector<std::uint8_t> body;
        PutNumber(body, overrideFileCount ? fileCount : std::uint32_t(directoryOverride.empty() ? files.size() : directoryOverride.size()));
        if (directoryOverride.empty())
        {
            // Offsets count from the start of the body, directory included. With a directory of 25
            // bytes and a first file of 3 bytes, the files start at 25 and 28.
            std::uint32_t offset = directorySize;
            for (const PackedFile& file : files)
            {
                PutText(body, file.name);
                PutNumber(body, offset);
                PutNumber(body, std::uint32_t(file.bytes.size()));
                offset += std::uint32_t(file.bytes.size());
            }
        }
        else
        {
            for (const auto& entry : directoryOverride)
            {
                PutText(body, entry.first);
                PutNumber(body, entry.second.first);
                PutNumber(body, entry.second.second);
            }
        }
        // The bytes follow even when directoryOverride replaced the entries, so a wrong range
        // still has a real body behind it.
        for (const PackedFile& file : files)
            body.insert(body.end(), file.bytes.begin(), file.bytes.end());
        return body;
    }

    std::vector<std::uint8_t> Header(std::uint32_t bodySize) const
    {
        // Level ends count uncompressed bytes, which is why Build passes the size of the body
        // before compression.
        std::vector<std::uint32_t> ends = levelEnds.empty() ? std::vector<std::uint32_t>{bodySize} : levelEnds;
        std::vector<std::uint8_t> out;
        PutText(out, "VemtaWeb");
        PutNumber(out, version);
        PutText(out, firstVersionText);
        PutText(out, secondVersionText);
        PutNumber(out, valueA);
        // The size covers the whole header, so a zero holds its place until all fields are
        // written. With the default texts the field is at 33 and the header is 57 bytes long.
        size_t headerSizeAt = out.size();
        PutNumber(out, 0);
        PutNumber(out, levelsNeeded);
        PutNumber(out, std::uint32_t(ends.size()));
        for (size_t i = 0; i < ends.size(); ++i)
        {
            PutNumber(out, std::uint32_t(i));
            PutNumber(out, ends[i]);
        }
        if (version >= 2)
            PutNumber(out, valueB);
        // A headerSize set by the test pads the header with zeros or cuts it. It has to be at
        // least headerSizeAt + 4, or the four bytes patched below would lie outside the vector.
        std::uint32_t size = headerSize != 0 ? headerSize : std::uint32_t(out.size());
        out.resize(size, 0);
        out[headerSizeAt] = std::uint8_t(size >> 24);
        out[headerSizeAt + 1] = std::uint8_t(size >> 16);
        out[headerSizeAt + 2] = std::uint8_t(size >> 8);
        out[headerSizeAt + 3] = std::uint8_t(size);
        return out;
    }

    static std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& body, std::uint32_t announcedSize)
    {
        static ISzAlloc allocator = {[](void*, size_t size) { return std::malloc(size); },
                                     [](void*, void* address) { std::free(address); }};
        CLzmaEncProps props;
        LzmaEncProps_Init(&props);
        props.level = 5;
        props.dictSize = 1 << 20;
        props.numThreads = 1;
        // Data that does not compress can grow, so the buffer is larger than the body: 2000 bytes
        // get 4024.
        SizeT destLength = body.size() + body.size() / 2 + 1024;
        std::vector<std::uint8_t> out(13 + destLength);
        SizeT propsSize = 5;
        // The 5 property bytes go to the front of the output. No end mark is requested, so a
        // decoder knows the end only from the announced size.
        LzmaEncode(out.data() + 13, &destLength, body.data(), body.size(), &props, out.data(), &propsSize, 0,
                   nullptr, &allocator, &allocator);
        out.resize(13 + destLength);
        // This size is little-endian, unlike the numbers of the web header. Only the low 4 of its
        // 8 bytes are set; the vector already holds zeros in the rest.
        for (int i = 0; i < 4; ++i)
            out[5 + i] = std::uint8_t(announcedSize >> (8 * i));
        return out;
    }

    std::vector<std::uint8_t> Build() const
    {
        std::vector<std::uint8_t> body = Body();
        std::vector<std::uint8_t> file = Header(std::uint32_t(body.size()));
        std::vector<std::uint8_t> compressed =
            Compress(body, overrideUncompressedSize ? uncompressedSize : std::uint32_t(body.size()));
        file.insert(file.end(), compressed.begin(), compressed.end());
        return file;
    }
};

// The same seed gives the same bytes on each run, and LZMA can hardly shrink them, so the
// compressed body stays about as long as the input.
inline std::vector<std::uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

// Adds no closing zero, unlike PutText.
inline std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}
