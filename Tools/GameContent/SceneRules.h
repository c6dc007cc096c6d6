#pragma once
// The rules the game applies at load to the values its scenes and prefabs hand its scripts:
// the data build applies them too, so that a level the game would refuse or could never finish
// stops the build at its source line instead of shipping.

#include "Tools/SerializedFileWriter/JsonValue.h"

#include <functional>
#include <string>

// "<file> line <n>" of a value of the source being expanded.
using SourceLineOf = std::function<std::string(const JsonValue&)>;

// False with "<file> line <n>: <reason>" in error when a script component of the class breaks one
// of the rules: speeds, times and distances of the enemies and wave runners are at least 0; a
// wave runner has a spawn point and its first wave is one it has; a level path grid's sides and
// node size are within what the grid takes.
bool FollowsSceneRules(const std::string& className, const JsonValue& component, const SourceLineOf& where,
                       std::string& error);
