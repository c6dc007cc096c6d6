// Streamed web data files from the network: header, LZMA body and directory, decoded into memory
// without the decompression thread so that every input runs the same way. Seeds and the inputs it
// failed on are kept in PlatformDependent/iPhonePlayer/Tests/Fixtures/WebStream, which the tests read.

#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WebStreamHeader header;
    // A complete header lies within the input, its header size included.
    if (ParseWebStreamHeader(header, data, data + size) != kWebStreamHeaderComplete)
        return 0;
    // Keeps the memory of one input small; larger announced bodies are refused like any others.
    SetWebStreamMaximumUncompressedSize(16u << 20);
    CompressedFileStreamMemory stream;
    stream.Write(data + header.headerSize, std::uint32_t(size - header.headerSize));
    std::uint32_t produced = stream.GetProduced();
    if (stream.GetError() != nullptr || stream.GetBlocks() == nullptr || produced == 0)
        return 0;
    if (!stream.ParseDirectory(stream.GetBlocks()[0], std::min<std::uint32_t>(produced, CompressedFileStreamMemory::kBlockSize)))
        return 0;
    std::vector<std::uint8_t> bytes;
    for (const auto& file : stream.GetFiles())
    {
        bytes.resize(file.second.end - file.second.start);
        stream.CopyBody(file.second.start, std::uint32_t(bytes.size()), bytes.data());
    }
    return 0;
}
