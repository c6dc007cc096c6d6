#include "Tools/GameContent/SceneDescription.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// The IDs differ from one another so that a reference in the output shows which input it came
// from. Objects made by the expansion are numbered from kFirstAssetPathID up, well clear of the
// fixed ones.
const int kSoundPathID = 77;
const int kTintShaderPathID = 3;
const int kLevelShaderPathID = 4;
const int kWhiteTexturePathID = 9;
const int kFirstAssetPathID = 5000;

// A content folder holding one scene and one prefab written for a test, expanded with the
// repository's names table and two known script classes.
class SceneFixture
{
public:
    SceneFixture(const std::string& scene, const std::string& prefab) : m_Folder("vemta-scene-sources")
    {
        // The folders have to exist first, since opening an output stream creates a file but not
        // the directories above it.
        std::filesystem::create_directories(m_Folder.File("scenes"));
        std::filesystem::create_directories(m_Folder.File("prefabs"));
        std::ofstream(m_Folder.File("scenes/level.json")) << scene;
        std::ofstream(m_Folder.File("prefabs/shot.json")) << prefab;
        // The one resource the build is said to hold besides the prefabs. A name that the names
        // table defines but that is missing here, such as Sounds.Confirm, is refused as no
        // resource of the game data.
        m_Resources.emplace("sounds/click", kSoundPathID);
    }

    std::string File(const std::string& name) const { return m_Folder.File(name); }

    // As the game's classes would answer for the fields the cases give; any other is a reference.
    static bool FieldKind(const std::string&, const std::string& field, ScriptFieldKind& kind)
    {
        // A number field used by a case must be in one of these two lists. Otherwise it gets the
        // default kind and is not treated as a number, so neither its range nor its wholeness
        // would be tested.
        const char* const whole[] = {"width", "depth", "maxHealth", "damage", "amount", "value", "brainMode",
                                     "firstWave", "bossFlag", "countA", "countB", "countC", "countD", "countF",
                                     "kinds", "finishValue"};
        const char* const fractions[] = {"speed", "pause", "nodeSize", "clearance", "cooldown", "interval",
                                         "shotSpeed", "fullRange", "maxRange", "radius", "turnSpeed", "moveSpeed",
                                         "delay", "waits"};
        // Taking the array by reference keeps its length, so one lambda serves both lists. The
        // comparison is by text, because field is a std::string.
        const auto among = [&](const auto& names) {
            return std::find(std::begin(names), std::end(names), field) != std::end(names);
        };
        // Reset first, so that a field in none of the lists gets the default kind and not what the
        // caller's variable held before. The class name is ignored: a field has the same kind in
        // whichever class it appears. "WaveSpec" is the class name that errors about a field
        // inside a wave give.
        kind = ScriptFieldKind();
        if (among(whole))
            kind.kind = ScriptFieldKind::kWhole;
        else if (among(fractions))
            kind.kind = ScriptFieldKind::kFraction;
        else if (field == "firstNode")
            kind = {ScriptFieldKind::kPoint, "", {"x", "y", "z"}};
        else if (field == "waves")
            kind = {ScriptFieldKind::kStructure, "WaveSpec", {}};
        return true;
    }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(m_Folder.File(name)) << text; }

    // Loads the folder's files, then expands them. Broken JSON already stops at the load, while
    // names, references and ranges are judged in the expansion; both report through error. The
    // input holds pointers to the fixture's members and to the repository's tables, so these have
    // to stay alive for the whole call.
    bool Expand(ExpandedScenes& out, std::string& error)
    {
        if (!LoadSceneSources(m_Folder.Path(), m_Scenes, m_Prefabs, error))
            return false;
        SceneExpansionInput input;
        input.names = &RepositoryContent()->names;
        input.rules = &RepositoryContent()->rules;
        input.scenes = &m_Scenes;
        input.prefabs = &m_Prefabs;
        input.findScript = [](const std::string& name, std::string& assembly) {
            assembly = "VemtaGame.dll";
            const char* const known[] = {"GameRoot",    "Projectile",  "WaveSequence", "EndlessWaves",
                                         "LevelPathGrid", "EnemyController", "Health", "MeleeAttack",
                                         "RangedAttack", "AreaAttack", "DamageZone", "TimedPickup",
                                         "ScorePickup", "HeadingFollower", "DropPoint", "ExitZone",
                                         "RouteRunner"};
            // The result tells whether the class exists; the assembly name is filled in either
            // way. A script that a new case uses must be added to this list, or the case fails
            // with "in none of the game's assemblies" and not with the error it is about.
            return std::find(std::begin(known), std::end(known), name) != std::end(known);
        };
        input.fieldKind = &FieldKind;
        // As the game's classes would answer: GameRoot's "clips" holds sounds, its "shot" a prefab.
        input.fieldClass = [](const std::string& className, const std::string& field, std::string& held) {
            // An empty string means the field has no known class, and then the answer is false.
            // The answer is true just for these two fields of GameRoot, so the cases that put a
            // sound in "shot" or a prefab in "clips" must keep GameRoot as the script.
            held = field == "clips" ? "AudioClip" : field == "shot" ? "GameObject" : "";
            return className == "GameRoot" && !held.empty();
        };
        input.userTags = RepositoryContent()->settings.userTags;
        input.resources = &m_Resources;
        input.tintShaderPathID = kTintShaderPathID;
        input.levelShaderPathID = kLevelShaderPathID;
        input.whiteTexturePathID = kWhiteTexturePathID;
        input.firstAssetPathID = kFirstAssetPathID;
        return ExpandScenes(input, out, error);
    }

