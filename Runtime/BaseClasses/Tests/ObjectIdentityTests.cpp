/*
 * Checks how objects get instance IDs and how the global map from ID to object is kept in step
 * with their lifetime, including under several threads. Objects are made through Produce, looked
 * up by ID and destroyed, after which the ID must lead nowhere. The loading tests install a
 * recording persistent manager to see when a lookup that misses the map goes on to the files. The
 * map, the ID counter and the manager hook are shared by the whole process, so tests destroy what
 * they produce, use separate explicit IDs and compare counts against a baseline.
 */
#include "Runtime/BaseClasses/Tests/ObjectModelTestClasses.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/PersistentManagerHook.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Records what the object model asks of the persistent manager and answers from a small table.
class RecordingPersistentManager : public PersistentManagerHook
{
public:
    // Installs itself as the global hook for its own lifetime. The destructor clears the hook,
    // which restores the state that the test without a persistent manager depends on.
    RecordingPersistentManager() { SetPersistentManagerHook(this); }
    ~RecordingPersistentManager() override { SetPersistentManagerHook(nullptr); }

    Object* ReadObject(int instanceID) override
    {
        reads.push_back(instanceID);
        return Find(instanceID);
    }
    // Kept in a list of its own, so a test can tell which of the two read paths a lookup took.
    Object* ReadObjectThreaded(int instanceID) override
    {
        threadedReads.push_back(instanceID);
        return Find(instanceID);
    }
    // Leaves no trace in the read lists, so availability checks do not disturb the expected reads.
    bool IsObjectAvailable(int instanceID) override { return Find(instanceID) != nullptr; }
    void MakeObjectUnpersistent(int instanceID, int mode) override
    {
        unpersisted.push_back(instanceID);
        unpersistMode = mode;
        // Has to be sampled during the call, because the map entry is gone by the time the test
        // regains control.
        objectStillLiveWhenUnpersisted = FindLoadedObject(instanceID) != nullptr;
    }

    // Returns null for an ID that is not in the table, which plays the part of an object the files
    // do not contain.
    Object* Find(int instanceID)
    {
        for (const auto& entry : files)
            if (entry.first == instanceID)
                return entry.second;
        return nullptr;
    }

    // Does not own the objects; the test that adds one also destroys it.
    std::vector<std::pair<int, Object*>> files;
    std::vector<int> reads;
    std::vector<int> threadedReads;
    std::vector<int> unpersisted;
    // -1 means that no call has arrived yet.
    int unpersistMode = -1;
    bool objectStillLiveWhenUnpersisted = false;
};

class ObjectIdentity : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectModelTestClasses(); }
};

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F in the same suite.
TEST(ObjectIdentityNumbering, RuntimeIDsCountDownFromMinus12AndAgainFromMinus10002)
{
    // The exact IDs depend on a counter that earlier tests in the process would already have
    // moved, so the sequence is checked in a fresh one. The fixture's setup does not apply here,
    // hence the registration inside.
    ExpectInFreshProcess([] {
        RegisterObjectModelTestClasses();
        std::vector<int> ids;
        for (int step = 0; step < 7; ++step)
        {
            // Steps 0 to 2 give -12, -14 and -16. The reset before step 3 moves the sequence to
            // -10002, and step 4 gives -10004. The reset before step 5 changes nothing: the IDs
            // run on with -10006 and -10008.
            if (step == 3 || step == 5)
                ResetRuntimeInstanceIDCounter();
            Object* object = Object::Produce(TestOther::kClassID);
            // A failed Produce is recorded as 0, which shows up as a mismatch in the list instead
            // of a crash.
            ids.push_back(object != nullptr ? object->GetInstanceID() : 0);
            Object::DestroyAndDelete(object);
        }
        EXPECT_EQ(ids, (std::vector<int>{-12, -14, -16, -10002, -10004, -10006, -10008}));
    });
}

