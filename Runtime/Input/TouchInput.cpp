/*
 * Keeps a fixed table of touch slots that shell events write and scripts read one closed frame at
 * a time. ProcessTouches stamps every slot it updates with gInputFrame; RetireFinishedTouches
 * carries the remaining live touches into that frame and then advances the number. The readers
 * accept only slots stamped gInputFrame - 1, so events arriving for the open frame stay hidden
 * until it is closed. Acceleration samples are grouped by the same frame number. All state is in
 * file-level variables without locking, and InputInit must run before the first event.
 */
#include "Runtime/Input/TouchInput.h"

#include "Platform/Shell/ShellInput.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <vector>

namespace
{
struct TouchSlot
{
    std::int32_t fingerId;
    Vector2f position;
    Vector2f deltaPosition;
    float deltaTime;
    std::int32_t tapCount;
    std::int32_t phase;
    // The shell's touch ID; meaningful only while the slot is in use. Slots are matched by this
    // ID, never by the address of the shell's touch record, which the shell may reuse.
    bool inUse;
    std::uint64_t touchID;
    // Input frame in which the slot was last updated or carried over; decides whether readers see
    // it.
    std::uint32_t frame;
    float timestamp;
    // An end or cancel waiting for the began to be shown, otherwise 0. Zero equals kTouchBegan, so
    // the field is tested only with IsFinished.
    std::int32_t pendingPhase;
};

struct AccelerationSample
{
    float x, y, z, deltaTime;
};

TouchSlot gTouches[kMaxTouchCount];
std::uint32_t gInputFrame = 0;
float gScreenContentScale = 1.0f;

float gAcceleration[3] = {0.0f, 0.0f, 0.0f};
std::vector<AccelerationSample> gAccelerationSamples;
// Zero or less means no sample has arrived yet.
double gLastAccelerationTimestamp = -1.0;
std::uint32_t gLastAccelerationFrame = 0;

// The device player's log names this error at its platform input source.
const char* const kStaleTouchFile = "PlatformDependent/iPhonePlayer/iPhoneInputImpl";
const int kStaleTouchLine = 237;

bool IsFinished(int phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

// A slot with a pending end still counts as live, since its visible phase is not finished.
bool IsLive(const TouchSlot& slot)
{
    return slot.inUse && !IsFinished(slot.phase);
}

void ResetSlotForFrame(TouchSlot& slot, int phase)
{
    slot.deltaPosition = Vector2f(0.0f, 0.0f);
    slot.tapCount = 0;
    slot.deltaTime = 0.0f;
    slot.phase = phase;
    slot.pendingPhase = 0;
}

// Looks for the touch's current slot first and takes the lowest free one otherwise, which is why
// finger IDs follow slot order. A slot whose end is pending or was set in this frame does not
// match, so a reused ID gets a fresh slot. Returns null when all 16 are taken.
TouchSlot* FindSlotForTouch(std::uint64_t touchID, std::uint32_t frame)
{
    for (TouchSlot& slot : gTouches)
    {
        if (slot.inUse && slot.touchID == touchID && !IsFinished(slot.pendingPhase) &&
            (slot.frame < frame || !IsFinished(slot.phase)))
            return &slot;
    }
    for (TouchSlot& slot : gTouches)
    {
        if (!slot.inUse)
        {
            slot.inUse = true;
            slot.touchID = touchID;
            return &slot;
        }
    }
    return nullptr;
}

// Merges one event into the slot's phase. It compares slot.frame with the current frame, so the
// caller must update that stamp only afterwards.
void ApplyPhase(TouchSlot& slot, const ShellTouch& touch, std::uint32_t frame)
{
    const int phase = touch.phase;
    if (phase == kTouchBegan)
    {
        // Makes the time step computed later in ProcessTouches come out at about zero for a began,
        // whatever the slot held before.
        slot.timestamp = static_cast<float>(touch.timestamp);
        ResetSlotForFrame(slot, phase);
    }
    else if (slot.frame < frame)
    {
        // The first event of a new frame drops the sums of the previous one; later events in the
        // frame add to them.
        ResetSlotForFrame(slot, phase);
    }
    else if (IsFinished(phase))
    {
        // A touch that began in this frame is shown as began first and ends one frame later.
        if (slot.phase == kTouchBegan)
            slot.pendingPhase = phase;
        else
            slot.phase = phase;
    }
    else if (phase == kTouchMoved && slot.phase == kTouchStationary)
    {
        // Movement wins over rest within a frame. The reverse order changes nothing, and a began
        // stays a began when it moves.
        slot.phase = kTouchMoved;
    }
}

bool ContainsTouch(const ShellTouch* touches, std::size_t count, std::uint64_t touchID)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (touches[i].touchID == touchID)
            return true;
    }
    return false;
}
}

