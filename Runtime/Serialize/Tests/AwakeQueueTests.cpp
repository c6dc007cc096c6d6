/*
 * Checks the order in which an AwakeQueue wakes the objects filed in it, and that it passes over
 * an object destroyed before its turn. The fixture makes real objects, and each test compares a
 * shared log, pairs of instance ID and the number given to the awake call, with the expected run.
 * That log and the destroy target outlive a single test, so SetUp resets both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

namespace
{
class AwakeQueues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTransferTestClasses();
        AwakeTestLog().clear();
        AwakeTestDestroyTarget() = nullptr;
    }
    void TearDown() override
    {
        // Some tests destroy objects themselves.
        for (int instanceID : m_InstanceIDs)
            Object::DestroyAndDelete(FindLoadedObject(instanceID));
    }
    Object& Make(int classID)
    {
        Object* object = Object::Produce(classID);
        m_InstanceIDs.push_back(object->GetInstanceID());
        return *object;
    }
    // IDs are kept instead of pointers because a test can destroy an object before TearDown, and a
    // kept pointer would then dangle.
    std::vector<int> m_InstanceIDs;
};

TEST_F(AwakeQueues, GroupsWakeInOrderAndEachGroupByInstanceIDOrFilingOrder)
{
    // Created in this order, so later objects have lower (runtime) instance IDs.
    Object& script1 = Make(114);
    Object& component1 = Make(159);
    Object& asset1 = Make(158);
    Object& rigidbody = Make(54);
    Object& script2 = Make(114);
    Object& component2 = Make(159);
    Object& asset2 = Make(158);
    const std::vector<Object*> filed = {&script1, &component1, &asset1, &rigidbody, &script2, &component2, &asset2};

    struct Case
    {
        bool sorted;
        std::vector<Object*> expected;
    };
    // Both runs wake the groups as 158, 54, 159, 114. Sorting by instance ID puts the later made
    // object of each pair first.
    const Case cases[] = {
        {true, {&asset2, &asset1, &rigidbody, &component2, &component1, &script2, &script1}},
        {false, {&asset1, &asset2, &rigidbody, &component1, &component2, &script1, &script2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sorted ? "AwakeAll" : "AwakeAllUnsorted");
        AwakeTestLog().clear();
        AwakeQueue queue;
        queue.Reserve(filed.size());
        for (Object* object : filed)
            queue.Add(*object);
        if (c.sorted)
            queue.AwakeAll(3);
        else
            queue.AwakeAllUnsorted(4);
        std::vector<std::pair<int, int> > expected;
        for (Object* object : c.expected)
            expected.emplace_back(object->GetInstanceID(), c.sorted ? 3 : 4);
        EXPECT_EQ(expected, AwakeTestLog());
    }
}

TEST_F(AwakeQueues, ObjectsDestroyedBeforeTheirTurnAreSkipped)
{
    Object& asset = Make(158);
    Object& component = Make(159);
    Object& other = Make(159);
    AwakeQueue queue;
    queue.Add(component);
    queue.Add(other);
    queue.Add(asset);
    // Although filed first, component would wake last: the asset's group goes before it, and
    // other, made later, has the lower ID.
    AwakeTestDestroyTarget() = &component;
    queue.AwakeAll(3);
    EXPECT_EQ((std::vector<std::pair<int, int> >{{asset.GetInstanceID(), 3}, {other.GetInstanceID(), 3}}), AwakeTestLog());
}
} // namespace