TEST_F(ObjectIdentity, ProducedObjectsAreFoundUntilDestroyed)
{
    CountingAllocator allocator;
    Object* first = Object::Produce(TestLeaf::kClassID, 0, &allocator);
    Object* second = Object::Produce(TestLeaf::kClassID, 0, &allocator);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(first->GetInstanceID(), 0);
    EXPECT_EQ(first->GetInstanceID() % 2, 0);
    // Runtime IDs go down in steps of two, so they stay even and negative. This holds for
    // neighbours only while nothing else is produced between the two calls.
    EXPECT_EQ(second->GetInstanceID(), first->GetInstanceID() - 2);
    EXPECT_EQ(FindLoadedObject(first->GetInstanceID()), first);
    EXPECT_EQ(FindLoadedObjectLocked(second->GetInstanceID()), second);

    // Saved beforehand, since the object can no longer be asked once it is destroyed.
    const int firstID = first->GetInstanceID();
    Object::DestroyAndDelete(first);
    EXPECT_EQ(FindLoadedObject(firstID), nullptr);
    EXPECT_EQ(FindLoadedObject(second->GetInstanceID()), second);
    EXPECT_EQ(allocator.deallocations, 1);
    Object::DestroyAndDelete(second);
    // Both functions accept null and do nothing, so the count below rises only by the second
    // object.
    Object::DestroyAndDelete(nullptr);
    Object::DeleteThroughAllocator(nullptr);
    EXPECT_EQ(allocator.deallocations, 2);
}

TEST_F(ObjectIdentity, CreationModesRegisterNowLaterOrUnderTheCallersLock)
{
    // Mode 0 registers a given ID, mode 1 leaves it to the caller, mode 2 relies on the held mutex.
    Object* now = Object::Produce(TestOther::kClassID, 20002, nullptr, Object::kCreateObjectDefault);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(FindLoadedObject(20002), now);

    Object* later = Object::Produce(TestOther::kClassID, 20004, nullptr, Object::kCreateObjectFromNonMainThread);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetInstanceID(), 20004);
    // The object already carries its ID but is not in the map, so it stays unfindable until
    // RegisterInstanceID is called.
    EXPECT_EQ(FindLoadedObject(20004), nullptr);
    EXPECT_TRUE(Object::RegisterInstanceID(later));
    EXPECT_EQ(FindLoadedObject(20004), later);

    // The no-lock mode leaves the locking to its caller, so both Produce calls must stay between
    // lock and unlock. The second passes ID 0 to show that taking a runtime ID works under the
    // held mutex too.
    LockObjectMutex();
    Object* locked = Object::Produce(TestOther::kClassID, 20006, nullptr, Object::kCreateObjectDefaultNoLock);
    Object* lockedRuntime = Object::Produce(TestOther::kClassID, 0, nullptr, Object::kCreateObjectDefaultNoLock);
    UnlockObjectMutex();
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(lockedRuntime, nullptr);
    EXPECT_EQ(FindLoadedObject(20006), locked);
    EXPECT_EQ(FindLoadedObject(lockedRuntime->GetInstanceID()), lockedRuntime);

    // Mode 1 without an ID still takes a runtime ID and registers the object.
    Object* runtime = Object::Produce(TestOther::kClassID, 0, nullptr, Object::kCreateObjectFromNonMainThread);
    ASSERT_NE(runtime, nullptr);
    EXPECT_LT(runtime->GetInstanceID(), 0);
    EXPECT_EQ(FindLoadedObject(runtime->GetInstanceID()), runtime);

    for (Object* object : {now, later, locked, lockedRuntime, runtime})
        Object::DestroyAndDelete(object);
    for (int id : {20002, 20004, 20006})
        EXPECT_EQ(FindLoadedObject(id), nullptr);
}

