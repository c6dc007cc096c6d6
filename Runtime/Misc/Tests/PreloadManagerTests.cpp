#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/MiscPlayerLoopHooks.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Tests/LoaderTestSupport.h"
#include "Runtime/Misc/Tests/StackMark.h"
#include "Runtime/Mono/ScriptingThreadAttachHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// What the operations and hooks saw, from either thread.
class Trace
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.clear();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

Trace* gTrace = nullptr;
std::atomic<int> gDeleted(0);

size_t CurrentThreadStackSize()
{
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(const std::string& name, int priority, bool hasMainThreadStep, bool mustComplete = false)
        : m_Name(name), m_HasMainThreadStep(hasMainThreadStep), m_MustComplete(mustComplete), m_Performed(false),
          m_StackSize(0)
    {
        SetPriority(priority);
    }
    ~RecordingOperation() override { ++gDeleted; }

    void Perform() override
    {
        while (m_Held.load())
            std::this_thread::yield();
        m_Thread = Thread::GetCurrentThreadID();
        m_StackSize = CurrentThreadStackSize();
        gTrace->Add("perform " + m_Name);
        if (!m_HasMainThreadStep)
        {
            SetProgress(1.0f);
            SetDone();
        }
        m_Performed.store(true);
    }
    void IntegrateMainThread() override
    {
        gTrace->Add("integrate " + m_Name);
        SetProgress(1.0f);
        SetDone();
    }
    bool HasIntegrateMainThread() override { return m_HasMainThreadStep; }
    bool MustCompleteNextFrame() override { return m_MustComplete; }

    std::string m_Name;
    bool m_HasMainThreadStep;
    bool m_MustComplete;
    std::atomic<bool> m_Performed;
    // Perform waits while it is set.
    std::atomic<bool> m_Held{false};
    Thread::ThreadID m_Thread;
    size_t m_StackSize;
};

class RecordingThreadAttach : public ScriptingThreadAttachHook
{
public:
    MonoDomain* GetCurrentDomain() override { return reinterpret_cast<MonoDomain*>(&m_Domain); }
    MonoThread* AttachCurrentThread(MonoDomain* domain) override
    {
        m_AttachedDomain = domain;
        m_AttachedThread = Thread::GetCurrentThreadID();
        return reinterpret_cast<MonoThread*>(&m_Thread);
    }
    void DetachThread(MonoThread* thread) override
    {
        m_DetachedHandle = thread;
        m_DetachedThread = Thread::GetCurrentThreadID();
    }

    int m_Domain = 0;
    int m_Thread = 0;
    MonoDomain* m_AttachedDomain = nullptr;
    MonoThread* m_DetachedHandle = nullptr;
    Thread::ThreadID m_AttachedThread = Thread::ThreadID();
    Thread::ThreadID m_DetachedThread = Thread::ThreadID();
};

void ResumeCoroutine(Object* behaviour, void* userData)
{
    gTrace->Add(std::string("resume ") + static_cast<const char*>(userData));
}

void CleanupCoroutine(void* userData)
{
    gTrace->Add(std::string("cleanup ") + static_cast<const char*>(userData));
}

