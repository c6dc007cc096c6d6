/*
 * Tests the serialized file writer in three ways: the exact bytes of a hand-built layout, files
 * written from live objects or from a JSON description and then read back, and the painted images
 * of the built-in GUI skin. For the round trips, DescribedObject's Transfer fixes the field order
 * for both directions. WriterTest registers that class, saves the bytes to a temporary file and
 * opens it for its object table, while ReadBody decodes single bodies from the same bytes in
 * memory. NumberedFileForms turns references into plain numbers, so they are compared without
 * loading their targets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/BuiltinGUISkin.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileLayout.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tests/Support/TempFolder.h"

// Fields of every kind the binary encoding has.
struct DescribedPoint
{
    float x = 0;
    float y = 0;
    static const char* GetTypeString() { return "DescribedPoint"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// The descriptions and AddObjectBytes below repeat class ID 160 as a literal, so a change here
// must be made there too, within the limit of 200 that RegisterWriterTestClasses sets.
class DescribedObject : public Object
{
    REGISTER_DERIVED_CLASS(DescribedObject, Object, 160)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit DescribedObject(BaseAllocator* allocator) : Object(allocator) {}
    // These values differ from the member initializers, so a test can tell a default that
    // travelled through the file from a freshly constructed object: m_Float is 0 after
    // construction and 1.5 only once Reset has run or the value was read.
    void Reset() override
    {
        m_Float = 1.5f;
        m_Name = "default name";
        m_Numbers = {1, 2, 3};
    }

    float m_Float = 0;
    bool m_Flag = false;
    std::uint8_t m_Byte = 0;
    std::int16_t m_Short = 0;
    std::string m_Name;
    std::vector<std::int32_t> m_Numbers;
    std::vector<std::string> m_Names;
    std::map<std::int32_t, std::string> m_Table;
    DescribedPoint m_Point;
    PPtr<Object> m_Target;
    std::vector<PPtr<Object>> m_Targets;
    std::vector<std::uint8_t> m_Bytes;
    std::vector<std::uint8_t> m_Blob;
};

IMPLEMENT_CLASS(DescribedObject)
DECLARE_REGISTER_CLASS(DescribedObject);

// The order of the calls is the order of the bytes, and the names are the keys used in
// descriptions and error messages.
template <class TransferFunction>
void DescribedObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Float, "m_Float");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Transfer(m_Byte, "m_Byte");
    // After the 4-byte float, the flag and the byte end at 6, so this pads to 8. The short then
    // ends at 10, and the next Align pads to 12, where the name begins.
    transfer.Align();
    transfer.Transfer(m_Short, "m_Short");
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Table, "m_Table");
    transfer.Transfer(m_Point, "m_Point");
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Targets, "m_Targets");
    transfer.Transfer(m_Bytes, "m_Bytes");
    // The size has to travel before the bytes: when reading, it arrives from the file and the
    // vector is resized before data() is taken; when writing, it is the current length.
    std::uint32_t size = static_cast<std::uint32_t>(m_Blob.size());
    transfer.TransferUntypedBlockSize(size, "m_Blob");
    if (transfer.IsReading())
        m_Blob.resize(size);
    transfer.TransferUntypedBlockBytes(size, m_Blob.data());
}
IMPLEMENT_OBJECT_SERIALIZE(DescribedObject)

namespace
{
// The class registry is shared by the whole process while SetUp runs before each test of the
// fixture, so the static flag lets registration happen once. The calls keep an order: the ID
// limit, then the class, then the initialization of the registry.
void RegisterWriterTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Object::SetMaxClassID(200);
    RegisterClass_DescribedObject();
    Object::InitializeClassRegistry();
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

TEST(SerializedFileLayoutTest, LaysOutHeaderBodiesAndMetadataByteForByte)
{
    SerializedFileLayout layout;
    SerializedFileLayout::ObjectEntry first;
    first.pathID = 1;
    first.classID = 4;
    first.body = Bytes({0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
    SerializedFileLayout::ObjectEntry second;
    second.pathID = 3;
    second.classID = 0x102;
    second.typeID = 7;
    second.body = Bytes({0x11});
    layout.objects = {first, second};
    ExternalFileReference reference;
    reference.pathName = "b";
    reference.guid[0] = 0x01020304;
    layout.externalReferences.push_back(reference);
    layout.userInformation = "u";

    // The sizes add up as 12 for the header, 9 for the bodies (5, then 3 of padding, then 1) and
    // 94 for the metadata, 115 in all. Entry starts count from the beginning of the file: 12 for
    // the first body, and 12 + 5 = 17 rounded up to 20 for the second. The last body gets no
    // padding.
    const std::vector<std::uint8_t> expected = Bytes({
        // Header, big-endian: metadata size 94, file size 115, version 8.
        0, 0, 0, 94, 0, 0, 0, 115, 0, 0, 0, 8,
        // Bodies; the second starts at the next multiple of 4.
        0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0, 0, 0, 0x11,
        // Metadata, little-endian: byte order, engine version, platform, type trees, wide IDs.
        0, '3', '.', '3', '.', '0', 'f', '4', 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // Two entries: path ID, start, size, type ID, class ID (2 bytes), destroyed (2 bytes).
        2, 0, 0, 0,
        1, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0,
        3, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0x02, 0x01, 0, 0,
        // One external: asset path, GUID words, type, path name; then the user information.
        1, 0, 0, 0,
        0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'b', 0,
        'u', 0,
    });
    EXPECT_EQ(expected, WriteSerializedFileLayout(layout));
}

// Reads one body of a written file with references mapped to fileID * 1000 + pathID.
class NumberedFileForms : public FileFormIDConverter
{
public:
    // Packs both halves into one number: file ID 1 with path ID 17 gives 1017, and file ID 0, the
    // file itself, gives just the path ID. Pairs stay distinct as long as path IDs are below 1000.
    // A path ID of 0 is the null reference whatever the file ID.
    int FileIDPathIDToInstanceID(int fileID, int pathID) override { return pathID == 0 ? 0 : fileID * 1000 + pathID; }
    void InstanceIDToFileIDPathID(int, int& fileID, int& pathID) override { fileID = pathID = 0; }
};

// Decodes the body at the range its table entry gives, without loading the file's objects. Finish
// has to come out at the end of that range, so a body longer or shorter than what Transfer
// consumes fails here even when its fields look right.
void ReadBody(std::vector<std::uint8_t>& file, const SerializedObjectEntry& entry, Object& object)
{
    MemoryCacher cache(file);
    CacheBlockReader reader;
    reader.Start(cache, entry.byteStart, entry.byteSize);
    NumberedFileForms forms;
    BinaryReadTransfer transfer(reader, kReadWriteFromSerializedFile);
    transfer.SetFileFormIDConverter(&forms);
    object.ReadBinary(transfer);
    EXPECT_FALSE(transfer.HasFailed());
    EXPECT_EQ(static_cast<std::uint32_t>(entry.byteStart + entry.byteSize), reader.Finish());
}

class WriterTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterWriterTestClasses(); }

    // The file name is the same for each call, so a second Open within one test would write over
    // the first file. A failed write is recorded, and the open is still tried.
    bool Open(const std::vector<std::uint8_t>& bytes, SerializedFile& file)
    {
        const std::string path = m_Folder.File("file");
        EXPECT_TRUE(WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), path));
        return file.OpenFromFile(path, ResourceImageSet(), 16384, 2, 0);
    }

    TempFolder m_Folder{"vemta-writer"};
};

// Adds the objects with path IDs 8 and then 2, and expects the table in ascending order, so entry
// 0 is a and entry 1 is b.
TEST_F(WriterTest, WritesBodiesThroughTheClassesAndReferencesInFileForm)
{
    DescribedObject a(&GetDefaultAllocator()), b(&GetDefaultAllocator());
    a.SetInstanceID(-50);
    b.SetInstanceID(-52);
    a.m_Name = "odd";  // a body whose length is not a multiple of 4 before b
    a.m_Byte = 3;
    a.m_Target = &b;
    a.m_Targets = {PPtr<Object>::FromInstanceID(-900), PPtr<Object>(&a)};
    b.m_Float = 2.5f;

    SerializedFileWriter writer;
    // No object in this test has instance ID -900; the mapping alone turns it into path ID 17 of
    // the external file just added.
    writer.MapInstanceID(-900, writer.AddExternalReference("shared.assets"), 17);
    writer.AddObject(b, 8);
    writer.AddObject(a, 2);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBytes(bytes));

    SerializedFile file;
    ASSERT_TRUE(Open(bytes, file));
    ASSERT_EQ(2u, file.GetObjectTable().size());
    EXPECT_EQ(2, file.GetObjectTable()[0].pathID);
    EXPECT_EQ(8, file.GetObjectTable()[1].pathID);
    for (const SerializedObjectEntry& entry : file.GetObjectTable())
    {
        EXPECT_EQ(0, entry.byteStart % 4);
        EXPECT_EQ(DescribedObject::kClassID, entry.classID);
    }

    DescribedObject readA(&GetDefaultAllocator());
    ReadBody(bytes, file.GetObjectTable()[0], readA);
    EXPECT_EQ("odd", readA.m_Name);
    EXPECT_EQ(3, readA.m_Byte);
    // b has path ID 8 in the same file, so its -52 is read back as 0 * 1000 + 8. The mapped -900
    // becomes 1 * 1000 + 17, since the first external has file ID 1.
    EXPECT_EQ(8, readA.m_Target.GetInstanceID());
    ASSERT_EQ(2u, readA.m_Targets.size());
    EXPECT_EQ(1017, readA.m_Targets[0].GetInstanceID());
    EXPECT_EQ(2, readA.m_Targets[1].GetInstanceID());
    DescribedObject readB(&GetDefaultAllocator());
    ReadBody(bytes, file.GetObjectTable()[1], readB);
    EXPECT_EQ(2.5f, readB.m_Float);
    // a and b live on the stack, and the next test uses -50 for an object of its own, so the IDs
    // are cleared before the objects go out of scope.
    a.SetInstanceID(0);
    b.SetInstanceID(0);
}

// The two mistakes are treated differently: a reference that leads nowhere is logged and the file
// is still written, while a repeated path ID makes the write fail. Each part has its own writer
// and log capture.
TEST_F(WriterTest, RefusesRepeatedPathIDsAndReportsUnmappedReferences)
{
    DescribedObject a(&GetDefaultAllocator());
    a.SetInstanceID(-50);
    a.m_Target = PPtr<Object>::FromInstanceID(-700);
    {
        SerializedFileWriter writer;
        writer.AddObject(a, 1);
        std::vector<std::uint8_t> bytes;
        ScopedLogCapture log;
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        EXPECT_TRUE(log.Contains("refers to instance ID -700, which is neither in the file nor mapped"));
    }
    {
        SerializedFileWriter writer;
        writer.AddObject(a, 1);
        writer.AddObjectBytes(1, 160, {});
        std::vector<std::uint8_t> bytes;
        ScopedLogCapture log;
        EXPECT_FALSE(writer.WriteToBytes(bytes));
        EXPECT_TRUE(log.Contains("same path ID"));
    }
    a.SetInstanceID(0);
}

TEST_F(WriterTest, DescriptionsGiveFieldsOverTheClassDefaults)
{
    const std::string description = R"({
        "externals": ["shared.assets", {"pathName": "other.assets", "type": 3, "guid": [1, 2, 3, 4]}],
        "userInformation": "fixture",
        "objects": [
            {"pathID": 4, "class": "DescribedObject", "fields": {
                "m_Flag": true, "m_Byte": 200, "m_Short": -3,
                "m_Names": ["x", "yz"],
                "m_Table": [{"first": 5, "second": "five"}],
                "m_Point": {"y": -0.25},
                "m_Target": {"m_FileID": 2, "m_PathID": 9},
                "m_Targets": [{"m_PathID": 7}, null],
                "m_Bytes": [1, 2, 3],
                "m_Blob": [9, 8, 7, 6, 5]}},
            {"pathID": 7, "classID": 160},
            {"pathID": 9, "classID": 160, "bytes": "0000803f"}
        ]})";
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSerializedFileFromDescription(description, bytes, error)) << error;

    SerializedFile file;
    ASSERT_TRUE(Open(bytes, file));
    EXPECT_EQ("fixture", file.GetUserInformation());
    ASSERT_EQ(2u, file.GetExternalReferences().size());
    EXPECT_EQ("other.assets", file.GetExternalReferences()[1].pathName);
    EXPECT_EQ(3, file.GetExternalReferences()[1].type);
    EXPECT_EQ(4u, file.GetExternalReferences()[1].guid[3]);
    ASSERT_EQ(3u, file.GetObjectTable().size());
    EXPECT_EQ(4u, static_cast<std::uint32_t>(file.GetObjectTable()[2].byteSize));

    // A new object holds 0 and empty members, not the values from Reset, so the defaults checked
    // below must have come out of the file.
    DescribedObject read(&GetDefaultAllocator());
    ReadBody(bytes, file.GetObjectTable()[0], read);
    EXPECT_EQ(1.5f, read.m_Float);                 // default from Reset
    EXPECT_EQ("default name", read.m_Name);        // default from Reset
    EXPECT_EQ(std::vector<std::int32_t>({1, 2, 3}), read.m_Numbers);
    EXPECT_TRUE(read.m_Flag);
    EXPECT_EQ(200, read.m_Byte);
    EXPECT_EQ(-3, read.m_Short);
    EXPECT_EQ(std::vector<std::string>({"x", "yz"}), read.m_Names);
    EXPECT_EQ("five", read.m_Table[5]);
    EXPECT_EQ(0.0f, read.m_Point.x);
    EXPECT_EQ(-0.25f, read.m_Point.y);
    // File IDs count the externals from 1, so this is path ID 9 in \"other.assets\": 2 * 1000 + 9.
    // In m_Targets a left-out m_FileID means 0, the file itself, and null reads back as 0.
    EXPECT_EQ(2009, read.m_Target.GetInstanceID());
    ASSERT_EQ(2u, read.m_Targets.size());
    EXPECT_EQ(7, read.m_Targets[0].GetInstanceID());
    EXPECT_EQ(0, read.m_Targets[1].GetInstanceID());
    EXPECT_EQ(std::vector<std::uint8_t>({1, 2, 3}), read.m_Bytes);
    EXPECT_EQ(std::vector<std::uint8_t>({9, 8, 7, 6, 5}), read.m_Blob);
}

TEST_F(WriterTest, DescriptionsWithMistakesAreRefusedWithTheReason)
{
    struct Case
    {
        const char* description;
        const char* reason;
    };
    // Reasons are matched as parts of the message. The two numbers refused for m_Float and
    // m_Point.y are ordinary doubles above the largest float, about 3.4028e38, and 256 is one past
    // the largest unsigned byte.
    const Case cases[] = {
        {"{\"objects\": [", "line 1: unexpected end of text"},
        {R"({"objects": [{"pathID": 1, "class": "NoSuchClass"}]})", "no class is named \"NoSuchClass\""},
        {R"({"objects": [{"pathID": 0, "classID": 160}]})", "\"pathID\" of 1 or more"},
        {R"({"objects": [{"pathID": 1, "classID": 160}, {"pathID": 1, "classID": 160}]})", "given twice"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Nmae": "x"}}]})",
         "object with path ID 1 (DescribedObject): unknown field \"m_Nmae\""},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Byte": 256}}]})",
         "field \"m_Byte\": integer out of range"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Float": 4e38}}]})",
         "field \"m_Float\": 4e38 is beyond the range of a 32-bit float"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Point": {"x": 0, "y": -3.5e38}}}]})",
         "field \"m_Point.y\": -3.5e38 is beyond the range of a 32-bit float"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Name": 5}}]})", "field \"m_Name\": expected a string"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Target": {"m_PathID": 3}}}]})",
         "refers to path ID 3, which the file does not hold"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "fields": {"m_Target": {"m_FileID": 1, "m_PathID": 3}}}]})",
         "refers to external file 1, but the file has 0"},
        {R"({"objects": [{"pathID": 1, "classID": 160, "bytes": "abc"}]})", "hex digit pairs"},
        {R"({"object": []})", "unknown member \"object\""},
        {R"({"objects": [{"pathID": 1, "classID": 160, "guiSkin": {"script": 2}}]})",
         "\"guiSkin\" gives the path IDs of its \"script\", \"font\" and \"firstTexture\""},
        {R"({"objects": [{"pathID": 1, "classID": 160, "guiSkinImage": "no such image"}]})",
         "the built-in GUI skin has no image \"no such image\""},
        {R"({"objects": [{"pathID": 1, "classID": 160, "guiSkinImage": "button"}]})", "\"image\" is for textures"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildSerializedFileFromDescription(c.description, bytes, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
    // Objects produced for a refused description are deleted again.
    std::vector<Object*> live;
    Object::FindObjectsDerivedFrom(DescribedObject::kClassID, &live);
    EXPECT_TRUE(live.empty());
}

// The built-in skin's images: a flat fill framed by an opaque darker rim (what nine-slice borders
// keep), so a control's middle shows exactly its state's colour; toggles carry an empty or a checked box.
TEST(GUISkinImages, AreFlatFillsInADarkerRimWithBoxesOnToggles)
{
    struct Case
    {
        const char* name;
        int r, g, b, a;
        // What the pixel at (5, 8) should show in its red channel: the plain fill for 0, 30 for 1
        // (an empty box) and 235 for 2 (a checked box).
        int mark;
    };
    const Case cases[] = {
        {"button active", 50, 100, 200, 255, 0},
        {"box", 40, 40, 48, 210, 0},
        {"toggle on", 90, 90, 100, 255, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RGBAImageData image;
        std::string error;
        ASSERT_TRUE(PaintGUISkinImage(c.name, image, error)) << error;
        ASSERT_EQ(16, image.width);
        auto at = [&](int x, int y) { return &image.pixels[(std::size_t(y) * 16 + std::size_t(x)) * 4]; };
        // Column 2, row 13 lies inside the rim and clear of a toggle's box, so the bare fill is
        // expected here.
        const std::uint8_t* fill = at(2, 13);
        EXPECT_EQ(c.r, fill[0]);
        EXPECT_EQ(c.g, fill[1]);
        EXPECT_EQ(c.b, fill[2]);
        EXPECT_EQ(c.a, fill[3]);
        const std::uint8_t* rim = at(0, 7);
        EXPECT_LT(rim[0], fill[0]);
        EXPECT_EQ(255, rim[3]);
        EXPECT_EQ(c.mark == 2 ? 235 : c.mark == 1 ? 30 : c.r, at(5, 8)[0]);
    }
    EXPECT_EQ(26u, GetGUISkinImageNames().size());
}
} // namespace
