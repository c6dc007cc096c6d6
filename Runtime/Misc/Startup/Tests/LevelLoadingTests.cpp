// Level loads after a full start-up: replacing loads by name and by index with kept objects, the
// delayed calls that wait for a level load, additive loads with their lightmaps, and loads that
// must leave the current level alone.

#include <gtest/gtest.h>

#include <map>

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Startup/Tests/StartupTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Runs of CountLevelCall. ReplacingLoadScenario sets it back to zero just before its load, so the
// count checked afterwards covers the load alone.
int gLevelCallsRun = 0;
// Has the signature CallDelayed expects; both arguments are ignored, since the number of runs is
// what the scenario checks.
void CountLevelCall(Object*, void*)
{
    ++gLevelCallsRun;
}

// What a script's level load does: resolve the level, queue its operation, and (here) wait.
bool LoadLevel(const std::string& name, int index, bool additive)
{
    std::string levelPath;
    std::string sharedPath;
    int resolved = -1;
    // A level that does not resolve ends here, before an operation is queued. True therefore means
    // that the level was resolved and its operation waited for, not that it loaded:
    // FailedLoadScenario gets true for a corrupt file.
    if (!LoadLevelByIndex(name, index, levelPath, sharedPath, resolved))
        return false;
    PreloadLevelOperation* operation = LoadLevelAsync(
        levelPath, sharedPath, resolved,
        additive ? PreloadLevelOperation::kLoadAdditiveLevel : PreloadLevelOperation::kLoadLevel, false);
    // The scenarios look for objects and messages as soon as this helper returns, so the load has
    // to be over by then.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The reference that LoadLevelAsync handed out is given up here, after the wait; the operation
    // must not be touched afterwards. DamagedLevelScenario, which reads the operation's state,
    // queues its own instead of calling this helper.
    operation->Release();
    return true;
}

// One way of asking for a level: a name with index -1, or an empty name with an index.
struct LevelRequest
{
    const char* name;
    int index;
};

// Scenarios are passed as plain functions without arguments, so the test leaves the request here
// before it starts one. It points into an array local to the test, which has to outlive the run.
const LevelRequest* gRequest = nullptr;

// Records the particle and renderer steps of a load among the player's messages, to show their
// place and count.
class ReseedRecorder : public RenderPlayerLoopHooks
{
public:
    // The hooks hold a bare pointer to this object from here until the destructor clears it. The
    // destructor sets null instead of an earlier recorder, so two recorders must not be alive at
    // once.
    ReseedRecorder() { SetRenderPlayerLoopHooks(this); }
    ~ReseedRecorder() override { SetRenderPlayerLoopHooks(nullptr); }
    // The steps go into the same list as the messages of the recording game objects, so one
    // comparison of that list checks order and count of both.
    void ReseedParticleRandomGenerators() override { GetStartupMessages().push_back("ReseedParticleRandomGenerators"); }
    void UpdateAllParticleEmitters() override { GetStartupMessages().push_back("UpdateAllParticleEmitters"); }
    void ProcessPendingRendererUpdates() override { GetStartupMessages().push_back("ProcessPendingRendererUpdates"); }
};

