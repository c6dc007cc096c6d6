// Sounds, channel groups, DSP units and reverbs: the calls on the objects a system created.

#include "Platform/AudioKit/AudioKitObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit
{
namespace
{
// Removes the owning pointer to object from the list, which destroys the object, so nothing may
// touch it afterwards. The predicate compares addresses only, and an object that is not in the
// list leaves the list as it was.
template <class T>
void Erase(std::vector<std::unique_ptr<T>>& owned, const T* object)
{
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [object](const std::unique_ptr<T>& entry) { return entry.get() == object; }),
                owned.end());
}

// Climbs the parent links from group. The walk starts at group itself, so a group counts as its
// own ancestor. It ends only because the links form no loop, a rule that AddGroup keeps.
bool IsAncestor(const ChannelGroupObject* candidate, const ChannelGroupObject* group)
{
    for (const ChannelGroupObject* g = group; g != nullptr; g = g->parent)
    {
        if (g == candidate)
            return true;
    }
    return false;
}
} // namespace

// ---- Sound ----------------------------------------------------------------------------------

Result Sound::Release()
{
    SoundObject& sound = static_cast<SoundObject&>(*this);
    // The system is bound before the sound is destroyed, because the guard still has to unlock the
    // system's mutex after Erase has deleted the sound.
    SystemObject& system = sound.system;
    std::lock_guard<std::recursive_mutex> guard(system.lock);
    // Voices hold a plain pointer to their sound and MixBlock dereferences it for the ones it
    // plays, so they are freed before the sound goes. The lock keeps a block from being mixed in
    // between.
    for (Voice& voice : system.voices)
    {
        if (voice.inUse && voice.sound == &sound)
            system.FreeVoice(voice);
    }
    Erase(system.sounds, &sound);
    return kOK;
}

// The loop bits and the 2D/3D bits change independently: a pair with no bit in mode keeps its
// setting, and other bits are ignored. Passing only kModeLoopNormal turns looping on and leaves
// the 2D or 3D choice alone.
Result Sound::SetMode(std::uint32_t mode)
{
    SoundObject& sound = static_cast<SoundObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(sound.system.lock);
    if ((mode & (kModeLoopOff | kModeLoopNormal)) != 0)
        sound.mode = (sound.mode & ~std::uint32_t(kModeLoopOff | kModeLoopNormal)) |
                     (mode & (kModeLoopOff | kModeLoopNormal));
    // When both bits are passed, 3D wins, so one bit of this pair remains set after the change.
    if ((mode & (kMode2D | kMode3D)) != 0)
        sound.mode = (sound.mode & ~std::uint32_t(kMode2D | kMode3D)) | ((mode & kMode3D) != 0 ? kMode3D : kMode2D);
    return kOK;
}

Result Sound::GetMode(std::uint32_t* mode) const
{
    if (mode == nullptr)
        return kErrInvalidParameter;
    const SoundObject& sound = static_cast<const SoundObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(sound.system.lock);
    *mode = sound.mode;
    return kOK;
}

// Each output is optional: a null pointer skips that value and the call still succeeds.
Result Sound::GetFormat(int* type, int* format, int* channels, int* bits) const
{
    const SoundObject& sound = static_cast<const SoundObject&>(*this);
    if (type != nullptr)
        *type = sound.type;
    if (format != nullptr)
        *format = sound.format;
    if (channels != nullptr)
        *channels = sound.channels;
    if (bits != nullptr)
        *bits = sound.bits;
    return kOK;
}

// The default frequency is the sound's own sample rate. MixBlock divides a voice's frequency by
// the output rate, so a 22050 Hz sound at this default advances 0.5 source frames per output frame
// at 44100 Hz and keeps its pitch. The priority is the same for every sound.
Result Sound::GetDefaults(float* frequency, int* priority) const
{
    const SoundObject& sound = static_cast<const SoundObject&>(*this);
    if (frequency != nullptr)
        *frequency = static_cast<float>(sound.sampleRate);
    if (priority != nullptr)
        *priority = kDefaultChannelPriority;
    return kOK;
}