TEST_F(ObjectIdentity, ADuplicateInstanceIDIsRefusedAndTheFirstObjectStaysFindable)
{
    ScopedLogCapture log;
    CountingAllocator allocator;
    Object* first = Object::Produce(TestMiddle::kClassID, 30002, &allocator);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log.Count(), 0u);

    EXPECT_EQ(Object::Produce(TestOther::kClassID, 30002, &allocator), nullptr);
    EXPECT_EQ(log.CountContaining("instance ID 30002"), 1u);
    // The refused object had already been allocated when the conflict was found, so Produce has to
    // give its memory back: two allocations, one deallocation.
    EXPECT_EQ(allocator.allocations, 2);
    EXPECT_EQ(allocator.deallocations, 1);
    EXPECT_EQ(FindLoadedObject(30002), first);

    // The same through later registration: refused, and destroying the refused object leaves
    // the first one's entry alone.
    Object* intruder = Object::Produce(TestOther::kClassID, 30002, &allocator, Object::kCreateObjectFromNonMainThread);
    // Creation succeeds despite the taken ID, because this mode does not touch the map; the
    // conflict appears only at registration.
    ASSERT_NE(intruder, nullptr);
    EXPECT_FALSE(Object::RegisterInstanceID(intruder));
    EXPECT_EQ(log.CountContaining("instance ID 30002"), 2u);
    // Removal must check that the entry belongs to this object. Erasing by ID alone would make the
    // first object unfindable.
    Object::DestroyAndDelete(intruder);
    EXPECT_EQ(FindLoadedObject(30002), first);

    // Registering the object under its own ID again is harmless.
    EXPECT_TRUE(Object::RegisterInstanceID(first));
    Object::DestroyAndDelete(first);
    EXPECT_EQ(FindLoadedObject(30002), nullptr);
    // The three are the object refused inside Produce, the intruder and the first object.
    EXPECT_EQ(allocator.deallocations, 3);
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.mode, 1);
}

TEST_F(ObjectIdentity, InstanceIDsTheMapCannotHoldAreRefusedAndNeverFound)
{
    ScopedLogCapture log;
    // These two values are the map's own markers for empty and deleted buckets, so they cannot
    // serve as keys for objects.
    for (int id : {-1, -2})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(Object::Produce(TestOther::kClassID, id), nullptr);
        Object* unregistered = Object::Produce(TestOther::kClassID, id, nullptr, Object::kCreateObjectFromNonMainThread);
        ASSERT_NE(unregistered, nullptr);
        EXPECT_FALSE(Object::RegisterInstanceID(unregistered));
        Object::DestroyAndDelete(unregistered);
    }
    Object* zero = Object::Produce(TestOther::kClassID, 12346, nullptr, Object::kCreateObjectFromNonMainThread);
    ASSERT_NE(zero, nullptr);
    // Produce cannot be asked for ID 0, since 0 requests a runtime ID. The object is therefore
    // created with another ID, unregistered, and changed afterwards.
    zero->SetInstanceID(0);
    EXPECT_FALSE(Object::RegisterInstanceID(zero));
    Object::DeleteThroughAllocator(zero);
    // Each of -1 and -2 is refused twice, once by Produce and once by RegisterInstanceID, and 0 is
    // refused once: 2 * 2 + 1 = 5.
    EXPECT_EQ(log.CountContaining("invalid instance ID"), 5u);

    for (int id : {0, -1, -2})
    {
        EXPECT_EQ(FindLoadedObject(id), nullptr);
        EXPECT_EQ(FindLoadedObjectLocked(id), nullptr);
        EXPECT_FALSE(IsObjectAvailable(id));
    }
}

TEST_F(ObjectIdentity, TheMapIsPreallocatedWithItsReservedKeys)
{
    InstanceIDMap map;
    // 131072 is 2 to the power of 17; the buckets exist before anything is inserted.
    EXPECT_EQ(map.bucket_count(), 131072u);
    EXPECT_EQ(map.empty_key(), -1);
    EXPECT_EQ(map.deleted_key(), -2);
}