void ReplacingLoadScenario()
{
    const LevelRequest& request = *gRequest;
    {
        PlayerSession session;
        ASSERT_TRUE(session.Start());
        GameObject& kept = CreateRecordingGameObject("Kept");
        MarkDontDestroyOnLoad(&kept);
        // Made at run time like the kept object but not marked, so it has to go with the old
        // level.
        CreateRecordingGameObject("Dropped");
        // Queued before the load and aimed at the kept object, so its target is still there once
        // the new level has loaded.
        GetDelayedCallManager().CallDelayed(&CountLevelCall, PPtr<Object>(&kept), 0.0f, nullptr, 0.0f, nullptr, 16);

        gLevelCallsRun = 0;
        // Installed after Start, so hook calls made by the start-up do not enter the list compared
        // below. Declared after the session, it is also destroyed first, which removes the hooks
        // before the session ends.
        ReseedRecorder reseed;
        ASSERT_TRUE(LoadLevel(request.name, request.index, false));

        EXPECT_EQ(nullptr, FindGameObjectByName("Title Object"));
        EXPECT_EQ(nullptr, FindGameObjectByName("Dropped"));
        GameObject* arena = FindGameObjectByName("Arena Object");
        ASSERT_NE(nullptr, arena);
        EXPECT_TRUE(arena->IsActive());
        // Compares addresses, not just names: the very object must survive, not a copy of it. The
        // assertion stops the scenario before the reference is used if the object is gone.
        ASSERT_EQ(&kept, FindGameObjectByName("Kept"));
        EXPECT_TRUE(kept.IsActive());
        // Hide flag 4 protected it during the load only.
        EXPECT_EQ(0u, kept.GetHideFlags() & Object::kDontUnloadUnusedAsset);
        // The emitters and pending renderers run once while the level's objects are integrated;
        // re-activated before the message, which carries the level index; the particle generators
        // restart after it.
        EXPECT_EQ((std::vector<std::string>{"UpdateAllParticleEmitters", "ProcessPendingRendererUpdates",
                                            "OnLevelWasLoaded 1 active", "ReseedParticleRandomGenerators"}),
                  GetStartupMessages());
        // Exactly one run: zero would mean the load dropped the waiting call, two that it was run
        // again.
        EXPECT_EQ(1, gLevelCallsRun);
        // Index and name come from the build list, not from the request: asking for "arena" with
        // -1 must also end with index 1 and the name "Arena".
        EXPECT_EQ(1, GetLoadedLevelIndex());
        EXPECT_EQ("Arena", GetLoadedLevelName());
        // The new level's own per-level managers fill the table.
        LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        ASSERT_NE(nullptr, lightmaps);
        // The main data has two lightmaps by default and this level has one, so a count of 1 tells
        // replaced settings from kept ones (2) and merged ones (3).
        EXPECT_EQ(1u, lightmaps->GetLightmaps().size());
        EXPECT_EQ("", ValidateManagerTable());
    }
}

TEST(LevelLoadingTest, ReplacingLoadByNameOrIndexKeepsMarkedObjectsAndDestroysTheRest)
{
    // The exact name, the same name in other case, and an empty name with the index. All three
    // must resolve to the same level, so the scenario's expectations do not depend on the request.
    const LevelRequest requests[] = {{"Arena", -1}, {"arena", -1}, {"", 1}};
    for (const LevelRequest& request : requests)
    {
        SCOPED_TRACE(request.name);
        // Has to be set before the process starts, because the scenario reads it in its first
        // statement.
        gRequest = &request;
        EXPECT_IN_FRESH_PROCESS(&ReplacingLoadScenario);
    }
}

// Keeps the lightmap index of each renderer by instance ID. An entry appears only through
// SetLightmapIndex, so the size of the map tells how many renderers a load has changed.
class RecordingLightmapAccess : public RendererLightmapAccess
{
public:
    int GetLightmapIndex(Object& renderer) override
    {
        // Uses find and not the subscript operator, which would insert an entry on a mere read and
        // spoil the count of changed renderers. A renderer without an entry reads as index 0.
        std::map<int, int>::const_iterator found = indices.find(renderer.GetInstanceID());
        return found != indices.end() ? found->second : 0;
    }
    void SetLightmapIndex(Object& renderer, int index) override { indices[renderer.GetInstanceID()] = index; }

    std::map<int, int> indices;
};

void AdditiveLoadScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    RecordingLightmapAccess access;
    // The access object is a local of this scenario, so the last statement sets the pointer back
    // to null before the object goes.
    SetRendererLightmapAccess(&access);
    CreateRecordingGameObject("Listener");
    ReseedRecorder reseed;

    ASSERT_TRUE(LoadLevel("Arena", -1, true));

    EXPECT_NE(nullptr, FindGameObjectByName("Title Object"));
    EXPECT_NE(nullptr, FindGameObjectByName("Listener"));
    GameObject* arena = FindGameObjectByName("Arena Object");
    ASSERT_NE(nullptr, arena);
    // Covers two things at once, since both write to this list: the listener hears no
    // OnLevelWasLoaded, and none of the recorder's three steps runs in an additive load.
    EXPECT_TRUE(GetStartupMessages().empty());
    EXPECT_EQ(0, GetLoadedLevelIndex());

    // The main data's two lightmaps come first: the level's renderer moves from 0 to 2, and the
    // level's lightmap joins the current list; the level's own settings are gone.
    ASSERT_EQ(1u, access.indices.size());
    // The offset is the number of lightmaps present before the load: 0 + 2 = 2. The list then
    // holds 2 + 1 = 3, and index 2 is the level's own lightmap at its end.
    EXPECT_EQ(2, access.indices.begin()->second);
    ASSERT_NE(nullptr, GetLightmapSettingsPtr());
    EXPECT_EQ(3u, GetLightmapSettingsPtr()->GetLightmaps().size());
    // With a null list the call just returns the count. One is left: the current settings, which
    // took over the lightmap of the level's settings.
    EXPECT_EQ(1, Object::FindObjectsDerivedFrom(LightmapSettings::GetClassIDStatic(), nullptr));
    SetRendererLightmapAccess(nullptr);
}

