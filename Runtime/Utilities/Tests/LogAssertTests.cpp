/*
 * Checks the engine log from the call to what comes out: console text, captured entries, callback
 * calls and a running count of error-level entries. Most tests open a ScopedLogCapture, log
 * through LogDebugString, PrintConsole or the macros, and compare what the capture holds. Tests
 * that need a callback install it through ScopedLogCallback, and the callback appends to the
 * shared vector gCallbackCalls. Callback, preprocess hook and error count outlive a single log
 * call, so tests undo the first two and compare the count by difference.
 */
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One recorded callback call. The strings are copies, so they stay valid after the references
// passed to the callback are gone.
struct CallbackCall
{
    std::string message;
    std::string stackText;
    int logType;
};
// Written by whichever thread runs the callback, without a lock, so a test that logs from a worker
// must wait for that thread before it reads this.
std::vector<CallbackCall> gCallbackCalls;

void RecordingCallback(const std::string& message, const std::string& stackText, int logType)
{
    gCallbackCalls.push_back({message, stackText, logType});
}

// Records first and logs second, so one recorded call proves that the nested message did not come
// back here. If the log let it through, this function would call itself without end.
void LoggingCallback(const std::string& message, const std::string& stackText, int logType)
{
    gCallbackCalls.push_back({message, stackText, logType});
    LogDebugString("logged from inside the callback", 0, "Inner", 1, kLogModeError);
}

// Installs a callback for one test and removes it again, so no test leaks it into another.
struct ScopedLogCallback
{
    ScopedLogCallback(LogCallback callback, bool threadSafe)
    {
        // Emptied before the callback goes in, so calls from an earlier test or loop pass are not
        // counted. The destructor leaves the records alone.
        gCallbackCalls.clear();
        SetLogCallback(callback, threadSafe);
    }
    ~ScopedLogCallback() { SetLogCallback(nullptr, false); }
};
} // namespace

TEST(EngineLog, ErrorPrintsMessageFileAndLineInTheMultiLineFormat)
{
    ScopedLogCapture capture;
    LogDebugString("Something failed", 0, "Runtime/BaseClasses/BaseObject", 42, kLogModeError);
    // With error number 0 the bracket starts at "Filename:" and has no "Error:" part. The second
    // line holds a single space, and a blank line closes the entry.
    EXPECT_EQ("Something failed\n \n(Filename: Runtime/BaseClasses/BaseObject Line: 42)\n\n", capture.ConsoleText());
}

TEST(EngineLog, NonZeroErrorNumberIsPrintedBeforeTheFileName)
{
    ScopedLogCapture capture;
    LogDebugString("Read failed", 5, "Runtime/Serialize/SerializedFile", 7, kLogModeError);
    EXPECT_EQ("Read failed\n \n(Error: 5 Filename: Runtime/Serialize/SerializedFile Line: 7)\n\n", capture.ConsoleText());
}

// Modes are bit sets, and log type and console level are derived separately. Bit 4 alone gives a
// plain log at level 3; adding 0x800 or 0x40 turns the type into an error but leaves the level at
// 3. In the same way 0x1000 is a warning at level 0, and 0x20000 on top of bit 1 turns an error
// into an exception.
TEST(EngineLog, ModeMapsToLogTypeAndConsoleLevel)
{
    struct Case { int mode; int logType; int consoleLevel; };
    const Case cases[] = {
        {1, kLogTypeError, 0},       {4, kLogTypeLog, 3},        {0x200, kLogTypeWarning, 2},
        {2, kLogTypeAssert, 1},      {0x8011, kLogTypeError, 0}, {0x11, kLogTypeError, 0},
        {0x804, kLogTypeError, 3},   {0x44, kLogTypeError, 3},   {0x4100, kLogTypeError, 0},
        {0x4200, kLogTypeWarning, 2}, {0x4400, kLogTypeLog, 3},  {0x1000, kLogTypeWarning, 0},
        {0x20001, kLogTypeException, 0}, {0, kLogTypeLog, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.logType, LogModeToLogType(c.mode)) << std::hex << "mode 0x" << c.mode;
        EXPECT_EQ(c.consoleLevel, LogModeToConsoleLevel(c.mode)) << std::hex << "mode 0x" << c.mode;
    }
}

