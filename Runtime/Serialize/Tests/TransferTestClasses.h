#pragma once
// Registered classes with transfer routines for the transfer tests (class IDs 150..154 157..159, 166 and 168, and stand-ins under 54 and 114, free in
// the engine's class list), a persistent-manager hook with a fixed file mapping, and helpers.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/DynamicArray.h"
#include "Runtime/Serialize/PersistentManagerHook.h"
#include "Runtime/Serialize/SerializeMacros.h"

class TypeTree;

// A nested structure: one byte, alignment, one float.
struct TestTaggedValue
{
    std::uint8_t tag = 0;
    float value = 0;

    static const char* GetTypeString() { return "TestTaggedValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        transfer.Align();
        transfer.Transfer(value, "value");
    }
    bool operator==(const TestTaggedValue& other) const { return tag == other.tag && value == other.value; }
};

// One field of every value kind, in an order that exercises the unaligned and aligned cases.
class TestFieldsObject : public NamedObject
{
    REGISTER_DERIVED_CLASS(TestFieldsObject, NamedObject, 150)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestFieldsObject(BaseAllocator* allocator) : NamedObject(allocator) {}

    bool m_Flag = false;
    std::int32_t m_Count = 0;   // directly after the bool: no alignment in between
    float m_Speed = 0;
    std::string m_Text;
    std::vector<std::uint8_t> m_Bytes;
    std::vector<std::int32_t> m_Numbers;
    TestTaggedValue m_Tagged;
    std::map<std::int32_t, std::string> m_Table;
    std::vector<std::uint8_t> m_Blob;  // transferred as untyped bytes
    PPtr<Object> m_Reference;
};

// Two scalars and an unnumbered one between them, for numbering and byte positions.
class TestScalarsObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(TestScalarsObject, EditorExtension, 151)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestScalarsObject(BaseAllocator* allocator) : EditorExtension(allocator) {}
    void Awake(int awakeMode) override { m_AwakeMode = awakeMode; }

    int m_AwakeMode = -1;  // not serialized
    std::int32_t m_A = 0;
    std::int32_t m_Unnumbered = 0;
    float m_B = 0;
};

// References with each meta flag the reference walks interpret.
class TestLinkObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(TestLinkObject, EditorExtension, 152)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestLinkObject(BaseAllocator* allocator) : EditorExtension(allocator) {}

    PPtr<Object> m_Strong;             // kStrongPPtrMask
    PPtr<Object> m_Plain;              // no flags
    PPtr<Object> m_Kept;               // kDontRemapMask
    PPtr<Object> m_Cleared;            // kClearOnRemapMask
    PPtr<Object> m_Owner;              // kClearUnmappedMask
    std::vector<PPtr<Object> > m_List; // kStrongPPtrMask on the array
    LazyPPtr<EditorExtension> m_Lazy;  // no flags
};

// Fields that may live in a resource image: the routine names the image while m_FromImage is set.
class TestImageObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(TestImageObject, EditorExtension, 153)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestImageObject(BaseAllocator* allocator) : EditorExtension(allocator) {}

    bool m_FromImage = false;  // not serialized
    DynamicArray<std::int32_t> m_Samples;
    std::vector<std::int32_t> m_Plain;
    std::string m_Text;
    std::int32_t m_After = 0;
};

// Counts and untyped bytes whose sizes come from the data.
class TestCountsObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(TestCountsObject, EditorExtension, 154)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TestCountsObject(BaseAllocator* allocator) : EditorExtension(allocator) {}

    std::string m_Text;
    std::vector<std::int32_t> m_Numbers;
    std::vector<TestTaggedValue> m_Tagged;
    std::vector<std::uint8_t> m_Blob;
};

// A global manager with no fields of its own: it keeps the transfer slots of its base.
class TestPlainManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TestPlainManager, GlobalGameManager, 157)
public:
    explicit TestPlainManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

// Wake-ups of the awake-test classes in order: (instance ID, mode).
std::vector<std::pair<int, int> >& AwakeTestLog();
// An object the next AwakeTestAsset wake-up destroys.
Object*& AwakeTestDestroyTarget();

class AwakeTestAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(AwakeTestAsset, NamedObject, 158)
public:
    explicit AwakeTestAsset(BaseAllocator* allocator) : NamedObject(allocator) {}
    void Awake(int mode) override;
};

class AwakeTestComponent : public Component
{
    REGISTER_DERIVED_CLASS(AwakeTestComponent, Component, 159)
public:
    explicit AwakeTestComponent(BaseAllocator* allocator) : Component(allocator) {}
    void Awake(int mode) override;
};

// Stand-ins under the class IDs the awake queue singles out (rigid bodies and script behaviours).
class AwakeTestRigidbody : public Component
{
    REGISTER_DERIVED_CLASS(AwakeTestRigidbody, Component, 54)
public:
    explicit AwakeTestRigidbody(BaseAllocator* allocator) : Component(allocator) {}
    void Awake(int mode) override;
};

class AwakeTestScript : public Component
{
    REGISTER_DERIVED_CLASS(AwakeTestScript, Component, 114)
public:
    explicit AwakeTestScript(BaseAllocator* allocator) : Component(allocator) {}
    void Awake(int mode) override;
};

// The smallest concrete behaviour.
class TestBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(TestBehaviour, Behaviour, 166)
public:
    explicit TestBehaviour(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// A component with references of each kind the clone remap treats differently; records its
// wake-ups in AwakeTestLog.
class CloneTestComponent : public Component
{
    REGISTER_DERIVED_CLASS(CloneTestComponent, Component, 168)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CloneTestComponent(BaseAllocator* allocator) : Component(allocator) {}
    void Awake(int mode) override;

    PPtr<Object> m_Target;   // no flags
    PPtr<Object> m_Cleared;  // kClearOnRemapMask
    PPtr<Object> m_Kept;     // kDontRemapMask
    std::int32_t m_Value = 0;
};

// Registers the test classes (and the real ones the tests use) once per process.
void RegisterTransferTestClasses();

// Maps instance ID 2 * k (k = 1..99) to (file 0, path ID k) and 1000 + 2 * k to (file 1, path k).
class TestFileMappingHook : public PersistentManagerHook
{
public:
    int LocalToInstanceID(int fileID, int pathID) override;
    void InstanceIDToLocal(int instanceID, int* fileID, int* pathID) override;
};

// Installs a hook for one scope and restores whatever was installed before.
class ScopedPersistentManagerHook
{
public:
    explicit ScopedPersistentManagerHook(PersistentManagerHook& hook) : m_Previous(&GetPersistentManagerHook())
    {
        SetPersistentManagerHook(&hook);
    }
    ~ScopedPersistentManagerHook() { SetPersistentManagerHook(m_Previous); }

private:
    PersistentManagerHook* m_Previous;
};

// One line per node: indentation by depth, then "name type size index isArray flags(hex) version".
std::string DumpTypeTree(const TypeTree& tree);

typedef std::vector<std::uint8_t> Bytes;
// Little-endian byte builder for hand-made object data.
struct ByteBuilder
{
    Bytes bytes;
    ByteBuilder& Int(std::int32_t value);
    ByteBuilder& Float(float value);
    ByteBuilder& Short(std::uint16_t value);
    ByteBuilder& Byte(std::uint8_t value);
    ByteBuilder& Text(const std::string& text);  // count, bytes, zero padding to 4
    ByteBuilder& Pad();                          // zero bytes to the next multiple of 4
};
