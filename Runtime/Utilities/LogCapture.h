#pragma once
// Test support: while a ScopedLogCapture is alive it records every log entry the engine processes
// and the exact console text printed, and can keep the console quiet.

#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEntry
{
    std::string message;
    int errorNumber;
    std::string file;
    int line;
    int mode;
    int instanceID;
    int identifier;
    int logType;
};

class ScopedLogCapture
{
public:
    enum ConsoleMode { kQuietConsole, kEchoConsole };

    explicit ScopedLogCapture(ConsoleMode consoleMode = kQuietConsole);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    std::string ConsoleText() const;
    size_t Count() const;
    // Number of entries whose message contains the text (any mode).
    size_t CountContaining(const std::string& text) const;
    bool Contains(const std::string& text) const { return CountContaining(text) != 0; }
    // True when an entry with exactly this message was logged as an error.
    bool HasError(const std::string& message) const;
    void Clear();

    // Called by the log (any thread).
    void RecordEntry(const CapturedLogEntry& entry);
    void RecordConsoleText(const std::string& text);
    bool IsQuiet() const { return m_ConsoleMode == kQuietConsole; }

private:
    ConsoleMode m_ConsoleMode;
    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
    std::string m_ConsoleText;
};
