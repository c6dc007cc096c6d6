/*
 * Tests the web stream from header parsing to the files inside the decompressed body. Test files
 * come from WebStreamFixture, whose fields allow deliberate damage, and are fed to a stream in
 * pieces as a download would deliver them. A background thread decompresses the data; a test waits
 * for it, calls UpdateWebStream and only then reads errors, ready levels and contents. Streams are
 * reference counted, so a test retains one and releases it at the end. A fake download checks when
 * WWW creates a stream from the first bytes it receives.
 */
#include "PlatformDependent/iPhonePlayer/Tests/WebStreamFixture.h"
#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "PlatformDependent/iPhonePlayer/WWW.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

namespace
{
// Feeds the whole file in pieces of the given size, waits for the thread and updates the stream.
VemtaWebStream* DecompressInMemory(const std::vector<std::uint8_t>& file, size_t piece = 50000)
{
    // The caller takes over the reference retained here and must call Release when done.
    VemtaWebStream* stream = new VemtaWebStream(nullptr, 0);
    stream->Retain();
    for (size_t offset = 0; offset < file.size(); offset += piece)
    {
        // The last piece may be shorter and carries the end flag: 120000 bytes go in as 50000,
        // 50000 and 20000, the last with true. An empty file makes no call at all.
        size_t n = std::min(piece, file.size() - offset);
        stream->AddData(file.data() + offset, int(n), offset + n == file.size());
    }
    // The wait comes first, so that the update sees everything the thread produced.
    stream->WaitForThreadExit();
    stream->UpdateWebStream();
    return stream;
}

// Turns the null of a stream without error into empty text, so both outcomes compare as strings.
std::string ErrorOf(VemtaWebStream* stream)
{
    return stream->GetError() != nullptr ? stream->GetError() : "";
}

// Copies one file out of the decompressed body by its start and end offsets. The downcast holds
// only for streams that decompress into memory. An unknown name gives an empty result.
std::vector<std::uint8_t> BodyFileBytes(VemtaWebStream* stream, const std::string& name)
{
    auto& memory = static_cast<CompressedFileStreamMemory&>(stream->GetDecompressor());
    const auto& files = memory.GetFiles();
    auto entry = files.find(name);
    if (entry == files.end())
        return {};
    std::vector<std::uint8_t> bytes(entry->second.end - entry->second.start);
    EXPECT_TRUE(memory.CopyBody(entry->second.start, std::uint32_t(bytes.size()), bytes.data()));
    return bytes;
}

// A download whose bytes the test appends by hand.
class FakeWWW : public WWW
{
public:
    std::vector<std::uint8_t> bytes;
    bool done = false;

    void Append(const std::vector<std::uint8_t>& piece, bool finished)
    {
        // The bytes and the flag are updated before the stream is fed, since feeding sees the
        // download through the getters below. Inserting can move the buffer, so a pointer from
        // GetData is good only until the next Append.
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        done = finished;
        FeedWebStream(finished);
    }
    // Reference counting does nothing because the tests keep the object on the stack.
    void Retain() override {}
    void Release() override {}
    const std::uint8_t* GetData() override { return bytes.data(); }
    const std::uint8_t* GetPartialData() override { return bytes.data(); }
    int GetSize() override { return int(bytes.size()); }
    int GetPartialSize() override { return int(bytes.size()); }
    double GetETA() override { return 0; }
    // No lock is needed, since the bytes change only in Append, on the test's own thread.
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return "http://127.0.0.1/fake"; }
    bool HasFinishedDownloading() override { return done; }
    void WaitForWebStream() override
    {
        // There is no stream until the header has been recognised, so waiting before that does
        // nothing.
        if (m_WebStream != nullptr)
        {
            m_WebStream->WaitForThreadExit();
            m_WebStream->UpdateWebStream();
        }
    }
};

WebStreamFixture TwoFileFixture()
{
    WebStreamFixture fixture;
    fixture.files.push_back({"level0", TextBytes("the first level's objects")});
    // Random bytes hardly compress, so the built file stays large enough to arrive in several
    // pieces.
    fixture.files.push_back({"sharedassets0.assets", RandomBytes(300000, 1)});
    return fixture;
}
}

