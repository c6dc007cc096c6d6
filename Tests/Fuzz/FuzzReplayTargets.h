#pragma once
// The fuzz targets compiled into the replay program: each one's input and initialisation entry
// points, whether it writes seeds of its own (-seeds=DIR), and the source-tree folders of its kept
// inputs.

#include <cstddef>
#include <cstdint>

struct FuzzReplayTarget
{
    const char* name;
    int (*input)(const std::uint8_t* data, std::size_t size);
    int (*initialize)(int* argc, char*** argv);
    bool makesSeeds;
    const char* keptInputFolders[3];
};

extern const FuzzReplayTarget kFuzzReplayTargets[];
extern const std::size_t kFuzzReplayTargetCount;
