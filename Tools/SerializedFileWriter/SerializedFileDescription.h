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
// transfer and is written through its binary write transfer. "bytes" gives a body verbatim; other
// objects may refer to it.
//
// A byte array's value may name a file instead, {"file": "beep.wav"}: the array holds the file's
// bytes. The name is looked up in the description's file folders, in order.
// Fields that a class keeps in the file's streaming resource image (an AudioClip with "m_Stream" 2)
// write their bytes into that image; it is written beside the file as FILE.streamingResourceImage.
// Fields that a class has only once other fields are set (a script behaviour's fields, once its
// script is) are given with the others; the script asset comes before the behaviours that use it.
//
// Text and image files, found the same way, can fill an object before its fields:
//   {"pathID": 1, "class": "Shader", "scriptFile": "Shaders/Plain.shader"}   the text of a text asset
//   {"pathID": 2, "class": "Texture2D", "image": "Textures/Soft.png",        a PNG as the texture's pixels
//    "format": "Alpha8", "mipMap": true}                                     (format by name or number)
//                                                                            ("wrapMode": 0 repeat, 1 clamp)
//   {"pathID": 3, "class": "Mesh", "mesh": {"primitive": "Cube"}}           geometry (MeshDescription.h)
// and the built-in GUI skin's painted textures and styles ("guiSkinImage", "guiSkin": BuiltinGUISkin.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Tools/SerializedFileWriter/PNGReader.h"

class Object;

struct DescriptionOptions
{
    // Where {"file": NAME} values are found; NAME is relative and does not leave its folder.
    std::vector<std::string> fileFolders;
    // Images painted by the caller, looked up by an "image" name before the file folders (the
    // texture takes that name); may be null.
    const std::map<std::string, RGBAImageData>* paintedImages = nullptr;
    // Files made by the caller, looked up by a {"file": NAME} value before the file folders; may be
    // null.
    const std::map<std::string, std::vector<std::uint8_t>>* generatedFiles = nullptr;
    // Receives the streaming resource image (empty when no field streams); may be null.
    std::vector<std::uint8_t>* streamingImage = nullptr;
    // Called after an object was given its fields (twice per object: the fields appear in passes).
    std::function<void(Object&)> fieldsApplied;
    // Called when reading an object's fields gave it fields it did not have before, and the read
    // failed because of that: the object is to take a fresh state in its new layout.
    std::function<void(Object&)> layoutChanged;
};

// False with the reason in error (naming the object and field).
bool BuildSerializedFileFromDescription(const std::string& description, std::vector<std::uint8_t>& bytes,
                                        std::string& error);
bool BuildSerializedFileFromDescription(const std::string& description, const DescriptionOptions& options,
                                        std::vector<std::uint8_t>& bytes, std::string& error);
