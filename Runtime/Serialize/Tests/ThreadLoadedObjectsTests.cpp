#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// What the loading thread did, in order: (instance ID, thread that ran ThreadAwake).
struct ThreadAwakeRecord
{
    int instanceID;
    Thread::ThreadID thread;
};
std::vector<ThreadAwakeRecord>& ThreadAwakeLog()
{
    static std::vector<ThreadAwakeRecord> log;
    return log;
}
// The thread of every wake-up, in order: (instance ID, thread that ran Awake).
std::vector<ThreadAwakeRecord>& AwakeThreadLog()
{
    static std::vector<ThreadAwakeRecord> log;
    return log;
}

Object* ResolveThreadSafe(const PPtr<Object>& reference)
{
    return InstanceIDToObjectThreadSafe(reference.GetInstanceID());
}
// How the threaded awake resolves its reference.
Object* (*gResolveOnLoadingThread)(const PPtr<Object>&) = &ResolveThreadSafe;
} // namespace

// A serialized test object that records its threaded awake and, there, resolves its reference the
// way loading-thread code does; its wake-ups join the awake-test log so that their order can be
// compared with the awake-test classes'.
class ThreadLoadTestObject : public SerializedTestObject
{
    REGISTER_DERIVED_CLASS(ThreadLoadTestObject, SerializedTestObject, 182)
public:
    explicit ThreadLoadTestObject(BaseAllocator* allocator) : SerializedTestObject(allocator), m_ResolvedOnThread(nullptr)
    {
    }
    void ThreadAwake() override
    {
        ThreadAwakeLog().push_back({GetInstanceID(), Thread::GetCurrentThreadID()});
        if (m_Reference.GetInstanceID() != 0)
            m_ResolvedOnThread = gResolveOnLoadingThread(m_Reference);
    }
    void Awake(int awakeMode) override
    {
        SerializedTestObject::Awake(awakeMode);
        AwakeTestLog().push_back(std::make_pair(GetInstanceID(), awakeMode));
        AwakeThreadLog().push_back({GetInstanceID(), Thread::GetCurrentThreadID()});
    }

    Object* m_ResolvedOnThread;
};

IMPLEMENT_CLASS(ThreadLoadTestObject)
DECLARE_REGISTER_CLASS(ThreadLoadTestObject);

namespace
{
void RegisterThreadLoadTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterSerializedFileTestClasses();
    RegisterTransferTestClasses();
    RegisterClass_ThreadLoadTestObject();
    Object::InitializeClassRegistry();
}

// A host clock that moves 1 ms every time it is read.
std::atomic<std::uint64_t> gAdvancingTicks(1000000000ull);
std::uint64_t AdvancingTicks()
{
    return gAdvancingTicks.fetch_add(1000000ull);
}
bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

// Runs the function on a thread of its own (the loading thread's role) and waits for it.
template <class Function>
void RunOnOtherThread(Function function)
{
    std::thread thread(function);
    thread.join();
}

// A free-standing object for the writer, never registered, under a made-up instance ID.
template <class T>
struct Template
{
    explicit Template(int instanceID) : object(&GetDefaultAllocator()) { object.SetInstanceID(instanceID); }
    ~Template() { object.SetInstanceID(0); }
    T object;
};

class ThreadLoadedObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterThreadLoadTestClasses();
        SerializedTestCallLog().clear();
        ThreadAwakeLog().clear();
        AwakeTestLog().clear();
        AwakeThreadLog().clear();
        gResolveOnLoadingThread = &ResolveThreadSafe;
        m_Data.reset(new ScopedDataFolder);
    }
    void TearDown() override
    {
        DeleteAllSerializedTestObjects();
        DeleteObjectsOf({AwakeTestAsset::kClassID, AwakeTestComponent::kClassID, AwakeTestRigidbody::kClassID,
                         AwakeTestScript::kClassID});
        m_Data.reset();
        SetHostClockForTesting(nullptr, nullptr);
    }

    static void DeleteObjectsOf(const std::vector<int>& classIDs)
    {
        Mutex::AutoLock lock(GetObjectMutex());
        std::vector<Object*> objects;
        for (int classID : classIDs)
            Object::FindObjectsDerivedFrom(classID, &objects);
        for (Object* object : objects)
            Object::DeleteThroughAllocator(object);
    }

    // count ThreadLoadTestObjects at local IDs 1..count with values 1..count; references[k] is
    // the local ID (0 none) that object k + 1 refers to in the same file.
    void WriteTestObjects(const std::string& name, int count, const std::vector<int>& references = {})
    {
        std::vector<std::unique_ptr<Template<ThreadLoadTestObject>>> objects;
        SerializedFileWriter writer;
        for (int k = 0; k < count; ++k)
        {
            objects.emplace_back(new Template<ThreadLoadTestObject>(-1000 - k));
            objects.back()->object.m_Value = k + 1;
        }
        for (size_t k = 0; k < references.size(); ++k)
        {
            if (references[k] == 0)
                continue;
            // An ID no object has, mapped to the referenced local ID of this file.
            const int target = -5000 - static_cast<int>(k);
            writer.MapInstanceID(target, 0, references[k]);
            objects[k]->object.m_Reference.SetInstanceID(target);
        }
        for (int k = 0; k < count; ++k)
            writer.AddObject(objects[k]->object, k + 1);
        ASSERT_TRUE(writer.WriteToFile(m_Data->File(name)));
    }

    int IDOf(const std::string& path, int localID)
    {
        return m_Data->Manager().GetInstanceIDFromPathAndFileID(path, localID);
    }

    static int CountThreadAwakes(int instanceID)
    {
        int count = 0;
        for (const ThreadAwakeRecord& record : ThreadAwakeLog())
            count += record.instanceID == instanceID ? 1 : 0;
        return count;
    }

    std::unique_ptr<ScopedDataFolder> m_Data;
};

TEST_F(ThreadLoadedObjectsTest, AFileReadOnAnotherThreadStaysHiddenUntilIntegratedThenWakesInAwakeQueueOrder)
{
    {
        Template<AwakeTestScript> script(-1);
        Template<AwakeTestComponent> component(-2);
        Template<AwakeTestRigidbody> rigidbody(-3);
        Template<ThreadLoadTestObject> asset(-4);
        Template<AwakeTestAsset> namedAsset(-5);
        SerializedFileWriter writer;
        writer.AddObject(script.object, 1);
        writer.AddObject(component.object, 2);
        writer.AddObject(rigidbody.object, 3);
        writer.AddObject(asset.object, 4);
        writer.AddObject(namedAsset.object, 5);
        ASSERT_TRUE(writer.WriteToFile(m_Data->File("level.assets")));
    }

    int result = -1;
    Thread::ThreadID loadingThread = Thread::ThreadID();
    RunOnOtherThread([&] {
        loadingThread = Thread::GetCurrentThreadID();
        result = m_Data->Manager().LoadFileCompletelyThreaded("level.assets", nullptr, nullptr, -1, false);
    });
    EXPECT_EQ(0, result);

    std::vector<int> ids;
    for (int local = 1; local <= 5; ++local)
        ids.push_back(IDOf("level.assets", local));
    EXPECT_TRUE(m_Data->Manager().HasThreadLoadedObjects());
    for (int id : ids)
    {
        EXPECT_EQ(nullptr, FindLoadedObject(id)) << id;
        EXPECT_TRUE(m_Data->Manager().IsBeingThreadLoaded(id)) << id;
    }
    ASSERT_EQ(1u, ThreadAwakeLog().size());
    EXPECT_EQ(ids[3], ThreadAwakeLog()[0].instanceID);
    EXPECT_TRUE(pthread_equal(loadingThread, ThreadAwakeLog()[0].thread));
    EXPECT_TRUE(AwakeTestLog().empty());

    m_Data->Manager().IntegrateAllThreadedObjects();

    EXPECT_FALSE(m_Data->Manager().HasThreadLoadedObjects());
    for (int id : ids)
    {
        ASSERT_NE(nullptr, FindLoadedObject(id)) << id;
        EXPECT_TRUE(FindLoadedObject(id)->IsPersistent());
        EXPECT_FALSE(m_Data->Manager().IsBeingThreadLoaded(id));
    }
    // Assets (by instance ID), rigid bodies, other components, scripts; all in mode 3.
    const std::vector<std::pair<int, int>> expected = {
        {ids[3], 3}, {ids[4], 3}, {ids[2], 3}, {ids[1], 3}, {ids[0], 3}};
    EXPECT_EQ(expected, AwakeTestLog());
    // Repaired on the main thread before it woke.
    const std::vector<std::string> calls = {"CheckConsistency " + std::to_string(ids[3]),
                                            "Awake " + std::to_string(ids[3]) + " mode 3 value 0"};
    EXPECT_EQ(calls, SerializedTestCallLog());
}

