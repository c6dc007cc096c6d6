#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

// Objects whose repair reads further objects (as a transform's repair reads its parent and
// children): the reads must not nest one inside the other, and every object of the batch is
// repaired before any of them wakes. Test class ID 183.
class ChainedTestObject : public Object
{
    REGISTER_DERIVED_CLASS(ChainedTestObject, Object, 183)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ChainedTestObject(BaseAllocator* allocator) : Object(allocator) {}

    // Follows the link to the next object, loading it.
    void CheckConsistency() override;
    void Awake(int awakeMode) override;

    PPtr<Object> m_Next;
};

IMPLEMENT_CLASS(ChainedTestObject)

// An object whose repair finds it beyond saving and destroys it. Test class ID 184.
class SelfRemovingTestObject : public Object
{
    REGISTER_DERIVED_CLASS(SelfRemovingTestObject, Object, 184)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SelfRemovingTestObject(BaseAllocator* allocator) : Object(allocator) {}

    void CheckConsistency() override;
    void Awake(int awakeMode) override;
};

IMPLEMENT_CLASS(SelfRemovingTestObject)

template <class TransferFunction>
void SelfRemovingTestObject::Transfer(TransferFunction&)
{
}
IMPLEMENT_OBJECT_SERIALIZE(SelfRemovingTestObject)

template <class TransferFunction>
void ChainedTestObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Next, "m_Next");
}
IMPLEMENT_OBJECT_SERIALIZE(ChainedTestObject)

namespace
{
int gRepairDepth = 0;
int gDeepestRepair = 0;
std::vector<std::string> gCalls;
}

void ChainedTestObject::CheckConsistency()
{
    ++gRepairDepth;
    gDeepestRepair = std::max(gDeepestRepair, gRepairDepth);
    gCalls.push_back(FormatString("repair %d", GetInstanceID()));
    m_Next.Resolve();
    --gRepairDepth;
}

void ChainedTestObject::Awake(int awakeMode)
{
    gCalls.push_back(FormatString("wake %d", GetInstanceID()));
}

void SelfRemovingTestObject::CheckConsistency()
{
    gCalls.push_back(FormatString("repair %d", GetInstanceID()));
    Object::DestroyAndDelete(this);
}

void SelfRemovingTestObject::Awake(int awakeMode)
{
    gCalls.push_back(FormatString("wake %d", GetInstanceID()));
}

namespace
{
class RepairBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSerializedFileTestClasses();
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterClass_ChainedTestObject();
            RegisterClass_SelfRemovingTestObject();
            Object::InitializeClassRegistry();
        }
        m_Data.reset(new ScopedDataFolder);
        gRepairDepth = gDeepestRepair = 0;
        gCalls.clear();
    }
    void TearDown() override
    {
        DeleteAllSerializedTestObjects();
        m_Data.reset();
    }

    std::unique_ptr<ScopedDataFolder> m_Data;
};

TEST_F(RepairBatchTest, ReadsCausedByRepairsJoinTheBatchAndWakeAfterEveryRepair)
{
    // Object i links to object i + 1; the last one back to the first.
    const int kCount = 200;
    std::string objects;
    for (int i = 1; i <= kCount; ++i)
    {
        objects += FormatString("%s{\"pathID\": %d, \"class\": \"ChainedTestObject\", \"fields\": {\"m_Next\": "
                                "{\"m_PathID\": %d}}}",
                                i > 1 ? ", " : "", i, i < kCount ? i + 1 : 1);
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSerializedFileFromDescription("{\"objects\": [" + objects + "]}", bytes, error)) << error;
    ASSERT_TRUE(WriteFileBytes(m_Data->File("chain.assets"), bytes));

    std::vector<int> ids;
    for (int i = 1; i <= kCount; ++i)
        ids.push_back(m_Data->Manager().GetInstanceIDFromPathAndFileID("chain.assets", i));
    ASSERT_NE(nullptr, LoadObjectByInstanceID(ids[0]));

    EXPECT_EQ(1, gDeepestRepair);
    // Every object repaired once, in reading order, then every object woken once, the ones read
    // by a repair before the object whose repair read them.
    std::vector<std::string> expected;
    for (int id : ids)
        expected.push_back(FormatString("repair %d", id));
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        expected.push_back(FormatString("wake %d", *it));
    EXPECT_EQ(expected, gCalls);

    // A read outside any repair starts a batch of its own.
    gCalls.clear();
    Object* last = FindLoadedObject(ids.back());
    ASSERT_NE(nullptr, last);
    ASSERT_TRUE(m_Data->Manager().ReloadObjectFromDisk(last));
    EXPECT_EQ((std::vector<std::string>{FormatString("repair %d", ids.back()), FormatString("wake %d", ids.back())}),
              gCalls);
}

TEST_F(RepairBatchTest, AnObjectItsRepairDestroysIsNeitherWokenNorHandedOut)
{
    // Alone, and read by the repair of another object (which then holds a dangling link).
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSerializedFileFromDescription(
        "{\"objects\": [{\"pathID\": 1, \"class\": \"SelfRemovingTestObject\"}, {\"pathID\": 2, \"class\": "
        "\"SelfRemovingTestObject\"}, {\"pathID\": 3, \"class\": \"ChainedTestObject\", \"fields\": {\"m_Next\": "
        "{\"m_PathID\": 2}}}]}",
        bytes, error))
        << error;
    ASSERT_TRUE(WriteFileBytes(m_Data->File("removing.assets"), bytes));
    const int alone = m_Data->Manager().GetInstanceIDFromPathAndFileID("removing.assets", 1);
    const int linked = m_Data->Manager().GetInstanceIDFromPathAndFileID("removing.assets", 2);
    const int linking = m_Data->Manager().GetInstanceIDFromPathAndFileID("removing.assets", 3);

    EXPECT_EQ(nullptr, LoadObjectByInstanceID(alone));
    EXPECT_EQ(nullptr, FindLoadedObject(alone));
    EXPECT_EQ((std::vector<std::string>{FormatString("repair %d", alone)}), gCalls);

    gCalls.clear();
    EXPECT_NE(nullptr, LoadObjectByInstanceID(linking));
    EXPECT_EQ(nullptr, FindLoadedObject(linked));
    EXPECT_EQ((std::vector<std::string>{FormatString("repair %d", linking), FormatString("repair %d", linked),
                                        FormatString("wake %d", linking)}),
              gCalls);
}
} // namespace
