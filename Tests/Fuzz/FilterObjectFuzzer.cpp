// Particle emitters, animators and renderers, skinned mesh renderers and the meshes they use are
// read from untrusted bodies onto game objects placed by the input, then run for ten frames on an
// OpenGL ES 1.1 device over a headless context: nothing may crash, over-read or hang. Seeds and
// the inputs it failed on are kept in Runtime/Filters/Particles/Tests/Fixtures/FilterObjectInputs,
// which the tests replay. With -seeds=DIR it writes the seed there and stops.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/Tests/FilterObjectInput.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Tests/Fuzz/FuzzGraphicsSetup.h"
#include "Tests/Fuzz/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>

namespace
{
Camera* gCamera = nullptr;

void SetUpEngineOnce()
{
    // Made by engine code only, outside the class table.
    RegisterClass_MeshParticleEmitter();
    if (!SetUpFuzzGraphicsOnce())
    {
        std::fprintf(stderr, "no headless OpenGL ES 1.1 context\n");
        std::exit(1);
    }
    GameObject& go = CreateGameObjectWithComponents("Fuzz Camera", {"Transform", "Camera"});
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    gCamera = go.QueryComponent<Camera>();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpEngineOnce();
    WriteFuzzSeedsIfAsked(*argc, *argv,
                          [] { return std::vector<FuzzSeed>{{"seed-fountains-and-strip", MakeFilterObjectSeed()}}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadFilterObjectInput(data, size, *gCamera);
    return 0;
}
