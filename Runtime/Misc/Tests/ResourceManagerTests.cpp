/*
 * Covers three ways of finding objects by name: the fixed table of built-in resources, the
 * ResourceManager's path container and an AssetBundle's tables. Objects are made in memory and
 * found through their instance IDs, so no asset has to be loaded for them. The built-in table
 * matches names exactly, while the path container ignores case. A built-in row whose object does
 * not resolve is logged, whereas a name without a row is not. Each fixture destroys the objects
 * its tests create.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PrimitiveCreationHooks.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// The shared ending of the load errors, so a test can count them whatever resource they name.
const char* const kLoadError = "could not be loaded from the resource file!";

class BuiltinResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSettingsTestClassesOnce();
        // The table's rows carry instance IDs from the persistent manager, so the manager has to
        // exist before the table is filled.
        persistentManager.reset(new PathNamePersistentManager(0, 2));
        InitializeBuiltinResources();
    }
    void TearDown() override
    {
        for (Object* object : objects)
            Object::DestroyAndDelete(object);
        GetBuiltinResourceManager().Clear();
        persistentManager.reset();
    }

    // The object the built-in file would give for the row, made in place of loading it.
    Object* Provide(int classID, const std::string& name, int localID)
    {
        // This is the ID the table holds for the same local ID, so a lookup meets this object as
        // if it had been loaded. A caller may pass a class that differs from the row's to imitate
        // a mistyped object.
        const int instanceID = persistentManager->GetInstanceIDFromPathAndFileID(kBuiltinResourcesPath, localID);
        Object* object = Object::Produce(classID, instanceID);
        object->SetName(name.c_str());
        objects.push_back(object);
        return object;
    }

    std::unique_ptr<PathNamePersistentManager> persistentManager;
    std::vector<Object*> objects;
};

class ResourceManagerTest : public ::testing::Test
{
protected:
    ResourceManagerTest() : manager(ManagerTable::kResourceManager)
    {
        InitializeMessageIdentifiers();
        InitializeMessageHandlers();
    }
    ~ResourceManagerTest() override
    {
        for (Object* object : objects)
        {
            // The transform of a game object is not listed in objects, so it has to go together
            // with its owner; other objects are deleted singly.
            if (object->IsDerivedFrom(GameObject::kClassID))
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
            else
                Object::DestroyAndDelete(object);
        }
    }

    Object* MakeAsset(int classID)
    {
        Object* object = Object::Produce(classID);
        objects.push_back(object);
        return object;
    }
    // A game object with a transform, put together directly (the component rules are not needed).
    GameObject& MakeGameObject()
    {
        GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID));
        go->AddComponentInternal(*static_cast<Component*>(Object::Produce(Transform::kClassID)));
        objects.push_back(go);
        return *go;
    }
    // Writes the container as a count, then a path and a reference for each pair. A reference
    // takes two ints: the instance ID and a zero.
    void Load(const std::vector<std::pair<std::string, int>>& entries)
    {
        SerializedBytes data;
        data.Int(static_cast<std::int32_t>(entries.size()));
        for (const std::pair<std::string, int>& entry : entries)
            data.String(entry.first).Int(entry.second).Int(0);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(ReadObjectFromVector(*manager, data.bytes));
    }

    ScopedManager<ResourceManager> manager;
    std::vector<Object*> objects;
};
}

// The class ID breaks ties because one name can have several rows, as Arial.ttf does.
TEST_F(BuiltinResourcesTest, TableHoldsEveryRowSortedByNameAndClass)
{
    const std::vector<BuiltinResourceManager::Resource>& rows = GetBuiltinResourceManager().GetResources();
    EXPECT_EQ(112u, rows.size());
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const BuiltinResourceManager::Resource& a,
                                                            const BuiltinResourceManager::Resource& b) {
        return a.name != b.name ? a.name < b.name : a.classID < b.classID;
    }));
    bool foundOddName = false;
    for (const BuiltinResourceManager::Resource& row : rows)
    {
        // The instance IDs are reserved for the built-in file, whatever case its name is asked in.
        EXPECT_EQ(persistentManager->GetInstanceIDFromPathAndFileID("library/vemta default resources", row.localID),
                  row.instanceID)
            << row.name;
        // The name is compared exactly as spelled, with the space where it stands; its row must be
        // a texture with local ID 11012.
        if (row.name == "GameSkin/slidert humb hover.png")
            foundOddName = row.classID == kTexture2DStandInClassID && row.localID == 11012;
    }
    EXPECT_TRUE(foundOddName);
}

// Three rows share the name Arial.ttf and differ in class and local ID: 10102 for the font, 10100
// for the material and 10103 for the texture.
TEST_F(BuiltinResourcesTest, NameAndClassTogetherSelectTheResource)
{
    Object* font = Provide(kFontStandInClassID, "Arial.ttf", 10102);
    Object* material = Provide(Material::kClassID, "Arial.ttf", 10100);
    Object* texture = Provide(kTexture2DStandInClassID, "Arial.ttf", 10103);
    ScopedLogCapture log;
    EXPECT_EQ(font, GetBuiltinResourceManager().GetBuiltinResource(kFontStandInClassID, "Arial.ttf"));
    EXPECT_EQ(material, GetBuiltinResourceManager().GetBuiltinResource(Material::kClassID, "Arial.ttf"));
    EXPECT_EQ(texture, GetBuiltinTexture("Arial.ttf"));
    EXPECT_EQ(0u, log.Count());
}

TEST_F(BuiltinResourcesTest, RowsThatAreNotThereAnswerNullQuietly)
{
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, GetBuiltinTexture("Nothing.png"));
    EXPECT_EQ(nullptr, GetBuiltinResourceManager().GetBuiltinResource(kFontStandInClassID, "Soft.psd"));
    EXPECT_EQ(nullptr, GetBuiltinTexture("arial.ttf"));
    EXPECT_EQ(0u, log.CountContaining(kLoadError));
}

// Here the rows exist but their objects do not resolve. Each failure gives null and one error that
// names the resource.
TEST_F(BuiltinResourcesTest, MissingOrMistypedObjectsAreReported)
{
    // Soft.psd's object is a material instead of a texture; Default-Particle.psd is not there at all.
    Provide(Material::kClassID, "Soft.psd", 10001);
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, GetBuiltinTexture("Soft.psd"));
    EXPECT_EQ(1u, log.CountContaining("The resource Soft.psd could not be loaded from the resource file!"));
    EXPECT_EQ(nullptr, GetBuiltinTexture("Default-Particle.psd"));
    EXPECT_EQ(1u, log.CountContaining("The resource Default-Particle.psd could not be loaded from the resource file!"));
}

// The hooks answer with instance IDs, so 0 takes the place of null.
TEST_F(BuiltinResourcesTest, PrimitiveCreationFindsItsMeshAndMaterialInTheTable)
{
    Object* cube = Provide(Mesh::kClassID, "Cube.fbx", 10202);
    Object* material = Provide(Material::kClassID, "Default-Diffuse.mat", 10302);
    PrimitiveCreationHooks& hooks = GetPrimitiveCreationHooks();
    ScopedLogCapture log;
    EXPECT_EQ(cube->GetInstanceID(), hooks.GetBuiltinResource(Mesh::kClassID, "Cube.fbx"));
    EXPECT_EQ(material->GetInstanceID(), hooks.GetBuiltinResource(Material::kClassID, "Default-Diffuse.mat"));
    // No row, and a row whose object the file lacks (reported by the table).
    EXPECT_EQ(0, hooks.GetBuiltinResource(Mesh::kClassID, "Torus.fbx"));
    EXPECT_EQ(0, hooks.GetBuiltinResource(Mesh::kClassID, "New-Plane.fbx"));
    // The one message comes from New-Plane.fbx; Torus.fbx has no row and stays quiet.
    EXPECT_EQ(1u, log.Count());
}

// Entries of a path are tried in file order until one fits the asked class. For ui/icon the game
// object comes first but has no texture component, so a texture request passes on to the second
// entry; a font request runs out of entries and gives null.
TEST_F(ResourceManagerTest, PathsMatchInAnyCaseAndEntriesResolveByType)
{
    GameObject& icon = MakeGameObject();
    Object* texture = MakeAsset(kTexture2DStandInClassID);
    Object* material = MakeAsset(Material::kClassID);
    Load({{"ui/icon", icon.GetInstanceID()}, {"ui/icon", texture->GetInstanceID()},
          {"ui/missing", 999999}, {"ui/missing", material->GetInstanceID()}});

    EXPECT_EQ(texture, manager->FindResourceByPath("UI/Icon", kTexture2DStandInClassID));
    // The game object gives its component of the asked type.
    EXPECT_EQ(icon.QueryComponent<Transform>(), manager->FindResourceByPath("ui/ICON", Transform::kClassID));
    EXPECT_EQ(&icon, manager->FindResourceByPath("ui/icon", GameObject::kClassID));
    EXPECT_EQ(nullptr, manager->FindResourceByPath("ui/icon", kFontStandInClassID));
    // An entry that does not resolve is passed over.
    EXPECT_EQ(material, manager->FindResourceByPath("UI/MISSING", NamedObject::kClassID));
    EXPECT_EQ(nullptr, manager->FindResourceByPath("ui", NamedObject::kClassID));

    ResourceManager::Range range = manager->GetPathRange("Ui/Icon");
    // Asserted so that range.first is known to point at an entry before it is dereferenced below.
    ASSERT_EQ(2, std::distance(range.first, range.second));
    // Equal paths keep their order in the file.
    EXPECT_EQ(icon.GetInstanceID(), range.first->second.GetInstanceID());
}

// The two entries under the path a list b's reference before a's, and the last entry is a null
// reference. Equal bytes after writing show that duplicates keep their order and that null entries
// are not dropped.
TEST_F(ResourceManagerTest, ContainerIsWrittenAsAMapOfPairs)
{
    Object* a = MakeAsset(kTexture2DStandInClassID);
    Object* b = MakeAsset(Material::kClassID);
    SerializedBytes data;
    data.Int(3).String("a").Int(b->GetInstanceID()).Int(0).String("a").Int(a->GetInstanceID()).Int(0);
    data.String("b").Int(0).Int(0);
    ASSERT_TRUE(ReadObjectFromVector(*manager, data.bytes));
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*manager, written));
    EXPECT_EQ(data.bytes, written);
    EXPECT_TRUE(manager->SkipsReferenceTracing());

    TypeTree tree;
    GenerateTypeTree(*manager, tree);
    EXPECT_EQ("ResourceManager", tree.m_Type);
    const TypeTree& container = tree.m_Children.front();
    EXPECT_EQ("m_Container", container.m_Name);
    EXPECT_EQ("map", container.m_Type);
    // The map's child is an array whose last child describes one element, hence the two steps down
    // to the pair.
    const TypeTree& pair = container.m_Children.front().m_Children.back();
    EXPECT_EQ("pair", pair.m_Type);
    EXPECT_EQ("string", pair.m_Children.front().m_Type);
    EXPECT_EQ("PPtr<Object>", pair.m_Children.back().m_Type);
}

// Each asset entry names a slice of the preload table by start and length. The first rock covers
// entry 0, the second covers entry 1, and the main asset, with start 0 and length 2, covers both.
TEST_F(ResourceManagerTest, AssetBundleReadsItsTablesAndWritesThemBack)
{
    Object* texture = MakeAsset(kTexture2DStandInClassID);
    Object* material = MakeAsset(Material::kClassID);
    AssetBundle* bundle = static_cast<AssetBundle*>(MakeAsset(AssetBundle::kClassID));
    // Checked before reading, so the flag comes from creation and not from the bytes.
    EXPECT_EQ(static_cast<std::uint32_t>(Object::kDontUnloadUnusedAsset), bundle->GetHideFlags());

    SerializedBytes data;
    data.String("level assets");
    data.Int(2).Int(texture->GetInstanceID()).Int(0).Int(material->GetInstanceID()).Int(0);
    data.Int(2);
    // Key, preload start, preload length, then the asset as an instance ID and a zero.
    data.String("rock").Int(0).Int(1).Int(texture->GetInstanceID()).Int(0);
    data.String("rock").Int(1).Int(1).Int(material->GetInstanceID()).Int(0);
    // The main asset has the same fields but no key, as it stands outside the container.
    data.Int(0).Int(2).Int(texture->GetInstanceID()).Int(0);
    ASSERT_TRUE(ReadObjectFromVector(*bundle, data.bytes));

    EXPECT_STREQ("level assets", bundle->GetName());
    ASSERT_EQ(2u, bundle->GetPreloadTable().size());
    EXPECT_EQ(material, bundle->GetPreloadTable()[1].Resolve());
    ASSERT_EQ(2u, bundle->GetContainer().count("rock"));
    // Both keys are equal, so the second element is the one stored second, with preload index 1.
    AssetBundle::Container::const_iterator second = std::next(bundle->GetContainer().begin());
    EXPECT_EQ(1, second->second.preloadIndex);
    EXPECT_EQ(material, second->second.asset.Resolve());
    EXPECT_EQ(2, bundle->GetMainAsset().preloadSize);
    EXPECT_EQ(texture, bundle->GetMainAsset().asset.Resolve());

    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*bundle, written));
    EXPECT_EQ(data.bytes, written);

    TypeTree tree;
    GenerateTypeTree(*bundle, tree);
    EXPECT_EQ(2, tree.m_Version);
    const char* names[] = {"m_Name", "m_PreloadTable", "m_Container", "m_MainAsset"};
    // Asserted before the loop, which would otherwise run past names if there were more children.
    ASSERT_EQ(4u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(names[i++], child.m_Name);
    EXPECT_EQ("AssetInfo", tree.m_Children.back().m_Type);
}
