#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Objects read on the loading thread are produced outside the instance-ID map, get their threaded
// awake there and wait in the thread-loaded list until the main thread registers and wakes them.
// Every loading-thread read holds the manager lock and finishes its records before releasing it.

namespace
{
const char* const kPersistentManagerFileIdentifier = "Runtime/Serialize/PersistentManager";
const int kThreadLoadedAwakeMode = 3;
const double kIntegrationWaitSeconds = 0.1;
const std::int64_t kLargestInstanceID = 0x7FFFFFFE;

ThreadLoadedObject& AddRecord(ThreadLoadedObjects& loaded, Mutex& integrationMutex, int instanceID, int fileIndex)
{
    Mutex::AutoLock lock(integrationMutex);
    return loaded.Add(instanceID, fileIndex);
}

// False when the file holds the object but could not read it.
bool ReadIntoRecord(SerializedFile& file, int localID, bool persistent, ThreadLoadedObject& record)
{
    bool typeTreeChanged = false;
    Object* object = nullptr;
    const bool read = file.ReadObject(localID, record.instanceID, Object::kCreateObjectFromNonMainThread, persistent,
                                      &typeTreeChanged, &object);
    record.object = object;
    record.typeTreeChanged = typeTreeChanged ? 1 : 0;
    return read;
}

// Once complete, the main thread may take the record away at any moment: the answer is read first.
Object* FinishRecord(ThreadLoadedObject& record)
{
    Object* object = record.object;
    if (object != nullptr)
        object->ThreadAwake();
    record.complete.store(true, std::memory_order_release);
    return object;
}

bool IsInSet(ThreadLoadedObjects& loaded, Mutex& integrationMutex, int instanceID)
{
    Mutex::AutoLock lock(integrationMutex);
    return loaded.idsBeingLoaded.count(instanceID) != 0;
}

void FilterAlreadyLoaded(ThreadLoadedObjects& loaded, Mutex& integrationMutex, int* instanceIDs, int count)
{
    {
        Mutex::AutoLock lock(integrationMutex);
        for (int i = 0; i < count; ++i)
        {
            if (loaded.IsWaiting(instanceIDs[i]))
                instanceIDs[i] = 0;
        }
    }
    Mutex::AutoLock objectLock(GetObjectMutex());
    ClearLoadedInstanceIDs(instanceIDs, count);
}

// Registers the object; false (and the object deleted) when its ID already names a live object.
bool RegisterThreadLoadedObject(Object* object)
{
    if (Object::RegisterInstanceID(object))
        return true;
    Object::DeleteThroughAllocator(object);
    return false;
}

} // namespace

// Data from a file is repaired on the main thread before anything uses it, as for main-thread reads.
// The integration lock is not held, so that a wake-up that loads further objects does not hold it.
Object* PersistentManager::IntegrateRecord(Object* object, int fileIndex)
{
    if (object != nullptr && !RegisterThreadLoadedObject(object))
        object = nullptr;
    if (object != nullptr)
    {
        RepairThreadLoadedObject(*object, fileIndex);
        object->Awake(kThreadLoadedAwakeMode);
    }
    return object;
}

void PersistentManager::LockForIntegration()
{
    m_Mutex.Lock();
    m_IntegrationMutex.Lock();
}

bool PersistentManager::TryLockForIntegration()
{
    if (!m_Mutex.TryLock())
        return false;
    if (m_IntegrationMutex.TryLock())
        return true;
    m_Mutex.Unlock();
    return false;
}

void PersistentManager::UnlockForIntegration()
{
    m_IntegrationMutex.Unlock();
    m_Mutex.Unlock();
}

// ---- Loading thread -------------------------------------------------------------------------

int PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int* localIDs, int* instanceIDs,
                                                  int count, bool loadAsNonPersistent)
{
    Mutex::AutoLock lock(m_Mutex);
    const int fileIndex = LookUpPathName(path, true);
    SerializedFile* file = GetSerializedFile(fileIndex).file.get();
    if (file == nullptr)
        return kLoadFileNotAvailable;

    std::vector<std::int32_t> listedLocalIDs;
    std::vector<std::int32_t> listedInstanceIDs;
    if (count == -1)
    {
        file->ListObjectIDs(listedLocalIDs);
        count = static_cast<int>(listedLocalIDs.size());
        listedInstanceIDs.assign(listedLocalIDs.size(), 0);
        localIDs = listedLocalIDs.data();
        instanceIDs = listedInstanceIDs.data();
    }

    if (loadAsNonPersistent)
    {
        const std::int64_t largestLocalID = std::max(file->GetLastObjectID(), 0);
        const std::int64_t first = static_cast<std::int64_t>(m_Remapper->GetHighestInstanceID()) + 2;
        const std::int64_t last = first + 2 * largestLocalID;
        // A damaged file may number an object near the top of the 32-bit range: its range would
        // run past the last instance ID and wrap into the negative IDs of runtime objects.
        if (last > kLargestInstanceID)
        {
            ErrorString(FormatString("The serialized file \"%s\" numbers its objects up to %d, past the instance IDs "
                                     "left; it was not loaded.",
                                     path.c_str(), file->GetLastObjectID()));
            return kLoadFileDamagedObjects;
        }
        m_Remapper->SetPreallocatedRange(fileIndex, static_cast<int>(first), static_cast<int>(last));
        m_Remapper->SetHighestInstanceID(static_cast<int>(last));
    }
    // Inside the range the remapper answers first + 2 * local, or 0 for a local ID the file
    // cannot hold; an object already mapped persistently keeps its ID and is filtered out here.
    for (int j = 0; j < count; ++j)
        instanceIDs[j] = m_Remapper->GetOrCreateInstanceID(fileIndex, localIDs[j]);
    FilterAlreadyLoaded(m_ThreadLoaded, m_IntegrationMutex, instanceIDs, count);

    int result = kLoadFileDone;
    m_ActiveFiles.push_back(fileIndex);
    for (int j = 0; j < count; ++j)
    {
        if (instanceIDs[j] == 0 || IsInSet(m_ThreadLoaded, m_IntegrationMutex, instanceIDs[j]))
            continue;
        ThreadLoadedObject& record = AddRecord(m_ThreadLoaded, m_IntegrationMutex, instanceIDs[j], fileIndex);
        // Only listed objects are read here, so a failed read is a damaged body.
        if (!ReadIntoRecord(*file, localIDs[j], !loadAsNonPersistent, record))
            result = kLoadFileDamagedObjects;
        FinishRecord(record);
    }
    m_ActiveFiles.pop_back();
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        m_ThreadLoaded.idsBeingLoaded.clear();
    }

    if (loadAsNonPersistent)
        m_Remapper->ClearPreallocatedRange();
    return result;
}

void PersistentManager::DiscardThreadLoadedObjects(const int* instanceIDs, int count)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::set<int> discarded(instanceIDs, instanceIDs + count);
    std::vector<Object*> objects;
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        for (ThreadLoadedObjects::List::iterator it = m_ThreadLoaded.list.begin(); it != m_ThreadLoaded.list.end();)
        {
            if (discarded.count(it->instanceID) == 0)
            {
                ++it;
                continue;
            }
            objects.push_back(it->object);
            it = m_ThreadLoaded.Erase(it);
        }
    }
    // Never registered or woken: they go as the manager's own leftovers do.
    for (Object* object : objects)
        Object::DeleteThroughAllocator(object);
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    FilterAlreadyLoaded(m_ThreadLoaded, m_IntegrationMutex, ids.data(), count);

    std::set<int> readNow;
    for (int id : ids)
    {
        if (id == 0 || !readNow.insert(id).second || IsInSet(m_ThreadLoaded, m_IntegrationMutex, id))
            continue;
        SerializedObjectIdentifier identifier;
        SerializedFile* file = FindFileOfObject(id, identifier);
        if (file == nullptr)
            continue;
        m_ActiveFiles.push_back(identifier.fileIndex);
        ThreadLoadedObject& record = AddRecord(m_ThreadLoaded, m_IntegrationMutex, id, identifier.fileIndex);
        ReadIntoRecord(*file, identifier.localIdentifierInFile, true, record);
        FinishRecord(record);
        m_ActiveFiles.pop_back();
    }

    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    m_ThreadLoaded.idsBeingLoaded.clear();
}

Object* PersistentManager::LoadObjectAndThreadAwake(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        ThreadLoadedObjects::List::iterator waiting = m_ThreadLoaded.Find(instanceID);
        if (waiting != m_ThreadLoaded.list.end())
            return waiting->object;
    }

    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindFileOfObject(instanceID, identifier);
    if (file == nullptr)
        return nullptr;

    m_ActiveFiles.push_back(identifier.fileIndex);
    ThreadLoadedObject& record = AddRecord(m_ThreadLoaded, m_IntegrationMutex, instanceID, identifier.fileIndex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        m_ThreadLoaded.idsBeingLoaded.insert(instanceID);
    }
    const bool persistent = !m_Remapper->IsInPreallocatedRange(instanceID);
    ReadIntoRecord(*file, identifier.localIdentifierInFile, persistent, record);
    m_ActiveFiles.pop_back();
    return FinishRecord(record);
}

