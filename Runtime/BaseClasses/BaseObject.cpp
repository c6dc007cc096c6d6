/*
 * Implements the class registry, object creation by class ID, the map from instance ID to live
 * object, destruction, and the handle on an object's managed wrapper. Classes register first;
 * InitializeClassRegistry runs the register callbacks and then builds the bit table that answers
 * derived-from queries. Produce finds a class record, calls its factory and gives the object its
 * identity, which the destructor releases again. The instance-ID map and the runtime ID counter
 * share one mutex, and the functions that use them without locking leave that to their caller.
 * Resolving an ID tries the map first, then the persistent manager hook.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/ScriptingWrapperHook.h"
#include "Runtime/Serialize/PersistentManagerHook.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/BitSet.h"
#include "Runtime/Utilities/CStringLess.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>

namespace
{
const char* const kBaseObjectFile = "Runtime/BaseClasses/BaseObject";
const int kLogModeRegistryError = 0x8011;

// ---- Class registry ------------------------------------------------------------------------

struct ClassCallbacks
{
    Object::ClassCallback* registerCallback;
    Object::ClassCallback* initCallback;
    Object::ClassCallback* cleanupCallback;
};

typedef std::map<int, Object::RTTI> RTTIMap;
typedef std::map<const char*, int, CStringLess> ClassNameMap;

// Class IDs below this are found through a table indexed by the ID; larger ones in the map.
const int kDirectClassIDLimit = 65536;

// None of the registry functions takes a lock, so registration must not run while another thread
// looks classes up.
struct ClassRegistry
{
    RTTIMap rtti;
    // The records of registered IDs below kDirectClassIDLimit (map nodes do not move), null for
    // IDs that are not registered: producing an object does not walk the map.
    std::vector<Object::RTTI*> rttiByClassID;
    ClassNameMap classNames;  // keys point at the names held in the RTTI records
    std::unique_ptr<std::vector<ClassCallbacks>> callbacks;  // null until the first registration
    BitSet registeredClasses;
    BitSet derivedFrom;
    int tableClassCount = 0;  // the bound the two bit sets were built with
};

// Built on the first call, so a static constructor in another source file can register a class
// before this file's own globals are constructed.
ClassRegistry& GetClassRegistry()
{
    static ClassRegistry registry;
    return registry;
}

// ---- Object identity -----------------------------------------------------------------------

struct ObjectIdentity
{
    // One thread can lock this twice: DestroyAndDelete holds it while the destructor locks it
    // again in ReleaseObjectIdentity. It therefore has to remain a recursive mutex.
    Mutex mutex;
    InstanceIDMap instanceIDMap;
    int runtimeInstanceIDCounter = -10;
    std::atomic<std::uint32_t> releasedCount{0};
};

ObjectIdentity& GetObjectIdentity()
{
    // Never destroyed: objects still alive when the process exits stay registered (and reachable),
    // and an object destroyed by a later static destructor still finds its map and mutex.
    static ObjectIdentity* identity = new ObjectIdentity();
    return *identity;
}

// Created before main, so the first object does not pay for the preallocation.
struct CreateIdentityBeforeMain
{
    CreateIdentityBeforeMain()
    {
        GetObjectIdentity();
        GetClassRegistry();
    }
} gCreateIdentityBeforeMain;

// How many callers refuse immediate destruction at the moment: the physics delivery can run while
// another caller (a controller's move from a handler) has refused it too.
int gImmediateDestructionRefusals = 0;
} // namespace

int Object::ms_MaxClassID = 0;

// ---- Object ----------------------------------------------------------------------------------

Object::Object(BaseAllocator* allocator)
    : m_Allocator(allocator), m_InstanceID(0), m_Flags(0), m_ScriptingHandle(0), m_CachedScriptingObject(nullptr)
{
}

Object::~Object()
{
    // Runs after the subclass destructors, so the object can still be found by its ID while they
    // execute.
    ReleaseObjectIdentity();
}

void Object::ResetToUnloadedState()
{
    SetHideFlags(0);
}

void Object::SetHideFlags(std::uint32_t flags)
{
    // Hide flags occupy bits 1 to 4. Passing 4 stores 4 << 1 = 8, while the persistent bit below
    // and the collector mark above keep their values. Input bits beyond the low four are dropped.
    m_Flags = static_cast<std::uint16_t>((m_Flags & ~(kHideFlagsMask << kHideFlagsShift)) |
                                         ((flags & kHideFlagsMask) << kHideFlagsShift));
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentFlag;
    else
        m_Flags &= ~kPersistentFlag;
}

void Object::SetCollectorMark(int mark)
{
    // The mark occupies bits 5 to 12, so a mark of 3 is stored as 0x60. Only the low eight bits of
    // the argument survive: 256 reads back as 0.
    m_Flags = static_cast<std::uint16_t>((m_Flags & ~(kCollectorMarkMask << kCollectorMarkShift)) |
                                         ((mark & kCollectorMarkMask) << kCollectorMarkShift));
}

// ---- Class registry ------------------------------------------------------------------------

void Object::SetMaxClassID(int bound)
{
    // Takes effect when InitializeClassRegistry next builds its tables. Left at 0, the bound is
    // derived there from the largest registered class ID.
    ms_MaxClassID = bound;
}

// Stores the callbacks in a table indexed by class ID, growing it with empty entries as needed.
// Nothing is called yet: InitializeClassRegistry, CallClassInitCallbacks and
// CallClassCleanupCallbacks walk the table later in ascending ID order.
void Object::RegisterClassCallbacks(int classID, ClassCallback* registerCallback, ClassCallback* initCallback,
                                    ClassCallback* cleanupCallback)
{
    if (classID < 0)
    {
        ErrorString(FormatString("ClassID: %d can not be registered. ClassID's can not be negative", classID));
        return;
    }
    ClassRegistry& registry = GetClassRegistry();
    if (!registry.callbacks)
        registry.callbacks.reset(new std::vector<ClassCallbacks>());
    std::vector<ClassCallbacks>& table = *registry.callbacks;
    if (table.size() < static_cast<size_t>(classID) + 1)
        table.resize(classID + 1, ClassCallbacks{nullptr, nullptr, nullptr});

    ClassCallbacks& entry = table[classID];
    // A second registration is logged but not refused; the new callbacks replace the old ones
    // below.
    if (entry.registerCallback != nullptr || entry.initCallback != nullptr || entry.cleanupCallback != nullptr)
    {
        std::string message = FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID);
        LogDebugString(message.c_str(), 0, kBaseObjectFile, 896, kLogModeRegistryError);
    }
    entry = ClassCallbacks{registerCallback, initCallback, cleanupCallback};
}

// Creates the record for one class; a class ID that already has one is left unchanged. The base
// must be registered beforehand, because its record is looked up here once: an unknown base leaves
// a null link, which cuts the ancestor chain that InitializeClassRegistry follows.
void Object::RegisterClass(int classID, int baseClassID, const std::string& name, int size, FactoryFunction* factory,
                           bool isAbstract)
{
    ClassRegistry& registry = GetClassRegistry();
    if (registry.rtti.count(classID) != 0)
        return;
    RTTI& record = registry.rtti[classID];
    record.base = FindClassRTTI(baseClassID);
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    // The key is taken from the record's own string rather than from the argument, so it lives as
    // long as the record. Changing className afterwards would invalidate the key.
    registry.classNames[record.className.c_str()] = classID;
    if (classID >= 0 && classID < kDirectClassIDLimit)
    {
        // Grows the table only as far as this ID, so FindClassRTTI has to compare against its
        // size. Registering ID 114 first makes 115 slots, with 0 to 113 null.
        if (registry.rttiByClassID.size() <= static_cast<size_t>(classID))
            registry.rttiByClassID.resize(classID + 1, nullptr);
        registry.rttiByClassID[classID] = &record;
    }
}

void Object::RegisterObjectClass()
{
    // The base ID -1 matches no record, which gives Object its null base and ends every ancestor
    // walk that reaches it.
    RegisterClass(0, -1, "Object", sizeof(Object), nullptr, true);
}

// Runs the register callbacks, settles the class ID bound and rebuilds both bit sets from the
// records. Until this has run, IsDerivedFromClassID answers false for every pair. Classes
// registered later are missing from the bit sets until it runs again.
void Object::InitializeClassRegistry()
{
    ClassRegistry& registry = GetClassRegistry();
    if (!registry.callbacks)
        return;

    // Each register callback registers its missing bases first. Index, not iterator: a callback
    // may register further callbacks.
    for (size_t classID = 0; classID < registry.callbacks->size(); ++classID)
    {
        // The pointer is copied out of the table before the call, because a callback that
        // registers more callbacks can reallocate the vector.
        if (ClassCallback* registerCallback = (*registry.callbacks)[classID].registerCallback)
            registerCallback();
    }

    if (!registry.rtti.empty())
    {
        // The map is ordered by ID, so its last key is the largest. With 114 as the largest ID, an
        // unset bound becomes 115.
        int largestClassID = registry.rtti.rbegin()->first;
        // A preset bound that is too small is reported but kept. Classes at or above it then get
        // no bits, and derived-from queries on them answer false.
        if (ms_MaxClassID != 0 && ms_MaxClassID < largestClassID + 1)
            LogDebugString("ms_MaxClassID < (--gRTTI.end ())->first + 1", 0, kBaseObjectFile, 717, kLogModeError);
        if (ms_MaxClassID == 0)
            ms_MaxClassID = largestClassID + 1;
    }

    const int bound = ms_MaxClassID;
    registry.registeredClasses.Resize(0, false);
    registry.derivedFrom.Resize(0, false);
    registry.registeredClasses.Reset(bound);
    registry.derivedFrom.Reset(static_cast<std::uint32_t>(bound) * static_cast<std::uint32_t>(bound));
    registry.tableClassCount = bound;

    // Starting at ID 0 and stopping at the bound keeps every bit index inside the tables.
    for (RTTIMap::iterator it = registry.rtti.lower_bound(0); it != registry.rtti.end() && it->first < bound; ++it)
    {
        const int derived = it->first;
        registry.registeredClasses.Set(derived);
        // Each class has a row of bound bits, one for each possible ancestor, and the walk begins
        // with the class itself, so a class counts as derived from itself. With a bound of 100,
        // class 4 with base 2 sets bits 404 and 402, and then bit 400 if 2 derives directly from
        // Object.
        for (const RTTI* ancestor = &it->second; ancestor != nullptr; ancestor = ancestor->base)
        {
            if (ancestor->classID >= 0 && ancestor->classID < bound)
                registry.derivedFrom.Set(ancestor->classID + derived * bound);
        }
    }
}

void Object::CallClassInitCallbacks()
{
    ClassRegistry& registry = GetClassRegistry();
    if (!registry.callbacks)
        return;
    for (size_t classID = 0; classID < registry.callbacks->size(); ++classID)
    {
        if (ClassCallback* initCallback = (*registry.callbacks)[classID].initCallback)
            initCallback();
    }
}

void Object::CallClassCleanupCallbacks()
{
    ClassRegistry& registry = GetClassRegistry();
    if (!registry.callbacks)
        return;
    for (size_t classID = 0; classID < registry.callbacks->size(); ++classID)
    {
        if (ClassCallback* cleanupCallback = (*registry.callbacks)[classID].cleanupCallback)
            cleanupCallback();
    }
    // Dropping the table keeps a second call from running the cleanups again. The class records
    // stay, so class lookups continue to work.
    registry.callbacks.reset();
}

// Answers null for an unregistered ID. IDs from 0 to 65535 are settled by the table alone;
// negative and larger ones need the map search.
Object::RTTI* Object::FindClassRTTI(int classID)
{
    ClassRegistry& registry = GetClassRegistry();
    if (classID >= 0 && classID < kDirectClassIDLimit)
        return static_cast<size_t>(classID) < registry.rttiByClassID.size() ? registry.rttiByClassID[classID] : nullptr;
    RTTIMap::iterator it = registry.rtti.find(classID);
    return it != registry.rtti.end() ? &it->second : nullptr;
}

// Answers 0 for an unknown class and for Object itself, so 0 does not prove that the class exists.
int Object::GetSuperClassID(int classID)
{
    RTTI* record = FindClassRTTI(classID);
    return record != nullptr && record->base != nullptr ? record->base->classID : 0;
}

// Answers -1 for a null or unregistered name, since 0 is the valid ID of Object.
int Object::StringToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    ClassNameMap& classNames = GetClassRegistry().classNames;
    ClassNameMap::iterator it = classNames.find(name);
    return it != classNames.end() ? it->second : -1;
}

int Object::StringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

const std::string& Object::ClassIDToString(int classID)
{
    // Shared by all unknown IDs, so the returned reference never points at a temporary.
    static const std::string kUnknownClass;
    RTTI* record = FindClassRTTI(classID);
    return record != nullptr ? record->className : kUnknownClass;
}

const std::string& Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

// Appends to out without clearing it, in ascending ID order. The base class is included too,
// unless it is abstract and onlyNonAbstract is set.
void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>& out, bool onlyNonAbstract)
{
    for (const RTTIMap::value_type& entry : GetClassRegistry().rtti)
    {
        if (!IsDerivedFromClassID(entry.first, baseClassID))
            continue;
        if (onlyNonAbstract && entry.second.isAbstract)
            continue;
        out.push_back(entry.first);
    }
}

bool Object::IsDerivedFromClassID(int classID, int baseClassID)
{
    const ClassRegistry& registry = GetClassRegistry();
    // Uses the bound the table was built with, not ms_MaxClassID, which SetMaxClassID can change
    // without rebuilding the rows.
    const unsigned count = static_cast<unsigned>(registry.tableClassCount);
    // The unsigned casts turn negative IDs into huge values, so one comparison rejects both ends
    // of the range.
    if (static_cast<unsigned>(classID) >= count || static_cast<unsigned>(baseClassID) >= count)
        return false;
    return registry.derivedFrom.Test(baseClassID + classID * count);
}

// ---- Creation ------------------------------------------------------------------------------

Object* Object::Produce(int classID, int instanceID, BaseAllocator* allocator, int creationMode)
{
    // An instance ID of 0 asks for a fresh runtime ID; another value is used as given. Every
    // failure answers null and leaves no object behind.
    RTTI* record = FindClassRTTI(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;

    if (allocator == nullptr)
        allocator = &GetDefaultAllocator();
    Object* object = record->factory(allocator, creationMode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        // Stays true for kCreateObjectFromNonMainThread: the object carries its ID but is absent
        // from the map, so lookups miss it until the caller registers it.
        bool registered = true;
        if (creationMode == kCreateObjectDefault)
            registered = RegisterInstanceID(object);
        else if (creationMode == kCreateObjectDefaultNoLock)
            registered = RegisterInstanceIDNoLock(object);
        // The rejected object still carries the contested ID while it is destroyed.
        // ReleaseObjectIdentity copes with this by erasing a map entry only when it points at the
        // object itself.
        if (!registered)
        {
            DeleteThroughAllocator(object);
            return nullptr;
        }
    }
    else if (creationMode == kCreateObjectDefaultNoLock)
        AllocateAndAssignInstanceIDNoLock(object);
    else
        AllocateAndAssignInstanceID(object);
    return object;
}

// ---- Identity ------------------------------------------------------------------------------

void Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(GetObjectIdentity().mutex);
    AllocateAndAssignInstanceIDNoLock(object);
}

void Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    ObjectIdentity& identity = GetObjectIdentity();
    // Steps down before use, so from -10 the first object gets -12 and the next -14. Runtime IDs
    // are thus always negative, and LoadObjectByInstanceID never asks the persistent manager for
    // them.
    identity.runtimeInstanceIDCounter -= 2;
    object->m_InstanceID = identity.runtimeInstanceIDCounter;
    identity.instanceIDMap[object->m_InstanceID] = object;
}

bool Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(GetObjectIdentity().mutex);
    return RegisterInstanceIDNoLock(object);
}

bool Object::RegisterInstanceIDNoLock(Object* object)
{
    const int instanceID = object->m_InstanceID;
    if (!IsStorableInstanceID(instanceID))
    {
        ErrorString(FormatString("Can't register a %s with the invalid instance ID %d.",
                                 object->GetClassName().c_str(), instanceID));
        return false;
    }
    InstanceIDMap& map = GetObjectIdentity().instanceIDMap;
    std::pair<InstanceIDMap::iterator, bool> inserted = map.insert(InstanceIDMap::value_type(instanceID, object));
    // Registering the same object twice succeeds without change; only a different object under
    // this ID is an error.
    if (inserted.second || inserted.first->second == object)
        return true;

    ErrorString(FormatString("Can't register a %s with instance ID %d: the ID already belongs to a live %s.",
                             object->GetClassName().c_str(), instanceID,
                             inserted.first->second->GetClassName().c_str()));
    return false;
}

// Undoes the registration, counts the release and frees the wrapper handle. It also runs for
// objects that were never registered, and these are counted as well.
void Object::ReleaseObjectIdentity()
{
    {
        ObjectIdentity& identity = GetObjectIdentity();
        Mutex::AutoLock lock(identity.mutex);
        if (IsStorableInstanceID(m_InstanceID))
        {
            InstanceIDMap::iterator it = identity.instanceIDMap.find(m_InstanceID);
            if (it != identity.instanceIDMap.end() && it->second == this)
                identity.instanceIDMap.erase(it);
        }
        identity.releasedCount.fetch_add(1, std::memory_order_relaxed);
    }
    // A weak handle counts here too: it has no cached wrapper but still has to be freed.
    if (m_ScriptingHandle != 0)
        SetCachedScriptingObject(nullptr);
    m_InstanceID = 0;
}

// Counts the live objects of a class and its subclasses, appending them to out when it is not
// null. The walk takes no lock, so the caller must make sure that no object is registered or
// destroyed meanwhile.
int Object::FindObjectsDerivedFrom(int classID, std::vector<Object*>* out)
{
    int count = 0;
    for (const InstanceIDMap::value_type& entry : GetObjectIdentity().instanceIDMap)
    {
        if (!entry.second->IsDerivedFrom(classID))
            continue;
        if (out != nullptr)
            out->push_back(entry.second);
        ++count;
    }
    return count;
}

int Object::FindInstanceIDsDerivedFrom(int classID, std::vector<int>* out)
{
    int count = 0;
    for (const InstanceIDMap::value_type& entry : GetObjectIdentity().instanceIDMap)
    {
        if (!entry.second->IsDerivedFrom(classID))
            continue;
        if (out != nullptr)
            out->push_back(entry.first);
        ++count;
    }
    return count;
}

void ResetRuntimeInstanceIDCounter()
{
    ObjectIdentity& identity = GetObjectIdentity();
    Mutex::AutoLock lock(identity.mutex);
    // The counter only ever moves down. Raising it from, say, -12000 to -10000 would hand out IDs
    // that live objects may still hold.
    if (identity.runtimeInstanceIDCounter > -10000)
        identity.runtimeInstanceIDCounter = -10000;
}

std::uint32_t GetReleasedObjectCount()
{
    // Read without the mutex. Relaxed order makes the count itself exact but does not order any
    // other memory.
    return GetObjectIdentity().releasedCount.load(std::memory_order_relaxed);
}

void ReserveInstanceIDs(int count)
{
    if (count <= 0)
        return;
    ObjectIdentity& identity = GetObjectIdentity();
    Mutex::AutoLock lock(identity.mutex);
    identity.instanceIDMap.reserve(identity.instanceIDMap.size() + static_cast<size_t>(count));
}

Mutex& GetObjectMutex()
{
    return GetObjectIdentity().mutex;
}

void LockObjectMutex()
{
    GetObjectIdentity().mutex.Lock();
}

void UnlockObjectMutex()
{
    GetObjectIdentity().mutex.Unlock();
}

// ---- Lookup ----------------------------------------------------------------------------------

Object* FindLoadedObject(int instanceID)
{
    // Searches the map only and never loads. It takes no lock; FindLoadedObjectLocked is the
    // variant for threads that do not hold the mutex.
    if (!IsStorableInstanceID(instanceID))
        return nullptr;
    const InstanceIDMap& map = GetObjectIdentity().instanceIDMap;
    InstanceIDMap::const_iterator it = map.find(instanceID);
    return it != map.end() ? it->second : nullptr;
}

Object* FindLoadedObjectLocked(int instanceID)
{
    Mutex::AutoLock lock(GetObjectIdentity().mutex);
    return FindLoadedObject(instanceID);
}

Object* LoadObjectByInstanceID(int instanceID)
{
    // Only positive IDs can name stored objects; negative ones are handed out at run time, so a
    // miss in the map is final for them.
    if (instanceID <= 0)
        return nullptr;
    return GetPersistentManagerHook().ReadObject(instanceID);
}

static Object* ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The loading thread resolves references while it reads (a behaviour its script): there the
    // map changes under it, and only the main thread may register what is read.
    if (!CurrentThreadIsMainThread())
        return InstanceIDToObjectThreadSafe(instanceID);
    if (Object* loaded = FindLoadedObject(instanceID))
        return loaded;
    return LoadObjectByInstanceID(instanceID);
}

Object* ResolveInstanceIDAs(int instanceID, int classID)
{
    Object* object = ResolveInstanceID(instanceID);
    // The test for Object comes first because any object satisfies it, even one whose class lies
    // outside the derived-from table. An object of the wrong class answers null, although it may
    // have been loaded by this call.
    if (object == nullptr || classID == Object::kClassID || object->IsDerivedFrom(classID))
        return object;
    return nullptr;
}

// On the main thread this hands over to ResolveInstanceID, which hands over to this function on
// other threads. The thread test in each one keeps them from calling each other endlessly.
Object* InstanceIDToObjectThreadSafe(int instanceID)
{
    if (CurrentThreadIsMainThread())
        return ResolveInstanceID(instanceID);
    // The lock is released before the threaded read below, so a slow read does not hold up other
    // threads that need the map.
    if (Object* loaded = FindLoadedObjectLocked(instanceID))
        return loaded;
    if (instanceID <= 0)
        return nullptr;
    return GetPersistentManagerHook().ReadObjectThreaded(instanceID);
}

bool IsObjectAvailable(int instanceID)
{
    if (FindLoadedObject(instanceID) != nullptr)
        return true;
    return GetPersistentManagerHook().IsObjectAvailable(instanceID);
}

// Zeroes in place the IDs whose objects are already loaded, so the entries left over are those
// still to be loaded. Positions and count do not change.
void ClearLoadedInstanceIDs(std::int32_t* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (FindLoadedObject(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

int FileIDPathIDToInstanceID(int fileID, int pathID)
{
    return GetPersistentManagerHook().LocalToInstanceID(fileID, pathID);
}

void InstanceIDToFileIDPathID(int instanceID, int* fileID, int* pathID)
{
    GetPersistentManagerHook().InstanceIDToLocal(instanceID, fileID, pathID);
}

// ---- Destruction -----------------------------------------------------------------------------

void Object::DestroyAndDelete(Object* object)
{
    if (object == nullptr)
        return;
    // Must precede the deletion, since the hook needs the instance ID and the destructor resets it
    // to 0.
    if (object->IsPersistent())
        GetPersistentManagerHook().MakeObjectUnpersistent(object->GetInstanceID(), 1);
    Mutex::AutoLock lock(GetObjectIdentity().mutex);
    DeleteThroughAllocator(object);
}

// Destroys the object and returns its memory to the allocator it was constructed with. It does not
// tell the persistent manager, which is the job of DestroyAndDelete.
void Object::DeleteThroughAllocator(Object* object)
{
    if (object == nullptr)
        return;
    // Read before the destructor runs, because the members may not be used afterwards.
    BaseAllocator* allocator = object->m_Allocator;
    object->~Object();
    allocator->Deallocate(object);
}

void SetDisableImmediateDestruction(bool disable)
{
    // A surplus false at zero is ignored; a negative count would swallow the next refusal.
    if (disable)
        ++gImmediateDestructionRefusals;
    else if (gImmediateDestructionRefusals > 0)
        --gImmediateDestructionRefusals;
}

bool GetDisableImmediateDestruction()
{
    return gImmediateDestructionRefusals > 0;
}

// ---- Managed wrapper -------------------------------------------------------------------------

void Object::SetCachedScriptingObject(MonoObject* wrapper)
{
    // Tests the handle rather than the cached pointer, since after MakeScriptingReferenceWeak
    // there is a handle but no cached pointer. The old handle is freed in both states before a new
    // one is made.
    if (m_ScriptingHandle != 0)
    {
        // The previous wrapper stops pointing at this object unless it is bound again right away.
        if (m_CachedScriptingObject != nullptr && m_CachedScriptingObject != wrapper)
            GetScriptingWrapperHook().ClearCachedNativePointer(m_CachedScriptingObject);
        FreeGCHandle(m_ScriptingHandle);
        m_ScriptingHandle = 0;
        m_CachedScriptingObject = nullptr;
    }
    if (wrapper != nullptr)
    {
        m_ScriptingHandle = CreateStrongGCHandle(wrapper);
        m_CachedScriptingObject = wrapper;
    }
}

// Lets the garbage collector reclaim the wrapper while this object lives on. Afterwards a non-zero
// handle with a null cached pointer marks the weak state, and calling this again does nothing.
void Object::MakeScriptingReferenceWeak()
{
    if (m_ScriptingHandle == 0 || m_CachedScriptingObject == nullptr)
        return;
    // Made before the strong handle is released, so the wrapper is never without a handle that can
    // find it.
    std::uint32_t weakHandle = CreateWeakGCHandle(m_CachedScriptingObject);
    SetCachedScriptingObject(nullptr);
    m_ScriptingHandle = weakHandle;
}

// Turns the weak handle back into a strong one. False means that there was no handle or that the
// wrapper has been collected; in both cases the object ends without a handle.
bool Object::RestoreStrongScriptingReference()
{
    if (m_ScriptingHandle == 0)
        return false;
    MonoObject* target = GetGCHandleTarget(m_ScriptingHandle);
    FreeGCHandle(m_ScriptingHandle);
    m_ScriptingHandle = 0;
    // With handle and pointer both cleared, SetCachedScriptingObject below skips its release
    // branch and does not free the same handle twice.
    m_CachedScriptingObject = nullptr;
    if (target == nullptr)
        return false;
    SetCachedScriptingObject(target);
    return true;
}