void InputInit()
{
    // Slots are reset to frame 0, so starting at 1 makes them older than the first frame.
    gInputFrame = 1;
    ResetTouchTable();
    ClearAccelerationSamples();
}

void InputShutdown()
{
    ResetTouchTable();
    ClearAccelerationSamples();
    StopDeviceOrientationNotifications();
}

void ResetTouchTable()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = gTouches[i];
        slot.fingerId = i;
        slot.inUse = false;
        slot.touchID = 0;
        slot.frame = 0;
        slot.phase = kTouchCancelled;
        slot.pendingPhase = 0;
    }
}

// Works in three steps: free slots whose end has been shown, apply the changed touches, then
// cancel live touches missing from the full set. Freeing comes first so that new touches can use
// those slots.
void ProcessTouches(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                    std::size_t allTouchCount)
{
    const std::uint32_t frame = gInputFrame;

    for (TouchSlot& slot : gTouches)
    {
        // A touch that finished in the current frame keeps its slot, because scripts have not read
        // that phase yet.
        if (slot.frame < frame && (!slot.inUse || IsFinished(slot.phase)))
            slot.inUse = false;
    }

    const float scale = gScreenContentScale;
    for (std::size_t i = 0; i < touchCount; ++i)
    {
        const ShellTouch& touch = touches[i];
        TouchSlot* slot = FindSlotForTouch(touch.touchID, frame);
        if (slot == nullptr)
            continue;

        ApplyPhase(*slot, touch, frame);

        const Vector2f position = TouchPointToScreen(touch.x * scale, touch.y * scale);
        // Both points take the same conversion, so the difference is already in screen direction
        // and pixels.
        const Vector2f previous = TouchPointToScreen(touch.previousX * scale, touch.previousY * scale);
        slot->position = position;
        slot->deltaPosition += position - previous;
        slot->tapCount = touch.tapCount;
        const float deltaTime = static_cast<float>(touch.timestamp - static_cast<double>(slot->timestamp));
        // Clamped per event, so one timestamp that goes back cannot eat into time already summed
        // in this frame.
        slot->deltaTime += std::max(deltaTime, 0.0f);
        slot->frame = frame;
        slot->timestamp = static_cast<float>(touch.timestamp);
        slot->deltaTime = std::max(slot->deltaTime, 0.0f);
        slot->timestamp = std::max(slot->timestamp, 0.0f);
    }

    for (TouchSlot& slot : gTouches)
    {
        // The shell stops reporting a touch that ended, so a pending end is expected to be missing
        // and is not stale.
        if (!IsLive(slot) || IsFinished(slot.pendingPhase))
            continue;
        if (!ContainsTouch(allTouches, allTouchCount, slot.touchID))
        {
            // The frame stamp is left alone: the cancel is visible only if the touch also had an
            // event in this frame. Being finished, the slot is not reported again.
            slot.phase = kTouchCancelled;
            DebugStringToFile("Stale touch detected!", 0, kStaleTouchFile, kStaleTouchLine, kLogModeError);
        }
    }
}

