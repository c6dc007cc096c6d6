// The mixer: one block of output at a time. Voices are resampled (linear interpolation) at their
// frequency times their doppler shift, scaled and panned, and summed into the buffer of their
// group's bus: the nearest group up the tree (the group itself included) whose chain has an active
// DSP unit, else the master group. Buses are filtered deepest first and summed into their parents'
// buses; the master's buffer is the output. The DSP clock counts the frames mixed.

#include "Platform/AudioKit/AudioKitObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AudioKit
{
namespace
{
const double kFixedOne = 4294967296.0;
const float kFractionUnit = 1.0f / 8388608.0f;

struct Gains
{
    float left;
    float right;
};

// Equal power across the two speakers for a mono voice: -3 dB each in the middle. Hard left and
// hard right leave the other side silent (the cosine of a rounded right angle would not).
Gains ConstantPower(float pan)
{
    if (pan <= -1.0f)
        return Gains{1.0f, 0.0f};
    if (pan >= 1.0f)
        return Gains{0.0f, 1.0f};
    const float angle = (pan + 1.0f) * static_cast<float>(M_PI) * 0.25f;
    return Gains{std::cos(angle), std::sin(angle)};
}

// A stereo voice keeps both sides at full level in the middle; panning turns one side down.
Gains Balance(float pan)
{
    return Gains{pan > 0.0f ? 1.0f - pan : 1.0f, pan < 0.0f ? 1.0f + pan : 1.0f};
}

Gains Blend(Gains a, Gains b, float t)
{
    return Gains{a.left + (b.left - a.left) * t, a.right + (b.right - a.right) * t};
}

bool HasActiveDSP(const ChannelGroupObject& group)
{
    for (const DSPObject* dsp : group.dsps)
    {
        if (!dsp->bypass)
            return true;
    }
    return false;
}

// The voice's gains into a stereo bus, or into a mono one (left only).
Gains VoiceGains(const Voice& voice, int soundChannels, int outputChannels, float busGain)
{
    const float level = voice.mute ? 0.0f : voice.volume * busGain * (voice.Is3D() ? voice.gain3D : 1.0f);
    if (outputChannels == 1)
        return Gains{level, 0.0f};
    Gains pan = soundChannels == 1 ? ConstantPower(voice.pan) : Balance(voice.pan);
    if (voice.Is3D())
        pan = Blend(pan, soundChannels == 1 ? ConstantPower(voice.pan3D) : Balance(voice.pan3D), voice.panLevel);
    return Gains{pan.left * level, pan.right * level};
}

// Adds one source frame (interpolated between frames a and b by t) into out.
inline void AddFrame(float* out, const float* a, const float* b, float t, int soundChannels, int outputChannels,
                     const Gains& gains)
{
    if (soundChannels == 1)
    {
        const float s = a[0] + (b[0] - a[0]) * t;
        out[0] += s * gains.left;
        if (outputChannels == 2)
            out[1] += s * gains.right;
    }
    else
    {
        const float l = a[0] + (b[0] - a[0]) * t;
        const float r = a[1] + (b[1] - a[1]) * t;
        if (outputChannels == 2)
        {
            out[0] += l * gains.left;
            out[1] += r * gains.right;
        }
        else
        {
            out[0] += 0.5f * (l + r) * gains.left;
        }
    }
}

// The interpolation weight of a 32.32 position: its fraction's top 23 bits, exact in a float.
inline float Fraction(std::uint64_t fixed)
{
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(fixed) >> 9)) * kFractionUnit;
}

