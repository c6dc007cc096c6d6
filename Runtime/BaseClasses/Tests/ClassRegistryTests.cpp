/*
 * Exercises the registry that maps class IDs to records, names, base classes and factories, and
 * the objects produced through it. The test classes are registered once for the suite, and the
 * tests then read that shared registry, so tests that register callbacks or change the class ID
 * bound run their body through ExpectInFreshProcess. Objects come from Object::Produce and go back
 * through Object::DestroyAndDelete, with a CountingAllocator where memory traffic is part of the
 * check. Class ID 0 is the root of the hierarchy, and -1 is the answer for a name that is not
 * registered.
 */
#include "Runtime/BaseClasses/Tests/ObjectModelTestClasses.h"

#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class ClassRegistry : public ::testing::Test
{
protected:
    // Googletest calls this once before the suite's first test, so a registration made by one test
    // in this process stays visible to the tests after it.
    static void SetUpTestSuite() { RegisterObjectModelTestClasses(); }
};

TEST_F(ClassRegistry, BasesAreRegisteredBeforeSubclassesWhateverTheOrder)
{
    // The wrappers ran leaf first, and every subclass here has a lower class ID than its base.
    struct Case
    {
        int classID;
        int expectedBase;
        const char* name;
        bool isAbstract;
    };
    // The chain 185 -> 190 -> 195 -> 18 -> 0 climbs to higher IDs before it drops, so neither
    // ascending nor descending ID order puts every base ahead of its subclasses. The base links
    // must come out right without relying on such an order.
    const Case cases[] = {
        {185, 190, "TestLeaf", false},          {190, 195, "TestMiddle", false},
        {195, 18, "TestRoot", true},            {18, 0, "EditorExtension", false},
        {187, 130, "TestNamed", false},         {130, 18, "NamedObject", true},
        {186, 6, "TestGlobalManager", false},   {6, 9, "GlobalGameManager", true},
        {189, 3, "TestLevelManager", false},    {3, 9, "LevelGameManager", true},
        {9, 0, "GameManager", true},            {55, 6, "PhysicsManager", false},
        {30, 6, "RenderManager", false},        {149, 6, "NetworkManager", false},
        {155, 6, "MasterServerInterface", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object::RTTI* record = Object::FindClassRTTI(c.classID);
        // ASSERT leaves the test at once, which keeps the lines below from dereferencing a null
        // record or base.
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->base, nullptr);
        EXPECT_EQ(record->base->classID, c.expectedBase);
        EXPECT_EQ(Object::GetSuperClassID(c.classID), c.expectedBase);
        EXPECT_EQ(record->className, c.name);
        EXPECT_EQ(record->isAbstract, c.isAbstract);
        // Abstract rows such as 195 must have a factory too, so a null factory can't serve as the
        // test for an abstract class; isAbstract is what tells them apart.
        EXPECT_EQ(record->factory == nullptr, false);
    }
    // The root has neither base nor factory. GetSuperClassID answers 0 for 0 itself, so a loop
    // that climbs through super class IDs has to stop at 0 and not wait for some other end value.
    Object::RTTI* object = Object::FindClassRTTI(0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->base, nullptr);
    EXPECT_EQ(object->factory, nullptr);
    EXPECT_EQ(Object::GetSuperClassID(0), 0);
}

