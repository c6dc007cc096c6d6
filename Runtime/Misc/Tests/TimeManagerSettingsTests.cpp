/*
 * Reads three stored floats into a TimeManager, wakes it, writes it back and checks that bytes,
 * getters and type tree agree on the same three fields in the same order.
 */
#include "Runtime/Misc/TimeManager.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/Tests/MiscTestSupport.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

TEST(TimeManagerSettings, ReadsAndWritesTheThreeStoredSettings)
{
    RegisterMiscTestClassesOnce();
    TimeManager* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID));
    SerializedBytes data;
    data.Float(0.05f).Float(0.25f).Float(0.5f);
    ASSERT_TRUE(ReadObjectFromVector(*time, data.bytes));
    // Reading fills only the stored step; waking derives the inverse from it, 1 / 0.05 = 20.
    // Without this call it would still be the 50 that the constructor computed from 0.02.
    time->Awake(0);
    EXPECT_FLOAT_EQ(0.05f, time->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(0.25f, time->GetMaximumTimestep());
    EXPECT_FLOAT_EQ(0.5f, time->GetTimeScale());
    EXPECT_FLOAT_EQ(20.0f, time->GetFixedTime().invDeltaTime);

    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*time, written));
    // Waking must leave usable settings unchanged, or the bytes would differ here.
    EXPECT_EQ(data.bytes, written);

    TypeTree tree;
    GenerateTypeTree(*time, tree);
    EXPECT_EQ("TimeManager", tree.m_Type);
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    ASSERT_EQ(3u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(names[i++], child.m_Name);
        EXPECT_EQ("float", child.m_Type);
        EXPECT_EQ(4, child.m_ByteSize);
        EXPECT_EQ(0x800u, child.m_MetaFlag);
    }
    Object::DestroyAndDelete(time);
}
