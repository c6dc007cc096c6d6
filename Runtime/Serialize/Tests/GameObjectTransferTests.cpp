/*
 * Checks the stored bytes of game objects, behaviours and transforms, and the type trees that
 * describe the first two. The round-trip tests build the expected bytes by hand, read them into a
 * new object, look at its fields, then write the object out and demand the same bytes. Comparing
 * with hand-built data catches a mistake made alike in reading and writing. Objects that are
 * referred to must be made first, because their instance IDs go into the data.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Serialize/Tests/TransferTestFixture.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class GameObjectTransfers : public TransferObjectsTest
{
};

TEST_F(GameObjectTransfers, AGameObjectReadsAndWritesItsComponentListNameLayerTagAndFlag)
{
    AwakeTestComponent& first = Make<AwakeTestComponent>();
    AwakeTestRigidbody& second = Make<AwakeTestRigidbody>();
    ByteBuilder data;
    // An entry takes 12 bytes: a class ID, then a reference whose first four bytes hold the
    // instance ID and whose last four hold 0.
    data.Int(2).Int(AwakeTestComponent::kClassID).Int(first.GetInstanceID()).Int(0);
    data.Int(AwakeTestRigidbody::kClassID).Int(second.GetInstanceID()).Int(0);
    data.Int(5).Text("Hero").Short(3).Byte(1);  // nothing follows the flag

    GameObject& go = Make<GameObject>();
    ASSERT_TRUE(ReadObjectFromVector(go, data.bytes));
    ASSERT_EQ(2, go.GetComponentCount());
    EXPECT_EQ(AwakeTestRigidbody::kClassID, go.GetComponentClassIDAtIndex(1));
    // Reading the list does not look the components up: entry 0 is still unresolved here, while
    // asking for the pointer at index 1 finds its object.
    EXPECT_FALSE(go.GetComponentContainer()[0].component.IsResolved());
    EXPECT_EQ(&second, go.GetComponentPtrAtIndex(1));
    EXPECT_EQ(5u, go.GetLayer());
    EXPECT_STREQ("Hero", go.GetName());
    EXPECT_EQ(3, go.GetTag());
    EXPECT_TRUE(go.IsActive());

    Bytes written;
    ASSERT_TRUE(WriteObjectToVector(go, written));
    EXPECT_EQ(data.bytes, written);
}

TEST_F(GameObjectTransfers, ComponentsAndBehavioursStoreTheirGameObjectAndEnabledFlag)
{
    GameObject& go = Make<GameObject>();
    ByteBuilder data;
    // The reference takes 8 bytes and the flag 1. Unlike the game object's flag, this one is
    // followed by padding, which the written bytes must repeat.
    data.Int(go.GetInstanceID()).Int(0).Byte(0).Pad();
    TestBehaviour& behaviour = Make<TestBehaviour>();
    ASSERT_TRUE(ReadObjectFromVector(behaviour, data.bytes));
    EXPECT_EQ(&go, behaviour.GetGameObjectPtr());
    EXPECT_FALSE(behaviour.GetEnabled());

    Bytes written;
    ASSERT_TRUE(WriteObjectToVector(behaviour, written));
    EXPECT_EQ(data.bytes, written);
}

TEST_F(GameObjectTransfers, TypeTreesOfGameObjectAndBehaviour)
{
    TypeTree tree;
    GenerateTypeTree(Make<GameObject>(), tree);
    EXPECT_EQ(
        "Base GameObject -1 0 0 8000 3\n"
        "  m_Component vector -1 1 0 10061 1\n"
        "    Array Array -1 2 1 10061 1\n"
        "      size SInt32 4 3 0 10061 1\n"
        "      data pair 12 4 0 10061 1\n"
        "        first SInt32 4 5 0 10061 1\n"
        "        second PPtr<Component> 8 6 0 10061 1\n"
        "          m_FileID SInt32 4 7 0 10061 1\n"
        "          m_PathID SInt32 4 8 0 10061 1\n"
        "  m_Layer UInt32 4 9 0 0 1\n"
        "  m_Name string -1 10 0 8000 1\n"
        "    Array Array -1 11 1 4001 1\n"
        "      size SInt32 4 12 0 1 1\n"
        "      data char 1 13 0 1 1\n"
        "  m_Tag UInt16 2 14 0 0 1\n"
        "  m_IsActive UInt8 1 15 0 1 1\n",
        DumpTypeTree(tree));

    // A subclass without fields of its own keeps the slots of its base; padding is no size.
    GenerateTypeTree(Make<TestBehaviour>(), tree);
    // The 9 is the reference's 8 bytes plus the flag's 1.
    EXPECT_EQ(
        "Base Behaviour 9 0 0 8000 1\n"
        "  m_GameObject PPtr<GameObject> 8 1 0 10061 1\n"
        "    m_FileID SInt32 4 2 0 10061 1\n"
        "    m_PathID SInt32 4 3 0 10061 1\n"
        "  m_Enabled UInt8 1 4 0 4101 1\n",
        DumpTypeTree(tree));
}
} // namespace

#include "Runtime/Graphics/Transform.h"

namespace
{
TEST_F(GameObjectTransfers, ATransformIsItsPoseThenChildrenThenFather)
{
    GameObject& go = Make<GameObject>();
    Transform& father = Make<Transform>();
    Transform& first = Make<Transform>();
    Transform& second = Make<Transform>();
    ByteBuilder data;
    data.Int(go.GetInstanceID()).Int(0);
    data.Float(0).Float(0).Float(0.6f).Float(0.8f);  // rotation x, y, z, w
    data.Float(1).Float(2).Float(3);                  // position
    data.Float(2).Float(2).Float(2);                  // scale
    data.Int(2).Int(first.GetInstanceID()).Int(0).Int(second.GetInstanceID()).Int(0);
    data.Int(father.GetInstanceID()).Int(0);
    // The fixed 60 bytes are 8 for the game object, 16 for rotation, 12 each for position and
    // scale, 4 for the child count and 8 for the father. Each of the two children adds 8.
    ASSERT_EQ(60u + 8 * 2, data.bytes.size());

    Transform& transform = Make<Transform>();
    ASSERT_TRUE(ReadObjectFromVector(transform, data.bytes));
    EXPECT_EQ(&father, transform.GetParent());
    ASSERT_EQ(2, transform.GetChildrenCount());
    EXPECT_EQ(&second, transform.GetChild(1));
    EXPECT_EQ(3.0f, transform.GetLocalPosition().z);
    EXPECT_EQ(0.8f, transform.GetLocalRotation().w);
    // The data has no field for this type: it follows from the scale, whose three axes are all 2.
    EXPECT_EQ(ScaleUniform, transform.GetLocalTransformType());

    Bytes written;
    ASSERT_TRUE(WriteObjectToVector(transform, written));
    EXPECT_EQ(data.bytes, written);
}
} // namespace
