#pragma once
// The one owner of the serialized files the engine reads: it numbers file paths, maps objects
// stored in files to instance IDs and back, opens files lazily, reads single objects on demand,
// forgets destroyed objects and closes files that are no longer needed.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/ThreadLoadedObjects.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class Object;
class Remapper;
struct SerializedObjectIdentifier;

// The main data file, named relative to the data folder: the global managers' file, and the only
// one whose global managers are read. Any other file's global managers are refused as it opens.
extern const char kMainDataFileName[];

struct SerializedFileSlot
{
    std::unique_ptr<SerializedFile> file;
    int highestPathID = 0;
};

class PersistentManager
{
public:
    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Paths and file indices (the index of a path never changes once handed out).
    virtual int InsertFileIdentifier(const ExternalFileReference& reference, bool create) = 0;
    // -1 for an unknown path unless create.
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathName(int fileIndex) = 0;
    virtual ExternalFileReference PathIDToFileIdentifier(int fileIndex) = 0;

    // Several calls as one step.
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Lock order. Every path that reads, integrates or asks about thread-loaded objects takes the
    // manager lock, then the integration lock, then the object lock (the instance-ID map's), and
    // never one of them while it holds a later one; a path may skip a lock it does not need. Paths
    // that go on to hold the object lock while asking about thread-loaded objects (the unused-asset
    // pass) take the first two here before it. Integrating an object (registering it in the
    // instance-ID map, repairing it, waking it in mode 3) is the main thread's alone and always
    // runs under the manager lock, which also guards the repair state; the loading thread holds
    // that lock for a whole batch, so the per-frame integration only tries these locks and leaves
    // a busy one for the next frame.
    void LockForIntegration();
    // Both locks or neither, without waiting.
    bool TryLockForIntegration();
    void UnlockForIntegration();

    void SetPathRemap(const std::string& path, const std::string& target);
    std::string RemapToAbsolutePath(const std::string& path);
    void BuildFileIDMaps(SerializedFileSlot& slot, int fileIndex);

    // Instance IDs.
    int GetInstanceIDFromPathAndFileID(const std::string& path, int localID);
    std::string InstanceIDToPathName(int instanceID);
    // InstanceIDToPathName, and while an object read as part of a level (whose IDs are not kept)
    // is being repaired, its file: what a repair's message names.
    std::string GetSourcePathName(int instanceID);
    int LocalToInstanceID(int fileID, int pathID);
    // The same for a reference stored in the file of this index; the caller holds the lock.
    int LocalToInstanceIDInFile(int fileIndex, int fileID, int pathID);
    void InstanceIDToLocal(int instanceID, int* fileID, int* pathID);
    void RaiseInstanceIDFloor();
    Remapper& GetRemapper() { return *m_Remapper; }

    // Files.
    SerializedFileSlot& GetSerializedFile(int fileIndex);
    SerializedFile* GetSerializedFileByPath(const std::string& path);
    // The caller holds the lock.
    bool IsSerializedFileOpen(const std::string& path);
    // The file occupies [startOffset, endOffset) of the memory blocks (MemoryCacherReadBlocks
    // blocks, which stay the caller's and must outlive the file).
    bool LoadExternalStream(const std::string& path, std::uint8_t** blocks, std::uint32_t startOffset,
                            std::uint32_t endOffset);
    bool IsExternalStreamLoaded(const std::string& path);
    void UnloadExternalStream(const std::string& path);
    void UnloadUnusedSerializedFiles();
    int GetClassIDFromPathAndFileID(const std::string& path, int localID);

    // Objects (main thread).
    // An object already in memory is answered as it is. Off the main thread the object is answered
    // as LoadObjectAndThreadAwake answers it: read or found waiting, and left to the main thread.
    Object* ReadObject(int instanceID);
    bool ReloadObjectFromDisk(Object* object);
    // Mode 0 forgets the file identity; modes 1 and 2 also mark the object destroyed in its file.
    void MakeObjectUnpersistent(int instanceID, int mode);
    bool IsObjectAvailable(int instanceID);

