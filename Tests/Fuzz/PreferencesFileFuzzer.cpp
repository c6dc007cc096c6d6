// The preferences file is outside input: the player's own store, but any program or a full disk
// may have damaged it. The input is the file's bytes. Loading it may keep some values and report
// the rest, never crash or hang; what the store then writes must read back without a complaint,
// and writing that again must give the same bytes (no value changes or is lost on the way).
// A file with anything unreadable is kept aside whole before the store is written, once even when a
// second store read it before the first one wrote, and a later version's file is never written. With -seeds=DIR it writes a good file, one with damaged lines,
// one with a foreign header, a later version's and an empty one.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Foundation/UserDefaults.h"
#include "Tests/Fuzz/FuzzScratchFiles.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
const char kMarkerKey[] = "fuzz marker";
// The second store's change, beside the first one's.
const char kOtherKey[] = "fuzz other store";

FuzzSeed TextSeed(const char* name, const std::string& text)
{
    return FuzzSeed{name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string gFolder;

const char kKeptSuffix[] = ".unreadable-1";

void RemoveFolder()
{
    for (const char* name : {"/first", "/second", "/first.lock", "/second.lock", "/first.unreadable-1", "/first.unreadable-2"})
        std::remove((gFolder + name).c_str());
    rmdir(gFolder.c_str());
}

// A folder of this process's own, removed at exit. Every input writes and syncs the store twice.
const std::string& Folder()
{
    if (gFolder.empty())
    {
        gFolder = MakeFuzzScratchFolder("vemta-preferences-fuzz");
        std::atexit(RemoveFolder);
    }
    return gFolder;
}

std::string ReadFile(const std::string& path)
{
    std::string contents;
    ReadFuzzFile(path, &contents);
    return contents;
}

// Loads the file at path, marks the store changed and writes it to the same path. The file may hold
// the marker already, and setting the value a key holds is no change: it is set to another value
// first.
bool Rewrite(const std::string& path, std::string* loadError)
{
    UserDefaults store(path);
    loadError->clear();
    store.TakeLoadError(loadError);
    store.SetInteger(kMarkerKey, 2);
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
            TextSeed("seed-later", "VemtaPreferences 3\ni 1 Quarry\n"),
            TextSeed("seed-empty", ""),
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string first = Folder() + "/first";
    const std::string second = Folder() + "/second";
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!WriteFuzzFile(first, input))
        return 0;
    // Two players started on one file: both read it before either writes.
    UserDefaults other(first);
    other.HasValue(kMarkerKey);
    std::string loadError;
    if (!Rewrite(first, &loadError))
        return 0;
    // A later version's file is left as it was; a damaged one is kept whole beside the new store.
    if (loadError.find("left as it is") != std::string::npos)
    {
        if (ReadFile(first) != input)
            __builtin_trap();
        return 0;
    }
    const std::string kept = first + kKeptSuffix;
    if (loadError.find("kept as") != std::string::npos && ReadFile(kept) != input)
        __builtin_trap();
    other.SetInteger(kOtherKey, 1);
    other.Synchronize(nullptr);
    std::string secondCopy;
    if (ReadFuzzFile(first + ".unreadable-2", &secondCopy))
        __builtin_trap();
    std::remove(kept.c_str());
    const std::string written = ReadFile(first);
    if (!WriteFuzzFile(second, written))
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