void RetireFinishedTouches()
{
    const std::uint32_t frame = gInputFrame;
    // Pending ends must be handled before the stationary pass. That pass would stamp the slot with
    // this frame, the test on slot.frame would then fail every time, and the end would never be
    // shown.
    for (TouchSlot& slot : gTouches)
    {
        if (slot.inUse && slot.frame < frame && !IsFinished(slot.phase) && IsFinished(slot.pendingPhase))
        {
            slot.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.frame = frame;
            slot.deltaPosition = Vector2f(0.0f, 0.0f);
        }
    }
    for (TouchSlot& slot : gTouches)
    {
        // Only touches without an event in this frame get here; deltaTime and tapCount keep their
        // last values.
        if (slot.inUse && slot.frame < frame && !IsFinished(slot.phase))
        {
            slot.frame = frame;
            slot.phase = kTouchStationary;
            slot.deltaPosition = Vector2f(0.0f, 0.0f);
        }
    }
    // Advanced before mouse emulation runs, so that reads from here on see the frame just closed.
    gInputFrame = frame + 1;
    UpdateMouseEmulation();
}

std::uint32_t GetActiveTouchCount()
{
    std::uint32_t count = 0;
    for (const TouchSlot& slot : gTouches)
    {
        // The inUse test matters right after InputInit, when free slots hold frame 0 and
        // gInputFrame - 1 is 0 as well.
        if (slot.inUse && slot.frame == gInputFrame - 1)
            ++count;
    }
    return count;
}

// The index counts visible touches, not slots: if only slot 1 is visible, index 0 returns finger
// ID 1. On false, touch is left unchanged.
bool GetTouchByIndex(std::uint32_t index, Touch& touch)
{
    std::uint32_t seen = 0;
    for (const TouchSlot& slot : gTouches)
    {
        if (!slot.inUse || slot.frame != gInputFrame - 1)
            continue;
        if (seen == index)
        {
            touch.fingerId = slot.fingerId;
            touch.position = slot.position;
            touch.deltaPosition = slot.deltaPosition;
            touch.deltaTime = slot.deltaTime;
            touch.tapCount = slot.tapCount;
            touch.phase = slot.phase;
            return true;
        }
        ++seen;
    }
    return false;
}

std::uint32_t CountLiveTouches()
{
    std::uint32_t count = 0;
    for (const TouchSlot& slot : gTouches)
    {
        if (IsLive(slot))
            ++count;
    }
    return count;
}

void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    // The first sample of a frame discards those of an earlier frame.
    if (gLastAccelerationFrame != gInputFrame)
        ClearAccelerationSamples();
    AccelerationSample sample;
    sample.x = x;
    sample.y = y;
    sample.z = z;
    // The first sample has no predecessor and gets 0. Later ones measure from the previous sample
    // even across frames, since clearing the list keeps the timestamp.
    sample.deltaTime = gLastAccelerationTimestamp > 0.0 ? static_cast<float>(timestamp - gLastAccelerationTimestamp) : 0.0f;
    gAccelerationSamples.push_back(sample);
    gAcceleration[0] = x;
    gAcceleration[1] = y;
    gAcceleration[2] = z;
    gLastAccelerationTimestamp = timestamp;
    gLastAccelerationFrame = gInputFrame;
}

void ClearAccelerationSamples()
{
    gAccelerationSamples.clear();
    gAcceleration[0] = gAcceleration[1] = gAcceleration[2] = 0.0f;
}

void StopDeviceOrientationNotifications()
{
    if (ShellIsGeneratingDeviceOrientationNotifications())
        ShellEndGeneratingDeviceOrientationNotifications();
}

void InputLevelLoadHook()
{
}

void InputPauseHook()
{
}

// Expects x and y already multiplied by the content scale. Portrait flips y, upside down flips x,
// and the landscape cases swap the axes.
Vector2f TouchPointToScreen(float x, float y)
{
    const ScreenManager& screen = GetScreenManager();
    const float width = static_cast<float>(screen.GetWidth());
    const float height = static_cast<float>(screen.GetHeight());
    switch (screen.GetOrientation())
    {
        case ScreenManager::kPortrait:
            return Vector2f(x, height - y);
        case ScreenManager::kPortraitUpsideDown:
            return Vector2f(width - x, y);
        case ScreenManager::kLandscapeLeft:
            return Vector2f(y, x);
        // Serves landscape right and any orientation value not listed above.
        default:
            return Vector2f(width - y, height - x);
    }
}

void SetScreenContentScale(float scale)
{
    gScreenContentScale = scale;
}

float GetScreenContentScale()
{
    return gScreenContentScale;
}

std::uint32_t GetInputFrameNumber()
{
    return gInputFrame;
}
