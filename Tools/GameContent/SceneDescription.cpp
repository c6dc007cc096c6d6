/*
 * Expands scene and prefab JSON files into the JSON object descriptions that make up the levels
 * and the assets file. LoadSceneSources reads the files and checks their outer shape; ExpandScenes
 * then reserves a path ID for each prefab root, expands the prefabs into the assets list and the
 * scenes into one level each. FileExpansion handles one file in three passes: it declares the
 * objects with their IDs, writes them, and fills in component references. SharedAssets lives
 * through the whole run, so that files share meshes and materials, and the order of files and
 * objects decides the ID numbers.
 */
#include "Tools/GameContent/SceneDescription.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Utilities/File.h"
#include "Tools/GameContent/GameClips.h"
#include "Tools/GameContent/JsonText.h"
#include "Tools/GameContent/NamesTable.h"
#include "Tools/GameContent/SceneRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <sstream>

namespace
{
const int kTransformClassID = 4;
const int kScriptBehaviourClassID = 114;
// Each level numbers its objects from here afresh, since a path ID needs to be unique only within
// its own file. Prefab objects draw from the shared count of the assets file instead.
const int kFirstObjectPathID = 1000;
const char* const kPrimitives[] = {"Cube", "Plane", "Sphere", "Cylinder", "Capsule"};
// The engine class each resource family's members are.
const std::pair<const char*, const char*> kResourceClasses[] = {
    {"Prefabs", "GameObject"}, {"Sounds", "AudioClip"}, {"Music", "AudioClip"}, {"Clips", "AnimationClip"},
    {"Materials", "Material"}, {"Textures", "Texture2D"}, {"Fonts", "Font"},   {"Shaders", "Shader"}};

// File ID 0 stands for the file that holds the reference, and a level uses 1 for the assets file.
// Reference(1, 42) therefore points from a level at asset 42.
std::string Reference(int fileID, int pathID)
{
    return "{\"m_FileID\": " + std::to_string(fileID) + ", \"m_PathID\": " + std::to_string(pathID) + "}";
}

std::string Number(double value)
{
    // Nine significant digits are enough to bring back any 32-bit float exactly. The comparison is
    // also true for -0.0, so a negative zero is written as "0".
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value == 0.0 ? 0.0 : value);
    return text;
}