private:
    TempFolder m_Folder;
    std::vector<SceneSource> m_Scenes, m_Prefabs;
    std::multimap<std::string, int> m_Resources;
};

// CentralObject refers to Muzzle, which is written after it, so references must also work
// forwards. Names such as CentralObject, Level1 and Sounds.Click are keys of the names table; the
// output carries their texts, here "Match Client", "Quarry" and "sounds/click". The cases below
// find their fragments by exact text, so a change of spelling or spacing here breaks them.
const char kScene[] = R"({
  "scene": "Level1",
  "objects": [
    {"name": "CentralObject", "tag": "Enemy", "layer": "Walls",
     "components": [{"script": "GameRoot", "fields": {"target": {"object": "Muzzle"},
                                                      "spot": {"transform": "Muzzle"},
                                                      "look": {"component": "Muzzle", "class": "MeshRenderer"},
                                                      "root": {"component": "CentralObject", "class": "GameRoot"},
                                                      "clips": [{"resource": "Sounds.Click"}],
                                                      "shot": {"resource": "Prefabs.Pool08"}}}]},
    {"name": "Muzzle", "parent": "CentralObject", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "active": false, "components": [{"mesh": "Cube", "colour": [1, 0, 0, 1]}]}
  ]
})";

// The root has a "label" and the child a "name", and "parent" accepts either. Glow says nothing of
// "active", which lets a test see that it is made inactive all the same. The red is the same as in
// kScene, so that sharing of materials can be checked.
const char kPrefab[] = R"({
  "prefab": "Pool08",
  "objects": [
    {"label": "Shot", "active": false, "components": [{"script": "Projectile"}, {"class": "SphereCollider"},
                                     {"mesh": "Sphere", "colour": [1, 0, 0, 1]}]},
    {"name": "Glow", "parent": "Shot"}
  ]
})";

// Replaces the first "from" of the text; the line it was on, or 0 when the text has none.
int ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    // Just the first occurrence counts, so a fragment that stands in the text more than once must
    // be made longer to reach a later one.
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return 0;
    text.replace(at, from.size(), to);
    return 1 + int(std::count(text.begin(), text.begin() + at, '\n'));
}

// The description objects of one file, parsed back.
std::vector<JsonValue> Parse(const std::vector<std::string>& objects)
{
    std::vector<JsonValue> parsed;
    for (const std::string& text : objects)
    {
        JsonValue value;
        std::string error;
        // A text that does not parse is reported but still takes its place in the list, so the
        // positions of the others stay the same.
        EXPECT_TRUE(ParseJson(text, value, error)) << error << " in " << text;
        parsed.push_back(value);
    }
    return parsed;
}

// Returns the first object of the class in file order, or null. An empty name accepts any object
// of the class; with a name given, an object without m_Name does not match. The pointer leads into
// the caller's vector, which must outlive it and not change.
const JsonValue* FindObject(const std::vector<JsonValue>& objects, const std::string& className,
                            const std::string& name = "")
{
    for (const JsonValue& object : objects)
    {
        const JsonValue* fields = object.Find("fields");
        const JsonValue* objectName = fields ? fields->Find("m_Name") : nullptr;
        if (object.Find("class")->GetString() == className &&
            (name.empty() || (objectName && objectName->GetString() == name)))
            return &object;
    }
    return nullptr;
}

std::int64_t PathID(const JsonValue& object)
{
    std::int64_t id = 0;
    object.Find("pathID")->GetInteger(id, 0, 1 << 30);
    return id;
}

// Writes a reference as "file:path". File 0 is the file that holds the reference, and 1, seen from
// a level, is the shared asset file: a level's reference to the click sound reads "1:77".
std::string Ref(const JsonValue& reference)
{
    return reference.Find("m_FileID")->GetNumberText() + ":" + reference.Find("m_PathID")->GetNumberText();
}
} // namespace

