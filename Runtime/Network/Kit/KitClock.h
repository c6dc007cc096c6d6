#pragma once
// The kit's clocks: every peer reads time through one of these, so tests can run time-outs fast
// and give peers clocks that differ. Times are microseconds; the kit's millisecond time derives
// from them.

#include <atomic>
#include <cstdint>

class KitClock
{
public:
    virtual ~KitClock() = default;
    virtual std::uint64_t Microseconds() = 0;
    std::uint64_t Milliseconds() { return Microseconds() / 1000; }
};

// The host's monotonic clock, counted from the first time any kit clock was asked.
class SteadyKitClock : public KitClock
{
public:
    std::uint64_t Microseconds() override;
    static SteadyKitClock& Instance();
};

// A clock that moves only when told (tests).
class ManualKitClock : public KitClock
{
public:
    explicit ManualKitClock(std::uint64_t startMicroseconds = 1000000) : m_Now(startMicroseconds) {}
    std::uint64_t Microseconds() override { return m_Now.load(); }
    void AdvanceMilliseconds(std::uint64_t ms) { m_Now += ms * 1000; }
    void AdvanceMicroseconds(std::uint64_t us) { m_Now += us; }
    void SetMicroseconds(std::uint64_t us) { m_Now = us; }

private:
    std::atomic<std::uint64_t> m_Now;
};

// Another clock shifted by a fixed amount (a peer whose clock runs ahead of or behind another's).
class OffsetKitClock : public KitClock
{
public:
    OffsetKitClock(KitClock& base, std::int64_t offsetMicroseconds) : m_Base(base), m_Offset(offsetMicroseconds) {}
    std::uint64_t Microseconds() override { return m_Base.Microseconds() + static_cast<std::uint64_t>(m_Offset); }

private:
    KitClock& m_Base;
    std::int64_t m_Offset;
};
