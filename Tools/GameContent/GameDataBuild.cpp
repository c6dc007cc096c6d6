/*
 * Turns the checked content sources into the game's data folder, and separately into C# source for
 * the atlas rectangles. DescribeGameData writes JSON descriptions of the shared assets, mainData
 * and the levels, with the painted images and sounds they name. WriteGameDataFolder then
 * serializes each description to bytes in a partial folder and renames that folder into place.
 * When assemblies are given, they are copied and loaded first, because expanding the scenes,
 * checking the rules and writing script fields all ask Mono about the classes in them. Objects
 * refer to each other by file ID and path ID, so the order in which IDs are handed out matters.
 */
#include "Tools/GameContent/GameDataBuild.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptAssembliesForTools.h"
#include "Runtime/Utilities/File.h"
#include "Tools/GameContent/CSharpText.h"
#include "Tools/GameContent/EnemyNeeds.h"
#include "Tools/GameContent/GameAssemblyClasses.h"
#include "Tools/GameContent/JsonText.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <unistd.h>

// Serves as the key in the description map, as the name of the written file, and as the test that
// makes WriteGameDataFolder pick the engine's own folder for the files this description names.
const char kBuiltinResourcesFile[] = "vemta default resources";

namespace
{
// The only external file of mainData and of every level, so a reference with file ID 1 in those
// files means an object in here.
const char kAssetsFile[] = "sharedassets0.assets";
const int kWhiteTextureSize = 128;
const int kPlainTextureSize = 32;
// The first shader added takes this ID and the counter for everything else starts one above it.
// AddMaterial uses it as the default shader, so the sprite shader has to be added before anything
// else.
const int kShaderPathID = 1;
const char kRunnerAssembly[] = "VemtaTestRunner.dll";
// The runner's four objects take 40 to 43 in mainData, clear of the manager objects, whose IDs end
// at 21.
const int kRunnerScriptPathID = 40;  // then its object, transform and behaviour
// Room left between the last content ID and the first scene ID: with 60 as the next free ID, scene
// objects start at 1060.
const int kSceneIDsGap = 1000;
// Joined with the scene name and the suffix, so a scene called Menu is listed as
// Assets/Scenes/Menu.vemta.
const char kLevelPathPrefix[] = "Assets/Scenes/";
const char kLevelPathSuffix[] = ".vemta";
const char kRunnerLevelPath[] = "Assets/Tests/GameContent.vemta";

// File ID 0 points into the file that holds the reference, and 1 into the first entry of its
// externals list. Path ID 0 with file ID 0 would be a null reference, which is why no object is
// numbered 0.
std::string Reference(int fileID, int pathID)
{
    return "{\"m_FileID\": " + std::to_string(fileID) + ", \"m_PathID\": " + std::to_string(pathID) + "}";
}

// Resource paths go through here before they become keys of the resource container, so the
// container holds them in one letter case.
std::string LowerCase(std::string text)
{
    // The cast matters for bytes above 127: where char is signed they would be negative, and
    // tolower is undefined for such values.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Collects the objects of the shared assets file as JSON text and hands out their path IDs. Each
// Add method returns the ID it used, so a texture can be named by a material and a material by a
// resource path. Images and sounds go into the output maps under the name the JSON mentions, to be
// found again when the file is serialized.
class AssetsDescription
{
public:
    int AddShader(const std::string& file, const std::string& name)
    {
        // Only the very first object gets the fixed ID, and it does not move the counter. A shader
        // added later is numbered like any other object: with the counter at 4 it gets 4.
        const int id = m_Objects.empty() ? kShaderPathID : m_NextID++;
        Add(id, "{\"pathID\": " + std::to_string(id) + ", \"class\": \"Shader\", \"scriptFile\": " +
                    JsonQuote(file) + ", \"fields\": {\"m_Name\": " + JsonQuote(name) + "}}");
        return id;
    }

    // These objects already carry IDs inside their text, and the counter does not move for them.
    // They must be numbered from SceneIDsStart, or they would collide with the IDs handed out
    // here.
    void AddObjects(const std::vector<std::string>& objects)
    {
        m_Objects.insert(m_Objects.end(), objects.begin(), objects.end());
    }

    // The scenes' and prefabs' path IDs start beyond every ID the content itself can take.
    int SceneIDsStart() const { return m_NextID + kSceneIDsGap; }

    int AddTexture(const std::string& name, RGBAImageData image, GameDataDescriptions& out)
    {
        const int id = m_NextID++;
        // The name is the key that links the object to its pixels, so two textures may not share
        // one: the second image would replace the first and both objects would show it.
        out.images[name] = std::move(image);
        Add(id, "{\"pathID\": " + std::to_string(id) + ", \"class\": \"Texture2D\", \"image\": " + JsonQuote(name) +
                    ", \"format\": \"RGBA32\", \"wrapMode\": 1}");
        return id;
    }

    // The texture and the shader are referenced with file ID 0, so both must be objects of this
    // same assets file. The colour is opaque white, which leaves the texture's own colours
    // unchanged in a shader that multiplies by it.
    int AddMaterial(const std::string& name, int texture, int shader = kShaderPathID)
    {
        const int id = m_NextID++;
        Add(id, "{\"pathID\": " + std::to_string(id) + ", \"class\": \"Material\", \"fields\": {\"m_Name\": " +
                    JsonQuote(name) + ", \"m_Shader\": " + Reference(0, shader) +
                    ", \"m_SavedProperties\": {\"m_TexEnvs\": [{\"first\": {\"name\": \"_MainTex\"}, \"second\": "
                    "{\"m_Texture\": " +
                    Reference(0, texture) +
                    ", \"m_Scale\": {\"x\": 1, \"y\": 1}, \"m_Offset\": {\"x\": 0, \"y\": 0}}}], \"m_Floats\": [], "
                    "\"m_Colors\": [{\"first\": {\"name\": \"_Color\"}, \"second\": {\"r\": 1, \"g\": 1, \"b\": 1, "
                    "\"a\": 1}}]}}}");
        return id;
    }

    // A two-dimensional WAV clip, loaded whole: the game's channels play from the root object.
    int AddSound(const std::string& path, std::vector<std::uint8_t> wav, GameDataDescriptions& out)
    {
        const int id = m_NextID++;
        const std::string file = path + ".wav";
        // The WAV bytes stay in memory under the same name the object gives as its audio file.
        // WriteGameDataFolder passes this map on as the generated files, so nothing has to exist
        // on disk.
        out.sounds[file] = std::move(wav);
        Add(id, "{\"pathID\": " + std::to_string(id) + ", \"class\": \"AudioClip\", \"audio\": " + JsonQuote(file) + "}");
        return id;
    }

    // The clip's fields are pasted in unquoted, so they must already be the inside of a JSON
    // object, without its braces.
    int AddClip(const GameClipSource& clip)
    {
        const int id = m_NextID++;
        Add(id, "{\"pathID\": " + std::to_string(id) + ", \"class\": \"AnimationClip\", \"fields\": {" + clip.fields +
                    "}}");
        return id;
    }

    // The text is quoted for JSON, so line breaks and quotes in a font description cannot end the
    // string early.
    int AddText(const std::string& name, const std::string& text)
    {
        const int id = m_NextID++;
        Add(id, "{\"pathID\": " + std::to_string(id) + ", \"class\": \"TextAsset\", \"fields\": {\"m_Name\": " +
                    JsonQuote(name) + ", \"m_Script\": " + JsonQuote(text) + "}}");
        return id;
    }

    std::string Text() const
    {
        std::string text = "{\"userInformation\": \"Game assets\", \"objects\": [\n";
        // The comma goes after each object but the last, since JSON allows no trailing comma.
        for (size_t i = 0; i < m_Objects.size(); ++i)
            text += "  " + m_Objects[i] + (i + 1 < m_Objects.size() ? ",\n" : "\n");
        return text + "]}\n";
    }

private:
    void Add(int, const std::string& object) { m_Objects.push_back(object); }

    std::vector<std::string> m_Objects;
    // Grows by one for each object numbered here. SceneIDsStart reads it, so objects numbered
    // after that call eat into the gap.
    int m_NextID = kShaderPathID + 1;
};

// A member the names table lacks gives an empty string instead of an error. Callers for optional
// content test for that and leave the resource out.
std::string ResourceName(const NamesTable& names, const std::string& family, const std::string& member)
{
    const NamesTable::Member* found = names.Find(family, member);
    return found ? found->text : std::string();
}

// The script list: the engine assembly, the reserved script slot (left empty), then the others;
// the scripts the scenes use, after the test runner's when it plays.
std::string MonoManagerFields(const GameDataOptions& options, const std::vector<int>& firstSceneScripts,
                              const std::vector<int>& prefabScripts)
{
    if (options.assemblies.empty())
        return "";
    // The second slot is an empty name, so the list is one longer than the assemblies: A.dll,
    // B.dll and C.dll become A.dll, an empty slot, B.dll, C.dll.
    std::string names = JsonQuote(options.assemblies.front()) + ", \"\"";
    for (size_t i = 1; i < options.assemblies.size(); ++i)
        names += ", " + JsonQuote(options.assemblies[i]);
    std::string scripts = options.playTests ? Reference(0, kRunnerScriptPathID) : std::string();
    // Scripts of the first scene are stored in mainData itself, hence file ID 0. Those of the
    // prefabs are stored in the shared assets file, hence file ID 1.
    for (int id : firstSceneScripts)
        scripts += (scripts.empty() ? "" : ", ") + Reference(0, id);
    for (int id : prefabScripts)
        scripts += (scripts.empty() ? "" : ", ") + Reference(1, id);
    return ", \"fields\": {\"m_Scripts\": [" + scripts + "], \"m_AssemblyNames\": [" + names + "]}";
}

std::string LevelList(const GameDataOptions& options, const ExpandedScenes& scenes)
{
    // The position in this list is the level's index, so it must match the files DescribeGameData
    // writes: index 0 is mainData, and index n is the file level(n-1).
    std::vector<std::string> paths;
    if (options.playTests)
        paths.push_back(kRunnerLevelPath);
    // The runner's path, when present, is already in front. DescribeGameData has removed the first
    // scene from the levels by then, so index 0 is not claimed twice.
    for (const ExpandedLevel& level : scenes.levels)
        paths.push_back(kLevelPathPrefix + level.sceneName + kLevelPathSuffix);
    if (paths.empty())
        return "";
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : ", ") + JsonQuote(path);
    return ", \"fields\": {\"levels\": [" + list + "]}";
}

// Every object is preceded by a comma, because in mainData the text follows the last manager
// object. A level file has nothing before its objects and cuts that first comma off.
std::string SceneObjectsText(const std::vector<std::string>& objects)
{
    std::string text;
    for (const std::string& object : objects)
        text += ",\n  " + object;
    return text;
}

// Builds the whole scene that plays the tests: a script, an active object, its transform and an
// enabled behaviour that points at the script. It starts with a comma, as SceneObjectsText does,
// so either text can follow the last manager object in mainData.
std::string TestRunnerSceneText()
{
    // The transform and the behaviour both point back at this object, while the object's component
    // list points at them; the two directions have to agree.
    const std::string object = Reference(0, kRunnerScriptPathID + 1);
    std::ostringstream out;
    out << ",\n  {\"pathID\": " << kRunnerScriptPathID << ", \"class\": \"MonoScript\", \"fields\": {\"m_Name\": "
        << "\"TestRunner\", \"m_ClassName\": \"TestRunner\", \"m_Namespace\": \"VemtaTesting\", \"m_AssemblyName\": "
        << JsonQuote(kRunnerAssembly) << "}},\n"
        << "  {\"pathID\": " << kRunnerScriptPathID + 1 << ", \"class\": \"GameObject\", \"fields\": {\"m_Component\": "
        << "[{\"first\": 4, \"second\": " << Reference(0, kRunnerScriptPathID + 2) << "}, {\"first\": 114, \"second\": "
        << Reference(0, kRunnerScriptPathID + 3) << "}], \"m_Name\": \"TestRunner\", \"m_IsActive\": 1}},\n"
        << "  {\"pathID\": " << kRunnerScriptPathID + 2 << ", \"class\": \"Transform\", \"fields\": {\"m_GameObject\": "
        << object << ", \"m_LocalRotation\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 1}, \"m_LocalPosition\": "
        << "{\"x\": 0, \"y\": 0, \"z\": 0}, \"m_LocalScale\": {\"x\": 1, \"y\": 1, \"z\": 1}}},\n"
        << "  {\"pathID\": " << kRunnerScriptPathID + 3 << ", \"class\": \"MonoBehaviour\", \"fields\": {\"m_GameObject\": "
        << object << ", \"m_Enabled\": 1, \"m_Script\": " << Reference(0, kRunnerScriptPathID) << ", \"m_Name\": \"\"}}";
    return out.str();
}

// Writes mainData: the manager objects with their fixed IDs, then the objects of level 0. The
// settings are pasted in as ready JSON: the application names must be a list of members without
// braces, while the input, tag and physics settings must each be a complete object.
std::string MainDataText(const GameContentSources& sources, const std::multimap<std::string, int>& resources,
                         int shader, int aimLineShader, const GameDataOptions& options, const ExpandedScenes& scenes,
                         const std::string& firstSceneObjects, const std::vector<int>& firstSceneScripts)
{
    const bool withTests = options.playTests;
    std::ostringstream out;
    out << "{\"externals\": [" << JsonQuote(kAssetsFile) << "], \"userInformation\": \"Game\", \"objects\": [\n"
        // The match is played by players round one landscape screen.
        << "  {\"pathID\": 1, \"class\": \"PlayerSettings\", \"fields\": {\"defaultScreenOrientation\": 3, "
        << sources.settings.applicationNames << "}},\n"
        << "  {\"pathID\": 2, \"class\": \"InputManager\", \"fields\": " << sources.settings.inputManager << "},\n"
        << "  {\"pathID\": 3, \"class\": \"TagManager\", \"fields\": " << sources.settings.tagManager << "},\n"
        << "  {\"pathID\": 4, \"class\": \"AudioManager\"},\n"
        << "  {\"pathID\": 5, \"class\": \"ScriptMapper\", \"fields\": {\"m_Shaders\": {\"m_ObjectToName\": "
        << "[{\"first\": " << Reference(1, shader) << ", \"second\": " << JsonQuote(sources.spriteShaderName)
        << "}, {\"first\": " << Reference(1, aimLineShader) << ", \"second\": " << JsonQuote(sources.aimLineShaderName)
        << "}]}}},\n"
        << "  {\"pathID\": 6, \"class\": \"MonoManager\"" << MonoManagerFields(options, firstSceneScripts, scenes.scripts) << "},\n"
        << "  {\"pathID\": 7, \"class\": \"RenderManager\"},\n"
        << "  {\"pathID\": 8, \"class\": \"TimeManager\"},\n"
        << "  {\"pathID\": 9, \"class\": \"AnimationManager\"},\n"
        << "  {\"pathID\": 10, \"class\": \"DelayedCallManager\"},\n"
        << "  {\"pathID\": 11, \"class\": \"PhysicsManager\", \"fields\": " << sources.settings.physicsManager << "},\n"
        << "  {\"pathID\": 12, \"class\": \"BuildSettings\"" << LevelList(options, scenes) << "},\n"
        << "  {\"pathID\": 13, \"class\": \"NotificationManager\"},\n"
        << "  {\"pathID\": 14, \"class\": \"QualitySettings\"},\n"
        << "  {\"pathID\": 15, \"class\": \"ResourceManager\", \"fields\": {\"m_Container\": [";
    // Paths come out sorted because the container is a multimap, which also keeps two objects
    // stored under the same path. Every entry points into the shared assets file.
    bool first = true;
    for (const auto& [path, id] : resources)
    {
        out << (first ? "\n    " : ",\n    ") << "{\"first\": " << JsonQuote(path) << ", \"second\": " << Reference(1, id)
            << "}";
        first = false;
    }
    out << "]}},\n"
        << "  {\"pathID\": 16, \"class\": \"NetworkManager\"},\n"
        << "  {\"pathID\": 17, \"class\": \"MasterServerInterface\"},\n"
        << "  {\"pathID\": 19, \"class\": \"RenderSettings\"},\n"
        << "  {\"pathID\": 20, \"class\": \"HaloManager\"},\n"
        << "  {\"pathID\": 21, \"class\": \"LightmapSettings\"}" << (withTests ? TestRunnerSceneText() : firstSceneObjects)
        << "\n"
        << "]}\n";
    return out.str();
}
} // namespace

