#pragma once
// The engine log: every error, warning and message goes through LogDebugString, which classifies
// it by its mode bits, hands it to the script log callback and prints it on the console.

#include <cstdarg>
#include <cstddef>
#include <string>

// Mode bits callers pass most often; any other mask is allowed.
enum
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeLog = 4,
    kLogModeWarning = 0x200,
};

// Log types handed to the log callback.
enum
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Console level of plain console text (PrintConsole).
enum { kConsoleLevelPlain = 5 };

typedef void (*LogCallback)(const std::string& message, const std::string& stackText, int logType);
typedef void (*LogPreprocessCallback)(const char* message, std::string& stackText, std::string& fullStackText,
                                      int errorNumber, const char*& file, int& line, int mode, int instanceID);

void LogDebugString(const char* message, int errorNumber, const char* file, int line, int mode,
                    int instanceID = 0, int identifier = 0);
void LogDebugStringFromStdString(const std::string& message, int errorNumber, const char* file, int line, int mode,
                                 int instanceID = 0, int identifier = 0);
int LogModeToLogType(int mode);
int LogModeToConsoleLevel(int mode);
void SetLogCallback(LogCallback callback, bool threadSafe);
void SetLogPreprocessCallback(LogPreprocessCallback callback);
void PrintConsoleV(int level, const char* format, va_list args);

// Entries logged at error level (errors, assertions, exceptions) since the process started. The
// console shows them in the same form as any other entry; a player prints the count when it ends
// (kErrorLevelCountLine followed by the number), so a run's log can be told clean or not.
extern const char kErrorLevelCountLine[];
int GetErrorLevelLogEntryCount();
void PrintErrorLevelLogEntryCount();
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Both message forms, so the macros below take either a C string or a std::string.
inline void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                              int instanceID = 0, int identifier = 0)
{
    LogDebugString(message, errorNumber, file, line, mode, instanceID, identifier);
}
inline void DebugStringToFile(const std::string& message, int errorNumber, const char* file, int line, int mode,
                              int instanceID = 0, int identifier = 0)
{
    LogDebugStringFromStdString(message, errorNumber, file, line, mode, instanceID, identifier);
}

// The reporting file's path below the source root without its extension
// ("Runtime/BaseClasses/BaseObject"), computed at compile time from __FILE__. A compiler cache that
// rewrites absolute paths relative to the build folder passes "../Runtime/..."; the leading "./"
// and "../" parts are skipped.
template <std::size_t N>
struct SourceFileIdentifier
{
    char text[N] = {};
    constexpr explicit SourceFileIdentifier(const char (&path)[N])
    {
        std::size_t start = 0;
        while (start + 1 < N && path[start] == '.')
        {
            if (path[start + 1] == '/')
                start += 2;
            else if (start + 2 < N && path[start + 1] == '.' && path[start + 2] == '/')
                start += 3;
            else
                break;
        }
        std::size_t end = N - 1;
        for (std::size_t i = start; i + 1 < N; ++i)
        {
            if (path[i] == '/')
                end = N - 1;
            else if (path[i] == '.')
                end = i;
        }
        for (std::size_t i = start; i < end; ++i)
            text[i - start] = path[i];
    }
};

#define VEMTA_FILE_IDENTIFIER                                                                              \
    ([]() -> const char* {                                                                                 \
        static constexpr SourceFileIdentifier<sizeof(__FILE__)> kIdentifier(__FILE__);                    \
        return kIdentifier.text;                                                                           \
    }())

// One-line reporting at the caller's file and line; message is a const char* or a std::string.
#define ErrorString(message) DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeError)
#define WarningString(message) DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeWarning)
#define LogString(message) DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeLog)
#define ErrorStringObject(message, instanceID) \
    DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeError, (instanceID))
#define WarningStringObject(message, instanceID) \
    DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeWarning, (instanceID))
#define LogStringObject(message, instanceID) \
    DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeLog, (instanceID))
#define ErrorStringWithNumber(message, errorNumber) \
    DebugStringToFile((message), (errorNumber), VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeError)
#define DebugStringWithMode(message, mode) DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, (mode))
#define DebugStringWithModeObject(message, mode, instanceID) \
    DebugStringToFile((message), 0, VEMTA_FILE_IDENTIFIER, __LINE__, (mode), (instanceID))
