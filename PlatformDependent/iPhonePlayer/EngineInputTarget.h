#pragma once
// Scripted touches and keys handed to the engine the way the window's are: each touch on its own
// through the entry for its phase, each key through the key entry.

#include "Platform/Shell/ScriptedInput.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

class EngineInputTarget : public ScriptedInputTarget
{
public:
    void TouchEvent(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                    std::size_t allTouchCount) override
    {
        for (std::size_t i = 0; i < touchCount; ++i)
        {
            switch (touches[i].phase)
            {
            case kShellTouchBegan: EngineTouchesBegan(&touches[i], 1, allTouches, allTouchCount); break;
            case kShellTouchMoved:
            case kShellTouchStationary: EngineTouchesMoved(&touches[i], 1, allTouches, allTouchCount); break;
            case kShellTouchEnded: EngineTouchesEnded(&touches[i], 1, allTouches, allTouchCount); break;
            default: EngineTouchesCancelled(&touches[i], 1, allTouches, allTouchCount); break;
            }
        }
    }

    void KeyState(int keyCode, bool down) override { EngineKeyEvent(keyCode, down); }
};