TEST(LevelLoadingTest, AdditiveLoadKeepsTheLevelAndShiftsTheNewRenderersLightmaps)
{
    EXPECT_IN_FRESH_PROCESS(&AdditiveLoadScenario);
}

void AdditiveWithoutLightmapsScenario()
{
    DataFolderOptions options;
    // Without lightmaps in the main data the offset is 0, so the level's indices are already
    // right.
    options.mainDataLightmaps = 0;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());
    RecordingLightmapAccess access;
    SetRendererLightmapAccess(&access);

    ASSERT_TRUE(LoadLevel("", 1, true));
    // An empty map shows that the renderers were not written at all, not even with their old
    // value; a write of 0 would have left an entry.
    EXPECT_TRUE(access.indices.empty());
    // The level's lightmap still joins the list: 0 + 1 = 1.
    EXPECT_EQ(1u, GetLightmapSettingsPtr()->GetLightmaps().size());
    SetRendererLightmapAccess(nullptr);
}

TEST(LevelLoadingTest, AdditiveLoadIntoALevelWithoutLightmapsKeepsTheIndices)
{
    EXPECT_IN_FRESH_PROCESS(&AdditiveWithoutLightmapsScenario);
}

TEST(LightmapShiftTest, NoLightmapStaysNoneAndIndicesPastTheRangeAreRefused)
{
    struct Case
    {
        int index;
        int offset;
        int expected;
        bool error;
    };
    // 253 + 1 = 254 is stored as it is. 250 + 10 = 260 does not fit, so the result is 255 and an
    // error is logged. 255, 254 and -1 come back unchanged whatever the offset, without an error:
    // -1 with offset 4 stays -1 and does not become 3.
    const Case cases[] = {
        {0, 3, 3, false},     {253, 1, 254, false}, {255, 3, 255, false},
        {254, 3, 254, false}, {250, 10, 255, true}, {-1, 4, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // A new capture for each case, so that an error logged for one index is not found again
        // while checking the next.
        ScopedLogCapture log;
        EXPECT_EQ(c.expected, ShiftLightmapIndex(c.index, c.offset));
        // Checked both ways: the error must appear for the refused index and must be absent for
        // the others.
        EXPECT_EQ(c.error, log.Contains("Lightmap index must be less than 256"));
    }
}

void FailedLoadScenario()
{
    DataFolderOptions options;
    options.corruptLevelOne = true;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());
    CreateRecordingGameObject("Listener");

    // Still true: the name is in the build list, and the corrupt content is met only when the
    // operation runs. The failure shows in the log and in the level that stays.
    ASSERT_TRUE(LoadLevel("Arena", -1, false));

    EXPECT_NE(nullptr, FindGameObjectByName("Title Object"));
    EXPECT_NE(nullptr, FindGameObjectByName("Listener"));
    EXPECT_TRUE(GetStartupMessages().empty());
    // Still the level of the start-up; a load that fails must not move the index to 1.
    EXPECT_EQ(0, GetLoadedLevelIndex());
    EXPECT_TRUE(session.Log().Contains("level0"));
}

TEST(LevelLoadingTest, AFailedLoadLeavesTheCurrentLevelUntouched)
{
    EXPECT_IN_FRESH_PROCESS(&FailedLoadScenario);
}

// Hands the case to LevelFileCheckScenario, as gRequest does for the replacing load; set it before
// starting the process.
bool gCorruptLevelFile = false;