std::string Join(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

// Records each level function with what it was given and with the state it found: the
// operation's progress and whether the first object it was given is visible yet. Then integrates,
// as the level loader does.
class RecordingLevelHooks : public LevelLoadingHooks
{
public:
    void FinishLevelLoadFromOperation(int levelIndex, const std::string& levelPath,
                                      const std::vector<int>& levelManagerIDs) override
    {
        gTrace->Add("finish " + std::to_string(levelIndex) + " " + levelPath + " managers " + Join(levelManagerIDs) +
                    State(levelManagerIDs));
        GetPersistentManager()->IntegrateAllThreadedObjects();
    }
    void LoadLevelAdditive(const std::string& levelPath, const std::vector<int>& levelObjectIDs) override
    {
        gTrace->Add("additive " + levelPath + " objects " + Join(levelObjectIDs) + State(levelObjectIDs));
    }
    void LoadMainDataLevel(const std::vector<int>& levelManagerIDs) override
    {
        gTrace->Add("main data managers " + Join(levelManagerIDs) + State(levelManagerIDs));
        GetPersistentManager()->IntegrateAllThreadedObjects();
    }

    PreloadManagerOperation* operation = nullptr;

private:
    std::string State(const std::vector<int>& ids)
    {
        char progress[16];
        snprintf(progress, sizeof(progress), "%.1f", operation->GetProgress());
        const bool visible = !ids.empty() && FindLoadedObject(ids[0]) != nullptr;
        return std::string(" progress ") + progress + (visible ? " visible" : " waiting");
    }
};

// Leaves a marked stretch in the loading thread's stack, as reading a level leaves there the
// addresses of the script objects it made; its main-thread step, run while the loading thread
// waits for it, counts the marked bytes still there.
class StackMarkingOperation : public PreloadManagerOperation
{
public:
    void Perform() override { m_Mark.Mark(); }
    void IntegrateMainThread() override
    {
        m_MarkedLeft = m_Mark.MarkedLeft();
        SetProgress(1.0f);
        SetDone();
    }
    bool HasIntegrateMainThread() override { return true; }

    StackMark m_Mark;
    size_t m_MarkedLeft = 0;
};

// A replacing load of the level with the shared file sharedassets0.assets, queued; the level
// function records it.
PreloadLevelOperation* QueueLevelLoad(PreloadManager& manager, RecordingLevelHooks& hooks, const std::string& levelPath)
{
    SetLevelLoadingHooks(&hooks);
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_SharedPath = "sharedassets0.assets";
    operation->m_LoadingMode = PreloadLevelOperation::kLoadLevel;
    hooks.operation = operation;
    manager.AddToQueue(operation);
    return operation;
}

bool WaitUntil(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterLoaderTestClassesOnce();
        gTrace = &m_Trace;
        gDeleted = 0;
        LoaderAwakeLog().clear();
    }
    void TearDown() override
    {
        SetPreloadOperationsCompleteEachFrame(false);
        SetLevelLoadingHooks(nullptr);
        SetScriptingThreadAttachHook(nullptr);
        gTrace = nullptr;
    }

    std::vector<std::string> Performed()
    {
        std::vector<std::string> performed;
        for (const std::string& event : m_Trace.Events())
        {
            if (event.compare(0, 8, "perform ") == 0)
                performed.push_back(event.substr(8));
        }
        return performed;
    }

    Trace m_Trace;
};

TEST_F(PreloadManagerTest, OperationsRunByPriorityAndTheFirstQueuedAmongEquals)
{
    struct Case
    {
        std::vector<int> priorities;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{0, 5}, {"b", "a"}},
        {{3, 3, 3}, {"a", "b", "c"}},
        {{1, 5, 5, 0}, {"b", "c", "a", "d"}},
    };
    for (const Case& c : cases)
    {
        m_Trace.Clear();
        gDeleted = 0;
        PreloadManager manager;
        std::vector<RecordingOperation*> operations;
        for (size_t i = 0; i < c.priorities.size(); ++i)
        {
            operations.push_back(new RecordingOperation(std::string(1, char('a' + i)), c.priorities[i], false));
            manager.AddToQueue(operations.back());
        }
        // The creators let go first; the queue's references keep the operations alive.
        for (RecordingOperation* operation : operations)
            operation->Release();
        EXPECT_EQ(0, gDeleted.load());

        manager.WaitForAllAsyncOperationsToComplete();
        EXPECT_FALSE(manager.IsLoadingOrQueued());
        manager.StopLoadingThread();
        EXPECT_EQ(c.order, Performed());
        EXPECT_EQ(static_cast<int>(c.priorities.size()), gDeleted.load());
    }
}

TEST_F(PreloadManagerTest, TheLoadingThreadStartsWithTheFirstOperationAttachedToTheScriptingRuntime)
{
    RecordingThreadAttach scripting;
    SetScriptingThreadAttachHook(&scripting);
    PreloadManager manager;
    manager.SetThreadPriority(Thread::kHighPriority);
    manager.ProcessMainThreadStep();
    EXPECT_FALSE(manager.IsRunning());

    RecordingOperation* operation = new RecordingOperation("a", 0, false);
    manager.AddToQueue(operation);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(pthread_equal(operation->m_Thread, Thread::GetCurrentThreadID()));
    // 512 KB, not the platform's default of several megabytes (sanitizers add a reserve of theirs).
    EXPECT_GE(operation->m_StackSize, 524288u);
    EXPECT_LT(operation->m_StackSize, 2u * 1024u * 1024u);
    // A priority set before the start is replaced by below normal; one set while it runs applies.
    EXPECT_EQ(Thread::kBelowNormalPriority, manager.GetPriority());
    manager.SetThreadPriority(Thread::kHighPriority);
    EXPECT_EQ(Thread::kHighPriority, manager.GetPriority());
    EXPECT_EQ(reinterpret_cast<MonoDomain*>(&scripting.m_Domain), scripting.m_AttachedDomain);
    EXPECT_TRUE(pthread_equal(operation->m_Thread, scripting.m_AttachedThread));

    manager.StopLoadingThread();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_EQ(reinterpret_cast<MonoThread*>(&scripting.m_Thread), scripting.m_DetachedHandle);
    EXPECT_TRUE(pthread_equal(operation->m_Thread, scripting.m_DetachedThread));
    // The creator's reference still holds it after the manager has let go.
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->Release();
    EXPECT_EQ(1, gDeleted.load());
}

