#pragma once
// Scripted input handed over at run time instead of read from a file (the managed test runner
// feeds touches this way), played back by the player the way --input is.
//
// Each batch is text in the scripted-input format (ScriptedInput.h) whose frame numbers count from
// the frame after the one that queued it; a touch must begin and end within one batch. Lines that
// do not follow the format are logged and skipped. Main thread only.

#include <cstdint>
#include <string>

class ScriptedInputTarget;

// name is used in the errors about bad lines.
void QueueInjectedInput(const std::string& text, const std::string& name);
// Delivers every queued event due at this frame or before; called before each frame's step.
void PlayInjectedInput(std::uint32_t frame, ScriptedInputTarget& target);
// Forgets the batches not yet played.
void ClearInjectedInput();