TEST_F(ThreadLoadedObjectsTest, TimeSlicedIntegrationWaitsForPermissionThenIntegratesWithinTheLimit)
{
    struct Case
    {
        float limitSeconds;
        // Objects integrated by each call once integration is allowed.
        std::vector<int> perCall;
    };
    const Case cases[] = {
        {0.0f, {1, 1, 1, 1}},
        {1.0f, {4}},
    };
    SetHostClockForTesting(&AdvancingTicks, &NanosecondTimebase);
    int fileNumber = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limitSeconds);
        const std::string name = "sliced" + std::to_string(fileNumber++) + ".assets";
        WriteTestObjects(name, 4);
        RunOnOtherThread([&] { m_Data->Manager().LoadFileCompletelyThreaded(name, nullptr, nullptr, -1, false); });
        std::vector<int> ids;
        for (int local = 1; local <= 4; ++local)
            ids.push_back(IDOf(name, local));
        auto integratedCount = [&] {
            int count = 0;
            for (int id : ids)
                count += FindLoadedObject(id) != nullptr ? 1 : 0;
            return count;
        };

        // Not allowed yet: nothing, however long the limit.
        m_Data->Manager().IntegrateThreadedObjects(10.0f);
        EXPECT_EQ(0, integratedCount());

        std::thread waiter([&] { m_Data->Manager().WaitForThreadedObjectsIntegrated(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<int> perCall;
        int before = 0;
        while (before < 4 && std::chrono::steady_clock::now() < deadline)
        {
            m_Data->Manager().IntegrateThreadedObjects(c.limitSeconds);
            // A call that found the lock busy (the waiter testing the list) integrates nothing
            // and is not counted.
            const int now = integratedCount();
            if (now != before)
                perCall.push_back(now - before);
            before = now;
            std::this_thread::yield();
        }
        waiter.join();
        EXPECT_EQ(c.perCall, perCall);
        EXPECT_FALSE(m_Data->Manager().HasThreadLoadedObjects());
        // Front first: the file's order.
        std::vector<std::string> awakes;
        for (const std::string& call : SerializedTestCallLog())
        {
            if (call.compare(0, 6, "Awake ") == 0)
                awakes.push_back(call);
        }
        ASSERT_EQ(4u, awakes.size());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ("Awake " + std::to_string(ids[k]) + " mode 3 value " + std::to_string(k + 1), awakes[k]);
        SerializedTestCallLog().clear();
    }
}

// The per-frame integration never waits for the loading thread: while another thread holds the
// manager lock (a batch being read) or the integration lock, it integrates nothing and returns.
TEST_F(ThreadLoadedObjectsTest, TimeSlicedIntegrationPostponesWhileAnotherThreadHoldsALockItNeeds)
{
    struct Case
    {
        const char* lock;
        void (*take)(PersistentManager&);
        void (*release)(PersistentManager&);
    };
    const Case cases[] = {
        {"manager lock", [](PersistentManager& manager) { manager.Lock(); },
         [](PersistentManager& manager) { manager.Unlock(); }},
        {"both locks", [](PersistentManager& manager) { manager.LockForIntegration(); },
         [](PersistentManager& manager) { manager.UnlockForIntegration(); }},
    };
    int fileNumber = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lock);
        const std::string name = "held" + std::to_string(fileNumber++) + ".assets";
        WriteTestObjects(name, 2);
        RunOnOtherThread([&] { m_Data->Manager().LoadFileCompletelyThreaded(name, nullptr, nullptr, -1, false); });
        const int ids[] = {IDOf(name, 1), IDOf(name, 2)};
        std::thread waiter([&] { m_Data->Manager().WaitForThreadedObjectsIntegrated(); });
        while (!m_Data->Manager().CanIntegrateThreadedObjects())
            std::this_thread::yield();

        std::atomic<bool> held(false);
        std::atomic<bool> release(false);
        std::thread holder([&] {
            c.take(m_Data->Manager());
            held = true;
            while (!release.load())
                std::this_thread::yield();
            c.release(m_Data->Manager());
        });
        while (!held.load())
            std::this_thread::yield();
        m_Data->Manager().IntegrateThreadedObjects(10.0f);
        EXPECT_EQ(nullptr, FindLoadedObjectLocked(ids[0]));
        EXPECT_EQ(nullptr, FindLoadedObjectLocked(ids[1]));
        release = true;
        holder.join();

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Data->Manager().HasThreadLoadedObjects() && std::chrono::steady_clock::now() < deadline)
            m_Data->Manager().IntegrateThreadedObjects(10.0f);
        waiter.join();
        EXPECT_NE(nullptr, FindLoadedObject(ids[0]));
        EXPECT_NE(nullptr, FindLoadedObject(ids[1]));
    }
}