// Each operation must wait while another thread holds the object mutex.
TEST_F(ObjectIdentity, MapOperationsWaitForTheObjectMutex)
{
    Object* victim = Object::Produce(TestOther::kClassID);
    ASSERT_NE(victim, nullptr);
    const int victimID = victim->GetInstanceID();
    std::vector<Object*> produced;

    struct Case
    {
        const char* name;
        std::function<void()> operation;
    };
    // Erase comes last because it destroys the victim. The worker appends to produced without a
    // lock of its own, which works because the main thread does not touch the vector until it has
    // joined the worker.
    const Case cases[] = {
        {"find", [&] { FindLoadedObjectLocked(victimID); }},
        {"insert", [&] { produced.push_back(Object::Produce(TestOther::kClassID)); }},
        {"register", [&] { produced.push_back(Object::Produce(TestOther::kClassID, 40002)); }},
        {"erase", [&] { Object::DestroyAndDelete(victim); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done(false);
        // Taken before the worker starts, so the operation cannot slip through ahead of the lock.
        LockObjectMutex();
        std::thread worker([&] {
            c.operation();
            done = true;
        });
        // Gives the worker time to run into the mutex. A worker that starts late has not finished
        // either, so a slow machine does not make the check fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(done.load());
        // Must come before join, or the worker would wait for the mutex while this thread waits
        // for the worker.
        UnlockObjectMutex();
        worker.join();
        EXPECT_TRUE(done.load());
    }
    EXPECT_EQ(FindLoadedObject(victimID), nullptr);
    for (Object* object : produced)
        Object::DestroyAndDelete(object);
}

TEST_F(ObjectIdentity, ConcurrentProduceAndDestroyKeepIDsUnique)
{
    const int kThreads = 4;
    const int kObjectsPerThread = 2000;
    // Sized up front so that each thread writes only to its own inner vector and the outer one
    // does not change while they run.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &ids] {
            std::vector<Object*> live;
            for (int i = 0; i < kObjectsPerThread; ++i)
            {
                Object* object = Object::Produce(TestLeaf::kClassID);
                ids[t].push_back(object->GetInstanceID());
                live.push_back(object);
                // Destroys the oldest object after every third creation (i = 2, 5, 8 and so on),
                // so insertions and removals from different threads overlap.
                if (i % 3 == 2)
                {
                    Object::DestroyAndDelete(live.front());
                    live.erase(live.begin());
                }
            }
            for (Object* object : live)
            {
                // Uses the locked lookup because other threads may still be changing the map.
                if (FindLoadedObjectLocked(object->GetInstanceID()) != object)
                    ADD_FAILURE() << "object lost from the map";
                Object::DestroyAndDelete(object);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> unique;
    for (const std::vector<int>& list : ids)
        unique.insert(list.begin(), list.end());
    // The set drops repeats, so it reaches 4 * 2000 = 8000 only if no ID was handed out twice, not
    // even one whose object had already been destroyed.
    EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kObjectsPerThread));
    for (int id : unique)
        EXPECT_EQ(FindLoadedObject(id), nullptr);
}

TEST_F(ObjectIdentity, ScansFindLiveObjectsByClass)
{
    std::vector<Object*> before;
    // Other live objects of these classes would be counted too, so the checks below compare
    // against these starting values.
    const int familyBefore = Object::FindObjectsDerivedFrom(TestRoot::kClassID, &before);
    const int othersBefore = Object::FindInstanceIDsDerivedFrom(TestOther::kClassID, nullptr);

    Object* leaf = Object::Produce(TestLeaf::kClassID);
    Object* middle = Object::Produce(TestMiddle::kClassID);
    Object* other = Object::Produce(TestOther::kClassID);

    std::vector<Object*> family;
    // Leaf and middle belong to the root's family and the other object does not, hence plus two.
    EXPECT_EQ(Object::FindObjectsDerivedFrom(TestRoot::kClassID, &family), familyBefore + 2);
    EXPECT_NE(std::find(family.begin(), family.end(), leaf), family.end());
    EXPECT_NE(std::find(family.begin(), family.end(), middle), family.end());
    EXPECT_EQ(std::find(family.begin(), family.end(), other), family.end());

    std::vector<int> leafIDs;
    Object::FindInstanceIDsDerivedFrom(TestLeaf::kClassID, &leafIDs);
    EXPECT_NE(std::find(leafIDs.begin(), leafIDs.end(), leaf->GetInstanceID()), leafIDs.end());
    EXPECT_EQ(std::find(leafIDs.begin(), leafIDs.end(), middle->GetInstanceID()), leafIDs.end());
    // With a null list the scan only counts.
    EXPECT_EQ(Object::FindInstanceIDsDerivedFrom(TestOther::kClassID, nullptr), othersBefore + 1);

    std::int32_t list[] = {leaf->GetInstanceID(), 50002, other->GetInstanceID(), 0};
    // Sets to 0 the entries whose object is loaded. No object has ID 50002, so that entry keeps
    // its value.
    ClearLoadedInstanceIDs(list, 4);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 50002);
    EXPECT_EQ(list[2], 0);

    for (Object* object : {leaf, middle, other})
        Object::DestroyAndDelete(object);
    EXPECT_EQ(Object::FindObjectsDerivedFrom(TestRoot::kClassID, nullptr), familyBefore);
}

