/*
 * Finds assets by name in two separate stores. BuiltinResourceManager keeps a vector of rows that
 * is filled from the tables below, sorted, and then bisected by file name and class; the object is
 * resolved from the row's instance ID when asked for. ResourceManager keeps a multimap from path
 * to object reference, filled by Transfer and searched by lower-cased path. The engine classes
 * have to be registered before the built-in rows, since class names are turned into IDs as each
 * row is added.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include <utility>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

const char* const kBuiltinResourcesPath = "Library/vemta default resources";

namespace
{
enum { kTexture2DClassID = 28 };

// GetBuiltinResource bisects with this same comparison, so the vector has to be sorted by it and
// by nothing else. The class separates equal names: Arial.ttf has a material, a texture and a font
// row, which sort as 21, 28, 128.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    if (a.name != b.name)
        return a.name < b.name;
    return a.classID < b.classID;
}

// The local ID identifies the object inside the built-in resources file and must match that file;
// gaps such as 17 to 19 do no harm, as the code here does not index by it. The name is a lookup
// key compared exactly, with its case, spaces and folder prefix.
struct BuiltinRow
{
    int localID;
    const char* name;
};

const BuiltinRow kBuiltinShaders[] = {
    {1, "Normal-DiffuseFast.shader"}, {2, "Normal-Bumped.shader"}, {3, "Normal-Glossy.shader"},
    {4, "Normal-BumpSpec.shader"}, {5, "Normal-DiffuseDetail.shader"}, {6, "Normal-VertexLit.shader"},
    {7, "Normal-Diffuse.shader"}, {8, "Normal-Parallax.shader"}, {9, "Normal-ParallaxSpec.shader"},
    {10, "Illumin-Diffuse.shader"}, {11, "Illumin-Bumped.shader"}, {12, "Illumin-Glossy.shader"},
    {13, "Illumin-BumpSpec.shader"}, {14, "Illumin-VertexLit.shader"}, {15, "Illumin-Parallax.shader"},
    {16, "Illumin-ParallaxSpec.shader"}, {20, "Reflect-Diffuse.shader"}, {21, "Reflect-Bumped.shader"},
    {22, "Reflect-Glossy.shader"}, {23, "Reflect-BumpSpec.shader"}, {24, "Reflect-VertexLit.shader"},
    {25, "Reflect-BumpNolight.shader"}, {26, "Reflect-BumpVertexLit.shader"}, {27, "Reflect-Parallax.shader"},
    {28, "Reflect-ParallaxSpec.shader"}, {30, "Alpha-Diffuse.shader"}, {31, "Alpha-Bumped.shader"},
    {32, "Alpha-Glossy.shader"}, {33, "Alpha-BumpSpec.shader"}, {34, "Alpha-VertexLit.shader"},
    {35, "Alpha-Parallax.shader"}, {36, "Alpha-ParallaxSpec.shader"}, {50, "AlphaTest-VertexLit.shader"},
    {51, "AlphaTest-Diffuse.shader"}, {52, "AlphaTest-Bumped.shader"}, {53, "AlphaTest-Glossy.shader"},
    {54, "AlphaTest-BumpSpec.shader"}, {60, "Shadow-ScreenBlur.shader"}, {61, "Camera-DepthTexture.shader"},
    {62, "Camera-DepthNormalTexture.shader"}, {63, "Internal-PrePassLighting.shader"},
    {64, "Internal-PrePassCollectShadows.shader"}, {65, "Internal-CombineDepthNormals.shader"},
    {66, "Internal-BlitCopy.shader"}, {100, "Decal.shader"}, {101, "Flare.shader"},
    {102, "Internal-Flare.shader"}, {103, "skybox cubed.shader"}, {104, "skybox.shader"},
    {105, "Internal-Halo.shader"}, {200, "Particle Add.shader"}, {201, "Particle AddMultiply.shader"},
    {202, "Particle AddSmooth.shader"}, {203, "Particle Alpha Blend.shader"}, {205, "Particle Multiply.shader"},
    {206, "Particle MultiplyDouble.shader"}, {207, "Particle Premultiply Blend.shader"},
    {208, "Particle VertexLit Blended.shader"}, {9000, "Internal-GUITextureClip.shader"},
    {9001, "Internal-GUITextureClipText.shader"}, {9002, "Internal-GUITexture.shader"},
    {9003, "Internal-GUITextureBlit.shader"}, {10101, "Font.shader"},
};

const BuiltinRow kBuiltinTextures[] = {
    {10001, "Soft.psd"}, {10103, "Arial.ttf"}, {10300, "Default-Particle.psd"}, {10401, "EscToExit_back.png"},
    {10402, "EscToExit_text.png"}, {11001, "GameSkin/box.png"}, {11002, "GameSkin/button active.png"},
    {11003, "GameSkin/button hover.png"}, {11004, "GameSkin/button on hover.png"},
    {11005, "GameSkin/button on.png"}, {11006, "GameSkin/button.png"},
    {11007, "GameSkin/horizontal scrollbar thumb.png"}, {11008, "GameSkin/horizontal scrollbar.png"},
    {11009, "GameSkin/horizontalslider.png"}, {11010, "GameSkin/slider thumb active.png"},
    {11011, "GameSkin/slider thumb.png"}, {11012, "GameSkin/slidert humb hover.png"},
    {11013, "GameSkin/toggle active.png"}, {11014, "GameSkin/toggle hover.png"},
    {11015, "GameSkin/toggle on hover.png"}, {11016, "GameSkin/toggle on.png"},
    {11017, "GameSkin/toggle on active.png"}, {11018, "GameSkin/toggle.png"},
    {11019, "GameSkin/vertical scrollbar thumb.png"}, {11020, "GameSkin/vertical scrollbar.png"},
    {11021, "GameSkin/verticalslider.png"}, {11022, "GameSkin/window on.png"}, {11023, "GameSkin/window.png"},
    {11024, "GameSkin/textfield.png"}, {11025, "GameSkin/textfield on.png"},
    {11026, "GameSkin/textfield hover.png"},
};

const BuiltinRow kBuiltinMaterials[] = {
    {10100, "Arial.ttf"}, {10301, "Default-Particle.mat"}, {10302, "Default-Diffuse.mat"},
};

const BuiltinRow kBuiltinFonts[] = {{10102, "Arial.ttf"}};

const BuiltinRow kBuiltinMeshes[] = {
    {10200, "Sphere.fbx"}, {10202, "Cube.fbx"}, {10203, "Cylinder.fbx"}, {10204, "Plane.fbx"},
    {10205, "Capsule.fbx"}, {10206, "New-Cylinder.fbx"}, {10207, "New-Sphere.fbx"}, {10208, "New-Capsule.fbx"},
    {10209, "New-Plane.fbx"},
};

const BuiltinRow kBuiltinMonoBehaviours[] = {{11000, "GameSkin/GameSkin.guiskin"}};

const BuiltinRow kBuiltinMonoScripts[] = {
    {12000, "Terrain"}, {12001, "GUISkin"}, {13003, "GraphBehaviour"}, {13004, "TriggerDummy"},
};

template <size_t N>
void RegisterRows(const BuiltinRow (&rows)[N], const char* className)
{
    for (const BuiltinRow& row : rows)
        RegisterBuiltinResource(row.localID, row.name, className);
}
}

// ---------------------------------------------------------------------------------------------
// Built-in resources

void BuiltinResourceManager::RegisterResource(int localID, const std::string& name, const std::string& className)
{
    PersistentManager* persistentManager = GetPersistentManager();
    Resource resource;
    resource.name = name;
    resource.classID = Object::StringToClassID(className);
    resource.localID = localID;
    // The path is used right here to reserve the ID, so SetResourcePath has to come before the
    // first row; a later change does not touch rows already added. With no persistent manager the
    // row still goes in, with ID 0.
    resource.instanceID =
        persistentManager != nullptr ? persistentManager->GetInstanceIDFromPathAndFileID(m_ResourcePath, localID) : 0;
    m_Resources.push_back(resource);
}

void BuiltinResourceManager::SortResources()
{
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

void BuiltinResourceManager::ProvideResource(const std::string& name, Object& object)
{
    const int classID = object.GetClassID();
    // Drops the rows with this name and exact class first, as the search would otherwise have two
    // candidates and might return the old one. The new row gets local ID 0 because its object does
    // not come from the file.
    m_Resources.erase(std::remove_if(m_Resources.begin(), m_Resources.end(),
                                     [&](const Resource& r) { return r.name == name && r.classID == classID; }),
                      m_Resources.end());
    m_Resources.push_back(Resource{name, classID, 0, object.GetInstanceID()});
    // Sorted at once, unlike in RegisterResource, so the object can be looked up as soon as this
    // returns.
    SortResources();
}

Object* BuiltinResourceManager::GetBuiltinResource(int classID, const std::string& name, bool reportMissing)
{
    Resource key;
    key.name = name;
    key.classID = classID;
    // lower_bound gives the first row not below the key, which may be the end or a different
    // asset, so both parts of the key are checked afterwards. The class must be the registered
    // one, not a base: asking for Soft.psd as Texture, 27, lands on its Texture2D row, 28, and
    // returns null.
    std::vector<Resource>::const_iterator found =
        std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    if (found == m_Resources.end() || found->name != name || found->classID != classID)
        return nullptr;

    // Resolved as a plain Object, with the requested class tested on the next line, so a wrong
    // class and a missing object end in the same error.
    Object* object = ResolveInstanceIDAs(found->instanceID, Object::GetClassIDStatic());
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    if (reportMissing)
        ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager manager;
    return manager;
}

void RegisterBuiltinResource(int localID, const char* name, const char* className)
{
    GetBuiltinResourceManager().RegisterResource(localID, name, className);
}

void RegisterBuiltinShader(int localID, const char* name)
{
    RegisterBuiltinResource(localID, name, "Shader");
}

void InitializeBuiltinResources()
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    // Clearing makes a repeated call start afresh, and it also discards rows added by
    // ProvideResource. The path is set before the rows, which read it, and the sort comes last
    // because lookups bisect.
    manager.Clear();
    manager.SetResourcePath(kBuiltinResourcesPath);
    for (const BuiltinRow& row : kBuiltinShaders)
        RegisterBuiltinShader(row.localID, row.name);
    RegisterRows(kBuiltinTextures, "Texture2D");
    RegisterRows(kBuiltinMaterials, "Material");
    RegisterRows(kBuiltinFonts, "Font");
    RegisterRows(kBuiltinMeshes, "Mesh");
    RegisterRows(kBuiltinMonoBehaviours, "MonoBehaviour");
    RegisterRows(kBuiltinMonoScripts, "MonoScript");
    manager.SortResources();
}

Object* GetBuiltinTexture(const std::string& name)
{
    // The class picks the row when names collide: Arial.ttf gives texture row 10103 here, not
    // material 10100 or font 10102.
    return GetBuiltinResourceManager().GetBuiltinResource(kTexture2DClassID, name);
}

// ---------------------------------------------------------------------------------------------
// ResourceManager

ResourceManager::~ResourceManager() {}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // Just the query is lower-cased, so a stored key with a capital letter would not be found. An
    // unknown path gives two equal iterators, an empty range.
    return m_Container.equal_range(ToLowerString(path));
}

Object* ResourceManager::FindResourceByPath(const std::string& path, int classID) const
{
    Range range = GetPathRange(path);
    for (Container::const_iterator it = range.first; it != range.second; ++it)
    {
        // A reference that does not resolve is passed over, so a later entry of the same path can
        // still match.
        Object* object = it->second.Resolve();
        if (object == nullptr)
            continue;
        // The object itself is tried before its components. Asking for a Camera, 20, on a path
        // with a texture and then a game object skips the texture and returns the game object's
        // Camera, if it has one.
        if (object->IsDerivedFrom(classID))
            return object;
        if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        {
            if (Component* component = static_cast<GameObject*>(object)->QueryComponentByClassID(classID))
                return component;
        }
    }
    return nullptr;
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerFromTable(ManagerTable::kResourceManager));
}

ResourceManager& GetResourceManager()
{
    // Dereferences without a test; use GetResourceManagerPtr where the manager may not exist.
    return *GetResourceManagerPtr();
}

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Stored as a map of pairs; several entries may share a path, and equal paths keep their order.
    std::vector<std::pair<std::string, PPtr<Object>>> entries;
    if (!transfer.IsReading())
        entries.assign(m_Container.begin(), m_Container.end());
    transfer.TransferWithTypeString(entries, "m_Container", "map");
    // A remap pass works on the temporary list, so its result has to be copied back as well, or
    // the remapped references would be lost with the vector. A plain write leaves the container
    // alone.
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        m_Container.clear();
        for (const std::pair<std::string, PPtr<Object>>& entry : entries)
            m_Container.insert(entry);
    }
}

IMPLEMENT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)