TEST_F(ThreadLoadedObjectsTest, ANonPersistentReadNumbersObjectsInsideTheFilesRangeOnly)
{
    // Object 1 refers to object 2; object 2 refers to local ID 9, past the file's largest.
    WriteTestObjects("level1", 2, {2, 9});
    const int highestBefore = m_Data->Manager().GetRemapper().GetHighestInstanceID();

    const int localIDs[] = {1, 2};
    int instanceIDs[] = {-1, -1};
    RunOnOtherThread([&] { m_Data->Manager().LoadFileCompletelyThreaded("level1", localIDs, instanceIDs, 2, true); });

    const int first = highestBefore + 2;
    EXPECT_EQ(first + 2, instanceIDs[0]);
    EXPECT_EQ(first + 4, instanceIDs[1]);
    // The range is cleared: those IDs name nothing in a file any more.
    EXPECT_FALSE(m_Data->Manager().GetRemapper().IsInPreallocatedRange(instanceIDs[0]));
    EXPECT_EQ("", m_Data->Manager().InstanceIDToPathName(instanceIDs[0]));

    m_Data->Manager().IntegrateAllThreadedObjects();
    SerializedTestObject* one = static_cast<SerializedTestObject*>(FindLoadedObject(instanceIDs[0]));
    SerializedTestObject* two = static_cast<SerializedTestObject*>(FindLoadedObject(instanceIDs[1]));
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    EXPECT_FALSE(one->IsPersistent());
    EXPECT_EQ(instanceIDs[1], one->m_Reference.GetInstanceID());
    // Outside the range: no object, rather than an ID that is later handed to another object.
    EXPECT_EQ(0, two->m_Reference.GetInstanceID());

    // Read persistently later, the same local IDs get new IDs through the remapper.
    EXPECT_EQ(first + 6, IDOf("level1", 1));
}

