#include "Runtime/Misc/PreloadManager.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/StackClearing.h"
#include "Runtime/Mono/ScriptingThreadAttachHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/MemoryBarrier.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
PreloadManager* gPreloadManager = nullptr;
bool gCompleteEachFrame = false;

const size_t kLoadingThreadStackSize = 524288;
const int kLoadingThreadProcessor = 1;
// The longest the main thread waits for the loading thread between two looks; it is woken as soon
// as there is something to do.
const double kWaitForOperationsSeconds = 0.02;
const double kStopWaitSeconds = 0.01;

const int kPreloadDataLocalID = 1;
const int kLevelGameManagerClassID = 3;
const int kGlobalGameManagerClassID = 6;
const int kLightmapSettingsClassID = 157;

} // namespace

// ---- Operations -----------------------------------------------------------------------------

void PreloadManagerOperation::SetDone()
{
    m_Done.store(true);
    MemoryBarrier();
}

PreloadLevelOperation::PreloadLevelOperation()
    : m_LevelIndex(-1), m_LoadingMode(kLoadLevel), m_MustCompleteNextFrame(false), m_LevelFileFailed(false)
{
}

bool PreloadLevelOperation::ListLevelObjects(std::vector<int>& localIDs, size_t& managerCount)
{
    PersistentManager& manager = *GetPersistentManager();
    manager.Lock();
    SerializedFile* file = manager.GetSerializedFileByPath(m_LevelPath);
    if (file == nullptr)
    {
        manager.Unlock();
        return false;
    }
    std::vector<std::int32_t> listed;
    file->ListObjectIDs(listed);
    size_t next = 0;
    for (; next < listed.size(); ++next)
    {
        const int classID = file->GetObjectClassID(listed[next]);
        if (classID == kLightmapSettingsClassID || Object::IsDerivedFromClassID(classID, kLevelGameManagerClassID))
        {
            if (m_LoadingMode != kLoadAdditiveLevel || classID == kLightmapSettingsClassID)
                localIDs.push_back(listed[next]);
        }
        else if (!Object::IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
        {
            break;
        }
    }
    managerCount = localIDs.size();
    localIDs.insert(localIDs.end(), listed.begin() + next, listed.end());
    manager.Unlock();
    return true;
}

void PreloadLevelOperation::Perform()
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
    {
        m_LevelFileFailed = !m_LevelPath.empty();
        SetProgress(m_LevelPath.empty() ? 1.0f : 0.9f);
        if (m_LevelPath.empty())
            SetDone();
        return;
    }

    if (!m_SharedPath.empty())
    {
        const int preloadDataID = manager->GetInstanceIDFromPathAndFileID(m_SharedPath, kPreloadDataLocalID);
        Object* object = FindLoadedObjectLocked(preloadDataID);
        if (object == nullptr)
            object = manager->LoadObjectAndThreadAwake(preloadDataID);
        if (object != nullptr && object->IsDerivedFrom(PreloadData::GetClassIDStatic()))
        {
            const PreloadData& preloadData = static_cast<const PreloadData&>(*object);
            for (const PPtr<Object>& asset : preloadData.m_Assets)
                m_PreloadIDs.push_back(asset.GetInstanceID());
        }
    }

    manager->LoadObjectsThreaded(m_PreloadIDs.data(), static_cast<int>(m_PreloadIDs.size()));
    Semaphore* wakeMainThread = &GetPreloadManager().GetMainThreadWakeup();

    if (m_LevelPath.empty())
    {
        manager->WaitForThreadedObjectsIntegrated(wakeMainThread);
        SetProgress(1.0f);
        SetDone();
        return;
    }

    if (!m_SharedPath.empty())
        manager->LoadFileCompletelyThreaded(m_SharedPath, nullptr, nullptr, -1, false);
    manager->WaitForThreadedObjectsIntegrated(wakeMainThread);

    std::vector<int> localIDs;
    size_t managerCount = 0;
    if (!ListLevelObjects(localIDs, managerCount))
    {
        // Loading nothing in its place would destroy the current level for an empty one.
        m_LevelFileFailed = true;
        ErrorString(FormatString("The level file \"%s\" could not be opened; the level was not loaded.",
                                 m_LevelPath.c_str()));
        SetProgress(0.9f);
        return;
    }

    m_LevelObjectIDs.assign(localIDs.size(), 0);
    const int read = manager->LoadFileCompletelyThreaded(m_LevelPath, localIDs.data(), m_LevelObjectIDs.data(),
                                                         static_cast<int>(localIDs.size()), true);
    // Half a level in place of the current one is worse than none: a replacing or additive load
    // with damaged objects is dropped whole. The first scene has no level to keep and loads what
    // could be read.
    if (read == PersistentManager::kLoadFileDamagedObjects && m_LoadingMode != kLoadMainData)
    {
        manager->DiscardThreadLoadedObjects(m_LevelObjectIDs.data(), static_cast<int>(m_LevelObjectIDs.size()));
        m_LevelObjectIDs.clear();
        m_LevelFileFailed = true;
        ErrorString(FormatString("The level file \"%s\" holds damaged objects; the level was not loaded.",
                                 m_LevelPath.c_str()));
        SetProgress(0.9f);
        return;
    }
    m_LevelManagerIDs.assign(m_LevelObjectIDs.begin(), m_LevelObjectIDs.begin() + managerCount);
    SetProgress(0.9f);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    UploadPendingTextures();
    PersistentManager* manager = GetPersistentManager();
    if (m_LevelPath.empty() || m_LevelFileFailed)
    {
        if (manager != nullptr)
            manager->IntegrateAllThreadedObjects();
    }
    else
    {
        LevelLoadingHooks& hooks = GetLevelLoadingHooks();
        switch (m_LoadingMode)
        {
        case kLoadAdditiveLevel:
            if (manager != nullptr)
                manager->IntegrateAllThreadedObjects();
            hooks.LoadLevelAdditive(m_LevelPath, m_LevelObjectIDs);
            break;
        case kLoadLevel:
            hooks.FinishLevelLoadFromOperation(m_LevelIndex, m_LevelPath, m_LevelManagerIDs);
            break;
        case kLoadMainData:
            hooks.LoadMainDataLevel(m_LevelManagerIDs);
            break;
        default:
            break;
        }
    }
    SetProgress(1.0f);
    SetDone();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    GarbageCollectSharedAssets(true);
    SetProgress(1.0f);
    SetDone();
}

