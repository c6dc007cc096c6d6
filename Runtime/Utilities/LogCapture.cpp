/*
 * Collects log entries and console text for tests. Construction registers the object with the log,
 * which then calls RecordEntry and RecordConsoleText from whichever thread logs, and destruction
 * unregisters it. One mutex guards both stores, and the getters return copies or counts taken
 * under it.
 */
#include "Runtime/Utilities/LogCapture.h"

#include "Runtime/Utilities/LogAssert.h"

void RegisterLogCapture(ScopedLogCapture* capture);
void UnregisterLogCapture(ScopedLogCapture* capture);

ScopedLogCapture::ScopedLogCapture(ConsoleMode consoleMode) : m_ConsoleMode(consoleMode)
{
    RegisterLogCapture(this);
}

ScopedLogCapture::~ScopedLogCapture()
{
    // Runs before the members are destroyed, so the log cannot record into a dead mutex or vector.
    UnregisterLogCapture(this);
}

std::vector<CapturedLogEntry> ScopedLogCapture::Entries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

std::string ScopedLogCapture::ConsoleText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ConsoleText;
}

size_t ScopedLogCapture::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

size_t ScopedLogCapture::CountContaining(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        if (entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}

bool ScopedLogCapture::HasError(const std::string& message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Tests the error bit, not the log type: an entry of mode 0x100 has type error but does not
    // match here.
    for (const CapturedLogEntry& entry : m_Entries)
        if (entry.message == message && (entry.mode & kLogModeError))
            return true;
    return false;
}

void ScopedLogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
    m_ConsoleText.clear();
}

void ScopedLogCapture::RecordEntry(const CapturedLogEntry& entry)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.push_back(entry);
}

void ScopedLogCapture::RecordConsoleText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ConsoleText += text;
}