// A length that does not fit in 32 bits is reported as 0xFFFFFFFF instead of wrapping round. An
// unknown unit fails and leaves the caller's value untouched.
Result Sound::GetLength(std::uint32_t* length, int timeUnit) const
{
    if (length == nullptr)
        return kErrInvalidParameter;
    const SoundObject& sound = static_cast<const SoundObject&>(*this);
    // The length is not fixed for streams: FillStreamWindow lowers lengthFrames when the data ends
    // early, so it is read under the lock.
    std::lock_guard<std::recursive_mutex> guard(sound.system.lock);
    std::uint64_t value;
    // Multiplying before dividing keeps the part below a second: 100000 frames at 44100 Hz give
    // 2267 ms, where dividing first would give 2000. The remainder is dropped.
    if (timeUnit == kTimeUnitMS)
        value = sound.lengthFrames * 1000 / static_cast<std::uint64_t>(sound.sampleRate);
    else if (timeUnit == kTimeUnitPCM)
        value = sound.lengthFrames;
    else if (timeUnit == kTimeUnitRawBytes)
        value = sound.sourceBytes;
    else
        return kErrInvalidParameter;
    *length = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    return kOK;
}

// ---- Channel groups ---------------------------------------------------------------------------

Result ChannelGroup::Release()
{
    ChannelGroupObject& group = static_cast<ChannelGroupObject&>(*this);
    SystemObject& system = group.system;
    std::lock_guard<std::recursive_mutex> guard(system.lock);
    // The master group lives as long as the system.
    if (&group == system.master)
        return kOK;
    // The parent's child list, the voices and the DSP units refer to groups by plain pointer, so
    // the group is detached before Erase destroys it.
    system.DetachGroup(group);
    Erase(system.groups, &group);
    return kOK;
}

// Moves child under this group. A child has one parent at most, so it leaves its old parent's list
// first; adding it again to the same group just moves it to the end of the list.
Result ChannelGroup::AddGroup(ChannelGroup* child)
{
    if (child == nullptr)
        return kErrInvalidParameter;
    ChannelGroupObject& group = static_cast<ChannelGroupObject&>(*this);
    ChannelGroupObject& added = static_cast<ChannelGroupObject&>(*child);
    std::lock_guard<std::recursive_mutex> guard(group.system.lock);
    // The master stays at the root, and a group cannot go under itself or one of its descendants.
    // Such a loop would keep MixBlock climbing the parent links forever.
    if (&added.system != &group.system || &added == group.system.master || IsAncestor(&added, &group))
        return kErrInvalidParameter;
    if (added.parent != nullptr)
    {
        std::vector<ChannelGroupObject*>& siblings = added.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &added), siblings.end());
    }
    // The parent pointer and the child list describe the same link from both ends and have to
    // change together under the lock.
    added.parent = &group;
    group.children.push_back(&added);
    return kOK;
}

Result ChannelGroup::SetVolume(float volume)
{
    // NaN would slip through the clamp below, since both of its comparisons are false for NaN, and
    // would then spread through the mix.
    if (!std::isfinite(volume))
        return kErrInvalidParameter;
    ChannelGroupObject& group = static_cast<ChannelGroupObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(group.system.lock);
    // Groups can only attenuate: 1.7 is stored as 1 and -0.5 as 0. The mixer reads the value at
    // its next block, without a ramp.
    group.volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    return kOK;
}

Result ChannelGroup::GetVolume(float* volume) const
{
    if (volume == nullptr)
        return kErrInvalidParameter;
    const ChannelGroupObject& group = static_cast<const ChannelGroupObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(group.system.lock);
    *volume = group.volume;
    return kOK;
}

// Appends the unit to the group's chain. MixBlock runs a chain in list order, so the new unit
// filters what the earlier ones produced.
Result ChannelGroup::AddDSP(DSP* dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParameter;
    ChannelGroupObject& group = static_cast<ChannelGroupObject&>(*this);
    DSPObject& unit = static_cast<DSPObject&>(*dsp);
    std::lock_guard<std::recursive_mutex> guard(group.system.lock);
    if (&unit.system != &group.system)
        return kErrInvalidParameter;
    // A unit holds one filter state and one group pointer, so it is taken out of its current chain
    // before it joins this one.
    group.system.DetachDSP(unit);
    unit.group = &group;
    group.dsps.push_back(&unit);
    return kOK;
}

Result ChannelGroup::GetName(char* name, int length) const
{
    if (name == nullptr || length <= 0)
        return kErrInvalidParameter;
    const ChannelGroupObject& group = static_cast<const ChannelGroupObject&>(*this);
    // Copies at most length - 1 characters, because strncpy writes no terminator when the name
    // fills the space. With length 4, the name Music comes back as Mus.
    std::strncpy(name, group.name.c_str(), static_cast<std::size_t>(length) - 1);
    name[length - 1] = '\0';
    return kOK;
}

// ---- DSP units --------------------------------------------------------------------------------

Result DSP::Release()
{
    DSPObject& unit = static_cast<DSPObject&>(*this);
    SystemObject& system = unit.system;
    std::lock_guard<std::recursive_mutex> guard(system.lock);
    // Chains hold plain pointers to their units, so the unit leaves its chain before Erase
    // destroys it.
    system.DetachDSP(unit);
    Erase(system.dsps, &unit);
    return kOK;
}

