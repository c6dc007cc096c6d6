/*
 * Runs transfer routines through the type tree builder and checks the nodes that come out, mostly
 * as text dumps of name, type, size, index, flags and version. Some tests generate the tree from a
 * whole object, while others drive TypeTreeTransfer by hand, where BeginTransfer and EndTransfer
 * calls must pair up because the node between them is the active one. The remaining checks cover
 * copying a tree, which has to relink the father pointers, and the binary bytes that belong to the
 * same fields as a tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/Tests/TransferTestFixture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class TypeTrees : public TransferObjectsTest
{
};

// Columns: name, type, byte size, index, is array, meta flags (hex), version.
TEST_F(TypeTrees, EveryValueKindHasItsShapeNumberingAndAlignmentMarks)
{
    TypeTree tree;
    GenerateTypeTree(Make<TestFieldsObject>(), tree);
    const char* expected =
        "Base TestFieldsObject -1 0 0 8000 1\n"
        "  m_Name string -1 1 0 8001 1\n"
        "    Array Array -1 2 1 4001 1\n"
        "      size SInt32 4 3 0 1 1\n"
        "      data char 1 4 0 1 1\n"
        "  m_Flag bool 1 5 0 0 1\n"
        "  m_Count int 4 6 0 0 1\n"
        "  m_Speed float 4 7 0 0 1\n"
        "  m_Text string -1 8 0 8000 1\n"
        "    Array Array -1 9 1 4001 1\n"
        "      size SInt32 4 10 0 1 1\n"
        "      data char 1 11 0 1 1\n"
        "  m_Bytes vector -1 12 0 8000 1\n"
        "    Array Array -1 13 1 4000 1\n"
        "      size SInt32 4 14 0 0 1\n"
        "      data UInt8 1 15 0 0 1\n"
        "  m_Numbers vector -1 16 0 0 1\n"
        "    Array Array -1 17 1 0 1\n"
        "      size SInt32 4 18 0 0 1\n"
        "      data int 4 19 0 0 1\n"
        "  m_Tagged TestTaggedValue 5 20 0 8001 1\n"
        "    tag UInt8 1 21 0 4001 1\n"
        "    value float 4 22 0 1 1\n"
        "  m_Table map -1 23 0 8000 1\n"
        "    Array Array -1 24 1 8000 1\n"
        "      size SInt32 4 25 0 0 1\n"
        "      data pair -1 26 0 8000 1\n"
        "        first int 4 27 0 0 1\n"
        "        second string -1 28 0 8000 1\n"
        "          Array Array -1 29 1 4001 1\n"
        "            size SInt32 4 30 0 1 1\n"
        "            data char 1 31 0 1 1\n"
        "  m_Blob TypelessData -1 32 1 4000 1\n"
        "    size SInt32 4 33 0 0 1\n"
        "    data UInt8 1 34 0 0 1\n"
        "  m_Reference PPtr<Object> 8 35 0 40 1\n"
        "    m_FileID SInt32 4 36 0 41 1\n"
        "    m_PathID SInt32 4 37 0 41 1\n";
    EXPECT_EQ(expected, DumpTypeTree(tree));
}

// The size stays 12 in both cases, three fields of 4 bytes, because an unnumbered node still
// counts towards its parent's size. Only the numbering differs: with the skip option the middle
// field gets -1 and the next one takes index 2 instead of 3, leaving no gap.
TEST_F(TypeTrees, ScalarsSumTheirSizesAndNumberUnlessAskedToSkip)
{
    struct Case
    {
        TransferInstructionFlags options;
        int a, unnumbered, b;
    };
    const Case cases[] = {{0, 1, 2, 3}, {kSkipUnnumberedNodes, 1, -1, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        TestScalarsObject& object = Make<TestScalarsObject>();
        TypeTree tree;
        GenerateTypeTree(object, tree, c.options);
        EXPECT_EQ("Base", tree.m_Name);
        EXPECT_EQ("TestScalarsObject", tree.m_Type);
        EXPECT_EQ(12, tree.m_ByteSize);
        EXPECT_EQ(0, tree.m_Index);
        // Stops the test on a wrong count, since the iterator below is dereferenced three times
        // without comparing it to the end.
        ASSERT_EQ(3u, tree.m_Children.size());
        auto child = tree.m_Children.begin();
        const TypeTree& a = *child++;
        const TypeTree& unnumbered = *child++;
        const TypeTree& b = *child;
        EXPECT_EQ(c.a, a.m_Index);
        EXPECT_EQ(c.unnumbered, unnumbered.m_Index);
        EXPECT_EQ(c.b, b.m_Index);
        EXPECT_EQ("SInt32", unnumbered.m_Type);

        // Fields of the object know their offset and address.
        const char* start = reinterpret_cast<const char*>(&object);
        // The expected offset is computed from the live object's addresses, so the test holds for
        // whatever layout the compiler gives the class.
        EXPECT_EQ(reinterpret_cast<const char*>(&object.m_A) - start, a.m_BytePosition);
        EXPECT_EQ(reinterpret_cast<const char*>(&object.m_B) - start, b.m_BytePosition);
        EXPECT_EQ(&object.m_B, b.m_DirectPtr);
        EXPECT_EQ(0, tree.m_BytePosition);
    }
}

TEST_F(TypeTrees, ValuesOutsideTheObjectHaveAnAddressButNoPosition)
{
    TypeTree tree;
    GenerateTypeTree(Make<TestFieldsObject>(), tree);
    // The reference is the last field of the object and m_FileID is the first of its two words.
    const TypeTree& reference = tree.m_Children.back();
    const TypeTree& fileID = reference.m_Children.front();
    EXPECT_EQ("m_FileID", fileID.m_Name);
    EXPECT_EQ(-1, fileID.m_BytePosition);
    EXPECT_NE(nullptr, fileID.m_DirectPtr);
    // The reference itself lies inside the object and has a position, so the -1 above belongs to
    // the child alone and is not taken from its parent.
    EXPECT_NE(-1, reference.m_BytePosition);
}

// The tree is built by hand with a null object. The inner node never gets a child, so Align adds
// no bit to it and nothing is passed up to the root, whose flag and byte size both stay 0.
TEST_F(TypeTrees, AlignmentMarksOnlyWhenTheNodeHasChildren)
{
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    transfer.BeginTransfer("Base", "Holder", nullptr, 0);
    transfer.BeginTransfer("inner", "Inner", nullptr, kHideInEditorMask);
    transfer.Align();
    EXPECT_EQ(kHideInEditorMask, transfer.GetActiveNode()->m_MetaFlag);
    // Applies to the active node, so it has to come before the EndTransfer that closes the inner
    // node; after it, the version would land on the root.
    transfer.SetVersion(3);
    transfer.EndTransfer();
    transfer.EndTransfer();
    EXPECT_EQ(0u, root.m_MetaFlag);
    EXPECT_EQ(3, root.m_Children.front().m_Version);
    EXPECT_EQ(0, root.m_ByteSize);
    // Closing the outermost node leaves no active one.
    EXPECT_EQ(nullptr, transfer.GetActiveNode());
}

TEST_F(TypeTrees, ManagersWithoutFieldsDescribeThemselvesAsTheirBase)
{
    TestPlainManager& manager = Make<TestPlainManager>();
    TypeTree tree;
    GenerateTypeTree(manager, tree);
    EXPECT_EQ("Base GlobalGameManager 0 0 0 0 1\n", DumpTypeTree(tree));
    // Starts with content on purpose: finding it empty afterwards shows that a successful write
    // replaces the old bytes even when the object has none to write.
    Bytes bytes{1, 2, 3};
    EXPECT_TRUE(WriteObjectToVector(manager, bytes));
    EXPECT_TRUE(bytes.empty());
}

// A copy that took over the father pointers unchanged would still point into the original tree, so
// equal dumps are not enough. The fathers are checked two levels down, and the child's address
// must differ from the original's.
TEST_F(TypeTrees, CopiesAreDeepAndChildrenNameTheirNewFather)
{
    TypeTree original;
    GenerateTypeTree(Make<TestFieldsObject>(), original);
    TypeTree copy(original);
    TypeTree assigned;
    assigned = original;
    for (const TypeTree* tree : {&copy, &assigned})
    {
        EXPECT_EQ(DumpTypeTree(original), DumpTypeTree(*tree));
        const TypeTree& name = tree->m_Children.front();
        EXPECT_EQ(tree, name.m_Father);
        EXPECT_EQ(&name, name.m_Children.front().m_Father);
        EXPECT_NE(&original.m_Children.front(), &name);
    }
    // Assigning a subtree of itself to a tree keeps the subtree's content.
    TypeTree self(original);
    // Taken before the assignment, because afterwards the front child is a different node.
    const std::string nameDump = DumpTypeTree(self.m_Children.front());
    // The source lives inside the child list that the assignment replaces, so its content must
    // survive until it has been copied.
    self = self.m_Children.front();
    EXPECT_EQ(nameDump, DumpTypeTree(self));
}

// The rotation goes first in both halves, and that order alone decides indexes and bytes. It takes
// indexes 1 to 5, so the position starts at 6, and the sizes add up to 16 + 12 = 28. The 800
// passed in reaches the float children as well but not the root.
TEST(MathTypeTransfers, VectorsAndQuaternionsAreTheirFloatsInOrder)
{
    Vector3f position(1, 2, 3);
    Quaternionf rotation;
    TypeTree root;
    TypeTreeTransfer typeTree(root, 0, nullptr, 0);
    typeTree.BeginTransfer("Base", "Holder", nullptr, 0);
    typeTree.Transfer(rotation, "m_LocalRotation", 0x800);
    typeTree.Transfer(position, "m_LocalPosition", 0x800);
    typeTree.EndTransfer();
    EXPECT_EQ("Base Holder 28 0 0 0 1\n"
              "  m_LocalRotation Quaternionf 16 1 0 2800 1\n"
              "    x float 4 2 0 2800 1\n"
              "    y float 4 3 0 2800 1\n"
              "    z float 4 4 0 2800 1\n"
              "    w float 4 5 0 2800 1\n"
              "  m_LocalPosition Vector3f 12 6 0 2800 1\n"
              "    x float 4 7 0 2800 1\n"
              "    y float 4 8 0 2800 1\n"
              "    z float 4 9 0 2800 1\n",
              DumpTypeTree(root));

    Bytes bytes;
    MemoryCacher cache(bytes);
    CacheBlockWriter writer;
    writer.Start(cache);
    BinaryWriteTransfer write(writer, 0);
    write.Transfer(rotation, "m_LocalRotation");
    write.Transfer(position, "m_LocalPosition");
    // The bytes are compared only once the writer has finished successfully.
    ASSERT_TRUE(writer.Finish());
    // Seven floats of 4 bytes make the same 28 bytes the tree announced. The default rotation is
    // the identity, hence the 1 in fourth place for w.
    EXPECT_EQ(ByteBuilder().Float(0).Float(0).Float(0).Float(1).Float(1).Float(2).Float(3).bytes, bytes);
}
} // namespace
