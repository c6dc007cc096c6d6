#pragma once
// Writes the game's data folder (ROOT/Data: "mainData" with the managers and the resource table,
// "sharedassets0.assets" with the shaders, the painted atlases and their materials, the line
// texture and material, the fonts, the sound clips, the animation clips, the scripts and the prefabs;
// "level%d" with the other scenes) from checked sources. The folder is written beside its place and
// moved there only once complete, so a failed build never leaves half a folder.

#include "Tools/GameContent/AtlasPainter.h"
#include "Tools/GameContent/GameContentSources.h"
#include "Tools/GameContent/SceneDescription.h"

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
    std::map<std::string, ComponentSources> sources;          // the components' sources, by file name
};
// What the data folder carries besides the content: script assemblies (the engine's first), found
// in scriptFolder and copied into Data/Managed, which the scenes and prefabs need; without them the
// data carries no scene and no script. With playTests, the first scene is one object holding the
// managed test runner (among the assemblies) and the game's other scenes follow it as levels, so that
// tests play on the game's own resources and settings.
// With the assemblies come the engine's built-in resources (engineResourcesFile, a description
// whose files lie beside it), written as the player's built-in resources file: the immediate-mode
// GUI's skin and the default font that scenes' GUI texts draw with.
struct GameDataOptions
{
    std::string scriptFolder;
    std::vector<std::string> assemblies;
    bool playTests = false;
    std::string engineResourcesFile;
};

// The name of the built-in resources file in the data folder.
extern const char kBuiltinResourcesFile[];

// The descriptions; false with the source file and line at fault in error. The lookups may be empty
// when options name no assemblies; without fieldClass the kinds of resources scripts' fields name
// are not checked, without fieldKind the fields no scene rule holds are not looked for.
bool DescribeGameData(const GameContentSources& sources, AtlasStyle style, const GameDataOptions& options,
                      const ScriptLookups& scripts, GameDataDescriptions& out, std::string& error);

// False with the reason in error; the previous folder at root (if any) is then left as it was.
// With assemblies, the game's scene rules (its SceneRules class) must be those of sources' table.
bool WriteGameDataFolder(const GameContentSources& sources, AtlasStyle style, const std::string& root,
                         std::string& error, const GameDataOptions& options = {});

// The C# class AtlasFrames: each frame table's rectangles, 4 ints (x, y, width, height) per entry
// (zero where no atlas places one), and each atlas's name, size and entries.
std::string WriteAtlasFramesSource(const GameContentSources& sources);