TEST(SceneDescription, ObjectsTheirHierarchyAndReferencesBecomeLevelAndAssetObjects)
{
    SceneFixture fixture(kScene, kPrefab);
    ExpandedScenes out;
    std::string error;
    ASSERT_TRUE(fixture.Expand(out, error)) << error;
    // Asserted and not just expected, since the next lines index the first level.
    ASSERT_EQ(1u, out.levels.size());
    EXPECT_EQ("Quarry", out.levels[0].sceneName);
    const std::vector<JsonValue> level = Parse(out.levels[0].objects);
    const std::vector<JsonValue> assets = Parse(out.assetObjects);

    // The script asset comes before the behaviour that names it, in the level file itself.
    ASSERT_EQ("MonoScript", level.front().Find("class")->GetString());
    // Objects are looked up by the text of their name, not by the key the scene file uses:
    // CentralObject comes out as "Match Client".
    const JsonValue* central = FindObject(level, "GameObject", "Match Client");
    const JsonValue* muzzle = FindObject(level, "GameObject", "Muzzle");
    ASSERT_TRUE(central && muzzle);
    EXPECT_EQ("0", muzzle->Find("fields")->Find("m_IsActive")->GetNumberText());
    EXPECT_EQ("15", central->Find("fields")->Find("m_Layer")->GetNumberText());
    const std::vector<std::string>& tags = RepositoryContent()->settings.userTags;
    const auto enemy = std::find(tags.begin(), tags.end(), "Enemy");
    ASSERT_NE(tags.end(), enemy);
    // A tag of the game's own is stored as 20000 plus its place in the list of user tags, so the
    // third tag in the list would be 20002. The place is looked up here so that a reordered list
    // does not break the test.
    EXPECT_EQ(std::to_string(20000 + (enemy - tags.begin())), central->Find("fields")->Find("m_Tag")->GetNumberText());

    // The child's transform names its parent's, which lists it; rotation is a unit quaternion.
    const auto transformOf = [&](const JsonValue& object) {
        // The components are a list of pairs whose "second" is the reference. The first entry is
        // taken to be the transform, so this relies on the transform being written ahead of the
        // other components.
        return object.Find("fields")->Find("m_Component")->GetElements()[0].Find("second")->Find("m_PathID")->GetNumberText();
    };
    const JsonValue* childTransform = nullptr;
    const JsonValue* parentTransform = nullptr;
    // The scene has two objects and therefore two transforms. The one that Muzzle lists is the
    // child's, and the other falls to the parent; a third object in kScene would make this choice
    // ambiguous.
    for (const JsonValue& object : level)
        if (object.Find("class")->GetString() == "Transform")
            (std::to_string(PathID(object)) == transformOf(*muzzle) ? childTransform : parentTransform) = &object;
    ASSERT_TRUE(childTransform && parentTransform);
    // The link is stored on both sides, as the child's m_Father and in the parent's m_Children,
    // and the two must agree.
    EXPECT_EQ("0:" + transformOf(*central), Ref(*childTransform->Find("fields")->Find("m_Father")));
    EXPECT_EQ("0:" + transformOf(*muzzle), Ref(parentTransform->Find("fields")->Find("m_Children")->GetElements()[0]));
    const JsonValue* rotation = childTransform->Find("fields")->Find("m_LocalRotation");
    // A turn of 90 degrees about y has a half angle of 45 degrees, so y is its sine and w its
    // cosine, both the square root of 0.5, about 0.7071.
    EXPECT_NEAR(std::sqrt(0.5), rotation->Find("y")->GetDouble(), 1e-6);
    EXPECT_NEAR(std::sqrt(0.5), rotation->Find("w")->GetDouble(), 1e-6);
    EXPECT_EQ("2", childTransform->Find("fields")->Find("m_LocalPosition")->Find("y")->GetNumberText());

    // Fields: an object, a transform, components of a later object and of its own, a sound of
    // the build and a prefab, each where it lives.
    const JsonValue* behaviour = FindObject(level, "MonoBehaviour");
    // Looked up by class alone, which is unambiguous because the level has one script behaviour
    // and one mesh.
    const JsonValue* renderer = FindObject(level, "MeshRenderer");
    ASSERT_TRUE(behaviour && renderer);
    const JsonValue* fields = behaviour->Find("fields");
    // The kinds of reference must not be mixed up: "object" gives the ID of the game object,
    // "transform" that of its transform, and "component" that of the component of the named class.
    // "look" points to a later object and "root" to the behaviour itself, so the IDs have to be
    // known before the fields are written.
    EXPECT_EQ("0:" + std::to_string(PathID(*muzzle)), Ref(*fields->Find("target")));
    EXPECT_EQ("0:" + transformOf(*muzzle), Ref(*fields->Find("spot")));
    EXPECT_EQ("0:" + std::to_string(PathID(*renderer)), Ref(*fields->Find("look")));
    EXPECT_EQ("0:" + std::to_string(PathID(*behaviour)), Ref(*fields->Find("root")));
    EXPECT_EQ("1:" + std::to_string(kSoundPathID), Ref(fields->Find("clips")->GetElements()[0]));
    // The resources are keyed by the path text of the names table, here that of Pool08. More than
    // one entry may share a path, so the count is checked before the single entry is read.
    ASSERT_EQ(1u, out.resources.count("pool/kind08"));
    const int shotRoot = out.resources.find("pool/kind08")->second;
    EXPECT_EQ("1:" + std::to_string(shotRoot), Ref(*fields->Find("shot")));

    // The prefab's root is the resource; its script is listed for the script manager; meshes and
    // colours are shared assets with the flat-colour shader.
    const JsonValue* shot = FindObject(assets, "GameObject", "Shot");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shotRoot, PathID(*shot));
    // Glow is inactive although its source does not ask for it.
    const JsonValue* glow = FindObject(assets, "GameObject", "Glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ("0", glow->Find("fields")->Find("m_IsActive")->GetNumberText()) << "nothing of a prefab is live in its asset file";
    // The one entry is the prefab's Projectile. The script asset of GameRoot lies in the level
    // file and is not listed here.
    ASSERT_EQ(1u, out.scripts.size());
    EXPECT_GE(out.scripts[0], kFirstAssetPathID);
    const JsonValue* material = FindObject(assets, "Material");
    ASSERT_TRUE(material);
    // The file part is 0 because the material lies in the same file as the shader.
    EXPECT_EQ("0:" + std::to_string(kTintShaderPathID), Ref(*material->Find("fields")->Find("m_Shader")));
    int materials = 0;
    for (const JsonValue& object : assets)
        materials += object.Find("class")->GetString() == "Material";
    EXPECT_EQ(1, materials) << "the red of the scene and of the prefab is one material";
}