TEST(EngineLog, CallbackReceivesMessageEmptyStackTextAndLogType)
{
    ScopedLogCapture capture;
    ScopedLogCallback installed(RecordingCallback, false);
    LogDebugString("an error", 0, "F", 1, kLogModeError);
    LogDebugString("a warning", 0, "F", 2, kLogModeWarning);
    // The callback is handed the log type derived from the mode and not the mode itself, so 0x8011
    // arrives as kLogTypeError.
    LogDebugString("a registry error", 0, "F", 3, 0x8011);
    // ASSERT stops the test here on a wrong count; the lines below would otherwise index past the
    // end of the vector.
    ASSERT_EQ(3u, gCallbackCalls.size());
    EXPECT_EQ("an error", gCallbackCalls[0].message);
    EXPECT_EQ("", gCallbackCalls[0].stackText);
    EXPECT_EQ(kLogTypeError, gCallbackCalls[0].logType);
    EXPECT_EQ(kLogTypeWarning, gCallbackCalls[1].logType);
    EXPECT_EQ(kLogTypeError, gCallbackCalls[2].logType);
}

// The nested message must vanish completely: one callback call, one captured entry and console
// text for "outer" alone.
TEST(EngineLog, LoggingFromInsideTheCallbackIsDropped)
{
    ScopedLogCapture capture;
    ScopedLogCallback installed(LoggingCallback, false);
    LogDebugString("outer", 0, "Outer", 9, kLogModeError);
    ASSERT_EQ(1u, gCallbackCalls.size());
    EXPECT_EQ("outer", gCallbackCalls[0].message);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("outer\n \n(Filename: Outer Line: 9)\n\n", capture.ConsoleText());

    // The flag is cleared again afterwards: the next message is logged normally.
    SetLogCallback(nullptr, false);
    // With the callback removed nothing logs a second time, so this message alone takes the count
    // from 1 to 2.
    LogDebugString("next", 0, "Outer", 10, kLogModeLog);
    EXPECT_EQ(2u, capture.Count());
}

// The first pass installs the callback as not thread safe and expects 0 calls from the worker, the
// second as thread safe and expects 1. The console text must be the same in both.
TEST(EngineLog, CallbackNotMarkedThreadSafeIsSkippedOffTheMainThreadButTheLineIsPrinted)
{
    ScopedLogCapture capture;
    for (bool threadSafe : {false, true})
    {
        ScopedLogCallback installed(RecordingCallback, threadSafe);
        // The capture outlives the loop, so without this the second pass would compare against the
        // text of both passes.
        capture.Clear();
        Thread thread;
        thread.Run([](void*) -> void* {
            LogDebugString("from a worker", 0, "Worker", 3, kLogModeError);
            return nullptr;
        }, nullptr);
        // The worker must have ended before its callback record and console text are read.
        thread.WaitForExit(false);
        EXPECT_EQ(threadSafe ? 1u : 0u, gCallbackCalls.size()) << "thread safe " << threadSafe;
        EXPECT_EQ("from a worker\n \n(Filename: Worker Line: 3)\n\n", capture.ConsoleText());
    }
}

// Runs without a ScopedLogCapture, because a quiet one would keep the text away from standard
// output. PrintConsole adds no line end of its own, while LogDebugString adds the file and line
// block.
TEST(EngineLog, ConsoleOutputReachesStandardOutputFromProcessStart)
{
    // No manager exists in this executable: lines must still be printed.
    testing::internal::CaptureStdout();
    PrintConsole("No mainData file was found, quitting player!\n");
    LogDebugString("early error", 0, "Runtime/Misc/SaveAndLoadHelper", 12, kLogModeError);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("No mainData file was found, quitting player!\n"
              "early error\n \n(Filename: Runtime/Misc/SaveAndLoadHelper Line: 12)\n\n",
              printed);
}