// Numbers and describes the assets first, then expands the scenes against them, then writes the
// text of each file. The order is forced by the data: materials need the IDs of their textures,
// scenes look up finished resources, and the container in mainData must include what the scenes
// added. On failure the output may be partly filled and should be dropped.
bool DescribeGameData(const GameContentSources& sources, AtlasStyle style, const GameDataOptions& options,
                      const ScriptLookups& scripts, GameDataDescriptions& out, std::string& error)
{
    AssetsDescription assets;
    std::multimap<std::string, int> resources;
    const NamesTable& names = sources.names;
    // Must stay the first object added, since materials made without a shader argument point at
    // its fixed ID.
    const int shader = assets.AddShader(sources.spriteShaderFile, sources.spriteShaderName);

    RGBAImageData white;
    white.width = white.height = kWhiteTextureSize;
    // Four bytes per pixel, 128 x 128 x 4 = 65536 in all, every one 255: opaque white.
    white.pixels.assign(std::size_t(kWhiteTextureSize) * kWhiteTextureSize * 4, 255);
    const std::string whitePath = ResourceName(names, "Textures", "White");
    const int whiteTexture = assets.AddTexture("white", std::move(white), out);
    // The texture is made even without a resource name, because the line and ring materials use it
    // by its ID.
    if (!whitePath.empty())
        resources.emplace(LowerCase(whitePath), whiteTexture);
    const std::string linesPath = ResourceName(names, "Materials", "Lines");
    if (!linesPath.empty())
        resources.emplace(LowerCase(linesPath), assets.AddMaterial("lines", whiteTexture));
    // Scripts find the aim line's shader by name and make their own material; the material is for
    // whatever draws a line in the scene.
    const int aimLineShader = assets.AddShader(sources.aimLineShaderFile, sources.aimLineShaderName);
    const std::string aimLinePath = ResourceName(names, "Materials", "AimLine");
    if (!aimLinePath.empty())
        resources.emplace(LowerCase(aimLinePath), assets.AddMaterial("aim-line", whiteTexture, aimLineShader));

    for (const AtlasDescription& atlas : sources.atlases)
    {
        // Both sizes of the atlas are painted from this one list of frames, so they show the same
        // pictures.
        const std::vector<const AtlasFrame*> frames = FramesShownBy(atlas, sources.frames);
        const int texture = assets.AddTexture(atlas.name, PaintAtlas(atlas, frames, atlas.size, style), out);
        resources.emplace(LowerCase(ResourceName(names, "Materials", atlas.material)),
                          assets.AddMaterial(atlas.name, texture));
        if (atlas.lowDetailName.empty())
            continue;
        // The low-detail version is painted at half the size, so an atlas of 1024 pixels also gets
        // one of 512, with a texture and a material of its own.
        const int low = assets.AddTexture(atlas.lowDetailName, PaintAtlas(atlas, frames, atlas.size / 2, style), out);
        resources.emplace(LowerCase(ResourceName(names, "Materials", atlas.lowDetailMaterial)),
                          assets.AddMaterial(atlas.lowDetailName, low));
    }

    const std::string descriptionSuffix = ResourceName(names, "Fonts", "DescriptionSuffix");
    const std::string materialSuffix = ResourceName(names, "Fonts", "MaterialSuffix");
    for (const GameFontSource& font : sources.fonts)
    {
        const std::string base = LowerCase(font.resourceName);
        // Takes what follows the last slash: fonts/title gives title. Without a slash, rfind
        // returns npos, and adding 1 wraps round to 0, which keeps the whole name.
        const std::string name = base.substr(base.rfind('/') + 1);
        const int texture = assets.AddTexture(name + "-font", font.font.atlas, out);
        // A font becomes three objects: its texture, its description as text, and its material.
        // Only the last two get a resource path, built from the same base plus a suffix; the
        // texture is reached through the material.
        resources.emplace(base + descriptionSuffix, assets.AddText(name + descriptionSuffix, font.font.description));
        resources.emplace(base + materialSuffix, assets.AddMaterial(name + materialSuffix, texture));
    }
    for (const GameSoundSource& sound : sources.sounds)
    {
        const std::string path = LowerCase(sound.resourceName);
        resources.emplace(path, assets.AddSound(path, sound.wav, out));
    }
    // Before the scenes: prefabs list the clips their animations play.
    for (const GameClipSource& clip : sources.clips)
        resources.emplace(LowerCase(clip.resourceName), assets.AddClip(clip));

    // Plain textures: the low-end swaps a match puts on its level's materials, and the rope with its
    // material; the ring material is white, for whatever draws a fading ring in its vertex colours.
    const struct
    {
        const char* member;
        std::uint8_t grey;
    } kPlainTextures[] = {{"LowEndSwapA", 120}, {"LowEndSwapB", 150}, {"LowEndSwapC", 180}, {"Rope", 200}};
    // Remembers the texture IDs by member name, so that the rope's material below can find its
    // texture.
    std::map<std::string, int> plain;
    for (const auto& texture : kPlainTextures)
    {
        const std::string path = ResourceName(names, "Textures", texture.member);
        if (path.empty())
            continue;
        RGBAImageData image;
        image.width = image.height = kPlainTextureSize;
        image.pixels.assign(std::size_t(kPlainTextureSize) * kPlainTextureSize * 4, texture.grey);
        // The fill wrote the grey level into all four channels. Bytes 3, 7, 11 and so on are alpha
        // and go back to 255, or the texture would be partly transparent.
        for (std::size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
            image.pixels[alpha] = 255;
        plain[texture.member] = assets.AddTexture(LowerCase(texture.member), std::move(image), out);
        resources.emplace(LowerCase(path), plain[texture.member]);
    }
    const std::string ropePath = ResourceName(names, "Materials", "Rope");
    // A material without its texture would be useless, so both names must be in the table.
    if (!ropePath.empty() && plain.count("Rope"))
        resources.emplace(LowerCase(ropePath), assets.AddMaterial("rope", plain["Rope"]));
    const std::string ringPath = ResourceName(names, "Materials", "Ring");
    if (!ringPath.empty())
        resources.emplace(LowerCase(ringPath), assets.AddMaterial("ring", whiteTexture));

    // Scenes and prefabs place scripts, so they come only with the assemblies that define them.
    ExpandedScenes scenes;
    if (!options.assemblies.empty())
    {
        // The expansion only borrows these tables through pointers. The resources must already
        // hold every texture, material, sound and clip that a scene or prefab may name.
        SceneExpansionInput input;
        input.names = &names;
        input.rules = &sources.rules;
        input.scenes = &sources.scenes;
        input.prefabs = &sources.prefabs;
        input.findScript = scripts.findScript;
        input.fieldClass = scripts.fieldClass;
        input.fieldKind = scripts.fieldKind;
        input.userTags = sources.settings.userTags;
        input.resources = &resources;
        input.tintShaderPathID = assets.AddShader(sources.tintShaderFile, ResourceName(names, "Shaders", "Tint"));
        input.levelShaderPathID = assets.AddShader(sources.levelShaderFile, ResourceName(names, "Shaders", "Level"));
        input.whiteTexturePathID = whiteTexture;
        // Has to come after the last shader is added: the start is computed from the counter at
        // this moment.
        input.firstAssetPathID = assets.SceneIDsStart();
        if (!ExpandScenes(input, scenes, error))
            return false;
        assets.AddObjects(scenes.assetObjects);
        // Merged in only now, after the expansion has finished reading the map through its
        // pointer.
        resources.insert(scenes.resources.begin(), scenes.resources.end());
        // The game's first scene is level 0; with tests the runner takes its place, and the first
        // scene stays out (its root would start the game over the tests).
        const std::string firstScene = ResourceName(names, "Scenes", "First");
        // Only the front of the list is looked at, so the first scene counts as present only when
        // the expansion puts it there.
        const bool hasFirst = !scenes.levels.empty() && scenes.levels.front().sceneName == firstScene;
        if (!hasFirst && !options.playTests)
        {
            error = sources.folder + "/scenes: no scene file defines the first scene (Scenes.First)";
            return false;
        }
        if (hasFirst && options.playTests)
            scenes.levels.erase(scenes.levels.begin());
        // The engine's resources are read as one more description and serialized with the others.
        // An empty file name means they are not wanted.
        if (!options.engineResourcesFile.empty() &&
            !ReadFileToString(out.files[kBuiltinResourcesFile], options.engineResourcesFile))
        {
            error = options.engineResourcesFile + ": cannot be read (the engine's built-in resources)";
            return false;
        }
    }
    std::string firstSceneObjects;
    std::vector<int> firstSceneScripts;
    // Counts level files apart from scenes. Without tests, scenes A, B, C become mainData, level0,
    // level1. With tests A has been removed and the runner holds mainData, so B and C still become
    // level0 and level1.
    size_t levelFile = 0;
    for (size_t i = 0; i < scenes.levels.size(); ++i)
    {
        if (i == 0 && !options.playTests)
        {
            firstSceneObjects = SceneObjectsText(scenes.levels[i].objects);
            firstSceneScripts = scenes.levels[i].scripts;
            // Kept under the same name as the file, so that an error while serializing it can be
            // traced to the scene source.
            out.sources["mainData"] = scenes.levels[i].sources;
            continue;
        }
        std::string text = "{\"externals\": [" + JsonQuote(kAssetsFile) + "], \"userInformation\": " +
                           JsonQuote(scenes.levels[i].sceneName) + ", \"objects\": [";
        // Dropping one character removes the comma that SceneObjectsText puts before the first
        // object.
        text += SceneObjectsText(scenes.levels[i].objects).substr(1) + "\n]}\n";
        out.sources["level" + std::to_string(levelFile)] = scenes.levels[i].sources;
        out.files["level" + std::to_string(levelFile++)] = text;
    }
    out.files[kAssetsFile] = assets.Text();
    out.sources[kAssetsFile] = scenes.assetSources;
    // Written last, when the resource map and the list of levels are complete.
    out.files["mainData"] = MainDataText(sources, resources, shader, aimLineShader, options, scenes, firstSceneObjects,
                                         firstSceneScripts);
    return true;
}

namespace
{
// Copies the assemblies (and their debug symbols, when built) into managed.
bool CopyAssemblies(const GameDataOptions& options, const std::filesystem::path& managed, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The result is not tested here: if the folder cannot be made, the first copy into it fails
    // and reports the error.
    fs::create_directories(managed, ec);
    for (const std::string& assembly : options.assemblies)
    {
        const fs::path from = fs::path(options.scriptFolder) / assembly;
        if (!fs::copy_file(from, managed / assembly, fs::copy_options::overwrite_existing, ec))
        {
            error = "cannot copy the assembly " + from.string();
            return false;
        }
        // The symbols' name is the full assembly name plus the ending, such as Game.dll.mdb. They
        // only help debugging, so a failed copy does not stop the build.
        const fs::path symbols = from.string() + ".mdb";
        if (fs::exists(symbols))
            fs::copy_file(symbols, managed / (assembly + ".mdb"), fs::copy_options::overwrite_existing, ec);
    }
    return true;
}

// Script classes of the scenes are looked up in the assemblies after the engine's.
// A serializer message about one component ("object with path ID N (class): ... field \"name...")
// put at the component's source line, or at its field's when the message names one; empty when
// the message is about no component of the sources.
std::string AtSourceLine(const ComponentSources& sources, const std::string& error)
{
    static const std::string kObject = "object with path ID ";
    if (error.compare(0, kObject.size(), kObject) != 0)
        return std::string();
    // atoi stops at the space after the digits, so "object with path ID 1057 (" gives 1057.
    const auto found = sources.find(std::atoi(error.c_str() + kObject.size()));
    const size_t rest = error.find("): ");
    if (found == sources.end() || rest == std::string::npos)
        return std::string();
    std::string where = found->second.where;
    const size_t quote = error.find("field \"", rest);
    if (quote != std::string::npos)
    {
        const size_t from = quote + 7;
        // The name ends at the first dot, quote or bracket, because the sources record only
        // top-level fields. A message about field "points[2].x" is looked up as points.
        const std::string name = error.substr(from, error.find_first_of(".\"[", from) - from);
        const auto field = found->second.fields.find(name);
        if (field != found->second.fields.end())
            where = field->second;
    }
    // Skips the three characters "): ", so the reader sees the source line and the reason without
    // the path ID, which means nothing in the source.
    return where + ": " + error.substr(rest + 3);
}

// Starts at index 1 because the front assembly is the engine's. The assembly name is written only
// on success, and the first assembly with the class wins.
bool FindScriptClass(const GameDataOptions& options, const std::string& className, std::string& assembly)
{
    MonoManager* manager = GetMonoManagerOrNull();
    for (size_t i = 1; manager && i < options.assemblies.size(); ++i)
        if (manager->GetMonoClass(className, "", options.assemblies[i]) != nullptr)
        {
            assembly = options.assemblies[i];
            return true;
        }
    return false;
}
// The field of the class or of one of its bases; null when none has it.
MonoClassField* FindScriptField(const GameDataOptions& options, const std::string& className,
                                const std::string& fieldName)
{
    MonoClassField* field = nullptr;
    // Climbs from the class towards its bases and stops at the first match, so a field declared in
    // the derived class hides one of the same name in a base.
    for (MonoClass* owner = FindGameClass(options.assemblies, className); owner && !field; owner = mono_class_get_parent(owner))
        field = mono_class_get_field_from_name(owner, fieldName.c_str());
    return field;
}

// The class a field holds, the element's for a list.
MonoClass* HeldClass(MonoClassField* field)
{
    MonoType* type = mono_field_get_type(field);
    MonoClass* held = mono_class_from_mono_type(type);
    // An array of sprites and a single sprite thus both give the sprite class, which lets callers
    // treat them alike.
    return mono_type_get_type(type) == MONO_TYPE_SZARRAY ? mono_class_get_element_class(held) : held;
}

// The element class of a list of the core library (a list is written as an array); the class itself
// otherwise.
MonoClass* ListElementOr(MonoClass* held)
{
    if (held == nullptr || std::string(mono_class_get_name(held)) != "List`1")
        return held;
    // The core library's list keeps its items in an array field, and that array's element class is
    // the list's type argument: a list of floats has a float array there and gives the float
    // class.
    MonoClassField* items = mono_class_get_field_from_name(held, "_items");
    return items ? mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items))) : held;
}

