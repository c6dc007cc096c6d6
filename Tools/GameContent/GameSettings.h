#pragma once
// The game's project settings, read from Data/Game/settings.json, as the field values of the data
// folder's managers:
//
//   "tags":   names-table Tags members, the user tags in order;
//   "layers": names-table Layers members (each gives its layer number, 8 to 31; the member name
//             becomes the layer's name);
//   "ignoredCollisions": pairs of those layer members ("*" for every layer) that do not collide;
//   "seatAxes": per seat 0 to 3 the five inputs named prefix + seat + suffix (Axes members):
//             {"seat", "attack": key, "move": [left, right, down, up], "aim": [left, right, down, up]}
//             or {"seat", "attack": key, "joystick": n} for a joystick's axes 0/1 (move) and 3/4 (aim);
//   "axes":   further axes named by Axes members, {"name", "keys": [negative, positive]} or
//             {"name", "button": key};
//   "application": {"company", "product"}: the player settings' names, which name the game's
//             preferences store.
// Keys are the input manager's key names.

#include "Tools/GameContent/NamesTable.h"

#include <string>
#include <vector>

struct GameSettingsFields
{
    // JSON objects of fields: TagManager, PhysicsManager and InputManager.
    std::string tagManager, physicsManager, inputManager;
    // The player settings' "companyName" and "productName" members (without braces).
    std::string applicationNames;
    std::vector<std::string> userTags;  // the tags the engine does not define, in their stored order
};

// False with "SOURCE line N: what" in error.
bool TranslateGameSettings(const std::string& sourceName, const std::string& jsonText, const NamesTable& names,
                           GameSettingsFields& fields, std::string& error);
