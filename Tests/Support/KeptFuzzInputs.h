#pragma once
// Test support: the inputs a fuzz target keeps for the tests that replay them (its seeds and every
// input it once failed on), the files of one folder of the source tree read whole, in name order.
// Empty when the folder is missing, holds nothing, or a file cannot be read.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Utilities/File.h"
#include "Tests/Support/SourceTree.h"

struct KeptFuzzInput
{
    std::string path;
    std::string bytes;

    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }
    std::size_t size() const { return bytes.size(); }
};

inline std::vector<KeptFuzzInput> ReadKeptFuzzInputs(const std::string& folderInTree)
{
    std::set<std::string> paths;
    if (!GetDirectoryEntries(SourceTreePath(folderInTree), paths))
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
