#pragma once
// The data tools' look-up of a game script class in the loaded assemblies.

#include <mono/metadata/class.h>

#include <string>
#include <vector>

// The class of that name (no namespace) in the game's assemblies, after the engine's (the list's
// first); null when none has it or the runtime is not started.
MonoClass* FindGameClass(const std::vector<std::string>& assemblies, const std::string& className);
