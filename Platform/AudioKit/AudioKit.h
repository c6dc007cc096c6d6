#pragma once
// The audio kit: a software mixer behind the system, sound, channel, channel-group, DSP, reverb
// and 3D-listener calls that the engine's audio classes make. Every call answers a Result; the
// engine keeps the kit's error text for it (GetErrorText).
//
// Threads: every call may come from the main thread; System::CreateSound also from the loading
// thread. The mixer runs on the output's thread (or on the thread that pulls a WavSink) and never
// calls back into the caller: the rolloff callback runs inside System::Update (and when a channel
// first unpauses), on the thread that calls them.

#include <cstdint>

namespace AudioKit
{
enum Result
{
    kOK = 0,
    kErrUninitialized = 1,
    kErrInitialized = 2,
    kErrInvalidParameter = 3,
    kErrFileNotFound = 4,
    kErrFileBad = 5,
    kErrMemory = 6,
    kErrOutputInit = 7,
    kErrChannelAlloc = 8,
    kErrFormat = 25,
    kErrInvalidHandle = 36,
};

// The text for a result; "Unknown error." for codes the kit does not give.
const char* GetErrorText(int result);

// Mode bits of sounds and channels.
enum Mode : std::uint32_t
{
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateCompressedSample = 0x200,
    kModeOpenMemory = 0x800,
    kModeMpegSearch = 0x8000,
    kModeCustomRolloff3D = 0x4000000,
};

// Encoded formats. Tracker formats, 9, 22 and the platform decoder (24) have no decoder here and
// answer kErrFormat.
enum SoundType
{
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypePlatformDecoder = 24,
};

// Sample formats (raw data is read in the format the creation record names).
enum SoundFormat
{
    kSoundFormatNone = 0,
    kSoundFormatPCM8 = 1,
    kSoundFormatPCM16 = 2,
    kSoundFormatPCM24 = 3,
    kSoundFormatPCM32 = 4,
    kSoundFormatPCMFloat = 5,
};

enum TimeUnit
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitRawBytes = 8,
};

enum OutputType
{
    kOutputAutoDetect = 0,
    kOutputSDL = 1,
    kOutputNoSound = 2,
};

// Speaker modes: mono mixes to one output channel, every other mode to two.
enum SpeakerMode
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModePrologic = 7,
};

enum DelayType
{
    kDelayTypeDSPClockStart = 1,
};

enum DSPType
{
    kDSPTypeLowPass = 3,
};

// Low-pass parameters.
enum
{
    kLowPassCutoff = 0,
    kLowPassResonance = 1,
};

// System callback types.
enum
{
    kSystemCallbackDeviceListChanged = 0,
};

enum
{
    kChannelFree = -1,   // PlaySound: any free channel
    kChannelReuse = -2,  // PlaySound: the channel handle passed in, when it can be had
    kDefaultChannelPriority = 128,
    kDefaultDSPBufferLength = 1024,
    kDefaultSampleRate = 44100,
};

struct Vector
{
    float x, y, z;
};

// What CreateSound is told besides the bytes: the record laid out as callers fill it (the unused
// words are reserved; the codec policy is a pointer, so the record is 124 bytes on 32-bit targets).
struct CreateSoundExInfo
{
    std::int32_t cbsize;             // sizeof(CreateSoundExInfo)
    std::uint32_t length;            // bytes of data, or of the file range
    std::uint32_t fileOffset;        // start of the range in the file
    std::int32_t numChannels;        // raw data
    std::int32_t defaultFrequency;   // raw data
    std::int32_t format;             // SoundFormat of raw data
    std::int32_t reserved1[12];
    std::int32_t suggestedSoundType; // SoundType to try (0: by content)
    std::int32_t reserved2[11];
    const std::uint32_t* codecPolicy;
};

// The reverb property record; a zone writes the named words, the rest stay as the preset has them.
struct ReverbProperties
{
    std::int32_t instance;
    std::int32_t environment;
    float environmentSize;
    float environmentDiffusion;
    std::int32_t room;
    std::int32_t roomHF;
    std::int32_t roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    std::int32_t reflections;
    float reflectionsDelay;
    float reflectionsPan[3];
    std::int32_t reverb;
    float reverbDelay;
    float reverbPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    float diffusion;
    float density;
    std::uint32_t flags;
};
static_assert(sizeof(ReverbProperties) == 124, "the reverb record keeps its size");

class System;
class Sound;
class ChannelGroup;
class DSP;
class Reverb;

// A handle to one playing (or paused) voice. Handles carry a generation: once the kit ends the
// voice (its sound finished, it was stopped or stolen) every call answers kErrInvalidHandle.
class Channel
{
public:
    Channel() : m_System(nullptr), m_Handle(0) {}
    bool IsNull() const { return m_Handle == 0; }
    bool operator==(const Channel& other) const { return m_System == other.m_System && m_Handle == other.m_Handle; }
    bool operator!=(const Channel& other) const { return !(*this == other); }
    std::uint32_t GetHandle() const { return m_Handle; }

    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused) const;
    Result IsPlaying(bool* playing) const;
    Result SetVolume(float volume);
    Result GetVolume(float* volume) const;
    Result SetFrequency(float frequency);
    Result GetFrequency(float* frequency) const;
    Result SetPan(float pan);
    Result GetPan(float* pan) const;
    Result SetMute(bool mute);
    Result GetMute(bool* mute) const;
    Result SetPriority(int priority);
    Result GetPriority(int* priority) const;
    Result SetPosition(std::uint32_t position, int timeUnit);
    Result GetPosition(std::uint32_t* position, int timeUnit) const;
    Result SetMode(std::uint32_t mode);
    Result GetMode(std::uint32_t* mode) const;
    Result SetUserData(void* userData);
    Result GetUserData(void** userData) const;
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup** group) const;
    Result GetCurrentSound(Sound** sound) const;
    // Starts the voice at that DSP clock (it plays once unpaused and the clock reaches it).
    Result SetDelay(int delayType, std::uint32_t clockHigh, std::uint32_t clockLow);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Get3DAttributes(Vector* position, Vector* velocity) const;
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    Result Set3DDopplerLevel(float level);
    Result Get3DDopplerLevel(float* level) const;
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result Get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const;
    Result Set3DConeOrientation(const Vector* orientation);
    Result Set3DPanLevel(float level);
    Result Get3DPanLevel(float* level) const;
    Result Set3DSpread(float degrees);
    Result Get3DSpread(float* degrees) const;

