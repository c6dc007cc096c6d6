#pragma once
// MalformedInputLog: counts dropped outside input by reason and logs it with its sender, at most
// a few lines per second so that a flood of bad datagrams cannot flood the log.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class MalformedInputLog
{
public:
    explicit MalformedInputLog(const char* what) : m_What(what) {}

    // Counts the drop and logs "Dropped malformed <what> from <sender>: <reason>" unless the
    // limit of this second is reached.
    void Report(const std::string& reason, const std::string& sender, std::uint64_t nowMilliseconds);
    std::uint64_t Count(const std::string& reason) const;
    std::uint64_t Total() const;
    std::map<std::string, std::uint64_t> Counts() const;
    void Clear();

    enum { kLinesPerSecond = 5 };

private:
    const char* m_What;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::uint64_t> m_Counts;
    std::uint64_t m_WindowStart = 0;
    int m_LinesInWindow = 0;
    std::uint64_t m_Suppressed = 0;
};
