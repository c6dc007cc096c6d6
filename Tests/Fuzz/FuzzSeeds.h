#pragma once
// Fuzz targets whose seeds are made by code: given -seeds=DIR, the target writes each seed into DIR
// under its name and stops (exit status 0, or 1 when a file could not be written); without it the
// run goes on as usual. Call from LLVMFuzzerInitialize.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct FuzzSeed
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Appends a value's bytes as the target reads them back with memcpy.
template <class T>
void AppendSeedValue(std::vector<std::uint8_t>& bytes, T value)
{
    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

template <class MakeSeeds>
void WriteFuzzSeedsIfAsked(int argc, char** argv, MakeSeeds&& makeSeeds)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "-seeds=", 7) != 0)
            continue;
        const std::string folder(argv[i] + 7);
        bool written = true;
        for (const FuzzSeed& seed : makeSeeds())
        {
            std::FILE* file = std::fopen((folder + "/" + seed.name).c_str(), "wb");
            if (file == nullptr)
            {
                written = false;
                continue;
            }
            // An empty seed writes nothing (its data pointer may be null).
            written = (seed.bytes.empty() ||
                       std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), file) == seed.bytes.size()) &&
                      written;
            written = std::fclose(file) == 0 && written;
        }
        std::exit(written ? 0 : 1);
    }
}