// ---- Manager --------------------------------------------------------------------------------

PreloadManager::PreloadManager()
    : m_CurrentOperation(nullptr),
      m_IntegrationRequest(nullptr),
      m_ScriptingDomain(nullptr),
      m_StopRequested(false),
      m_Stopping(false),
      m_RunningMainThreadStep(false),
      m_HoldFinishedCallbacks(false),
      m_WaitingForAll(false)
{
}

PreloadManager::~PreloadManager()
{
    StopLoadingThread();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        operation->Retain();
        m_Queue.push_back(operation);
    }
    if (MayStartOperations())
        m_WorkSemaphore.Signal();
}

void* PreloadManager::LoadingThreadEntry(void* manager)
{
    static_cast<PreloadManager*>(manager)->LoadingThreadMain();
    return nullptr;
}

PreloadManagerOperation* PreloadManager::TakeHighestPriorityOperation()
{
    // The first queued among the highest priorities.
    std::vector<PreloadManagerOperation*>::iterator best = m_Queue.begin();
    for (std::vector<PreloadManagerOperation*>::iterator it = m_Queue.begin(); it != m_Queue.end(); ++it)
    {
        if ((*it)->GetPriority() > (*best)->GetPriority())
            best = it;
    }
    PreloadManagerOperation* operation = *best;
    m_Queue.erase(best);
    return operation;
}

void PreloadManager::LoadingThreadMain()
{
    ScriptingThreadAttachHook& scripting = GetScriptingThreadAttachHook();
    MonoThread* attached = scripting.AttachCurrentThread(m_ScriptingDomain);
    // Read once: this frame and the thread's stack end stay where they are for the thread's life,
    // and reading the thread's attributes asks the system each time.
    const size_t stackRoom = StackRoomBelowCaller();

    while (!m_StopRequested.load() && !IsQuitSignaled())
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty() || !MayStartOperations())
        {
            m_QueueMutex.Unlock();
            // Queueing, a wait for the operations and stopping signal it: the thread wakes for work,
            // not on a timer.
            m_WorkSemaphore.WaitForSignal();
            continue;
        }
        PreloadManagerOperation* operation = TakeHighestPriorityOperation();
        m_CurrentOperation = operation;
        m_QueueMutex.Unlock();

        m_OperationMutex.Lock();
        operation->Perform();
        // Reading a level leaves the addresses of the script objects it made in the frames below.
        ClearStackBelowCaller(stackRoom);
        if (operation->HasIntegrateMainThread())
        {
            m_IntegrationRequest.store(operation);
            MemoryBarrier();
            WakeMainThread();
            // The main thread clears the request only once the step has run; any other wake-up
            // (a signal left from an earlier hand-over) just tests again.
            while (m_IntegrationRequest.load() != nullptr)
                m_IntegrationSemaphore.WaitForSignal();
        }
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_FinishedOperations.push_back(operation);
            m_CurrentOperation = nullptr;
        }
        m_OperationMutex.Unlock();
        WakeMainThread();
    }

    scripting.DetachThread(attached);
    WakeMainThread();
}