void PersistentManager::WaitForThreadedObjectsIntegrated(Semaphore* wakeMainThread)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_ThreadLoaded.allowIntegration.store(true);
    }
    if (wakeMainThread != nullptr)
        wakeMainThread->Signal();
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            if (m_ThreadLoaded.list.empty())
                break;
        }
        // Woken as soon as the main thread has emptied the list; the timeout only bounds a wait
        // for a main thread that stopped integrating.
        m_IntegratedSemaphore.WaitForSignal(kIntegrationWaitSeconds);
    }
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_ThreadLoaded.allowIntegration.store(false);
}

void PersistentManager::SignalIfIntegrated()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    if (m_ThreadLoaded.list.empty() && m_ThreadLoaded.allowIntegration.load())
        m_IntegratedSemaphore.Signal();
}

// ---- Main thread ----------------------------------------------------------------------------

void PersistentManager::IntegrateThreadedObjects(float timeLimitSeconds)
{
    if (!m_ThreadLoaded.allowIntegration.load())
        return;
    if (!TryLockForIntegration())
        return;
    if (m_ThreadLoaded.list.empty() || !m_ThreadLoaded.allowIntegration.load())
    {
        UnlockForIntegration();
        return;
    }

    const double start = GetRealTimeSeconds();
    for (;;)
    {
        ThreadLoadedObject& front = m_ThreadLoaded.list.front();
        if (!front.complete.load(std::memory_order_acquire))
        {
            DebugStringToFile("Stalling Integration because ThreadAwake for object is not completed", 0,
                              kPersistentManagerFileIdentifier, 988, kLogModeError);
            break;
        }
        Object* object = front.object;
        const int fileIndex = front.fileIndex;
        m_ThreadLoaded.PopFront();
        m_IntegrationMutex.Unlock();
        IntegrateRecord(object, fileIndex);

        if (!m_IntegrationMutex.TryLock())
        {
            m_Mutex.Unlock();
            return;
        }
        if (m_ThreadLoaded.list.empty() || GetRealTimeSeconds() - start > timeLimitSeconds)
            break;
    }
    UnlockForIntegration();
    SignalIfIntegrated();
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    // A batch still being read holds the manager lock until its records are complete.
    LockForIntegration();

    AwakeQueue queue;
    std::vector<std::pair<int, int>> integrated;  // instance ID, file index
    {
        Mutex::AutoLock objectLock(GetObjectMutex());
        queue.Reserve(m_ThreadLoaded.list.size());
        integrated.reserve(m_ThreadLoaded.list.size());
        while (!m_ThreadLoaded.list.empty())
        {
            ThreadLoadedObject& record = m_ThreadLoaded.list.front();
            Object* object = record.object;
            const bool typeTreeChanged = record.typeTreeChanged != 0;
            const int fileIndex = record.fileIndex;
            m_ThreadLoaded.PopFront();
            if (object == nullptr || !RegisterThreadLoadedObject(object))
                continue;
            queue.Add(*object, typeTreeChanged);
            integrated.emplace_back(object->GetInstanceID(), fileIndex);
        }
    }
    // Repairs may reach other objects of the batch, so they run once all are registered.
    for (const std::pair<int, int>& member : integrated)
    {
        if (Object* object = FindLoadedObjectLocked(member.first))
            RepairThreadLoadedObject(*object, member.second);
    }
    queue.AwakeAll(kThreadLoadedAwakeMode);
    SignalIfIntegrated();
    UnlockForIntegration();
}

Object* PersistentManager::ActivateThreadLoadedObject(int instanceID)
{
    if (m_ThreadLoaded.waitingCount.load() == 0)
        return nullptr;
    Mutex::AutoLock lock(m_Mutex);
    Object* object = nullptr;
    int fileIndex = -1;
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        ThreadLoadedObjects::List::iterator it = m_ThreadLoaded.Find(instanceID);
        if (it == m_ThreadLoaded.list.end())
            return nullptr;
        if (!it->complete.load(std::memory_order_acquire))
        {
            DebugStringToFile(
                "Internal thread activation error. Activating object that has not been fully thread loaded.", 0,
                kPersistentManagerFileIdentifier, 880, kLogModeError);
            return nullptr;
        }
        object = it->object;
        fileIndex = it->fileIndex;
        m_ThreadLoaded.Erase(it);
    }
    Object* integrated = IntegrateRecord(object, fileIndex);
    SignalIfIntegrated();
    return integrated;
}

bool PersistentManager::HasThreadLoadedObjects()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_ThreadLoaded.list.empty();
}

bool PersistentManager::CanIntegrateThreadedObjects()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_ThreadLoaded.list.empty() && m_ThreadLoaded.allowIntegration.load();
}

// ---- Either thread --------------------------------------------------------------------------

bool PersistentManager::IsBeingThreadLoaded(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    if (m_ThreadLoaded.idsBeingLoaded.count(instanceID) != 0)
        return true;
    for (const ThreadLoadedObject& record : m_ThreadLoaded.list)
    {
        if (record.instanceID == instanceID)
            return true;
    }
    return false;
}
