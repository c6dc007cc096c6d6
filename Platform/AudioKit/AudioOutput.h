#pragma once
// Where a system's mix goes: a device through SDL2 (its own thread), nowhere at the pace of real
// time (the no-sound output, its own thread), or the pulled WAV sink. Each output renders by
// calling the system's Render.

#include <memory>
#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/WavSink.h"

namespace AudioKit
{
class SystemObject;

class AudioOutput
{
public:
    virtual ~AudioOutput() {}
    // Starts taking frames; the system's rate, channels and block length are set by then.
    virtual Result Start(SystemObject& system) = 0;
    // Stops; no Render call runs or follows once it returns.
    virtual void Stop() = 0;
    // Why the last Start failed, in the words of what it started on; empty when it cannot say.
    virtual std::string DescribeFailure() const { return std::string(); }
};

// Devices SDL2 can open for playback (0 when its audio cannot start, with SDL's reason in failure
// when one is given); -1 names "the default only".
int CountSdlPlaybackDevices(std::string* failure = nullptr);
std::unique_ptr<AudioOutput> CreateSdlOutput();
std::unique_ptr<AudioOutput> CreateNoSoundOutput();
std::unique_ptr<AudioOutput> CreateSinkOutput(WavSink& sink, bool silent);
} // namespace AudioKit
