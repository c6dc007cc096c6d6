/*
 * Classifies log calls, hands each entry to the live captures and the log callback, then prints
 * it. LogDebugString replaces null strings and lets the preprocess callback fill the stack texts
 * and change file and line; LogDebugStringImpl then counts error-level entries, records, calls
 * back and prints through PrintConsoleV. Callback slots and counters are atomics, while a mutex
 * guards the capture list and is held during recording. A capture sees an entry twice, as a
 * structured record and as console text.
 */
#include "Runtime/Utilities/LogAssert.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
std::atomic<LogCallback> gLogCallback(nullptr);
std::atomic<bool> gLogCallbackThreadSafe(false);
std::atomic<LogPreprocessCallback> gLogPreprocessCallback(nullptr);

std::atomic<int> gErrorLevelEntries(0);

// 1 while this thread is inside LogDebugStringImpl; a message logged meanwhile is dropped.
thread_local int gInsideLog = 0;

// Live log captures of the tests. The count lets the common path skip the lock.
std::atomic<int> gCaptureCount(0);
std::mutex& CaptureMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<ScopedLogCapture*>& Captures()
{
    static std::vector<ScopedLogCapture*> captures;
    return captures;
}

void RecordCapturedEntry(const char* message, int errorNumber, const char* file, int line, int mode,
                         int instanceID, int identifier, int logType)
{
    if (gCaptureCount.load() == 0)
        return;
    CapturedLogEntry entry = {message, errorNumber, file, line, mode, instanceID, identifier, logType};
    // Held while recording, so no capture can be unregistered and destroyed halfway through. Each
    // capture takes its own mutex inside this one.
    std::lock_guard<std::mutex> lock(CaptureMutex());
    for (ScopedLogCapture* capture : Captures())
        capture->RecordEntry(entry);
}

void PrintConsoleLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintConsoleLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleV(level, format, args);
    va_end(args);
}

void LogDebugStringImpl(const char* message, const std::string& stackText, const std::string& fullStackText,
                        int errorNumber, const char* file, int line, int mode, int instanceID, int identifier)
{
    // Reached when the log callback itself logs, which would otherwise recurse. The dropped
    // message is neither counted, recorded nor printed.
    if (gInsideLog == 1)
        return;
    int logType = LogModeToLogType(mode);
    gInsideLog = 1;
    if (logType == kLogTypeError || logType == kLogTypeAssert || logType == kLogTypeException)
        ++gErrorLevelEntries;

    RecordCapturedEntry(message, errorNumber, file, line, mode, instanceID, identifier, logType);

    LogCallback callback = gLogCallback.load();
    // Without the thread-safe flag the callback runs on the main thread only; entries from other
    // threads are still recorded and printed.
    if (callback != nullptr && (gLogCallbackThreadSafe.load() || CurrentThreadIsMainThread()))
        callback(message, stackText, logType);

    std::string consoleText = message;
    consoleText += '\n';
    consoleText += fullStackText;
    int level = LogModeToConsoleLevel(mode);
    if (errorNumber == 0)
        PrintConsoleLevel(level, "%s \n(Filename: %s Line: %li)\n\n", consoleText.c_str(), file, (long)line);
    else
        PrintConsoleLevel(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", consoleText.c_str(),
                          (long)errorNumber, file, (long)line);

    gInsideLog = 0;
}
} // namespace

// Narrow hook for ScopedLogCapture (LogCapture.cpp); the script log callback slot stays untouched.
void RegisterLogCapture(ScopedLogCapture* capture)
{
    std::lock_guard<std::mutex> lock(CaptureMutex());
    Captures().push_back(capture);
    gCaptureCount.store(static_cast<int>(Captures().size()));
}

// Waits for a recording in progress, so once this returns the log no longer touches the capture
// and it may be destroyed.
void UnregisterLogCapture(ScopedLogCapture* capture)
{
    std::lock_guard<std::mutex> lock(CaptureMutex());
    std::vector<ScopedLogCapture*>& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), capture), captures.end());
    gCaptureCount.store(static_cast<int>(captures.size()));
}

const char kErrorLevelCountLine[] = "Error-level log entries: ";

int GetErrorLevelLogEntryCount()
{
    return gErrorLevelEntries.load();
}

void PrintErrorLevelLogEntryCount()
{
    PrintConsole("%s%d\n", kErrorLevelCountLine, GetErrorLevelLogEntryCount());
}

// The first matching mask wins: mode 0x201 carries both an error and a warning bit and becomes an
// error, and mode 3 is an error rather than an assertion. A mode that matches no mask is a plain
// log.
int LogModeToLogType(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x2951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// Ranks the bits differently from LogModeToLogType: 0x201 gives level 2 here although its type is
// error, and mode 1 alone falls through to 0.
int LogModeToConsoleLevel(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x2)
        return 1;
    return 0;
}

void LogDebugString(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                    int identifier)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    std::string stackText;
    std::string fullStackText;
    if (LogPreprocessCallback preprocess = gLogPreprocessCallback.load())
    {
        preprocess(message, stackText, fullStackText, errorNumber, file, line, mode, instanceID);
        // The callback takes file by reference and may have set it to null, which neither the
        // captured entry's string nor the console format's %s accepts.
        if (file == nullptr)
            file = "";
    }
    LogDebugStringImpl(message, stackText, fullStackText, errorNumber, file, line, mode, instanceID, identifier);
}

void LogDebugStringFromStdString(const std::string& message, int errorNumber, const char* file, int line, int mode,
                                 int instanceID, int identifier)
{
    LogDebugString(message.c_str(), errorNumber, file, line, mode, instanceID, identifier);
}

void SetLogCallback(LogCallback callback, bool threadSafe)
{
    // Flag first: a thread that already sees the new callback then also sees the flag that belongs
    // to it.
    gLogCallbackThreadSafe.store(threadSafe);
    gLogCallback.store(callback);
}

void SetLogPreprocessCallback(LogPreprocessCallback callback)
{
    gLogPreprocessCallback.store(callback);
}

// Console output goes to standard output from process start, so start-up failures are visible.
// The level does not change what is printed.
void PrintConsoleV(int level, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    if (gCaptureCount.load() == 0)
    {
        vfprintf(stdout, format, args);
        fflush(stdout);
        return;
    }

    va_list copy;
    // Measuring consumes a va_list, so it works on a copy and leaves args fresh for the real
    // formatting.
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    // One extra byte for the terminator vsnprintf writes, cut off again below: "%d\n" with 12
    // measures 3, needs a buffer of 4 and ends as 3 characters.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));

    bool quiet = false;
    {
        std::lock_guard<std::mutex> lock(CaptureMutex());
        for (ScopedLogCapture* capture : Captures())
        {
            capture->RecordConsoleText(text);
            // One quiet capture silences the console for all, yet every capture still gets the
            // text.
            quiet = quiet || capture->IsQuiet();
        }
    }
    if (!quiet)
    {
        fputs(text.c_str(), stdout);
        fflush(stdout);
    }
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleV(kConsoleLevelPlain, format, args);
    va_end(args);
}