// Asked for a level, a script learns at once whether its file opens: one that is no serialized
// file is refused with an error naming it, and a sound one opened for the check still loads.
void LevelFileCheckScenario()
{
    const bool corrupt = gCorruptLevelFile;
    DataFolderOptions options;
    options.corruptLevelOne = corrupt;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());
    std::string levelPath;
    std::string sharedPath;
    int resolved = -1;
    // Resolving succeeds in both cases, because it does not depend on the file's content. Finding
    // out whether the file opens is left to LevelFileOpens.
    ASSERT_TRUE(LoadLevelByIndex("Arena", -1, levelPath, sharedPath, resolved));
    // Emptied after start-up and lookup, so that the count of 0 expected for a sound file speaks
    // of LevelFileOpens alone.
    session.Log().Clear();

    EXPECT_EQ(!corrupt, LevelFileOpens(levelPath));
    EXPECT_EQ(corrupt, session.Log().HasError("The level file \"level0\" could not be opened; the level was not "
                                              "loaded."))
        << session.ConsoleText();
    // The rest needs a level that can load, so the corrupt case ends here.
    if (corrupt)
        return;
    EXPECT_EQ(0u, session.Log().Count()) << session.ConsoleText();
    ASSERT_TRUE(LoadLevel("Arena", -1, false));
    EXPECT_NE(nullptr, FindGameObjectByName("Arena Object"));
    EXPECT_EQ(nullptr, FindGameObjectByName("Title Object"));
}

TEST(LevelLoadingTest, ALevelFileThatDoesNotOpenIsRefusedWhenAskedFor)
{
    for (const bool corrupt : {true, false})
    {
        SCOPED_TRACE(corrupt ? "corrupt file" : "sound file");
        gCorruptLevelFile = corrupt;
        EXPECT_IN_FRESH_PROCESS(&LevelFileCheckScenario);
    }
}

void DamagedLevelScenario()
{
    DataFolderOptions options;
    options.damagedObjectInLevelOne = true;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());
    CreateRecordingGameObject("Listener");
    session.Log().Clear();

    std::string levelPath;
    std::string sharedPath;
    int resolved = -1;
    ASSERT_TRUE(LoadLevelByIndex("Arena", -1, levelPath, sharedPath, resolved));
    // Queued by hand and not through LoadLevel, which releases the operation before its state
    // could be read.
    PreloadLevelOperation* operation =
        LoadLevelAsync(levelPath, sharedPath, resolved, PreloadLevelOperation::kLoadLevel, false);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // A failed load still finishes: it is done, with progress 1, so code that polls the operation
    // does not wait forever. Neither value tells success from failure; the log and the unchanged
    // level do.
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    operation->Release();

    // The sound objects of the damaged level were read, but none of them arrives.
    EXPECT_NE(nullptr, FindGameObjectByName("Title Object"));
    EXPECT_NE(nullptr, FindGameObjectByName("Listener"));
    EXPECT_EQ(nullptr, FindGameObjectByName("Arena Object"));
    EXPECT_TRUE(GetStartupMessages().empty());
    EXPECT_EQ(0, GetLoadedLevelIndex());
    // Two messages are expected: this one, from the level's side, gives the bare file name, and
    // the one below ends the file's path with it.
    EXPECT_TRUE(session.Log().HasError("The level file \"level0\" holds damaged objects; the level was not loaded."))
        << session.ConsoleText();
    EXPECT_TRUE(session.Log().Contains("Data/level0\" is damaged and was not loaded.")) << session.ConsoleText();
}

TEST(LevelLoadingTest, ALevelWithDamagedObjectsIsAFailedLoad)
{
    EXPECT_IN_FRESH_PROCESS(&DamagedLevelScenario);
}

