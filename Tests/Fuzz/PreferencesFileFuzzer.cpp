// The preferences file is outside input: the player's own store, but any program or a full disk
// may have damaged it. The input is the file's bytes. Loading it may keep some values and report
// the rest, never crash or hang; what the store then writes must read back without a complaint,
// and writing that again must give the same bytes (no value changes or is lost on the way).
// With -seeds=DIR it writes a good file, one with damaged lines, one with a foreign header and an
// empty one.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Foundation/UserDefaults.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
const char kMarkerKey[] = "fuzz marker";

FuzzSeed TextSeed(const char* name, const std::string& text)
{
    return FuzzSeed{name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string gFolder;

void RemoveFolder()
{
    for (const char* name : {"/first", "/second", "/first.tmp", "/second.tmp"})
        std::remove((gFolder + name).c_str());
    rmdir(gFolder.c_str());
}

// A folder of this process's own, removed at exit.
const std::string& Folder()
{
    if (gFolder.empty())
    {
        char pattern[] = "/tmp/vemta-preferences-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        gFolder = pattern;
        std::atexit(RemoveFolder);
    }
    return gFolder;
}

bool WriteFile(const std::string& path, const std::uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

std::string ReadFile(const std::string& path)
{
    std::string contents;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return contents;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, count);
    std::fclose(file);
    return contents;
}

// Loads the file at path, marks the store changed and writes it to the same path.
bool Rewrite(const std::string& path, std::string* loadError)
{
    UserDefaults store(path);
    loadError->clear();
    store.TakeLoadError(loadError);
    store.SetInteger(kMarkerKey, 1);
    std::string writeError;
    return store.Synchronize(&writeError);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        const std::string header = "VemtaPreferences 1\n";
        return std::vector<FuzzSeed>{
            TextSeed("seed-good", header + "i 1 Quarry\nf 0.25 Completion.Quarry\ni -5 Score.Quarry.Red\n"
                                           "f nan Completion.Sandbar\ni 2147483647 with%25percent%0Aand line\n"),
            TextSeed("seed-damaged", header + "i 1 Quarry\ni x Foundry\nf 0.5.5 Completion.Foundry\nq 1 Orchard\n"
                                              "i 99999999999 Causeway\nf 1e40 big\ni 3 bad%ZZescape\ni 7\r\n"),
            TextSeed("seed-foreign", "OtherPreferences 2\ni 1 Quarry\n"),
            TextSeed("seed-empty", ""),
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string first = Folder() + "/first";
    const std::string second = Folder() + "/second";
    if (!WriteFile(first, data, size))
        return 0;
    std::string loadError;
    if (!Rewrite(first, &loadError))
        return 0;
    const std::string written = ReadFile(first);
    if (!WriteFile(second, reinterpret_cast<const std::uint8_t*>(written.data()), written.size()))
        return 0;
    if (!Rewrite(second, &loadError))
        return 0;
    // The store's own file loads cleanly, keeps the marker and writes back byte for byte.
    if (!loadError.empty())
        __builtin_trap();
    UserDefaults reread(second);
    std::string marker;
    if (!reread.GetStringView(kMarkerKey, &marker) || marker != "1")
        __builtin_trap();
    if (ReadFile(second) != written)
        __builtin_trap();
    return 0;
}