TEST(SceneDescription, BadSourcesStopNamingTheFileAndLine)
{
    // The central object's script made a wave runner, its waves given first.
    const char* const kWaveRunnerFrom = "{\"script\": \"GameRoot\", \"fields\": {";
    // The new opening is followed by the rest of GameRoot's fields, which is why the replacement
    // texts end in a comma. The script then also carries "target", "clips" and the others; they
    // are no number fields, so they pass the range rules and leave the fault under test as the one
    // reported.
    struct Case
    {
        const char* file;      // "scenes/level.json" or "prefabs/shot.json"
        const char* from;
        const char* to;
        // Part of the error, found at any place in it. It can stop short of a piece that changes
        // with other files, such as a line of names.json.
        const char* message;
    };
    // Several kinds of number are told apart. 1e999 overflows even a double and is not finite;
    // 4e38 is finite but above the largest 32-bit float, about 3.4e38; 3e38 fits a float and has
    // to be caught by the range of its field. In the case of the wave total, 200, 150 and 51 are
    // each allowed, and just their sum of 401 passes the limit of 400.
    const Case cases[] = {
        {"scenes/level.json", "\"script\": \"GameRoot\"", "\"script\": \"GameRooot\"",
         "the script class \"GameRooot\" is in none of the game's assemblies"},
        {"scenes/level.json", "\"name\": \"Muzzle\"", "\"name\": \"Muzle\"", "\"Muzle\" is not defined in"},
        {"scenes/level.json", "{\"object\": \"Muzzle\"}", "{\"object\": \"Barrel\"}",
         "\"Barrel\" is no object of this file"},
        {"scenes/level.json", "{\"component\": \"Muzzle\", \"class\": \"MeshRenderer\"}",
         "{\"component\": \"Barrel\", \"class\": \"MeshRenderer\"}", "\"Barrel\" is no object of this file"},
        {"scenes/level.json", "{\"component\": \"Muzzle\", \"class\": \"MeshRenderer\"}",
         "{\"component\": \"Muzzle\", \"class\": \"GUIText\"}", "\"Muzzle\" has no GUIText component"},
        {"scenes/level.json", "{\"component\": \"Muzzle\", \"class\": \"MeshRenderer\"}",
         "{\"component\": \"Muzzle\", \"class\": 4}", "a reference names its target as text"},
        {"scenes/level.json", "{\"resource\": \"Sounds.Click\"}", "{\"resource\": \"Objects.Muzzle\"}",
         "\"Objects.Muzzle\" (" /* names.json line N) is not a resource path */},
        {"scenes/level.json", "{\"resource\": \"Sounds.Click\"}", "{\"resource\": \"Sounds.Confirm\"}",
         "\"Sounds.Confirm\" (sounds/confirm) is no resource of the game data"},
        {"scenes/level.json", "{\"resource\": \"Sounds.Click\"}", "{\"resource\": \"Prefabs.Pool08\"}",
         "the field \"clips\" of GameRoot holds AudioClip, and \"Prefabs.Pool08\" is GameObject"},
        {"scenes/level.json", "\"shot\": {\"resource\": \"Prefabs.Pool08\"}", "\"shot\": {\"resource\": \"Sounds.Click\"}",
         "the field \"shot\" of GameRoot holds GameObject, and \"Sounds.Click\" is AudioClip"},
        {"scenes/level.json", "\"parent\": \"CentralObject\"", "\"parent\": \"Muzzle\"",
         "the parent is the name or label of an object written before this one"},
        {"scenes/level.json", "\"tag\": \"Enemy\"", "\"tag\": \"Foe\"", "\"Foe\" is not defined in"},
        {"scenes/level.json", "\"layer\": \"Walls\"", "\"layer\": \"Floors\"", "\"layer\" is a Layers member"},
        {"scenes/level.json", "\"scene\": \"Level1\"", "\"scene\": \"Level9\"", "\"Level9\" is not defined in"},
        {"scenes/level.json", "\"position\": [1, 2, 3]", "\"position\": [1, 2]", "\"position\" is three numbers"},
        {"scenes/level.json", "\"spot\": {\"transform\": \"Muzzle\"},", "\"spot\": 1e999,", "1e999 is not a finite number"},
        {"scenes/level.json", "\"position\": [1, 2, 3]", "\"position\": [1, 2, 3], \"scale\": [4, 1e999, 2]",
         "\"scale\" is three finite numbers"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"WaveSequence\", \"fields\": {\"waves\": [{\"countA\": 2}, {\"countB\": 201}], ",
         "the wave count \"countB\" is 201, not a whole number of 0 to 200"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"WaveSequence\", \"fields\": {\"waves\": [{\"countC\": -1}], ",
         "the wave count \"countC\" is -1, not a whole number of 0 to 200"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"WaveSequence\", \"fields\": {\"waves\": [{\"countD\": \"4\"}], ",
         "the wave count \"countD\" is not a number"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"waves\": [{\"countA\": 200, \"countB\": 150, \"countF\": 51}], ",
         "the wave's counts come to 401, outside 0 to 400"},
        {"scenes/level.json", "\"position\": [1, 2, 3]", "\"position\": [1, 2, 4e38]",
         "\"position\" holds 4e38, beyond the range of a 32-bit float"},
        {"scenes/level.json", "\"position\": [1, 2, 3]", "\"position\": [1, 2, 3], \"scale\": [-3.5e38, 1, 1]",
         "\"scale\" holds -3.5e38, beyond the range of a 32-bit float"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [], ",
         "a wave runner's \"spawnPoints\" name at least one object"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [null], \"waves\": [{\"countA\": 1}], ",
         "a wave runner's \"spawnPoints\" name at least one object"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [{\"countA\": 1}], \"firstWave\": 1, ",
         "the first wave 1 is not among the 1 waves of the list"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"firstWave\": -1, ",
         "the first wave -1 is not among the 0 waves of the list"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"EndlessWaves\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [], ",
         "an endless runner's \"waves\" hold at least one template"},
        // Each value the scene rules hold, beyond an end of its range (the table's line named).
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [{\"countA\": 1}], \"pause\": -2, ",
         "\"pause\" of WaveSequence is -2, outside 0 to 30 (" /* the table, line N) */},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"EndlessWaves\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [{\"countA\": 1}], \"pause\": 3e38, ",
         "\"pause\" of EndlessWaves is 3e38, outside 0 to 30"},
        // A pause of a minute would stall a level that lasts about as long.
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [{\"countA\": 1}], \"pause\": 60, ",
         "\"pause\" of WaveSequence is 60, outside 0 to 30"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"EndlessWaves\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [{\"countA\": 1}], \"firstWave\": -1, ",
         "the first wave -1 is below 0"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"speed\": -0.5, ",
         "\"speed\" of EnemyController is -0.5, outside 0.5 to 20 with a spread of 20 %"},
        // An enemy that stands could never bite; one at 0.6 walks at down to 0.48 once spread.
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"speed\": 0, ",
         "\"speed\" of EnemyController is 0, outside 0.5 to 20"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"speed\": 0.6, ",
         "\"speed\" of EnemyController is 0.6, outside 0.5 to 20"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"speed\": 3e38, ",
         "\"speed\" of EnemyController is 3e38"},
        // 17 walks at up to 20.4 once spread.
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"speed\": 17, ",
         "\"speed\" of EnemyController is 17"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"RangedAttack\", \"fields\": {\"shotSpeed\": 101, ",
         "\"shotSpeed\" of RangedAttack is 101, outside 1 to 100"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"MeleeAttack\", \"fields\": {\"cooldown\": 601, ",
         "\"cooldown\" of MeleeAttack is 601, outside 0 to 10"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"RangedAttack\", \"fields\": {\"interval\": 1e9, ",
         "\"interval\" of RangedAttack is 1e9, outside 0 to 10"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"RangedAttack\", \"fields\": {\"fullRange\": -1, ",
         "\"fullRange\" of RangedAttack is -1, outside 0 to 1000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"RangedAttack\", \"fields\": {\"maxRange\": 1001, ",
         "\"maxRange\" of RangedAttack is 1001, outside 1 to 1000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"AreaAttack\", \"fields\": {\"radius\": 2e3, ",
         "\"radius\" of AreaAttack is 2e3, outside 0.5 to 1000"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"LevelPathGrid\", \"fields\": {\"firstNode\": {\"x\": -3e38, \"y\": 0, \"z\": 0}, ",
         "\"firstNode\" of LevelPathGrid has x -3e38, outside -1000 to 1000"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"LevelPathGrid\", \"fields\": {\"firstNode\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 9999}, ",
         "\"firstNode\" of LevelPathGrid has no member \"w\" (x, y, z)"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"LevelPathGrid\", \"fields\": {\"nodeSize\": 0, ",
         "\"nodeSize\" of LevelPathGrid is 0, outside 0.01 to 100"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"LevelPathGrid\", \"fields\": {\"nodeSize\": 1e30, ",
         "\"nodeSize\" of LevelPathGrid is 1e30, outside 0.01 to 100"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"LevelPathGrid\", \"fields\": {\"width\": 513, ",
         "\"width\" of LevelPathGrid is 513, outside 1 to 512"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"LevelPathGrid\", \"fields\": {\"depth\": 0, ",
         "\"depth\" of LevelPathGrid is 0, outside 1 to 512"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"LevelPathGrid\", \"fields\": {\"clearance\": -1, ",
         "\"clearance\" of LevelPathGrid is -1, outside 0 to 100"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"Health\", \"fields\": {\"maxHealth\": 0, ",
         "\"maxHealth\" of Health is 0, outside 1 to 10000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"MeleeAttack\", \"fields\": {\"damage\": -50, ",
         "\"damage\" of MeleeAttack is -50, outside 0 to 1000000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"RangedAttack\", \"fields\": {\"damage\": -1, ",
         "\"damage\" of RangedAttack is -1, outside 0 to 1000000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"AreaAttack\", \"fields\": {\"damage\": 1e7, ",
         "\"damage\" of AreaAttack is 1e7, outside 0 to 1000000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"DamageZone\", \"fields\": {\"amount\": -20, ",
         "\"amount\" of DamageZone is -20, outside 0 to 1000000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"TimedPickup\", \"fields\": {\"amount\": -25, ",
         "\"amount\" of TimedPickup is -25, outside 0 to 1000000"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"ScorePickup\", \"fields\": {\"value\": 2147483647, ",
         "\"value\" of ScorePickup is 2147483647, outside 0 to 1000000"},
        // No enemy would move nor bite; no avatar walk; no drop fall.
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"brainMode\": 7, ",
         "\"brainMode\" of EnemyController is 7, outside 0 to 2"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"HeadingFollower\", \"fields\": {\"moveSpeed\": 1e38, ",
         "\"moveSpeed\" of HeadingFollower is 1e38, outside 0.5 to 20"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"HeadingFollower\", \"fields\": {\"moveSpeed\": 0, ",
         "\"moveSpeed\" of HeadingFollower is 0, outside 0.5 to 20"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"DropPoint\", \"fields\": {\"delay\": 1e30, ",
         "\"delay\" of DropPoint is 1e30, outside 0 to 5"},
        // Drops that late would still be to fall when the level ends; drops of none lose the plan's.
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"DropPoint\", \"fields\": {\"kinds\": [0], \"delay\": 6, ",
         "\"delay\" of DropPoint is 6, outside 0 to 5"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"DropPoint\", \"fields\": {\"kinds\": [], ",
         "a drop point's \"kinds\" name at least one drop"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"DropPoint\", \"fields\": {\"delay\": 0.3, ",
         "a drop point's \"kinds\" name at least one drop"},
        // Each element of a list, each field of a wave.
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"DropPoint\", \"fields\": {\"kinds\": [0, 6], ",
         "\"kinds\" of DropPoint is 6, outside 0 to 5"},
        {"scenes/level.json", kWaveRunnerFrom,
         "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
         "\"waves\": [{\"countA\": 1}, {\"countA\": 1, \"bossFlag\": 2}], ",
         "\"bossFlag\" of WaveSpec is 2, outside 0 to 1"},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"LevelPathGrid\", \"fields\": {\"nodeSize\": 0.0099, ",
         "\"nodeSize\" of LevelPathGrid is 0.0099, outside 0.01 to 100"},
        // A number field no rule holds; a fraction where the game keeps a whole number.
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"EnemyController\", \"fields\": {\"turnSpeed\": 3, ",
         "\"turnSpeed\" of EnemyController is a number no rule holds: give it a range in "},
        {"scenes/level.json", kWaveRunnerFrom, "{\"script\": \"Health\", \"fields\": {\"maxHealth\": 1.5, ",
         "\"maxHealth\" of Health is 1.5, not a whole number"},
        {"prefabs/shot.json", "{\"class\": \"SphereCollider\"}", "{\"class\": \"SphereColider\"}",
         "\"SphereColider\" is no engine component class"},
        {"prefabs/shot.json", "{\"mesh\": \"Sphere\"", "{\"mesh\": \"Teapot\"", "a mesh is a primitive"},
        {"prefabs/shot.json", "\"prefab\": \"Pool08\"", "\"prefab\": \"Muzzle\"",
         "\"Muzzle\" is a member of Objects, not of Prefabs"},
        {"prefabs/shot.json", "\"parent\": \"Shot\"", "\"tag\": \"Enemy\"", "a prefab has one root"},
        {"prefabs/shot.json", "\"active\": false, ", "", "a prefab's root is saved \"active\": false"},
        {"prefabs/shot.json", "{\"label\": \"Shot\",", "{\"label\": \"Shot\",,", "expected"},
        {"prefabs/shot.json", "\"colour\": [1, 0, 0, 1]", "\"colour\": [1, 0, 0, 1], \"material\": \"Lines\"",
         "\"Lines\" is a resource path, not the name of a mesh's material"},
        {"prefabs/shot.json", "\"colour\": [1, 0, 0, 1]", "\"colour\": [1, 0, 0, 1], \"material\": \"Muzzle\"",
         "\"Muzzle\" is a member of Objects, not of Materials"},
        {"prefabs/shot.json", "\"prefab\": \"Pool08\",", "\"prefab\": \"Pool08\", \"level\": \"Level2\",",
         "\"level\" is the Scenes member of one of the scene files"},
    };
    for (const Case& c : cases)
    {
        // Fresh copies for each case, so that one case's fault does not reach the next.
        std::string scene = kScene, prefab = kPrefab;
        // A reference and not a copy: the replacement below must change the text that is handed to
        // the fixture. The folder at the start of the file name decides which of the two it is.
        std::string& text = std::string(c.file).rfind("scenes", 0) == 0 ? scene : prefab;
        const int line = ReplaceOnce(text, c.from, c.to);
        // A fragment that is no longer in the template ends the test here, which tells an outdated
        // case apart from a fault that the expansion lets through.
        ASSERT_NE(0, line) << c.from;
        SceneFixture fixture(scene, prefab);
        ExpandedScenes out;
        std::string error;
        EXPECT_FALSE(fixture.Expand(out, error)) << c.to;
        const std::string where = fixture.File(c.file) + " line " + std::to_string(line);
        // The error must begin with the path and the line of the changed fragment. That holds the
        // expansion to the place of the fault itself, not to the start of the object or the file
        // around it.
        EXPECT_EQ(0u, error.find(where)) << "expected " << where << "... got " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << "expected ..." << c.message << " got " << error;
    }
}

