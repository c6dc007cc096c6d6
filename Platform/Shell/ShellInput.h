#pragma once
// What the shell hands the engine about input devices: one touch of a touch event (SDL2 fingers
// and mouse, or a scripted-input file) and the device's orientation notifications.

#include <cstdint>
#include <map>
#include <vector>

// Touch phases, numbered as scripts see them.
enum ShellTouchPhase
{
    kShellTouchBegan = 0,
    kShellTouchMoved = 1,
    kShellTouchStationary = 2,
    kShellTouchEnded = 3,
    kShellTouchCancelled = 4,
};

// One touch as the shell reports it. The touch ID is stable for the touch's whole life (began to
// ended or cancelled) and names no other live touch meanwhile; the shell may reuse it afterwards.
struct ShellTouch
{
    std::uint64_t touchID = 0;
    int phase = kShellTouchBegan;
    // Points of the device's upright surface, origin at its top left (a window turns its mouse
    // positions into these).
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    // Seconds, from any fixed origin.
    double timestamp = 0.0;
    int tapCount = 1;
};

// Keeps the touches that are down and turns one finger's report (SDL2 finger events, scripted
// input) into a touch event: the touch with its previous position, and every touch still down.
class ShellTouchTracker
{
public:
    // allTouches receives every touch down, the reported one included even when it ended; an
    // ended or cancelled touch is forgotten afterwards. A touch not down before starts where it is.
    ShellTouch Report(std::uint64_t touchID, int phase, float x, float y, double timestamp, int tapCount,
                      std::vector<ShellTouch>& allTouches);
    void Clear() { m_Down.clear(); }
    std::size_t GetDownCount() const { return m_Down.size(); }

private:
    std::map<std::uint64_t, ShellTouch> m_Down;
};

// Device-orientation notifications; off until somebody begins them.
bool ShellIsGeneratingDeviceOrientationNotifications();
void ShellBeginGeneratingDeviceOrientationNotifications();
void ShellEndGeneratingDeviceOrientationNotifications();
