#pragma once
// Builds a serialized file from a readable description (JSON):
//
//   {
//     "externals": ["sharedassets0.assets", {"pathName": "...", "assetPath": "", "type": 0,
//                                            "guid": [0, 0, 0, 0]}],
//     "userInformation": "",
//     "objects": [
//       {"pathID": 1, "class": "TimeManager", "fields": {"Fixed Timestep": 0.02}},
//       {"pathID": 2, "classID": 1, "fields": {"m_Component": [{"first": 4,
//                                   "second": {"m_FileID": 0, "m_PathID": 3}}]}},
//       {"pathID": 9, "classID": 49, "bytes": "00000000"}
//     ]
//   }
//
// Each object is produced through the class registry and reset; the fields given replace their
// defaults (names and nesting as in the class's type tree; references as {"m_FileID", "m_PathID"}
// into this file (0) or its k-th external); the object reads them through its own binary read
// transfer and is written through its binary write transfer. "bytes" gives a body verbatim.
//
// Readable sources, named relative to the base folder, come before the fields:
//   {"pathID": 1, "class": "Shader", "scriptFile": "Shaders/Plain.shader"}   the text of a text asset
//   {"pathID": 2, "class": "Texture2D", "image": "Textures/Soft.png",        a PNG as the texture's pixels
//    "format": "Alpha8", "mipMap": true}                                     (format by name or number)

#include <cstdint>
#include <string>
#include <vector>

// False with the reason in error (naming the object and field).
bool BuildSerializedFileFromDescription(const std::string& description, std::vector<std::uint8_t>& bytes,
                                        std::string& error);
bool BuildSerializedFileFromDescription(const std::string& description, const std::string& baseFolder,
                                        std::vector<std::uint8_t>& bytes, std::string& error);
