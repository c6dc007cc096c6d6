/*
 * Checks the utilities that write an object to bytes, read it back, copy one object onto another,
 * collect the objects it refers to and rewrite its references. A test makes objects through the
 * fixture, sets their fields directly, calls one utility and then compares fields, collected IDs
 * or captured log messages. The reference tests depend on the meta flags that TestLinkObject
 * passes for its fields.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/TransferTestFixture.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
class TransferUtility : public TransferObjectsTest
{
};

TEST_F(TransferUtility, AnObjectWithoutFieldsWritesAnEmptyArray)
{
    Object& empty = Make<EditorExtension>();
    // Starts with content, so that the empty result proves the writer replaces the old bytes
    // instead of appending.
    Bytes bytes{1, 2, 3};
    ScopedLogCapture log;
    EXPECT_TRUE(WriteObjectToVector(empty, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(TransferUtility, ReadingReportsOnlyDataThatEndsTooEarly)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool succeeds;
        bool corrupted;
        size_t readErrors;
    };
    // The routine reads 12 bytes. The first case has 16 and leaves the last integer unread, which
    // is no error. The second has 6: m_A gets its four bytes, then m_Unnumbered finds only two.
    const Case cases[] = {
        {"longer than the routine reads", ByteBuilder().Int(1).Int(2).Float(3).Int(4).bytes, true, false, 0},
        // The reader stays inside the array, so only the reader's own message appears.
        {"shorter than the routine reads", ByteBuilder().Int(1).Byte(2).Byte(0).bytes, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestScalarsObject& object = Make<TestScalarsObject>();
        // A value neither case expects, so the 0 after the short read shows that m_B was
        // overwritten and not merely skipped.
        object.m_B = 9;
        ScopedLogCapture log;
        EXPECT_EQ(c.succeeds, ReadObjectFromVector(object, c.bytes));
        EXPECT_EQ(c.corrupted, log.Contains("is corrupted"));
        EXPECT_EQ(c.readErrors, log.CountContaining("Error while reading serialized data."));
        EXPECT_EQ(1, object.m_A);
        EXPECT_EQ(c.succeeds ? 3.0f : 0.0f, object.m_B);
    }
}

TEST_F(TransferUtility, AlignmentPastTheEndIsReportedAsAReadError)
{
    // A one-character string read to the end of a 5-byte array, then aligned to position 8.
    TestCountsObject& object = Make<TestCountsObject>();
    ScopedLogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(object, Bytes{1, 0, 0, 0, 'a'}));
    // The text was complete before the alignment failed, so it stays in the object although the
    // read as a whole returns false.
    EXPECT_EQ("a", object.m_Text);
    EXPECT_TRUE(log.Contains("is corrupted"));
    EXPECT_EQ(1u, log.CountContaining("Error while reading serialized data."));
}

TEST_F(TransferUtility, CopySerializedCopiesStateThenResetsAndWakesTheDestination)
{
    TestScalarsObject& source = Make<TestScalarsObject>();
    source.m_A = 5;
    source.m_Unnumbered = 6;
    source.m_B = 7.5f;
    TestScalarsObject& destination = Make<TestScalarsObject>();
    // Differs from the source's flags, so the 0 expected below shows that the copy does not keep
    // the destination's old value.
    destination.SetHideFlags(3);

    CopySerialized(source, destination);
    EXPECT_EQ(5, destination.m_A);
    EXPECT_EQ(6, destination.m_Unnumbered);
    EXPECT_EQ(7.5f, destination.m_B);
    EXPECT_EQ(0u, destination.GetHideFlags());
    // TestScalarsObject stores the mode of its last wake-up, starting at -1. The copy wakes the
    // destination with mode 4 and leaves the source alone.
    EXPECT_EQ(4, destination.m_AwakeMode);
    EXPECT_EQ(-1, source.m_AwakeMode);
}

TEST_F(TransferUtility, CollectingFollowsOnlyStrongReferencesAndVisitsEachObjectOnce)
{
    TestLinkObject& a = Make<TestLinkObject>();
    TestLinkObject& b = Make<TestLinkObject>();
    TestLinkObject& listed = Make<TestLinkObject>();
    TestLinkObject& weak = Make<TestLinkObject>();
    TestLinkObject& behindWeak = Make<TestLinkObject>();
    a.m_Strong = &b;
    b.m_Strong = &a;  // a cycle
    b.m_List = {PPtr<Object>(&listed), PPtr<Object>(&a)};
    a.m_Plain = &weak;
    weak.m_Strong = &behindWeak;
    // An ID that resolves to no object must neither stop the walk nor appear in the result.
    listed.m_Strong.SetInstanceID(-999999);  // nothing there

    std::set<std::int32_t> collected;
    IDCollectorFunctor collector(collected);
    // The collector returns the ID unchanged; its result is the set. From a the walk reaches b,
    // then listed through b's array, and the links back to a add nothing. behindWeak stays out
    // because the only way to it is a's plain reference.
    EXPECT_EQ(a.GetInstanceID(), collector.Remap(a.GetInstanceID(), kStrongPPtrMask));
    EXPECT_EQ((std::set<std::int32_t>{a.GetInstanceID(), b.GetInstanceID(), listed.GetInstanceID()}), collected);

    // Without the strong flag nothing is collected.
    std::set<std::int32_t> none;
    IDCollectorFunctor plain(none);
    plain.Remap(weak.GetInstanceID(), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(TransferUtility, CollectingALongChainDoesNotDeepenTheStack)
{
    // Long enough that a walk using one call frame per link would risk exhausting the stack, so
    // the collector has to keep its pending objects elsewhere.
    const int kLength = 200000;
    std::vector<TestLinkObject*> chain;
    for (int i = 0; i < kLength; ++i)
        chain.push_back(&Make<TestLinkObject>());
    // Stops one short of the end: the last object keeps its null reference, which ends the walk.
    for (int i = 0; i + 1 < kLength; ++i)
        chain[i]->m_Strong = chain[i + 1];

    std::set<std::int32_t> collected;
    IDCollectorFunctor collector(collected);
    collector.Remap(chain[0]->GetInstanceID(), kStrongPPtrMask);
    EXPECT_EQ(static_cast<size_t>(kLength), collected.size());
}

TEST_F(TransferUtility, RemappingByTableFollowsTheFieldAndTableFlags)
{
    PathNamePersistentManager manager(0, 2);
    const int fileObject = manager.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1);
    const InstanceIDPair table[] = {{-40, -400}, {10, 20}, {30, 40}};
    struct Case
    {
        const char* name;
        TransferMetaFlags metaFlags;
        std::uint32_t functorFlags;
        int instanceID;
        int expected;
    };
    // Clearing is decided first, then keeping, then the table lookup. For ID 10 that gives 0 with
    // kClearOnRemapMask and functor flag 4, 10 with kDontRemapMask, and 20 otherwise. Functor flag
    // 1 matters only for IDs missing from the table: it clears the runtime ID -50 but spares the
    // object that belongs to a file.
    const Case cases[] = {
        {"mapped", 0, 0, 30, 40},
        {"mapped negative", 0, 0, -40, -400},
        {"flagged field cleared when the table asks", kClearOnRemapMask, 4, 10, 0},
        {"flagged field mapped otherwise", kClearOnRemapMask, 0, 10, 20},
        {"kept field stays although mapped", kDontRemapMask, 0, 10, 10},
        {"clearing wins over keeping", kDontRemapMask | kClearOnRemapMask, 4, 10, 0},
        {"unmapped with clear-unmapped field", kClearUnmappedMask, 0, 50, 0},
        {"unmapped reference stays", 0, 0, 50, 50},
        {"unmapped runtime object cleared", 0, 1, -50, 0},
        {"unmapped file object stays", 0, 1, fileObject, fileObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The 3 is the number of pairs in the table and has to change with it.
        RemapFunctorVectorMap functor(table, 3, c.functorFlags);
        EXPECT_EQ(c.expected, functor.Remap(c.instanceID, c.metaFlags));
    }
}

TEST_F(TransferUtility, RemapObjectReferencesRewritesTheObjectsFields)
{
    TestLinkObject& object = Make<TestLinkObject>();
    object.m_Strong.SetInstanceID(10);
    object.m_Plain.SetInstanceID(50);
    object.m_Kept.SetInstanceID(10);
    object.m_Cleared.SetInstanceID(10);
    object.m_Owner.SetInstanceID(50);
    object.m_List = {PPtr<Object>::FromInstanceID(30)};
    object.m_Lazy.SetInstanceID(30);
    const InstanceIDPair table[] = {{10, 20}, {30, 40}};

    // The 2 counts the pairs, and the flags 6 contain the bit 4 that clears m_Cleared. ID 50 is
    // not in the table, so m_Plain keeps it, while m_Owner loses it through kClearUnmappedMask.
    RemapObjectReferences(object, table, 2, 6);
    EXPECT_EQ(20, object.m_Strong.GetInstanceID());
    EXPECT_EQ(50, object.m_Plain.GetInstanceID());
    EXPECT_EQ(10, object.m_Kept.GetInstanceID());
    EXPECT_EQ(0, object.m_Cleared.GetInstanceID());
    EXPECT_EQ(0, object.m_Owner.GetInstanceID());
    EXPECT_EQ(40, object.m_List[0].GetInstanceID());
    EXPECT_EQ(40, object.m_Lazy.GetInstanceID());
}
} // namespace
