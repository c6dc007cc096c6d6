// Cooked-mesh bytes from the fuzzer handed to the kit's mesh creation, and any mesh it makes met
// by rays, overlaps and a falling ball. Seeds and the inputs it failed on are kept in
// Platform/PhysicsKit/Tests/Fixtures/CookedMeshInputs, which the tests replay. With -seeds=DIR it
// writes the seeds there and stops.

#include "Platform/PhysicsKit/Tests/CookedMeshInput.h"
#include "Tests/Fuzz/FuzzSeeds.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        std::vector<FuzzSeed> seeds;
        for (const std::vector<std::uint8_t>& seed : PhysicsKitTest::CookedMeshSeeds())
            seeds.push_back(FuzzSeed{"seed-" + std::to_string(seeds.size()), seed});
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PhysicsKitTest::RunCookedMeshInput(data, size);
    return 0;
}
