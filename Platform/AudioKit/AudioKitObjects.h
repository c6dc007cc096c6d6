#pragma once
// The kit's objects behind the public classes: what a system, a sound, a voice, a channel group,
// a DSP unit and a reverb hold, shared by the calls, the per-frame update and the mixer. Every
// field below is read and written under the system's lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/LowPassFilter.h"
#include "Platform/AudioKit/PeakLimiter.h"
#include "Platform/AudioKit/SoundDecoder.h"

namespace AudioKit
{
class SystemObject;
class AudioOutput;

class SoundObject : public Sound
{
public:
    SoundObject(SystemObject& system) : system(system) {}

    SystemObject& system;
    std::uint32_t mode = 0;
    int channels = 0;
    int sampleRate = 0;
    std::uint64_t lengthFrames = 0;
    std::uint64_t sourceBytes = 0;
    int type = kSoundTypeUnknown;
    int format = kSoundFormatNone;
    int bits = 0;
    // A sample: every frame decoded, interleaved, and a copy of the last one after them.
    std::vector<float> frames;
    // A stream: read as it plays, by one voice at a time.
    std::unique_ptr<SoundDecoder> decoder;
    std::uint32_t streamVoice = 0;
    std::vector<float> streamBuffer;
    std::uint64_t streamBufferStart = 0;  // frame index of streamBuffer's first frame
    std::uint64_t streamNextFrame = 0;    // the decoder's next frame

    bool IsStream() const { return decoder != nullptr; }
};

class DSPObject;

class ChannelGroupObject : public ChannelGroup
{
public:
    ChannelGroupObject(SystemObject& system, const char* name) : system(system), name(name != nullptr ? name : "") {}

    SystemObject& system;
    std::string name;
    ChannelGroupObject* parent = nullptr;
    std::vector<ChannelGroupObject*> children;
    std::vector<DSPObject*> dsps;
    float volume = 1.0f;
    // Per mix block: the group that owns the buffer this group's voices sum into, and the gain
    // from this group down to that bus.
    ChannelGroupObject* bus = nullptr;
    float busGain = 1.0f;
    std::vector<float> buffer;
    int depth = 0;
};

class DSPObject : public DSP
{
public:
    DSPObject(SystemObject& system, int type) : system(system), type(type) {}

    SystemObject& system;
    int type;
    ChannelGroupObject* group = nullptr;
    bool bypass = false;
    float cutoff = 5000.0f;
    float resonance = 1.0f;
    LowPassFilter filter;
};

class ReverbObject : public Reverb
{
public:
    explicit ReverbObject(SystemObject& system) : system(system) {}

    SystemObject& system;
    Vector position = {0, 0, 0};
    float minDistance = 10.0f;
    float maxDistance = 15.0f;
    ReverbProperties properties = {};
    bool active = true;
};

// One voice slot. A handle names it while its generation matches.
struct Voice
{
    std::uint32_t generation = 1;
    bool inUse = false;
    SoundObject* sound = nullptr;
    std::uint64_t startOrder = 0;  // for stealing: lower started earlier

    double position = 0.0;  // frames into the sound
    bool paused = true;
    bool delayed = false;
    std::uint64_t startClock = 0;
    float volume = 1.0f;
    float frequency = 0.0f;
    float pan = 0.0f;
    bool mute = false;
    int priority = kDefaultChannelPriority;
    std::uint32_t mode = 0;
    void* userData = nullptr;
    ChannelGroupObject* group = nullptr;

    Vector position3D = {0, 0, 0};
    Vector velocity3D = {0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    float coneInside = 360.0f;
    float coneOutside = 360.0f;
    float coneOutsideVolume = 1.0f;
    Vector coneOrientation = {0, 0, 1};
    float panLevel = 1.0f;
    float spread = 0.0f;

    // Worked out on the caller's thread by the per-frame update, for the mixer.
    bool placed = false;
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;

    bool Is3D() const { return (mode & kMode3D) != 0; }
    bool Loops() const { return (mode & kModeLoopNormal) != 0 && (mode & kModeLoopOff) == 0; }
};

struct Listener
{
    Vector position = {0, 0, 0};
    Vector velocity = {0, 0, 0};
    Vector forward = {0, 0, 1};
    Vector up = {0, 1, 0};
};

class SystemObject : public System
{
public:
    SystemObject();
    ~SystemObject();

    mutable std::recursive_mutex lock;
    bool initialized = false;
    int outputType = kOutputAutoDetect;
    int driver = 0;
    // Why the last count of devices found none (said once the system starts without sound).
    std::string noDeviceReason;
    int speakerMode = kSpeakerModeStereo;
    std::uint32_t blockLength = kDefaultDSPBufferLength;
    int blockCount = 4;
    int sampleRate = kDefaultSampleRate;
    int outputChannels = 2;
    SystemCallback callback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Listener listener;

    std::vector<Voice> voices;
    std::uint64_t nextStartOrder = 1;
    std::uint64_t dspClock = 0;

    ChannelGroupObject* master = nullptr;
    std::vector<std::unique_ptr<ChannelGroupObject>> groups;
    std::vector<std::unique_ptr<SoundObject>> sounds;
    std::vector<std::unique_ptr<DSPObject>> dsps;
    std::vector<std::unique_ptr<ReverbObject>> reverbs;

    std::unique_ptr<AudioOutput> output;
    // Mixed frames not yet taken by the output (interleaved, outputChannels wide).
    std::vector<float> pending;
    std::size_t pendingRead = 0;
    std::vector<ChannelGroupObject*> busScratch;
    // On the master output, after its volume.
    PeakLimiter limiter;

    // The voice a handle names, or null.
    Voice* FindVoice(std::uint32_t handle);
    const Voice* FindVoice(std::uint32_t handle) const;
    std::uint32_t HandleOf(std::size_t index) const;
    Channel MakeChannel(std::size_t index) { return Channel(this, HandleOf(index)); }
    void FreeVoice(Voice& voice);
    // Gains, pan and doppler of one 3D voice from its attributes and the listener (calls the
    // rolloff callback); the caller must not hold the lock for a voice it wants placed.
    void PlaceVoice(std::size_t index);
    void DetachGroup(ChannelGroupObject& group);
    void DetachDSP(DSPObject& dsp);
    void ReleaseEverything();

    // Mixes whole blocks as needed and copies frames into out (outputChannels wide).
    void Render(float* out, std::uint32_t frames);
    // One block into pending; advances the DSP clock.
    void MixBlock();
};

SystemObject& Impl(System& system);
} // namespace AudioKit
