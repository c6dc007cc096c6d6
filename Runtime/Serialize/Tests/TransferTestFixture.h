#pragma once
// Test support: a fixture for the transfer tests that registers their classes and makes objects of
// them; whatever of those is still alive after the test is destroyed.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

class TransferObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTransferTestClasses(); }
    void TearDown() override
    {
        // By instance ID: a test may destroy some of them itself (a game object takes its components).
        for (int instanceID : m_InstanceIDs)
            Object::DestroyAndDelete(FindLoadedObject(instanceID));
    }

    template <class T>
    T& Make()
    {
        Object* object = Object::Produce(T::GetClassIDStatic());
        m_InstanceIDs.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

private:
    std::vector<int> m_InstanceIDs;
};
