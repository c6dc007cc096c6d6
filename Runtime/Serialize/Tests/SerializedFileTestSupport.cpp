/*
 * Supplies serialized-file tests with small object classes that record their repair and wake-up
 * calls in one shared log, and with a routine that reads a whole file from memory. The classes
 * have to be registered before such objects are read; ReadSerializedFileInput does this itself. It
 * cuts the bytes into blocks, opens them as a stream, loads objects by path ID, then deletes them
 * and empties the log, which also discards test objects and log entries the caller already had.
 */
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(SerializedTestObject)
IMPLEMENT_CLASS(SerializedTestImageObject)
IMPLEMENT_CLASS(SerializedTestAbstractObject)
IMPLEMENT_CLASS(SerializedTestComponent)
IMPLEMENT_CLASS(SerializedTestGlobalManager)

template <class TransferFunction>
void SerializedTestObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Reference, "m_Reference", kStrongPPtrMask);
    transfer.Transfer(m_References, "m_References", kStrongPPtrMask);
}
IMPLEMENT_OBJECT_SERIALIZE(SerializedTestObject)

template <class TransferFunction>
void SerializedTestImageObject::Transfer(TransferFunction& transfer)
{
    // Has to come before m_Data is transferred, since it sets the source of the array read next.
    // Other transfer types drop the branch at compile time and need no such member.
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
        transfer.SetPendingResourceImage(BinaryReadTransfer::kResourceImage);
    transfer.Transfer(m_Data, "m_Data");
}
IMPLEMENT_OBJECT_SERIALIZE(SerializedTestImageObject)

template <class TransferFunction>
void SerializedTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Asset, "m_Asset");
}
IMPLEMENT_OBJECT_SERIALIZE(SerializedTestComponent)

std::vector<std::string>& SerializedTestCallLog()
{
    static std::vector<std::string> log;
    return log;
}

void SerializedTestObject::CheckConsistency()
{
    // Logged before the repair, so the entry appears whether or not the value changes. A stored -5
    // becomes 0 here, and an Awake that follows logs value 0.
    SerializedTestCallLog().push_back(FormatString("CheckConsistency %d", GetInstanceID()));
    if (m_Value < 0)
        m_Value = 0;
}

void SerializedTestObject::Awake(int awakeMode)
{
    SerializedTestCallLog().push_back(
        FormatString("Awake %d mode %d value %d", GetInstanceID(), awakeMode, static_cast<int>(m_Value)));
}

void SerializedTestGlobalManager::Awake(int)
{
    SerializedTestCallLog().push_back(FormatString("Awake manager %d", GetInstanceID()));
}

void RegisterSerializedFileTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // A limit set earlier is kept. 200 has room for test IDs 160 to 165 and for 183 and 184, which
    // RepairBatchTests adds.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_SerializedTestObject();
    RegisterClass_SerializedTestImageObject();
    RegisterClass_SerializedTestAbstractObject();
    RegisterClass_SerializedTestComponent();
    RegisterClass_SerializedTestGlobalManager();
    RegisterClass_GameObject();
    RegisterClass_Transform();
    Object::InitializeClassRegistry();
}

void DeleteAllSerializedTestObjects()
{
    Mutex::AutoLock lock(GetObjectMutex());
    std::vector<Object*> live;
    Object::FindObjectsDerivedFrom(Object::kClassID, &live);
    for (Object* object : live)
    {
        // The class checks catch test objects made in memory, which are not persistent; a
        // non-persistent GameObject or Transform stays alive.
        const bool testObject = object->IsDerivedFrom(SerializedTestObject::kClassID) ||
                                object->IsDerivedFrom(SerializedTestImageObject::kClassID) ||
                                object->IsDerivedFrom(SerializedTestComponent::kClassID) ||
                                object->IsDerivedFrom(SerializedTestGlobalManager::kClassID);
        if (object->IsPersistent() || testObject)
            Object::DeleteThroughAllocator(object);
    }
}

void PatchBigEndianWord(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t value)
{
    // Converts the local copy. 0x01020304 is stored as bytes 01 02 03 04; offset + 4 must not
    // exceed the size of bytes.
    ConvertBigEndianInPlace(value);
    memcpy(bytes.data() + offset, &value, 4);
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), path);
}

int ReadSerializedFileInput(const std::uint8_t* data, size_t size)
{
    int read = 0;
    RegisterSerializedFileTestClasses();
    // Static, so one folder serves every call; as current directory it keeps relative paths from
    // resolving in the caller's.
    static TempFolder emptyDataFolder("vemta-data");
    const std::string previousDirectory = GetCurrentDirectory();
    SetCurrentDirectory(emptyDataFolder.Path());
    {
        PathNamePersistentManager manager(0, 2);
        const size_t blockSize = MemoryCacherReadBlocks::kBlockSize;
        // Rounds up: blockSize + 1 bytes give two blocks, the second holding one byte and then
        // zeros. Size 0 gives no blocks, and the table holds just its closing null.
        std::vector<std::vector<std::uint8_t>> blocks((size + blockSize - 1) / blockSize,
                                                      std::vector<std::uint8_t>(blockSize, 0));
        std::vector<std::uint8_t*> table;
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            memcpy(blocks[i].data(), data + i * blockSize, std::min(blockSize, size - i * blockSize));
            table.push_back(blocks[i].data());
        }
        table.push_back(nullptr);

        manager.Lock();
        const bool opened =
            manager.LoadExternalStream("fuzz.assets", table.data(), 0, static_cast<std::uint32_t>(size));
        manager.Unlock();
        if (opened)
        {
            // Copied out first, so the loop does not walk the manager's own table while objects
            // load.
            std::vector<std::int32_t> pathIDs;
            for (const SerializedObjectEntry& entry : manager.GetSerializedFileByPath("fuzz.assets")->GetObjectTable())
                pathIDs.push_back(entry.pathID);
            for (std::int32_t pathID : pathIDs)
            {
                Object* object = LoadObjectByInstanceID(manager.GetInstanceIDFromPathAndFileID("fuzz.assets", pathID));
                if (object != nullptr)
                    ++read;
                // The exact class match makes the cast below valid.
                if (object == nullptr || object->GetClassID() != SerializedTestObject::kClassID)
                    continue;
                SerializedTestObject& read = static_cast<SerializedTestObject&>(*object);
                read.m_Reference.Resolve();
                // Following at most 16 references bounds the work when an input holds a very long
                // list.
                for (size_t i = 0; i < read.m_References.size() && i < 16; ++i)
                    read.m_References[i].Resolve();
            }
        }
        // Runs inside the block, so the objects are gone before the manager is destroyed.
        DeleteAllSerializedTestObjects();
    }
    // The test objects' call record is for tests that read one file; across fuzz inputs it only grows.
    SerializedTestCallLog().clear();
    SetCurrentDirectory(previousDirectory);
    return read;
}