TEST_F(PreloadManagerTest, AnOperationLeavesNothingOnTheLoadingThreadsStackForTheMainThreadStep)
{
    PreloadManager manager;
    StackMarkingOperation* operation = new StackMarkingOperation();
    manager.AddToQueue(operation);
    manager.WaitForAllAsyncOperationsToComplete();
    manager.StopLoadingThread();
    ASSERT_TRUE(operation->IsDone());
    if (!operation->m_Mark.OnThreadStack())
        GTEST_SKIP() << "this build keeps locals off the thread's stack";
    EXPECT_EQ(0u, operation->m_MarkedLeft);
    operation->Release();
}

TEST_F(PreloadManagerTest, IntegrationTimeSliceFollowsThePriorityType)
{
    const std::pair<int, float> cases[] = {{0, 0.002f}, {1, 0.004f}, {2, 0.010f}, {4, 0.050f}, {3, 0.004f}};
    for (const std::pair<int, float>& c : cases)
        EXPECT_FLOAT_EQ(c.second, PreloadManager::GetIntegrationTimeSlice(c.first)) << c.first;
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteMakesTheNextUpdateFinishTheWholeQueue)
{
    PreloadManager manager;
    RecordingOperation* first = new RecordingOperation("first", 0, true);
    RecordingOperation* urgent = new RecordingOperation("urgent", 0, true, true);
    manager.AddToQueue(first);
    manager.AddToQueue(urgent);

    // Waits without holding the queue lock, which the loading thread needs to finish each one.
    manager.UpdateMainThread();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    const std::vector<std::string> expected = {"perform first", "integrate first", "perform urgent",
                                               "integrate urgent"};
    EXPECT_EQ(expected, m_Trace.Events());

    manager.StopLoadingThread();
    first->Release();
    urgent->Release();
    EXPECT_EQ(2, gDeleted.load());
}

// Under the fixed clock every update completes the queue. An operation queued during a frame waits
// for the next update, even with the loading thread idle and ready: it is not read beside the rest
// of the frame that queued it, whose scripts make objects too. The rest of the frame is a pause
// that a woken thread would use.
TEST_F(PreloadManagerTest, WhenEveryUpdateCompletesTheQueueAnOperationIsPerformedInTheNextUpdate)
{
    SetPreloadOperationsCompleteEachFrame(true);
    PreloadManager manager;
    RecordingOperation* first = new RecordingOperation("first", 0, true);
    manager.AddToQueue(first);
    manager.UpdateMainThread();
    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(manager.IsRunning());

    for (const bool hasMainThreadStep : {false, true})
    {
        m_Trace.Clear();
        RecordingOperation* queued = new RecordingOperation("queued", 0, hasMainThreadStep);
        manager.AddToQueue(queued);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m_Trace.Add("rest of the frame");
        manager.UpdateMainThread();
        EXPECT_TRUE(queued->IsDone());
        std::vector<std::string> expected = {"rest of the frame", "perform queued"};
        if (hasMainThreadStep)
            expected.push_back("integrate queued");
        EXPECT_EQ(expected, m_Trace.Events());
        queued->Release();
    }
    manager.StopLoadingThread();
    first->Release();
}

