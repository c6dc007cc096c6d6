/*
 * Writes small serialized files, opens them through SerializedFile and checks what is accepted,
 * what is refused and with which log message. Many tests take the layout from TwoObjectLayout,
 * change a field of it, turn it into bytes with WriteSerializedFileLayout and pass them to Open,
 * which stores them in a temporary folder first. Damage goes in at two stages: into the layout,
 * before the writer computes the header, or into the finished bytes. Other tests give the writer
 * raw bodies built by Words, to reach the reading of a single object. Objects made by ReadObject
 * can be found by instance ID from anywhere, so the fixture deletes them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileLayout.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
const std::uint32_t kBlockSize = 16384;

class SerializedFileTest : public ::testing::Test
{
protected:
    // Runs before each test, so the class registration has to tolerate being repeated. The call
    // log outlives a test and is emptied here to keep one test's calls out of the next.
    void SetUp() override
    {
        RegisterSerializedFileTestClasses();
        SerializedTestCallLog().clear();
    }
    // The tests reuse the instance IDs 1002 and 1004; an object left behind would still be found
    // under its ID by the next test.
    void TearDown() override { DeleteAllSerializedTestObjects(); }

    // Two objects (path IDs 1 and 2) referring to each other and to an object of another file.
    SerializedFileLayout TwoObjectLayout()
    {
        SerializedTestObject first(&GetDefaultAllocator());
        SerializedTestObject second(&GetDefaultAllocator());
        // Made-up IDs, set before the reference to second is taken below, because references are
        // stored by instance ID. The writer turns them into path IDs: -102 becomes path ID 2.
        first.SetInstanceID(-100);
        second.SetInstanceID(-102);
        first.m_Value = 7;
        first.m_Text = "first";
        first.m_Reference = &second;
        second.m_Value = 9;
        second.m_References.push_back(PPtr<Object>::FromInstanceID(-104));

        SerializedFileWriter writer;
        const int other = writer.AddExternalReference("other.assets");
        // No object here has the ID -104. The mapping sends it to path ID 5 of other.assets, so
        // the second object's list holds a reference that leaves the file.
        writer.MapInstanceID(-104, other, 5);
        writer.AddObject(first, 1);
        writer.AddObject(second, 2);
        SerializedFileLayout layout;
        // A fatal ASSERT returns without a value and does not compile in a function that returns a
        // layout, hence EXPECT here and in Open.
        EXPECT_TRUE(writer.BuildLayout(layout));
        // The layout is built by now, so the made-up IDs can go; both objects are destroyed with
        // ID 0 when the function returns.
        first.SetInstanceID(0);
        second.SetInstanceID(0);
        return layout;
    }

    // Each call writes the same path. A loop therefore keeps its SerializedFile inside the loop
    // body, where it is destroyed before the next round replaces the file under it.
    bool Open(const std::vector<std::uint8_t>& bytes, SerializedFile& file, std::uint32_t options = 0)
    {
        const std::string path = m_Folder.File("file.assets");
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return file.OpenFromFile(path, ResourceImageSet(), kBlockSize, 2, options);
    }

    TempFolder m_Folder;
};

// The metadata is the last part of the file, so it starts at the file size (second header word)
// minus the metadata size (first header word). With a file of 200 bytes and 80 bytes of metadata
// the result is 120. The bytes must hold at least the first 8 bytes of an intact header.
std::uint32_t MetadataOffset(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t words[2];
    memcpy(words, bytes.data(), 8);
    ConvertBigEndianInPlace(words[0]);
    ConvertBigEndianInPlace(words[1]);
    return words[1] - words[0];
}

// Copies with memcpy because the offset need not be a multiple of 4; the object count, for one,
// sits 21 bytes into the metadata. The caller makes sure that offset + 4 stays within the bytes.
void PatchLittleEndianWord(std::vector<std::uint8_t>& bytes, size_t offset, std::int32_t value)
{
    ConvertLittleEndianInPlace(value);
    memcpy(bytes.data() + offset, &value, 4);
}

// Metadata of a version-8 file: endianness (1), "3.3.0f4" (8), platform (4), type-tree flag (4),
// wide flag (4), then the object count.
const size_t kObjectCountInMetadata = 21;
// Bytes of one object table entry when path IDs are not wide. Two entries after the count put the
// external reference count at 21 + 4 + 2 * 20 = 65 bytes into the metadata.
const size_t kEntrySize = 20;

// One kind of damage and a part of the message it must cause. changeLayout runs before the file is
// written, so the sizes in the header still match; changeBytes runs on the finished bytes and can
// make the header itself wrong.
struct RejectedCase
{
    const char* name;
    std::function<void(SerializedFileLayout&)> changeLayout;
    std::function<void(std::vector<std::uint8_t>&)> changeBytes;
    const char* message;
};

TEST_F(SerializedFileTest, HeaderAndMetadataChecksRefuseDamagedFilesWithTheirMessage)
{
    auto none = [](SerializedFileLayout&) {};
    auto same = [](std::vector<std::uint8_t>&) {};
    // The header words patched below are big-endian: metadata size at byte 0, file size at byte 4,
    // format version at byte 8. Eleven bytes thus cut off the last byte of the version. The file
    // size is wrong by one in both directions because it has to match exactly.
    const RejectedCase cases[] = {
        {"eleven-byte file", none, [](std::vector<std::uint8_t>& b) { b.resize(11); }, "shorter than its header"},
        {"file size one more", none, [](std::vector<std::uint8_t>& b) { PatchBigEndianWord(b, 4, b.size() + 1); },
         "its header gives"},
        {"file size one less", none, [](std::vector<std::uint8_t>& b) { PatchBigEndianWord(b, 4, b.size() - 1); },
         "its header gives"},
        {"metadata size all ones", none, [](std::vector<std::uint8_t>& b) { PatchBigEndianWord(b, 0, 0xFFFFFFFF); },
         "its metadata size is invalid"},
        {"metadata larger than the file", none,
         [](std::vector<std::uint8_t>& b) { PatchBigEndianWord(b, 0, b.size() + 1); }, "metadata is larger than the file"},
        {"format version 1", none, [](std::vector<std::uint8_t>& b) { PatchBigEndianWord(b, 8, 1); },
         "format version 1 is not supported"},
        {"format version 9", none, [](std::vector<std::uint8_t>& b) { PatchBigEndianWord(b, 8, 9); },
         "format version 9 is not supported"},
        {"byte order mark 2", [](SerializedFileLayout& l) { l.endianness = 2; }, same, "byte order mark 2 is unknown"},
        {"other byte order", [](SerializedFileLayout& l) { l.endianness = 1; }, same,
         "was written in the other byte order"},
        {"other build target", [](SerializedFileLayout& l) { l.targetPlatform = 5; }, same,
         "The file can not be loaded because it was created for another build target that is not compatible with this "
         "platform.\nPlease make sure to build asset bundles using the build target platform that it is used by."},
        {"type trees", [](SerializedFileLayout& l) { l.typeTreeFlag = 1; }, same, "contains type trees"},
        {"engine version with a blank", [](SerializedFileLayout& l) { l.engineVersion = "3.3.0f4 "; }, same,
         "Expected version: 3.3.0f4. Actual version: 3.3.0f4 ."},
        {"entry one byte past the metadata",
         [](SerializedFileLayout& l) {
             // The last body ends where the metadata starts, so one byte more already reaches into
             // the metadata.
             l.objects.back().byteSize = static_cast<std::int32_t>(l.objects.back().body.size()) + 1;
         },
         same, "object 2 lies outside the object data"},
        {"negative byte start", [](SerializedFileLayout& l) { l.objects[0].byteStart = -4; }, same,
         "object 1 lies outside the object data"},
        {"negative byte size", [](SerializedFileLayout& l) { l.objects[0].byteSize = -1; }, same,
         "object 1 lies outside the object data"},
        {"range that overflows",
         [](SerializedFileLayout& l) {
             // Both values are positive, but their sum 0x80000010 does not fit a signed 32-bit
             // integer. A check that adds them in 32 bits could see a negative end and let the
             // range through.
             l.objects[0].byteStart = 0x7FFFFFF0;
             l.objects[0].byteSize = 0x20;
         },
         same, "object 1 lies outside the object data"},
        {"descending path IDs", [](SerializedFileLayout& l) { std::swap(l.objects[0], l.objects[1]); }, same,
         "not in ascending path ID order at object 1"},
        {"repeated path ID", [](SerializedFileLayout& l) { l.objects[1].pathID = 1; }, same,
         "not in ascending path ID order at object 1"},
        {"object count beyond the metadata", none,
         [](std::vector<std::uint8_t>& b) {
             // The largest signed count. Multiplied by the entry size it overflows 32 bits, so the
             // check must not rely on such a product.
             PatchLittleEndianWord(b, MetadataOffset(b) + kObjectCountInMetadata, 0x7FFFFFFF);
         },
         "object count 2147483647 does not fit"},
        {"negative object count", none,
         [](std::vector<std::uint8_t>& b) { PatchLittleEndianWord(b, MetadataOffset(b) + kObjectCountInMetadata, -1); },
         "object count -1 does not fit"},
        {"external count beyond the metadata", none,
         [](std::vector<std::uint8_t>& b) {
             // Skips the object count and both entries to land on the external reference count.
             // 0x10000000 is the 268435456 of the message.
             PatchLittleEndianWord(b, MetadataOffset(b) + kObjectCountInMetadata + 4 + 2 * kEntrySize, 0x10000000);
         },
         "external reference count 268435456 does not fit"},
        {"metadata cut short", none,
         [](std::vector<std::uint8_t>& b) {
             // Has to be taken before the resize, since it is worked out from the intact size and
             // header.
             const std::uint32_t metadataSize = static_cast<std::uint32_t>(b.size()) - MetadataOffset(b);
             // Cut inside the object count.
             const std::uint32_t cut = metadataSize - (kObjectCountInMetadata + 2);
             // Leaves 21 + 2 = 23 bytes of metadata, so only two of the object count's four bytes
             // remain. With 80 bytes of metadata in a file of 200, the cut is 57 and the file
             // shrinks to 143.
             b.resize(b.size() - cut);
             // Both sizes shrink by the same cut, so the metadata offset stays the same and the
             // header checks still pass. Without this the file would be refused for its size
             // before the metadata is read.
             PatchBigEndianWord(b, 0, metadataSize - cut);
             PatchBigEndianWord(b, 4, b.size());
         },
         "its metadata ends early"},
    };

    for (const RejectedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's damage does not carry over to the next.
        SerializedFileLayout layout = TwoObjectLayout();
        c.changeLayout(layout);
        std::vector<std::uint8_t> bytes = WriteSerializedFileLayout(layout);
        c.changeBytes(bytes);

        // Capturing starts after the file is built, so the count below covers opening alone.
        ScopedLogCapture log;
        SerializedFile file;
        EXPECT_FALSE(Open(bytes, file));
        // Exactly one message: the first failed check ends the opening, without further errors
        // that follow from it.
        EXPECT_EQ(1u, log.Count());
        EXPECT_TRUE(log.Contains(c.message)) << (log.Count() ? log.Entries()[0].message : std::string("no message"));
    }
}

TEST_F(SerializedFileTest, DamagedFileMessagesNameTheFile)
{
    SerializedFileLayout layout = TwoObjectLayout();
    // Any damage would do here; descending path IDs are refused with a message that starts with
    // the file's path.
    std::swap(layout.objects[0], layout.objects[1]);
    ScopedLogCapture log;
    SerializedFile file;
    EXPECT_FALSE(Open(WriteSerializedFileLayout(layout), file));
    EXPECT_TRUE(log.Contains("The serialized file \"" + m_Folder.File("file.assets") + "\" is damaged"));
}

TEST_F(SerializedFileTest, ReadsTheTablesOfAValidFile)
{
    SerializedFileLayout layout = TwoObjectLayout();
    layout.userInformation = "built by the tests";
    ScopedLogCapture log;
    SerializedFile file;
    ASSERT_TRUE(Open(WriteSerializedFileLayout(layout), file));
    EXPECT_EQ(0u, log.Count());

    EXPECT_EQ(8, file.GetFormatVersion());
    EXPECT_EQ("3.3.0f4", file.GetEngineVersion());
    EXPECT_EQ(9, file.GetTargetPlatform());
    EXPECT_EQ("built by the tests", file.GetUserInformation());
    EXPECT_FALSE(file.IsSwapped());
    EXPECT_FALSE(file.IsMemoryBacked());
    EXPECT_EQ(m_Folder.File("file.assets"), file.GetPath());
    ASSERT_EQ(2u, file.GetObjectTable().size());
    const SerializedObjectEntry& second = file.GetObjectTable()[1];
    EXPECT_EQ(2, second.pathID);
    // Bodies start on multiples of 4 even though the first object's text, "first", has five
    // characters.
    EXPECT_EQ(0, second.byteStart % 4);
    // The last body ends exactly where the metadata starts.
    EXPECT_EQ(MetadataOffset(WriteSerializedFileLayout(layout)), static_cast<std::uint32_t>(second.byteStart + second.byteSize));
    EXPECT_EQ(SerializedTestObject::kClassID, second.classID);
    ASSERT_EQ(1u, file.GetExternalReferences().size());
    EXPECT_EQ("other.assets", file.GetExternalReferences()[0].pathName);
    EXPECT_EQ(2, file.GetLastObjectID());
    EXPECT_TRUE(file.HasObject(1));
    EXPECT_FALSE(file.HasObject(3));
    EXPECT_EQ(SerializedTestObject::kClassID, file.GetObjectClassID(1));
}

// One format version with its open options, with or without objects in the table, and whether the
// file must open.
struct VersionCase
{
    std::uint32_t version;
    std::uint32_t options;
    bool withObjects;
    bool accepted;
};

TEST_F(SerializedFileTest, OlderFormatVersionsLoadOnlyWhereTheVersionCheckAllows)
{
    // Versions before 7 have no engine version: with objects they pass only as built-in resources.
    const VersionCase cases[] = {
        {0, 0, false, true},
        {2, 0, false, true},
        {2, 0, true, false},
        {2, kLoadingFromBuiltinResources, true, true},
        {6, 0, true, false},
        {6, kLoadingFromBuiltinResources, true, true},
        {7, 0, true, true},
    };
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " options " << c.options);
        SerializedFileLayout layout = TwoObjectLayout();
        layout.formatVersion = c.version;
        // An empty table makes the difference for old versions: version 2 opens without objects
        // and is refused with two of them, unless it is opened as built-in resources.
        if (!c.withObjects)
            layout.objects.clear();
        ScopedLogCapture log;
        SerializedFile file;
        EXPECT_EQ(c.accepted, Open(WriteSerializedFileLayout(layout), file, c.options));
        if (!c.accepted)
        {
            // The actual version is empty in the message, because such a file stores none.
            EXPECT_TRUE(log.Contains("Invalid serialized file version. File: \"" + m_Folder.File("file.assets") +
                                     "\". Expected version: 3.3.0f4. Actual version: ."));
        }
    }
}

// The GUID and type come in with version 5 and the asset path with version 6. Fields that a
// version lacks must read as zero or empty, although the layout has them set.
TEST_F(SerializedFileTest, ExternalReferencesCarryTheFieldsTheirVersionHas)
{
    struct Case
    {
        std::uint32_t version;
        bool hasGuidAndType;
        bool hasAssetPath;
    };
    const Case cases[] = {{4, false, false}, {5, true, false}, {6, true, true}, {8, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        SerializedFileLayout layout;
        layout.formatVersion = c.version;
        ExternalFileReference reference;
        reference.pathName = "sharedassets0.assets";
        reference.assetPath = "Assets/thing";
        reference.type = 3;
        reference.guid[0] = 0x01020304;
        reference.guid[3] = 0xA0B0C0D0;
        layout.externalReferences.push_back(reference);
        // The same reference twice, and the second one is compared: if the first were read with a
        // wrong number of fields, the second would start at the wrong byte.
        layout.externalReferences.push_back(reference);
        layout.userInformation = "info";

        SerializedFile file;
        ASSERT_TRUE(Open(WriteSerializedFileLayout(layout), file));
        ASSERT_EQ(2u, file.GetExternalReferences().size());
        const ExternalFileReference& read = file.GetExternalReferences()[1];
        EXPECT_EQ("sharedassets0.assets", read.pathName);
        EXPECT_EQ(c.hasAssetPath ? "Assets/thing" : "", read.assetPath);
        EXPECT_EQ(c.hasGuidAndType ? 3 : 0, read.type);
        EXPECT_EQ(c.hasGuidAndType ? 0x01020304u : 0u, read.guid[0]);
        EXPECT_EQ(c.hasGuidAndType ? 0xA0B0C0D0u : 0u, read.guid[3]);
        // The user information follows the external references, so it also shows that the whole
        // table was read to its proper end.
        EXPECT_EQ(c.version >= 5 ? "info" : "", file.GetUserInformation());
    }
}

TEST_F(SerializedFileTest, WidePathIDsKeepTheirLowWord)
{
    SerializedFileLayout layout = TwoObjectLayout();
    layout.widePathIDs = 1;
    // The 64-bit value 0x100000005 has the low word 5, and that is the ID the table keeps. The
    // cast comes first because shifting a 32-bit 1 by 32 is undefined.
    layout.objects[1].pathID = (std::int64_t(1) << 32) + 5;
    SerializedFile file;
    ASSERT_TRUE(Open(WriteSerializedFileLayout(layout), file));
    EXPECT_EQ(5, file.GetObjectTable()[1].pathID);
    EXPECT_TRUE(file.HasObject(5));
}

TEST_F(SerializedFileTest, ReadsObjectsIntoNewAndExistingObjects)
{
    SerializedFile file;
    ASSERT_TRUE(Open(WriteSerializedFileLayout(TwoObjectLayout()), file));

    Object* object = nullptr;
    // Starts as true so that the check below proves that ReadObject writes false.
    bool changed = true;
    ScopedLogCapture log;
    ASSERT_TRUE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, &changed, &object));
    ASSERT_NE(nullptr, object);
    EXPECT_FALSE(changed);
    EXPECT_EQ(object, FindLoadedObject(1002));
    EXPECT_TRUE(object->IsPersistent());
    SerializedTestObject& first = static_cast<SerializedTestObject&>(*object);
    EXPECT_EQ(7, first.m_Value);
    EXPECT_EQ("first", first.m_Text);

    // Reading again into the same object restores the stored state.
    first.m_Value = 100;
    first.m_Text = "changed";
    // object still points to the first result here, and the call must fill that same object rather
    // than make another for ID 1002.
    ASSERT_TRUE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, &changed, &object));
    EXPECT_EQ(&first, object);
    EXPECT_EQ(7, first.m_Value);
    EXPECT_EQ("first", first.m_Text);
    EXPECT_EQ(0u, log.Count());

    // Absent path IDs produce nothing.
    Object* absent = nullptr;
    EXPECT_FALSE(file.ReadObject(3, 1004, Object::kCreateObjectDefault, true, &changed, &absent));
    EXPECT_EQ(nullptr, absent);
}

TEST_F(SerializedFileTest, BuiltinResourcesGetAllHideFlags)
{
    SerializedFile file;
    // The option is given on opening and takes effect on reading, so the file has to keep it until
    // ReadObject. The null pointer shows that the changed flag is optional.
    ASSERT_TRUE(Open(WriteSerializedFileLayout(TwoObjectLayout()), file, kLoadingFromBuiltinResources));
    Object* object = nullptr;
    ASSERT_TRUE(file.ReadObject(2, 1002, Object::kCreateObjectDefault, true, nullptr, &object));
    EXPECT_EQ(0xFu, object->GetHideFlags());
}

TEST_F(SerializedFileTest, AnUnproducibleClassIsLoggedAndNothingIsMade)
{
    SerializedFileWriter writer;
    // The class ID is checked only when the object is read: the file itself opens, and ReadObject
    // is what fails.
    writer.AddObjectBytes(1, kUnregisteredTestClassID, std::vector<std::uint8_t>(8, 0));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    SerializedFile file;
    ASSERT_TRUE(Open(bytes, file));
    ScopedLogCapture log;
    Object* object = nullptr;
    EXPECT_FALSE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, nullptr, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_TRUE(log.Contains("Could not produce class with ID 165"));
}

// Body of a SerializedTestObject: value, text, reference, list count and list.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t word : words)
    {
        // A copy, because the elements of an initializer list are const and the conversion works
        // in place. Words({1, 100, 0}) gives 12 bytes, with 100 in bytes 4 to 7.
        std::int32_t little = word;
        ConvertLittleEndianInPlace(little);
        const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(&little);
        bytes.insert(bytes.end(), p, p + 4);
    }
    return bytes;
}

TEST_F(SerializedFileTest, AnObjectWhoseDataRunsOutOfItsRangeIsRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> body;
    };
    // A complete body has five words: value, text length, two for the reference and the list
    // count. In the first case the text claims 100 bytes with only 4 left. The two list cases stop
    // at the count, which must be checked before the list is sized by it. {1} ends after the
    // value.
    const Case cases[] = {
        {"string longer than the body", Words({1, 100, 0})},
        {"negative list count", Words({1, 0, 0, 0, -1})},
        {"huge list count", Words({1, 0, 0, 0, 0x7FFFFFFF})},
        {"body shorter than its fields", Words({1})},
        {"empty body", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriter writer;
        writer.AddObjectBytes(1, SerializedTestObject::kClassID, c.body);
        // A healthy neighbour right behind the damaged body.
        writer.AddObjectBytes(2, SerializedTestObject::kClassID, Words({5, 0, 0, 0, 0}));
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        SerializedFile file;
        ASSERT_TRUE(Open(bytes, file));

        ScopedLogCapture log;
        Object* object = nullptr;
        EXPECT_FALSE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, nullptr, &object));
        EXPECT_EQ(nullptr, object);
        // The object must be gone from the registry as well, not just missing from the result;
        // otherwise a half-read object could be found by its ID.
        EXPECT_EQ(nullptr, FindLoadedObject(1002));
        EXPECT_TRUE(log.Contains("is corrupted! Remove it and launch vemta again!"));
        EXPECT_TRUE(log.Contains("The object 1 of the serialized file \"" + m_Folder.File("file.assets") +
                                 "\" is damaged and was not loaded."));

        Object* neighbour = nullptr;
        // Reading on after the failure shows that one damaged object leaves the file usable and
        // that the neighbour's bytes were not consumed.
        EXPECT_TRUE(file.ReadObject(2, 1004, Object::kCreateObjectDefault, true, nullptr, &neighbour));
        ASSERT_NE(nullptr, neighbour);
        EXPECT_EQ(5, static_cast<SerializedTestObject*>(neighbour)->m_Value);
        // The next case reads under the ID 1004 again, so this neighbour has to go before the loop
        // continues.
        DeleteAllSerializedTestObjects();
    }
}

TEST_F(SerializedFileTest, ABodyLongerThanItsFieldsIsReportedAndKept)
{
    SerializedFileWriter writer;
    // Six words where the fields take five: 20 of the 24 bytes are read and 4 remain. Unlike a
    // body that is too short, this one has given each field a value, so the object is kept and
    // only the mismatch is logged.
    std::vector<std::uint8_t> body = Words({5, 0, 0, 0, 0, 0});
    writer.AddObjectBytes(1, SerializedTestObject::kClassID, body);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    SerializedFile file;
    ASSERT_TRUE(Open(bytes, file));

    ScopedLogCapture log;
    Object* object = nullptr;
    EXPECT_TRUE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, nullptr, &object));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(5, static_cast<SerializedTestObject*>(object)->m_Value);
    EXPECT_TRUE(log.Contains("position - byteStart != info.byteSize"));
}

TEST_F(SerializedFileTest, DestroyedEntriesAreSkippedAndMarkingKeepsTheTableSorted)
{
    SerializedFileLayout layout = TwoObjectLayout();
    // The entry stays in the table with its flag set; lookups, listing and reading treat it as
    // absent.
    layout.objects[0].destroyed = 1;
    SerializedFileLayout::ObjectEntry unknown;
    unknown.pathID = 4;
    unknown.classID = kUnregisteredTestClassID;
    // Appended last because path IDs must ascend: 1, 2, 4. The gap at 3 is used further down.
    layout.objects.push_back(unknown);
    SerializedFile file;
    ASSERT_TRUE(Open(WriteSerializedFileLayout(layout), file));

    std::vector<std::int32_t> ids;
    file.ListObjectIDs(ids);
    // 1 is left out as destroyed and 4 because its class is not registered.
    EXPECT_EQ(std::vector<std::int32_t>({2}), ids);
    EXPECT_FALSE(file.HasObject(1));
    Object* object = nullptr;
    EXPECT_FALSE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, nullptr, &object));
    EXPECT_EQ(nullptr, object);

    EXPECT_TRUE(file.MarkObjectDestroyed(2));
    EXPECT_FALSE(file.HasObject(2));
    // Returns false because the table has no 3, yet it adds a destroyed entry for it, placed
    // between 2 and 4 so that the order holds.
    EXPECT_FALSE(file.MarkObjectDestroyed(3));
    std::vector<std::int32_t> order;
    for (const SerializedObjectEntry& entry : file.GetObjectTable())
        order.push_back(entry.pathID);
    EXPECT_EQ(std::vector<std::int32_t>({1, 2, 3, 4}), order);
    EXPECT_FALSE(file.HasObject(3));
    // The last entry counts even though its class can not be produced. A file that was never
    // opened gives 0.
    EXPECT_EQ(4, file.GetLastObjectID());

    SerializedFile empty;
    EXPECT_EQ(0, empty.GetLastObjectID());
}

TEST_F(SerializedFileTest, FilesInMemoryBlocksStartAtTheirContainerOffset)
{
    std::vector<std::uint8_t> bytes = WriteSerializedFileLayout(TwoObjectLayout());
    const std::uint32_t start = 8;
    // The filler differs from zero, so a read that ignores the container offset meets 0xEE bytes
    // instead of a plausible header. The block is declared before the file and therefore outlives
    // it.
    std::vector<std::uint8_t> block(MemoryCacherReadBlocks::kBlockSize, 0xEE);
    memcpy(block.data() + start, bytes.data(), bytes.size());
    std::uint8_t* blocks[1] = {block.data()};

    SerializedFile file;
    // The length counts from the start of the block, not of the file: 8 bytes of offset plus the
    // file's size.
    ASSERT_TRUE(file.OpenFromMemory("level3", blocks, start + static_cast<std::uint32_t>(bytes.size()), start, 256));
    EXPECT_TRUE(file.IsMemoryBacked());
    EXPECT_EQ("none", file.GetPath());
    Object* object = nullptr;
    ASSERT_TRUE(file.ReadObject(1, 1002, Object::kCreateObjectDefault, true, nullptr, &object));
    EXPECT_EQ("first", static_cast<SerializedTestObject*>(object)->m_Text);

    // The data's length must be exactly the container offset plus the file size.
    SerializedFile longer;
    ScopedLogCapture log;
    EXPECT_FALSE(longer.OpenFromMemory("level3", blocks, start + static_cast<std::uint32_t>(bytes.size()) + 1, start, 256));
}
} // namespace