// The ends of a range are values a scene can give (a float holds 0.01 just below it), and a
// whole number reaches the writer as one however it is written.
TEST(SceneDescription, NumbersAtTheEndsOfTheirRangesAndWholeNumbersWrittenOtherwiseBuild)
{
    std::string scene = kScene;
    const std::string root = "{\"script\": \"GameRoot\", \"fields\": {";
    // Puts two more components in front of GameRoot. The inserted text ends with the opening it
    // replaced, so the rest of the original component still follows correctly. The pause of 30,
    // the width of 512 and the bossFlag of 1 are upper ends of their ranges, and the nodeSize of
    // 0.01 is a lower end.
    scene.replace(scene.find(root), root.size(),
                  "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
                  "\"waves\": [{\"countA\": 1e2, \"countB\": 4.0, \"bossFlag\": 1}], \"pause\": 30}}, "
                  "{\"script\": \"LevelPathGrid\", \"fields\": {\"nodeSize\": 0.01, \"width\": 512}}, " + root);
    SceneFixture fixture(scene, kPrefab);
    ExpandedScenes out;
    std::string error;
    ASSERT_TRUE(fixture.Expand(out, error)) << error;
    const JsonValue* wave = nullptr;
    const JsonValue* grid = nullptr;
    // Declared outside the loop because wave and grid point into it and are read after the loop
    // has ended.
    const std::vector<JsonValue> level = Parse(out.levels[0].objects);
    for (const JsonValue& object : level)
    {
        const JsonValue* fields = object.Find("fields");
        // The two behaviours are told apart by a field that just one of them has, since both are
        // of the class MonoBehaviour. Objects without "fields" are passed over.
        if (const JsonValue* waves = fields ? fields->Find("waves") : nullptr)
            wave = &waves->GetElements().front();
        if (fields && fields->Find("nodeSize"))
            grid = fields;
    }
    ASSERT_TRUE(wave && grid);
    // The texts are compared, not the values: 1e2 must come out as 100 and 4.0 as 4, with no
    // exponent or fraction left, while 0.01 keeps its form.
    EXPECT_EQ("100", wave->Find("countA")->GetNumberText());
    EXPECT_EQ("4", wave->Find("countB")->GetNumberText());
    EXPECT_EQ("0.01", grid->Find("nodeSize")->GetNumberText());
}

