// Cooked-mesh bytes from the fuzzer handed to the kit's mesh creation, and any mesh it makes met
// by rays, overlaps and a falling ball. Seeds and the inputs it failed on are kept in
// Platform/PhysicsKit/Tests/Fixtures/CookedMeshInputs, which the tests replay. With -seeds=DIR it
// writes the seeds there and stops.

#include "Platform/PhysicsKit/Tests/CookedMeshInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
    {
        if (std::strncmp((*argv)[i], "-seeds=", 7) != 0)
            continue;
        int index = 0;
        for (const std::vector<std::uint8_t>& seed : PhysicsKitTest::CookedMeshSeeds())
        {
            const std::string path = std::string((*argv)[i] + 7) + "/seed-" + std::to_string(index++);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (file == nullptr)
                std::exit(1);
            std::fwrite(seed.data(), 1, seed.size(), file);
            std::fclose(file);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PhysicsKitTest::RunCookedMeshInput(data, size);
    return 0;
}