TEST_F(ThreadLoadedObjectsTest, ANonPersistentReadOfAFileNumberedPastTheLastInstanceIDsIsRefused)
{
    Template<ThreadLoadTestObject> object(-1000);
    SerializedFileWriter writer;
    writer.AddObject(object.object, 0x7FFFFFF0);
    ASSERT_TRUE(writer.WriteToFile(m_Data->File("level1")));
    const int highestBefore = m_Data->Manager().GetRemapper().GetHighestInstanceID();

    ScopedLogCapture capture;
    const int localIDs[] = {0x7FFFFFF0};
    int instanceIDs[] = {0};
    int result = PersistentManager::kLoadFileDone;
    RunOnOtherThread([&] {
        result = m_Data->Manager().LoadFileCompletelyThreaded("level1", localIDs, instanceIDs, 1, true);
    });
    EXPECT_EQ(PersistentManager::kLoadFileDamagedObjects, result);
    EXPECT_TRUE(capture.Contains("numbers its objects up to 2147483632, past the instance IDs left"));
    EXPECT_EQ(0, instanceIDs[0]);
    EXPECT_FALSE(m_Data->Manager().HasThreadLoadedObjects());
    // The IDs handed out next are the ones that came next before.
    EXPECT_EQ(highestBefore, m_Data->Manager().GetRemapper().GetHighestInstanceID());
    EXPECT_EQ(highestBefore + 2, IDOf("other", 1));
}

TEST_F(ThreadLoadedObjectsTest, AnObjectLoadedThroughAReferenceDuringTheBatchIsReadOnce)
{
    // Object 1 refers to object 3, which its threaded awake resolves.
    WriteTestObjects("refs.assets", 3, {3, 0, 0});
    RunOnOtherThread([&] { m_Data->Manager().LoadFileCompletelyThreaded("refs.assets", nullptr, nullptr, -1, false); });

    const int ids[] = {IDOf("refs.assets", 1), IDOf("refs.assets", 2), IDOf("refs.assets", 3)};
    ASSERT_EQ(3u, ThreadAwakeLog().size());
    EXPECT_EQ(ids[0], ThreadAwakeLog()[0].instanceID);
    EXPECT_EQ(ids[2], ThreadAwakeLog()[1].instanceID);
    EXPECT_EQ(ids[1], ThreadAwakeLog()[2].instanceID);

    m_Data->Manager().IntegrateAllThreadedObjects();
    ThreadLoadTestObject* one = static_cast<ThreadLoadTestObject*>(FindLoadedObject(ids[0]));
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(FindLoadedObject(ids[2]), one->m_ResolvedOnThread);
    EXPECT_EQ(3u, AwakeTestLog().size());
}