// The base class of all engine objects, by which the lookups below tell a reference to an object
// from plain data. Null until the assemblies are loaded.
MonoClass* EngineObjectClass(const GameDataOptions& options)
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager ? manager->GetMonoClass("Object", "VemtaEngine", options.assemblies.front()) : nullptr;
}

// Succeeds only for fields that refer to engine objects, and returns the name of the class they
// accept. Numbers, texts and plain structures give false, as does an unknown field.
bool FindScriptFieldClass(const GameDataOptions& options, const std::string& className, const std::string& fieldName,
                          std::string& heldClass)
{
    MonoClass* engineObject = EngineObjectClass(options);
    MonoClassField* field = FindScriptField(options, className, fieldName);
    if (engineObject == nullptr || field == nullptr)
        return false;
    MonoClass* held = HeldClass(field);
    if (held == nullptr || (held != engineObject && !mono_class_is_subclass_of(held, engineObject, false)))
        return false;
    heldClass = mono_class_get_name(held);
    return true;
}

std::vector<std::string> InstanceFieldNames(MonoClass* held)
{
    std::vector<std::string> names;
    // Mono keeps its place in this pointer; it must start as null, and the walk ends when a null
    // field comes back.
    void* at = nullptr;
    while (MonoClassField* field = mono_class_get_fields(held, &at))
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            names.push_back(mono_field_get_name(field));
    return names;
}

