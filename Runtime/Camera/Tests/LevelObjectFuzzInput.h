#pragma once
// Shared by the level-object fuzz target and the test that replays its finds: outside bytes cut
// into records (kind byte, 16-bit little-endian length, body), each body read as a camera, a light,
// a mesh renderer, the render settings, the lightmap settings or the level's Scene of a small scene
// (a camera, a light, two cubes sharing a material, so that they batch), which then renders one
// frame through every camera. The Scene's visibility objects name the scene's renderers by
// position (instance ID modulo their count; 0 names none). Needs the engine's classes and a
// current device.

#include <cstddef>
#include <cstdint>
#include <vector>

// The number of bodies read whole.
int RunLevelObjectInput(const std::uint8_t* data, std::size_t size);

// One record of an input, for writing seeds and fixtures.
enum LevelObjectRecordKind
{
    kLevelCameraRecord,
    kLevelLightRecord,
    kLevelRendererRecord,
    kLevelRenderSettingsRecord,
    kLevelLightmapSettingsRecord,
    kLevelSceneRecord,
    kLevelRecordKinds
};
void AppendLevelObjectRecord(std::vector<std::uint8_t>& input, int kind, const std::vector<std::uint8_t>& body);