// Code written for the main thread resolves references on the loading thread too (a behaviour
// resolves its script as it is read): it gets the object without making it visible. An object
// waiting for integration stays waiting, one not read yet joins the batch, and only the main
// thread registers and wakes them.
TEST_F(ThreadLoadedObjectsTest, AReferenceResolvedOnTheLoadingThreadLeavesItsObjectToTheMainThread)
{
    struct Case
    {
        const char* what;
        Object* (*resolve)(const PPtr<Object>&);
        // Local IDs: the object whose threaded awake resolves, and the one it refers to.
        int referrer;
        int target;
    };
    Object* (*asReference)(const PPtr<Object>&) = [](const PPtr<Object>& reference) { return reference.Resolve(); };
    Object* (*byID)(const PPtr<Object>&) = [](const PPtr<Object>& reference) {
        return LoadObjectByInstanceID(reference.GetInstanceID());
    };
    const Case cases[] = {
        {"a reference to an object waiting", asReference, 2, 1},
        {"a reference to an object not read yet", asReference, 1, 2},
        {"a load by ID of an object waiting", byID, 2, 1},
        {"a load by ID of an object not read yet", byID, 1, 2},
    };
    int fileNumber = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ThreadAwakeLog().clear();
        AwakeThreadLog().clear();
        const std::string name = "resolving" + std::to_string(fileNumber++) + ".assets";
        std::vector<int> references(2, 0);
        references[c.referrer - 1] = c.target;
        WriteTestObjects(name, 2, references);
        gResolveOnLoadingThread = c.resolve;
        ScopedLogCapture log;

        RunOnOtherThread([&] { m_Data->Manager().LoadFileCompletelyThreaded(name, nullptr, nullptr, -1, false); });
        const int referrer = IDOf(name, c.referrer);
        const int target = IDOf(name, c.target);
        EXPECT_EQ(nullptr, FindLoadedObjectLocked(referrer));
        EXPECT_EQ(nullptr, FindLoadedObjectLocked(target));
        EXPECT_TRUE(AwakeThreadLog().empty());
        EXPECT_EQ(1, CountThreadAwakes(target));

        m_Data->Manager().IntegrateAllThreadedObjects();
        ThreadLoadTestObject* resolving = static_cast<ThreadLoadTestObject*>(FindLoadedObject(referrer));
        ASSERT_NE(nullptr, resolving);
        ASSERT_NE(nullptr, FindLoadedObject(target));
        EXPECT_EQ(FindLoadedObject(target), resolving->m_ResolvedOnThread);
        ASSERT_EQ(2u, AwakeThreadLog().size());
        for (const ThreadAwakeRecord& awake : AwakeThreadLog())
            EXPECT_TRUE(pthread_equal(GetMainThreadID(), awake.thread)) << awake.instanceID;
        EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
    }
}

TEST_F(ThreadLoadedObjectsTest, AMainThreadReadTakesAWaitingObjectOutAheadOfTheOthers)
{
    WriteTestObjects("two.assets", 2);
    RunOnOtherThread([&] { m_Data->Manager().LoadFileCompletelyThreaded("two.assets", nullptr, nullptr, -1, false); });
    const int first = IDOf("two.assets", 1);
    const int second = IDOf("two.assets", 2);

    Object* taken = LoadObjectByInstanceID(second);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(taken, FindLoadedObject(second));
    EXPECT_EQ(2, static_cast<SerializedTestObject*>(taken)->m_Value);
    // The thread-loaded object itself, not a second read: one threaded awake, woken in mode 3.
    EXPECT_EQ(1, CountThreadAwakes(second));
    const std::vector<std::pair<int, int>> awakes = {{second, 3}};
    EXPECT_EQ(awakes, AwakeTestLog());
    EXPECT_FALSE(m_Data->Manager().IsBeingThreadLoaded(second));
    EXPECT_TRUE(m_Data->Manager().IsBeingThreadLoaded(first));
    EXPECT_EQ(nullptr, FindLoadedObject(first));
}

TEST_F(ThreadLoadedObjectsTest, MissingFilesUnknownIDsAndRepeatsReadNothingMore)
{
    WriteTestObjects("present.assets", 2);
    const int present = IDOf("present.assets", 1);
    const int inMissingFile = IDOf("missing.assets", 1);

    int missingResult = -1;
    RunOnOtherThread([&] {
        missingResult = m_Data->Manager().LoadFileCompletelyThreaded("missing.assets", nullptr, nullptr, -1, false);
        const int ids[] = {0, 123456, inMissingFile, present, present};
        m_Data->Manager().LoadObjectsThreaded(ids, 5);
    });
    EXPECT_EQ(1, missingResult);
    ASSERT_EQ(1u, ThreadAwakeLog().size());
    EXPECT_EQ(present, ThreadAwakeLog()[0].instanceID);

    // Already waiting or already loaded: skipped.
    m_Data->Manager().IntegrateAllThreadedObjects();
    RunOnOtherThread([&] {
        const int ids[] = {present};
        m_Data->Manager().LoadObjectsThreaded(ids, 1);
    });
    EXPECT_EQ(1u, ThreadAwakeLog().size());
    EXPECT_FALSE(m_Data->Manager().HasThreadLoadedObjects());
}
} // namespace
