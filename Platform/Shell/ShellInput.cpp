/*
 * Builds touch events by remembering the last report of every touch still down, and keeps one
 * process-wide flag for orientation notifications.
 */
#include "Platform/Shell/ShellInput.h"

namespace
{
bool gGeneratingOrientationNotifications = false;
}

bool ShellIsGeneratingDeviceOrientationNotifications()
{
    return gGeneratingOrientationNotifications;
}

void ShellBeginGeneratingDeviceOrientationNotifications()
{
    gGeneratingOrientationNotifications = true;
}

void ShellEndGeneratingDeviceOrientationNotifications()
{
    gGeneratingOrientationNotifications = false;
}

ShellTouch ShellTouchTracker::Report(std::uint64_t touchID, int phase, float x, float y, double timestamp,
                                     int tapCount, std::vector<ShellTouch>& allTouches)
{
    ShellTouch touch;
    touch.touchID = touchID;
    touch.phase = phase;
    touch.x = x;
    touch.y = y;
    touch.timestamp = timestamp;
    touch.tapCount = tapCount;
    std::map<std::uint64_t, ShellTouch>::const_iterator last = m_Down.find(touchID);
    // A began for an ID still in the map starts afresh: after x = 10, a began at 50 gets previousX
    // 50, while a moved to 50 gets 10.
    const bool continues = last != m_Down.end() && phase != kShellTouchBegan;
    touch.previousX = continues ? last->second.x : x;
    touch.previousY = continues ? last->second.y : y;
    // Must follow the reads through last, since for a known ID this overwrites the entry it points
    // to.
    m_Down[touchID] = touch;

    allTouches.clear();
    allTouches.reserve(m_Down.size());
    for (const auto& entry : m_Down)
        allTouches.push_back(entry.second);
    if (phase == kShellTouchEnded || phase == kShellTouchCancelled)
        m_Down.erase(touchID);
    return touch;
}