// Compares the name alone, so the caller must already know that the class is in the engine's
// namespace.
bool IsEngineColour(MonoClass* held)
{
    const std::string name = mono_class_get_name(held);
    return name == "Color" || name == "Color32";
}

// Sorts a field by what a scene value in it would be: whole number, fraction, point, structure or
// something else. Arrays and lists count as what they hold, so a float array is a fraction. False
// means that the field or the engine is unknown, not that the kind is unusual.
bool FindScriptFieldKind(const GameDataOptions& options, const std::string& className, const std::string& fieldName,
                         ScriptFieldKind& kind)
{
    MonoClass* engineObject = EngineObjectClass(options);
    MonoClassField* field = FindScriptField(options, className, fieldName);
    MonoClass* held = field ? ListElementOr(HeldClass(field)) : nullptr;
    if (engineObject == nullptr || held == nullptr)
        return false;
    kind = ScriptFieldKind();
    // Tested before the switch because Mono reports an enum as a value type, and it would
    // otherwise be taken for a structure.
    if (mono_class_is_enum(held))
    {
        kind.kind = ScriptFieldKind::kWhole;
        return true;
    }
    switch (mono_type_get_type(mono_class_get_type(held)))
    {
    case MONO_TYPE_I1: case MONO_TYPE_U1: case MONO_TYPE_I2: case MONO_TYPE_U2:
    case MONO_TYPE_I4: case MONO_TYPE_U4: case MONO_TYPE_I8: case MONO_TYPE_U8:
        kind.kind = ScriptFieldKind::kWhole;
        break;
    case MONO_TYPE_R4: case MONO_TYPE_R8:
        kind.kind = ScriptFieldKind::kFraction;
        break;
    case MONO_TYPE_VALUETYPE:
    case MONO_TYPE_CLASS:
        // The engine's value types (vectors) are numbers by name; the game's own structures and
        // serializable classes have fields of their own; engine objects are references. A colour
        // is a tint whatever its channels hold, which no rule needs to hold.
        if (std::string(mono_class_get_namespace(held)) == "VemtaEngine")
        {
            kind.kind = mono_class_is_valuetype(held) && !IsEngineColour(held) ? ScriptFieldKind::kPoint
                                                                                : ScriptFieldKind::kOther;
            // The member names let a rule be applied to each number of the point by name; static
            // members are left out.
            if (kind.kind == ScriptFieldKind::kPoint)
                kind.members = InstanceFieldNames(held);
        }
        else if (held != engineObject && !mono_class_is_subclass_of(held, engineObject, false))
        {
            kind.kind = ScriptFieldKind::kStructure;
            kind.structure = mono_class_get_name(held);
        }
        break;
    default:
        break;  // flags, characters, texts
    }
    return true;
}

