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

    // Counts the drop under its reason and logs "Dropped malformed <what> from <sender>: <reason>
    // (<detail>)" unless the limit of this second is reached. Reasons are a fixed set of texts, so
    // that the counts stay small; what varies goes into the detail.
    void Report(const std::string& reason, const std::string& sender, std::uint64_t nowMilliseconds,
                const std::string& detail = "");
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
