#pragma once
// The game's scenes and prefabs written readably (Data/Game/scenes/*.json, Data/Game/prefabs/*.json)
// and their expansion into the serialized-file descriptions of level files and shared assets.
//
//   {"scene": "Level1",                         a Scenes member (a prefab file: "prefab": a Prefabs member)
//    "objects": [
//      {"name": "CentralObject",                an Objects member; or "label": "Floor" for an object no
//                                               code looks up by name
//       "parent": "Floor",                      the name or label of an object written before it
//       "position": [0, 0, 0], "rotation": [0, 90, 0] (Euler degrees), "scale": [1, 1, 1],
//       "active": true, "tag": "Player" (a Tags member), "layer": "Walls" (a Layers member),
//       "components": [
//         {"script": "MatchClient", "fields": {"count": 3, "target": {"object": "Waves"},
//                                              "spot": {"transform": "Floor"},
//                                              "text": {"component": "Status", "class": "GUIText"},
//                                              "prefab": {"resource": "Prefabs.Pool00"}}},
//         {"class": "Camera", "fields": {...}},  an engine component with its serialized fields
//         {"mesh": "Cube", "colour": [0.3, 0.3, 0.3, 1]},     a primitive drawn in a flat colour
//         {"mesh": "Cube", "colour": [...], "material": "LowEndSwapA"}]}]}   the same in a material
//                                               named by a Materials member, whose texture (white
//                                               until a script swaps it) the colour multiplies
//
// A prefab file may give "level": a Scenes member; the objects of that scene's file then follow
// its own, each of the scene's top objects placed under the prefab's root: a level to instantiate.
//
// A prefab's first object is its root, the resource its path loads. The root is written inactive
// and every object below it is saved so: an asset file's objects are live once it loads, so a
// prefab stays dormant; the copies made of it come in active. References resolve to objects of
// the same file (a component by its object and its engine or script class, the first of that
// class), or to resources by their names-table member; every fault names the file and line.

#include "Tools/GameContent/SceneRules.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class NamesTable;

struct SceneSource
{
    std::string file;      // the source's path, for messages
    std::string member;    // its Scenes or Prefabs member
    bool isPrefab = false;
    JsonValue document;
};

// Parses every scene and prefab file of the content folder (the folders may be absent), in
// file-name order. False with the file and line in error.
bool LoadSceneSources(const std::string& contentFolder, std::vector<SceneSource>& scenes,
                      std::vector<SceneSource>& prefabs, std::string& error);

// Finds a script class by name in the game's assemblies: true with the assembly's file name.
using ScriptClassLookup = std::function<bool(const std::string& className, std::string& assembly)>;

// The engine class (by name) that a script class's field holds, the element's for a list; false
// when the class has no such field or the field holds no engine object.
using ScriptFieldClassLookup =
    std::function<bool(const std::string& className, const std::string& field, std::string& heldClass)>;

// What the build asks the game's assemblies about the scripts the scenes place.
struct ScriptLookups
{
    ScriptClassLookup findScript;
    ScriptFieldClassLookup fieldClass;
    ScriptFieldKindLookup fieldKind;
};

struct SceneExpansionInput
{
    const NamesTable* names = nullptr;
    const SceneRuleTable* rules = nullptr;  // the ranges of the scripts' values
    const std::vector<SceneSource>* scenes = nullptr;
    const std::vector<SceneSource>* prefabs = nullptr;
    ScriptClassLookup findScript;
    ScriptFieldClassLookup fieldClass;  // may be empty: resource kinds are then not checked
    ScriptFieldKindLookup fieldKind;    // may be empty: fields no rule holds are then not looked for
    std::vector<std::string> userTags;  // the settings' own tags, numbered from the first user tag
    // The resources the rest of the build wrote, by lower-case path: path IDs in the assets file.
    const std::multimap<std::string, int>* resources = nullptr;
    int tintShaderPathID = 0;   // the flat-colour shader in the assets file
    int levelShaderPathID = 0;  // the textured flat colour of the named materials
    int whiteTexturePathID = 0; // their texture until a script swaps it
    int firstAssetPathID = 0;   // the assets file's IDs from here on are the scenes'
};

// Where a written component came from: its place in the source and each field's, for messages
// about the component that only a later stage of the build can give (a field its class lacks, a
// value of the wrong type).
struct ComponentSource
{
    std::string where;                          // "<file> line <n>" of the component
    std::map<std::string, std::string> fields;  // field name -> "<file> line <n>" of its value
};
using ComponentSources = std::map<int, ComponentSource>;  // by the component's path ID

struct ExpandedLevel
{
    std::string sceneName;                 // the Scenes text, which also names the level
    std::vector<std::string> objects;      // description objects, file 1 the assets file
    std::vector<int> scripts;              // its script assets (in the file itself)
    ComponentSources sources;              // of its components
};

struct ExpandedScenes
{
    std::vector<ExpandedLevel> levels;     // the first scene (Scenes.First) first, then in file order
    std::vector<std::string> assetObjects; // scripts, meshes, materials and prefab objects
    std::multimap<std::string, int> resources;  // prefab path (lower case) -> its root object
    std::vector<int> scripts;              // the prefabs' script assets, for the script manager's list
    ComponentSources assetSources;         // of the prefabs' components
};

// False with the source file and line at fault in error; the output is then incomplete.
bool ExpandScenes(const SceneExpansionInput& input, ExpandedScenes& out, std::string& error);
