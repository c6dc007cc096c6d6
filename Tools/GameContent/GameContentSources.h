#pragma once
// The game's readable content sources (Data/Game), read and checked together: the names table,
// the scene rules, the settings, the atlases, the fonts, the shaders, the sounds, the clips, the
// scenes and the prefabs. Every name a source uses is looked up in the names table, every
// rectangle checked against its atlas, every caption against the fonts, every script's value
// against the scene rules.

#include "Tools/GameContent/AtlasDescription.h"
#include "Tools/GameContent/BitmapFontWriter.h"
#include "Tools/GameContent/GameClips.h"
#include "Tools/GameContent/GameSettings.h"
#include "Tools/GameContent/GameSounds.h"
#include "Tools/GameContent/NamesTable.h"
#include "Tools/GameContent/SceneDescription.h"
#include "Tools/GameContent/SceneRules.h"

#include <string>
#include <vector>

struct GameFontSource
{
    std::string member;  // Fonts member: the resource path the suffixes are appended to
    std::string resourceName;
    std::string file;
    int size = 0;
    BitmapFont font;
};

struct GameContentSources
{
    std::string folder;
    NamesTable names;
    SceneRuleTable rules;                   // the ranges of the values scenes and prefabs hand the scripts
    GameSettingsFields settings;
    std::vector<AtlasDescription> atlases;  // in file-name order
    FrameTables frames;                     // points into atlases
    std::vector<GameFontSource> fonts;
    std::string spriteShaderFile;           // relative to folder
    std::string spriteShaderName;
    std::vector<GameSoundSource> sounds;    // the Sounds and Music families' files, in name order
    std::vector<GameClipSource> clips;      // clips/*.json, in file-name order
    std::string tintShaderFile;             // the flat colour of scene and prefab meshes, relative to folder
    std::string levelShaderFile;            // the same times a texture, for the materials scripts find by name
    std::string aimLineShaderFile;          // the players' aim lines, found by name at run time
    std::string aimLineShaderName;
    std::vector<SceneSource> scenes;        // scenes/*.json and prefabs/*.json, in file-name order
    std::vector<SceneSource> prefabs;

    GameContentSources() = default;
    GameContentSources(const GameContentSources&) = delete;
    GameContentSources& operator=(const GameContentSources&) = delete;
};

// Reads and checks every source of folder. False with the file (and line) at fault in error.
bool LoadGameContentSources(const std::string& folder, GameContentSources& sources, std::string& error);

// Checks that every caption (the Texts family and the event name shown as a caption) and its
// upper-case form, every digit and the minus sign have a glyph in the font.
bool CheckCaptionGlyphs(const NamesTable& names, const GameFontSource& font, std::string& error);