TEST(WebStreamHeader, ParsesCompleteHeadersAndRejectsBrokenOnes)
{
    WebStreamFixture v1;
    v1.version = 1;
    v1.levelEnds = {1000, 5000};
    v1.levelsNeeded = 2;
    WebStreamFixture v2 = v1;
    v2.version = 2;
    v2.headerSize = 200;

    WebStreamHeader header;
    std::vector<std::uint8_t> bytes = v1.Header(5000);
    ASSERT_EQ(kWebStreamHeaderComplete, ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size()));
    EXPECT_EQ(1u, header.version);
    EXPECT_EQ("vemta-web-1", header.firstVersionText);
    EXPECT_EQ("1.0", header.secondVersionText);
    EXPECT_EQ(7u, header.valueA);
    EXPECT_EQ(2u, header.levelsNeeded);
    ASSERT_EQ(2u, header.levels.size());
    EXPECT_EQ(1000u, header.levels[0].second);
    EXPECT_EQ(5000u, header.levels[1].second);
    // Version 1 reads value B as 0, while the version 2 header below yields 99 along with its
    // header size.
    EXPECT_EQ(0u, header.valueB);
    EXPECT_TRUE(header.complete);

    bytes = v2.Header(5000);
    WebStreamHeader header2;
    ASSERT_EQ(kWebStreamHeaderComplete, ParseWebStreamHeader(header2, bytes.data(), bytes.data() + bytes.size()));
    EXPECT_EQ(99u, header2.valueB);
    EXPECT_EQ(200u, header2.headerSize);

    struct Case
    {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        int result;
    };
    // The results differ by whether more bytes could still help. "VemtaW" may yet grow into the
    // signature, so it needs more, while text starting with a brace is refused even before a zero
    // byte arrives. The explicit string lengths keep the zero byte in the data.
    const Case cases[] = {
        {"nothing yet", [] { return std::vector<std::uint8_t>(); }, kWebStreamHeaderNeedMore},
        {"no zero byte yet", [] { return TextBytes("VemtaW"); }, kWebStreamHeaderNeedMore},
        {"text that cannot begin the signature", [] { return TextBytes("{\"json\": true"); }, kWebStreamHeaderInvalid},
        {"other signature", [] { return TextBytes(std::string("OtherWeb\0", 9)); }, kWebStreamHeaderInvalid},
        {"plain text page", [] { return TextBytes(std::string("<html>\0", 7)); }, kWebStreamHeaderInvalid},
        {"cut inside the fields", [&] { auto b = v2.Header(5000); b.resize(30); return b; }, kWebStreamHeaderNeedMore},
        {"fewer bytes than the header size", [&] { auto b = v2.Header(5000); b.resize(150); return b; }, kWebStreamHeaderNeedMore},
        {"levels needed above the count", [] { WebStreamFixture f; f.levelEnds = {10}; f.levelsNeeded = 2; return f.Header(10); }, kWebStreamHeaderInvalid},
        {"level count beyond the header", [] {
             WebStreamFixture f;
             auto b = f.Header(10);
             // The level count sits 8 bytes before the table (one level, then value B).
             size_t at = b.size() - 4 - 8 - 4;
             // With one level the last 16 bytes are the count (4), one table entry (8) and value B
             // (4). Changing the count's first byte to 0x10 claims at least 16 entries where one
             // is present.
             b[at] = 0x10;
             return b; }, kWebStreamHeaderInvalid},
    };
    for (const Case& c : cases)
    {
        WebStreamHeader parsed;
        std::vector<std::uint8_t> b = c.bytes();
        EXPECT_EQ(c.result, ParseWebStreamHeader(parsed, b.data(), b.data() + b.size())) << c.name;
    }
}

TEST(VemtaWebStream, DecompressesIntoMemoryAndReadiesItsLevel)
{
    WebStreamFixture fixture = TwoFileFixture();
    // Counts are compared with this starting value, so streams that live elsewhere in the process
    // do not matter.
    int liveBefore = GetLiveWebStreamCount();
    VemtaWebStream* stream = DecompressInMemory(fixture.Build());

    EXPECT_EQ("", ErrorOf(stream));
    EXPECT_TRUE(stream->IsDecompressionEnded());
    EXPECT_EQ(1, stream->GetReadyLevels());
    EXPECT_TRUE(stream->CanBeUsed());
    EXPECT_EQ(fixture.Body().size(), stream->GetDecompressor().GetProduced());
    EXPECT_EQ(fixture.files[0].bytes, BodyFileBytes(stream, "level0"));
    EXPECT_EQ(fixture.files[1].bytes, BodyFileBytes(stream, "sharedassets0.assets"));
    // All levels ready: the stream left the list of streams to update.
    EXPECT_EQ(liveBefore, GetLiveWebStreamCount());
    stream->Release();
}

