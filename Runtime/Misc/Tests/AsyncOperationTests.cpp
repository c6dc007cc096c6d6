/*
 * Tests the two lifetimes an asynchronous operation manages: its own, by reference count, and that
 * of a coroutine callback registered on it. A counting subclass shows deletions through a global
 * counter, and the callbacks write lines into a shared log. The fixture resets both before each
 * test, so expected counts and lines start from nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/Tests/LoaderTestSupport.h"

namespace
{
// Atomic because the two-thread test runs destructors on both threads.
std::atomic<int> gDeletedOperations(0);

class CountedOperation : public AsyncOperation
{
public:
    // The counter outlives the object, so a test can check the deletion without touching freed
    // memory.
    ~CountedOperation() override { ++gDeletedOperations; }
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.0f; }
};

std::vector<std::string>& CallbackLog()
{
    static std::vector<std::string> log;
    return log;
}

// Reads the behaviour's ID, so it may run only while that object is alive.
void RecordResume(Object* behaviour, void* userData)
{
    CallbackLog().push_back("resume " + std::to_string(behaviour->GetInstanceID()) + " " +
                            static_cast<const char*>(userData));
}

void RecordCleanup(void* userData)
{
    CallbackLog().push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class AsyncOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterLoaderTestClassesOnce();
        gDeletedOperations = 0;
        CallbackLog().clear();
    }
};

TEST_F(AsyncOperationTest, TheLastReleaseDeletesTheOperationOnce)
{
    // The creator's reference and the preload manager's: whichever goes last deletes it.
    CountedOperation* operation = new CountedOperation();
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->Retain();
    EXPECT_EQ(2, operation->GetReferenceCount());
    operation->Release();
    EXPECT_EQ(0, gDeletedOperations.load());
    EXPECT_EQ(1, operation->GetReferenceCount());
    operation->Release();
    EXPECT_EQ(1, gDeletedOperations.load());
}

// Every operation holds two references and each thread drops one. A deletion missed by both
// threads would leave the counter below 2000, and one done by both would push it above.
TEST_F(AsyncOperationTest, ReferencesDroppedOnTwoThreadsAtOnceDeleteEachOperationOnce)
{
    const int kOperations = 2000;
    std::vector<CountedOperation*> operations;
    for (int i = 0; i < kOperations; ++i)
    {
        operations.push_back(new CountedOperation());
        operations.back()->Retain();
    }
    std::atomic<bool> go(false);
    auto releaseAll = [&] {
        // Holds both threads until they exist, so that their releases overlap as much as possible.
        while (!go.load())
            std::this_thread::yield();
        for (CountedOperation* operation : operations)
            operation->Release();
    };
    std::thread first(releaseAll);
    std::thread second(releaseAll);
    go.store(true);
    first.join();
    second.join();
    EXPECT_EQ(kOperations, gDeletedOperations.load());
}

// Runs three endings of a coroutine: resumed, behaviour destroyed first, and dropped without being
// resumed. The user data has to be cleaned up in each of them.
TEST_F(AsyncOperationTest, TheCoroutineResumesOnlyWhileItsBehaviourLivesAndCleanupAlwaysRunsOnce)
{
    struct Case
    {
        const char* name;
        bool destroyBehaviour;
        bool cleanupInsteadOfInvoke;
        bool expectResume;
    };
    const Case cases[] = {
        {"alive", false, false, true},
        {"destroyed", true, false, false},
        {"dropped unfinished", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case empties the log itself.
        CallbackLog().clear();
        Object* behaviour = Object::Produce(PreloadData::kClassID);
        ASSERT_NE(nullptr, behaviour);
        // Taken now because the object may be gone when the expected line is built.
        const int behaviourID = behaviour->GetInstanceID();
        CountedOperation* operation = new CountedOperation();
        char userData[] = "data";
        operation->SetCoroutineCallback(&RecordResume, behaviour, userData, &RecordCleanup);
        EXPECT_TRUE(operation->HasCoroutineCallback());
        if (c.destroyBehaviour)
            Object::DestroyAndDelete(behaviour);

        // The second call must find the callback already cleared; otherwise the log would hold a
        // second cleanup line.
        for (int call = 0; call < 2; ++call)
        {
            if (c.cleanupInsteadOfInvoke)
                operation->CleanupCoroutine();
            else
                operation->InvokeCoroutineCallback();
        }

        std::vector<std::string> expected;
        if (c.expectResume)
            expected.push_back("resume " + std::to_string(behaviourID) + " data");
        // The cleanup comes after the resume, which still reads the user data.
        expected.push_back("cleanup data");
        EXPECT_EQ(expected, CallbackLog());
        EXPECT_FALSE(operation->HasCoroutineCallback());
        operation->Release();
        // In the other case the behaviour was already deleted above.
        if (!c.destroyBehaviour)
            Object::DestroyAndDelete(behaviour);
    }
}

TEST_F(AsyncOperationTest, WithoutARegisteredCallbackNothingIsCalled)
{
    CountedOperation* operation = new CountedOperation();
    operation->InvokeCoroutineCallback();
    operation->CleanupCoroutine();
    EXPECT_TRUE(CallbackLog().empty());
    operation->Release();
}
} // namespace