std::string LowerCase(std::string text)
{
    // Changes ASCII letters only and does not depend on the locale. Resource paths are compared in
    // this form, so the keys of the resource map in the input have to be lower case to be found.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}


bool LoadFolder(const std::string& folder, bool prefabs, std::vector<SceneSource>& out, std::string& error)
{
    // Appends to out and stops at the first bad file. A folder that is missing or has no JSON
    // files adds nothing and still succeeds.
    for (const std::string& name : JsonFilesIn(folder))
    {
        SceneSource source;
        source.file = folder + "/" + name;
        source.isPrefab = prefabs;
        std::string text, parseError;
        if (!ReadFileToString(text, source.file))
        {
            error = source.file + ": cannot be read";
            return false;
        }
        if (!ParseJson(text, source.document, parseError))
        {
            error = source.file + " " + parseError;
            return false;
        }
        const char* key = prefabs ? "prefab" : "scene";
        const JsonValue* member = source.document.GetKind() == JsonValue::kObject ? source.document.Find(key) : nullptr;
        const JsonValue* objects =
            source.document.GetKind() == JsonValue::kObject ? source.document.Find("objects") : nullptr;
        // Later code uses "scene", "prefab" and the first of "objects" without testing them again,
        // so a source must pass this check before it reaches ExpandScenes.
        if (member == nullptr || member->GetKind() != JsonValue::kString || objects == nullptr ||
            objects->GetKind() != JsonValue::kArray || objects->GetElements().empty())
        {
            error = source.file + " line 1: the file gives its \"" + key + "\" and a list of \"objects\"";
            return false;
        }
        source.member = member->GetString();
        out.push_back(std::move(source));
    }
    return true;
}

// A JSON value written back as text; numbers keep the text they were written with.
void WriteJson(const JsonValue& value, std::string& out)
{
    switch (value.GetKind())
    {
    case JsonValue::kNull: out += "null"; break;
    case JsonValue::kBool: out += value.GetBool() ? "true" : "false"; break;
    case JsonValue::kNumber: out += value.GetNumberText(); break;
    case JsonValue::kString: out += JsonQuote(value.GetString()); break;
    case JsonValue::kArray:
        out += '[';
        for (size_t i = 0; i < value.GetElements().size(); ++i)
        {
            out += i ? ", " : "";
            WriteJson(value.GetElements()[i], out);
        }
        out += ']';
        break;
    case JsonValue::kObject:
        out += '{';
        for (size_t i = 0; i < value.GetMembers().size(); ++i)
        {
            out += (i ? ", " : "") + JsonQuote(value.GetMembers()[i].first) + ": ";
            WriteJson(value.GetMembers()[i].second, out);
        }
        out += '}';
        break;
    }
}

std::string RotationFromEuler(double x, double y, double z)
{
    double q[4];
    // The four results are used in the order x, y, z, w.
    QuaternionFromEuler(x, y, z, q);
    return "{\"x\": " + Number(q[0]) + ", \"y\": " + Number(q[1]) + ", \"z\": " + Number(q[2]) +
           ", \"w\": " + Number(q[3]) + "}";
}

// The script assets of one file: each class once, written before the behaviours that use it.
class ScriptAssets
{
public:
    explicit ScriptAssets(const ScriptClassLookup& findScript) : m_FindScript(findScript) {}

    // Gives the ID of a class's script object, making that object on first use. The numbering
    // comes from the caller, because a scene counts in its own file and a prefab in the assets
    // file. If the first use of a class gets 1004, later uses return 1004 and add nothing.
    bool Find(const std::string& className, const std::string& where, const std::function<int()>& newID, int& id,
              std::string& error)
    {
        auto found = m_IDs.find(className);
        if (found != m_IDs.end())
        {
            id = found->second;
            return true;
        }
        std::string assembly;
        // An empty lookup function is treated like a class that was not found, so without one no
        // script can be used.
        if (!m_FindScript || !m_FindScript(className, assembly))
        {
            error = where + ": the script class \"" + className + "\" is in none of the game's assemblies";
            return false;
        }
        id = newID();
        m_IDs[className] = id;
        m_List.push_back(id);
        m_Objects.push_back("{\"pathID\": " + std::to_string(id) +
                            ", \"class\": \"MonoScript\", \"fields\": {\"m_Name\": " + JsonQuote(className) +
                            ", \"m_ClassName\": " + JsonQuote(className) + ", \"m_Namespace\": \"\", "
                            "\"m_AssemblyName\": " + JsonQuote(assembly) + "}}");
        return true;
    }

    // The script objects made since the last call.
    std::vector<std::string> TakeObjects() { return std::move(m_Objects); }
    // All IDs in the order they were made. TakeObjects does not shorten this list, so it can be
    // read after the objects have been taken.
    const std::vector<int>& IDs() const { return m_List; }

private:
    // A reference, not a copy: the input that holds the function must outlive this object.
    const ScriptClassLookup& m_FindScript;
    std::map<std::string, int> m_IDs;
    std::vector<int> m_List;
    std::vector<std::string> m_Objects;
};

// The path IDs and texts shared by every file of one expansion: scripts, meshes and colours are
// written once into the assets file.
class SharedAssets
{
public:
    // Keeps references to the input and the output, and counts on from the first free path ID the
    // input gives.
    SharedAssets(const SceneExpansionInput& input, ExpandedScenes& out) : m_Input(input), m_Out(out),
        m_NextID(input.firstAssetPathID), m_Scripts(input.findScript) {}

    // Prefab objects, prefab scripts, meshes and materials all draw from this one count, which
    // keeps their IDs in the assets file apart.
    int NewID() { return m_NextID++; }

    ScriptAssets& Scripts() { return m_Scripts; }

    int Mesh(const std::string& primitive)
    {
        // The mesh goes into the output as soon as it is first used. One first used by a prefab
        // therefore stands before that prefab's own objects, which ExpandScenes adds after the
        // whole file is expanded.
        auto found = m_Meshes.find(primitive);
        if (found != m_Meshes.end())
            return found->second;
        const int id = NewID();
        m_Meshes[primitive] = id;
        m_Out.assetObjects.push_back("{\"pathID\": " + std::to_string(id) + ", \"class\": \"Mesh\", \"mesh\": "
                                     "{\"primitive\": " + JsonQuote(primitive) + "}, \"fields\": {\"m_Name\": " +
                                     JsonQuote(primitive) + "}}");
        return id;
    }

    // A flat-colour material, or with a name, the textured one that scripts find by that name.
    int Colour(const double rgba[4], const std::string& name = std::string())
    {
        const std::string colour =
            Number(rgba[0]) + " " + Number(rgba[1]) + " " + Number(rgba[2]) + " " + Number(rgba[3]);
        // The key holds both name and colour: "Tint 1 0 0 1" for an unnamed red, or the name
        // followed by "1 0 0 1". One name used with two colours thus makes two materials that
        // carry the same m_Name. Colours that agree when written to nine digits share a material.
        const std::string key = name.empty() ? "Tint " + colour : name + " " + colour;
        auto found = m_Colours.find(key);
        if (found != m_Colours.end())
            return found->second;
        const int id = NewID();
        m_Colours[key] = id;
        // Only a named material gets a texture slot, filled with the white texture, and the level
        // shader; an unnamed one has no textures and uses the tint shader.
        std::string textures = "[]";
        if (!name.empty())
            textures = "[{\"first\": {\"name\": \"_MainTex\"}, \"second\": {\"m_Texture\": " +
                       Reference(0, m_Input.whiteTexturePathID) +
                       ", \"m_Scale\": {\"x\": 1, \"y\": 1}, \"m_Offset\": {\"x\": 0, \"y\": 0}}}]";
        m_Out.assetObjects.push_back(
            "{\"pathID\": " + std::to_string(id) + ", \"class\": \"Material\", \"fields\": {\"m_Name\": " +
            JsonQuote(name.empty() ? key : name) + ", \"m_Shader\": " +
            Reference(0, name.empty() ? m_Input.tintShaderPathID : m_Input.levelShaderPathID) +
            ", \"m_SavedProperties\": {\"m_TexEnvs\": " + textures + ", \"m_Floats\": [], \"m_Colors\": [{\"first\": "
            "{\"name\": \"_Color\"}, \"second\": {\"r\": " + Number(rgba[0]) + ", \"g\": " + Number(rgba[1]) + ", \"b\": " +
            Number(rgba[2]) + ", \"a\": " + Number(rgba[3]) + "}}]}}}");
        return id;
    }

private:
    const SceneExpansionInput& m_Input;
    ExpandedScenes& m_Out;
    int m_NextID;
    ScriptAssets m_Scripts;
    std::map<std::string, int> m_Meshes;
    std::map<std::string, int> m_Colours;
};

// One scene or prefab file expanded: its objects get path IDs first (so that references may
// point forwards), then each is written with its transform and components.
class FileExpansion
{
public:
    // assetsFileID is 0 when the objects go into the assets file itself and 1 when they go into a
    // level. A reservedRootID of 0 means that the first object gets a fresh ID like the others.
    // Input, assets, source and prefab roots are held by reference and must outlive the expansion.
    FileExpansion(const SceneExpansionInput& input, SharedAssets& assets, const SceneSource& source,
                  const std::map<std::string, int>& prefabRoots, int assetsFileID, int reservedRootID = 0)
        : m_Input(input), m_Assets(assets), m_Source(source), m_PrefabRoots(prefabRoots),
          m_AssetsFileID(assetsFileID), m_ReservedRootID(reservedRootID), m_NextLevelID(kFirstObjectPathID),
          m_OwnScripts(input.findScript)
    {
    }

    // A scene file holds its own script assets; prefabs share the assets file's.
    ScriptAssets& Scripts() { return m_Source.isPrefab ? m_Assets.Scripts() : m_OwnScripts; }

    // Keyed by path ID, with the source line of each script or engine component and of its fields.
    // The filter and renderer made for a mesh have no entry, since they do not pass through
    // Fields.
    const ComponentSources& Sources() const { return m_Sources; }

    // The file's objects, its script assets first.
    bool Expand(std::vector<std::string>& objects, std::string& error)
    {
        const std::vector<JsonValue>& list = m_Source.document.Find("objects")->GetElements();
        // All objects are declared before one is written. A field can then refer to a later
        // object, and the list of children is complete when a transform is written.
        for (const JsonValue& entry : list)
            if (!Declare(entry, error))
                return false;
        std::vector<std::string> written;
        // Declare adds exactly one record per entry, so index i means the same object in both
        // lists. Nothing is added to m_Objects in this pass, which keeps the references passed to
        // Write valid.
        for (size_t i = 0; i < list.size(); ++i)
            if (!Write(list[i], m_Objects[i], written, error))
                return false;
        if (!ResolveComponentReferences(written, error))
            return false;
        // Script objects are made while components are written, so they can be collected only now.
        // For a prefab these are just the classes that no earlier prefab used.
        objects = Scripts().TakeObjects();
        objects.insert(objects.end(), written.begin(), written.end());
        return true;
    }

private:
    // What is known of an object before it is written. key is the word by which the source refers
    // to it, name the text that ends up in m_Name; for a "label" the two are the same.
    struct Placed
    {
        std::string key;
        std::string name;
        int gameObject = 0;
        int transform = 0;
        int parent = -1;  // index into m_Objects
        std::vector<int> children;
        std::vector<std::pair<std::string, int>> components;  // class or script name, path ID
    };

    // A component reference waits for every object's components to have their path IDs, since it
    // may name an object written after the one whose field holds it.
    struct PendingComponent
    {
        int object = 0;  // index into m_Objects
        std::string className;
        std::string where;
    };

    // A control character never reaches the text unescaped from a source, so the mark is unique.
    static std::string PendingMark(size_t index) { return "\x01" + std::to_string(index) + "\x01"; }

    bool ResolveComponentReferences(std::vector<std::string>& written, std::string& error) const
    {
        for (size_t i = 0; i < m_PendingComponents.size(); ++i)
        {
            const PendingComponent& pending = m_PendingComponents[i];
            const Placed& placed = m_Objects[size_t(pending.object)];
            // The class must match by its exact name, not by a base class. If an object has
            // several components of that class, the reference gets the first one added.
            const auto found = std::find_if(placed.components.begin(), placed.components.end(),
                                            [&](const auto& c) { return c.first == pending.className; });
            if (found == placed.components.end())
            {
                error = pending.where + ": \"" + placed.key + "\" has no " + pending.className + " component";
                return false;
            }
            // The closing control character keeps mark 1 from matching the start of mark 12. The
            // replacement text contains no mark, so the search may go on from the same position.
            const std::string mark = PendingMark(i);
            for (std::string& text : written)
                for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
                    text.replace(at, mark.size(), Reference(0, found->second));
        }
        return true;
    }

    std::string Where(const JsonValue& value) const
    {
        return m_Source.file + " line " + std::to_string(value.GetLine());
    }

    int NewID()
    {
        // Script assets must be numbered through this method too, so that they count in the same
        // file as the behaviours that refer to them.
        if (m_Source.isPrefab)
            return m_Assets.NewID();
        return m_NextLevelID++;
    }

    bool Declare(const JsonValue& entry, std::string& error)
    {
        Placed placed;
        if (entry.GetKind() != JsonValue::kObject)
        {
            error = Where(entry) + ": an object is written as {\"name\": ..., \"components\": [...]}";
            return false;
        }
        const JsonValue* name = entry.Find("name");
        const JsonValue* label = entry.Find("label");
        // The first comparison is true both when neither member is given and when both are, so
        // exactly one has to be there.
        if ((name == nullptr) == (label == nullptr) || (name && name->GetKind() != JsonValue::kString) ||
            (label && label->GetKind() != JsonValue::kString))
        {
            error = Where(entry) + ": an object has either a \"name\" (an Objects member) or a \"label\"";
            return false;
        }
        if (name)
        {
            placed.key = name->GetString();
            if (!ResolveName(*m_Input.names, "Objects", placed.key, false, Where(*name), placed.name, error))
                return false;
        }
        else
            placed.key = placed.name = label->GetString();
        // Names and labels share one set of keys, as a reference does not say which of the two it
        // means. The keys are compared, not the resolved texts, so two keys may stand for the same
        // m_Name.
        if (m_Keys.count(placed.key))
        {
            error = Where(entry) + ": \"" + placed.key + "\" names two objects of this file";
            return false;
        }
        if (const JsonValue* parent = entry.Find("parent"))
        {
            // The object's own key is entered only further down. It therefore cannot be its own
            // parent, and since a parent has to come earlier, the hierarchy cannot form a loop.
            auto found = parent->GetKind() == JsonValue::kString ? m_Keys.find(parent->GetString()) : m_Keys.end();
            if (found == m_Keys.end())
            {
                error = Where(*parent) + ": the parent is the name or label of an object written before this one";
                return false;
            }
            placed.parent = found->second;
            // The present size is the index this object will have once it is added at the end of
            // the method.
            m_Objects[size_t(found->second)].children.push_back(int(m_Objects.size()));
        }
        else if (m_Source.isPrefab && !m_Objects.empty())
        {
            error = Where(entry) + ": a prefab has one root, its first object; the others have a \"parent\"";
            return false;
        }
        // The first object of a prefab takes the ID set aside in ExpandScenes, because other files
        // may already refer to the prefab by it.
        placed.gameObject = m_Objects.empty() && m_ReservedRootID ? m_ReservedRootID : NewID();
        placed.transform = NewID();
        // Entered like any other component, so that a "component" reference with class "Transform"
        // finds it.
        placed.components.emplace_back("Transform", placed.transform);
        m_Keys[placed.key] = int(m_Objects.size());
        m_Objects.push_back(placed);
        return true;
    }

    bool Vector(const JsonValue& entry, const char* member, const double fallback[3], double out[3],
                std::string& error) const
    {
        // A missing member leaves the fallback in place: 0, 0, 0 for position and rotation, 1, 1,
        // 1 for scale.
        std::copy(fallback, fallback + 3, out);
        const JsonValue* value = entry.Find(member);
        if (value == nullptr)
            return true;
        if (value->GetKind() != JsonValue::kArray || value->GetElements().size() != 3)
        {
            error = Where(*value) + ": \"" + member + "\" is three numbers";
            return false;
        }
        for (int i = 0; i < 3; ++i)
        {
            const JsonValue& number = value->GetElements()[size_t(i)];
            if (number.GetKind() != JsonValue::kNumber || !std::isfinite(number.GetDouble()))
            {
                error = Where(*value) + ": \"" + member + "\" is three finite numbers";
                return false;
            }
            // The transform holds floats: a larger number would load as an infinity, and the
            // engine puts the object at 0 instead.
            if (std::fabs(number.GetDouble()) > double(std::numeric_limits<float>::max()))
            {
                error = Where(*value) + ": \"" + member + "\" holds " + number.GetNumberText() +
                        ", beyond the range of a 32-bit float";
                return false;
            }
            out[i] = number.GetDouble();
        }
        return true;
    }

    // A reference written as {"object": KEY}, {"transform": KEY}, {"component": KEY, "class": CLASS}
    // (an engine class or a script class of a component on that object) or
    // {"resource": "Family.Member"}.
    bool ResolveReference(const JsonValue& value, std::string& out, std::string& error)
    {
        // May be called only for a value that IsReference has accepted; that is what makes the
        // first and last members usable here without a test.
        const auto& members = value.GetMembers();
        const std::string kind = members.front().first;
        const JsonValue& target = members.front().second;
        if (target.GetKind() != JsonValue::kString ||
            (kind == "component" && members.back().second.GetKind() != JsonValue::kString))
        {
            error = Where(value) + ": a reference names its target as text";
            return false;
        }
        if (kind == "object" || kind == "transform" || kind == "component")
        {
            auto found = m_Keys.find(target.GetString());
            if (found == m_Keys.end())
            {
                error = Where(value) + ": \"" + target.GetString() + "\" is no object of this file";
                return false;
            }
            const Placed& placed = m_Objects[size_t(found->second)];
            if (kind == "component")
            {
                // The mark carries the index the pending entry is about to get, so it must be made
                // before the push. ResolveComponentReferences later swaps it for the real
                // reference in the written text.
                out = PendingMark(m_PendingComponents.size());
                m_PendingComponents.push_back({found->second, members.back().second.GetString(), Where(value)});
                return true;
            }
            out = Reference(0, kind == "object" ? placed.gameObject : placed.transform);
            return true;
        }
        const std::string& name = target.GetString();
        const size_t dot = name.find('.');
        std::string path;
        if (dot == std::string::npos ||
            !ResolveName(*m_Input.names, name.substr(0, dot), name.substr(dot + 1), true, Where(value), path, error))
        {
            // Without a dot ResolveName is never called and error is still empty, so the general
            // message is given. This works only if error is empty when the expansion starts.
            if (error.empty())
                error = Where(value) + ": a resource is named \"Family.Member\", not \"" + name + "\"";
            return false;
        }
        if (!ResourceFitsField(name.substr(0, dot), name, value, error))
            return false;
        // Prefabs of this run are looked up first, so a path that is both a prefab and an existing
        // resource leads to the prefab's new root.
        auto prefab = m_PrefabRoots.find(LowerCase(path));
        if (prefab != m_PrefabRoots.end())
        {
            out = Reference(m_AssetsFileID, prefab->second);
            return true;
        }
        const auto resource = m_Input.resources->find(LowerCase(path));
        if (resource == m_Input.resources->end())
        {
            error = Where(value) + ": \"" + name + "\" (" + path + ") is no resource of the game data";
            return false;
        }
        out = Reference(m_AssetsFileID, resource->second);
        return true;
    }

    // A script field that holds one class of engine object cannot take a resource of another: the
    // engine would load it as null.
    bool ResourceFitsField(const std::string& family, const std::string& name, const JsonValue& value,
                           std::string& error) const
    {
        std::string held;
        // The check applies to script fields whose class is known. Fields of engine components,
        // for which m_ScriptClass is empty, pass here, and so do families missing from
        // kResourceClasses below.
        if (m_ScriptClass.empty() || !m_Input.fieldClass || !m_Input.fieldClass(m_ScriptClass, m_Field, held))
            return true;
        const auto known = std::find_if(std::begin(kResourceClasses), std::end(kResourceClasses),
                                        [&](const auto& entry) { return family == entry.first; });
        if (known == std::end(kResourceClasses))
            return true;
        // A field may hold a base class of the resource's class, and "Object" takes any of them.
        // For a field holding Material, a Sounds member is an AudioClip, which does not derive
        // from Material, so it is refused.
        const int heldID = Object::StringToClassID(held);
        if (held == "Object" || (heldID > 0 && Object::IsDerivedFromClassID(Object::StringToClassID(known->second), heldID)))
            return true;
        error = Where(value) + ": the field \"" + m_Field + "\" of " + m_ScriptClass + " holds " + held + ", and \"" +
                name + "\" is " + known->second;
        return false;
    }

    static bool IsReference(const JsonValue& value)
    {
        // Only these exact shapes count, and for two members the order counts too: {"component":
        // ..., "class": ...} is a reference, while the same members the other way round are
        // written as a plain object. A field value that happens to be an object with the single
        // member "object", "transform" or "resource" is taken as a reference.
        if (value.GetKind() != JsonValue::kObject || value.GetMembers().empty())
            return false;
        const auto& members = value.GetMembers();
        const std::string& kind = members.front().first;
        if (members.size() == 2)
            return kind == "component" && members.back().first == "class";
        return members.size() == 1 && (kind == "object" || kind == "transform" || kind == "resource");
    }

    // The fields with every reference replaced by the file and path ID it resolves to.
    bool WriteFields(const JsonValue& value, std::string& out, std::string& error)
    {
        // This test comes before the one for objects, since a reference is itself an object and
        // would otherwise be written out member by member.
        if (IsReference(value))
        {
            std::string reference;
            if (!ResolveReference(value, reference, error))
                return false;
            out += reference;
            return true;
        }
        if (value.GetKind() == JsonValue::kArray)
        {
            out += '[';
            for (size_t i = 0; i < value.GetElements().size(); ++i)
            {
                out += i ? ", " : "";
                if (!WriteFields(value.GetElements()[i], out, error))
                    return false;
            }
            out += ']';
            return true;
        }
        if (value.GetKind() == JsonValue::kObject)
        {
            out += '{';
            for (size_t i = 0; i < value.GetMembers().size(); ++i)
            {
                out += (i ? ", " : "") + JsonQuote(value.GetMembers()[i].first) + ": ";
                if (!WriteFields(value.GetMembers()[i].second, out, error))
                    return false;
            }
            out += '}';
            return true;
        }
        // The parsed value is tested, not its text: a number such as 1e999 is too large for a
        // double and has no finite value to write.
        if (value.GetKind() == JsonValue::kNumber && !std::isfinite(value.GetDouble()))
        {
            error = Where(value) + ": " + value.GetNumberText() + " is not a finite number";
            return false;
        }
        // A whole number goes to the writer as an integer however it is written (1e2, 4.0), so
        // that an int field takes it; a float field reads the same value from either. A negative
        // zero keeps its text: a float field holds its sign.
        std::int64_t whole = 0;
        if (WholeNumber(value, whole) && !(whole == 0 && std::signbit(value.GetDouble())))
        {
            out += std::to_string(whole);
            return true;
        }
        WriteJson(value, out);
        return true;
    }

    // Each count of a wave runner's waves an integer of 0 to the cap, and their sum within its own.
    bool Fields(const JsonValue& component, int id, std::string& out, std::string& error)
    {
        // The entry is made before the test for "fields", so a component without any still has its
        // source line recorded.
        ComponentSource& source = m_Sources[id];
        source.where = Where(component);
        const JsonValue* fields = component.Find("fields");
        if (fields == nullptr)
            return true;
        if (fields->GetKind() != JsonValue::kObject)
        {
            error = Where(*fields) + ": \"fields\" is an object of field values";
            return false;
        }
        for (const auto& [name, value] : fields->GetMembers())
        {
            source.fields[name] = Where(value);
            // Each field starts with a comma because the caller's text already holds at least
            // m_GameObject.
            out += ", " + JsonQuote(name) + ": ";
            // The name of the outermost field stays in force for everything nested in it, so each
            // resource in a list is checked against the class the list field holds.
            m_Field = name;
            if (!WriteFields(value, out, error))
                return false;
        }
        return true;
    }

    // Adds one component (or two, for a mesh) to objects; their class IDs and path IDs to slots.
    bool Component(const JsonValue& component, Placed& placed, std::vector<std::pair<int, int>>& slots,
                   std::vector<std::string>& objects, std::string& error)
    {
        // Every component starts its fields with this link back to its object. The forms are tried
        // in the order script, mesh, class, and the first one present decides how the component is
        // read.
        const std::string owner = "\"m_GameObject\": " + Reference(0, placed.gameObject);
        if (component.GetKind() != JsonValue::kObject)
        {
            error = Where(component) + ": a component is {\"script\": ...}, {\"class\": ...} or {\"mesh\": ...}";
            return false;
        }
        if (const JsonValue* script = component.Find("script"))
        {
            int scriptID = 0;
            if (script->GetKind() != JsonValue::kString ||
                !Scripts().Find(script->GetString(), Where(*script), [this] { return NewID(); }, scriptID, error))
            {
                // A "script" that is not text skips the lookup and leaves error empty; a failed
                // lookup has already written its own message.
                if (error.empty())
                    error = Where(*script) + ": \"script\" names a class";
                return false;
            }
            const int id = NewID();
            std::string text = "{\"pathID\": " + std::to_string(id) + ", \"class\": \"MonoBehaviour\", \"fields\": {" +
                               owner + ", \"m_Enabled\": 1, \"m_Script\": " +
                               Reference(0, scriptID) + ", \"m_Name\": \"\"";
            // Set only while this script's fields are written, and cleared before the result is
            // tested, so that a failure cannot leave it behind. An engine component written next
            // must not have its fields checked against this script.
            m_ScriptClass = script->GetString();
            const bool written = Fields(component, id, text, error);
            m_ScriptClass.clear();
            // The rules see the component as the source wrote it, not the expanded text. The
            // object is added to the lists only after both its fields and the rules have passed.
            if (!written || !FollowsSceneRules(*m_Input.rules, script->GetString(), component,
                                               [this](const JsonValue& v) { return Where(v); }, m_Input.fieldKind,
                                               error))
                return false;
            objects.push_back(text + "}}");
            slots.emplace_back(kScriptBehaviourClassID, id);
            placed.components.emplace_back(script->GetString(), id);
            return true;
        }
        if (const JsonValue* mesh = component.Find("mesh"))
        {
            const bool known = mesh->GetKind() == JsonValue::kString &&
                               std::find_if(std::begin(kPrimitives), std::end(kPrimitives), [&](const char* p) {
                                   return mesh->GetString() == p;
                               }) != std::end(kPrimitives);
            const JsonValue* colour = component.Find("colour");
            double rgba[4] = {1, 1, 1, 1};
            // No colour means white. With a list of four, the loop stops at the first value that
            // is not a number from 0 to 1, so the list 1, 0.5, 2, 1 fails at its third.
            bool colourOk = colour == nullptr ||
                            (colour->GetKind() == JsonValue::kArray && colour->GetElements().size() == 4);
            for (size_t i = 0; colourOk && colour && i < 4; ++i)
            {
                const JsonValue& c = colour->GetElements()[i];
                colourOk = c.GetKind() == JsonValue::kNumber && c.GetDouble() >= 0 && c.GetDouble() <= 1;
                rgba[i] = colourOk ? c.GetDouble() : 0;
            }
            if (!known || !colourOk)
            {
                error = Where(*mesh) + ": a mesh is a primitive (Cube, Plane, Sphere, Cylinder, Capsule) with a "
                                       "\"colour\" of four numbers from 0 to 1";
                return false;
            }
            std::string materialName;
            if (const JsonValue* material = component.Find("material"))
            {
                if (material->GetKind() != JsonValue::kString ||
                    !ResolveName(*m_Input.names, "Materials", material->GetString(), false, Where(*material),
                                 materialName, error))
                {
                    if (error.empty())
                        error = Where(*material) + ": \"material\" is a Materials member";
                    return false;
                }
                // The reverse of the usual check: this name is what scripts look the material up
                // by, so a member whose text has the form of a resource path is refused.
                if (IsResourcePath(materialName))
                {
                    error = Where(*material) + ": \"" + material->GetString() + "\" is a resource path, not the name "
                            "of a mesh's material";
                    return false;
                }
            }
            const int shared = m_AssetsFileID;
            // Both IDs are drawn before the mesh and the material are asked for, which in a prefab
            // may take further numbers from the same count. The filter's ID comes directly before
            // the renderer's.
            const int filter = NewID(), renderer = NewID();
            objects.push_back("{\"pathID\": " + std::to_string(filter) + ", \"class\": \"MeshFilter\", \"fields\": {" +
                              owner + ", \"m_Mesh\": " + Reference(shared, m_Assets.Mesh(mesh->GetString())) + "}}");
            objects.push_back("{\"pathID\": " + std::to_string(renderer) + ", \"class\": \"MeshRenderer\", "
                              "\"fields\": {" + owner + ", \"m_Enabled\": 1, \"m_Materials\": [" +
                              Reference(shared, m_Assets.Colour(rgba, materialName)) + "]}}");
            slots.emplace_back(Object::StringToClassID("MeshFilter"), filter);
            slots.emplace_back(Object::StringToClassID("MeshRenderer"), renderer);
            placed.components.emplace_back("MeshFilter", filter);
            placed.components.emplace_back("MeshRenderer", renderer);
            return true;
        }
        const JsonValue* engineClass = component.Find("class");
        const int classID = engineClass && engineClass->GetKind() == JsonValue::kString
                                ? Object::StringToClassID(engineClass->GetString())
                                : -1;
        // Transform is refused because each object already has one from Declare, and the script
        // class because it needs "script" to name what it runs. Anything else must derive from
        // Component; an unknown name or a missing "class" fails the first test.
        if (classID <= 0 || classID == kTransformClassID || classID == kScriptBehaviourClassID ||
            !Object::IsDerivedFromClassID(classID, Object::StringToClassID("Component")))
        {
            error = Where(engineClass ? *engineClass : component) + ": \"" +
                    (engineClass && engineClass->GetKind() == JsonValue::kString ? engineClass->GetString() : "") +
                    "\" is no engine component class a scene may add";
            return false;
        }
        const int id = NewID();
        std::string text = "{\"pathID\": " + std::to_string(id) + ", \"class\": " + JsonQuote(engineClass->GetString()) +
                           ", \"fields\": {" + owner;
        if (!Fields(component, id, text, error))
            return false;
        objects.push_back(text + "}}");
        slots.emplace_back(classID, id);
        placed.components.emplace_back(engineClass->GetString(), id);
        return true;
    }

    // Writes the components first, then the object that lists them, then its transform. The
    // component list can be built only after the components have their IDs, and the order in the
    // text is free because objects refer to one another by path ID.
    bool Write(const JsonValue& entry, Placed& placed, std::vector<std::string>& objects, std::string& error)
    {
        static const double kZero[3] = {0, 0, 0}, kOne[3] = {1, 1, 1};
        double position[3], rotation[3], scale[3];
        if (!Vector(entry, "position", kZero, position, error) || !Vector(entry, "rotation", kZero, rotation, error) ||
            !Vector(entry, "scale", kOne, scale, error))
            return false;
        bool active = true;
        if (const JsonValue* value = entry.Find("active"))
        {
            if (value->GetKind() != JsonValue::kBool)
            {
                error = Where(*value) + ": \"active\" is true or false";
                return false;
            }
            active = value->GetBool();
        }
        // Objects of an asset file are live as soon as it loads, each by its own flag: a prefab
        // stays dormant (saved inactive throughout); the copies made of it come in active.
        if (m_Source.isPrefab && placed.parent < 0 && active)
        {
            error = Where(entry) + ": a prefab's root is saved \"active\": false (an asset's objects are live "
                                   "once it loads; copies of it come in active)";
            return false;
        }
        // "active" is true when it is left out, so a prefab's root has to say false in so many
        // words. Its other objects are made inactive here whatever they say, which also covers
        // scene objects taken in through "level".
        if (m_Source.isPrefab)
            active = false;
        std::string tag, layer = "0";
        if (const JsonValue* value = entry.Find("tag"))
        {
            std::string text;
            if (value->GetKind() != JsonValue::kString ||
                !ResolveName(*m_Input.names, "Tags", value->GetString(), false, Where(*value), text, error))
            {
                if (error.empty())
                    error = Where(*value) + ": \"tag\" is a Tags member";
                return false;
            }
            const auto user = std::find(m_Input.userTags.begin(), m_Input.userTags.end(), text);
            // A built-in tag wins over a user tag with the same text. 0xFFFFFFFF is the answer for
            // a text that is no built-in tag.
            const std::uint32_t builtin = StringToTag(text);
            if (builtin == 0xFFFFFFFFu && user == m_Input.userTags.end())
            {
                error = Where(*value) + ": the tag \"" + text + "\" is not among the settings' tags";
                return false;
            }
            // A user tag's number is its place in the list added to the first user number: the
            // third tag gives kFirstUserTag + 2. The order of userTags is thus part of the written
            // data.
            tag = std::to_string(builtin != 0xFFFFFFFFu ? builtin
                                                        : kFirstUserTag + std::uint32_t(user - m_Input.userTags.begin()));
        }
        if (const JsonValue* value = entry.Find("layer"))
        {
            // Layers are read through Find because ResolveName refuses integers. The member's
            // decimal text goes into the output as it stands; without "layer" the object is on
            // layer 0.
            const NamesTable::Member* found =
                value->GetKind() == JsonValue::kString ? m_Input.names->Find("Layers", value->GetString()) : nullptr;
            if (found == nullptr)
            {
                error = Where(*value) + ": \"layer\" is a Layers member of " + m_Input.names->GetSourceName();
                return false;
            }
            layer = found->text;
        }
        // The transform heads the list, followed by the components in source order. Each slot
        // pairs a class ID with a path ID.
        std::vector<std::pair<int, int>> slots = {{kTransformClassID, placed.transform}};
        if (const JsonValue* components = entry.Find("components"))
        {
            if (components->GetKind() != JsonValue::kArray)
            {
                error = Where(*components) + ": \"components\" is a list";
                return false;
            }
            for (const JsonValue& component : components->GetElements())
                if (!Component(component, placed, slots, objects, error))
                    return false;
        }
        std::ostringstream object;
        object << "{\"pathID\": " << placed.gameObject << ", \"class\": \"GameObject\", \"fields\": {\"m_Component\": [";
        for (size_t i = 0; i < slots.size(); ++i)
            object << (i ? ", " : "") << "{\"first\": " << slots[i].first << ", \"second\": "
                   << Reference(0, slots[i].second) << "}";
        object << "], \"m_Name\": " << JsonQuote(placed.name) << ", \"m_IsActive\": " << (active ? 1 : 0)
               << ", \"m_Layer\": " << layer;
        if (!tag.empty())
            object << ", \"m_Tag\": " << tag;
        object << "}}";
        objects.push_back(object.str());

        std::string transform = "{\"pathID\": " + std::to_string(placed.transform) +
                                ", \"class\": \"Transform\", \"fields\": {\"m_GameObject\": " +
                                Reference(0, placed.gameObject) +
                                ", \"m_LocalRotation\": " + RotationFromEuler(rotation[0], rotation[1], rotation[2]) +
                                ", \"m_LocalPosition\": {\"x\": " + Number(position[0]) + ", \"y\": " +
                                Number(position[1]) + ", \"z\": " + Number(position[2]) + "}, \"m_LocalScale\": "
                                "{\"x\": " + Number(scale[0]) + ", \"y\": " + Number(scale[1]) + ", \"z\": " +
                                Number(scale[2]) + "}";
        // Parent and child name each other, and both links come from the same step in Declare, so
        // they agree. Children keep the order in which the source lists them; a root has no
        // m_Father at all.
        if (placed.parent >= 0)
            transform += ", \"m_Father\": " + Reference(0, m_Objects[size_t(placed.parent)].transform);
        if (!placed.children.empty())
        {
            transform += ", \"m_Children\": [";
            for (size_t i = 0; i < placed.children.size(); ++i)
                transform += (i ? ", " : "") + Reference(0, m_Objects[size_t(placed.children[i])].transform);
            transform += "]";
        }
        objects.push_back(transform + "}}");
        return true;
    }

    const SceneExpansionInput& m_Input;
    SharedAssets& m_Assets;
    const SceneSource& m_Source;
    const std::map<std::string, int>& m_PrefabRoots;
    int m_AssetsFileID;
    int m_ReservedRootID;
    int m_NextLevelID;
    ScriptAssets m_OwnScripts;
    // In the order of the source's "objects"; parents, children, m_Keys and pending components all
    // refer to an object by its index here.
    std::vector<Placed> m_Objects;
    std::map<std::string, int> m_Keys;
    std::vector<PendingComponent> m_PendingComponents;
    ComponentSources m_Sources;
    // The script component and field being written, for the resource kind check.
    std::string m_ScriptClass;
    std::string m_Field;
};
// A prefab that holds a level: its own objects, then those of the scene file its "level" names,
// the scene's top objects placed under the prefab's root. Other prefabs are copied as they are.
bool ComposeLevelPrefab(const SceneSource& prefab, const std::vector<SceneSource>& scenes, SceneSource& composed,
                        std::string& error)
{
    // Works on a copy, so the loaded prefab keeps its own objects and NameLevelSceneFault can
    // still read its "level".
    composed = prefab;
    const JsonValue* level = prefab.document.Find("level");
    if (level == nullptr)
        return true;
    const auto scene = std::find_if(scenes.begin(), scenes.end(), [&](const SceneSource& candidate) {
        return level->GetKind() == JsonValue::kString && candidate.member == level->GetString();
    });
    if (scene == scenes.end())
    {
        error = prefab.file + " line " + std::to_string(level->GetLine()) +
                ": \"level\" is the Scenes member of one of the scene files";
        return false;
    }
    // The root is found by "name" or else "label", the same word that Declare will use as its key
    // and that the scene's objects need for their "parent".
    const JsonValue& root = prefab.document.Find("objects")->GetElements().front();
    const JsonValue* rootKey = root.GetKind() == JsonValue::kObject ? root.Find("name") : nullptr;
    if (rootKey == nullptr && root.GetKind() == JsonValue::kObject)
        rootKey = root.Find("label");
    if (rootKey == nullptr || rootKey->GetKind() != JsonValue::kString)
        return true;  // the prefab's own expansion reports its root
    // Line numbers in later messages may belong to either file, so both are named.
    composed.file = prefab.file + " (with " + scene->file + ")";
    for (auto& [key, value] : composed.document.GetMembers())
    {
        if (key != "objects")
            continue;
        // Each object is copied by value because its "parent" may be set, and the scene must stay
        // as it was for its own level. Objects that already have a parent keep it. The additions
        // follow the prefab's own objects, so the root is declared before them, as Declare
        // requires; a key used in both files is reported there as a duplicate.
        for (JsonValue object : scene->document.Find("objects")->GetElements())
        {
            if (object.GetKind() == JsonValue::kObject && object.Find("parent") == nullptr)
                object.Set("parent", JsonValue::String(rootKey->GetString()));
            value.Append(object);
        }
        break;
    }
    return true;
}

// A fault of the scene a level prefab takes in is named in the scene file, where it is mended,
// rather than under the prefab: the scene alone, expanded as its own level will be, names it so.
void NameLevelSceneFault(const SceneExpansionInput& input, const std::map<std::string, int>& prefabRoots,
                         const SceneSource& prefab, std::string& error)
{
    const JsonValue* level = prefab.document.Find("level");
    const auto scene = std::find_if(input.scenes->begin(), input.scenes->end(), [&](const SceneSource& candidate) {
        return level && level->GetKind() == JsonValue::kString && candidate.member == level->GetString();
    });
    if (scene == input.scenes->end())
        return;
    // The trial run writes into scratch output with its own count of IDs, so the meshes and
    // materials it makes are dropped with it. If the scene expands without fault, the prefab's
    // message stays.
    ExpandedScenes scratch;
    SharedAssets assets(input, scratch);
    FileExpansion alone(input, assets, *scene, prefabRoots, 1);
    std::vector<std::string> objects;
    std::string sceneError;
    if (!alone.Expand(objects, sceneError))
        error = sceneError;
}
} // namespace