// What a level may ask of its scripts builds: a sequence that starts at its second wave (or its
// first, said outright), the level an exit leads on to, the waits of a route.
TEST(SceneDescription, ValuesALevelMayGiveBuild)
{
    // firstWave counts from 0, so 1 starts a sequence at the second of its two waves; with one
    // wave it would be refused. An endless runner may start at 10 with a single template, because
    // its first wave is not held to the length of the list. The delay of 5 is the upper end of its
    // range.
    const char* const components[] = {
        "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
        "\"waves\": [{\"countA\": 3}, {\"countA\": 5}], \"firstWave\": 0}}",
        "{\"script\": \"WaveSequence\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
        "\"waves\": [{\"countA\": 3}, {\"countA\": 5}], \"firstWave\": 1}}",
        "{\"script\": \"EndlessWaves\", \"fields\": {\"spawnPoints\": [{\"object\": \"Muzzle\"}], "
        "\"waves\": [{\"countA\": 3}], \"firstWave\": 10}}",
        "{\"script\": \"ExitZone\", \"fields\": {\"finishValue\": 3}}",
        "{\"script\": \"RouteRunner\", \"fields\": {\"waits\": [0, 2.5]}}",
        "{\"script\": \"DropPoint\", \"fields\": {\"kinds\": [0], \"delay\": 5}}",
    };
    for (const char* component : components)
    {
        std::string scene = kScene;
        const std::string root = "{\"script\": \"GameRoot\", \"fields\": {";
        // The parentheses make a std::string of the right side first; component is a plain
        // character pointer, which could not be joined to the literal ", " directly.
        scene.replace(scene.find(root), root.size(), component + (", " + root));
        SceneFixture fixture(scene, kPrefab);
        ExpandedScenes out;
        std::string error;
        // An EXPECT, so that the remaining components are still tried after one fails; the text of
        // the component shows which one it was.
        EXPECT_TRUE(fixture.Expand(out, error)) << component << ": " << error;
    }
}