// The rules the game checks its values with: each static SceneRule of the assemblies' SceneRules
// class, as its static constructor made it.
bool ReadCompiledSceneRules(const GameDataOptions& options, std::vector<CompiledSceneRule>& compiled,
                            std::string& assembly, std::string& error)
{
    MonoClass* rulesClass = FindScriptClass(options, "SceneRules", assembly) ? FindGameClass(options.assemblies, "SceneRules")
                                                                               : nullptr;
    MonoVTable* table = rulesClass ? mono_class_vtable(mono_domain_get(), rulesClass) : nullptr;
    if (table == nullptr)
    {
        error = "none of the assemblies holds the SceneRules class the game checks its scene values with";
        return false;
    }
    // Without this the static fields would still be null, since no managed code has run to trigger
    // the constructor.
    mono_runtime_class_init(table);  // the static constructor makes the rules
    void* at = nullptr;
    while (MonoClassField* member = mono_class_get_fields(rulesClass, &at))
    {
        if ((mono_field_get_flags(member) & MONO_FIELD_ATTR_STATIC) == 0)
            continue;
        MonoObject* rule = nullptr;
        mono_field_static_get_value(table, member, &rule);
        // A null rule leaves the class and all the fields looked up from it null, so it fails the
        // type test below instead of being dereferenced.
        MonoClass* ruleClass = rule ? mono_object_get_class(rule) : nullptr;
        MonoClassField* name = ruleClass ? mono_class_get_field_from_name(ruleClass, "field") : nullptr;
        MonoClassField* bounds[] = {ruleClass ? mono_class_get_field_from_name(ruleClass, "min") : nullptr,
                                    ruleClass ? mono_class_get_field_from_name(ruleClass, "max") : nullptr};
        MonoClassField* spread = ruleClass ? mono_class_get_field_from_name(ruleClass, "spread") : nullptr;
        const auto isType = [](MonoClassField* field, int type) {
            return field && mono_type_get_type(mono_field_get_type(field)) == type;
        };
        // The values are read below by copying raw bytes into native variables, so the managed
        // types must be exactly string, float, float and double. A bound changed to double would
        // overrun a float.
        if (!isType(name, MONO_TYPE_STRING) || !isType(bounds[0], MONO_TYPE_R4) || !isType(bounds[1], MONO_TYPE_R4) ||
            !isType(spread, MONO_TYPE_R8))
        {
            error = "SceneRules." + std::string(mono_field_get_name(member)) + " of " + assembly +
                    " is no SceneRule with a field name, float bounds and a spread";
            return false;
        }
        CompiledSceneRule entry;
        MonoString* text = nullptr;
        mono_field_get_value(rule, name, &text);
        entry.name = StringFromScripting(text);
        mono_field_get_value(rule, bounds[0], &entry.min);
        mono_field_get_value(rule, bounds[1], &entry.max);
        mono_field_get_value(rule, spread, &entry.spread);
        compiled.push_back(entry);
    }
    return true;
}