private:
    friend class System;
    friend class SystemObject;
    Channel(System* system, std::uint32_t handle) : m_System(system), m_Handle(handle) {}

    System* m_System;
    std::uint32_t m_Handle;
};

// Answers the gain (0 to 1 used; the mixer clamps) for a 3D voice at that distance from the listener.
typedef float (*RolloffCallback)(Channel channel, float distance);
typedef Result (*SystemCallback)(System* system, int type);

class System
{
public:
    static Result Create(System** system);
    // Closes the system and frees it; the pointer is gone afterwards.
    Result Release();

    // Set-up, before Init.
    Result SetOutput(int outputType);
    Result GetOutput(int* outputType) const;
    Result GetNumDrivers(int* count);
    Result GetDriver(int* driver) const;
    Result SetDriver(int driver);
    Result GetDriverCaps(int driver, std::uint32_t* caps, int* controlPanelSpeakerMode);
    Result SetSpeakerMode(int speakerMode);
    Result GetSpeakerMode(int* speakerMode) const;
    Result SetDSPBufferSize(std::uint32_t length, int bufferCount);
    Result GetDSPBufferSize(std::uint32_t* length, int* bufferCount) const;
    Result SetStreamBufferSize(std::uint32_t size, int timeUnit);
    Result Init(int maxChannels, std::uint32_t flags, void* extraDriverData);
    // Stops the output and frees every channel, sound, group, DSP unit and reverb.
    Result Close();

    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const;
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                   Vector* up) const;
    Result GetSoftwareFormat(int* sampleRate, int* outputChannels) const;

    Result GetMasterChannelGroup(ChannelGroup** group);
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    // nameOrData: a file path, or the bytes themselves with kModeOpenMemory (exinfo->length long).
    Result CreateSound(const char* nameOrData, std::uint32_t mode, CreateSoundExInfo* exinfo, Sound** sound);
    Result PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel);
    Result CreateDSPByType(int type, DSP** dsp);
    Result CreateReverb(Reverb** reverb);

    // Makes the calls made until the matching unlock one step for the mixer (recursive).
    Result LockDSP();
    Result UnlockDSP();
    Result GetDSPClock(std::uint32_t* high, std::uint32_t* low) const;
    // Once per frame: rolloff gains, 3D panning and doppler of every 3D voice, for the mixer.
    Result Update();

    // Voices in use (playing or paused).
    Result GetChannelsPlaying(int* count) const;

protected:
    System() {}
    ~System() {}

private:
    System(const System&) = delete;
    System& operator=(const System&) = delete;
};

class Sound
{
public:
    // Stops the voices that play it and frees it.
    Result Release();
    Result SetMode(std::uint32_t mode);
    Result GetMode(std::uint32_t* mode) const;
    Result GetFormat(int* type, int* format, int* channels, int* bits) const;
    Result GetDefaults(float* frequency, int* priority) const;
    Result GetLength(std::uint32_t* length, int timeUnit) const;

protected:
    Sound() {}
    ~Sound() {}

private:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
};

class ChannelGroup
{
public:
    // Its voices move to the master group, its child groups to its parent; its units are detached.
    Result Release();
    Result AddGroup(ChannelGroup* child);
    Result SetVolume(float volume);
    Result GetVolume(float* volume) const;
    // Appends the unit to the group's chain (detached first from wherever it was).
    Result AddDSP(DSP* dsp);
    Result GetName(char* name, int length) const;

protected:
    ChannelGroup() {}
    ~ChannelGroup() {}

private:
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;
};

class DSP
{
public:
    Result Release();
    // Detaches the unit from the group whose chain holds it.
    Result Remove();
    Result SetBypass(bool bypass);
    Result GetBypass(bool* bypass) const;
    Result SetParameter(int index, float value);
    Result GetParameter(int index, float* value) const;

protected:
    DSP() {}
    ~DSP() {}

private:
    DSP(const DSP&) = delete;
    DSP& operator=(const DSP&) = delete;
};

// A reverb placed in the scene. The mixer keeps its values but does not apply them.
class Reverb
{
public:
    Result Release();
    Result Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result Get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const;
    Result SetProperties(const ReverbProperties* properties);
    Result GetProperties(ReverbProperties* properties) const;
    Result SetActive(bool active);
    Result GetActive(bool* active) const;

protected:
    Reverb() {}
    ~Reverb() {}

private:
    Reverb(const Reverb&) = delete;
    Reverb& operator=(const Reverb&) = delete;
};
} // namespace AudioKit
