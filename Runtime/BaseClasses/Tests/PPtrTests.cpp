/*
 * Tests how PPtr and LazyPPtr turn instance IDs into objects. The fixture produces one object for
 * each of three classes, and the tests refer to them by ID or pointer, checking the class filter,
 * destroyed targets and loading on demand. Loading goes through a hook that serves objects from a
 * table and counts its reads, so a test can tell a lookup in memory from a load. The last two
 * tests pin down the single word in which LazyPPtr keeps either a tagged ID or a pointer.
 */
#include "Runtime/BaseClasses/Tests/ObjectModelTestClasses.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PersistentManagerHook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace
{
// A persistent manager that "loads" the objects of one table and counts the reads.
class TableLoader : public PersistentManagerHook
{
public:
    // The loader is the process-wide hook for as long as it lives. Its destructor sets the hook to
    // null rather than to an earlier one, so loaders must not be nested.
    TableLoader() { SetPersistentManagerHook(this); }
    ~TableLoader() override { SetPersistentManagerHook(nullptr); }

    Object* ReadObject(int instanceID) override
    {
        // Counted before the search, so a request for an ID missing from the table counts as a
        // read too.
        ++reads;
        for (const auto& entry : table)
            if (entry.first == instanceID)
                return entry.second;
        return nullptr;
    }

    // The pointers are borrowed: the loader does not delete them, and the test that fills the
    // table destroys its object itself.
    std::vector<std::pair<int, Object*>> table;
    int reads = 0;
};

class ObjectReferences : public ::testing::Test
{
protected:
    // Registration has to come before SetUp, which produces objects by class ID.
    static void SetUpTestSuite() { RegisterObjectModelTestClasses(); }

    void SetUp() override
    {
        leaf = Object::Produce(TestLeaf::kClassID);
        middle = Object::Produce(TestMiddle::kClassID);
        other = Object::Produce(TestOther::kClassID);
    }
    void TearDown() override
    {
        // A test that destroys one of these itself sets the member to null, so the object is not
        // deleted a second time here.
        Object::DestroyAndDelete(leaf);
        Object::DestroyAndDelete(middle);
        Object::DestroyAndDelete(other);
    }

    Object* leaf = nullptr;
    Object* middle = nullptr;
    Object* other = nullptr;
};

// The class test on resolution: a reference of class T never yields an object of another class.
TEST_F(ObjectReferences, PPtrResolvesOnlyToObjectsOfItsClass)
{
    struct Case
    {
        const char* name;
        Object* target;
        bool asObject, asEditorExtension, asRoot, asMiddle, asLeaf, asOther;
    };
    // The leaf passes as each of its bases but not as TestOther, while the middle object must also
    // be refused as a TestLeaf, its own subclass.
    const Case cases[] = {
        {"leaf", leaf, true, true, true, true, true, false},
        {"middle", middle, true, true, true, true, false, false},
        {"other", other, true, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int id = c.target->GetInstanceID();
        EXPECT_EQ(PPtr<Object>::FromInstanceID(id).Resolve() != nullptr, c.asObject);
        EXPECT_EQ(PPtr<EditorExtension>::FromInstanceID(id).Resolve() != nullptr, c.asEditorExtension);
        EXPECT_EQ(PPtr<TestRoot>::FromInstanceID(id).Resolve() != nullptr, c.asRoot);
        EXPECT_EQ(PPtr<TestMiddle>::FromInstanceID(id).Resolve() != nullptr, c.asMiddle);
        EXPECT_EQ(PPtr<TestLeaf>::FromInstanceID(id).Resolve() != nullptr, c.asLeaf);
        EXPECT_EQ(PPtr<TestOther>::FromInstanceID(id).Resolve() != nullptr, c.asOther);
    }

    PPtr<TestRoot> root(static_cast<TestLeaf*>(leaf));
    EXPECT_EQ(root.GetInstanceID(), leaf->GetInstanceID());
    EXPECT_EQ(root->Depth(), 2);
    EXPECT_EQ(static_cast<TestRoot*>(root), static_cast<TestRoot*>(static_cast<TestLeaf*>(leaf)));
    EXPECT_TRUE(PPtr<TestRoot>().IsNull());
    EXPECT_TRUE(PPtr<TestRoot>(nullptr).IsNull());
}

TEST_F(ObjectReferences, AReferenceToADestroyedObjectResolvesToNull)
{
    PPtr<TestLeaf> strong(static_cast<TestLeaf*>(leaf));
    LazyPPtr<TestLeaf> lazy;
    // Given as an ID and not read before the deletion, so the lookup in Get happens when the
    // object is already gone.
    lazy.SetInstanceID(leaf->GetInstanceID());
    ASSERT_FALSE(strong.IsNull());

    Object::DestroyAndDelete(leaf);
    leaf = nullptr;
    EXPECT_TRUE(strong.IsNull());
    EXPECT_EQ(lazy.Get(), nullptr);
}

TEST_F(ObjectReferences, UnloadedReferencesAreLoadedThroughThePersistentManager)
{
    TableLoader loader;
    Object* inFile = Object::Produce(TestLeaf::kClassID, 0, nullptr, Object::kCreateObjectFromNonMainThread);
    // The reference knows 80002, an ID that leads to the object through this table; the read count
    // of 1 below proves that the loader was asked.
    loader.table.push_back({80002, inFile});

    EXPECT_EQ(PPtr<TestLeaf>::FromInstanceID(80002).Resolve(), inFile);
    EXPECT_EQ(loader.reads, 1);
    // Loaded objects of the wrong class are refused all the same.
    EXPECT_EQ(PPtr<TestOther>::FromInstanceID(80002).Resolve(), nullptr);
    EXPECT_EQ(PPtr<TestLeaf>::FromInstanceID(80004).Resolve(), nullptr);
    // Runtime IDs and 0 are never loaded.
    const int before = loader.reads;
    EXPECT_EQ(PPtr<TestLeaf>::FromInstanceID(-80002).Resolve(), nullptr);
    EXPECT_EQ(PPtr<TestLeaf>().Resolve(), nullptr);
    EXPECT_EQ(loader.reads, before);
    // An object in the instance-ID map is found without asking.
    EXPECT_EQ(PPtr<TestMiddle>::FromInstanceID(middle->GetInstanceID()).Resolve(), middle);
    EXPECT_EQ(loader.reads, before);

    Object::DestroyAndDelete(inFile);
}

TEST_F(ObjectReferences, LazyPPtrResolvesOnceAndStoresTheResultBack)
{
    struct Case
    {
        const char* name;
        int instanceID;
        Object* expected;
    };
    const Case cases[] = {
        {"loaded object of the class", leaf->GetInstanceID(), leaf},
        {"object of another class", other->GetInstanceID(), nullptr},
        {"neither loaded nor loadable", 90002, nullptr},
        {"null", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LazyPPtr<TestRoot> lazy;
        lazy.SetInstanceID(c.instanceID);
        // ID 0 counts as resolved from the start, because the word 0 carries no tag and reads as a
        // null pointer.
        EXPECT_EQ(lazy.IsResolved(), c.instanceID == 0);
        EXPECT_EQ(lazy.GetInstanceID(), c.instanceID);

        TestRoot* resolved = lazy.Get();
        EXPECT_EQ(static_cast<Object*>(resolved), c.expected);
        EXPECT_TRUE(lazy.IsResolved());
        EXPECT_EQ(lazy.GetWord(), reinterpret_cast<std::uintptr_t>(resolved));
        // A failed lookup stores null over the ID, so 90002 reads back as 0 afterwards and the
        // original reference is lost.
        EXPECT_EQ(lazy.GetInstanceID(), c.expected != nullptr ? c.instanceID : 0);
    }

    // Once resolved, the pointer is used as it is, without another lookup.
    LazyPPtr<TestRoot> lazy;
    lazy.SetInstanceID(middle->GetInstanceID());
    EXPECT_EQ(lazy->Depth(), 1);
    Object::DestroyAndDelete(other);
    other = nullptr;
    EXPECT_EQ(static_cast<Object*>(lazy.Get()), middle);
}

TEST_F(ObjectReferences, LazyPPtrIsOnePointerWideWord)
{
    static_assert(std::is_same<LazyPPtr<Object>::Word, std::uintptr_t>::value, "the word is a uintptr_t");
    EXPECT_EQ(sizeof(LazyPPtr<TestLeaf>), sizeof(std::uintptr_t));
    EXPECT_EQ(sizeof(LazyPPtr<TestLeaf>), sizeof(void*));

    LazyPPtr<TestLeaf> pointer(static_cast<TestLeaf*>(leaf));
    // A LazyPPtr made from a pointer starts out resolved: the word is the plain address, whose bit
    // 0 is clear thanks to alignment.
    EXPECT_EQ(pointer.GetWord(), reinterpret_cast<std::uintptr_t>(leaf));
    EXPECT_EQ(pointer.GetInstanceID(), leaf->GetInstanceID());

    // Negative IDs survive the tag: the word is sign-extended, the tag is bit 0 only.
    for (int id : {-10002, -12, 2, 0x7ffffffe})
    {
        // The IDs tried are even, which leaves bit 0 free for the tag: 2 is held as 3 and reads
        // back as 2.
        LazyPPtr<TestLeaf> tagged;
        tagged.SetInstanceID(id);
        EXPECT_EQ(tagged.GetWord() & 1, 1u);
        EXPECT_EQ(tagged.GetInstanceID(), id);
    }
}
} // namespace