// Component lists and child lists that contradict themselves, as a damaged file can hold them.
const char kContradictoryLevel[] = R"({"objects": [
    {"pathID": 1, "class": "GameObject", "fields": {"m_Name": "Mislabelled", "m_IsActive": 1,
        "m_Component": [{"first": 4, "second": {"m_PathID": 2}}]}},
    {"pathID": 2, "class": "MeshFilter", "fields": {"m_GameObject": {"m_PathID": 1}}},
    {"pathID": 3, "class": "GameObject", "fields": {"m_Name": "Doubled", "m_IsActive": 1,
        "m_Component": [{"first": 4, "second": {"m_PathID": 4}}, {"first": 4, "second": {"m_PathID": 4}}]}},
    {"pathID": 4, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 3}}},
    {"pathID": 5, "class": "GameObject", "fields": {"m_Name": "Layered", "m_IsActive": 1, "m_Layer": 40,
        "m_Component": [{"first": 4, "second": {"m_PathID": 6}}]}},
    {"pathID": 6, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 5}}},
    {"pathID": 7, "class": "GameObject", "fields": {"m_Name": "Parent", "m_IsActive": 1,
        "m_Component": [{"first": 4, "second": {"m_PathID": 8}}]}},
    {"pathID": 8, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 7},
        "m_Children": [{"m_PathID": 10}, {"m_PathID": 10}]}},
    {"pathID": 9, "class": "GameObject", "fields": {"m_Name": "Child", "m_IsActive": 1,
        "m_Component": [{"first": 4, "second": {"m_PathID": 10}}]}},
    {"pathID": 10, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 9}, "m_Father": {"m_PathID": 8}}}
]})";

void ContradictoryLevelScenario()
{
    DataFolderOptions options;
    options.levelOneDescription = kContradictoryLevel;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());
    ScopedLogCapture& log = session.Log();

    // Twice: the second load destroys what the first one repaired (a doubled component or child
    // used to be deleted twice there).
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        // The file keeps its contradictions, as the repairs apply to the loaded objects. Each
        // round must therefore log its errors anew, and errors of the first round must not satisfy
        // the second.
        log.Clear();
        ASSERT_TRUE(LoadLevel("Arena", -1, false));
        EXPECT_EQ(1, GetLoadedLevelIndex());

        GameObject* mislabelled = FindGameObjectByName("Mislabelled");
        ASSERT_NE(nullptr, mislabelled);
        // Asserted and not just expected, because the next line reads entry 0.
        ASSERT_EQ(1, mislabelled->GetComponentCount());
        // The entry said 4, but the object it points to is a MeshFilter, class 33. The component
        // is kept and the label corrected, so a query for a Transform finds nothing instead of
        // returning a MeshFilter under the wrong type.
        EXPECT_EQ(33, mislabelled->GetComponentClassIDAtIndex(0));
        EXPECT_EQ(nullptr, mislabelled->QueryComponent<Transform>());
        EXPECT_TRUE(log.HasError("Game object \"Mislabelled\" in \"level0\" lists a MeshFilter component as class "
                                 "4 (Transform); the entry now names its real class 33."))
            << log.ConsoleText();

        GameObject* doubled = FindGameObjectByName("Doubled");
        ASSERT_NE(nullptr, doubled);
        // Both entries name object 4, so one of them stays and the other goes.
        EXPECT_EQ(1, doubled->GetComponentCount());
        EXPECT_TRUE(log.HasError("Game object \"Doubled\" in \"level0\" lists its Transform component more than "
                                 "once; the repeated entry was removed."))
            << log.ConsoleText();

        GameObject* layered = FindGameObjectByName("Layered");
        ASSERT_NE(nullptr, layered);
        // Layer 40 becomes 0; it is not clamped to 31, the nearest layer in range.
        EXPECT_EQ(0u, layered->GetLayer());
        EXPECT_TRUE(log.HasError("Game object \"Layered\" in \"level0\" is in layer 40, outside 0..31; it is now in "
                                 "layer 0."))
            << log.ConsoleText();

        GameObject* parent = FindGameObjectByName("Parent");
        GameObject* child = FindGameObjectByName("Child");
        ASSERT_NE(nullptr, parent);
        ASSERT_NE(nullptr, child);
        Transform* parentTransform = parent->QueryComponent<Transform>();
        // The file lists object 10 twice as a child; one entry is left, and it must be the child's
        // own transform.
        ASSERT_EQ(1, parentTransform->GetChildrenCount());
        EXPECT_EQ(child->QueryComponent<Transform>(), parentTransform->GetChild(0));
        EXPECT_TRUE(log.HasError("CheckConsistency: Transform child is listed more than once; the repeated entry "
                                 "was removed (file \"level0\")"))
            << log.ConsoleText();
        EXPECT_EQ(nullptr, FindGameObjectByName("Title Object"));
    }
    // The first load's objects are gone, each once.
    std::vector<Object*> gameObjects;
    Object::FindObjectsDerivedFrom(GameObject::GetClassIDStatic(), &gameObjects);
    // The description holds five game objects (path IDs 1, 3, 5, 7 and 9). Ten would mean that the
    // first load's objects had outlived the second load.
    EXPECT_EQ(5u, gameObjects.size());
}