float PreloadManager::GetIntegrationTimeSlice(int priorityType)
{
    switch (priorityType)
    {
    case kLowPriority: return 0.002f;
    case kBelowNormalPriority: return 0.004f;
    case kNormalPriority: return 0.010f;
    case kHighPriority: return 0.050f;
    default: return 0.004f;
    }
}

void PreloadManager::ProcessMainThreadStep()
{
    if (!IsRunning() && !m_Stopping)
    {
        if (HasQueuedOperations())
        {
            // A thread that ended after a stop is joined before it is started again.
            WaitForExit(false);
            m_ScriptingDomain = GetScriptingThreadAttachHook().GetCurrentDomain();
            m_StopRequested.store(false);
            SetPriority(kBelowNormalPriority);
            Run(LoadingThreadEntry, this, kLoadingThreadStackSize, kLoadingThreadProcessor);
        }
    }

    UploadPendingTextures();
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->IntegrateThreadedObjects(GetIntegrationTimeSlice(GetPriority()));

    PreloadManagerOperation* request = m_IntegrationRequest.load();
    if (request != nullptr && !m_RunningMainThreadStep)
    {
        m_RunningMainThreadStep = true;
        request->IntegrateMainThread();
        m_RunningMainThreadStep = false;
        m_IntegrationRequest.store(nullptr);
        MemoryBarrier();
        m_IntegrationSemaphore.Signal();
    }

    if (!m_HoldFinishedCallbacks)
        InvokeFinishedCallbacks();
}

void PreloadManager::InvokeFinishedCallbacks()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        finished.swap(m_FinishedOperations);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCoroutineCallback();
        operation->Release();
    }
}

void PreloadManager::UpdateMainThread()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_CurrentOperation != nullptr)
            mustComplete = mustComplete || m_CurrentOperation->MustCompleteNextFrame();
    }
    // Waited for without the queue lock: the loading thread takes it to finish each operation.
    if (gCompleteEachFrame)
    {
        // The callbacks run once everything is done, in finishing order: whether an operation
        // finished before or after some step of the wait then makes no difference, and what they
        // queue waits for the next frame.
        m_HoldFinishedCallbacks = true;
        WaitForAllAsyncOperationsToComplete();
        m_HoldFinishedCallbacks = false;
        InvokeFinishedCallbacks();
    }
    else if (mustComplete)
        WaitForAllAsyncOperationsToComplete();
    else
        ProcessMainThreadStep();
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const bool outerWait = m_WaitingForAll.load();
    m_WaitingForAll.store(true);
    if (HasQueuedOperations())
        m_WorkSemaphore.Signal();
    while (IsLoadingOrQueued())
    {
        ProcessMainThreadStep();
        PersistentManager* persistentManager = GetPersistentManager();
        if (persistentManager == nullptr || !persistentManager->CanIntegrateThreadedObjects())
            m_MainThreadWakeup.WaitForSignal(kWaitForOperationsSeconds);
    }
    m_WaitingForAll.store(outerWait);
}

bool PreloadManager::MayStartOperations() const
{
    // When every frame completes the queue, operations are performed only while the main thread
    // waits for them: read beside the rest of the frame that queued them, they would number and
    // make objects in an order that depends on how fast each thread is.
    return !gCompleteEachFrame || m_WaitingForAll.load();
}

bool PreloadManager::HasQueuedOperations()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_Queue.empty();
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (m_OperationMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::StopLoadingThread()
{
    m_StopRequested.store(true);
    m_Stopping = true;
    m_WorkSemaphore.Signal();
    // The loading thread may be waiting for its operation's main-thread step.
    while (IsRunning())
    {
        ProcessMainThreadStep();
        m_MainThreadWakeup.WaitForSignal(kStopWaitSeconds);
    }
    WaitForExit(true);
    m_Stopping = false;
    InvokeFinishedCallbacks();

    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_FinishedOperations.clear();
        m_ScriptingDomain = nullptr;
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
}

// ---- Global instance ------------------------------------------------------------------------

void SetPreloadOperationsCompleteEachFrame(bool complete)
{
    gCompleteEachFrame = complete;
}

bool GetPreloadOperationsCompleteEachFrame()
{
    return gCompleteEachFrame;
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->StopLoadingThread();
}

void DeletePreloadManager()
{
    delete gPreloadManager;
    gPreloadManager = nullptr;
}

PreloadLevelOperation* LoadLevelAsync(const std::string& levelPath, const std::string& sharedPath, int levelIndex,
                                      int loadingMode, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_SharedPath = sharedPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadingMode = loadingMode;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsAsync()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