// The game applies the rules its assembly was built with: a table that says otherwise would let
// the build pass values the game refuses, or refuse values it takes.
bool GameHoldsTheseRules(const GameDataOptions& options, const SceneRuleTable& rules, std::string& error)
{
    // Needs the assemblies to be loaded already. The list is local, so rules read before a failure
    // are simply dropped.
    std::vector<CompiledSceneRule> compiled;
    std::string assembly;
    return ReadCompiledSceneRules(options, compiled, assembly, error) &&
           SameRulesAsCompiled(rules, compiled, assembly, error);
}
} // namespace

// Builds everything in a partial folder and touches the existing Data folder only once each file
// is written. Every failure before that removes the partial folder and leaves the old data as it
// was.
bool WriteGameDataFolder(const GameContentSources& sources, AtlasStyle style, const std::string& root,
                         std::string& error, const GameDataOptions& gameOptions)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(root) / "Data";
    // The process ID keeps two builds in the same root apart. Both helper folders sit next to
    // Data, so the swap is a rename and not a copy.
    const fs::path partial = fs::path(root) / ("Data.partial-" + std::to_string(getpid()));
    const fs::path previous = fs::path(root) / ("Data.previous-" + std::to_string(getpid()));
    std::error_code ec;
    // A process that stopped half way may have left a folder behind under the same, reused process
    // ID.
    fs::remove_all(partial, ec);
    // The call also returns false when the folder already exists, which is no error; only a set
    // error code counts.
    if (!fs::create_directories(partial, ec) && ec)
    {
        error = "cannot make the folder " + partial.string();
        return false;
    }
    DescriptionOptions options;
    ScriptLookups scripts;
    if (!gameOptions.assemblies.empty())
    {
        const fs::path managed = partial / "Managed";
        // The order of the three matters, and each runs only if the one before succeeded: the
        // assemblies are loaded from the copied folder, and the rules are read from the loaded
        // assemblies.
        if (!CopyAssemblies(gameOptions, managed, error) || !LoadScriptAssembliesForTools(managed.string(), error) ||
            !GameHoldsTheseRules(gameOptions, sources.rules, error))
        {
            fs::remove_all(partial, ec);
            return false;
        }
        options.fieldsApplied = &PrepareScriptObjectForWriting;
        options.layoutChanged = &RenewScriptInstanceForWriting;
        // The lookups hold the options by reference, so they are valid only during this call.
        scripts.findScript = [&gameOptions](const std::string& className, std::string& assembly) {
            return FindScriptClass(gameOptions, className, assembly);
        };
        scripts.fieldClass = [&gameOptions](const std::string& className, const std::string& field, std::string& held) {
            return FindScriptFieldClass(gameOptions, className, field, held);
        };
        scripts.fieldKind = [&gameOptions](const std::string& className, const std::string& field, ScriptFieldKind& kind) {
            return FindScriptFieldKind(gameOptions, className, field, kind);
        };
    }
    GameDataDescriptions descriptions;
    if (!DescribeGameData(sources, style, gameOptions, scripts, descriptions, error) ||
        (!gameOptions.assemblies.empty() && !EnemiesGetWhatTheyNeed(sources, gameOptions.assemblies, error)))
    {
        fs::remove_all(partial, ec);
        return false;
    }
    options.fileFolders.push_back(sources.folder);
    // The serializer reads images and sounds through these pointers, so the descriptions must
    // outlive the loop below.
    options.paintedImages = &descriptions.images;
    options.generatedFiles = &descriptions.sounds;
    // Copied only now, so that it has all the options set above and differs in nothing but the
    // folder: the engine's resources name files that lie beside their own description.
    DescriptionOptions builtinOptions = options;
    builtinOptions.fileFolders = {fs::path(gameOptions.engineResourcesFile).parent_path().string()};
    for (const auto& [name, text] : descriptions.files)
    {
        std::vector<std::uint8_t> bytes;
        if (!BuildSerializedFileFromDescription(text, name == kBuiltinResourcesFile ? builtinOptions : options, bytes,
                                                error))
        {
            const auto sources = descriptions.sources.find(name);
            // A level, mainData or the shared assets may have source lines recorded; the engine's
            // resources have none. When no line is found, the message names the description
            // instead.
            const std::string located =
                sources != descriptions.sources.end() ? AtSourceLine(sources->second, error) : std::string();
            error = !located.empty() ? located : "the description of " + name + ": " + error;
            fs::remove_all(partial, ec);
            return false;
        }
        const std::string path = (partial / name).string();
        if (!WriteBytesToFile(bytes.data(), std::uint32_t(bytes.size()), path))
        {
            error = "cannot write " + path;
            fs::remove_all(partial, ec);
            return false;
        }
    }
    // Swap the complete folder in: the old one moves aside first, and comes back if the move fails.
    const bool hadTarget = fs::exists(target);
    // On a first build there is nothing to move aside, and the error code is still clear from
    // making the partial folder.
    if (hadTarget)
        fs::rename(target, previous, ec);
    if (!ec)
        fs::rename(partial, target, ec);
    if (ec)
    {
        // If the first rename failed, Data is still in place and nothing needs restoring. If the
        // second failed, Data is gone and the old folder goes back.
        if (hadTarget && !fs::exists(target))
            fs::rename(previous, target, ec);
        fs::remove_all(partial, ec);
        error = "cannot move the data folder into " + target.string();
        return false;
    }
    // The new data is already in place, so a failure to delete the old folder is not reported as a
    // failed build.
    fs::remove_all(previous, ec);
    return true;
}