// A level as a prefab: the scene's objects under the prefab's root, dormant like every prefab
// object, their own parents kept; a named material is textured white until a script swaps it.
TEST(SceneDescription, LevelPrefabsAndNamedMaterials)
{
    std::string scene = kScene;
    // Gives the cube a named material but leaves its colour the same red as the shot's, so the two
    // materials differ by the name and not by the colour.
    const std::string flat = "{\"mesh\": \"Cube\", \"colour\": [1, 0, 0, 1]}";
    scene.replace(scene.find(flat), flat.size(),
                  "{\"mesh\": \"Cube\", \"colour\": [1, 0, 0, 1], \"material\": \"LowEndSwapA\"}");
    SceneFixture fixture(scene, kPrefab);
    // Written after the fixture is made but before Expand, which is when the folder is read.
    // "level" holds the Scenes member that the scene file declares, not the name of that file. The
    // prefab adds a root and takes its other objects from the scene.
    fixture.Write("prefabs/practice.json", R"({"prefab": "PracticeLevel", "level": "Level1",
                                               "objects": [{"label": "Practice", "active": false}]})");
    ExpandedScenes out;
    std::string error;
    ASSERT_TRUE(fixture.Expand(out, error)) << error;
    // The scene's objects now appear twice, in the level and in the shared assets. Just the assets
    // are searched here, so the objects found are those of the level prefab.
    const std::vector<JsonValue> assets = Parse(out.assetObjects);

    ASSERT_EQ(1u, out.resources.count("levels/practice"));
    const JsonValue* root = FindObject(assets, "GameObject", "Practice");
    const JsonValue* central = FindObject(assets, "GameObject", "Match Client");
    const JsonValue* muzzle = FindObject(assets, "GameObject", "Muzzle");
    ASSERT_TRUE(root && central && muzzle);
    EXPECT_EQ(out.resources.find("levels/practice")->second, PathID(*root));
    // Takes the ID from the first component entry, as the first test does, but returns the
    // transform object itself, or null when no transform has that ID. The cast on the last line
    // gives both returns the same type, which the lambda needs to deduce its result.
    auto transformOf = [&](const JsonValue& object) {
        const std::string id = object.Find("fields")->Find("m_Component")->GetElements()[0].Find("second")
                                   ->Find("m_PathID")->GetNumberText();
        for (const JsonValue& candidate : assets)
            if (candidate.Find("class")->GetString() == "Transform" && std::to_string(PathID(candidate)) == id)
                return &candidate;
        return static_cast<const JsonValue*>(nullptr);
    };
    const JsonValue* centralTransform = transformOf(*central);
    const JsonValue* muzzleTransform = transformOf(*muzzle);
    ASSERT_TRUE(centralTransform && muzzleTransform);
    // In the scene this object has no parent. Inside the prefab it needs one, since a prefab has a
    // single root.
    EXPECT_EQ("0:" + std::to_string(PathID(*transformOf(*root))), Ref(*centralTransform->Find("fields")->Find("m_Father")))
        << "the scene's top object goes under the root";
    EXPECT_EQ("0:" + std::to_string(PathID(*centralTransform)), Ref(*muzzleTransform->Find("fields")->Find("m_Father")))
        << "a scene object keeps its own parent";
    // The scene does not mark this object inactive, so the 0 comes from its place in a prefab.
    EXPECT_EQ("0", central->Find("fields")->Find("m_IsActive")->GetNumberText());

    // The material carries the text that the names table gives for LowEndSwapA, not the key
    // itself.
    const JsonValue* ground = FindObject(assets, "Material", "Ground");
    ASSERT_TRUE(ground);
    const JsonValue* fields = ground->Find("fields");
    EXPECT_EQ("0:" + std::to_string(kLevelShaderPathID), Ref(*fields->Find("m_Shader")));
    // Reading with at() turns an empty list of textures into an exception, not into a read past
    // its end.
    const JsonValue& texture = fields->Find("m_SavedProperties")->Find("m_TexEnvs")->GetElements().at(0);
    EXPECT_EQ("_MainTex", texture.Find("first")->Find("name")->GetString());
    EXPECT_EQ("0:" + std::to_string(kWhiteTexturePathID), Ref(*texture.Find("second")->Find("m_Texture")));
    // A flat material is named after its four colour values. Finding it beside "Ground" shows that
    // equal colours are not enough for a named and an unnamed material to be merged.
    const JsonValue* red = FindObject(assets, "Material", "Tint 1 0 0 1");
    ASSERT_TRUE(red) << "the shot's red stays a flat colour apart from the named one";
    EXPECT_EQ("0:" + std::to_string(kTintShaderPathID), Ref(*red->Find("fields")->Find("m_Shader")));
}