TEST_F(PreloadManagerTest, StoppingRunsTheWaitingMainThreadStepAndDropsWhatIsStillQueued)
{
    LoaderDataFolder folder;
    Object* behaviour = Object::Produce(PreloadData::kClassID);
    PreloadManager manager;
    RecordingOperation* waiting = new RecordingOperation("waiting", 0, true);
    char waitingData[] = "waiting";
    waiting->SetCoroutineCallback(&ResumeCoroutine, behaviour, waitingData, &CleanupCoroutine);
    // Held until the step that starts the thread is over, or that step could already run its main-thread
    // step, and the thread would go on to the next operation before the stop.
    waiting->m_Held.store(true);
    manager.AddToQueue(waiting);
    manager.ProcessMainThreadStep();
    waiting->m_Held.store(false);
    ASSERT_TRUE(WaitUntil(waiting->m_Performed));

    RecordingOperation* queued = new RecordingOperation("queued", 0, false);
    char queuedData[] = "queued";
    queued->SetCoroutineCallback(&ResumeCoroutine, behaviour, queuedData, &CleanupCoroutine);
    manager.AddToQueue(queued);

    manager.StopLoadingThread();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    const std::vector<std::string> expected = {"perform waiting", "integrate waiting", "resume waiting",
                                               "cleanup waiting", "cleanup queued"};
    EXPECT_EQ(expected, m_Trace.Events());
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_FALSE(queued->IsDone());
    EXPECT_EQ(1, waiting->GetReferenceCount());
    EXPECT_EQ(1, queued->GetReferenceCount());
    waiting->Release();
    queued->Release();
    EXPECT_EQ(2, gDeleted.load());
}

// "sharedassets0.assets": PreloadData listing local 2; two scene objects.
// "level0": a global manager (skipped), a level manager, a scene object that ends the managers, a
// level manager after it (an ordinary level object then) and another scene object.
void WriteLevelFiles(const LoaderDataFolder& folder)
{
    ASSERT_TRUE(WriteLoaderTestFile(folder.File("sharedassets0.assets"),
                                    {{1, PreloadData::kClassID, {2}},
                                     {2, LoaderTestSceneObject::kClassID, {}},
                                     {3, LoaderTestSceneObject::kClassID, {}}}));
    ASSERT_TRUE(WriteLoaderTestFile(folder.File("level0"), {{1, LoaderTestGlobalManager::kClassID, {}},
                                                            {2, LoaderTestLevelManager::kClassID, {}},
                                                            {3, LoaderTestSceneObject::kClassID, {}},
                                                            {4, LoaderTestLevelManager::kClassID, {}},
                                                            {5, LoaderTestSceneObject::kClassID, {}}}));
}

TEST_F(PreloadManagerTest, ALevelIsReadOnTheLoadingThreadAndHandedToTheLevelFunctionOfItsMode)
{
    struct Case
    {
        int mode;
        // Level file local IDs read, and how many of them lead as level managers.
        std::vector<int> locals;
        size_t managers;
        const char* call;
        // For replacing loads the level functions integrate the objects themselves.
        bool visibleAtCall;
    };
    const Case cases[] = {
        {PreloadLevelOperation::kLoadLevel, {2, 3, 4, 5}, 1, "finish 0 level0 managers ", false},
        {PreloadLevelOperation::kLoadMainData, {2, 3, 4, 5}, 1, "main data managers ", false},
        {PreloadLevelOperation::kLoadAdditiveLevel, {3, 4, 5}, 0, "additive level0 objects ", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_Trace.Clear();
        LoaderDataFolder folder;
        WriteLevelFiles(folder);
        PersistentManager& persistentManager = folder.Manager();
        const int sharedListed = persistentManager.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 2);
        const int firstRangeID = persistentManager.GetRemapper().GetHighestInstanceID() + 2;

        RecordingLevelHooks hooks;
        SetLevelLoadingHooks(&hooks);
        PreloadManager manager;
        PreloadLevelOperation* operation = new PreloadLevelOperation();
        operation->m_LevelPath = "level0";
        operation->m_SharedPath = "sharedassets0.assets";
        operation->m_LevelIndex = 0;
        operation->m_LoadingMode = c.mode;
        hooks.operation = operation;
        EXPECT_EQ(0.0f, operation->GetProgress());
        manager.AddToQueue(operation);

        manager.WaitForAllAsyncOperationsToComplete();
        manager.StopLoadingThread();

        // Numbered inside the level file's range, after every ID handed out before.
        ASSERT_FALSE(operation->m_LevelObjectIDs.empty());
        const int first = operation->m_LevelObjectIDs[0] - 2 * c.locals[0];
        EXPECT_LT(firstRangeID, first);
        std::vector<int> objectIDs;
        for (int local : c.locals)
            objectIDs.push_back(first + 2 * local);
        EXPECT_EQ(objectIDs, operation->m_LevelObjectIDs);
        const std::vector<int> managerIDs(objectIDs.begin(), objectIDs.begin() + c.managers);
        EXPECT_EQ(managerIDs, operation->m_LevelManagerIDs);

        // The shared asset listed by PreloadData, and the rest of the shared file, are live.
        EXPECT_EQ(std::vector<int>{sharedListed}, operation->m_PreloadIDs);
        EXPECT_NE(nullptr, FindLoadedObject(sharedListed));
        EXPECT_NE(nullptr, FindLoadedObject(persistentManager.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 3)));

        const std::string ids = Join(c.managers != 0 ? managerIDs : objectIDs);
        const std::vector<std::string> expected = {std::string(c.call) + ids + " progress 0.9" +
                                                   (c.visibleAtCall ? " visible" : " waiting")};
        EXPECT_EQ(expected, m_Trace.Events());
        for (int id : objectIDs)
        {
            Object* object = FindLoadedObject(id);
            ASSERT_NE(nullptr, object) << id;
            EXPECT_FALSE(object->IsPersistent());
        }
        EXPECT_EQ(1.0f, operation->GetProgress());
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
        SetLevelLoadingHooks(nullptr);
    }
}

