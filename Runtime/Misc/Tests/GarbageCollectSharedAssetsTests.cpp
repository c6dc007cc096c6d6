#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Tests/LoaderTestSupport.h"
#include "Runtime/Misc/Tests/StackMark.h"
#include "Runtime/Mono/ScriptingGarbageCollectionHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Counts, in the scripting collection, what an earlier mark left; then marks below itself, as the
// collection and the rebuilt script instances leave their addresses behind.
class StackMarkingCollection : public ScriptingGarbageCollectionHook
{
public:
    explicit StackMarkingCollection(const StackMark& earlier) : m_Earlier(earlier) {}
    void CollectGarbage() override
    {
        m_EarlierMarkSeen = m_Earlier.MarkedLeft();
        m_Own.Mark();
    }

    const StackMark& m_Earlier;
    StackMark m_Own;
    size_t m_EarlierMarkSeen = 0;
};

class GarbageCollectSharedAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterLoaderTestClassesOnce();
        // "assets.assets": "a" -> "b"; "c" used by nothing; "d" held by the manager only.
        ASSERT_TRUE(WriteLoaderTestFile(m_Folder.File("assets.assets"),
                                        {{1, LoaderTestSceneObject::kClassID, {2}, "a"},
                                         {2, LoaderTestSceneObject::kClassID, {}, "b"},
                                         {3, LoaderTestSceneObject::kClassID, {}, "c"},
                                         {4, LoaderTestSceneObject::kClassID, {}, "d"}}));
        for (int local = 1; local <= 4; ++local)
            m_Assets.push_back(m_Folder.Manager().GetInstanceIDFromPathAndFileID("assets.assets", local));
        for (int id : m_Assets)
            ASSERT_NE(nullptr, LoadObjectByInstanceID(id));
    }
    void TearDown() override
    {
        GetManagerTable().managers[kTestManagerSlot] = nullptr;
    }

    bool IsLoaded(int instanceID) { return FindLoadedObject(instanceID) != nullptr; }

    bool IsFileOpen()
    {
        m_Folder.Manager().Lock();
        const bool open = m_Folder.Manager().IsSerializedFileOpen("assets.assets");
        m_Folder.Manager().Unlock();
        return open;
    }

    // A slot no other test of this executable fills.
    static const int kTestManagerSlot = ManagerTable::kHaloManager;
    LoaderDataFolder m_Folder;
    std::vector<int> m_Assets;
};

TEST_F(GarbageCollectSharedAssetsTest, OnlyWhatTheLevelTheManagersAndKeptObjectsReachSurvives)
{
    // A level game object whose component refers to "a" (which refers to "b").
    // (Linked directly: the component-requirement rules are not this test's business.)
    GameObject* level = static_cast<GameObject*>(Object::Produce(GameObject::GetClassIDStatic()));
    LoaderTestComponent* component =
        static_cast<LoaderTestComponent*>(Object::Produce(LoaderTestComponent::kClassID));
    level->AddComponentInternal(*component);
    component->m_Reference.SetInstanceID(m_Assets[0]);
    // A manager in the table refers to "d"; an object flagged to be kept has no reference at all.
    LoaderTestGlobalManager* manager =
        static_cast<LoaderTestGlobalManager*>(Object::Produce(LoaderTestGlobalManager::kClassID));
    manager->m_Reference.SetInstanceID(m_Assets[3]);
    GetManagerTable().managers[kTestManagerSlot] = manager;
    Object* kept = Object::Produce(LoaderTestSceneObject::kClassID);
    kept->SetHideFlags(4);
    const int keptID = kept->GetInstanceID();
    // An asset bundle is kept although nothing refers to it.
    if (Object::FindClassRTTI(AssetBundle::kClassID) == nullptr)
    {
        AssetBundle::RegisterClassInfo();
        Object::InitializeClassRegistry();
    }
    Object* bundle = Object::Produce(AssetBundle::kClassID);
    ASSERT_NE(nullptr, bundle);
    const int bundleID = bundle->GetInstanceID();
    const int loadedBefore = Object::FindObjectsDerivedFrom(0, nullptr);

    {
        ScopedLogCapture log;
        GarbageCollectSharedAssets(true);
        const std::string summary = "\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: " +
                                    std::to_string(loadedBefore - 1) + ".\n";
        EXPECT_NE(std::string::npos, log.ConsoleText().find(summary)) << log.ConsoleText();
    }
    EXPECT_TRUE(IsLoaded(m_Assets[0]));
    EXPECT_TRUE(IsLoaded(m_Assets[1]));
    EXPECT_FALSE(IsLoaded(m_Assets[2]));
    EXPECT_TRUE(IsLoaded(m_Assets[3]));
    EXPECT_TRUE(IsLoaded(keptID));
    EXPECT_TRUE(IsLoaded(bundleID));
    EXPECT_TRUE(IsLoaded(level->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(component->GetInstanceID()));
    EXPECT_FALSE(IsFileOpen());

    // The level is replaced: what only it used goes, and comes back from its file on demand.
    level->DeleteWithLoadedComponents();
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsLoaded(m_Assets[0]));
    EXPECT_FALSE(IsLoaded(m_Assets[1]));
    EXPECT_TRUE(IsLoaded(m_Assets[3]));
    LoaderTestSceneObject* reread = static_cast<LoaderTestSceneObject*>(LoadObjectByInstanceID(m_Assets[0]));
    ASSERT_NE(nullptr, reread);
    EXPECT_STREQ("a", reread->GetName());
    EXPECT_EQ(m_Assets[1], reread->m_Reference.GetInstanceID());

    Object::DestroyAndDelete(kept);
    Object::DestroyAndDelete(bundle);
    Object::DestroyAndDelete(manager);
}

// A weakened script instance kept alive by an address left on the stack would be kept in one run
// and rebuilt from its file in another: the collection starts from a clean stack below the pass,
// and the pass leaves none of its own script work for the next one.
TEST_F(GarbageCollectSharedAssetsTest, TheScriptCollectionSeesNoAddressesLeftOnTheStack)
{
    StackMark earlier;
    earlier.Mark();
    StackMarkingCollection collection(earlier);
    SetScriptingGarbageCollectionHook(&collection);
    GarbageCollectSharedAssets(true);
    const size_t ownLeft = collection.m_Own.MarkedLeft();
    SetScriptingGarbageCollectionHook(nullptr);

    if (!earlier.OnThreadStack() || !collection.m_Own.OnThreadStack())
        GTEST_SKIP() << "this build keeps locals off the thread's stack";
    EXPECT_EQ(0u, collection.m_EarlierMarkSeen) << "left by the calls before the pass";
    EXPECT_EQ(0u, ownLeft) << "left by the pass's own collection";
}

TEST_F(GarbageCollectSharedAssetsTest, TheUnloadOperationRunsThePassInItsMainThreadStep)
{
    PreloadManager& preloadManager = GetPreloadManager();
    UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsAsync();
    EXPECT_FALSE(operation->IsDone());
    preloadManager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    for (int id : m_Assets)
        EXPECT_FALSE(IsLoaded(id)) << id;
    operation->Release();
    DeletePreloadManager();
}
} // namespace
