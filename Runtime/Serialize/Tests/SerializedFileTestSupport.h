#pragma once
// Small serializable classes and fixture helpers shared by the tests of serialized files and the
// persistent manager (their temporary folders are Tests/Support/TempFolder.h). Test class IDs 160..165.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/DynamicArray.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Tests/Support/TempFolder.h"

// An object with a number, a text and references: one single and a list.
class SerializedTestObject : public Object
{
    REGISTER_DERIVED_CLASS(SerializedTestObject, Object, 160)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SerializedTestObject(BaseAllocator* allocator) : Object(allocator), m_Value(0) {}

    // Negative values are repaired to 0.
    void CheckConsistency() override;
    // Records the wake-up with the value the object has at that moment.
    void Awake(int awakeMode) override;

    std::int32_t m_Value;
    std::string m_Text;
    PPtr<Object> m_Reference;
    std::vector<PPtr<Object>> m_References;
};

// Bytes that live in the file's resource image.
class SerializedTestImageObject : public Object
{
    REGISTER_DERIVED_CLASS(SerializedTestImageObject, Object, 161)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SerializedTestImageObject(BaseAllocator* allocator) : Object(allocator) {}

    DynamicArray<std::uint8_t> m_Data;
};

// A component that refers to an asset.
class SerializedTestComponent : public Component
{
    REGISTER_DERIVED_CLASS(SerializedTestComponent, Component, 163)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SerializedTestComponent(BaseAllocator* allocator) : Component(allocator) {}

    PPtr<Object> m_Asset;
};

// A global manager: only the main data file may hold one. Records its wake-up in the call log.
class SerializedTestGlobalManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(SerializedTestGlobalManager, GlobalGameManager, 164)
public:
    explicit SerializedTestGlobalManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    void Awake(int awakeMode) override;
};

class SerializedTestAbstractObject : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(SerializedTestAbstractObject, Object, 162)
public:
    explicit SerializedTestAbstractObject(BaseAllocator* allocator) : Object(allocator) {}
};

DECLARE_REGISTER_CLASS(SerializedTestObject);
DECLARE_REGISTER_CLASS(SerializedTestImageObject);
DECLARE_REGISTER_CLASS(SerializedTestAbstractObject);
DECLARE_REGISTER_CLASS(SerializedTestComponent);
DECLARE_REGISTER_CLASS(SerializedTestGlobalManager);

// A class ID no class is registered under.
enum { kUnregisteredTestClassID = 165 };

// "CheckConsistency <id>", "Awake <id> mode <m> value <v>" and "Awake manager <id>" in call order.
std::vector<std::string>& SerializedTestCallLog();

void RegisterSerializedFileTestClasses();
// Deletes every live test object and every object read from a file, without telling the
// persistent manager (as unloading does).
void DeleteAllSerializedTestObjects();

// Opens the bytes as a serialized file delivered in memory and reads every object of it with a
// fresh persistent manager, following the test objects' references: what the fuzz target runs
// for each input and what the tests run for the inputs it found. Leaves no object behind; answers
// how many objects were read.
int ReadSerializedFileInput(const std::uint8_t* data, size_t size);

// Header words are big-endian.
void PatchBigEndianWord(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t value);
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