TEST_F(ClassRegistry, IsAQueriesFollowTheDerivedFromTable)
{
    struct Case
    {
        int classID;
        int baseClassID;
        bool expected;
    };
    // A class counts as derived from itself, and the relation runs one way: 185 is a 190, but 190
    // is not a 185. Siblings don't match either: 186 reaches 9 through 6, while 3 is another
    // branch below 9, so that row is false.
    const Case cases[] = {
        {185, 185, true},  {185, 190, true},  {185, 195, true},  {185, 18, true},   {185, 0, true},
        {190, 185, false}, {195, 190, false}, {188, 195, false}, {188, 0, true},    {187, 130, true},
        {130, 187, false}, {186, 6, true},    {186, 9, true},    {186, 3, false},   {189, 3, true},
        {55, 6, true},     {18, 130, false},
        // Class IDs outside the table answer false instead of reading past it.
        {250, 0, false},   {-1, 0, false},    {185, 1000, false}, {185, -5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.classID << " is a " << c.baseClassID);
        EXPECT_EQ(Object::IsDerivedFromClassID(c.classID, c.baseClassID), c.expected);
    }

    // The member query starts from the class of the object at hand, so it must agree with the rows
    // for 185 above: true for itself and for its indirect base, false for an unrelated class.
    Object* leaf = Object::Produce(TestLeaf::kClassID);
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->IsDerivedFrom(TestLeaf::kClassID));
    EXPECT_TRUE(leaf->IsDerivedFrom(TestRoot::kClassID));
    EXPECT_FALSE(leaf->IsDerivedFrom(TestOther::kClassID));
    Object::DestroyAndDelete(leaf);
}

TEST_F(ClassRegistry, ClassNamesAndIDsResolveBothWays)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Object"},      {18, "EditorExtension"}, {130, "NamedObject"}, {9, "GameManager"},
        {6, "GlobalGameManager"}, {3, "LevelGameManager"}, {185, "TestLeaf"},
    };
    for (const auto& c : cases)
    {
        // The C string and std::string overloads have to give the same ID, and the ID has to lead
        // back to the same name.
        EXPECT_EQ(Object::StringToClassID(c.second), c.first);
        EXPECT_EQ(Object::StringToClassID(std::string(c.second)), c.first);
        EXPECT_EQ(Object::ClassIDToString(c.first), c.second);
    }
    // Unknown and null names give -1 because 0 is already a real answer, the ID of Object.
    EXPECT_EQ(Object::StringToClassID("NoSuchClass"), -1);
    EXPECT_EQ(Object::StringToClassID(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(Object::ClassIDToString(4321), "");
    EXPECT_EQ(Object::FindClassRTTI(4321), nullptr);

    Object* named = Object::Produce(TestNamed::kClassID);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetClassName(), "TestNamed");
    Object::DestroyAndDelete(named);
}

TEST_F(ClassRegistry, FindAllDerivedClassesListsAscendingAndSkipsAbstractOnRequest)
{
    // The result includes the class that was asked about: 195 stands in its own family. Comparing
    // whole vectors also pins the ascending order.
    std::vector<int> family;
    Object::FindAllDerivedClasses(TestRoot::kClassID, family, false);
    EXPECT_EQ(family, (std::vector<int>{185, 190, 195}));

    // Passing true drops the abstract 195 but still descends through it, so its concrete
    // subclasses 185 and 190 remain.
    std::vector<int> concreteFamily;
    Object::FindAllDerivedClasses(TestRoot::kClassID, concreteFamily, true);
    EXPECT_EQ(concreteFamily, (std::vector<int>{185, 190}));

    // From the root, only order, membership and absence are checked, not the exact list, so
    // registering a further concrete class does not break this test.
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(0, concrete, true);
    EXPECT_TRUE(std::is_sorted(concrete.begin(), concrete.end()));
    for (int classID : {18, 30, 55, 149, 155, 185, 186, 187, 188, 189, 190})
        EXPECT_NE(std::find(concrete.begin(), concrete.end(), classID), concrete.end()) << classID;
    for (int classID : {0, 3, 6, 9, 130, 195})
        EXPECT_EQ(std::find(concrete.begin(), concrete.end(), classID), concrete.end()) << classID;
    for (int classID : concrete)
        EXPECT_FALSE(Object::FindClassRTTI(classID)->isAbstract) << classID;
}