TEST(EngineLog, QuietCaptureKeepsStandardOutputEmptyAndEchoCaptureDoesNot)
{
    for (ScopedLogCapture::ConsoleMode mode : {ScopedLogCapture::kQuietConsole, ScopedLogCapture::kEchoConsole})
    {
        // Standard output is redirected before the log capture opens and read after it closes, so
        // the whole life of the capture is covered, including its destructor.
        testing::internal::CaptureStdout();
        {
            ScopedLogCapture capture(mode);
            PrintConsole("value %d\n", 7);
            EXPECT_EQ("value 7\n", capture.ConsoleText());
        }
        std::string printed = testing::internal::GetCapturedStdout();
        // Both modes record "value 7"; they differ in whether the text also reaches standard
        // output.
        EXPECT_EQ(mode == ScopedLogCapture::kQuietConsole ? "" : "value 7\n", printed);
    }
}

TEST(EngineLog, MacrosPassTheFileIdentifierWithoutExtensionAndTheLine)
{
    ScopedLogCapture capture;
    // Holds the line number of the ErrorString call directly below. Nothing may be inserted
    // between here and the WarningStringObject call, since the first two entries are expected at
    // line and line + 1.
    int line = __LINE__ + 1;
    ErrorString("plain error");
    WarningStringObject(std::string("object warning"), 1234);
    LogString("plain log");
    ErrorStringWithNumber("numbered", 17);
    DebugStringWithMode("custom mode", 0x4200);

    std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(5u, entries.size());
    for (const CapturedLogEntry& entry : entries)
        EXPECT_EQ("Runtime/Utilities/Tests/LogAssertTests", entry.file);
    EXPECT_EQ(line, entries[0].line);
    EXPECT_EQ(line + 1, entries[1].line);
    EXPECT_EQ(kLogModeError, entries[0].mode);
    EXPECT_EQ(kLogModeWarning, entries[1].mode);
    EXPECT_EQ(1234, entries[1].instanceID);
    EXPECT_EQ("object warning", entries[1].message);
    EXPECT_EQ(kLogModeLog, entries[2].mode);
    EXPECT_EQ(17, entries[3].errorNumber);
    // A custom mode is stored unchanged, and the log type is still derived from it: 0x4200 gives a
    // warning, as in the mode table above.
    EXPECT_EQ(0x4200, entries[4].mode);
    EXPECT_EQ(kLogTypeWarning, entries[4].logType);
}

TEST(EngineLog, FileIdentifierDropsOnlyTheLastExtensionOfTheFileName)
{
    struct Case { const char* path; const char* identifier; };
    // The size argument counts the terminating null, so this 15-character path needs 16. Being
    // constexpr, the identifier must be computable at compile time or the test does not build.
    static constexpr SourceFileIdentifier<sizeof("Runtime/A/B.cpp")> a("Runtime/A/B.cpp");
    // The only dot is in a folder name, so nothing may be cut.
    static constexpr SourceFileIdentifier<sizeof("Runtime/A.x/B")> b("Runtime/A.x/B");
    static constexpr SourceFileIdentifier<sizeof("Runtime/A/B.inl.h")> c("Runtime/A/B.inl.h");
    EXPECT_STREQ("Runtime/A/B", a.text);
    EXPECT_STREQ("Runtime/A.x/B", b.text);
    EXPECT_STREQ("Runtime/A/B.inl", c.text);
    // A path a compiler cache made relative to the build folder.
    static constexpr SourceFileIdentifier<sizeof("../Runtime/A/B.cpp")> d("../Runtime/A/B.cpp");
    // Leading "./" and "../" parts are all removed, so the identifier does not depend on the
    // folder the compiler was started in.
    static constexpr SourceFileIdentifier<sizeof("./../Runtime/A/B.cpp")> e("./../Runtime/A/B.cpp");
    EXPECT_STREQ("Runtime/A/B", d.text);
    EXPECT_STREQ("Runtime/A/B", e.text);
}