// The first level ends at byte 1000 and the second at the end of the body. Only one is needed, so
// the stream becomes usable while the rest is still to come.
TEST(VemtaWebStream, LevelsBecomeReadyAtTheirEndOffsets)
{
    WebStreamFixture fixture;
    fixture.files.push_back({"level0", RandomBytes(600000, 2)});
    std::uint32_t bodySize = std::uint32_t(fixture.Body().size());
    fixture.levelEnds = {1000, bodySize};
    fixture.levelsNeeded = 1;
    std::vector<std::uint8_t> file = fixture.Build();

    VemtaWebStream* stream = new VemtaWebStream(nullptr, 0);
    stream->Retain();
    // One full block: the thread decompresses it while the download goes on.
    stream->AddData(file.data(), VemtaWebStream::kBlockSize, false);
    // Polls for about four seconds at most, and the assertion after the loop turns a timeout into
    // a failure.
    for (int i = 0; i < 400 && stream->GetBytesConsumed() < VemtaWebStream::kBlockSize; ++i)
        Thread::Sleep(0.01);
    ASSERT_EQ(VemtaWebStream::kBlockSize, stream->GetBytesConsumed());
    stream->UpdateWebStream();
    EXPECT_EQ(1, stream->GetReadyLevels());
    EXPECT_TRUE(stream->CanBeUsed());
    // One block cannot hold the whole body of 600000 random bytes, so this shows the first level
    // was ready before the end.
    EXPECT_LT(stream->GetDecompressor().GetProduced(), bodySize);

    stream->AddData(file.data() + VemtaWebStream::kBlockSize, int(file.size()) - VemtaWebStream::kBlockSize, true);
    stream->WaitForThreadExit();
    stream->UpdateWebStream();
    EXPECT_EQ("", ErrorOf(stream));
    EXPECT_EQ(2, stream->GetReadyLevels());
    EXPECT_EQ(fixture.files[0].bytes, BodyFileBytes(stream, "level0"));
    stream->Release();
}

TEST(VemtaWebStream, MalformedFilesStopWithTheirError)
{
    const std::string header = "Invalid Vemta Web File (Can't parse header).";
    const std::string properties = "Invalid Vemta Web File (Couldn't Decode Properties).";
    const std::string decompression = "Invalid Vemta Web File (Decompression Failure).";
    const std::string directory = "Invalid Vemta Web File (Can't read Directory).";
    const std::string length = "Bad file length.";

    struct Case
    {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        std::string error;
    };
    const Case cases[] = {
        {"header longer than the first block", [] { auto f = TwoFileFixture(); f.headerSize = 140000; return f.Build(); }, header},
        {"body shorter than the LZMA header", [] {
             auto f = TwoFileFixture();
             auto b = f.Header(10);
             auto c = f.Build();
             // An LZMA header has 13 bytes, 5 of properties and 8 of size, and only 12 are copied.
             // The copy starts at the length of the new header, which relies on both headers being
             // equally long.
             b.insert(b.end(), c.begin() + b.size(), c.begin() + b.size() + 12);
             return b; }, properties},
        {"LZMA properties rejected", [] {
             auto f = TwoFileFixture();
             auto b = f.Build();
             // The first LZMA byte packs three parameters and must be below 225, so 250 is
             // rejected before any data is decoded.
             b[f.Header(0).size()] = 250;
             return b; }, properties},
        {"announced size above the limit", [] {
             auto f = TwoFileFixture();
             f.overrideUncompressedSize = true;
             // This is 4026531840 bytes, close to 4 GB. It is refused together with the
             // properties, before decompression starts.
             f.uncompressedSize = 0xF0000000u;
             return f.Build(); }, properties},
        {"corrupt compressed data", [] {
             auto f = TwoFileFixture();
             auto b = f.Build();
             // Skips the 13 header bytes to the first coded byte, which is zero in valid LZMA
             // data.
             b[f.Header(0).size() + 13] = 0xFF;
             return b; }, decompression},
        {"announced size above the data", [] {
             auto f = TwoFileFixture();
             f.overrideUncompressedSize = true;
             f.uncompressedSize = std::uint32_t(f.Body().size() + 1000);
             // The level ends at byte 10 and is soon reached, but the stream must still report the
             // wrong length and be unusable.
             f.levelEnds = {10};
             return f.Build(); }, length},
        {"bytes after the end of the LZMA data are ignored", [] {
             auto b = TwoFileFixture().Build();
             b.resize(b.size() + 300, 0x5A);
             return b; }, ""},
        {"a dictionary larger than the body", [] {
             auto f = TwoFileFixture();
             auto b = f.Build();
             size_t at = f.Header(0).size() + 1;
             // These four bytes after the properties byte are the dictionary size, here the
             // largest 32-bit value. The body is far smaller and must still decompress.
             b[at] = b[at + 1] = b[at + 2] = b[at + 3] = 0xFF;
             return b; }, ""},
        {"body cut short", [] {
             auto b = TwoFileFixture().Build();
             // Everything received is valid, but the end flag comes 1000 bytes early, so the
             // result falls short of the announced size.
             b.resize(b.size() - 1000);
             return b; }, length},
        {"directory cut short", [] {
             WebStreamFixture f;
             f.files.push_back({"a", TextBytes("abc")});
             f.overrideFileCount = true;
             // The directory claims three files and holds one entry.
             f.fileCount = 3;
             return f.Build(); }, directory},
        {"entry wraps around 32 bits", [] {
             WebStreamFixture f;
             f.files.push_back({"a", TextBytes("abc")});
             // 0xFFFFFFF0 plus 0x20 is 0x10 in 32 bits, so a bounds check on the wrapped sum would
             // accept this entry.
             f.directoryOverride = {{"a", {0xFFFFFFF0u, 0x20u}}};
             return f.Build(); }, directory},
        {"entry reaches past the body", [] {
             WebStreamFixture f;
             f.files.push_back({"a", TextBytes("abc")});
             f.directoryOverride = {{"a", {10u, 1000000u}}};
             return f.Build(); }, directory},
    };
    for (const Case& c : cases)
    {
        VemtaWebStream* stream = DecompressInMemory(c.bytes());
        EXPECT_EQ(c.error, ErrorOf(stream)) << c.name;
        // A stream is usable exactly when it has no error, so each row checks both sides.
        EXPECT_EQ(c.error.empty(), stream->CanBeUsed()) << c.name;
        stream->Release();
    }
}

