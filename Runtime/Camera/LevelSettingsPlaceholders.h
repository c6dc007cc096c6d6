#pragma once
// Placeholders for two of the four per-level managers that every level file carries (scene and
// halos), registered under their own names and class IDs so that level files and the manager table
// validate. The render settings and lightmap settings are built (their headers, included here for
// the placeholders' users).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

#include <string>
#include <vector>

class Scene : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(Scene, LevelGameManager, 29)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Scene(BaseAllocator* allocator) : LevelGameManager(allocator) {}
};

class HaloManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager, 127)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HaloManager(BaseAllocator* allocator) : LevelGameManager(allocator) {}
};

DECLARE_REGISTER_CLASS(Scene);
DECLARE_REGISTER_CLASS(HaloManager);
