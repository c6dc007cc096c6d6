#pragma once
// Writes the game's data folder (ROOT/Data: "mainData" with the managers and the resource table,
// "sharedassets0.assets" with the sprite shader, the painted atlases and their materials, the
// line texture and material, the fonts and the sound clips) from checked sources. The folder is written beside
// its place and moved there only once complete, so a failed build never leaves half a folder.

#include "Tools/GameContent/AtlasPainter.h"
#include "Tools/GameContent/GameContentSources.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The descriptions (JSON text, by serialized file name) and the painted images they name.
struct GameDataDescriptions
{
    std::map<std::string, std::string> files;
    std::map<std::string, RGBAImageData> images;
    std::map<std::string, std::vector<std::uint8_t>> sounds;  // WAV files, by the name the clips give
};
// testAssemblies (engine assembly first, the test runner's among them) make the first scene one
// object holding the managed test runner, so that tests play on the game's own resources and
// settings; without them the game data carries no scripts.
GameDataDescriptions DescribeGameData(const GameContentSources& sources, AtlasStyle style,
                                      const std::vector<std::string>& testAssemblies = {});

// False with the reason in error; the previous folder at root (if any) is then left as it was.
bool WriteGameDataFolder(const GameContentSources& sources, AtlasStyle style, const std::string& root,
                         std::string& error, const std::vector<std::string>& testAssemblies = {});

// The C# class AtlasFrames: each frame table's rectangles, 4 ints (x, y, width, height) per entry
// (zero where no atlas places one), and each atlas's name, size and entries.
std::string WriteAtlasFramesSource(const GameContentSources& sources);
