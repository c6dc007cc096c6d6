// Physics objects read from untrusted bodies (settings, materials, rigidbodies, colliders,
// constant forces on game objects placed by the input), awoken in a live scene and stepped. Seeds
// and the inputs it failed on are kept in Runtime/Dynamics/Tests/Fixtures/ObjectInputs, which the
// tests replay. With -seeds=DIR it writes the seed there and stops.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Tests/PhysicsObjectInput.h"
#include "Runtime/Misc/Player.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
void SetUpEngineOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitializeEngine();
    InitializeEngineGraphics();
    ManagerTable& table = GetManagerTable();
    for (int slot : {ManagerTable::kTimeManager, ManagerTable::kTagManager, ManagerTable::kPlayerSettings,
                     ManagerTable::kDelayedCallManager})
    {
        if (table.managers[slot] == nullptr)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpEngineOnce();
    WriteFuzzSeedsIfAsked(*argc, *argv, [] { return std::vector<FuzzSeed>{{"seed-scene", MakePhysicsObjectSeed()}}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadPhysicsObjectInput(data, size);
    return 0;
}