TEST_F(ClassRegistry, ProduceCreatesThroughTheRegistryWithTheGivenAllocator)
{
    // The allocator is declared before the object and must outlive it, because destroying the
    // object returns its memory here.
    CountingAllocator allocator;
    Object* middle = Object::Produce(TestMiddle::kClassID, 0, &allocator);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetClassID(), TestMiddle::kClassID);
    EXPECT_EQ(static_cast<TestMiddle*>(middle)->Depth(), 1);
    EXPECT_EQ(middle->GetAllocator(), &allocator);
    // One allocation of exactly sizeof(TestMiddle) shows that creating this object takes a single
    // block. The size in the class record must be the same number.
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.lastSize, sizeof(TestMiddle));
    EXPECT_EQ(Object::FindClassRTTI(TestMiddle::kClassID)->size, static_cast<int>(sizeof(TestMiddle)));

    Object::DestroyAndDelete(middle);
    EXPECT_EQ(allocator.deallocations, 1);

    // Without an allocator argument the object belongs to the default allocator.
    Object* byDefault = Object::Produce(TestOther::kClassID);
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->GetAllocator(), &GetDefaultAllocator());
    Object::DestroyAndDelete(byDefault);
}

TEST_F(ClassRegistry, ProduceRefusesUnknownAndAbstractClassesWithoutUsingAnInstanceID)
{
    CountingAllocator allocator;
    // This object and the one produced after the refusals bracket them, so the distance between
    // the two instance IDs shows whether a refusal used one up.
    Object* before = Object::Produce(TestOther::kClassID);
    ASSERT_NE(before, nullptr);
    // The first three are abstract, 0 is the root without a factory, and 4321 and -7 are not
    // registered. Each must be turned down before any memory is requested.
    const int refused[] = {TestRoot::kClassID, NamedObject::kClassID, GameManager::kClassID, 0, 4321, -7};
    for (int classID : refused)
    {
        SCOPED_TRACE(classID);
        EXPECT_EQ(Object::Produce(classID, 0, &allocator), nullptr);
    }
    EXPECT_EQ(allocator.allocations, 0);
    Object* after = Object::Produce(TestOther::kClassID);
    ASSERT_NE(after, nullptr);
    // New instance IDs go down in steps of 2. Had each of the six refusals taken one, the gap
    // would be 14 instead of 2. A step of 2 also keeps the parity of the IDs, which matters to
    // LazyPPtr because it uses bit 0 as its tag.
    EXPECT_EQ(after->GetInstanceID(), before->GetInstanceID() - 2);
    Object::DestroyAndDelete(before);
    Object::DestroyAndDelete(after);
}

TEST_F(ClassRegistry, RegisteringAClassIDTwiceKeepsTheFirstRecord)
{
    // Every detail differs from the existing record, so whatever leaks through from the second
    // call shows up below. The refused name must not become searchable either. This can run in the
    // shared process only because the call changes nothing.
    Object::RegisterClass(TestMiddle::kClassID, 0, "Impostor", 8, nullptr, true);
    Object::RTTI* record = Object::FindClassRTTI(TestMiddle::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->className, "TestMiddle");
    EXPECT_EQ(Object::StringToClassID("Impostor"), -1);
    EXPECT_NE(record->factory, nullptr);
}

// The callbacks are plain functions and can't capture anything, so they report through these
// counters. The exact counts expected below need a process in which no other test has run the
// callbacks.
int gFirstCallbackRuns = 0;
int gSecondCallbackRuns = 0;
void FirstRegisterCallback()
{
    ++gFirstCallbackRuns;
}
void SecondRegisterCallback()
{
    ++gSecondCallbackRuns;
    // Registering a class from inside the callback lets the test see through a name lookup that
    // this callback ran and that its class joined the hierarchy below 0.
    Object::RegisterClass(199, 0, "TestSecondCallback", sizeof(Object), nullptr, true);
}