// Returns the C# text and leaves writing it to the caller. It reads the same frame tables the
// atlases are painted from, so the rectangles in the scripts match the pictures.
std::string WriteAtlasFramesSource(const GameContentSources& sources)
{
    std::ostringstream out;
    out << "// Generated from Data/Game/atlases by the data build: edit the atlas descriptions, not this file.\n"
        << "// The atlas rectangles of the frame tables: x, y, width, height of each entry (4 ints per index),\n"
        << "// all zero where no atlas places a picture.\n"
        << "public static class AtlasFrames\n{\n"
        << "    public const int TableSize = " << kFrameTableSize << ";\n";
    // The order must follow the table numbers of the frames, since the same number picks the name
    // here and the entry list further down.
    const char* const kTables[kFrameTableKinds] = {"Match", "Menu"};
    for (int table = 0; table < kFrameTableKinds; ++table)
    {
        out << "    public static readonly int[] " << kTables[table] << " =\n    {\n";
        for (int index = 0; index < kFrameTableSize; ++index)
        {
            // An entry without a picture still writes four zeros, which keeps the position fixed:
            // index 3 always takes the numbers 12 to 15.
            const AtlasFrame* frame = sources.frames.entries[table][index];
            out << "        " << (frame ? frame->x : 0) << ", " << (frame ? frame->y : 0) << ", "
                << (frame ? frame->width : 0) << ", " << (frame ? frame->height : 0) << ",  // " << index << "\n";
        }
        out << "    };\n";
    }
    out << "\n    // Each atlas: its name, its size in pixels and the entries whose pictures it holds.\n"
        << "    public sealed class Atlas\n    {\n"
        << "        public readonly string Name;\n        public readonly int Size;\n"
        << "        public readonly int[] MatchEntries;\n        public readonly int[] MenuEntries;\n\n"
        << "        public Atlas(string name, int size, int[] matchEntries, int[] menuEntries)\n        {\n"
        << "            Name = name;\n            Size = size;\n            MatchEntries = matchEntries;\n"
        << "            MenuEntries = menuEntries;\n        }\n    }\n\n"
        << "    public static readonly Atlas[] Atlases =\n    {\n";
    for (const AtlasDescription& atlas : sources.atlases)
    {
        std::vector<int> entries[kFrameTableKinds];
        // Each entry goes to the list of its own table: list 0 becomes the constructor's
        // matchEntries and list 1 its menuEntries.
        for (const AtlasFrame* frame : FramesShownBy(atlas, sources.frames))
            entries[frame->table].push_back(frame->index);
        out << "        new Atlas(" << CSharpQuote(atlas.name) << ", " << atlas.size;
        for (std::vector<int>& list : entries)
        {
            // Sorted so that the generated text does not change when pictures merely change places
            // in the atlas.
            std::sort(list.begin(), list.end());
            out << ", new int[] {";
            // Entries 3 and 7 print as { 3, 7 } and an empty list as {}, so an atlas with pictures
            // for only one table still compiles.
            for (size_t i = 0; i < list.size(); ++i)
                out << (i ? ", " : " ") << list[i];
            out << (list.empty() ? "}" : " }");
        }
        out << "),\n";
    }
    out << "    };\n}\n";
    return out.str();
}