// Takes the unit out of its chain but keeps it alive in the system's list, so it can be given to
// AddDSP again.
Result DSP::Remove()
{
    DSPObject& unit = static_cast<DSPObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(unit.system.lock);
    unit.system.DetachDSP(unit);
    return kOK;
}

Result DSP::SetBypass(bool bypass)
{
    DSPObject& unit = static_cast<DSPObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(unit.system.lock);
    // The mixer skips a bypassed unit, so its filter still holds the state from before the bypass.
    // Clearing it on the way back in keeps that old signal from sounding as a click. Repeating the
    // current setting leaves the state alone.
    if (unit.bypass && !bypass)
        unit.filter.Reset();
    unit.bypass = bypass;
    return kOK;
}

Result DSP::GetBypass(bool* bypass) const
{
    if (bypass == nullptr)
        return kErrInvalidParameter;
    const DSPObject& unit = static_cast<const DSPObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(unit.system.lock);
    *bypass = unit.bypass;
    return kOK;
}

// Stores the clamped value only; MixBlock hands it to the filter at the next block. GetParameter
// therefore returns what is in effect, not what was asked for.
Result DSP::SetParameter(int index, float value)
{
    if (!std::isfinite(value))
        return kErrInvalidParameter;
    DSPObject& unit = static_cast<DSPObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(unit.system.lock);
    // The upper limit depends on the output rate: at 48000 Hz a cutoff of 30000 is stored as
    // 21600.
    if (index == kLowPassCutoff)
        unit.cutoff = LowPassFilter::ClampCutoff(value, unit.system.sampleRate);
    else if (index == kLowPassResonance)
        unit.resonance = LowPassFilter::ClampResonance(value);
    else
        return kErrInvalidParameter;
    return kOK;
}

Result DSP::GetParameter(int index, float* value) const
{
    if (value == nullptr)
        return kErrInvalidParameter;
    const DSPObject& unit = static_cast<const DSPObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(unit.system.lock);
    if (index == kLowPassCutoff)
        *value = unit.cutoff;
    else if (index == kLowPassResonance)
        *value = unit.resonance;
    else
        return kErrInvalidParameter;
    return kOK;
}

// ---- Reverbs ----------------------------------------------------------------------------------

Result Reverb::Release()
{
    ReverbObject& reverb = static_cast<ReverbObject&>(*this);
    SystemObject& system = reverb.system;
    std::lock_guard<std::recursive_mutex> guard(system.lock);
    Erase(system.reverbs, &reverb);
    return kOK;
}

Result Reverb::Set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // Everything is checked before anything is stored, so a rejected call leaves the reverb
    // unchanged.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) ||
        (position != nullptr && !(std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z))))
        return kErrInvalidParameter;
    ReverbObject& reverb = static_cast<ReverbObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(reverb.system.lock);
    // A null position keeps the current one, which lets a caller change the distances alone.
    if (position != nullptr)
        reverb.position = *position;
    reverb.minDistance = minDistance;
    reverb.maxDistance = maxDistance;
    return kOK;
}

Result Reverb::Get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const
{
    const ReverbObject& reverb = static_cast<const ReverbObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(reverb.system.lock);
    if (position != nullptr)
        *position = reverb.position;
    if (minDistance != nullptr)
        *minDistance = reverb.minDistance;
    if (maxDistance != nullptr)
        *maxDistance = reverb.maxDistance;
    return kOK;
}

Result Reverb::SetProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParameter;
    ReverbObject& reverb = static_cast<ReverbObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(reverb.system.lock);
    // The whole structure is copied under the lock, so the caller's copy may go away and
    // GetProperties cannot see a half-written set.
    reverb.properties = *properties;
    return kOK;
}

Result Reverb::GetProperties(ReverbProperties* properties) const
{
    if (properties == nullptr)
        return kErrInvalidParameter;
    const ReverbObject& reverb = static_cast<const ReverbObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(reverb.system.lock);
    *properties = reverb.properties;
    return kOK;
}

Result Reverb::SetActive(bool active)
{
    ReverbObject& reverb = static_cast<ReverbObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(reverb.system.lock);
    reverb.active = active;
    return kOK;
}

Result Reverb::GetActive(bool* active) const
{
    if (active == nullptr)
        return kErrInvalidParameter;
    const ReverbObject& reverb = static_cast<const ReverbObject&>(*this);
    std::lock_guard<std::recursive_mutex> guard(reverb.system.lock);
    *active = reverb.active;
    return kOK;
}
} // namespace AudioKit
