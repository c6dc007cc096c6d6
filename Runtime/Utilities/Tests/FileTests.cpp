/*
 * Exercises the File class and the free file functions against real files in a temporary folder.
 * Relative paths resolve against a base directory shared by the whole process, so tests that
 * change it must put it back. Many checks follow the position that File stores: a positioned
 * access that matches it can skip the seek, and -1 marks it as unknown after a failure. Failures
 * are checked both by return value and by the number of captured log entries.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Gives each test a folder and restores the base directory afterwards, so a test may change it
// freely.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty folder path, PathOf would produce names directly below the root, so setup
        // stops here.
        ASSERT_FALSE(m_Temp.Path().empty());
        m_Folder = m_Temp.Path();
        m_SavedBase = GetCurrentDirectory();
    }
    void TearDown() override { SetCurrentDirectory(m_SavedBase); }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }
    // Writes through the function under test; EXPECT rather than ASSERT is used because a fatal
    // assertion cannot leave a function that returns a value.
    std::string MakeFile(const std::string& name, const std::string& content) const
    {
        const std::string path = PathOf(name);
        EXPECT_TRUE(WriteBytesToFile(content.data(), static_cast<std::uint32_t>(content.size()), path));
        return path;
    }
    static std::string Contents(const std::string& path)
    {
        std::string text;
        ReadFileToString(text, path);
        return text;
    }

    TempFolder m_Temp{"vemta-file"};
    std::string m_Folder;
    std::string m_SavedBase;
};

TEST(FilePaths, AbsolutePathsStayAndRelativeOnesJoinTheBaseDirectory)
{
    const std::string saved = GetCurrentDirectory();
    struct Case
    {
        const char* base;
        const char* path;
        bool absolute;
        const char* resolved;
    };
    // An empty path resolves to the base itself, a base ending in a slash gets no second one, and
    // an empty base leaves a relative path as it is.
    const Case cases[] = {
        {"/data", "", false, "/data"},
        {"/data", "/", true, "/"},
        {"/data", "level0", false, "/data/level0"},
        {"/data/", "Managed/x.dll", false, "/data/Managed/x.dll"},
        {"/data", "/etc/other", true, "/etc/other"},
        {"", "relative", false, "relative"},
    };
    for (const Case& c : cases)
    {
        SetCurrentDirectory(c.base);
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(PathToAbsolutePath(c.path), c.resolved) << c.base << " + " << c.path;
        EXPECT_EQ(GetCurrentDirectory(), c.base);
    }
    // No fixture restores the base here; the loop uses non-fatal checks, so a failed case still
    // reaches this line.
    SetCurrentDirectory(saved);
}

TEST_F(FileTest, RelativePathsOpenBelowTheBaseDirectory)
{
    MakeFile("data.bin", "abc");
    SetCurrentDirectory(m_Folder);
    File file;
    ASSERT_TRUE(file.Open("data.bin", kReadPermission));
    // The path is kept as the caller gave it, not in its resolved form, and Close empties it.
    EXPECT_EQ(file.GetPath(), "data.bin");
    char buffer[3];
    EXPECT_EQ(file.Read(0, buffer, 3), 3);
    EXPECT_EQ(GetFileLength("data.bin"), 3u);
    EXPECT_TRUE(IsFileCreated("data.bin"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.GetPath(), "");
}

TEST_F(FileTest, OpenModesReadWriteUpdateAndAppend)
{
    const std::string path = MakeFile("modes.bin", std::string(100, 'a'));

    File file;
    ASSERT_TRUE(file.Open(path, kAppendPermission));
    // Appending starts with the stored position at the file's end, 100, so the 4 bytes written
    // move it to 104.
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_TRUE(file.Write("tail", 4));
    EXPECT_EQ(file.GetPosition(), 104);
    file.Close();
    EXPECT_EQ(Contents(path), std::string(100, 'a') + "tail");

    ASSERT_TRUE(file.Open(path, kReadWritePermission));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(file.Write(10, "XY", 2));
    EXPECT_EQ(file.GetPosition(), 12);
    file.Close();
    // The substring covers bytes 8 to 13, which shows the two bytes at 10 and 11 replaced and
    // their neighbours untouched; the length stays 104.
    EXPECT_EQ(Contents(path).substr(8, 6), "aaXYaa");
    EXPECT_EQ(GetFileLength(path), 104u);

    // Opening for writing alone truncates the file even when nothing is written.
    ASSERT_TRUE(file.Open(path, kWritePermission));
    file.Close();
    EXPECT_EQ(GetFileLength(path), 0u);
    EXPECT_TRUE(IsFileCreated(path));

    ScopedLogCapture capture;
    // Read-write mode needs an existing file and does not create one; the unknown mode 7 is
    // refused with the same message, which makes two entries.
    EXPECT_FALSE(file.Open(PathOf("missing.bin"), kReadWritePermission));
    EXPECT_FALSE(file.Open(path, 7));
    EXPECT_FALSE(IsFileCreated(PathOf("missing.bin")));
    EXPECT_EQ(capture.CountContaining("Failed to open file at path: "), 2u);
}

TEST_F(FileTest, FailedOpenReportsOnceUnlessSilent)
{
    // The parent folder does not exist either, so the open fails whatever the mode.
    const std::string missing = PathOf("nowhere/file.bin");
    File file;
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(file.Open(missing, kReadPermission, 0));
        ASSERT_EQ(capture.Count(), 1u);
        const CapturedLogEntry entry = capture.Entries()[0];
        EXPECT_EQ(entry.message, "Failed to open file at path: " + missing);
        EXPECT_EQ(entry.mode, 1);
        // The logged source name carries no file extension.
        EXPECT_EQ(entry.file, "Runtime/Utilities/File");
        EXPECT_FALSE(file.IsOpen());
    }
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(file.Open(missing, kReadPermission, kSilentReturnOnOpenFail));
        EXPECT_EQ(capture.Count(), 0u);
    }
}

TEST_F(FileTest, RetriedOpenMakesFiveAttemptsFourSleepsApartThenReportsOnce)
{
    ScopedLogCapture capture;
    File file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(PathOf("nowhere/file.bin"), kReadPermission, kRetryOnOpenFail));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Four sleeps of about 0.2 s add up to 0.8 s; the bound sits just below and there is no upper
    // one, so a busy machine cannot fail the check.
    EXPECT_GE(seconds, 0.79);
    EXPECT_EQ(capture.CountContaining("Failed to open file at path: "), 1u);
}

TEST_F(FileTest, RetriedOpenSucceedsAtOnceWhenTheFileIsThere)
{
    const std::string path = MakeFile("present.bin", "x");
    File file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(file.Open(path, kReadPermission, kRetryOnOpenFail | kSilentReturnOnOpenFail));
    // The limit is shorter than a single retry sleep, so a sleep before the first attempt would be
    // noticed.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.19);
}

// A FIFO cannot seek, which shows whether a positioned read seeks.
TEST_F(FileTest, ReadSeeksOnlyWhenThePositionDiffersFromTheStoredOne)
{
    const std::string fifo = PathOf("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading waits until some writer has it open, so this descriptor must
    // exist before file.Open below.
    const int writer = open(fifo.c_str(), O_RDWR); // keeps the FIFO open so reading never blocks
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "abcdefgh", 8), 8);

    File file;
    ASSERT_TRUE(file.Open(fifo, kReadPermission));
    char buffer[4] = {};
    EXPECT_EQ(file.Read(0, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // Position 4 equals the stored position after the first read, so no seek is attempted and the
    // read works on a FIFO.
    EXPECT_EQ(file.Read(4, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.GetPosition(), 6);

    EXPECT_EQ(file.Read(0, buffer, 2), 0); // needs a seek, which a FIFO refuses
    // After the refused seek the stored position is -1, which matches no valid offset and so
    // forces a seek next time.
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
    close(writer);
}

TEST_F(FileTest, ShortReadAtTheEndAnswersTheShortCount)
{
    const std::string path = MakeFile("short.bin", "12345");
    File file;
    ASSERT_TRUE(file.Open(path, kReadPermission));
    char buffer[8] = {};
    // Two of the 8 requested bytes remain after offset 3; the stored position advances by the
    // count actually read, 3 + 2 = 5.
    EXPECT_EQ(file.Read(3, buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "45");
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_EQ(file.Read(5, buffer, 8), 0);
    EXPECT_EQ(file.Read(0, buffer, 5), 5); // the end-of-file state does not stick
    EXPECT_EQ(std::string(buffer, 5), "12345");
}

TEST_F(FileTest, FailedWriteForcesTheNextPositionedAccessToSeek)
{
    const std::string path = MakeFile("readonly.bin", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(path, kReadPermission));
    char buffer[4] = {};
    EXPECT_EQ(file.Read(2, buffer, 2), 2);
    EXPECT_FALSE(file.Write(4, "zz", 2)); // a read-only stream refuses writes
    EXPECT_EQ(file.GetPosition(), -1);
    // The stored position is -1 here, so the read must seek to 6 itself; 4 bytes later it stands
    // at 10.
    EXPECT_EQ(file.Read(6, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.GetPosition(), 10);
    // A write without a position loses the stored one on failure too.
    EXPECT_FALSE(file.Write("zz", 2));
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
    EXPECT_EQ(Contents(path), "0123456789");
}

TEST_F(FileTest, ReadAfterWriteOnAnUpdateStreamSeesTheFileAtTheRightPlace)
{
    const std::string path = MakeFile("update.bin", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(path, kReadWritePermission));
    ASSERT_TRUE(file.Write(0, "ab", 2));
    char buffer[3] = {};
    // C streams need a flush or seek between writing and reading. Position 2 matches the stored
    // one, so the change of direction alone has to trigger it.
    ASSERT_EQ(file.Read(2, buffer, 3), 3); // the stored position, yet the stream switches direction
    EXPECT_EQ(std::string(buffer, 3), "234");
    // The read ended at 5, so the unpositioned write replaces bytes 5 and 6 and ends at 7.
    ASSERT_TRUE(file.Write("XY", 2));
    EXPECT_EQ(file.GetPosition(), 7);
    file.Close();
    EXPECT_EQ(Contents(path), "ab234XY789");
}

TEST_F(FileTest, AccessWithoutAnOpenFileIsReported)
{
    ScopedLogCapture capture;
    File file;
    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 0);
    EXPECT_FALSE(file.Write(0, buffer, 4));
    EXPECT_FALSE(file.Write(buffer, 4));
    EXPECT_FALSE(file.Lock(kFileLockShared, false));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(capture.CountContaining("Reading failed because the file was not opened"), 1u);
    EXPECT_EQ(capture.CountContaining("Writing failed because the file was not opened"), 2u);
    // One read and two writes account for all three entries, so Lock fails silently and closing an
    // unopened file is silent as well.
    EXPECT_EQ(capture.Count(), 3u);
}

TEST_F(FileTest, WholeFileOperations)
{
    const std::string path = MakeFile("five.bin", "hello");
    EXPECT_EQ(GetFileLength(path), 5u);
    EXPECT_EQ(GetFileLength(PathOf("missing.bin")), 0u);

    // Starts with old text to show that reading replaces the string instead of appending to it.
    std::string text = "old";
    EXPECT_TRUE(ReadFileToString(text, path));
    EXPECT_EQ(text, "hello");
    EXPECT_FALSE(ReadFileToString(text, PathOf("missing.bin")));

    char buffer[10] = {};
    // Asking for more bytes than the file holds is a failure, while asking for fewer, as with 3 of
    // 5 below, succeeds.
    EXPECT_FALSE(ReadFileIntoBuffer(path, buffer, 10));
    EXPECT_TRUE(ReadFileIntoBuffer(path, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_TRUE(ReadFileIntoBuffer(path, buffer, 3));
    EXPECT_FALSE(ReadFileIntoBuffer(PathOf("missing.bin"), buffer, 1));

    ScopedLogCapture capture;
    EXPECT_FALSE(WriteBytesToFile("x", 1, PathOf("nowhere/x.bin")));
    EXPECT_EQ(capture.CountContaining("Failed to open file at path: "), 1u);
    // Writing zero bytes still creates the file.
    EXPECT_TRUE(WriteBytesToFile("", 0, PathOf("empty.bin")));
    EXPECT_TRUE(IsFileCreated(PathOf("empty.bin")));

    FILE* stream = OpenFileStream(path, kReadPermission);
    ASSERT_NE(stream, nullptr);
    // The stream belongs to the caller, who has to close it.
    fclose(stream);
    EXPECT_EQ(OpenFileStream(PathOf("missing.bin"), kReadPermission), nullptr);
}

// On Linux a folder can be opened for reading and fails only at the read itself, so a successful
// open is not enough to call it a file.
TEST_F(FileTest, AFolderIsNoFileToReadWhole)
{
    ASSERT_TRUE(CreateDirectory(PathOf("folder")));
    std::string text = "old";
    EXPECT_FALSE(ReadFileToString(text, PathOf("folder")));
    EXPECT_EQ(GetFileLength(PathOf("folder")), 0u);
    char buffer[4] = {};
    EXPECT_FALSE(ReadFileIntoBuffer(PathOf("folder"), buffer, 4));
}

TEST_F(FileTest, CreateDirectoryMakesOnlyTheLastComponent)
{
    MakeFile("plain", "x");
    // A folder that already exists counts as success, but a plain file of that name does not.
    EXPECT_TRUE(CreateDirectory(m_Folder));
    EXPECT_FALSE(CreateDirectory(PathOf("plain")));
    EXPECT_TRUE(CreateDirectory(PathOf("sub")));
    EXPECT_TRUE(IsDirectoryCreated(PathOf("sub")));
    EXPECT_FALSE(IsFileCreated(PathOf("sub")));
    // The parent "a" is missing, so the call fails and must not leave "a" behind.
    EXPECT_FALSE(CreateDirectory(PathOf("a/b")));
    EXPECT_FALSE(IsDirectoryCreated(PathOf("a")));
    EXPECT_FALSE(IsDirectoryCreated(PathOf("plain")));

    struct stat status;
    ASSERT_EQ(stat(PathOf("sub").c_str(), &status), 0);
    // Group and other write bits are masked out on both sides, because the process umask commonly
    // clears them; the remaining bits must match 0755.
    EXPECT_EQ(status.st_mode & 0777 & ~0022u, 0755u & ~0022u);
}

TEST_F(FileTest, DeleteRemovesATreeButNotWhatItsLinksPointTo)
{
    const std::string outside = PathOf("outside");
    ASSERT_TRUE(CreateDirectory(outside));
    MakeFile("outside/keep.txt", "keep");

    const std::string tree = PathOf("tree");
    ASSERT_TRUE(CreateDirectory(tree));
    ASSERT_TRUE(CreateDirectory(tree + "/inner"));
    // Directory listings skip hidden names, but deletion has to find them, or the folder would not
    // be empty and could not be removed.
    MakeFile("tree/inner/.hidden", "h");
    MakeFile("tree/file.bin", "f");
    // The link points to a folder with a file in it; following it instead of unlinking it would
    // delete keep.txt.
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(tree));
    EXPECT_FALSE(IsDirectoryCreated(tree));
    EXPECT_TRUE(IsFileCreated(outside + "/keep.txt"));

    EXPECT_TRUE(DeleteFileOrDirectory(outside + "/keep.txt"));
    EXPECT_FALSE(IsFileCreated(outside + "/keep.txt"));
    EXPECT_FALSE(DeleteFileOrDirectory(PathOf("missing")));
}

TEST(FileNames, HiddenNameRule)
{
    struct Case
    {
        const char* name;
        bool hidden;
    };
    // Hidden are the empty name, a leading dot, a trailing '~', the whole name "cvs" and the
    // ending ".tmp", the last two in either case. The near misses "cvsx", "tmp", "a.tmpx" and "~x"
    // stay visible.
    const Case cases[] = {
        {"", true},          {".", true},         {".git", true},       {"CVS", true},
        {"cvs", true},       {"cvsx", false},     {"notes~", true},     {"a.TMP", true},
        {"a.tmp", true},     {".tmp", true},      {"tmp", false},       {"a.tmpx", false},
        {"level0", false},   {"x.assets", false}, {"~x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHiddenFileName(c.name), c.hidden) << '"' << c.name << '"';
}

TEST_F(FileTest, DirectoryListingSkipsHiddenNamesAndJoinsThePathAsGiven)
{
    const char* const names[] = {"plain.txt", ".dot", "backup~", "SCRATCH.TMP", "CVS"};
    for (const char* name : names)
        MakeFile(name, "x");
    ASSERT_TRUE(CreateDirectory(PathOf("folder")));

    // The entry put in beforehand must survive, as results are added to the caller's set.
    std::set<std::string> entries = {"already-there"};
    EXPECT_TRUE(GetDirectoryEntries(m_Folder, entries));
    // Subfolders are listed beside files; four of the five files have hidden names, which leaves
    // plain.txt.
    EXPECT_EQ(entries, (std::set<std::string>{"already-there", PathOf("folder"), PathOf("plain.txt")}));

    SetCurrentDirectory(m_Folder);
    std::set<std::string> relative;
    EXPECT_TRUE(GetDirectoryEntries("folder", relative));
    // An empty folder is a success with no entries, unlike the missing one at the end, which
    // returns false.
    EXPECT_TRUE(relative.empty());
    MakeFile("folder/inner.bin", "x");
    EXPECT_TRUE(GetDirectoryEntries("folder", relative));
    // The entry stays relative like the path passed in, although the lookup goes through the base
    // directory.
    EXPECT_EQ(relative, (std::set<std::string>{"folder/inner.bin"}));

    EXPECT_FALSE(GetDirectoryEntries(PathOf("missing"), relative));
}

TEST_F(FileTest, LockedFilesAreFoundAlsoInsideDirectories)
{
    ASSERT_TRUE(CreateDirectory(PathOf("dir")));
    const std::string path = MakeFile("dir/locked.bin", "x");
    MakeFile("dir/free.bin", "y");

    File holder;
    ASSERT_TRUE(holder.Open(path, kReadPermission));
    // Having the file open is not enough to count as locked.
    EXPECT_FALSE(IsFileOrDirectoryLocked(path));
    ASSERT_TRUE(holder.Lock(kFileLockExclusive, false));
    EXPECT_TRUE(IsFileOrDirectoryLocked(path));
    // A folder counts as locked when a file inside it is.
    EXPECT_TRUE(IsFileOrDirectoryLocked(PathOf("dir")));
    EXPECT_FALSE(IsFileOrDirectoryLocked(PathOf("dir/free.bin")));

    File other;
    ASSERT_TRUE(other.Open(path, kReadPermission));
    // Both handles belong to one process, so the lock has to be tied to the open file; locks owned
    // by the process would not conflict here.
    EXPECT_FALSE(other.Lock(kFileLockShared, false));
    ASSERT_TRUE(holder.Lock(kFileLockUnlock, false));
    EXPECT_TRUE(other.Lock(kFileLockShared, false));
    EXPECT_TRUE(other.Lock(kFileLockUnlock, true));
    // Asking about locks must leave none behind, and with both handles unlocked the folder is free
    // again.
    EXPECT_FALSE(IsFileOrDirectoryLocked(PathOf("dir")));

    EXPECT_FALSE(IsFileOrDirectoryLocked(PathOf("missing")));
}
} // namespace
