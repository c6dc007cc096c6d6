#pragma once
// Test support: the inputs a fuzz target keeps for the tests that replay them (its seeds and every
// input it once failed on), the files of one folder of the source tree read whole, in name order.
// The tree is VEMTA_SOURCE_DIR when set (a moved checkout), else the one the tests were built from.
// Empty when the folder is missing, holds nothing, or a file cannot be read.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Utilities/File.h"

struct KeptFuzzInput
{
    std::string path;
    std::string bytes;

    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }
    std::size_t size() const { return bytes.size(); }
};

inline std::vector<KeptFuzzInput> ReadKeptFuzzInputs(const std::string& folderInTree)
{
    const char* source = std::getenv("VEMTA_SOURCE_DIR");
    std::set<std::string> paths;
    if (!GetDirectoryEntries(std::string(source != nullptr ? source : VEMTA_SOURCE_ROOT) + "/" + folderInTree, paths))
        return {};
    std::vector<KeptFuzzInput> inputs;
    for (const std::string& path : paths)
    {
        KeptFuzzInput input{path, std::string()};
        if (!ReadFileToString(input.bytes, path))
            return {};
        inputs.push_back(std::move(input));
    }
    return inputs;
}
