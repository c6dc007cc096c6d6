/*
 * Each report raises the count of its reason, while log lines are rationed per window of time. One
 * mutex guards the counts and the window state together, and the finished line is logged after
 * that mutex is released.
 */
#include "Runtime/Network/Kit/MalformedInputLog.h"

#include "Runtime/Utilities/LogAssert.h"

void MalformedInputLog::Report(const std::string& reason, const std::string& sender, std::uint64_t now,
                               const std::string& detail)
{
    std::string line;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Counts[reason];
        // A window opens with a report: if one opens at 5000, reports up to 5999 share its five
        // lines and 6000 opens the next.
        if (now >= m_WindowStart + 1000)
        {
            m_WindowStart = now;
            m_LinesInWindow = 0;
        }
        if (m_LinesInWindow >= kLinesPerSecond)
        {
            ++m_Suppressed;
            return;
        }
        ++m_LinesInWindow;
        line = std::string("Dropped malformed ") + m_What + " from " + sender + ": " + reason;
        if (!detail.empty())
            line += " (" + detail + ")";
        if (m_Suppressed != 0)
            line += " (" + std::to_string(m_Suppressed) + " more not logged)";
        // The tally rides on one logged line and then restarts, so no suppressed report is
        // announced twice.
        m_Suppressed = 0;
    }
    WarningString(line);
}

std::uint64_t MalformedInputLog::Count(const std::string& reason) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Counts.find(reason);
    return it == m_Counts.end() ? 0 : it->second;
}

std::uint64_t MalformedInputLog::Total() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::uint64_t total = 0;
    for (const auto& entry : m_Counts)
        total += entry.second;
    return total;
}

std::map<std::string, std::uint64_t> MalformedInputLog::Counts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Counts;
}

void MalformedInputLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The window and the suppressed tally stay as they are.
    m_Counts.clear();
}
