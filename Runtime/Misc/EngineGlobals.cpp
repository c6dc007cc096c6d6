#include "Runtime/Misc/EngineGlobals.h"

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstdlib>

namespace
{
const unsigned kSharedPoolBubbleSize = 0x8000;

bool gEngineGlobalsInitialized = false;
MemoryPool* gSharedNodePool16 = nullptr;
MemoryPool* gSharedNodePool20 = nullptr;

void DeleteSharedNodePools()
{
    delete gSharedNodePool20;
    gSharedNodePool20 = nullptr;
    delete gSharedNodePool16;
    gSharedNodePool16 = nullptr;
}

// Made by the first unit that needs them; the others find them made.
void CreateSharedNodePools()
{
    if (gSharedNodePool16 != nullptr)
        return;
    gSharedNodePool16 = new MemoryPool(true, "mempoolalloc", 16, kSharedPoolBubbleSize);
    gSharedNodePool20 = new MemoryPool(true, "mempoolalloc", 20, kSharedPoolBubbleSize);
    std::atexit(&DeleteSharedNodePools);
}

// The rows of the units that exist, in their order.
void InitializeGraphicsDeviceGlobals()
{
    CreateSharedNodePools();
}

void InitializeScreenManagerGlobals()
{
    GetScreenManager();
}
} // namespace

void InitializeEngineGlobals()
{
    if (gEngineGlobalsInitialized)
        return;
    gEngineGlobalsInitialized = true;
    InitializeGraphicsDeviceGlobals();
    InitializeScreenManagerGlobals();
}

bool AreEngineGlobalsInitialized()
{
    return gEngineGlobalsInitialized;
}

MemoryPool* GetSharedNodePool16()
{
    return gSharedNodePool16;
}

MemoryPool* GetSharedNodePool20()
{
    return gSharedNodePool20;
}