bool LoadSceneSources(const std::string& contentFolder, std::vector<SceneSource>& scenes,
                      std::vector<SceneSource>& prefabs, std::string& error)
{
    // The scenes are read first, and a fault there leaves the prefabs unread.
    return LoadFolder(contentFolder + "/scenes", false, scenes, error) &&
           LoadFolder(contentFolder + "/prefabs", true, prefabs, error);
}

bool ExpandScenes(const SceneExpansionInput& input, ExpandedScenes& out, std::string& error)
{
    // One object for the whole run: prefabs and scenes that use the same primitive or colour get
    // the same asset. On failure out may already hold part of the result.
    SharedAssets assets(input, out);
    // Prefab roots get their IDs before any file is written, so that scenes and other prefabs may
    // name any prefab whatever the file order.
    std::map<std::string, int> prefabRoots;
    std::vector<int> reservedRoots;
    for (const SceneSource& prefab : *input.prefabs)
    {
        std::string path;
        const std::string where = prefab.file + " line " + std::to_string(prefab.document.Find("prefab")->GetLine());
        if (!ResolveName(*input.names, "Prefabs", prefab.member, true, where, path, error))
            return false;
        // Paths are compared in lower case, the same form in which references look them up, so two
        // prefabs cannot differ by case alone.
        if (prefabRoots.count(LowerCase(path)))
        {
            error = where + ": another prefab file already defines " + path;
            return false;
        }
        // Added once per prefab in input order, so reservedRoots[i] belongs to prefab i in the
        // loop below.
        reservedRoots.push_back(assets.NewID());
        prefabRoots[LowerCase(path)] = reservedRoots.back();
        out.resources.emplace(LowerCase(path), reservedRoots.back());
    }
    for (size_t i = 0; i < input.prefabs->size(); ++i)
    {
        SceneSource prefab;
        if (!ComposeLevelPrefab((*input.prefabs)[i], *input.scenes, prefab, error))
            return false;
        // Prefab objects are written into the assets file itself, so their references to assets
        // use file ID 0. Scenes below pass 1.
        FileExpansion expansion(input, assets, prefab, prefabRoots, 0, reservedRoots[i]);
        std::vector<std::string> objects;
        if (!expansion.Expand(objects, error))
        {
            NameLevelSceneFault(input, prefabRoots, (*input.prefabs)[i], error);
            return false;
        }
        // Added after Expand, by which time the meshes and materials this prefab was first to use
        // are already in the list.
        out.assetObjects.insert(out.assetObjects.end(), objects.begin(), objects.end());
        out.assetSources.insert(expansion.Sources().begin(), expansion.Sources().end());
    }
    // Complete at this point: scenes keep their script objects in their own level, so the loop
    // below adds none to the assets file.
    out.scripts = assets.Scripts().IDs();
    std::set<std::string> sceneNames;
    for (const SceneSource& scene : *input.scenes)
    {
        ExpandedLevel level;
        const std::string where = scene.file + " line " + std::to_string(scene.document.Find("scene")->GetLine());
        if (!ResolveName(*input.names, "Scenes", scene.member, false, where, level.sceneName, error))
            return false;
        // insert reports whether the name was new, so the test and the entry are one step. Names
        // that differ only in case count as the same scene.
        if (!sceneNames.insert(LowerCase(level.sceneName)).second)
        {
            error = where + ": another scene file already defines the scene " + level.sceneName;
            return false;
        }
        FileExpansion expansion(input, assets, scene, prefabRoots, 1);
        if (!expansion.Expand(level.objects, error))
            return false;
        level.scripts = expansion.Scripts().IDs();
        level.sources = expansion.Sources();
        // The member "First" always becomes level 0, whatever its file is called; the others
        // follow in input order. The resolved scene name plays no part in this.
        if (scene.member == "First")
            out.levels.insert(out.levels.begin(), std::move(level));
        else
            out.levels.push_back(std::move(level));
    }
    return true;
}