TEST(VemtaWebStream, ReleasingTheLastReferenceStopsAWaitingThread)
{
    std::vector<std::uint8_t> file = TwoFileFixture().Build();
    int liveBefore = GetLiveWebStreamCount();
    VemtaWebStream* stream = new VemtaWebStream(nullptr, 0);
    stream->Retain();
    // The thread has 1000 bytes and no end flag, so it waits for more. Release has to wake and end
    // it; if it did not, the test would hang or the live count would stay up.
    stream->AddData(file.data(), 1000, false);
    EXPECT_EQ(liveBefore + 1, GetLiveWebStreamCount());
    stream->Release();
    EXPECT_EQ(liveBefore, GetLiveWebStreamCount());
}

TEST(WWWWebStream, RecognisesStreamedFilesOnlyByTheirFirstText)
{
    std::vector<std::uint8_t> file = TwoFileFixture().Build();

    FakeWWW plain;
    plain.Append(TextBytes(std::string("<html>\0", 7)), false);
    // The first text has already ruled a stream out, and a valid file arriving afterwards does not
    // change that.
    plain.Append(file, true);
    EXPECT_EQ(nullptr, plain.GetWebStream());

    // No zero byte yet: undecided; the piece that completes the header creates the stream, which
    // then receives every byte from the first one.
    FakeWWW streamed;
    streamed.Append(std::vector<std::uint8_t>(file.begin(), file.begin() + 5), false);
    EXPECT_EQ(nullptr, streamed.GetWebStream());
    // At 40 bytes the header is still incomplete, so the download remains undecided.
    streamed.Append(std::vector<std::uint8_t>(file.begin() + 5, file.begin() + 40), false);
    EXPECT_EQ(nullptr, streamed.GetWebStream());
    streamed.Append(std::vector<std::uint8_t>(file.begin() + 40, file.begin() + 200), false);
    // Stops the test here on failure, because the lines below dereference the stream.
    ASSERT_NE(nullptr, streamed.GetWebStream());
    streamed.Append(std::vector<std::uint8_t>(file.begin() + 200, file.end()), true);
    streamed.WaitForWebStream();
    EXPECT_EQ(nullptr, streamed.GetWebStream()->GetError());
    EXPECT_EQ(1, streamed.GetWebStream()->GetReadyLevels());
    EXPECT_EQ(TextBytes("the first level's objects"), BodyFileBytes(streamed.GetWebStream(), "level0"));
}

// Tests/Fixtures/WebStream holds the fuzz target's seeds ("seed*") and every input it ever failed
// on; each must decompress or stop with an error, without harm (run under AddressSanitizer).
TEST(VemtaWebStream, KeptFuzzInputsDecompressOrFailCleanly)
{
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(SourceTreePath("PlatformDependent/iPhonePlayer/Tests/Fixtures/WebStream"), inputs));
    // Without this check an empty folder would let the loop pass without testing anything.
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs)
    {
        std::string text;
        ASSERT_TRUE(ReadFileToString(text, input));
        VemtaWebStream* stream = DecompressInMemory(std::vector<std::uint8_t>(text.begin(), text.end()));
        // Only seeds must decompress without error. For the other inputs it is enough that
        // feeding, waiting, updating and releasing come to an end, whatever error is reported.
        if (GetLastPathNameComponent(input).compare(0, 4, "seed") == 0)
        {
            EXPECT_EQ("", ErrorOf(stream)) << input;
            EXPECT_TRUE(stream->CanBeUsed()) << input;
        }
        stream->Release();
    }
}
