#pragma once
// The engine's built-in GUI skin, written by the data tools: its textures are painted here and its
// styles are given as the fields of the skin behaviour.
//
//   {"pathID": 11006, "class": "Texture2D", "guiSkinImage": "button"}
//   {"pathID": 11000, "class": "MonoBehaviour",
//    "guiSkin": {"script": 12001, "font": 10102, "firstTexture": 11001}}
//
// The skin's textures are the objects firstTexture, firstTexture + 1, ... in the order of
// GetGUISkinImageNames(); the fields an entry gives itself win over the skin's.

#include <string>
#include <vector>

#include "Tools/SerializedFileWriter/PNGReader.h"

class JsonValue;

const std::vector<std::string>& GetGUISkinImageNames();

// False with the reason in error for a name the skin does not have.
bool PaintGUISkinImage(const std::string& name, RGBAImageData& image, std::string& error);

// The skin behaviour's fields for a "guiSkin" value.
bool BuildGUISkinFields(const JsonValue& skin, JsonValue& fields, std::string& error);