TEST_F(PreloadManagerTest, AMissingOrDamagedLevelFileEndsDoneWithAnErrorAndLeavesTheCurrentLevelAlone)
{
    struct Case
    {
        const char* name;
        bool writeGarbage;
    };
    const Case cases[] = {{"missing", false}, {"damaged", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Trace.Clear();
        LoaderDataFolder folder;
        WriteLevelFiles(folder);
        const std::string levelName = std::string("level_") + c.name;
        if (c.writeGarbage)
        {
            const std::string garbage(64, 'x');
            ASSERT_TRUE(WriteBytesToFile(garbage.data(), static_cast<std::uint32_t>(garbage.size()),
                                         folder.File(levelName)));
        }
        RecordingLevelHooks hooks;
        ScopedLogCapture log;
        PreloadManager manager;
        PreloadLevelOperation* operation = QueueLevelLoad(manager, hooks, levelName);
        manager.WaitForAllAsyncOperationsToComplete();
        manager.StopLoadingThread();

        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1.0f, operation->GetProgress());
        EXPECT_TRUE(m_Trace.Events().empty());
        EXPECT_EQ(1u, log.CountContaining("The level file \"" + levelName + "\" could not be opened"));
        operation->Release();
        SetLevelLoadingHooks(nullptr);
    }
}

TEST_F(PreloadManagerTest, ALevelLoadsOnTheThreadWhileTheMainThreadCreatesAndDestroysObjects)
{
    LoaderDataFolder folder;
    WriteLevelFiles(folder);
    // A chain of scene objects, each referring to the one before it.
    const int kLevelObjects = 2000;
    std::vector<LoaderFileObject> chain;
    for (int local = 1; local <= kLevelObjects; ++local)
        chain.push_back({local, LoaderTestSceneObject::kClassID, local > 1 ? std::vector<int>{local - 1} : std::vector<int>{}});
    ASSERT_TRUE(WriteLoaderTestFile(folder.File("level_chain"), chain));

    RecordingLevelHooks hooks;
    PreloadManager manager;
    PreloadLevelOperation* operation = QueueLevelLoad(manager, hooks, "level_chain");

    // The main thread keeps making and destroying objects (and game objects) while the loading
    // thread reads and numbers the level's objects.
    std::set<int> runtimeIDs;
    std::deque<Object*> live;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        for (int k = 0; k < 16; ++k)
        {
            Object* object = Object::Produce(k % 4 == 0 ? GameObject::kClassID : LoaderTestSceneObject::kClassID);
            ASSERT_NE(nullptr, object);
            EXPECT_TRUE(runtimeIDs.insert(object->GetInstanceID()).second);
            live.push_back(object);
        }
        while (live.size() > 64)
        {
            Object::DestroyAndDelete(live.front());
            live.pop_front();
        }
        manager.UpdateMainThread();
    }
    ASSERT_TRUE(operation->IsDone());
    manager.StopLoadingThread();
    for (Object* object : live)
        Object::DestroyAndDelete(object);

    // Every level object is live once, under an ID that no run-time object was given, woken once,
    // and its reference resolves to its neighbour in the file.
    ASSERT_EQ(static_cast<size_t>(kLevelObjects), operation->m_LevelObjectIDs.size());
    std::map<int, int> awakeCount;
    for (int id : LoaderAwakeLog())
        ++awakeCount[id];
    for (size_t i = 0; i < operation->m_LevelObjectIDs.size(); ++i)
    {
        const int id = operation->m_LevelObjectIDs[i];
        EXPECT_EQ(0u, runtimeIDs.count(id)) << id;
        EXPECT_EQ(1, awakeCount[id]) << id;
        LoaderTestSceneObject* object = dynamic_cast<LoaderTestSceneObject*>(FindLoadedObject(id));
        ASSERT_NE(nullptr, object) << id;
        if (i > 0)
        {
            EXPECT_EQ(operation->m_LevelObjectIDs[i - 1], object->m_Reference.GetInstanceID()) << id;
        }
    }
    operation->Release();
    SetLevelLoadingHooks(nullptr);
}

