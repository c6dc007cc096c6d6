#pragma once
// The preload manager runs level loads and other asynchronous operations one at a time, highest
// priority first, on the loading thread; the main thread's per-frame update integrates what was
// read, runs each operation's main-thread step and resumes the coroutines waiting on finished ones.

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

typedef struct _MonoDomain MonoDomain;

class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() : m_Priority(0), m_Done(false), m_Progress(0.0f) {}

    bool IsDone() override { return m_Done.load(); }
    float GetProgress() override { return m_Progress.load(); }
    int GetPriority() override { return m_Priority.load(); }
    void SetPriority(int priority) override { m_Priority.store(priority); }

    // The loading-thread work.
    virtual void Perform() = 0;
    // The main-thread step, run while the loading thread waits for it.
    virtual void IntegrateMainThread() {}
    virtual bool HasIntegrateMainThread() { return false; }
    // Whether the main thread must finish the whole queue in its next update.
    virtual bool MustCompleteNextFrame() { return false; }

protected:
    void SetProgress(float progress) { m_Progress.store(progress); }
    // Published with a barrier: everything the operation wrote before is visible once it reads done.
    void SetDone();

private:
    std::atomic<int> m_Priority;
    std::atomic<bool> m_Done;
    std::atomic<float> m_Progress;
};

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum LoadingMode
    {
        kLoadLevel = 0,
        kLoadAdditiveLevel = 1,
        kLoadMainData = 2,
    };

    PreloadLevelOperation();

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    std::vector<int> m_PreloadIDs;
    int m_LevelIndex;
    // Empty for an operation that only preloads the shared assets.
    std::string m_LevelPath;
    std::string m_SharedPath;
    int m_LoadingMode;
    bool m_MustCompleteNextFrame;
    std::vector<int> m_LevelManagerIDs;
    std::vector<int> m_LevelObjectIDs;

private:
    // The local IDs of the level file to read: the level managers the mode selects, then every
    // object from the first scene object on. False when the file does not open.
    bool ListLevelObjects(std::vector<int>& localIDs, size_t& managerCount);

    // Set when the level file could not be opened or held damaged objects: the current level is
    // then left alone.
    bool m_LevelFileFailed;
};

// Unloads unused assets, script references included, in its main-thread step.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
};

class PreloadManager : public Thread
{
public:
    PreloadManager();
    ~PreloadManager();

    // Takes one reference on the operation (the queue's).
    void AddToQueue(PreloadManagerOperation* operation);
    void SetThreadPriority(int priorityType) { SetPriority(priorityType); }
    // Once per frame from the player loop.
    void UpdateMainThread();
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    void StopLoadingThread();

    // One main-thread step: starts the loading thread when work is queued, integrates thread-loaded
    // objects within the priority's time slice, runs a due main-thread step and the callbacks.
    void ProcessMainThreadStep();
    // The integration time slice of the thread's priority type, in seconds.
    static float GetIntegrationTimeSlice(int priorityType);
    // Loading thread: lets a main thread that waits for the operations look again at once.
    void WakeMainThread() { m_MainThreadWakeup.Signal(); }
    Semaphore& GetMainThreadWakeup() { return m_MainThreadWakeup; }

private:
    static void* LoadingThreadEntry(void* manager);
    void LoadingThreadMain();
    PreloadManagerOperation* TakeHighestPriorityOperation();
    bool HasQueuedOperations();
    bool MayStartOperations() const;
    void InvokeFinishedCallbacks();

    Mutex m_QueueMutex;
    Mutex m_OperationMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_FinishedOperations;
    PreloadManagerOperation* m_CurrentOperation;
    std::atomic<PreloadManagerOperation*> m_IntegrationRequest;
    Semaphore m_IntegrationSemaphore;
    // Signalled when work is queued or a stop is asked for: the idle loading thread waits on it.
    Semaphore m_WorkSemaphore;
    // Signalled by the loading thread whenever the main thread has something to do or to see.
    Semaphore m_MainThreadWakeup;
    MonoDomain* m_ScriptingDomain;
    std::atomic<bool> m_StopRequested;
    // Main thread only: a stop in progress must not start the thread again from its own steps.
    bool m_Stopping;
    bool m_RunningMainThreadStep;
    // Main thread only: the steps of a frame's complete wait leave the callbacks for its end.
    bool m_HoldFinishedCallbacks;
    // Set by the main thread while it is inside WaitForAllAsyncOperationsToComplete.
    std::atomic<bool> m_WaitingForAll;
};

// With the player's simulated clock every frame completes what is queued before its scripts run,
// and the loading thread starts on an operation only then, so that a run does not depend on how fast
// the loading thread is (off by default).
void SetPreloadOperationsCompleteEachFrame(bool complete);
bool GetPreloadOperationsCompleteEachFrame();

// The global instance, created on first use.
PreloadManager& GetPreloadManager();
// Null until the first GetPreloadManager.
PreloadManager* GetPreloadManagerPtr();
void StopPreloadManager();
void DeletePreloadManager();

// The caller owns one reference to the returned operation.
PreloadLevelOperation* LoadLevelAsync(const std::string& levelPath, const std::string& sharedPath, int levelIndex,
                                      int loadingMode, bool mustCompleteNextFrame);
// The caller owns one reference to the returned operation.
UnloadUnusedAssetsOperation* UnloadUnusedAssetsAsync();
