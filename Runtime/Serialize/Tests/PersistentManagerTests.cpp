/*
 * Checks how objects stored in files get their instance IDs, and how they are loaded, reloaded,
 * unloaded or refused. The Remapper tests use a bare mapper. The others write small files into a
 * temporary data folder, ask its manager for the ID of a path and local ID, and load the object
 * through that ID, which is what opens the file. IDs are handed out in the order in which objects
 * are first named, so an extra lookup early in a test shifts the literal IDs expected after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileLayout.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// A pair of file index and local ID gets its number at the first request, and the counter moves by
// two: (0, 1) gets 2, (1, 1) gets 4, and asking for (0, 1) again still answers 2.
TEST(RemapperTest, HandsOutEvenIDsUpwardAndNeverReusesThem)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(0, 1));
    EXPECT_EQ(4, remapper.GetOrCreateInstanceID(1, 1));
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID(0, 1));

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(4, identifier));
    EXPECT_EQ(1, identifier.fileIndex);
    EXPECT_EQ(1, identifier.localIdentifierInFile);

    // Removal forgets the pair but does not give the number back: 4 was the highest so far, so (0,
    // 1) comes back as 6, not 2.
    remapper.RemoveInstanceID(2);
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(2, identifier));
    // The variable still held file 1 from the lookup above, so -1 shows that a failed lookup
    // overwrites it.
    EXPECT_EQ(-1, identifier.fileIndex);
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID(0, 1));

    // No file has a negative index: such pairs name no object and take no ID.
    for (int localID : {-1, -2, 1})
        EXPECT_EQ(0, remapper.GetOrCreateInstanceID(-1, localID));
    // The last number given was 6. Getting 8 here proves that the three refused pairs did not move
    // the counter.
    EXPECT_EQ(8, remapper.GetOrCreateInstanceID(2, 1));
}

TEST(RemapperTest, APreallocatedRangeIsArithmeticInsideItsBounds)
{
    Remapper remapper;
    const int mappedBefore = remapper.GetOrCreateInstanceID(3, 2);
    // The next pair that goes through the maps gets 102, as the case for file 2 below expects.
    remapper.SetHighestInstanceID(100);
    // Local ID n of file 3 now answers 102 + 2n without an entry in the maps. Local ID 6 would
    // give 114, which is past 112, so it answers 0.
    remapper.SetPreallocatedRange(3, 102, 112);

    struct Case
    {
        int file;
        int local;
        int id;
    };
    const Case cases[] = {
        {3, 4, 110},           // first + 2 * local
        {3, 5, 112},           // the last ID of the range
        {3, 6, 0},             // past the file's largest local ID: no object
        {3, -1, 0},            // negative: no object
        {3, 2, mappedBefore},  // mapped persistently before the range: keeps its ID
        {2, 4, 102},           // another file goes through the maps
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "file " << c.file << " local " << c.local);
        EXPECT_EQ(c.id, remapper.GetOrCreateInstanceID(c.file, c.local));
    }

    // The way back is arithmetic too: (110 - 102) / 2 gives local ID 4 of file 3.
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(110, identifier));
    EXPECT_EQ(3, identifier.fileIndex);
    EXPECT_EQ(4, identifier.localIdentifierInFile);

    remapper.ClearPreallocatedRange();
    // The range left nothing in the maps, so once it is cleared 110 names no object. The same pair
    // then gets a mapped ID, 104, the next after the 102 that went to file 2.
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(110, identifier));
    EXPECT_EQ(104, remapper.GetOrCreateInstanceID(3, 4));
}

TEST(RemapperTest, EveryPairKeepsItsOwnIDHoweverAFileNumbersItsObjects)
{
    Remapper remapper;
    // Dense runs of two files interleaved (their tables grow under each other), then numbers far
    // from any run, zero and negatives, which a damaged file may hold.
    std::vector<std::pair<int, int>> pairs;
    // Both files take turns, so neither file's run gets consecutive IDs: local ID 1 gets 2 in file
    // 0 and 4 in file 1, then local ID 2 gets 6 and 8.
    for (int local = 1; local <= 5000; ++local)
    {
        pairs.emplace_back(0, local);
        pairs.emplace_back(1, local);
    }
    for (int local : {1 << 20, 1 << 30, 0x7FFFFFFF, 0, -5})
    {
        pairs.emplace_back(0, local);
        pairs.emplace_back(7, local);
    }
    std::map<std::pair<int, int>, int> ids;
    for (const std::pair<int, int>& pair : pairs)
        ids[pair] = remapper.GetOrCreateInstanceID(pair.first, pair.second);
    // The map is keyed by pair, so equal sizes show that the 10,010 pairs above are all different.
    // A repeated pair would upset the alternating removal further down.
    ASSERT_EQ(ids.size(), pairs.size());

    // The reverse of ids. emplace reports false when the ID is already present, which is how two
    // pairs sharing an ID would show.
    std::map<int, std::pair<int, int>> owners;
    for (const auto& entry : ids)
    {
        SCOPED_TRACE(testing::Message() << "file " << entry.first.first << " local " << entry.first.second);
        EXPECT_GT(entry.second, 0);
        EXPECT_TRUE(owners.emplace(entry.second, entry.first).second) << "ID handed out twice";
        EXPECT_EQ(entry.second, remapper.GetOrCreateInstanceID(entry.first.first, entry.first.second));
        SerializedObjectIdentifier identifier;
        ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(entry.second, identifier));
        EXPECT_EQ(entry.first.first, identifier.fileIndex);
        EXPECT_EQ(entry.first.second, identifier.localIdentifierInFile);
    }

    // Removing every other pair frees exactly those: the rest keep their IDs, and a removed pair
    // asked for again gets a new one.
    const int highest = remapper.GetHighestInstanceID();
    // Both loops walk the same sorted map and flip this flag from the same start, so the second
    // loop knows which entries the first one removed without a list of them.
    bool remove = true;
    for (const auto& entry : ids)
    {
        if (remove)
            remapper.RemoveInstanceID(entry.second);
        remove = !remove;
    }
    remove = true;
    int next = highest;
    for (const auto& entry : ids)
    {
        SCOPED_TRACE(testing::Message() << "file " << entry.first.first << " local " << entry.first.second);
        SerializedObjectIdentifier identifier;
        EXPECT_EQ(!remove, remapper.InstanceIDToSerializedObjectIdentifier(entry.second, identifier));
        // A removed pair must get the next number above the old highest, and a kept pair must not
        // use one up. A freed number handed out again, or a kept pair numbered anew, would break
        // the count from there on.
        const int expected = remove ? (next += 2) : entry.second;
        EXPECT_EQ(expected, remapper.GetOrCreateInstanceID(entry.first.first, entry.first.second));
        remove = !remove;
    }
    // IDs no pair ever had name nothing.
    for (int id : {-2, 0, 1, next + 2, 0x7FFFFFFE})
    {
        SerializedObjectIdentifier identifier;
        EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(id, identifier)) << id;
        // Removing an ID that names nothing must be accepted quietly. next + 2 is the number the
        // following new pair would get, so it has no owner yet.
        remapper.RemoveInstanceID(id);
    }
}

// Object values as the tests compare them: value, text and the instance IDs referred to.
struct Snapshot
{
    int value;
    std::string text;
    // References are kept as IDs, not pointers, so a snapshot can still be compared after its
    // objects have been deleted and read again.
    int reference;
    std::vector<int> references;

    bool operator==(const Snapshot& other) const
    {
        return value == other.value && text == other.text && reference == other.reference &&
               references == other.references;
    }
};

// The cast is unchecked: the caller must pass a non-null SerializedTestObject. References are
// noted by ID and not resolved here.
Snapshot Take(Object* object)
{
    const SerializedTestObject& o = static_cast<const SerializedTestObject&>(*object);
    Snapshot snapshot{o.m_Value, o.m_Text, o.m_Reference.GetInstanceID(), {}};
    for (const PPtr<Object>& reference : o.m_References)
        snapshot.references.push_back(reference.GetInstanceID());
    return snapshot;
}

// A free-standing object for the writer: never registered, given a made-up instance ID.
struct Template
{
    // References are written by way of instance IDs, so templates that are used together need
    // different ones. The tests pass negative numbers, which stay clear of the positive IDs the
    // manager hands out.
    explicit Template(int instanceID, int value, const char* text) : object(&GetDefaultAllocator())
    {
        object.SetInstanceID(instanceID);
        object.m_Value = value;
        object.m_Text = text;
    }
    // The body of a destructor runs before the members are destroyed, so the object has ID 0 by
    // the time it goes.
    ~Template() { object.SetInstanceID(0); }
    SerializedTestObject object;
};

// Gives each test a data folder and manager of its own, so that IDs start again from 2 and no file
// is open at the start.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSerializedFileTestClasses();
        // The call log outlives a single test, so it is emptied for tests that compare the whole
        // of it.
        SerializedTestCallLog().clear();
        m_Data.reset(new ScopedDataFolder);
    }
    void TearDown() override
    {
        // The objects go first, while the manager and folder they were read from still exist.
        DeleteAllSerializedTestObjects();
        m_Data.reset();
    }

    // "b.assets": B1 (21, "b one"), B2 (22) -> B1.
    // "a.assets": A1 (11, "a one") -> B2, list [A2, B1]; A2 (12) -> A1.
    void WriteTwoFiles(const std::string& folder)
    {
        // B is written before A because writer A takes the places of B's objects from writer B.
        Template b1(-201, 21, "b one"), b2(-202, 22, "b two");
        b2.object.m_Reference = &b1.object;
        SerializedFileWriter writerB;
        writerB.AddObject(b1.object, 1);
        writerB.AddObject(b2.object, 2);
        // A failed ASSERT leaves only this helper. The calling test carries on and fails later, at
        // its first load.
        ASSERT_TRUE(writerB.WriteToFile(folder + "/b.assets"));

        Template a1(-101, 11, "a one"), a2(-102, 12, "a two");
        a1.object.m_Reference = &b2.object;
        a1.object.m_References.push_back(PPtr<Object>(&a2.object));
        a1.object.m_References.push_back(PPtr<Object>(&b1.object));
        a2.object.m_Reference = &a1.object;
        SerializedFileWriter writerA;
        // Tells writer A that B's objects live in its external file 1 under the local IDs they
        // have there. A1's reference to B2 is then stored as file 1, local ID 2.
        writerA.MapObjectsOf(writerB, writerA.AddExternalReference("b.assets"));
        writerA.AddObject(a1.object, 1);
        writerA.AddObject(a2.object, 2);
        ASSERT_TRUE(writerA.WriteToFile(folder + "/a.assets"));
    }

    // Asking does not open the file, so tests can use this to show that a file is still closed.
    // The state is queried between Lock and Unlock, as it is elsewhere in these tests.
    bool IsOpen(const std::string& path)
    {
        m_Data->Manager().Lock();
        const bool open = m_Data->Manager().IsSerializedFileOpen(path);
        m_Data->Manager().Unlock();
        return open;
    }

    // The object read, when it is of class T (else null).
    template <class T = SerializedTestObject>
    T* Load(int instanceID)
    {
        Object* object = LoadObjectByInstanceID(instanceID);
        // The class is tested before the cast, so an object of another class comes back as null
        // and not as a wrongly typed pointer.
        return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
    }

    std::unique_ptr<ScopedDataFolder> m_Data;
};

TEST_F(PersistentManagerTest, FilesOpenLazilyAndCrossFileReferencesResolve)
{
    WriteTwoFiles(m_Data->Path());
    EXPECT_EQ(&m_Data->Manager(), GetPersistentManager());

    // This only numbers the pair of path and local ID. The file is not touched, so it is still
    // closed two lines on.
    const int a1 = m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1);
    EXPECT_EQ(2, a1);
    EXPECT_FALSE(IsOpen("a.assets"));

    SerializedTestObject* first = Load(a1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, FindLoadedObject(a1));
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_TRUE(IsOpen("a.assets"));
    // Reading A1 numbered the objects it refers to, in the order its fields name them, without
    // opening their file.
    EXPECT_FALSE(IsOpen("b.assets"));
    // A1 itself is 2. Its single reference to B2 is read first and takes 4, then the list gives 6
    // to A2 and 8 to B1.
    EXPECT_EQ((Snapshot{11, "a one", 4, {6, 8}}), Take(first));
    EXPECT_EQ(4, m_Data->Manager().GetInstanceIDFromPathAndFileID("b.assets", 2));
    // The path is matched without regard to case, so this spelling finds B1's number and does not
    // start another file.
    EXPECT_EQ(8, m_Data->Manager().GetInstanceIDFromPathAndFileID("B.ASSETS", 1));

    SerializedTestObject* b2 = static_cast<SerializedTestObject*>(first->m_Reference.Resolve());
    ASSERT_NE(nullptr, b2);
    EXPECT_TRUE(IsOpen("b.assets"));
    // B2's reference to B1 reads as 8, the number B1 already got from A1's list, not a new one.
    EXPECT_EQ((Snapshot{22, "b two", 8, {}}), Take(b2));
    SerializedTestObject* b1 = static_cast<SerializedTestObject*>(b2->m_Reference.Resolve());
    ASSERT_NE(nullptr, b1);
    // B1 was loaded through B2. Reaching it through A1's list must give the same object, not a
    // second copy.
    EXPECT_EQ(b1, first->m_References[1].Resolve());
    EXPECT_EQ("b one", b1->m_Text);
    SerializedTestObject* a2 = static_cast<SerializedTestObject*>(first->m_References[0].Resolve());
    ASSERT_NE(nullptr, a2);
    EXPECT_EQ(first, a2->m_Reference.Resolve());

    EXPECT_EQ("a.assets", m_Data->Manager().InstanceIDToPathName(a1));
    EXPECT_EQ("b.assets", m_Data->Manager().InstanceIDToPathName(8));
    // 1000 was never handed out, so it has no path.
    EXPECT_EQ("", m_Data->Manager().InstanceIDToPathName(1000));

    // Once the global managers are loaded, later file objects are numbered from 10002.
    m_Data->Manager().RaiseInstanceIDFloor();
    // The file holds no object 9. A number is given out without looking into the file.
    EXPECT_EQ(10002, m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 9));
    // Raising the floor a second time must not jump again: the next ID is simply two higher,
    // 10004.
    m_Data->Manager().RaiseInstanceIDFloor();
    EXPECT_EQ(10004, m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 10));
}

TEST_F(PersistentManagerTest, AGameObjectLoadsWithItsComponentsAndTheirReferencesIntoAnotherFile)
{
    // A component whose game-object link names another game object is damaged data: the game
    // object's repair drops it before anything wakes.
    const char* const descriptionA = R"({
        "externals": ["b.assets"],
        "objects": [
            {"pathID": 1, "class": "GameObject", "fields": {"m_Name": "Hero", "m_Component": [
                {"first": 163, "second": {"m_PathID": 2}}, {"first": 163, "second": {"m_PathID": 3}}]}},
            {"pathID": 2, "class": "SerializedTestComponent", "fields": {
                "m_GameObject": {"m_PathID": 1}, "m_Asset": {"m_FileID": 1, "m_PathID": 1}}},
            {"pathID": 3, "class": "SerializedTestComponent", "fields": {"m_GameObject": {"m_PathID": 4}}},
            {"pathID": 4, "class": "GameObject", "fields": {"m_Name": "Other"}}
        ]})";
    // b.assets is entry 1 in A's list of externals, so component 2's asset, file ID 1 and path ID
    // 1, is this object with the value 77.
    const char* const descriptionB =
        R"({"objects": [{"pathID": 1, "class": "SerializedTestObject", "fields": {"m_Value": 77}}]})";
    for (const auto& file : {std::make_pair("a.assets", descriptionA), std::make_pair("b.assets", descriptionB)})
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(BuildSerializedFileFromDescription(file.second, bytes, error)) << error;
        ASSERT_TRUE(WriteFileBytes(m_Data->File(file.first), bytes));
    }

    ScopedLogCapture log;
    GameObject* go = static_cast<GameObject*>(LoadObjectByInstanceID(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1)));
    ASSERT_NE(nullptr, go);
    EXPECT_STREQ("Hero", go->GetName());
    // Two components were listed. Number 3 names game object 4 as its owner, so only number 2 is
    // left.
    ASSERT_EQ(1, go->GetComponentCount());
    EXPECT_TRUE(log.Contains("Failed to load component (SerializedTestComponent)! Removing it!"));

    SerializedTestComponent* component = static_cast<SerializedTestComponent*>(go->GetComponentPtrAtIndex(0));
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 2), component->GetInstanceID());
    EXPECT_EQ(go, component->GetGameObjectPtr());
    // Loading the game object brought in its component but not the asset that the component refers
    // to. That file opens only when the reference is resolved.
    EXPECT_FALSE(IsOpen("b.assets"));
    Object* asset = component->m_Asset.Resolve();
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(77, static_cast<SerializedTestObject*>(asset)->m_Value);
    EXPECT_EQ("b.assets", m_Data->Manager().InstanceIDToPathName(asset->GetInstanceID()));
}

TEST_F(PersistentManagerTest, UnloadedFilesReopenAndGiveEqualObjectsUnderTheSameIDs)
{
    WriteTwoFiles(m_Data->Path());
    const int ids[] = {m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1),
                       m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 2),
                       m_Data->Manager().GetInstanceIDFromPathAndFileID("b.assets", 1),
                       m_Data->Manager().GetInstanceIDFromPathAndFileID("b.assets", 2)};
    // Snapshots are taken only of loaded objects, keyed by ID, to be compared once the files have
    // been closed and opened again.
    std::map<int, Snapshot> before;
    for (int id : ids)
    {
        ASSERT_NE(nullptr, Load(id));
        before[id] = Take(Load(id));
    }

    // Unloading deletes the objects without forgetting their file identity.
    DeleteAllSerializedTestObjects();
    // Capturing starts just before the unload, because the whole console text is compared and an
    // earlier message would spoil it.
    ScopedLogCapture log;
    m_Data->Manager().UnloadUnusedSerializedFiles();
    EXPECT_EQ("Unloading 2 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n",
              log.ConsoleText());
    EXPECT_FALSE(IsOpen("a.assets"));
    EXPECT_FALSE(IsOpen("b.assets"));

    for (int id : ids)
    {
        SCOPED_TRACE(id);
        SerializedTestObject* again = Load(id);
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(id, again->GetInstanceID());
        // Snapshots contain the IDs of referenced objects, so being equal also means that the
        // reopened files numbered their references as before.
        EXPECT_EQ(before[id], Take(again));
    }
    EXPECT_TRUE(IsOpen("a.assets"));
    EXPECT_TRUE(IsOpen("b.assets"));
}

TEST_F(PersistentManagerTest, LoadedObjectsAreRepairedBeforeTheyWake)
{
    // The stored value is -5, which the consistency check turns into 0. Awake logs the value it
    // finds, so "value 0" proves that the repair came first.
    Template broken(-1, -5, "");
    SerializedFileWriter writer;
    writer.AddObject(broken.object, 1);
    ASSERT_TRUE(writer.WriteToFile(m_Data->File("a.assets")));

    const int id = m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1);
    SerializedTestObject* object = Load(id);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(std::vector<std::string>({"CheckConsistency 2", "Awake 2 mode 1 value 0"}), SerializedTestCallLog());

    // Reloading replaces this -7 with the stored -5, which then needs the repair again. With the
    // log emptied, the same two calls in the same order must come from the reload alone.
    object->m_Value = -7;
    SerializedTestCallLog().clear();
    EXPECT_TRUE(m_Data->Manager().ReloadObjectFromDisk(object));
    EXPECT_EQ(std::vector<std::string>({"CheckConsistency 2", "Awake 2 mode 1 value 0"}), SerializedTestCallLog());
}

TEST_F(PersistentManagerTest, ReloadingRestoresTheStoredStateOrExplainsWhyNot)
{
    WriteTwoFiles(m_Data->Path());
    SerializedTestObject* object = Load(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 2));
    ASSERT_NE(nullptr, object);
    // These edits exist only in memory. The reload has to bring back 12 and "a two" in the same
    // object, without making a new one.
    object->m_Value = 99;
    object->m_Text = "edited";
    EXPECT_TRUE(m_Data->Manager().ReloadObjectFromDisk(object));
    EXPECT_EQ(12, object->m_Value);
    EXPECT_EQ("a two", object->m_Text);

    ScopedLogCapture log;
    // Produced without a file behind it, so there is no stored state to go back to, and the reload
    // fails with the first of the two messages.
    Object* runtime = Object::Produce(SerializedTestObject::kClassID);
    EXPECT_FALSE(m_Data->Manager().ReloadObjectFromDisk(runtime));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    EXPECT_EQ("Runtime/Serialize/PersistentManager", log.Entries()[0].file);

    // This object's ID does map to a path and local ID, but no such file exists. The reload gets
    // further than for the runtime object and fails with a different message.
    Object* missing = Object::Produce(SerializedTestObject::kClassID,
                                      m_Data->Manager().GetInstanceIDFromPathAndFileID("missing.assets", 1));
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(m_Data->Manager().ReloadObjectFromDisk(missing));
    EXPECT_TRUE(log.Contains("Trying to reload asset but can't find object on disk"));
}

TEST_F(PersistentManagerTest, DestroyedPersistentObjectsAreNotReadAgain)
{
    WriteTwoFiles(m_Data->Path());
    const int id = m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 2);
    Object* object = Load(id);
    ASSERT_NE(nullptr, object);

    // Destroying a persistent object also cuts its tie to the file: the old ID has no path any
    // more, and the file's entry no longer reports a class, although the bytes on disk are
    // unchanged.
    Object::DestroyAndDelete(object);
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(id));
    EXPECT_EQ("", m_Data->Manager().InstanceIDToPathName(id));
    EXPECT_EQ(-1, m_Data->Manager().GetClassIDFromPathAndFileID("a.assets", 2));
    // The pair can be numbered again, but the object stays gone. What was destroyed is remembered
    // for the place in the file, not just for the old ID.
    const int newID = m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 2);
    EXPECT_NE(id, newID);
    EXPECT_FALSE(m_Data->Manager().IsObjectAvailable(newID));
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(newID));

    // A runtime object is never persistent: nothing happens to it.
    Object* runtime = Object::Produce(SerializedTestObject::kClassID);
    m_Data->Manager().MakeObjectUnpersistent(runtime->GetInstanceID(), 1);
    EXPECT_EQ(runtime, FindLoadedObject(runtime->GetInstanceID()));
}

// Reading an ID whose object is in memory answers that object: no second object, no second wake,
// no message, also once the object has lost its file identity. A class that cannot be produced
// reads as nothing, with the reader's message.
TEST_F(PersistentManagerTest, AnObjectInMemoryIsAnsweredAsItIsAndAnUnproducibleOneAsNothing)
{
    SerializedFileWriter writer;
    Template present(-1, 31, "here");
    writer.AddObject(present.object, 1);
    // Object 2 needs no contents, since reading it ends when its class cannot be produced.
    writer.AddObjectBytes(2, kUnregisteredTestClassID, {});
    ASSERT_TRUE(writer.WriteToFile(m_Data->File("a.assets")));
    PersistentManager& manager = m_Data->Manager();
    const int id = manager.GetInstanceIDFromPathAndFileID("a.assets", 1);

    ScopedLogCapture log;
    Object* first = Load(id);
    ASSERT_NE(nullptr, first);
    // A copy, not a reference: the live log is compared with it later, and any further wake or
    // repair would make the two differ.
    const std::vector<std::string> callsAfterFirstRead = SerializedTestCallLog();
    EXPECT_EQ(first, manager.ReadObject(id));
    EXPECT_EQ(first, LoadObjectByInstanceID(id));
    // From here on the ID no longer leads to a file, so the two reads below can succeed only by
    // finding the object in memory.
    manager.MakeObjectUnpersistent(id, 0);
    EXPECT_EQ(first, manager.ReadObject(id));
    EXPECT_EQ(first, LoadObjectByInstanceID(id));
    EXPECT_EQ(callsAfterFirstRead, SerializedTestCallLog());
    EXPECT_EQ(0u, log.Count());

    const int unproducible = manager.GetInstanceIDFromPathAndFileID("a.assets", 2);
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(unproducible));
    // The failed read must not leave a half-made object registered under the ID.
    EXPECT_EQ(nullptr, FindLoadedObject(unproducible));
    EXPECT_TRUE(log.Contains("Could not produce class with ID 165"));
}

TEST_F(PersistentManagerTest, AvailabilityNeedsAMappingAnOpenFileAndAProducibleClass)
{
    SerializedFileWriter writer;
    Template present(-1, 1, "");
    writer.AddObject(present.object, 1);
    writer.AddObjectBytes(2, kUnregisteredTestClassID, {});
    writer.AddObjectBytes(3, SerializedTestAbstractObject::kClassID, {});
    ASSERT_TRUE(writer.WriteToFile(m_Data->File("a.assets")));

    struct Case
    {
        const char* path;
        int local;
        bool available;
    };
    // Only object 1 meets all the conditions. Object 2 has an unregistered class, object 3 an
    // abstract one, object 4 is not in the file, and the last file does not exist.
    const Case cases[] = {
        {"a.assets", 1, true},  {"a.assets", 2, false}, {"a.assets", 3, false},
        {"a.assets", 4, false}, {"gone.assets", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.local);
        EXPECT_EQ(c.available, IsObjectAvailable(m_Data->Manager().GetInstanceIDFromPathAndFileID(c.path, c.local)));
    }
    // No pair was given the number 5000, so the mapping itself is missing.
    EXPECT_FALSE(IsObjectAvailable(5000));
    EXPECT_EQ(SerializedTestObject::kClassID, m_Data->Manager().GetClassIDFromPathAndFileID("a.assets", 1));
    EXPECT_EQ(-1, m_Data->Manager().GetClassIDFromPathAndFileID("gone.assets", 1));
    // With false the call only looks a path up. It finds an index because the lookups above
    // entered the path, though the file could never be opened.
    EXPECT_NE(-1, m_Data->Manager().InsertPathName("gone.assets", false));
    EXPECT_FALSE(IsOpen("gone.assets"));
}

TEST_F(PersistentManagerTest, PathsDifferingInCaseShareOneIndexAndKeepTheirFirstSpelling)
{
    // With true an unknown path is added, with false it is only looked up. That is why "level1"
    // answers -1 below, while "level0" finds the entry made here.
    const int index = m_Data->Manager().InsertPathName("Level0", true);
    EXPECT_EQ(index, m_Data->Manager().InsertPathName("LEVEL0", true));
    EXPECT_EQ(index, m_Data->Manager().InsertPathName("level0", false));
    EXPECT_EQ(-1, m_Data->Manager().InsertPathName("level1", false));
    EXPECT_EQ("Level0", m_Data->Manager().PathIDToPathName(index));
    EXPECT_EQ("Level0", m_Data->Manager().PathIDToFileIdentifier(index).pathName);
    // This index was never handed out, so it names no path.
    EXPECT_EQ("", m_Data->Manager().PathIDToPathName(index + 10));
}

TEST_F(PersistentManagerTest, PathRemapsKeepTheFirstTargetUntilRemoved)
{
    m_Data->Manager().SetPathRemap("library/vemta default resources", "/first/target");
    // The name differs from the first only in case, so it counts as the same one and the earlier
    // target stays.
    m_Data->Manager().SetPathRemap("Library/Vemta Default Resources", "/second/target");
    EXPECT_EQ("/first/target", m_Data->Manager().RemapToAbsolutePath("LIBRARY/vemta default resources"));
    // This call takes the remap away. The name is then looked for inside the data folder, like
    // another relative path.
    m_Data->Manager().SetPathRemap("library/vemta default resources", "");
    EXPECT_EQ(m_Data->File("library/vemta default resources"),
              m_Data->Manager().RemapToAbsolutePath("library/vemta default resources"));
    // An absolute path comes back unchanged and is not joined to the data folder.
    EXPECT_EQ("/absolute/path", m_Data->Manager().RemapToAbsolutePath("/absolute/path"));
}

TEST_F(PersistentManagerTest, BuiltinResourcesLoadThroughTheirRemappedNameWithAllHideFlags)
{
    TempFolder application;
    Template builtin(-1, 3, "builtin");
    SerializedFileWriter writer;
    writer.AddObject(builtin.object, 1);
    // The layout is built as a separate step so that the version can be changed before the bytes
    // are made.
    SerializedFileLayout layout;
    ASSERT_TRUE(writer.BuildLayout(layout));
    // An older format without an engine version passes only as the built-in resources file.
    layout.formatVersion = 6;
    ASSERT_TRUE(WriteFileBytes(application.File("vemta default resources"), WriteSerializedFileLayout(layout)));
    // The same bytes under an ordinary name. As this copy is refused further down, the name must
    // decide and not the contents.
    ASSERT_TRUE(WriteFileBytes(m_Data->File("copy"), WriteSerializedFileLayout(layout)));
    // The file lies outside the data folder and is reached only through this remap. The load below
    // spells the name in another case, which must still match.
    m_Data->Manager().SetPathRemap("library/vemta default resources", application.File("vemta default resources"));

    SerializedTestObject* object =
        Load(m_Data->Manager().GetInstanceIDFromPathAndFileID("Library/Vemta Default Resources", 1));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ("builtin", object->m_Text);
    EXPECT_EQ(0xFu, object->GetHideFlags());

    ScopedLogCapture log;
    EXPECT_EQ(nullptr, Load(m_Data->Manager().GetInstanceIDFromPathAndFileID("copy", 1)));
    EXPECT_TRUE(log.Contains("Invalid serialized file version"));
}

// Only the main data file may hold global managers. Elsewhere (a file on disk read on the main
// thread or the loading thread, a file delivered in memory even under the main data's name) the
// manager is refused once, with one error naming the file and the class, as the file opens: it is
// neither read, woken nor available, and a reference to it resolves to null.
TEST_F(PersistentManagerTest, GlobalManagersAreReadOnlyFromTheMainDataFile)
{
    enum Road
    {
        kMainThread,
        kLoadingThread,
        kInMemory,
    };
    struct Case
    {
        const char* path;
        Road road;
        bool refused;
    };
    // The second case shows that the main data's name is matched without regard to case, the last
    // that the name alone is not enough when the file comes from memory.
    const Case cases[] = {
        {"mainData", kMainThread, false},  {"MAINDATA", kLoadingThread, false}, {"level0", kMainThread, true},
        {"level0", kLoadingThread, true},  {"mainData", kInMemory, true},
    };

    // Object 1 refers to the manager, object 2.
    SerializedTestGlobalManager manager(&GetDefaultAllocator());
    manager.SetInstanceID(-300);
    Template holder(-301, 7, "holder");
    holder.object.m_Reference = &manager;
    SerializedFileWriter writer;
    writer.AddObject(holder.object, 1);
    writer.AddObject(manager, 2);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    // The manager is not wrapped in a Template, so its ID is set back by hand. This waits until
    // the bytes are written, because the holder's reference needs the ID.
    manager.SetInstanceID(0);
    // In-memory files are handed over as blocks of this fixed size. The test passes a single
    // block, so the file has to fit into it, which is checked before the copy.
    std::vector<std::uint8_t> block(MemoryCacherReadBlocks::kBlockSize, 0);
    ASSERT_LE(bytes.size(), block.size());
    memcpy(block.data(), bytes.data(), bytes.size());
    std::uint8_t* blocks[1] = {block.data()};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " road " << c.road);
        // The old folder and manager are destroyed before the new ones are made. A single reset
        // with the new pointer would build the second while the first still existed.
        m_Data.reset();
        m_Data.reset(new ScopedDataFolder);
        SerializedTestCallLog().clear();
        PersistentManager& persistent = m_Data->Manager();
        // A new capture for each case, so the message counts below belong to that case alone.
        ScopedLogCapture log;
        if (c.road == kInMemory)
        {
            persistent.Lock();
            ASSERT_TRUE(persistent.LoadExternalStream(c.path, blocks, 0, static_cast<std::uint32_t>(bytes.size())));
            persistent.Unlock();
        }
        else
        {
            ASSERT_TRUE(WriteFileBytes(m_Data->File(c.path), bytes));
        }
        // The whole file is read up front through the loading thread's entry point, called here on
        // the test's own thread. The objects have to be integrated before the lookups below.
        if (c.road == kLoadingThread)
        {
            EXPECT_EQ(PersistentManager::kLoadFileDone,
                      persistent.LoadFileCompletelyThreaded(c.path, nullptr, nullptr, -1, false));
            persistent.IntegrateAllThreadedObjects();
        }

        const int managerID = persistent.GetInstanceIDFromPathAndFileID(c.path, 2);
        SerializedTestObject* read = Load(persistent.GetInstanceIDFromPathAndFileID(c.path, 1));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(c.refused, read->m_Reference.Resolve() == nullptr);
        EXPECT_EQ(c.refused, Load<SerializedTestGlobalManager>(managerID) == nullptr);
        EXPECT_EQ(!c.refused, IsObjectAvailable(managerID));
        // The manager is asked for twice, through the holder's reference and directly, yet it may
        // wake only once. A refused manager must not wake at all.
        const std::string awake = "Awake manager " + std::to_string(managerID);
        EXPECT_EQ(c.refused ? 0 : 1, std::count(SerializedTestCallLog().begin(), SerializedTestCallLog().end(), awake));
        if (c.refused)
        {
            // The reference, the direct load and the availability query all run into the refusal,
            // but only one message may appear.
            ASSERT_EQ(1u, log.Count()) << log.ConsoleText();
            EXPECT_TRUE(log.HasError("The serialized file \"" + m_Data->File(c.path) +
                                     "\" holds a global manager (SerializedTestGlobalManager, object 2), which only "
                                     "the main data file may hold; it was not loaded."))
                << log.ConsoleText();
        }
        else
        {
            EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
        }
        // Done while this case's manager still exists, as the next turn begins by destroying it.
        DeleteAllSerializedTestObjects();
    }
}

TEST_F(PersistentManagerTest, ReferencesByFileNumberResolveThroughTheFilesExternalTable)
{
    Template target(-201, 5, "target");
    SerializedFileWriter writerB;
    writerB.AddObject(target.object, 1);
    ASSERT_TRUE(writerB.WriteToFile(m_Data->File("b.assets")));

    Template source(-101, 1, "source");
    SerializedFileWriter writerA;
    // Two references naming the same file, and numbers the table does not have.
    writerA.AddExternalReference("b.assets");
    // The spelling differs only in case, so file numbers 1 and 2 both lead to b.assets.
    writerA.AddExternalReference("B.assets");
    writerA.MapInstanceID(-1001, 1, 1);
    writerA.MapInstanceID(-1002, 2, 1);
    // The table has two entries, so file number 3 names no file.
    writerA.MapInstanceID(-1003, 3, 1);
    // File 2 exists, but local ID 0 stands for no object, so this reference is read as null.
    writerA.MapInstanceID(-1004, 2, 0);
    for (int id : {-1001, -1002, -1003, -1004})
        source.object.m_References.push_back(PPtr<Object>::FromInstanceID(id));
    writerA.AddObject(source.object, 1);
    ASSERT_TRUE(writerA.WriteToFile(m_Data->File("a.assets")));

    SerializedTestObject* object = Load(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1));
    ASSERT_NE(nullptr, object);
    const int targetID = m_Data->Manager().GetInstanceIDFromPathAndFileID("b.assets", 1);
    // Both spellings give the target's one ID. The two references that lead nowhere become 0 and
    // do not stop the object from loading.
    EXPECT_EQ(std::vector<int>({targetID, targetID, 0, 0}), Take(object).references);
    ASSERT_NE(nullptr, object->m_References[1].Resolve());
    EXPECT_EQ("target", static_cast<SerializedTestObject*>(object->m_References[1].Resolve())->m_Text);

}

TEST_F(PersistentManagerTest, ReferencesLeavingTheDataFolderAreRefused)
{
    TempFolder outside;
    // The relative cases climb out of the data folder and down into this one by name, so they name
    // the real file when both temporary folders share a parent.
    const std::string outsideName = GetLastPathNameComponent(outside.Path());
    Template bait(-301, 666, "outside");
    SerializedFileWriter writerOutside;
    // One writer produces all three copies, so they hold the same object and only their location
    // decides whether a reference is followed.
    writerOutside.AddObject(bait.object, 1);
    ASSERT_TRUE(writerOutside.WriteToFile(outside.File("outside.assets")));
    ASSERT_TRUE(CreateDirectory(m_Data->File("sub")));
    ASSERT_TRUE(writerOutside.WriteToFile(m_Data->File("sub/inside.assets")));
    ASSERT_TRUE(writerOutside.WriteToFile(m_Data->File("inside.assets")));

    struct Case
    {
        std::string name;
        bool followed;
    };
    // What counts is where the path ends, not how it is written. "sub/../../" enters sub, returns
    // to the data folder and then leaves it, so it is refused. An absolute path is followed when
    // it points inside.
    const Case cases[] = {
        {"../" + outsideName + "/outside.assets", false},
        {"sub/../../" + outsideName + "/outside.assets", false},
        {outside.File("outside.assets"), false},
        {"sub/inside.assets", true},
        {m_Data->File("inside.assets"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Template source(-101, 1, "source");
        source.object.m_Reference = PPtr<Object>::FromInstanceID(-1001);
        SerializedFileWriter writer;
        writer.MapInstanceID(-1001, writer.AddExternalReference(c.name), 1);
        writer.AddObject(source.object, 1);
        // Each turn writes a.assets anew under the same name. The clean-up at the end of the loop
        // is needed for this: otherwise the next load could answer with the object already in
        // memory or read from the file still open.
        ASSERT_TRUE(writer.WriteToFile(m_Data->File("a.assets")));

        ScopedLogCapture log;
        SerializedTestObject* object = Load(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1));
        ASSERT_NE(nullptr, object);
        Object* target = object->m_Reference.Resolve();
        if (c.followed)
        {
            ASSERT_NE(nullptr, target);
            EXPECT_EQ(666, static_cast<SerializedTestObject*>(target)->m_Value);
            EXPECT_EQ(0u, log.Count());
        }
        else
        {
            EXPECT_EQ(nullptr, target);
            // The refusal happens while the object is read: its reference already holds 0 and not
            // an ID that fails later.
            EXPECT_EQ(0, object->m_Reference.GetInstanceID());
            // The refused path was not given an index either, so nothing can open it by number.
            EXPECT_EQ(-1, m_Data->Manager().InsertPathName(c.name, false));
            EXPECT_TRUE(log.Contains("The serialized file \"a.assets\" refers to \"" + c.name +
                                     "\", which lies outside the data folder; references to it are ignored."));
        }
        DeleteAllSerializedTestObjects();
        m_Data->Manager().UnloadUnusedSerializedFiles();
    }

    // A path handed to the manager directly is held to the same rule.
    ScopedLogCapture log;
    const std::string escaping = "../" + outsideName + "/outside.assets";
    // Here no file refers to the path. The manager must refuse it at the load, with a message
    // worded for a direct request.
    EXPECT_EQ(nullptr, Load(m_Data->Manager().GetInstanceIDFromPathAndFileID(escaping, 1)));
    EXPECT_TRUE(log.Contains("The serialized file \"" + escaping + "\" lies outside the data folder and is not opened."));
}

TEST_F(PersistentManagerTest, FilesFromMemoryStayOpenUntilUnloadedAsStreams)
{
    Template streamed(-201, 42, "streamed");
    SerializedFileWriter writerB;
    writerB.AddObject(streamed.object, 1);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(writerB.WriteToBytes(bytes));
    // The file does not begin at the start of the block. The stream is described by a start and an
    // end offset, here 16 and 16 plus the file's size.
    const std::uint32_t start = 16;
    std::vector<std::uint8_t> block(MemoryCacherReadBlocks::kBlockSize, 0);
    memcpy(block.data() + start, bytes.data(), bytes.size());
    std::uint8_t* blocks[1] = {block.data()};

    Template source(-101, 1, "source");
    source.object.m_Reference = &streamed.object;
    SerializedFileWriter writerA;
    // No file of this name exists on disk. The reference can resolve only because a stream is
    // loaded under the same name.
    writerA.MapObjectsOf(writerB, writerA.AddExternalReference("BuildPlayer-level"));
    writerA.AddObject(source.object, 1);
    ASSERT_TRUE(writerA.WriteToFile(m_Data->File("a.assets")));

    m_Data->Manager().Lock();
    EXPECT_FALSE(m_Data->Manager().IsSerializedFileOpen("BuildPlayer-level"));
    ASSERT_TRUE(m_Data->Manager().LoadExternalStream("BuildPlayer-level", blocks, start,
                                              start + static_cast<std::uint32_t>(bytes.size())));
    EXPECT_TRUE(m_Data->Manager().IsSerializedFileOpen("BuildPlayer-level"));
    m_Data->Manager().Unlock();
    EXPECT_TRUE(m_Data->Manager().IsExternalStreamLoaded("BuildPlayer-level"));

    SerializedTestObject* object = Load(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1));
    ASSERT_NE(nullptr, object);
    Object* target = object->m_Reference.Resolve();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(42, static_cast<SerializedTestObject*>(target)->m_Value);

    ScopedLogCapture log;
    // Of the two open files only a.assets is closed. The stream is the one still counted as
    // loaded, since its bytes could not be fetched again from disk.
    m_Data->Manager().UnloadUnusedSerializedFiles();
    EXPECT_EQ("Unloading 1 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)\n",
              log.ConsoleText());
    EXPECT_TRUE(IsOpen("BuildPlayer-level"));

    // A stream is closed only by this call with its name, after which it counts neither as open
    // nor as loaded.
    m_Data->Manager().UnloadExternalStream("BuildPlayer-level");
    EXPECT_FALSE(IsOpen("BuildPlayer-level"));
    EXPECT_FALSE(m_Data->Manager().IsExternalStreamLoaded("BuildPlayer-level"));

    // A damaged stream is refused and leaves the slot closed.
    block[start + 8] = 0x7F;
    m_Data->Manager().Lock();
    // The same name was loaded and unloaded before, so this also shows that a failed load leaves
    // nothing of the earlier stream behind.
    EXPECT_FALSE(m_Data->Manager().LoadExternalStream("BuildPlayer-level", blocks, start,
                                               start + static_cast<std::uint32_t>(bytes.size())));
    EXPECT_FALSE(m_Data->Manager().IsSerializedFileOpen("BuildPlayer-level"));
    m_Data->Manager().Unlock();
    EXPECT_FALSE(m_Data->Manager().IsExternalStreamLoaded("BuildPlayer-level"));
}

TEST_F(PersistentManagerTest, ResourceImagesOutliveTheirFileWhileObjectsViewThem)
{
    SerializedFileWriter writer;
    std::vector<std::uint8_t> body(8, 0);
    // The body is two numbers, a size and an offset into the image. 4 and 8 pick out the image's
    // bytes 8 to 11.
    const std::int32_t riSize = 4, riOffset = 8;
    memcpy(body.data(), &riSize, 4);
    memcpy(body.data() + 4, &riOffset, 4);
    writer.AddObjectBytes(1, SerializedTestImageObject::kClassID, body);
    ASSERT_TRUE(writer.WriteToFile(m_Data->File("a.assets")));
    // Byte i holds 0xA0 + i, so a view at the wrong offset shows at once. The right one reads 0xA8
    // to 0xAB.
    std::vector<std::uint8_t> image(16);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(0xA0 + i);
    ASSERT_TRUE(WriteFileBytes(m_Data->File("a.assets.resourceImage"), image));

    SerializedFile* file = m_Data->Manager().GetSerializedFileByPath("a.assets");
    ASSERT_NE(nullptr, file);
    // Only one image file was written beside a.assets, so the other two images must be null.
    EXPECT_EQ(nullptr, file->GetResourceImages().gpuImage);
    ASSERT_NE(nullptr, file->GetResourceImages().image);
    EXPECT_EQ(16u, file->GetResourceImages().image->GetLength());
    EXPECT_EQ(nullptr, file->GetResourceImages().streamingImage);

    SerializedTestImageObject* object = static_cast<SerializedTestImageObject*>(
        LoadObjectByInstanceID(m_Data->Manager().GetInstanceIDFromPathAndFileID("a.assets", 1)));
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(4u, object->m_Data.size());
    // The object points into the image and has no copy of its own, so the image must live as long
    // as the object does.
    EXPECT_FALSE(object->m_Data.owns_data());

    // The file closes even though the object is still alive. The pointer taken from the manager
    // above is not used after this call.
    m_Data->Manager().UnloadUnusedSerializedFiles();
    EXPECT_FALSE(IsOpen("a.assets"));
    // The image is still there for the view (AddressSanitizer checks the reads).
    EXPECT_EQ(std::vector<std::uint8_t>({0xA8, 0xA9, 0xAA, 0xAB}),
              std::vector<std::uint8_t>(object->m_Data.begin(), object->m_Data.end()));
}
} // namespace