    // Objects read on the loading thread, waiting for the main thread to take them over.
    // Loading thread:
    enum LoadFileResult
    {
        kLoadFileDone = 0,
        kLoadFileNotAvailable = 1,
        // The file opened, but some of the objects asked for could not be read.
        kLoadFileDamagedObjects = 2,
    };
    int LoadFileCompletelyThreaded(const std::string& path, const int* localIDs, int* instanceIDs, int count,
                                   bool loadAsNonPersistent);
    // Takes the objects out of the waiting list and deletes them unregistered and unwoken (a level
    // that is not loaded after all).
    void DiscardThreadLoadedObjects(const int* instanceIDs, int count);
    void LoadObjectsThreaded(const int* instanceIDs, int count);
    Object* LoadObjectAndThreadAwake(int instanceID);
    // Lets the main thread integrate and waits until it has taken every waiting object; the main
    // thread's wake-up, when given, is signalled once integration is allowed.
    void WaitForThreadedObjectsIntegrated(Semaphore* wakeMainThread = nullptr);
    // Main thread:
    void IntegrateThreadedObjects(float timeLimitSeconds);
    void IntegrateAllThreadedObjects();
    Object* ActivateThreadLoadedObject(int instanceID);
    bool HasThreadLoadedObjects();
    // Objects are waiting and the loading thread lets the main thread take them.
    bool CanIntegrateThreadedObjects();
    // Either thread:
    bool IsBeingThreadLoaded(int instanceID);

protected:
    // A new file index: its empty slot and file-ID maps.
    void AddFileIndex();

    // The manager lock, guarding every table here and in the derived path tables.
    Mutex m_Mutex;

private:
    // InsertPathName through the path asked for last (the caller holds the lock): loading asks
    // for one file's objects many times in a row, and indices never change once handed out.
    int LookUpPathName(const std::string& path, bool create);
    void CloseFile(int fileIndex);
    // The open file that holds the object, and where in it; null when the instance ID has no place
    // in a file or its file is closed. The caller holds the lock.
    SerializedFile* FindFileOfObject(int instanceID, SerializedObjectIdentifier& identifier);
    // Objects read from a file are repaired on the main thread before they wake. Reads that a
    // repair causes join the batch of the outermost read instead of nesting (a deep hierarchy
    // would otherwise nest one read per level); the batch wakes once every member is repaired,
    // the objects read last first.
    // Answers the object, or null when its repair or wake destroyed it.
    Object* RepairAndAwakeLoadedObject(Object* object);
    // One object's repair, with its file known to GetSourcePathName meanwhile (main thread, under
    // the manager lock).
    void RepairThreadLoadedObject(Object& object, int fileIndex);
    // Registers, repairs and wakes one object taken out of the waiting list (main thread, under
    // the manager lock, without the integration lock).
    Object* IntegrateRecord(Object* object, int fileIndex);
    // Whether a path may be opened from disk: inside the data folder, a remapped name, or a file
    // that was delivered in memory.
    bool IsPathAllowed(const std::string& path);

    // Deques, so that references into them stay valid while nested reads add file indices.
    std::deque<SerializedFileSlot> m_Files;
    // What GetSerializedFile answers for an index no path has: always closed.
    SerializedFileSlot m_NoFile;
    std::deque<std::map<int, int>> m_GlobalToLocal;
    std::deque<std::map<int, int>> m_LocalToGlobal;
    Remapper* m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    int m_CacheBlockCount;
    // The files being read, innermost last.
    std::vector<int> m_ActiveFiles;
    // While a batch is being repaired: the instance IDs of its members, in reading order.
    std::vector<int> m_RepairBatch;
    bool m_Repairing;
    // The thread-loaded object being repaired and its file index (under the manager lock).
    int m_RepairingInstanceID;
    int m_RepairingFileIndex;
    std::set<std::string> m_MemoryStreamNames;
    // The path LookUpPathName was asked for last, exactly as given, and its index.
    std::string m_LastPath;
    int m_LastPathIndex = -1;
    // Signalled by the main thread whenever it empties the waiting list while integration is allowed.
    void SignalIfIntegrated();

    Mutex m_IntegrationMutex;
    Mutex m_MemoryStreamMutex;
    Semaphore m_IntegratedSemaphore;
    // Guarded by m_IntegrationMutex.
    ThreadLoadedObjects m_ThreadLoaded;
};

class PathNamePersistentManager : public PersistentManager
{
public:
    // options is kept for the caller's benefit; no operation uses it.
    PathNamePersistentManager(int options, int cacheBlockCount);
    ~PathNamePersistentManager() override;

    int InsertFileIdentifier(const ExternalFileReference& reference, bool create) override;
    int InsertPathName(const std::string& path, bool create) override;
    std::string PathIDToPathName(int fileIndex) override;
    ExternalFileReference PathIDToFileIdentifier(int fileIndex) override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_Paths;
    int m_Options;
};

// The global persistent manager between engine start-up and shutdown, else null.
PersistentManager* GetPersistentManager();
// The global manager's GetSourcePathName; empty without a manager.
std::string GetObjectSourcePath(int instanceID);
