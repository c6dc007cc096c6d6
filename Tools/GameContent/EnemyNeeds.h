#pragma once
// What an enemy's brain mode and type ask of the object that carries its EnemyController: an
// attack module that receives the fire message of a firing mode, and the clips its type's rules
// play on the model. The game answers both (EnemyController.ModuleForMode and ClipsOfType) and
// falls back when an object cannot serve them; the data build asks the game's assembly and
// refuses such an enemy at its source line, so that no level ships needing the fallback.

#include "Tools/GameContent/GameClips.h"
#include "Tools/GameContent/SceneDescription.h"

#include <functional>
#include <string>
#include <vector>

struct GameContentSources;

struct EnemyNeeds
{
    int defaultBrainMode = 0;  // what an EnemyController holds when its source gives no value
    int defaultEnemyType = 0;
    // The class an attack module of the mode must be or derive from; empty when the mode needs none.
    std::function<std::string(int mode)> moduleForMode;
    std::function<bool(const std::string& scriptClass, const std::string& module)> isA;
    // The names of the clips the type's rules play.
    std::function<std::vector<std::string>(int type)> clipsOfType;
};

// False with "<file> line <n>: ..." in error for the first EnemyController of the files whose
// object lacks the attack module its brain mode needs, or whose model's Animation lacks a clip
// its type plays. clips names the clip each Clips member plays under.
bool EnemiesGetWhatTheyNeed(const std::vector<SceneSource>& files, const std::vector<GameClipSource>& clips,
                            const EnemyNeeds& needs, std::string& error);

// The needs as the EnemyController class of the loaded game assemblies (after the engine's, which
// is the first) answers them. False with the reason in error when the class cannot answer.
bool ReadEnemyNeeds(const std::vector<std::string>& assemblies, EnemyNeeds& needs, std::string& error);

// Both together, on the content's scenes and prefabs: the data build's call.
bool EnemiesGetWhatTheyNeed(const GameContentSources& sources, const std::vector<std::string>& assemblies,
                            std::string& error);
