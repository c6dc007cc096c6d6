// Voice settings through their handles. Values the mixer could not use (not finite, out of their
// range) are refused with kErrInvalidParameter or held to the range, so nothing reaches the mix
// as NaN.

#include "Platform/AudioKit/AudioKitObjects.h"

#include <cmath>

namespace AudioKit
{
namespace
{
// Highest playback rate in Hz either way; beyond it a voice would skip through its sound.
const float kMaxFrequency = 1.0e6f;

// NaN fails both comparisons and comes back unchanged, so callers test with isfinite before they
// clamp.
float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

bool FiniteVector(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// Takes the lock and finds the voice, or answers why not.
#define VOICE_OR_RETURN(system, handle, voice)                                   \
    if ((system) == nullptr)                                                     \
        return kErrInvalidHandle;                                                \
    SystemObject& owner = Impl(*(system));                                       \
    std::lock_guard<std::recursive_mutex> guard(owner.lock);                     \
    Voice* voice = owner.FindVoice(handle);                                      \
    if (voice == nullptr)                                                        \
        return owner.initialized ? kErrInvalidHandle : kErrUninitialized;

Result Channel::Stop()
{
    // The macro declares owner, guard and voice in the calling scope, so the lock is held until
    // that scope ends and the voice pointer is good for just as long.
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    owner.FreeVoice(*voice);
    return kOK;
}

// Works in two steps: the flag changes under the lock, then a 3D voice not yet placed is placed
// after the inner block has released it. PlaceVoice may call the rolloff callback, which is why
// the lock must not still be held here.
Result Channel::SetPaused(bool paused)
{
    bool placeNow = false;
    std::size_t index = 0;
    {
        VOICE_OR_RETURN(m_System, m_Handle, voice);
        // A 3D voice that starts before the next update is placed now, so its first block
        // already has its gains.
        placeNow = voice->paused && !paused && voice->Is3D() && !voice->placed;
        // The slot's index is carried out of the locked block instead of the pointer, which is
        // only to be used under the lock.
        index = static_cast<std::size_t>(voice - owner.voices.data());
        voice->paused = paused;
    }
    if (placeNow)
        Impl(*m_System).PlaceVoice(index);
    return kOK;
}

Result Channel::GetPaused(bool* paused) const
{
    if (paused == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *paused = voice->paused;
    return kOK;
}

// A voice that can be found counts as playing, even while paused or waiting for its start clock.
// Once the handle no longer names a voice, the answer is an error code and the output is left
// untouched, so callers must check the result and not just the flag.
Result Channel::IsPlaying(bool* playing) const
{
    if (playing == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *playing = true;
    return kOK;
}

Result Channel::SetVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Finite values out of range are held rather than refused: 1.5 is stored as 1.
    voice->volume = Clamp(volume, 0.0f, 1.0f);
    return kOK;
}

Result Channel::GetVolume(float* volume) const
{
    if (volume == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *volume = voice->volume;
    return kOK;
}

Result Channel::SetFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Negative rates are kept, down to the same limit: -2000000 becomes -1000000.
    voice->frequency = Clamp(frequency, -kMaxFrequency, kMaxFrequency);
    return kOK;
}

Result Channel::GetFrequency(float* frequency) const
{
    if (frequency == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *frequency = voice->frequency;
    return kOK;
}

Result Channel::SetPan(float pan)
{
    if (!std::isfinite(pan))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    voice->pan = Clamp(pan, -1.0f, 1.0f);
    return kOK;
}

Result Channel::GetPan(float* pan) const
{
    if (pan == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *pan = voice->pan;
    return kOK;
}

Result Channel::SetMute(bool mute)
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    voice->mute = mute;
    return kOK;
}

Result Channel::GetMute(bool* mute) const
{
    if (mute == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *mute = voice->mute;
    return kOK;
}

Result Channel::SetPriority(int priority)
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Lies between 0 and 256 inclusive, so 300 is stored as 256.
    voice->priority = priority < 0 ? 0 : (priority > 256 ? 256 : priority);
    return kOK;
}

Result Channel::GetPriority(int* priority) const
{
    if (priority == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *priority = voice->priority;
    return kOK;
}

// Converts the position to frames of the voice's sound and keeps it as a double, fraction
// included. At 44100 Hz, 1500 ms becomes frame 66150. An unknown time unit is refused before the
// voice is changed.
Result Channel::SetPosition(std::uint32_t position, int timeUnit)
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    const SoundObject& sound = *voice->sound;
    double frame;
    if (timeUnit == kTimeUnitMS)
        frame = static_cast<double>(position) * sound.sampleRate / 1000.0;
    else if (timeUnit == kTimeUnitPCM)
        frame = position;
    else
        return kErrInvalidParameter;
    // Past the end: a looping voice wraps, any other ends at its next block.
    const double length = static_cast<double>(sound.lengthFrames);
    voice->position = frame < length ? frame : length;
    // Wraps by the remainder: in a looping sound of 1000 frames, a request for frame 2500 lands on
    // 500.
    if (voice->Loops() && frame >= length)
        voice->position = std::fmod(frame, length);
    return kOK;
}

Result Channel::GetPosition(std::uint32_t* position, int timeUnit) const
{
    if (position == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // The reverse of SetPosition: frame 66150 at 44100 Hz reads as 1500 ms. The fraction is
    // dropped, and values beyond 32 bits are held at the largest one, since converting an
    // out-of-range double to an integer is undefined.
    double value = voice->position;
    if (timeUnit == kTimeUnitMS)
        value = value * 1000.0 / voice->sound->sampleRate;
    else if (timeUnit != kTimeUnitPCM)
        return kErrInvalidParameter;
    *position = value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    return kOK;
}

// Changes only the loop and dimension flags, each pair on its own. A pair with neither flag given
// keeps its current setting, and other bits in the argument are ignored without an error.
Result Channel::SetMode(std::uint32_t mode)
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Both loop bits are cleared before the given ones go in, so an old flag cannot linger beside
    // the new one. If both are given, both are stored and Loops() lets the off flag win.
    if ((mode & (kModeLoopOff | kModeLoopNormal)) != 0)
        voice->mode = (voice->mode & ~std::uint32_t(kModeLoopOff | kModeLoopNormal)) |
                      (mode & (kModeLoopOff | kModeLoopNormal));
    if ((mode & (kMode2D | kMode3D)) != 0)
    {
        // 3D wins when both are asked for, so exactly one of the two bits is set afterwards.
        const std::uint32_t dimension = (mode & kMode3D) != 0 ? kMode3D : kMode2D;
        voice->mode = (voice->mode & ~std::uint32_t(kMode2D | kMode3D)) | dimension;
    }
    return kOK;
}

Result Channel::GetMode(std::uint32_t* mode) const
{
    if (mode == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *mode = voice->mode;
    return kOK;
}

Result Channel::SetUserData(void* userData)
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    voice->userData = userData;
    return kOK;
}

Result Channel::GetUserData(void** userData) const
{
    if (userData == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *userData = voice->userData;
    return kOK;
}

Result Channel::SetChannelGroup(ChannelGroup* group)
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Null sends the voice back to the master group, so a voice set through here always has a
    // group.
    ChannelGroupObject* target = group != nullptr ? static_cast<ChannelGroupObject*>(group) : owner.master;
    // A group of another system is refused, because its fields are guarded by that system's lock
    // and not by the one held here.
    if (&target->system != &owner)
        return kErrInvalidParameter;
    voice->group = target;
    return kOK;
}

Result Channel::GetChannelGroup(ChannelGroup** group) const
{
    if (group == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *group = voice->group;
    return kOK;
}

Result Channel::GetCurrentSound(Sound** sound) const
{
    if (sound == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *sound = voice->sound;
    return kOK;
}

// Sets the DSP clock value at which the voice is to start, handed over as two 32-bit halves. It
// does not unpause the voice.
Result Channel::SetDelay(int delayType, std::uint32_t clockHigh, std::uint32_t clockLow)
{
    if (delayType != kDelayTypeDSPClockStart)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. High 1
    // and low 5 give 4294967301.
    voice->startClock = static_cast<std::uint64_t>(clockHigh) << 32 | clockLow;
    // A flag of its own marks the delay, so a start clock of 0 needs no special meaning.
    voice->delayed = true;
    return kOK;
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    // Both vectors are checked before either is stored, so a bad velocity cannot leave a half-made
    // change. A null one means "keep the current value".
    if ((position != nullptr && !FiniteVector(*position)) || (velocity != nullptr && !FiniteVector(*velocity)))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Only the attributes change here; the gain, pan and doppler the mixer uses stay as they are
    // until the voice is next placed.
    if (position != nullptr)
        voice->position3D = *position;
    if (velocity != nullptr)
        voice->velocity3D = *velocity;
    return kOK;
}

Result Channel::Get3DAttributes(Vector* position, Vector* velocity) const
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    if (position != nullptr)
        *position = voice->position3D;
    if (velocity != nullptr)
        *velocity = voice->velocity3D;
    return kOK;
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // Refused rather than clamped, leaving the old pair in place. A minimum of 0 and a maximum
    // equal to the minimum are both accepted.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    voice->minDistance = minDistance;
    voice->maxDistance = maxDistance;
    return kOK;
}

Result Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    if (minDistance != nullptr)
        *minDistance = voice->minDistance;
    if (maxDistance != nullptr)
        *maxDistance = voice->maxDistance;
    return kOK;
}

Result Channel::Set3DDopplerLevel(float level)
{
    if (!std::isfinite(level))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Held between 0 and 5, where 1 is the value a voice starts with.
    voice->dopplerLevel = Clamp(level, 0.0f, 5.0f);
    return kOK;
}

Result Channel::Get3DDopplerLevel(float* level) const
{
    if (level == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *level = voice->dopplerLevel;
    return kOK;
}

Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    voice->coneInside = Clamp(insideAngle, 0.0f, 360.0f);
    // Uses the inside angle just stored as its lower bound, so the order of these lines matters
    // and the outer cone is never narrower than the inner. Inside 90 with outside 45 gives 90 for
    // both.
    voice->coneOutside = Clamp(outsideAngle, voice->coneInside, 360.0f);
    voice->coneOutsideVolume = Clamp(outsideVolume, 0.0f, 1.0f);
    return kOK;
}

Result Channel::Get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const
{
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    if (insideAngle != nullptr)
        *insideAngle = voice->coneInside;
    if (outsideAngle != nullptr)
        *outsideAngle = voice->coneOutside;
    if (outsideVolume != nullptr)
        *outsideVolume = voice->coneOutsideVolume;
    return kOK;
}

Result Channel::Set3DConeOrientation(const Vector* orientation)
{
    // Null is an error here, unlike in Set3DAttributes, as there is no second value to set.
    if (orientation == nullptr || !FiniteVector(*orientation))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Stored as given, without being normalized, so its length need not be 1 for code that reads
    // it.
    voice->coneOrientation = *orientation;
    return kOK;
}

Result Channel::Set3DPanLevel(float level)
{
    if (!std::isfinite(level))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Finite values outside 0 to 1 are held to the nearer end, so 1.2 reads back as 1.
    voice->panLevel = Clamp(level, 0.0f, 1.0f);
    return kOK;
}

Result Channel::Get3DPanLevel(float* level) const
{
    if (level == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *level = voice->panLevel;
    return kOK;
}

Result Channel::Set3DSpread(float degrees)
{
    if (!std::isfinite(degrees))
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    // Held in degrees and not wrapped: 400 becomes 360, not 40.
    voice->spread = Clamp(degrees, 0.0f, 360.0f);
    return kOK;
}

Result Channel::Get3DSpread(float* degrees) const
{
    if (degrees == nullptr)
        return kErrInvalidParameter;
    VOICE_OR_RETURN(m_System, m_Handle, voice);
    *degrees = voice->spread;
    return kOK;
}
} // namespace AudioKit
