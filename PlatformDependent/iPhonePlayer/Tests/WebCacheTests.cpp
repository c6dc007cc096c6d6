#include "PlatformDependent/iPhonePlayer/Tests/WebStreamFixture.h"
#include "PlatformDependent/iPhonePlayer/WebCache.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

namespace
{
const char kURL[] = "http://127.0.0.1/level.vemta";
const char kDirectoryError[] = "Invalid Vemta Web File (Can't read Directory).";
const char kNoSpaceError[] = "Not enough space in cache to write file.";

class WebCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetCachingManager().SetCurrentCache(new Cache("", 1 << 30, 24 * 3600));
    }
    void TearDown() override
    {
        GetCachingManager().SetCurrentCache(nullptr);
    }

    // Runs the file through a disk-cache stream; answers its error ("" for none).
    std::string RunThroughCache(const std::vector<std::uint8_t>& file)
    {
        VemtaWebStream* stream = new VemtaWebStream(kURL, 0);
        stream->Retain();
        const size_t piece = 70000;
        for (size_t offset = 0; offset < file.size(); offset += piece)
        {
            size_t n = std::min(piece, file.size() - offset);
            stream->AddData(file.data() + offset, int(n), offset + n == file.size());
        }
        stream->WaitForThreadExit();
        std::string error = stream->GetError() != nullptr ? stream->GetError() : "";
        stream->Release();
        return error;
    }

    std::string Root() { return GetCacheRoot(); }
    std::set<std::string> TemporaryFolders()
    {
        std::set<std::string> entries;
        GetDirectoryEntries(JoinPathForTest(Root(), "Temp"), entries);
        return entries;
    }
    static std::string JoinPathForTest(const std::string& a, const std::string& b) { return a + "/" + b; }

    TempFolder m_Folder;
    ScopedEnvironmentVariable m_DataHome{"XDG_DATA_HOME", m_Folder.Path()};
};

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::string text;
    if (!ReadFileToString(text, path))
        return {};
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void WriteInfo(const std::string& folder, const std::string& text)
{
    CreateDirectory(folder);
    WriteBytesToFile(text.data(), std::uint32_t(text.size()), folder + "/__info");
}
}

TEST_F(WebCache, WritesMovesAndRegistersAnEntry)
{
    // "z.big" and "a.tail" each cross a 256 KiB chunk boundary; "a.tail" sorts before "b.mid",
    // which lies between them in the same chunk.
    WebStreamFixture fixture;
    fixture.files.push_back({"z.big", RandomBytes(300000, 11)});
    fixture.files.push_back({"b.mid", TextBytes("between the big ones")});
    fixture.files.push_back({"a.tail", RandomBytes(300000, 12)});
    fixture.files.push_back({"empty", {}});
    ScopedLogCapture log;
    ASSERT_EQ("", RunThroughCache(fixture.Build()));

    std::string entry = Root() + "/<unsupported>";
    for (const auto& file : fixture.files)
        EXPECT_EQ(file.bytes, ReadAll(entry + "/" + file.name)) << file.name;
    EXPECT_FALSE(IsFileCreated(entry + "/__lock"));
    int timeStamp = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadCacheInfoFile(entry, &timeStamp, &names));
    EXPECT_EQ((std::vector<std::string>{"a.tail", "b.mid", "empty", "z.big"}), names);
    EXPECT_NEAR(double(std::time(nullptr)), double(timeStamp), 60.0);
    EXPECT_EQ(std::string(kURL) + " cached to " + entry + "\n", log.ConsoleText());
    EXPECT_TRUE(TemporaryFolders().empty());

    std::vector<CachedEntry> entries = GetCachingManager().GetCurrentCache()->GetEntries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(entry, entries[0].path);
    int infoLength = (int)GetFileLength(entry + "/__info");
    EXPECT_EQ(300000 + 20 + 300000 + infoLength, entries[0].size);
    EXPECT_EQ(entries[0].size, GetCachingManager().GetCurrentCache()->GetUsedBytes());

    // A second download replaces the entry of the same name.
    WebStreamFixture second;
    second.files.push_back({"only", TextBytes("new")});
    ASSERT_EQ("", RunThroughCache(second.Build()));
    EXPECT_EQ(TextBytes("new"), ReadAll(entry + "/only"));
    EXPECT_FALSE(IsFileCreated(entry + "/z.big"));
}

TEST_F(WebCache, UnsafeFileNamesAreRefusedAndLeaveNothingBehind)
{
    const char* names[] = {"../escape", "sub/file", "back\\slash", ".hidden", "..", "a..b", "__info", "__lock",
                           "line\nbreak", "tab\tname", ""};
    for (const char* name : names)
    {
        WebStreamFixture fixture;
        fixture.files.push_back({name, TextBytes("payload")});
        EXPECT_EQ(kDirectoryError, RunThroughCache(fixture.Build())) << name;
        EXPECT_TRUE(TemporaryFolders().empty()) << name;
        EXPECT_FALSE(IsFileCreated(Root() + "/escape")) << name;
        EXPECT_FALSE(IsDirectoryCreated(Root() + "/<unsupported>")) << name;
    }
    EXPECT_TRUE(IsSafeCacheFileName("level0"));
    EXPECT_TRUE(IsSafeCacheFileName("sharedassets0.assets"));
}