TEST_F(ObjectIdentity, WithoutAPersistentManagerNothingIsMappedOrLoaded)
{
    EXPECT_EQ(LoadObjectByInstanceID(10002), nullptr);
    EXPECT_FALSE(IsObjectAvailable(10002));
    // Starting from -1 shows that the function writes 0 to both outputs rather than leaving them
    // untouched.
    int fileID = -1;
    int pathID = -1;
    InstanceIDToFileIDPathID(10002, &fileID, &pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    EXPECT_EQ(FileIDPathIDToInstanceID(1, 5), 0);
}

TEST_F(ObjectIdentity, LoadingAsksThePersistentManagerOnlyForFileIDs)
{
    RecordingPersistentManager files;
    // The object gets a runtime ID and is registered under that, not under 60002. A lookup of
    // 60002 therefore misses the map and has to go to the manager.
    Object* inFile = Object::Produce(TestOther::kClassID, 0, nullptr, Object::kCreateObjectFromNonMainThread);
    files.files.push_back({60002, inFile});

    // Zero and negative IDs do not belong to files, so they end at the map and the manager sees no
    // read.
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(-12), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(-60002), nullptr);
    EXPECT_TRUE(files.reads.empty());

    EXPECT_EQ(LoadObjectByInstanceID(60002), inFile);
    // A positive ID is passed on even when the files do not contain it, so 60004 appears among the
    // reads although the result is null.
    EXPECT_EQ(LoadObjectByInstanceID(60004), nullptr);
    EXPECT_EQ(files.reads, (std::vector<int>{60002, 60004}));
    EXPECT_TRUE(IsObjectAvailable(60002));
    EXPECT_FALSE(IsObjectAvailable(60004));

    // Off the main thread the lookup is locked and the loading thread's read is used.
    Object* threaded = nullptr;
    std::thread loader([&] { threaded = InstanceIDToObjectThreadSafe(60002); });
    loader.join();
    EXPECT_EQ(threaded, inFile);
    EXPECT_EQ(files.threadedReads, (std::vector<int>{60002}));
    EXPECT_EQ(files.reads.size(), 2u);
    // The same function on the main thread takes the ordinary read path: reads grows from 2 to 3
    // and threadedReads stays at 1.
    EXPECT_EQ(InstanceIDToObjectThreadSafe(60002), inFile);
    EXPECT_EQ(files.reads.size(), 3u);
    EXPECT_EQ(files.threadedReads.size(), 1u);

    Object::DestroyAndDelete(inFile);
}

TEST_F(ObjectIdentity, DestroyingAPersistentObjectForgetsItsFileIdentityFirst)
{
    RecordingPersistentManager files;
    Object* object = Object::Produce(TestMiddle::kClassID, 70002);
    ASSERT_NE(object, nullptr);
    // This flag is what makes destruction inform the manager. The runtime object below lacks it
    // and is not reported.
    object->SetIsPersistent(true);
    Object* runtime = Object::Produce(TestMiddle::kClassID);

    Object::DestroyAndDelete(object);
    EXPECT_EQ(files.unpersisted, (std::vector<int>{70002}));
    EXPECT_EQ(files.unpersistMode, 1);
    // The manager is told while the object can still be found by its ID; the map entry goes only
    // after that.
    EXPECT_TRUE(files.objectStillLiveWhenUnpersisted);
    EXPECT_EQ(FindLoadedObject(70002), nullptr);

    Object::DestroyAndDelete(runtime);
    EXPECT_EQ(files.unpersisted.size(), 1u);
}
} // namespace
