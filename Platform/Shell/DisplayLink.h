#pragma once
// The display link: calls its target once per display refresh (60 Hz, every frameInterval-th
// refresh) from the shell's run loop on the main thread. Unpaced, it fires once per turn of the
// run loop, as fast as the frames run (headless runs with a simulated clock).

#include <functional>

class ShellDisplayLink
{
public:
    typedef std::function<void()> Target;

    explicit ShellDisplayLink(Target target);
    ~ShellDisplayLink();
    ShellDisplayLink(const ShellDisplayLink&) = delete;
    ShellDisplayLink& operator=(const ShellDisplayLink&) = delete;

    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }
    // Starts firing from the shell's run loop; Invalidate stops it for good.
    void AddToRunLoop();
    void Invalidate();
    bool IsRunning() const { return m_Running; }

    // Seconds between two firings.
    double GetPeriod() const;
    // Run loop: true when due at the given time (seconds); Fire calls the target and schedules the
    // next firing one period on, or a period from now when more than one period late.
    bool IsDue(double now) const;
    double GetNextFireTime() const { return m_NextFire; }
    void Fire(double now);

private:
    Target m_Target;
    int m_FrameInterval;
    bool m_Running;
    double m_NextFire;
};

// The refresh rate the display link follows.
const double kShellDisplayRefreshRate = 60.0;
// False makes every display link fire at once, one per turn of the run loop.
void SetShellDisplayLinkPaced(bool paced);
bool IsShellDisplayLinkPaced();
