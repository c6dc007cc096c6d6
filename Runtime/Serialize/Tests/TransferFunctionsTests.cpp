/*
 * Checks the binary form of serialized objects: the exact bytes written, the values read back, and
 * the refusal of counts or ranges that the data cannot back. Bytes flow from an object through a
 * write transfer and a block writer into a vector, and return through a block reader and a read
 * transfer, so a test can compare either end. Where a test drives these pieces by hand, the writer
 * or reader is started before the transfer is used and finished afterwards. Further tests cover
 * arrays that view a resource image, the remapping of references with their meta flags, and the
 * storage ownership of DynamicArray that those views depend on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/Tests/TransferTestFixture.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Adds a read with explicit options and resource images to the shared fixture. Tests that need
// neither go through ReadObjectFromVector instead.
class TransferFunctions : public TransferObjectsTest
{
protected:
    // Reads bytes into object through a transfer with the given options and resource images.
    static bool ReadWith(Object& object, Bytes bytes, TransferInstructionFlags options, const ResourceImageSet* images)
    {
        // Declaration order matters: the reader works on the cache and the transfer on the reader,
        // so they are destroyed in the reverse order, users first.
        MemoryCacher cache(bytes);
        CacheBlockReader reader;
        // The readable range is the whole vector from position 0. The size is narrowed to 32 bits,
        // so the data has to stay below 4 GiB.
        reader.Start(cache, 0, static_cast<std::uint32_t>(bytes.size()));
        BinaryReadTransfer transfer(reader, options, images);
        object.ReadBinary(transfer);
        const bool failed = transfer.HasFailed();
        reader.Finish();
        return !failed;
    }
};

// Returns the object it was given, so a call can wrap Make directly. The strings and byte arrays
// have 2, 3, 5 and 1 elements, none a multiple of four, so the alignment padding after them shows
// up in the written bytes.
TestFieldsObject& FillFields(TestFieldsObject& object)
{
    object.SetName("ab");
    object.m_Flag = true;
    object.m_Count = 7;
    object.m_Speed = 1.5f;
    object.m_Text = "hello";
    object.m_Bytes = {1, 2, 3};
    object.m_Numbers = {-1, 5};
    object.m_Tagged.tag = 9;
    object.m_Tagged.value = 2.0f;
    object.m_Table[1] = "x";
    object.m_Blob = {7, 7, 7, 7, 7};
    object.m_Reference.SetInstanceID(-1234);
    return object;
}

TEST_F(TransferFunctions, ObjectFieldsAreWrittenInVisitOrderWithTheirEncoding)
{
    TestFieldsObject& source = FillFields(Make<TestFieldsObject>());
    Bytes bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes));

    // Offsets for the start of the data: "ab" takes 4 bytes of size, 2 of text and 2 of padding,
    // so the bool lies at 8, the int at 9 and the float at 13. The size of "hello" follows at 17
    // and its characters at 21. Padding comes after strings and byte arrays and inside the tagged
    // structure, but not after a lone bool.
    ByteBuilder expected;
    expected.Text("ab");
    expected.Byte(1).Int(7).Float(1.5f);  // the int follows the bool unaligned
    expected.Text("hello");
    expected.Int(3).Byte(1).Byte(2).Byte(3).Pad();
    expected.Int(2).Int(-1).Int(5);
    expected.Byte(9).Pad().Float(2.0f);
    expected.Int(1).Int(1).Text("x");
    expected.Int(5).Byte(7).Byte(7).Byte(7).Byte(7).Byte(7).Pad();
    // Without the file form option a reference is its instance ID followed by a zero, so it takes
    // two ints in either form.
    expected.Int(-1234).Int(0);
    EXPECT_EQ(expected.bytes, bytes);
}

TEST_F(TransferFunctions, ReadingBackRestoresEveryFieldAndRewritesIdenticalBytes)
{
    TestFieldsObject& source = FillFields(Make<TestFieldsObject>());
    Bytes bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes));

    TestFieldsObject& copy = Make<TestFieldsObject>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_STREQ("ab", copy.GetName());
    EXPECT_TRUE(copy.m_Flag);
    EXPECT_EQ(7, copy.m_Count);
    EXPECT_EQ(1.5f, copy.m_Speed);
    EXPECT_EQ("hello", copy.m_Text);
    EXPECT_EQ(source.m_Bytes, copy.m_Bytes);
    EXPECT_EQ(source.m_Numbers, copy.m_Numbers);
    EXPECT_EQ(source.m_Tagged, copy.m_Tagged);
    EXPECT_EQ(source.m_Table, copy.m_Table);
    EXPECT_EQ(source.m_Blob, copy.m_Blob);
    EXPECT_EQ(-1234, copy.m_Reference.GetInstanceID());

    // Writing the copy again compares the whole encoding at once, including sizes and padding that
    // the field checks above do not look at.
    Bytes again;
    ASSERT_TRUE(WriteObjectToVector(copy, again));
    EXPECT_EQ(bytes, again);
}

TEST_F(TransferFunctions, TextAndBytesReadBackWhereverTheyLieAgainstTheBlocks)
{
    // The memory stream's blocks are 256 bytes; the text starts 21 bytes in.
    struct Case
    {
        const char* name;
        size_t textSize;
        size_t bytesSize;
    };
    // With the text at 21, 235 characters end at 256, the block end. 300 characters end at 321,
    // padded to 324, so the 100 bytes run from 328 to 428 within the second block. 20 characters
    // end at 41, padded to 44, so the 250 bytes run from 48 to 298 and cross 256. If a field is
    // added ahead of m_Text or m_Bytes, these sizes must be worked out again.
    const Case cases[] = {
        {"both inside the first block", 100, 60},
        {"text ending exactly at the block end", 235, 3},
        {"text crossing the block end, bytes in the next block", 300, 100},
        {"bytes crossing a block end", 20, 250},
        {"both spanning whole blocks", 1000, 700},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFieldsObject& source = FillFields(Make<TestFieldsObject>());
        source.m_Text.clear();
        // The letters repeat every 26 and 256 is not a multiple of 26, so a block that was skipped
        // or read twice would shift the letters and fail the comparison.
        for (size_t i = 0; i < c.textSize; ++i)
            source.m_Text.push_back(static_cast<char>('a' + i % 26));
        source.m_Bytes.resize(c.bytesSize);
        for (size_t i = 0; i < c.bytesSize; ++i)
            source.m_Bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        Bytes bytes;
        ASSERT_TRUE(WriteObjectToVector(source, bytes));

        // A reused object: values it held before are replaced, not merged.
        TestFieldsObject& copy = Make<TestFieldsObject>();
        // Both old lengths exceed the largest case, 1000 characters and 700 bytes, so leftovers
        // from before the read would show in the comparison.
        copy.m_Text.assign(2000, 'z');
        copy.m_Bytes.assign(900, 0xEE);
        ScopedLogCapture log;
        ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
        EXPECT_EQ(0u, log.Count());
        EXPECT_EQ(source.m_Text, copy.m_Text);
        EXPECT_EQ(source.m_Bytes, copy.m_Bytes);
        EXPECT_EQ(source.m_Numbers, copy.m_Numbers);
        EXPECT_EQ(-1234, copy.m_Reference.GetInstanceID());
    }
}

TEST_F(TransferFunctions, ReferencesAreStoredAsInstanceIDsOrInFileForm)
{
    // The hook stands in for the persistent manager's mapping between instance IDs and file
    // positions while the scoped installer is alive. The file form cases below depend on it.
    TestFileMappingHook hook;
    ScopedPersistentManagerHook installed(hook);
    struct Case
    {
        const char* name;
        TransferInstructionFlags options;
        int instanceID;
        std::int32_t first, second;
        int readBack;
    };
    // first and second are the two ints stored: the instance ID and zero without file form, or the
    // file ID and path ID with it. File ID 0 means the file itself, and 0, 0 is the null
    // reference. An object of no file is therefore lost on the way: -12 is stored as 0, 0 and
    // reads back as 0.
    const Case cases[] = {
        {"instance ID without file form", 0, 42, 42, 0, 42},
        {"runtime ID without file form", 0, -12, -12, 0, -12},
        {"object of the file itself", kReadWriteFromSerializedFile, 4, 0, 2, 4},
        {"object of an external file", kReadWriteFromSerializedFile, 1010, 1, 5, 1010},
        {"object of no file", kReadWriteFromSerializedFile, -12, 0, 0, 0},
        {"null", kReadWriteFromSerializedFile, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(c.instanceID);
        Bytes bytes;
        {
            MemoryCacher cache(bytes);
            CacheBlockWriter writer;
            writer.Start(cache);
            BinaryWriteTransfer transfer(writer, c.options);
            transfer.Transfer(reference, "m_Reference");
            ASSERT_TRUE(writer.Finish());
        }
        EXPECT_EQ(ByteBuilder().Int(c.first).Int(c.second).bytes, bytes);

        // Starts from an ID that no case uses, so a read that left the reference untouched would
        // fail, also in the cases that expect 0.
        PPtr<Object> readBack = PPtr<Object>::FromInstanceID(777);
        MemoryCacher cache(bytes);
        CacheBlockReader reader;
        reader.Start(cache, 0, static_cast<std::uint32_t>(bytes.size()));
        BinaryReadTransfer transfer(reader, c.options);
        transfer.Transfer(readBack, "m_Reference");
        reader.Finish();
        EXPECT_EQ(c.readBack, readBack.GetInstanceID());
    }
}

TEST_F(TransferFunctions, AnInstalledConverterReplacesThePersistentManagerForFileForm)
{
    // Maps by a fixed distance of 500 so the results cannot be mistaken for those of the
    // persistent manager: 507 is written as file 3, path 7, and path 7 reads back as 500 + 7 =
    // 507. The file ID plays no part in reading; the check of the written bytes covers it.
    struct OffsetConverter : FileFormIDConverter
    {
        int FileIDPathIDToInstanceID(int fileID, int pathID) override { return 500 + pathID; }
        void InstanceIDToFileIDPathID(int instanceID, int& fileID, int& pathID) override
        {
            fileID = 3;
            pathID = instanceID - 500;
        }
    } converter;

    PPtr<Object> reference = PPtr<Object>::FromInstanceID(507);
    Bytes bytes;
    {
        MemoryCacher cache(bytes);
        CacheBlockWriter writer;
        writer.Start(cache);
        BinaryWriteTransfer transfer(writer, kReadWriteFromSerializedFile);
        // The converter has to be set before the reference is transferred, and on the reading
        // transfer as well, since each transfer is given its own.
        transfer.SetFileFormIDConverter(&converter);
        transfer.Transfer(reference, "m_Reference");
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(ByteBuilder().Int(3).Int(7).bytes, bytes);

    PPtr<Object> readBack;
    MemoryCacher cache(bytes);
    CacheBlockReader reader;
    // The 8 bytes are the two 32-bit ints of one reference.
    reader.Start(cache, 0, 8);
    BinaryReadTransfer transfer(reader, kReadWriteFromSerializedFile);
    transfer.SetFileFormIDConverter(&converter);
    transfer.Transfer(readBack, "m_Reference");
    EXPECT_EQ(507, readBack.GetInstanceID());
}

TEST_F(TransferFunctions, ALazyReferenceReadsAsATaggedInstanceIDResolvedOnUse)
{
    TestLinkObject& target = Make<TestLinkObject>();
    TestLinkObject& holder = Make<TestLinkObject>();
    holder.m_Lazy = &target;
    Bytes bytes;
    ASSERT_TRUE(WriteObjectToVector(holder, bytes));

    TestLinkObject& copy = Make<TestLinkObject>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    // The order of these checks matters: Get resolves the reference, so the unresolved state and
    // the ID have to be looked at first.
    EXPECT_FALSE(copy.m_Lazy.IsResolved());
    EXPECT_EQ(target.GetInstanceID(), copy.m_Lazy.GetInstanceID());
    EXPECT_EQ(&target, copy.m_Lazy.Get());
    EXPECT_TRUE(copy.m_Lazy.IsResolved());
}

// Valid data of a TestCountsObject; each case corrupts one count.
ByteBuilder CountsData(std::int32_t textCount, std::int32_t numbersCount, std::int32_t taggedCount,
                       std::int32_t blobCount)
{
    // Only the counts vary; the elements behind them stay the same, enough for counts of 3, 1, 1
    // and 2. The whole is 36 bytes, so a wrong count has to be caught against what is left of the
    // data.
    ByteBuilder data;
    data.Int(textCount).Byte('a').Byte('b').Byte('c').Pad();
    data.Int(numbersCount).Int(5);
    data.Int(taggedCount).Byte(1).Pad().Float(1.0f);
    data.Int(blobCount).Byte(8).Byte(9).Pad();
    return data;
}

TEST_F(TransferFunctions, CountsTheObjectDataCannotHoldAreRefused)
{
    {
        // The uncorrupted data must read without a log message first; otherwise the refusals below
        // could come from a mistake in CountsData itself.
        TestCountsObject& valid = Make<TestCountsObject>();
        ScopedLogCapture log;
        ASSERT_TRUE(ReadObjectFromVector(valid, CountsData(3, 1, 1, 2).bytes));
        EXPECT_EQ(0u, log.Count());
        EXPECT_EQ("abc", valid.m_Text);
        EXPECT_EQ(std::vector<std::int32_t>{5}, valid.m_Numbers);
        EXPECT_EQ(1u, valid.m_Tagged.size());
        EXPECT_EQ((Bytes{8, 9}), valid.m_Blob);
    }

    struct Case
    {
        const char* name;
        ByteBuilder data;
        std::function<bool(const TestCountsObject&)> refusedFieldIsEmpty;
    };
    // The overflow case is chosen for its product: 0x40000001 elements of 4 bytes are 0x100000004
    // bytes, which cut to 32 bits is 4 and would seem to fit. The size check therefore has to hold
    // before any such truncation. The untyped size of 100 faces only 4 remaining bytes, two of
    // them padding.
    const Case cases[] = {
        {"negative string size", CountsData(-1, 1, 1, 2), [](const TestCountsObject& o) { return o.m_Text.empty(); }},
        {"string longer than the data", CountsData(1000, 1, 1, 2),
         [](const TestCountsObject& o) { return o.m_Text.empty(); }},
        {"negative array count", CountsData(3, -5, 1, 2), [](const TestCountsObject& o) { return o.m_Numbers.empty(); }},
        {"array count whose bytes overflow 32 bits", CountsData(3, 0x40000001, 1, 2),
         [](const TestCountsObject& o) { return o.m_Numbers.empty(); }},
        {"structure array count beyond the data", CountsData(3, 1, 0x7FFFFFFF, 2),
         [](const TestCountsObject& o) { return o.m_Tagged.empty(); }},
        {"untyped size beyond the data", CountsData(3, 1, 1, 100),
         [](const TestCountsObject& o) { return o.m_Blob.empty(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCountsObject& object = Make<TestCountsObject>();
        ScopedLogCapture log;
        EXPECT_FALSE(ReadObjectFromVector(object, c.data.bytes));
        EXPECT_TRUE(log.Contains("is corrupted"));
        EXPECT_TRUE(c.refusedFieldIsEmpty(object));
    }
}

// A temporary file of consecutive 32-bit ints from 0, removed on destruction. Element i has the
// value i, so the values in a view tell which byte offset it starts at: offset 8 gives 2.
class ResourceImageFile
{
public:
    explicit ResourceImageFile(std::int32_t count)
    {
        // mkstemp writes the generated name over the X characters, so this must be a modifiable
        // array, and the path is copied only after the call.
        char path[] = "/tmp/xfer-resource-imageXXXXXX";
        const int fd = mkstemp(path);
        m_Path = path;
        for (std::int32_t i = 0; i < count; ++i)
            (void)write(fd, &i, sizeof(i));
        // The descriptor is closed once the ints are written; the tests open the file again by its
        // path.
        close(fd);
    }
    ~ResourceImageFile() { std::remove(m_Path.c_str()); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

TEST_F(TransferFunctions, ArraysInAResourceImageBecomeViewsThatKeepTheImageAlive)
{
    ResourceImageFile file(16);
    ResourceImageSet images;
    images.image = std::make_shared<ResourceImage>(file.Path(), false);
    // A weak pointer observes the image without keeping it alive, so expired() tells exactly when
    // the last owner has let go.
    std::weak_ptr<ResourceImage> watch = images.image;

    TestImageObject& object = Make<TestImageObject>();
    object.m_FromImage = true;
    object.m_Plain = {77};
    object.m_Text = "keep";
    ByteBuilder data;
    data.Int(3).Int(8);  // m_Samples: elements 2, 3, 4
    data.Int(2).Int(0);  // m_Plain: a standard vector keeps its value
    data.Int(1).Int(0);  // m_Text: a string keeps its value
    data.Int(99);        // m_After: read normally, nothing pending any more
    {
        ScopedLogCapture log;
        ASSERT_TRUE(ReadWith(object, data.bytes, 0, &images));
        EXPECT_EQ(0u, log.Count());
    }
    // The pair 3, 8 is an element count and a byte offset: 8 / 4 = 2, so the view covers elements
    // 2 to 4 of the image, and owns_data() is false because nothing was copied.
    ASSERT_EQ(3u, object.m_Samples.size());
    EXPECT_FALSE(object.m_Samples.owns_data());
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 4}),
              std::vector<std::int32_t>(object.m_Samples.begin(), object.m_Samples.end()));
    EXPECT_EQ(std::vector<std::int32_t>{77}, object.m_Plain);
    EXPECT_EQ("keep", object.m_Text);
    EXPECT_EQ(99, object.m_After);

    // The file's image set goes away; the view still holds the image.
    images.image.reset();
    // The set's pointer was one owner; the view holds another, without which the next line would
    // read released memory.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(4, object.m_Samples[2]);

    // Growing the view copies it into owned storage and lets the image go.
    object.m_Samples.push_back(5);
    EXPECT_TRUE(object.m_Samples.owns_data());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 4, 5}),
              std::vector<std::int32_t>(object.m_Samples.begin(), object.m_Samples.end()));
}

TEST_F(TransferFunctions, ResourceImageRangesOutsideTheImageAreRefused)
{
    ResourceImageFile file(16);  // 64 bytes
    ResourceImageSet images;
    images.image = std::make_shared<ResourceImage>(file.Path(), false);
    // A set with no images in it, which is different from passing no set at all.
    ResourceImageSet missing;

    struct Case
    {
        const char* name;
        std::int32_t count, offset;
        const ResourceImageSet* images;
        const char* message;
    };
    // The image is 64 bytes: 3 ints from offset 56 would end at 68. For 0x40000001 ints the byte
    // size is 0x100000004, which cut to 32 bits would be 4 and pass the bounds check.
    const Case cases[] = {
        {"range past the end", 3, 56, &images, "Position out of bounds"},
        {"negative count", -1, 0, &images, "Position out of bounds"},
        {"negative offset", 1, -4, &images, "Position out of bounds"},
        {"count whose bytes overflow 32 bits", 0x40000001, 0, &images, "Position out of bounds"},
        {"image the file does not have", 1, 0, &missing, "does not have"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestImageObject& object = Make<TestImageObject>();
        object.m_FromImage = true;
        // A value is put in beforehand, so an empty array afterwards shows that the refusal clears
        // the field rather than leaving it as it was.
        object.m_Samples.push_back(1);
        ByteBuilder data;
        // After the count and offset under test come zero pairs for m_Plain and m_Text, then
        // m_After. Finding 99 there shows that a refused range still consumes its two ints and
        // leaves the following fields in place.
        data.Int(c.count).Int(c.offset).Int(0).Int(0).Int(0).Int(0).Int(99);
        ScopedLogCapture log;
        ReadWith(object, data.bytes, 0, c.images);
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_TRUE(object.m_Samples.empty());
        EXPECT_EQ(99, object.m_After);
    }
}

TEST_F(TransferFunctions, AStreamingReferenceIsReadOnlyWhileAnImageIsPending)
{
    ResourceImageSet images;
    images.streamingImage = std::make_shared<ResourceImage>("Data/level0.streamingResourceImage", true);
    // The size is stored first and the offset second, so 100 is the size and 40 the offset.
    Bytes bytes = ByteBuilder().Int(100).Int(40).Int(5).bytes;
    MemoryCacher cache(bytes);
    CacheBlockReader reader;
    reader.Start(cache, 0, static_cast<std::uint32_t>(bytes.size()));
    BinaryReadTransfer transfer(reader, 0, &images);

    StreamingInfo info;
    // With no image pending the call returns false and consumes nothing, so the same bytes can
    // still be read as something else. The position check is what proves this.
    EXPECT_FALSE(transfer.ReadStreamingInfo(info));
    EXPECT_EQ(0u, reader.GetPosition());

    transfer.SetPendingResourceImage(BinaryReadTransfer::kStreamingResourceImage);
    ASSERT_TRUE(transfer.ReadStreamingInfo(info));
    EXPECT_EQ(40u, info.offset);
    EXPECT_EQ(100u, info.size);
    // The path is not in the data; it comes from the pending image.
    EXPECT_EQ("Data/level0.streamingResourceImage", info.path);
    // Reading the streaming reference leaves the image pending.
    EXPECT_TRUE(transfer.HasPendingResourceImage());
}

TEST_F(TransferFunctions, TheRemapStackCombinesNestedMetaFlags)
{
    // Pushed flags add to those already in force and a pop restores the value before the push: 0x1
    // and then 0x40 give 0x41, and one pop gives 0x1 again.
    PPtrRemapTransfer transfer(0, false);
    EXPECT_EQ(0u, transfer.GetMetaFlags());
    transfer.PushMetaFlag(0x1);
    transfer.PushMetaFlag(0x40);
    EXPECT_EQ(0x41u, transfer.GetMetaFlags());
    transfer.PopMetaFlag();
    EXPECT_EQ(0x1u, transfer.GetMetaFlags());

    // Deep nesting grows the stack and unwinds to the same values.
    for (int i = 0; i < 100; ++i)
        transfer.PushMetaFlag(1u << (i % 20));
    // The shifts run through 0 to 19 five times, which sets the low 20 bits. Repeated bits change
    // nothing in the sum but still need their own pops.
    EXPECT_EQ(0xFFFFFu, transfer.GetMetaFlags());
    for (int i = 0; i < 100; ++i)
        transfer.PopMetaFlag();
    EXPECT_EQ(0x1u, transfer.GetMetaFlags());
    transfer.PopMetaFlag();
    transfer.PopMetaFlag();
    EXPECT_EQ(0u, transfer.GetMetaFlags());
}

// Notes each ID with the flags it arrives with, in call order, and returns the ID plus 1000, so a
// value that was written back is easy to tell from the original.
struct RecordingFunctor : GenerateIDFunctor
{
    std::vector<std::pair<int, TransferMetaFlags> > calls;
    int Remap(int instanceID, TransferMetaFlags metaFlags) override
    {
        calls.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
};

TEST_F(TransferFunctions, RemappingVisitsEveryReferenceWithTheFlagsInForce)
{
    TestLinkObject& object = Make<TestLinkObject>();
    object.m_Strong.SetInstanceID(2);
    object.m_Plain.SetInstanceID(4);
    object.m_Kept.SetInstanceID(6);
    object.m_Cleared.SetInstanceID(8);
    object.m_Owner.SetInstanceID(10);
    object.m_List = {PPtr<Object>::FromInstanceID(12), PPtr<Object>::FromInstanceID(14)};
    object.m_Lazy.SetInstanceID(16);

    // Collecting has to come before writing back. In the other order the second pass would see
    // 1002 in place of 2 and no longer match the expected calls.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack ? "write back" : "collect only");
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetIDFunctor(&functor);
        object.RemapPPtrs(transfer);
        // Both passes see the values as set: the first one stores nothing back.
        const std::vector<std::pair<int, TransferMetaFlags> > expected = {
            {2, 0x40}, {4, 0}, {6, 0x2}, {8, 0x4}, {10, 0x80}, {12, 0x40}, {14, 0x40}, {16, 0}};
        // The comparison covers order as well as content: fields in visit order, and both list
        // elements with the flags of the list.
        EXPECT_EQ(expected, functor.calls);
        // Zero here means that the flags pushed for the fields were popped again by the end of the
        // visit.
        EXPECT_EQ(0u, transfer.GetMetaFlags());
    }
    EXPECT_EQ(1002, object.m_Strong.GetInstanceID());
    EXPECT_EQ(1014, object.m_List[1].GetInstanceID());
    // The lazy reference gets its new ID, 16 + 1000, without being resolved, so remapping does not
    // need the object to exist.
    EXPECT_FALSE(object.m_Lazy.IsResolved());
    EXPECT_EQ(1016, object.m_Lazy.GetInstanceID());
}

TEST(DynamicArray, CopiesOwnTheirStorageAndViewsNeverFreeForeignMemory)
{
    std::shared_ptr<std::vector<std::int32_t> > owner = std::make_shared<std::vector<std::int32_t> >(
        std::vector<std::int32_t>{1, 2, 3});
    std::weak_ptr<std::vector<std::int32_t> > watch = owner;
    DynamicArray<std::int32_t> view;
    // The third argument is the shared owner of the memory. The view keeps it, so dropping the
    // local pointer next does not free the elements.
    view.assign_external(owner->data(), owner->size(), owner);
    owner.reset();

    DynamicArray<std::int32_t> copy(view);
    EXPECT_TRUE(copy.owns_data());
    // The copy has its own elements at another address. It neither takes over the view's hold on
    // the owner nor ends it, as the watch below confirms.
    EXPECT_NE(view.data(), copy.data());
    EXPECT_EQ(3, copy[2]);
    EXPECT_FALSE(watch.expired());

    // The elements that remain are copied before the owner is released, so view[1] is still 2
    // although the vector it came from is gone.
    view.resize(2);  // shrinking a view also makes it owned
    EXPECT_TRUE(view.owns_data());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(2u, view.size());
    EXPECT_EQ(2, view[1]);
}
} // namespace