// A mono voice into a stereo bus, run frames from the 32.32 position fixed (advanced past them):
// four frames at a time with SSE2, the rest one by one, both with the same arithmetic.
void MixMonoRun(const float* data, std::uint64_t& fixed, std::uint64_t fixedStep, std::uint32_t run, float* out,
                const Gains& gains)
{
    std::uint32_t k = 0;
#if defined(__SSE2__)
    const __m128 pairGains = _mm_setr_ps(gains.left, gains.right, gains.left, gains.right);
    const __m128 unit = _mm_set1_ps(kFractionUnit);
    for (; k + 4 <= run; k += 4, out += 8)
    {
        const std::uint64_t f0 = fixed, f1 = f0 + fixedStep, f2 = f1 + fixedStep, f3 = f2 + fixedStep;
        fixed = f3 + fixedStep;
        const std::size_t i0 = static_cast<std::size_t>(f0 >> 32), i1 = static_cast<std::size_t>(f1 >> 32);
        const std::size_t i2 = static_cast<std::size_t>(f2 >> 32), i3 = static_cast<std::size_t>(f3 >> 32);
        const __m128 a = _mm_setr_ps(data[i0], data[i1], data[i2], data[i3]);
        const __m128 b = _mm_setr_ps(data[i0 + 1], data[i1 + 1], data[i2 + 1], data[i3 + 1]);
        const __m128i bits = _mm_setr_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(f0) >> 9),
                                            static_cast<std::int32_t>(static_cast<std::uint32_t>(f1) >> 9),
                                            static_cast<std::int32_t>(static_cast<std::uint32_t>(f2) >> 9),
                                            static_cast<std::int32_t>(static_cast<std::uint32_t>(f3) >> 9));
        const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(bits), unit);
        const __m128 s = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(_mm_unpacklo_ps(s, s), pairGains)));
        _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), pairGains)));
    }
#endif
    for (; k < run; ++k, out += 2)
    {
        const std::size_t index = static_cast<std::size_t>(fixed >> 32);
        const float a = data[index];
        const float s = a + (data[index + 1] - a) * Fraction(fixed);
        out[0] += s * gains.left;
        out[1] += s * gains.right;
        fixed += fixedStep;
    }
}

// A decoded sample: returns false when the voice reached its end.
bool MixSample(Voice& voice, const SoundObject& sound, float* out, std::uint32_t frames, int outputChannels,
               double step, const Gains& gains)
{
    const float* data = sound.frames.data();
    const int sc = sound.channels;
    const std::uint64_t length = sound.lengthFrames;
    const double end = static_cast<double>(length);
    double position = voice.position;
    const bool loops = voice.Loops();
    std::uint32_t i = 0;
    while (i < frames)
    {
        if (position >= end || position < 0.0)
        {
            if (!loops)
            {
                voice.position = position;
                return false;
            }
            position = std::fmod(position, end);
            if (position < 0.0)
                position += end;
            if (position >= end)
                position = 0.0;
        }
        // The fast run: frames whose interpolation partner lies inside the sound.
        if (step >= 0.0 && position < end - 1.0)
        {
            std::uint32_t run = frames - i;
            if (step > 0.0)
            {
                const double room = std::ceil((end - 1.0 - position) / step);
                if (room < run)
                    run = static_cast<std::uint32_t>(room);
            }
            if (run == 0)
                run = 1;
            // Within the run the position steps in 32.32 fixed point: integer steps, and the frame
            // and the fraction come out of it without a conversion per frame.
            float* o = out + static_cast<std::size_t>(i) * outputChannels;
            std::uint64_t fixed = static_cast<std::uint64_t>(position * kFixedOne);
            const std::uint64_t fixedStep = static_cast<std::uint64_t>(step * kFixedOne);
            if (sc == 1 && outputChannels == 2)
            {
                MixMonoRun(data, fixed, fixedStep, run, o, gains);
            }
            else
            {
                for (std::uint32_t k = 0; k < run; ++k, o += outputChannels)
                {
                    const std::size_t index = static_cast<std::size_t>(fixed >> 32);
                    AddFrame(o, data + index * sc, data + (index + 1) * sc, Fraction(fixed), sc, outputChannels,
                             gains);
                    fixed += fixedStep;
                }
            }
            position = static_cast<double>(fixed) / kFixedOne;
            i += run;
            continue;
        }
        // At the last frame, or playing backwards: one frame at a time.
        const std::uint64_t index = static_cast<std::uint64_t>(position);
        const float t = static_cast<float>(position - static_cast<double>(index));
        std::uint64_t next = index + 1;
        if (next >= length)
            next = loops ? 0 : index;
        AddFrame(out + static_cast<std::size_t>(i) * outputChannels, data + index * sc, data + next * sc, t, sc,
                 outputChannels, gains);
        position += step;
        ++i;
    }
    voice.position = position;
    return true;
}

