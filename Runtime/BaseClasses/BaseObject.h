#pragma once
// Object: the base of every engine object (class ID, instance ID, flags, managed wrapper), the
// class registry that creates objects by class ID, and the object identity and lookup functions.

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseAllocator;
class Mutex;
class TypeTreeTransfer;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
typedef struct _MonoObject MonoObject;

class Object
{
public:
    typedef Object* FactoryFunction(BaseAllocator* allocator, int creationMode);
    typedef void ClassCallback();

    // One record per registered class.
    struct RTTI
    {
        RTTI* base;                // null for Object
        FactoryFunction* factory;  // null for Object; abstract classes answer null
        int classID;
        std::string className;
        int size;
        bool isAbstract;
    };

    // Creation modes of Produce.
    enum
    {
        kCreateObjectDefault = 0,     // register the instance ID, taking the object mutex
        kCreateObjectFromNonMainThread = 1,  // the caller registers it later
        kCreateObjectDefaultNoLock = 2,      // register it; the caller holds the object mutex
    };

    // Hide-flag bit that makes the unused-asset collector keep an object.
    enum { kDontUnloadUnusedAsset = 4 };

    explicit Object(BaseAllocator* allocator);

    // Virtual operations, in slot order.
    virtual ~Object();
    virtual void Awake(int awakeMode) {}
    virtual void ThreadAwake() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromContext() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual void ResetToUnloadedState();
    virtual bool SkipsReferenceTracing() const { return false; }
    virtual int GetClassID() const { return 0; }
    virtual void SetHideFlags(std::uint32_t flags);
    virtual int GetFixedSizeHint() const { return 0; }
    virtual bool ReservedQuery() const { return false; }
    virtual bool IsScriptObject() const { return false; }
    // Transfer slots: every serializable class overrides the four used ones with its field list.
    virtual void WriteTypeTree(TypeTreeTransfer& transfer) {}
    virtual void ReservedTransferA() {}
    virtual void ReservedTransferB() {}
    virtual void WriteBinary(BinaryWriteTransfer& transfer) {}
    virtual void ReadBinarySwapped(BinaryReadTransfer& transfer) {}
    virtual void ReadBinary(BinaryReadTransfer& transfer) {}
    virtual void RemapPPtrs(PPtrRemapTransfer& transfer) {}
    // Object's own field list, which subclass routines start with (Super::Transfer): empty.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) {}

    // Static class information of Object (the registration macros give every class its own).
    static constexpr int kClassID = 0;
    static int GetClassIDStatic() { return 0; }
    static const char* GetClassStringStatic() { return "Object"; }
    static constexpr bool IsAbstractStatic() { return true; }
    static void RegisterClassInfo() { RegisterObjectClass(); }

    // Fields.
    BaseAllocator* GetAllocator() const { return m_Allocator; }
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsPersistent() const { return (m_Flags & kPersistentFlag) != 0; }
    void SetIsPersistent(bool persistent);
    std::uint32_t GetHideFlags() const { return (m_Flags >> kHideFlagsShift) & kHideFlagsMask; }
    int GetCollectorMark() const { return (m_Flags >> kCollectorMarkShift) & kCollectorMarkMask; }
    void SetCollectorMark(int mark);

    // Class registry.
    static void SetMaxClassID(int bound);
    static int GetMaxClassID() { return ms_MaxClassID; }
    static void RegisterClassCallbacks(int classID, ClassCallback* registerCallback, ClassCallback* initCallback,
                                       ClassCallback* cleanupCallback);
    static void RegisterClass(int classID, int baseClassID, const std::string& name, int size,
                              FactoryFunction* factory, bool isAbstract);
    static void RegisterObjectClass();
    static void InitializeClassRegistry();
    static void CallClassInitCallbacks();
    static void CallClassCleanupCallbacks();
    static RTTI* FindClassRTTI(int classID);
    static int GetSuperClassID(int classID);
    static int StringToClassID(const char* name);
    static int StringToClassID(const std::string& name);
    static const std::string& ClassIDToString(int classID);
    const std::string& GetClassName() const;
    static void FindAllDerivedClasses(int baseClassID, std::vector<int>& out, bool onlyNonAbstract);
    // One bit test in the derived-from table; false for class IDs outside the table.
    static bool IsDerivedFromClassID(int classID, int baseClassID);
    bool IsDerivedFrom(int classID) const { return IsDerivedFromClassID(GetClassID(), classID); }

    // Creation: null for unknown or abstract classes and for an instance ID that is already live.
    static Object* Produce(int classID, int instanceID = 0, BaseAllocator* allocator = nullptr,
                           int creationMode = kCreateObjectDefault);

    // Identity.
    static void AllocateAndAssignInstanceID(Object* object);
    static void AllocateAndAssignInstanceIDNoLock(Object* object);
    // False (logged) when the instance ID is 0 or already names another live object.
    static bool RegisterInstanceID(Object* object);
    static bool RegisterInstanceIDNoLock(Object* object);
    static int FindObjectsDerivedFrom(int classID, std::vector<Object*>* out);
    static int FindInstanceIDsDerivedFrom(int classID, std::vector<int>* out);

    // Destruction.
    static void DestroyAndDelete(Object* object);
    static void DeleteThroughAllocator(Object* object);

    // Managed wrapper.
    void SetCachedScriptingObject(MonoObject* wrapper);
    MonoObject* GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    std::uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    void MakeScriptingReferenceWeak();
    bool RestoreStrongScriptingReference();

protected:
    enum
    {
        kPersistentFlag = 1,
        kHideFlagsShift = 1,
        kHideFlagsMask = 0xF,
        kCollectorMarkShift = 5,
        kCollectorMarkMask = 0xFF,
    };

private:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    void ReleaseObjectIdentity();

    BaseAllocator* m_Allocator;
    std::int32_t m_InstanceID;
    std::uint16_t m_Flags;
    std::uint32_t m_ScriptingHandle;
    MonoObject* m_CachedScriptingObject;

    static int ms_MaxClassID;
};

// Runtime instance IDs: -12, -14, ... from start-up; -10002, -10004, ... once the counter moved.
void ResetRuntimeInstanceIDCounter();
// Counts every object identity released so far: a caller that saw the same count before and
// after some work knows that no object was destroyed meanwhile.
std::uint32_t GetReleasedObjectCount();
// Makes room in the instance-ID map for count more objects (a file about to be read), so that
// registering them does not grow it step by step; takes the object mutex.
void ReserveInstanceIDs(int count);
Mutex& GetObjectMutex();
void LockObjectMutex();
void UnlockObjectMutex();

// Lookup by instance ID.
Object* FindLoadedObject(int instanceID);
Object* FindLoadedObjectLocked(int instanceID);
Object* LoadObjectByInstanceID(int instanceID);
Object* InstanceIDToObjectThreadSafe(int instanceID);
bool IsObjectAvailable(int instanceID);
void ClearLoadedInstanceIDs(std::int32_t* instanceIDs, int count);
int FileIDPathIDToInstanceID(int fileID, int pathID);
void InstanceIDToFileIDPathID(int instanceID, int* fileID, int* pathID);

// Physics callbacks postpone destruction while they run. Nested: every true is undone by a false,
// and immediate destruction is allowed again once all are undone.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