TEST_F(ClassRegistry, DuplicateCallbacksAreLoggedAndTheSecondTripleWins)
{
    // For callbacks the later registration replaces the earlier one and logs an error, the reverse
    // of RegisterClass, where the first record stays.
    ExpectInFreshProcess([] {
        ScopedLogCapture log;
        Object::RegisterClassCallbacks(199, &FirstRegisterCallback, nullptr, nullptr);
        EXPECT_EQ(log.Count(), 0u);
        Object::RegisterClassCallbacks(199, &SecondRegisterCallback, nullptr, nullptr);

        std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, "ClassID: 199 is already registered. ClassID's have to be unique");
        EXPECT_EQ(entries[0].mode, 0x8011);
        EXPECT_EQ(entries[0].file, "Runtime/BaseClasses/BaseObject");
        EXPECT_EQ(entries[0].line, 896);

        // Registering callbacks only stores them; they run here. That is why the replaced one ends
        // with a count of 0 and its successor with 1.
        Object::InitializeClassRegistry();
        EXPECT_EQ(gFirstCallbackRuns, 0);
        EXPECT_EQ(gSecondCallbackRuns, 1);
        EXPECT_EQ(Object::StringToClassID("TestSecondCallback"), 199);
        EXPECT_TRUE(Object::IsDerivedFromClassID(199, 0));
    });
}

TEST_F(ClassRegistry, NegativeCallbackClassIDIsRefusedAndLogged)
{
    ExpectInFreshProcess([] {
        ScopedLogCapture log;
        // Unlike a duplicate, a negative ID is dropped entirely: it is logged once, and its
        // callback does not run when the registry is initialized.
        Object::RegisterClassCallbacks(-3, &FirstRegisterCallback, nullptr, nullptr);
        EXPECT_EQ(log.CountContaining("ClassID: -3 can not be registered"), 1u);
        Object::InitializeClassRegistry();
        EXPECT_EQ(gFirstCallbackRuns, 0);
    });
}

TEST_F(ClassRegistry, ABoundBelowTheLargestClassIDIsLoggedAndLeavesThoseClassesOutOfTheTable)
{
    ExpectInFreshProcess([] {
        {
            ScopedLogCapture log;
            // With a bound of 150, classes 185 and 195 fall outside the table, so a true relation
            // between them is answered false. Classes 130 and 18 lie below the bound and keep
            // their answer.
            Object::SetMaxClassID(150);
            Object::InitializeClassRegistry();
            std::vector<CapturedLogEntry> entries = log.Entries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].message, "ms_MaxClassID < (--gRTTI.end ())->first + 1");
            EXPECT_EQ(entries[0].mode, 1);
            EXPECT_EQ(entries[0].file, "Runtime/BaseClasses/BaseObject");
            EXPECT_EQ(entries[0].line, 717);
            EXPECT_FALSE(Object::IsDerivedFromClassID(TestLeaf::kClassID, TestRoot::kClassID));
            EXPECT_TRUE(Object::IsDerivedFromClassID(NamedObject::kClassID, EditorExtension::kClassID));
        }
        {
            // Without a bound the registry takes the largest class ID + 1.
            ScopedLogCapture log;
            // A bound of 0 means none was set. The class list is ascending, so its last entry is
            // the largest ID; if that were 195, the bound would become 196.
            Object::SetMaxClassID(0);
            Object::InitializeClassRegistry();
            EXPECT_EQ(log.Count(), 0u);
            std::vector<int> all;
            Object::FindAllDerivedClasses(0, all, false);
            EXPECT_EQ(Object::GetMaxClassID(), all.back() + 1);
        }
        // Initializing again rebuilds the table under the new bound, and 200 is large enough to
        // bring 185 and 195 back in.
        Object::SetMaxClassID(200);
        Object::InitializeClassRegistry();
        EXPECT_TRUE(Object::IsDerivedFromClassID(TestLeaf::kClassID, TestRoot::kClassID));
    });
}

// Four slots leave room for both callbacks to run twice, so an unwanted second round would show as
// a count of 4 instead of writing past the array.
int gInitOrder[4];
int gInitCount = 0;
int gCleanupCount = 0;
void InitA()
{
    gInitOrder[gInitCount++] = 'A';
}
void InitB()
{
    gInitOrder[gInitCount++] = 'B';
}
void Cleanup()
{
    ++gCleanupCount;
}