// Makes the stream's window hold frames first..last (as far as the stream goes); false when first
// lies past its end.
bool FillStreamWindow(SoundObject& sound, std::uint64_t first, std::uint64_t last)
{
    const int sc = sound.channels;
    std::uint64_t windowEnd = sound.streamBufferStart + sound.streamBuffer.size() / sc;
    if (first < sound.streamBufferStart || first > windowEnd)
    {
        // A jump (seek or loop): read again from there.
        sound.decoder->Seek(first);
        sound.streamBuffer.clear();
        sound.streamBufferStart = first;
        sound.streamNextFrame = first;
        windowEnd = first;
    }
    else if (first > sound.streamBufferStart)
    {
        const std::size_t drop = static_cast<std::size_t>(first - sound.streamBufferStart) * sc;
        sound.streamBuffer.erase(sound.streamBuffer.begin(), sound.streamBuffer.begin() + drop);
        sound.streamBufferStart = first;
    }
    while (windowEnd <= last && sound.streamNextFrame < sound.lengthFrames)
    {
        std::uint64_t want = last + 1 - windowEnd;
        if (want < 1024)
            want = 1024;
        const std::size_t old = sound.streamBuffer.size();
        sound.streamBuffer.resize(old + static_cast<std::size_t>(want) * sc);
        const std::uint64_t got = sound.decoder->Read(sound.streamBuffer.data() + old, want);
        sound.streamBuffer.resize(old + static_cast<std::size_t>(got) * sc);
        sound.streamNextFrame += got;
        windowEnd += got;
        if (got < want)
        {
            // The data ended before the length said: the stream is as long as its data.
            if (sound.streamNextFrame < sound.lengthFrames)
                sound.lengthFrames = sound.streamNextFrame;
            break;
        }
    }
    return first < windowEnd;
}

// A stream: forward only (a negative frequency holds it where it is); false at its end.
bool MixStream(Voice& voice, SoundObject& sound, float* out, std::uint32_t frames, int outputChannels, double step,
               const Gains& gains)
{
    if (step < 0.0)
        return true;
    const int sc = sound.channels;
    double position = voice.position;
    const bool loops = voice.Loops();
    std::uint32_t i = 0;
    while (i < frames)
    {
        const double end = static_cast<double>(sound.lengthFrames);
        if (position >= end)
        {
            if (!loops || end <= 0.0)
            {
                voice.position = position;
                return false;
            }
            position = std::fmod(position, end);
        }
        const std::uint64_t first = static_cast<std::uint64_t>(position);
        const double lastNeeded = position + step * (frames - i - 1) + 1.0;
        const std::uint64_t last = lastNeeded < end ? static_cast<std::uint64_t>(lastNeeded) : sound.lengthFrames - 1;
        if (!FillStreamWindow(sound, first, last))
        {
            voice.position = end;
            continue;
        }
        const std::uint64_t windowEnd = sound.streamBufferStart + sound.streamBuffer.size() / sc;
        const float* window = sound.streamBuffer.data();
        while (i < frames)
        {
            const std::uint64_t index = static_cast<std::uint64_t>(position);
            if (index >= windowEnd)
                break;
            const float t = static_cast<float>(position - static_cast<double>(index));
            const float* a = window + (index - sound.streamBufferStart) * sc;
            const float* b = index + 1 < windowEnd ? a + sc : a;
            AddFrame(out + static_cast<std::size_t>(i) * outputChannels, a, b, t, sc, outputChannels, gains);
            position += step;
            ++i;
        }
    }
    voice.position = position;
    return true;
}
} // namespace

