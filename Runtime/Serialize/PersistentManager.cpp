/*
 * Turns instance IDs into live objects: the remapper gives a file index and an ID inside that
 * file, the file is opened on first use, and the object is created, filled, repaired and woken.
 * One file index addresses m_Files, m_GlobalToLocal, m_LocalToGlobal and m_Paths alike, so they
 * grow together. m_ActiveFiles is a stack whose top is the file being read, against which
 * file-local references are resolved. m_Mutex guards this state, and methods that hold it call
 * others that lock it again, so it has to be re-entrant.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManagerHook.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;

const char* const kBuiltinResourcesName = "library/vemta default resources";
const std::uint32_t kCacheBlockSize = 16384;
const std::uint32_t kMemoryStreamReadOptions = 256;
// Beyond this many objects a file grows the instance-ID map as its objects arrive.
const size_t kMostObjectsReserved = 262144;

// What the object model asks of the persistent manager, answered by the global one.
class PersistentManagerHookAdapter : public PersistentManagerHook
{
public:
    Object* ReadObject(int instanceID) override
    {
        // The manager answers an object already in memory itself.
        return gPersistentManager != nullptr ? gPersistentManager->ReadObject(instanceID)
                                             : FindLoadedObjectLocked(instanceID);
    }
    Object* ReadObjectThreaded(int instanceID) override
    {
        return gPersistentManager != nullptr ? gPersistentManager->LoadObjectAndThreadAwake(instanceID) : nullptr;
    }
    bool IsObjectAvailable(int instanceID) override
    {
        return gPersistentManager != nullptr && gPersistentManager->IsObjectAvailable(instanceID);
    }
    void MakeObjectUnpersistent(int instanceID, int mode) override
    {
        if (gPersistentManager != nullptr)
            gPersistentManager->MakeObjectUnpersistent(instanceID, mode);
    }
    int LocalToInstanceID(int fileID, int pathID) override
    {
        return gPersistentManager != nullptr ? gPersistentManager->LocalToInstanceID(fileID, pathID) : 0;
    }
    void InstanceIDToLocal(int instanceID, int* fileID, int* pathID) override
    {
        if (gPersistentManager != nullptr)
        {
            gPersistentManager->InstanceIDToLocal(instanceID, fileID, pathID);
            return;
        }
        *fileID = 0;
        *pathID = 0;
    }
};

// Holds no state and lives as long as the program; its methods look at gPersistentManager on each
// call, so they also give an answer when there is no manager.
PersistentManagerHookAdapter gHookAdapter;

// The references of an object that the manager reads from one file, under its lock: resolved
// in that file without another trip through the hook and the lock.
class FileReferenceForms : public FileFormIDConverter
{
public:
    FileReferenceForms(PersistentManager& manager, int fileIndex) : m_Manager(manager), m_FileIndex(fileIndex) {}
    int FileIDPathIDToInstanceID(int fileID, int pathID) override
    {
        return m_Manager.LocalToInstanceIDInFile(m_FileIndex, fileID, pathID);
    }
    // Unlike the other direction this does not use m_FileIndex: InstanceIDToLocal works against
    // the top of m_ActiveFiles, so the file must have been pushed there before.
    void InstanceIDToFileIDPathID(int instanceID, int& fileID, int& pathID) override
    {
        m_Manager.InstanceIDToLocal(instanceID, &fileID, &pathID);
    }

private:
    PersistentManager& m_Manager;
    int m_FileIndex;
};

// Orders the remap list without regard to case. Insertion and lookup must both use this order, or
// the binary searches miss entries.
bool RemapEntryLess(const std::pair<std::string, std::string>& entry, const std::string& path)
{
    return CompareStringsIgnoringCase(entry.first.c_str(), path.c_str()) < 0;
}

// Compares whole components, so "a/../b" matches while "a..b" and ".../b" do not.
bool HasParentComponent(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

const char kMainDataFileName[] = "mainData";

PersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

std::string GetObjectSourcePath(int instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->GetSourcePathName(instanceID) : std::string();
}

// ---- Construction ---------------------------------------------------------------------------

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(new Remapper()), m_CacheBlockCount(cacheBlockCount), m_Repairing(false),
      m_RepairingInstanceID(0), m_RepairingFileIndex(-1)
{
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_Mutex);
    for (SerializedFileSlot& slot : m_Files)
        slot.file.reset();
    delete m_Remapper;
    m_Remapper = nullptr;
    // Only the manager that is currently the global one takes the hook down; if another has
    // replaced it, that one stays reachable.
    if (gPersistentManager == this)
    {
        gPersistentManager = nullptr;
        SetPersistentManagerHook(nullptr);
    }
}

void PersistentManager::AddFileIndex()
{
    m_Files.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

PathNamePersistentManager::PathNamePersistentManager(int options, int cacheBlockCount)
    : PersistentManager(cacheBlockCount), m_Options(options)
{
    gPersistentManager = this;
    SetPersistentManagerHook(&gHookAdapter);
}

PathNamePersistentManager::~PathNamePersistentManager() {}

// ---- Paths and file indices -----------------------------------------------------------------

int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Mutex::AutoLock lock(m_Mutex);
    // The lower-case key makes spellings that differ only in case share one index; m_Paths keeps
    // the spelling that came first.
    const std::string key = ToLowerString(path);
    std::map<std::string, int>::const_iterator found = m_PathToIndex.find(key);
    int index;
    if (found != m_PathToIndex.end())
    {
        index = found->second;
    }
    else
    {
        if (!create)
            return -1;
        // The new index is the position in m_Paths, and AddFileIndex appends to the other tables
        // in the same step. Adding to one without the others would shift the numbering.
        index = static_cast<int>(m_Paths.size());
        m_Paths.push_back(path);
        m_PathToIndex.insert(std::make_pair(key, index));
        AddFileIndex();
    }
    return index;
}

int PathNamePersistentManager::InsertFileIdentifier(const ExternalFileReference& reference, bool create)
{
    return InsertPathName(reference.pathName, create);
}

std::string PathNamePersistentManager::PathIDToPathName(int fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (fileIndex < 0 || fileIndex >= static_cast<int>(m_Paths.size()))
        return std::string();
    return m_Paths[fileIndex];
}

ExternalFileReference PathNamePersistentManager::PathIDToFileIdentifier(int fileIndex)
{
    ExternalFileReference reference;
    reference.pathName = PathIDToPathName(fileIndex);
    return reference;
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& target)
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<std::pair<std::string, std::string>>::iterator found =
        std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapEntryLess);
    const bool present = found != m_PathRemap.end() && CompareStringsIgnoringCase(found->first.c_str(), path.c_str()) == 0;
    if (!target.empty())
    {
        // An existing entry keeps its target; to change it, remove it with an empty target first.
        // Inserting at the found position keeps the list sorted.
        if (!present)
            m_PathRemap.insert(found, std::make_pair(path, target));
    }
    else if (present)
    {
        m_PathRemap.erase(found);
    }
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<std::pair<std::string, std::string>>::const_iterator found =
        std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapEntryLess);
    if (found != m_PathRemap.end() && CompareStringsIgnoringCase(found->first.c_str(), path.c_str()) == 0)
        return found->second;
    return PathToAbsolutePath(path);
}

// Decides by the first rule that applies: a name with a remap entry is accepted, one with a parent
// component refused, a relative one accepted, and an absolute one accepted only below the current
// directory. It takes no lock of its own; GetSerializedFile and BuildFileIDMaps call it while
// holding m_Mutex.
bool PersistentManager::IsPathAllowed(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>>::const_iterator found =
        std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapEntryLess);
    if (found != m_PathRemap.end() && CompareStringsIgnoringCase(found->first.c_str(), path.c_str()) == 0)
        return true;
    if (HasParentComponent(path))
        return false;
    if (!IsAbsolutePath(path))
        return true;
    const std::string dataFolder = GetCurrentDirectory();
    if (dataFolder.empty())
        return false;
    // The closing slash keeps a sibling folder from matching: with "/data" as the folder,
    // "/data/a" passes and "/data2/a" does not.
    const std::string prefix = dataFolder.back() == '/' ? dataFolder : dataFolder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

void PersistentManager::BuildFileIDMaps(SerializedFileSlot& slot, int fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile& file = *slot.file;
    // The maximum survives closing and reopening the file. A value other than zero also tells
    // GetSerializedFile that the file was opened before.
    slot.highestPathID = std::max(slot.highestPathID, file.GetLastObjectID());

    // These references, and slot, stay in use while InsertFileIdentifier may append to the tables
    // below, so the tables must be containers whose elements stay in place when they grow at the
    // end.
    std::map<int, int>& globalToLocal = m_GlobalToLocal[fileIndex];
    std::map<int, int>& localToGlobal = m_LocalToGlobal[fileIndex];
    const std::vector<ExternalFileReference>& references = file.GetExternalReferences();
    for (size_t i = 0; i < references.size(); ++i)
    {
        // Numbers start at 1 because 0 means the file itself. A refused reference still uses up
        // its number: if the second of three is skipped, 1 and 3 are mapped and 2 resolves to no
        // object.
        const int fileID = static_cast<int>(i) + 1;
        const std::string& name = references[i].pathName;
        bool isMemoryStream;
        {
            // The stream mutex is taken while m_Mutex is held, here as in loading and unloading a
            // stream; taking the two the other way round could deadlock.
            Mutex::AutoLock streamLock(m_MemoryStreamMutex);
            isMemoryStream = m_MemoryStreamNames.count(name) != 0;
        }
        // The names come from the file's contents: a damaged or hostile file must not make the
        // engine read files outside the data folder.
        if (!isMemoryStream && !IsPathAllowed(name))
        {
            ErrorString(FormatString("The serialized file \"%s\" refers to \"%s\", which lies outside the data "
                                     "folder; references to it are ignored.",
                                     PathIDToPathName(fileIndex).c_str(), name.c_str()));
            continue;
        }
        const int global = InsertFileIdentifier(references[i], true);
        globalToLocal[global] = fileID;
        localToGlobal[fileID] = global;
    }
    // Written after the loop, so a file that lists itself among its references still maps its own
    // index to 0.
    globalToLocal[fileIndex] = 0;
    localToGlobal[0] = fileIndex;
}

// ---- Instance IDs ---------------------------------------------------------------------------

int PersistentManager::LookUpPathName(const std::string& path, bool create)
{
    // Remembers the last path to spare the lower-casing and map lookup in runs of requests for one
    // file. The entry needs no reset, because an index keeps its path even when the file is
    // closed. A failed lookup is not remembered, so the path can still be added later. Callers
    // hold m_Mutex.
    if (m_LastPathIndex != -1 && path == m_LastPath)
        return m_LastPathIndex;
    const int index = InsertPathName(path, create);
    if (index != -1)
    {
        m_LastPath = path;
        m_LastPathIndex = index;
    }
    return index;
}

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int localID)
{
    Mutex::AutoLock lock(m_Mutex);
    // Gives out an ID without opening the file or checking that the object exists there.
    return m_Remapper->GetOrCreateInstanceID(LookUpPathName(path, true), localID);
}

std::string PersistentManager::InstanceIDToPathName(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return std::string();
    return PathIDToPathName(identifier.fileIndex);
}

std::string PersistentManager::GetSourcePathName(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    std::string path = InstanceIDToPathName(instanceID);
    // An object under repair may have no remapper entry yet; the file noted by
    // RepairThreadLoadedObject answers for it. The test against 0 is needed because
    // m_RepairingInstanceID rests at 0.
    if (path.empty() && instanceID != 0 && instanceID == m_RepairingInstanceID)
        path = PathIDToPathName(m_RepairingFileIndex);
    return path;
}

int PersistentManager::LocalToInstanceID(int fileID, int pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_ActiveFiles.empty())
        return 0;
    return LocalToInstanceIDInFile(m_ActiveFiles.back(), fileID, pathID);
}

int PersistentManager::LocalToInstanceIDInFile(int fileIndex, int fileID, int pathID)
{
    // A path ID of 0 is the null reference. Otherwise, for file index 5 whose reference 1 is file
    // index 2, the pair (0, 40) means object 40 of file 5 and (1, 40) means object 40 of file 2. A
    // file ID without an entry gives 0, so the reference reads as null. Callers hold m_Mutex.
    if (pathID == 0)
        return 0;
    int global = fileIndex;
    if (fileID != 0)
    {
        const std::map<int, int>& localToGlobal = m_LocalToGlobal[fileIndex];
        std::map<int, int>::const_iterator found = localToGlobal.find(fileID);
        if (found == localToGlobal.end())
            return 0;
        global = found->second;
    }
    return m_Remapper->GetOrCreateInstanceID(global, pathID);
}

void PersistentManager::InstanceIDToLocal(int instanceID, int* fileID, int* pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    *fileID = 0;
    *pathID = 0;
    SerializedObjectIdentifier identifier;
    // The zeros set above stay as the answer for a null ID, for an ID the remapper does not know,
    // and when no file is active.
    if (instanceID == 0 || m_ActiveFiles.empty() ||
        !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return;

    const int activeFile = m_ActiveFiles.back();
    std::map<int, int>& globalToLocal = m_GlobalToLocal[activeFile];
    std::map<int, int>::const_iterator found = globalToLocal.find(identifier.fileIndex);
    int local;
    if (found != globalToLocal.end())
    {
        local = found->second;
    }
    else
    {
        SerializedFile* file = m_Files[activeFile].file.get();
        if (file == nullptr)
            return;
        file->AppendExternalReference(PathIDToFileIdentifier(identifier.fileIndex));
        // The size after appending is the new number, in step with the count from 1 in
        // BuildFileIDMaps: a third reference gets 3. Both maps take the entry, so the number
        // resolves in either direction.
        local = static_cast<int>(file->GetExternalReferences().size());
        globalToLocal[identifier.fileIndex] = local;
        m_LocalToGlobal[activeFile][local] = identifier.fileIndex;
    }
    *fileID = local;
    *pathID = identifier.localIdentifierInFile;
}

void PersistentManager::RaiseInstanceIDFloor()
{
    Mutex::AutoLock lock(m_Mutex);
    // A highest ID of 37 is raised to 10000, while one of 12000 stays; the runtime counter is
    // reset in both cases.
    if (m_Remapper->GetHighestInstanceID() <= 9999)
        m_Remapper->SetHighestInstanceID(10000);
    ResetRuntimeInstanceIDCounter();
}

// ---- Files ----------------------------------------------------------------------------------

SerializedFileSlot& PersistentManager::GetSerializedFile(int fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    // An index out of range, such as the -1 of a failed lookup, gets the shared empty slot, so
    // callers can test slot.file without checking the index. A file that could not be opened also
    // leaves its slot empty, and the next call tries again.
    if (fileIndex < 0 || fileIndex >= static_cast<int>(m_Files.size()))
        return m_NoFile;
    SerializedFileSlot& slot = m_Files[fileIndex];
    if (slot.file != nullptr)
        return slot;

    const std::string path = PathIDToPathName(fileIndex);
    if (path.empty())
        return slot;
    // Checks the name before remapping, since a remap entry may point outside the data folder.
    // Memory streams do not get this far while loaded, because their slot already holds a file.
    if (!IsPathAllowed(path))
    {
        ErrorString(FormatString("The serialized file \"%s\" lies outside the data folder and is not opened.",
                                 path.c_str()));
        return slot;
    }
    const std::string absolutePath = RemapToAbsolutePath(path);
    if (!IsFileCreated(absolutePath))
        return slot;

    std::uint32_t options = 0;
    if (CompareStringsIgnoringCase(path.c_str(), kBuiltinResourcesName) == 0)
        options |= kLoadingFromBuiltinResources;
    if (CompareStringsIgnoringCase(path.c_str(), kMainDataFileName) == 0)
        options |= kMayHoldGlobalManagers;
    slot.file.reset(new SerializedFile());

    static const char* const kSideFileSuffixes[3] = {"gpuResourceImage", "resourceImage", "streamingResourceImage"};
    // The order must match kSideFileSuffixes, and the last entry is the one created with the
    // streaming flag. An image whose side file does not exist stays null.
    std::shared_ptr<ResourceImage>* images[3];
    ResourceImageSet resourceImages;
    images[0] = &resourceImages.gpuImage;
    images[1] = &resourceImages.image;
    images[2] = &resourceImages.streamingImage;
    for (int i = 0; i < 3; ++i)
    {
        const std::string sideFile = AppendPathNameExtension(absolutePath, kSideFileSuffixes[i]);
        if (IsFileCreated(sideFile))
            images[i]->reset(new ResourceImage(sideFile, i == 2));
    }

    if (!slot.file->OpenFromFile(absolutePath, resourceImages, kCacheBlockSize, m_CacheBlockCount, options))
    {
        // Emptied again, because a non-null file in the slot is taken everywhere as an open one.
        slot.file.reset();
        return slot;
    }
    // The first opening of a file sizes the instance-ID map for its objects; a reopened file's
    // objects may still be in memory. The table's size is only a hint from the file: bounded.
    if (slot.highestPathID == 0)
        ReserveInstanceIDs(static_cast<int>(std::min<size_t>(slot.file->GetObjectTable().size(), kMostObjectsReserved)));
    // Has to follow the reservation above: it raises highestPathID, which is the test for a first
    // opening.
    BuildFileIDMaps(slot, fileIndex);
    return slot;
}

SerializedFile* PersistentManager::GetSerializedFileByPath(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    return GetSerializedFile(LookUpPathName(path, true)).file.get();
}

bool PersistentManager::IsSerializedFileOpen(const std::string& path)
{
    // The last-path cache and the file table change on the loading thread.
    Mutex::AutoLock lock(m_Mutex);
    // Looks up without creating, so merely asking does not give the path an index.
    const int index = LookUpPathName(path, false);
    return index != -1 && m_Files[index].file != nullptr;
}

void PersistentManager::CloseFile(int fileIndex)
{
    // The slot, its highest path ID and the path's index remain, so instance IDs that refer to
    // this file stay meaningful and the file can be opened again under the same index.
    // BuildFileIDMaps refills the two maps then.
    m_Files[fileIndex].file.reset();
    m_GlobalToLocal[fileIndex].clear();
    m_LocalToGlobal[fileIndex].clear();
}

bool PersistentManager::LoadExternalStream(const std::string& path, std::uint8_t** blocks, std::uint32_t startOffset,
                                           std::uint32_t endOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = LookUpPathName(path, true);
    // An open file under this path is closed before the stream is tried, so after a failure the
    // path has no open file.
    if (m_Files[index].file != nullptr)
        CloseFile(index);
    SerializedFileSlot& slot = m_Files[index];
    slot.file.reset(new SerializedFile());
    if (startOffset > endOffset ||
        !slot.file->OpenFromMemory(RemapToAbsolutePath(path), blocks, endOffset, startOffset, kMemoryStreamReadOptions))
    {
        slot.file.reset();
        return false;
    }
    {
        Mutex::AutoLock streamLock(m_MemoryStreamMutex);
        // From here on, files that refer to this name skip the data-folder check in
        // BuildFileIDMaps. The name is recorded before this stream's own maps are built, so a
        // reference to itself passes too.
        m_MemoryStreamNames.insert(path);
    }
    BuildFileIDMaps(slot, index);
    return true;
}

bool PersistentManager::IsExternalStreamLoaded(const std::string& path)
{
    // Takes only the stream mutex, so the answer does not wait for an object read that holds
    // m_Mutex.
    Mutex::AutoLock streamLock(m_MemoryStreamMutex);
    return m_MemoryStreamNames.count(path) != 0;
}

void PersistentManager::UnloadExternalStream(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = LookUpPathName(path, false);
    if (index == -1 || m_Files[index].file == nullptr)
        return;
    CloseFile(index);
    Mutex::AutoLock streamLock(m_MemoryStreamMutex);
    m_MemoryStreamNames.erase(path);
}

void PersistentManager::UnloadUnusedSerializedFiles()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0;
    int loaded = 0;
    for (size_t index = 0; index < m_Files.size(); ++index)
    {
        SerializedFile* file = m_Files[index].file.get();
        if (file == nullptr)
            continue;
        // GetSerializedFile can reopen a closed file only from disk, so a memory-backed one has to
        // stay until UnloadExternalStream; the others come back on demand.
        if (file->IsMemoryBacked())
        {
            ++loaded;
            continue;
        }
        CloseFile(static_cast<int>(index));
        ++unloaded;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                 unloaded, loaded, 0);
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& path, int localID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetSerializedFile(LookUpPathName(path, true)).file.get();
    // The file is opened if need be; -1 stands both for a file that cannot be opened and for an ID
    // that is not in it.
    if (file == nullptr || !file->HasObject(localID))
        return -1;
    return file->GetObjectClassID(localID);
}

// ---- Objects --------------------------------------------------------------------------------

Object* PersistentManager::RepairAndAwakeLoadedObject(Object* object)
{
    // Data from a file is outside input: the class repairs (broken hierarchies, components of
    // other game objects, out-of-range settings) run before anything uses the object.
    if (m_Repairing)
    {
        // A nested call made while another object is being repaired only joins the queue; the
        // outermost call repairs and wakes it later. The nested caller therefore gets an object
        // that is filled but neither repaired nor awake.
        m_RepairBatch.push_back(object->GetInstanceID());
        return object;
    }
    // Kept apart from the pointer, because the repair or the wake may destroy the object and only
    // the ID can then be looked up.
    const int instanceID = object->GetInstanceID();
    m_Repairing = true;
    m_RepairBatch.clear();
    m_RepairBatch.push_back(instanceID);
    // As long as this count is unchanged no object was released and the pointer is still good,
    // which spares a lookup in the usual case.
    const std::uint32_t releasedBefore = GetReleasedObjectCount();
    // Unless a repair or a wake destroyed some object (maybe this one), the object is alive.
    auto stillAlive = [&]() {
        return GetReleasedObjectCount() == releasedBefore ? object : FindLoadedObjectLocked(instanceID);
    };
    // The object was just read and nothing else ran since: no need to find it again.
    object->CheckConsistency();
    // By index: the repairs append the objects they cause to be read.
    for (size_t i = 1; i < m_RepairBatch.size(); ++i)
    {
        if (Object* member = FindLoadedObjectLocked(m_RepairBatch[i]))
            member->CheckConsistency();
    }
    if (m_RepairBatch.size() == 1)
    {
        // The usual case: the repair read nothing else; the batch keeps its storage.
        m_RepairBatch.clear();
        // Cleared before the wake, so that objects read by Awake go through a full repair and wake
        // of their own instead of joining a queue nobody works off.
        m_Repairing = false;
        if (Object* alive = stillAlive())
            alive->Awake(1);
        return stillAlive();
    }
    std::vector<int> batch;
    // Moved into a local list because waking may read further objects, and those start a new batch
    // in m_RepairBatch. If repairing 10 reads 11 and repairing 11 reads 12, the batch is 10, 11,
    // 12 and the wake order 12, 11, 10.
    batch.swap(m_RepairBatch);
    m_Repairing = false;
    // An object read by another's repair is one that the other refers to: it wakes first.
    for (size_t i = batch.size(); i-- > 0;)
    {
        if (Object* member = FindLoadedObjectLocked(batch[i]))
            member->Awake(1);
    }
    return stillAlive();
}

void PersistentManager::RepairThreadLoadedObject(Object& object, int fileIndex)
{
    // Noted for the length of the repair so that GetSourcePathName can name the object's file;
    // both fields go back to their idle values afterwards.
    m_RepairingInstanceID = object.GetInstanceID();
    m_RepairingFileIndex = fileIndex;
    object.CheckConsistency();
    m_RepairingInstanceID = 0;
    m_RepairingFileIndex = -1;
}

SerializedFile* PersistentManager::FindFileOfObject(int instanceID, SerializedObjectIdentifier& identifier)
{
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    // An open file needs no second trip through the lock.
    if (static_cast<size_t>(identifier.fileIndex) < m_Files.size())
    {
        if (SerializedFile* open = m_Files[identifier.fileIndex].file.get())
            return open;
    }
    return GetSerializedFile(identifier.fileIndex).file.get();
}

Object* PersistentManager::ReadObject(int instanceID)
{
    // A read on another thread (a reference resolved while the loading thread reads) neither
    // registers nor wakes what it reads, and leaves what waits for integration waiting.
    if (!CurrentThreadIsMainThread())
    {
        if (Object* loaded = FindLoadedObjectLocked(instanceID))
            return loaded;
        return LoadObjectAndThreadAwake(instanceID);
    }
    Mutex::AutoLock lock(m_Mutex);
    // An object that the loading thread has finished is taken over here before its file is read
    // for it again. With nothing waiting, both lookups are skipped.
    if (m_ThreadLoaded.waitingCount.load() != 0)
    {
        if (Object* loaded = FindLoadedObjectLocked(instanceID))
            return loaded;
        if (Object* threadLoaded = ActivateThreadLoadedObject(instanceID))
            return threadLoaded;
    }

    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindFileOfObject(instanceID, identifier);
    // An ID without a file can still belong to an object that was created at run time and exists
    // only in memory.
    if (file == nullptr)
        return FindLoadedObjectLocked(instanceID);

    Object* object;
    {
        // One hold of the object mutex finds an object already in memory or registers the new one.
        Mutex::AutoLock objectLock(GetObjectMutex());
        if (Object* loaded = FindLoadedObject(instanceID))
            return loaded;
        // The object mutex is already held here, hence the creation mode without locking. The
        // object is only created at this point; its data is read below, after that mutex is
        // released.
        object = file->ProduceObject(identifier.localIdentifierInFile, instanceID, Object::kCreateObjectDefaultNoLock);
    }
    if (object == nullptr)
        return nullptr;

    bool typeTreeChanged = false;
    FileReferenceForms references(*this, identifier.fileIndex);
    // Pushed for the length of the read, so references that come through the hook resolve in this
    // file. Reading one object can lead to reading another, which pushes its own file; the pop
    // brings this one back.
    m_ActiveFiles.push_back(identifier.fileIndex);
    file->ReadProducedObject(identifier.localIdentifierInFile, Object::kCreateObjectDefault, true, &typeTreeChanged,
                             &object, &references);
    m_ActiveFiles.pop_back();

    // Tested a second time because the read gets the pointer's address and can clear it.
    if (object == nullptr)
        return nullptr;
    return RepairAndAwakeLoadedObject(object);
}

bool PersistentManager::ReloadObjectFromDisk(Object* object)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object->GetInstanceID(), identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetSerializedFile(identifier.fileIndex).file.get();
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    bool typeTreeChanged = false;
    // The hook resolves file-local references against the top of this stack, so the file must be
    // on it during the read; the pop has to run before the early return for a failed read.
    m_ActiveFiles.push_back(identifier.fileIndex);
    const bool read = file->ReadObject(identifier.localIdentifierInFile, object->GetInstanceID(),
                                       Object::kCreateObjectDefault, true, &typeTreeChanged, &object);
    m_ActiveFiles.pop_back();
    if (!read)
        return false;
    // Reloaded data is outside input as much as a first read, so it takes the same way through
    // repair and wake.
    RepairAndAwakeLoadedObject(object);
    return true;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = FindLoadedObjectLocked(instanceID);
    // An object in memory that is not persistent needs nothing done. If no object is in memory the
    // work goes on, since the ID may still be mapped to a file.
    if (object != nullptr && !object->IsPersistent())
        return;

    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    // Must happen before RemoveInstanceID, because finding the file depends on the mapping removed
    // there. Modes other than 1 and 2 leave the file's entry alone and only cut the link.
    if (mode == 1 || mode == 2)
    {
        if (SerializedFile* file = FindFileOfObject(instanceID, identifier))
            file->MarkObjectDestroyed(identifier.localIdentifierInFile);
    }
    m_Remapper->RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    // An object still being loaded counts as available. For others the file is opened if need be,
    // but the object itself is not read.
    if (IsBeingThreadLoaded(instanceID))
        return true;
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindFileOfObject(instanceID, identifier);
    if (file == nullptr || !file->HasObject(identifier.localIdentifierInFile))
        return false;
    // Having an entry in the file is not enough: an object of an unknown or abstract class cannot
    // be created, so it counts as unavailable.
    const Object::RTTI* rtti = Object::FindClassRTTI(file->GetObjectClassID(identifier.localIdentifierInFile));
    return rtti != nullptr && !rtti->isAbstract;
}