TEST_F(ClassRegistry, InitCallbacksRunInClassIDOrderAndCleanupDiscardsTheTable)
{
    ExpectInFreshProcess([] {
        // 197 is registered before 196, so the expected order A, B can only come from sorting by
        // class ID, not from registration order.
        Object::RegisterClassCallbacks(197, nullptr, &InitB, &Cleanup);
        Object::RegisterClassCallbacks(196, nullptr, &InitA, &Cleanup);
        Object::CallClassInitCallbacks();
        ASSERT_EQ(gInitCount, 2);
        EXPECT_EQ(gInitOrder[0], 'A');
        EXPECT_EQ(gInitOrder[1], 'B');

        Object::CallClassCleanupCallbacks();
        EXPECT_EQ(gCleanupCount, 2);
        // After cleanup both calls find nothing left to run, so the counts stay at 2. An init
        // callback therefore runs at most once per registration.
        Object::CallClassInitCallbacks();
        Object::CallClassCleanupCallbacks();
        EXPECT_EQ(gInitCount, 2);
        EXPECT_EQ(gCleanupCount, 2);

        // The registry itself stays; only the callbacks are gone.
        Object::InitializeClassRegistry();
        EXPECT_TRUE(Object::IsDerivedFromClassID(TestLeaf::kClassID, TestRoot::kClassID));
    });
}

TEST_F(ClassRegistry, NamedObjectKeepsItsNameInTheObjectsAllocator)
{
    CountingAllocator allocator;
    Object* object = Object::Produce(TestNamed::kClassID, 0, &allocator);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "");

    const char* longName = "A name long enough to leave the string's inline buffer";
    object->SetName(longName);
    EXPECT_STREQ(object->GetName(), longName);
    // One allocation is the object and the second is the text. A name short enough for the inline
    // buffer would not have added one.
    EXPECT_EQ(allocator.allocations, 2);

    // The same text again leaves the string untouched.
    const char* storage = object->GetName();
    // The temporary string has the same characters at another address, so SetName must compare
    // text, not pointers, to skip the copy.
    object->SetName(std::string(longName).c_str());
    EXPECT_EQ(object->GetName(), storage);
    EXPECT_EQ(allocator.allocations, 2);

    object->SetName(nullptr);
    EXPECT_STREQ(object->GetName(), "");

    Object::DestroyAndDelete(object);
    // Comparing the two counters, not a fixed number, holds no matter when the name's buffer was
    // released, as long as it went back to the same allocator.
    EXPECT_EQ(allocator.deallocations, allocator.allocations);
}

TEST_F(ClassRegistry, BaseSlotsAnswerTheirDefaults)
{
    Object* object = Object::Produce(EditorExtension::kClassID);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(static_cast<EditorExtension*>(object)->IsPrefab());
    EXPECT_STREQ(object->GetName(), "");
    object->SetName("ignored");
    EXPECT_STREQ(object->GetName(), "");
    EXPECT_FALSE(object->IsScriptObject());
    EXPECT_FALSE(object->SkipsReferenceTracing());
    EXPECT_EQ(object->GetFixedSizeHint(), 0);

    // Only the low four bits are kept: 0x1D is 11101 in binary, and dropping the top bit leaves
    // 1101, which is 0xD.
    object->SetHideFlags(0x1D);
    EXPECT_EQ(object->GetHideFlags(), 0xDu);
    object->SetIsPersistent(true);
    // The mark keeps eight bits, so 0x1A5 becomes 0xA5. Reading the hide flags and the persistent
    // flag afterwards checks that the extra bit did not spill into them.
    object->SetCollectorMark(0x1A5);
    EXPECT_EQ(object->GetCollectorMark(), 0xA5);
    EXPECT_EQ(object->GetHideFlags(), 0xDu);
    EXPECT_TRUE(object->IsPersistent());
    // The reset clears the hide flags but keeps the persistent flag and the collector mark, so the
    // persistent flag is switched off by hand before the object is destroyed.
    object->ResetToUnloadedState();
    EXPECT_EQ(object->GetHideFlags(), 0u);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetCollectorMark(), 0xA5);
    object->SetIsPersistent(false);
    Object::DestroyAndDelete(object);
}
} // namespace