TEST(LevelLoadingTest, ContradictionsInALoadedLevelAreRepairedWithErrorsNamingTheFile)
{
    EXPECT_IN_FRESH_PROCESS(&ContradictoryLevelScenario);
}

// A level that also holds a time manager, after its first game object, where the level's own object
// list takes it in.
const char kLevelWithATimeManager[] = R"({"objects": [
    {"pathID": 1, "class": "Scene"}, {"pathID": 2, "class": "RenderSettings"},
    {"pathID": 3, "class": "HaloManager"}, {"pathID": 4, "class": "LightmapSettings"},
    {"pathID": 10, "class": "GameObject", "fields": {"m_Name": "Arena Object", "m_IsActive": 1,
        "m_Component": [{"first": 4, "second": {"m_PathID": 11}}]}},
    {"pathID": 11, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 10}}},
    {"pathID": 20, "class": "TimeManager", "fields": {"Fixed Timestep": 0.5}}
]})";

// The level loads without it: the engine's own time manager stays in the table with its settings.
void LevelWithAGlobalManagerScenario()
{
    DataFolderOptions options;
    options.levelOneDescription = kLevelWithATimeManager;
    PlayerSession session(options);
    ASSERT_TRUE(session.Start());
    TimeManager* time = GetTimeManagerPtr();
    ASSERT_NE(nullptr, time);
    // Read before the load and compared afterwards, so the check does not depend on a fixed
    // number. The level's manager carries 0.5, which must not reach the engine's manager.
    const float fixedStep = time->GetFixedDeltaTime();
    ScopedLogCapture& log = session.Log();
    log.Clear();

    ASSERT_TRUE(LoadLevel("Arena", -1, false));

    EXPECT_NE(nullptr, FindGameObjectByName("Arena Object"));
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_EQ(time, GetTimeManagerPtr());
    EXPECT_EQ(fixedStep, time->GetFixedDeltaTime());
    std::vector<Object*> timeManagers;
    Object::FindObjectsDerivedFrom(TimeManager::kClassID, &timeManagers);
    // Counts objects, not table entries: the refused manager must not exist beside the table
    // either.
    EXPECT_EQ(1u, timeManagers.size());
    EXPECT_EQ("", ValidateManagerTable());
    EXPECT_TRUE(log.HasError("The serialized file \"" + session.Folder().DataFolder() +
                             "/level0\" holds a global manager (TimeManager, object 20), which only the main data "
                             "file may hold; it was not loaded."))
        << log.ConsoleText();
    // The refusal is reported once, not again by a later step of the load.
    EXPECT_EQ(1u, log.CountContaining("global manager")) << log.ConsoleText();
}

TEST(LevelLoadingTest, AGlobalManagerInALevelIsRefusedAndTheLevelLoadsWithoutIt)
{
    EXPECT_IN_FRESH_PROCESS(&LevelWithAGlobalManagerScenario);
}

void UnknownLevelScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    ScopedLogCapture& log = session.Log();
    // The outputs start with leftovers, so the checks below prove that a failed lookup resets them
    // to empty paths and -1 instead of leaving them alone.
    std::string levelPath = "stale";
    std::string sharedPath = "stale";
    int resolved = 5;
    log.Clear();
    EXPECT_FALSE(LoadLevelByIndex("Nowhere", -1, levelPath, sharedPath, resolved));
    EXPECT_EQ("", levelPath);
    EXPECT_EQ("", sharedPath);
    EXPECT_EQ(-1, resolved);
    // Guards the access to entry 0 below, and shows that a refusal logs a single message.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
              "To add a level to the build settings use the menu File->Build Settings...",
              log.Entries()[0].message);
    // Refused by index as well: 7 lies outside the build list. The message then shows the empty
    // name with the index.
    EXPECT_FALSE(LoadLevelByIndex("", 7, levelPath, sharedPath, resolved));
    EXPECT_TRUE(log.Contains("Level '' (7) couldn't be loaded"));
}
TEST(LevelLoadingTest, ALevelOutsideTheBuildListIsRefusedWithItsMessage)
{
    EXPECT_IN_FRESH_PROCESS(&UnknownLevelScenario);
}
void KeptHierarchyScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    // A kept parent takes its child along (the transform's child list is a strong reference); a
    // kept object that already had hide flag 4 keeps it; an inactive kept object stays inactive.
    GameObject& parent = CreateRecordingGameObject("Parent");
    GameObject& child = CreateRecordingGameObject("Child");
    // The child is not marked itself; it can survive only through its parent.
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    GameObject& flagged = CreateRecordingGameObject("Flagged");
    flagged.SetHideFlags(flagged.GetHideFlags() | Object::kDontUnloadUnusedAsset);
    GameObject& sleeping = CreateRecordingGameObject("Sleeping");
    sleeping.Deactivate(kNormalDeactivate);
    MarkDontDestroyOnLoad(&parent);
    MarkDontDestroyOnLoad(&flagged);
    MarkDontDestroyOnLoad(&sleeping);
    // Null must be tolerated: the scenario goes on with its load after this call.
    MarkDontDestroyOnLoad(nullptr);

    ASSERT_TRUE(LoadLevel("Arena", -1, false));

    ASSERT_EQ(&child, FindGameObjectByName("Child"));
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(parent.QueryComponent<Transform>(), child.QueryComponent<Transform>()->GetParent());
    // The child was protected during the load like its parent, and the flag has to be taken off it
    // again too.
    EXPECT_EQ(0u, child.GetHideFlags() & Object::kDontUnloadUnusedAsset);
    ASSERT_EQ(&flagged, FindGameObjectByName("Flagged"));
    // Set before the load, so it must still be set. The load may remove only the flags it added
    // itself.
    EXPECT_NE(0u, flagged.GetHideFlags() & Object::kDontUnloadUnusedAsset);
    ASSERT_EQ(&sleeping, FindGameObjectByName("Sleeping"));
    EXPECT_FALSE(sleeping.IsActive());
    // Parent, child and the flagged one are active and hear the load; the sleeping one does not.
    EXPECT_EQ(3u, GetStartupMessages().size());
}

TEST(LevelLoadingTest, KeptObjectsTakeWhatTheyReferenceAndKeepTheirOwnState)
{
    EXPECT_IN_FRESH_PROCESS(&KeptHierarchyScenario);
}

void ManagerAssignmentScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    // Start-up has already filled this slot, which makes the scene created next a duplicate.
    Object* older = GetManagerTable().managers[ManagerTable::kScene];
    ASSERT_NE(nullptr, older);
    Object* newer = Object::Produce(Scene::kClassID);
    GameObject& notAManager = CreateRecordingGameObject("Not a manager");
    session.Log().Clear();

    // The object that is no manager comes first, so its error must not keep the entry after it
    // from being looked at.
    AssignManagersFromLoadedObjects({notAManager.GetInstanceID(), newer->GetInstanceID()});

    EXPECT_EQ(1u, session.Log().CountContaining("manager == NULL"));
    EXPECT_EQ(1u, session.Log().CountContaining("Multiple managers are loaded of type: Scene"));
    EXPECT_EQ(2u, session.Log().Count());
    // Checks that the slot is filled, not which of the two scenes holds it.
    EXPECT_NE(nullptr, GetManagerTable().managers[ManagerTable::kScene]);
    // No time manager is in the list passed in; its slot must keep the manager it had.
    EXPECT_NE(nullptr, GetManagerTable().managers[ManagerTable::kTimeManager]);
}

TEST(LevelLoadingTest, AssigningManagersReportsNonManagersAndDuplicates)
{
    EXPECT_IN_FRESH_PROCESS(&ManagerAssignmentScenario);
}

