#pragma once
// Placeholder for one of the four per-level managers that every level file carries (the scene),
// registered under its own name and class ID so that level files and the manager table validate.
// The render settings, lightmap settings and halo manager are built (their headers, included here
// for the placeholder's users).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Halo.h"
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

DECLARE_REGISTER_CLASS(Scene);