void SystemObject::Render(float* out, std::uint32_t frames)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const std::size_t channels = static_cast<std::size_t>(outputChannels);
    std::uint32_t copied = 0;
    while (copied < frames)
    {
        if (pendingRead >= pending.size())
        {
            if (!initialized)
            {
                std::memset(out + copied * channels, 0, (frames - copied) * channels * sizeof(float));
                return;
            }
            MixBlock();
        }
        const std::size_t available = (pending.size() - pendingRead) / channels;
        const std::size_t n = std::min<std::size_t>(available, frames - copied);
        std::memcpy(out + copied * channels, pending.data() + pendingRead, n * channels * sizeof(float));
        pendingRead += n * channels;
        copied += static_cast<std::uint32_t>(n);
    }
}

void SystemObject::MixBlock()
{
    const std::uint32_t block = blockLength;
    const int oc = outputChannels;
    const std::size_t floats = static_cast<std::size_t>(block) * oc;

    // Buses: which buffer each group sums into, and with what gain.
    std::vector<ChannelGroupObject*>& buses = busScratch;
    buses.clear();
    for (const std::unique_ptr<ChannelGroupObject>& owned : groups)
    {
        ChannelGroupObject& group = *owned;
        group.depth = 0;
        float gain = 1.0f;
        ChannelGroupObject* g = &group;
        while (g != master && g->parent != nullptr && !HasActiveDSP(*g))
        {
            gain *= g->volume;
            g = g->parent;
            ++group.depth;
        }
        group.bus = g;
        group.busGain = gain;
        if (g == &group)
        {
            for (const ChannelGroupObject* p = group.parent; p != nullptr; p = p->parent)
                ++group.depth;
            group.buffer.resize(floats);
            std::fill(group.buffer.begin(), group.buffer.end(), 0.0f);
            buses.push_back(&group);
        }
    }

    const std::uint64_t clock = dspClock;
    for (std::size_t v = 0; v < voices.size(); ++v)
    {
        Voice& voice = voices[v];
        if (!voice.inUse || voice.paused)
            continue;
        std::uint32_t offset = 0;
        if (voice.delayed)
        {
            if (voice.startClock >= clock + block)
                continue;
            offset = voice.startClock > clock ? static_cast<std::uint32_t>(voice.startClock - clock) : 0;
            voice.delayed = false;
        }
        ChannelGroupObject* group = voice.group != nullptr ? voice.group : master;
        SoundObject& sound = *voice.sound;
        const Gains gains = VoiceGains(voice, sound.channels, oc, group->busGain);
        const double step = static_cast<double>(voice.frequency) * (voice.Is3D() ? voice.doppler : 1.0f) / sampleRate;
        float* target = group->bus->buffer.data() + static_cast<std::size_t>(offset) * oc;
        const bool playing = sound.IsStream() ? MixStream(voice, sound, target, block - offset, oc, step, gains)
                                              : MixSample(voice, sound, target, block - offset, oc, step, gains);
        if (!playing)
            FreeVoice(voice);
    }

    // Deepest buses first, so that every bus is complete before its parent takes it.
    std::sort(buses.begin(), buses.end(),
              [](const ChannelGroupObject* a, const ChannelGroupObject* b) { return a->depth > b->depth; });
    for (ChannelGroupObject* bus : buses)
    {
        for (DSPObject* dsp : bus->dsps)
        {
            if (dsp->bypass)
                continue;
            dsp->filter.Configure(dsp->cutoff, dsp->resonance, sampleRate);
            dsp->filter.Process(bus->buffer.data(), block, oc);
        }
        if (bus == master || bus->parent == nullptr)
            continue;
        const float gain = bus->volume * bus->parent->busGain;
        float* into = bus->parent->bus->buffer.data();
        const float* from = bus->buffer.data();
        for (std::size_t i = 0; i < floats; ++i)
            into[i] += from[i] * gain;
    }

    pending.resize(floats);
    pendingRead = 0;
    const float masterVolume = master->volume;
    const float* mixed = master->buffer.data();
    for (std::size_t i = 0; i < floats; ++i)
        pending[i] = mixed[i] * masterVolume;
    limiter.Process(pending.data(), block, oc, sampleRate);
    dspClock += block;
}
} // namespace AudioKit