TEST(EngineLog, NullMessageOrFileIsLoggedWithoutCrashing)
{
    ScopedLogCapture capture;
    // Null message and null file both print as empty text, which leaves two spaces between
    // "Filename:" and "Line:".
    LogDebugString(nullptr, 0, nullptr, 0, kLogModeError);
    EXPECT_EQ(1u, capture.Count());
    EXPECT_EQ("\n \n(Filename:  Line: 0)\n\n", capture.ConsoleText());
}

TEST(EngineLog, PreprocessHookMayReplaceFileAndLine)
{
    ScopedLogCapture capture;
    // File and line arrive by reference, so what the hook assigns is what gets printed. The new
    // file pointer must outlive the hook call; a string literal does.
    SetLogPreprocessCallback([](const char*, std::string&, std::string&, int, const char*& file, int& line, int, int) {
        file = "Replaced";
        line = 99;
    });
    LogDebugString("message", 0, "Original", 1, kLogModeLog);
    // No scope guard exists for this hook, so it is cleared by hand before later tests log.
    SetLogPreprocessCallback(nullptr);
    EXPECT_EQ("message\n \n(Filename: Replaced Line: 99)\n\n", capture.ConsoleText());
}

TEST(EngineLog, ThreadsLogConcurrentlyWithoutLosingEntries)
{
    ScopedLogCapture capture;
    const int kThreads = 4;
    const int kMessages = 200;
    Thread threads[kThreads];
    for (Thread& thread : threads)
        thread.Run([](void*) -> void* {
            // kMessages is a const int with a constant value, so the lambda can read it without a
            // capture.
            for (int i = 0; i < kMessages; ++i)
                LogDebugString("worker message", 0, "Worker", i, kLogModeLog);
            return nullptr;
        }, nullptr);
    for (Thread& thread : threads)
        thread.WaitForExit(false);
    // Four threads with 200 messages each must give 800 entries. The count is read after every
    // thread has been waited for, so a smaller number means lost entries.
    EXPECT_EQ(static_cast<size_t>(kThreads * kMessages), capture.Count());
}

// The console cannot tell an error from a plain line; the count a player prints at its end can.
TEST(EngineLog, ErrorAssertionAndExceptionEntriesAreCountedAndPrinted)
{
    ScopedLogCapture capture;
    const struct
    {
        // The mode to log with, and by how much the error-level count must rise: 0 for logs and
        // warnings, 1 for the rest.
        int mode;
        int counted;
    } cases[] = {
        {kLogModeLog, 0}, {kLogModeWarning, 0}, {kLogModeError, 1}, {kLogModeAssert, 1}, {0x20104, 1}, {0x8011, 1},
    };
    for (const auto& c : cases)
    {
        // The count carries over from earlier logging in the same process, so only the difference
        // across one call is checked.
        const int before = GetErrorLevelLogEntryCount();
        LogDebugString("entry", 0, "F", 1, c.mode);
        EXPECT_EQ(c.counted, GetErrorLevelLogEntryCount() - before) << std::hex << "mode 0x" << c.mode;
    }
    // A message dropped for being logged from inside the log is not counted either.
    {
        ScopedLogCallback installed(LoggingCallback, false);
        const int before = GetErrorLevelLogEntryCount();
        LogDebugString("outer", 0, "Outer", 9, kLogModeError);
        EXPECT_EQ(1, GetErrorLevelLogEntryCount() - before);
    }
    // Opened after the entries above were logged, so its console text holds the count line alone.
    ScopedLogCapture printed;
    PrintErrorLevelLogEntryCount();
    EXPECT_EQ(std::string(kErrorLevelCountLine) + std::to_string(GetErrorLevelLogEntryCount()) + "\n",
              printed.ConsoleText());
}