// Behaviours resolve their scripts while the loading thread reads them: a script read earlier in
// the same file and still waiting, or one the file holds further on. The shared file is integrated
// a few objects per frame, the level all at once; either way every object is woken on the main
// thread, once, and the script a behaviour got while it was read is the one that became live.
TEST_F(PreloadManagerTest, ObjectsThatBehavioursResolveWhileTheyAreReadAreIntegratedOnTheMainThread)
{
    LoaderDataFolder folder;
    const std::vector<LoaderFileObject> scriptsAndBehaviours = {{2, LoaderTestSceneObject::kClassID, {}},
                                                                {3, LoaderTestBehaviour::kClassID, {2}},
                                                                {4, LoaderTestBehaviour::kClassID, {5}},
                                                                {5, LoaderTestSceneObject::kClassID, {}}};
    std::vector<LoaderFileObject> shared = scriptsAndBehaviours;
    shared.insert(shared.begin(), LoaderFileObject{1, PreloadData::kClassID, {}});
    ASSERT_TRUE(WriteLoaderTestFile(folder.File("sharedassets0.assets"), shared));
    ASSERT_TRUE(WriteLoaderTestFile(folder.File("level_scripts"), scriptsAndBehaviours));
    ClearLoaderAwakeThreads();
    ScopedLogCapture log;

    RecordingLevelHooks hooks;
    PreloadManager manager;
    PreloadLevelOperation* operation = QueueLevelLoad(manager, hooks, "level_scripts");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
        manager.UpdateMainThread();
    ASSERT_TRUE(operation->IsDone());
    manager.StopLoadingThread();

    std::vector<int> sharedIDs;
    for (int local = 2; local <= 5; ++local)
        sharedIDs.push_back(folder.Manager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", local));
    ASSERT_EQ(4u, operation->m_LevelObjectIDs.size());
    for (const std::vector<int>& ids : {sharedIDs, operation->m_LevelObjectIDs})
    {
        // Behaviours at positions 1 and 2, their scripts at 0 and 3.
        const std::pair<int, int> behaviourAndScript[] = {{ids[1], ids[0]}, {ids[2], ids[3]}};
        for (const std::pair<int, int>& pair : behaviourAndScript)
        {
            LoaderTestBehaviour* behaviour = dynamic_cast<LoaderTestBehaviour*>(FindLoadedObject(pair.first));
            ASSERT_NE(nullptr, behaviour) << pair.first;
            ASSERT_NE(nullptr, FindLoadedObject(pair.second)) << pair.second;
            EXPECT_EQ(FindLoadedObject(pair.second), behaviour->m_ResolvedWhileRead) << pair.first;
        }
    }
    std::map<int, int> awakeCount;
    for (const LoaderAwakeThread& awake : LoaderAwakeThreads())
    {
        ++awakeCount[awake.instanceID];
        EXPECT_TRUE(pthread_equal(GetMainThreadID(), awake.thread)) << awake.instanceID;
    }
    EXPECT_EQ(8u, awakeCount.size());
    for (const std::pair<const int, int>& count : awakeCount)
        EXPECT_EQ(1, count.second) << count.first;
    EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
    operation->Release();
    SetLevelLoadingHooks(nullptr);
}

TEST_F(PreloadManagerTest, TheFirstSceneLoadsThroughThePlayerLoopHookWithinOneUpdate)
{
    LoaderDataFolder folder;
    WriteLevelFiles(folder);
    PreloadLevelOperation* operation =
        LoadLevelAsync("level0", "sharedassets0.assets", 0, PreloadLevelOperation::kLoadMainData, true);
    GetMiscPlayerLoopHooks().UpdatePreloadManager();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    // The default level function integrated the level's objects.
    for (int id : operation->m_LevelObjectIDs)
        EXPECT_NE(nullptr, FindLoadedObject(id)) << id;
    operation->Release();
    DeletePreloadManager();
    EXPECT_EQ(nullptr, GetPreloadManagerPtr());
}
} // namespace