TEST_F(WebCache, NoCacheOrTooLittleSpaceRefusesTheEntry)
{
    WebStreamFixture fixture;
    fixture.files.push_back({"level0", RandomBytes(5000, 3)});
    GetCachingManager().SetCurrentCache(new Cache("", 1000, 3600));
    EXPECT_EQ(kNoSpaceError, RunThroughCache(fixture.Build()));
    GetCachingManager().SetCurrentCache(nullptr);
    EXPECT_EQ(kNoSpaceError, RunThroughCache(fixture.Build()));
    EXPECT_TRUE(TemporaryFolders().empty());
}

TEST_F(WebCache, InfoFilesAreCheckedLineByLine)
{
    struct Case
    {
        const char* text;
        bool ok;
        int timeStamp;
    };
    const Case cases[] = {
        {"-1\n1000\n2\na\nb\n", true, 1000},
        {"-7\n\n\n1000\n0\n", true, 1000},
        {"3\n1000\n2\na\nb\n", false, 0},
        {"0\n1000\n2\na\nb\n", false, 0},
        {"-1\n1000\n", false, 0},
    };
    for (const Case& c : cases)
    {
        std::string folder = m_Folder.Path() + "/info";
        WriteInfo(folder, c.text);
        int timeStamp = 0;
        EXPECT_EQ(c.ok, ReadCacheInfoFile(folder, &timeStamp, nullptr)) << c.text;
        EXPECT_EQ(c.timeStamp, timeStamp) << c.text;
    }
    // Names are read only when enough of them follow the count.
    std::vector<std::string> names;
    WriteInfo(m_Folder.Path() + "/info", "-1\n1000\n2\na\nb\n");
    ASSERT_TRUE(ReadCacheInfoFile(m_Folder.Path() + "/info", nullptr, &names));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), names);
    WriteInfo(m_Folder.Path() + "/info", "-1\n1000\n3\na\nb\n");
    EXPECT_FALSE(ReadCacheInfoFile(m_Folder.Path() + "/info", nullptr, &names));

    std::vector<std::string> written = {"z", "m", "a"};
    int length = WriteCacheInfoFile(m_Folder.Path() + "/info", written);
    std::string text;
    ASSERT_TRUE(ReadFileToString(text, m_Folder.Path() + "/info/__info"));
    EXPECT_EQ((int)text.size(), length);
    EXPECT_EQ(0u, text.find("-1\n"));
    EXPECT_NE(std::string::npos, text.find("\n3\na\nm\nz\n"));
}

TEST_F(WebCache, FreeingSpaceDeletesTheOldestUnlockedEntriesAndExpiredOnesGoAtOnce)
{
    Cache cache("", 1000, 3600);
    int now = (int)std::time(nullptr);
    std::string oldest = m_Folder.Path() + "/oldest@3", middle = m_Folder.Path() + "/middle", newest = m_Folder.Path() + "/newest";
    WriteInfo(oldest, "-1\n" + std::to_string(now - 30) + "\n0\n");
    WriteInfo(middle, "-1\n" + std::to_string(now - 20) + "\n0\n");
    WriteInfo(newest, "-1\n" + std::to_string(now - 10) + "\n0\n");
    cache.AddCachedFolder(newest, 400);
    cache.AddCachedFolder(oldest, 400);
    cache.AddCachedFolder(middle, 400);
    std::vector<CachedEntry> entries = cache.GetEntries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(oldest, entries[0].path);
    EXPECT_EQ(3, entries[0].version);
    EXPECT_EQ(0, entries[1].version);

    // The oldest entry is in use, so the two after it go.
    File inUse;
    ASSERT_TRUE(inUse.Open(oldest + "/__info", kReadPermission));
    ASSERT_TRUE(inUse.Lock(kFileLockExclusive, false));
    EXPECT_TRUE(cache.FreeSpace(500));
    EXPECT_TRUE(IsDirectoryCreated(oldest));
    EXPECT_FALSE(IsDirectoryCreated(middle));
    EXPECT_FALSE(IsDirectoryCreated(newest));
    EXPECT_EQ(400, cache.GetUsedBytes());
    EXPECT_FALSE(cache.FreeSpace(700));
    inUse.Close();
    EXPECT_TRUE(cache.FreeSpace(700));
    EXPECT_FALSE(IsDirectoryCreated(oldest));
    EXPECT_TRUE(cache.GetEntries().empty());

    std::string expired = m_Folder.Path() + "/expired";
    WriteInfo(expired, "-1\n" + std::to_string(now - 7200) + "\n0\n");
    cache.AddCachedFolder(expired, 100);
    EXPECT_FALSE(IsDirectoryCreated(expired));
    EXPECT_TRUE(cache.GetEntries().empty());
}

TEST(WebCacheNames, TemporaryFoldersAreNamedByTheUUIDsNibbles)
{
    const std::uint8_t bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                    0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe};
    EXPECT_EQ("1032547698badcfe0123456789abcdef", UUIDBytesToHex(bytes));
    EXPECT_EQ("<unsupported>", GetCacheEntryName(kURL, 3));
}