TEST(TypeTreePathTest, FindsNodesByDottedFieldNames)
{
    TypeTree root;
    root.m_Name = "Base";
    TypeTree& settings = root.AddChild();
    settings.m_Name = "m_Settings";
    TypeTree& speed = settings.AddChild();
    speed.m_Name = "m_Speed";
    // The references to the earlier nodes are used after this call, so the test relies on AddChild
    // leaving existing nodes where they are.
    TypeTree& speedy = settings.AddChild();
    speedy.m_Name = "m_Speedy";

    struct Case
    {
        const char* path;
        const TypeTree* expected;
    };
    // Paths start below the root, so "Base" does not appear in them. Each part must match a whole
    // name: "m_Spee" finds nothing, and "m_Speed" does not stop at "m_Speedy". "m_Speed" alone
    // fails because deeper levels are not searched, and a trailing dot or an empty path finds
    // nothing.
    const Case cases[] = {
        {"m_Settings", &settings}, {"m_Settings.m_Speed", &speed}, {"m_Settings.m_Speedy", &speedy},
        {"m_Settings.m_Spee", nullptr}, {"m_Speed", nullptr}, {"m_Settings.", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expected, FindTypeTreeNodeByPath(root, c.path));
    }
}
void StreamedLevelScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    // Kept through the load, so that it can report the level index the message carries.
    MarkDontDestroyOnLoad(&CreateRecordingGameObject("Listener"));

    // The level's file as a streamed web file would deliver it: in memory blocks.
    std::ifstream in(session.Folder().DataFolder() + "/level0", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t blockSize = MemoryCacherReadBlocks::kBlockSize;
    // Rounds up to whole blocks: with blocks of B bytes, a file of 2B + 1 bytes gives 3B / B = 3.
    // The vectors get their full size here, because the table built next points into them.
    std::vector<std::vector<std::uint8_t>> blocks((bytes.size() + blockSize - 1) / blockSize,
                                                  std::vector<std::uint8_t>(blockSize, 0));
    std::vector<std::uint8_t*> table;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        // The last block takes just what is left, 1 byte in a file of 2B + 1; copying a full block
        // would read past the end of the file's bytes. The rest of the block stays zero.
        std::memcpy(blocks[i].data(), bytes.data() + i * blockSize, std::min(blockSize, bytes.size() - i * blockSize));
        table.push_back(blocks[i].data());
    }
    // The block table ends with a null pointer.
    table.push_back(nullptr);
    PersistentManager& manager = *GetPersistentManager();
    manager.Lock();
    // The true length is passed because the blocks alone do not give it: the last one may be
    // padded with zeros.
    ASSERT_TRUE(manager.LoadExternalStream("BuildPlayer-Arena", table.data(), 0,
                                           static_cast<std::uint32_t>(bytes.size())));
    manager.Unlock();

    std::string levelPath;
    std::string sharedPath;
    // Starts at 0, so the -1 checked below must have been written by the lookup.
    int resolved = 0;
    ASSERT_TRUE(LoadLevelByIndex("Arena", -1, levelPath, sharedPath, resolved));
    // The build list has an "Arena" too, at index 1. The registered stream wins, which also leaves
    // the level without an index.
    EXPECT_EQ("BuildPlayer-Arena", levelPath);
    EXPECT_EQ("BuildPlayer-Arena.sharedAssets", sharedPath);
    EXPECT_EQ(-1, resolved);

    PreloadLevelOperation* operation =
        LoadLevelAsync(levelPath, "", resolved, PreloadLevelOperation::kLoadLevel, false);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();

    EXPECT_NE(nullptr, FindGameObjectByName("Arena Object"));
    EXPECT_EQ(nullptr, FindGameObjectByName("Title Object"));
    EXPECT_EQ(-1, GetLoadedLevelIndex());
    EXPECT_EQ((std::vector<std::string>{"OnLevelWasLoaded -1 active"}), GetStartupMessages());
    // A file delivered in memory stays open after its level loaded.
    EXPECT_TRUE(manager.IsExternalStreamLoaded("BuildPlayer-Arena"));
    // The manager was given pointers to blocks that are locals of this scenario, so the stream is
    // unloaded before they are freed.
    manager.UnloadExternalStream("BuildPlayer-Arena");
}

TEST(LevelLoadingTest, AStreamedLevelLoadsByNameAheadOfTheBuildList)
{
    EXPECT_IN_FRESH_PROCESS(&StreamedLevelScenario);
}
} // namespace
