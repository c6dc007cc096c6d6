/*
 * Calls a target from the shell's run loop: AddToRunLoop sets the first due time a period ahead,
 * the loop asks IsDue and then calls Fire, and Invalidate, which the destructor also runs, takes
 * the link off the loop.
 */
#include "Platform/Shell/DisplayLink.h"

#include "Platform/Shell/ShellApplication.h"

namespace
{
bool s_Paced = true;
}

void SetShellDisplayLinkPaced(bool paced)
{
    s_Paced = paced;
}

bool IsShellDisplayLinkPaced()
{
    return s_Paced;
}

ShellDisplayLink::ShellDisplayLink(Target target)
    : m_Target(std::move(target))
    , m_FrameInterval(1)
    , m_Running(false)
    , m_NextFire(0.0)
{
}

ShellDisplayLink::~ShellDisplayLink()
{
    Invalidate();
}

void ShellDisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

double ShellDisplayLink::GetPeriod() const
{
    return m_FrameInterval / kShellDisplayRefreshRate;
}

void ShellDisplayLink::AddToRunLoop()
{
    if (m_Running)
        return;
    m_Running = true;
    m_NextFire = ShellRunLoopNow() + GetPeriod();
    ShellRunLoopAddDisplayLink(this);
}

void ShellDisplayLink::Invalidate()
{
    if (!m_Running)
        return;
    m_Running = false;
    ShellRunLoopRemoveDisplayLink(this);
}

bool ShellDisplayLink::IsDue(double now) const
{
    return m_Running && (!s_Paced || now >= m_NextFire);
}

void ShellDisplayLink::Fire(double now)
{
    const double period = GetPeriod();
    // Counting from the due time rather than from now keeps small delays from adding up. A link
    // still over a period behind restarts from now, without a burst of catch-up firings.
    m_NextFire += period;
    if (m_NextFire < now - period)
        m_NextFire = now + period;
    if (m_Target)
        m_Target();
}