// A fault of the scene that a level prefab takes in is named in the scene file, where it is
// mended; the prefab's own faults stay named in the prefab.
TEST(SceneDescription, AFaultOfALevelsSceneIsNamedInTheSceneFile)
{
    // One case for each side: a misspelt name in the scene, and a layer that does not exist on the
    // prefab's own root.
    const struct
    {
        const char* file;
        const char* from;
        const char* to;
    } cases[] = {
        {"scenes/level.json", "\"name\": \"Muzzle\"", "\"name\": \"Muzle\""},
        {"prefabs/practice.json", "\"label\": \"Practice\"", "\"label\": \"Practice\", \"layer\": \"Floors\""},
    };
    for (const auto& c : cases)
    {
        std::string scene = kScene;
        std::string practice = R"({"prefab": "PracticeLevel", "level": "Level1",
 "objects": [{"label": "Practice", "active": false}]})";
        std::string& text = std::string(c.file).rfind("scenes", 0) == 0 ? scene : practice;
        const int line = ReplaceOnce(text, c.from, c.to);
        ASSERT_NE(0, line) << c.from;
        SceneFixture fixture(scene, kPrefab);
        fixture.Write("prefabs/practice.json", practice);
        ExpandedScenes out;
        std::string error;
        EXPECT_FALSE(fixture.Expand(out, error)) << c.to;
        const std::string file = fixture.File(c.file);
        const std::string where =
            (&text == &scene ? file : file + " (with " + fixture.File("scenes/level.json") + ")") + " line " +
            std::to_string(line) + ":";
        EXPECT_EQ(0u, error.find(where)) << "expected " << where << "... got " << error;
    }
}
