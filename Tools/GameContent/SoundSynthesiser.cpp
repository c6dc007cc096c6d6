/*
 * Turns a sound description into the bytes of a WAV file in steps that the caller chains.
 * AddScoreVoices turns a note score into timed voices, RenderSound mixes a sound's voices in
 * double precision and scales the result to 16 bits, and WriteWav puts a header before the
 * samples. Nothing is kept between calls: even the noise generator's state is a local of
 * RenderSound, handed to WaveValue by reference.
 */
#include "Tools/GameContent/SoundSynthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
const double kTwoPi = 6.283185307179586;

// The smaller of the two fades wins, so a voice shorter than its attack plus release never jumps
// between them. With a length of 0.1 and a release of 0.02, t = 0.09 leaves 0.01 and gives a gain
// of 0.5. A fade of zero is skipped, which also avoids dividing by it.
double Envelope(const SynthVoice& voice, double t)
{
    double gain = 1.0;
    if (voice.attack > 0 && t < voice.attack)
        gain = t / voice.attack;
    const double left = voice.length - t;
    if (voice.release > 0 && left < voice.release)
        gain = std::min(gain, std::max(0.0, left / voice.release));
    return gain;
}

// The phase counts in turns and must lie in [0, 1). The triangle climbs from -1 to 1 at phase 0.5,
// then falls back. Noise ignores the phase and advances the caller's state by one step a sample.
double WaveValue(SynthVoice::Wave wave, double phase, std::uint32_t& noise)
{
    switch (wave)
    {
    case SynthVoice::kSine: return std::sin(kTwoPi * phase);
    case SynthVoice::kSquare: return phase < 0.5 ? 1.0 : -1.0;
    case SynthVoice::kTriangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case SynthVoice::kNoise:
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 span 0 to just under 2, so the result lies in [-1, 1).
        return double(noise >> 8) / double(1u << 23) - 1.0;
    }
    return 0.0;
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}
} // namespace

std::vector<std::int16_t> RenderSound(const SynthSound& sound)
{
    const std::size_t count = std::size_t(std::max(0.0, std::round(double(sound.seconds) * sound.sampleRate)));
    std::vector<double> mix(count, 0.0);
    // One state runs through the noise voices in turn, so two of them differ, and reordering them
    // changes the samples.
    std::uint32_t noise = 0x5eed1234u;
    for (const SynthVoice& voice : sound.voices)
    {
        const std::size_t first = std::size_t(std::max(0.0, std::round(double(voice.start) * sound.sampleRate)));
        const std::size_t length = std::size_t(std::max(0.0, std::round(double(voice.length) * sound.sampleRate)));
        double phase = 0.0;
        for (std::size_t i = 0; i < length && first + i < count; ++i)
        {
            const double t = double(i) / sound.sampleRate;
            // Dividing by length - 1 puts endHz on the voice's last sample; a voice of one sample
            // would divide by zero.
            const double hz = voice.startHz + (voice.endHz - voice.startHz) * (length > 1 ? double(i) / (length - 1) : 0.0);
            mix[first + i] += voice.volume * Envelope(voice, t) * WaveValue(voice.wave, phase, noise);
            // The phase is summed step by step because the pitch may change: t * hz would give a
            // sweep the wrong pitch.
            phase += hz / sound.sampleRate;
            phase -= std::floor(phase);
        }
    }
    double peak = 0.0;
    for (double value : mix)
        peak = std::max(peak, std::fabs(value));
    std::vector<std::int16_t> samples(count, 0);
    if (peak <= 0.0)
        return samples;
    // The loudest sample lands at 0.8 * 32767, about 26214, so volumes matter only relative to one
    // another.
    const double scale = kSynthPeak * 32767.0 / peak;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = std::int16_t(std::lround(mix[i] * scale));
    return samples;
}

bool AddScoreVoices(const std::string& score, float beatSeconds, SynthVoice::Wave wave, float volume,
                    std::vector<SynthVoice>& voices, float& endSeconds, std::string& error)
{
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    std::istringstream tokens(score);
    double time = 0.0;
    for (std::string token; tokens >> token;)
    {
        int beats = 1;
        const size_t colon = token.find(':');
        std::string note = token.substr(0, colon);
        if (colon != std::string::npos)
        {
            beats = std::atoi(token.c_str() + colon + 1);
            if (beats < 1 || beats > 64)
            {
                error = "the note \"" + token + "\" lasts 1 to 64 beats";
                return false;
            }
        }
        if (note != "-")
        {
            const char letter = note.empty() ? 0 : note[0];
            size_t at = 1;
            // The -100 marks a letter that is no note: a sharp makes it -99, still below the limit
            // of -12, while Cb is a valid -1.
            int semitone = letter >= 'A' && letter <= 'G' ? kSemitones[letter - 'A'] : -100;
            if (at < note.size() && (note[at] == '#' || note[at] == 'b'))
                semitone += note[at++] == '#' ? 1 : -1;
            const bool octaveOk = at + 1 == note.size() && note[at] >= '0' && note[at] <= '8';
            if (semitone < -12 || !octaveOk)
            {
                error = "\"" + token + "\" is not a note (C4, F#3, Bb5) or a rest (-)";
                return false;
            }
            // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference of the next formula.
            const int midi = 12 * (note[at] - '0' + 1) + semitone;
            SynthVoice voice;
            voice.wave = wave;
            voice.startHz = voice.endHz = float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
            voice.start = float(time);
            voice.length = float(beats * beatSeconds);
            voice.volume = volume;
            voice.attack = 0.01f;
            voice.release = std::min(0.05f, voice.length / 2);
            voices.push_back(voice);
        }
        time += beats * beatSeconds;
    }
    endSeconds = float(time);
    return true;
}

std::vector<std::uint8_t> WriteWav(const std::vector<std::int16_t>& samples, int sampleRate)
{
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36.
    Put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, std::uint32_t(sampleRate), 4);
    Put(out, std::uint32_t(sampleRate) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put(out, dataBytes, 4);
    for (std::int16_t sample : samples)
        Put(out, std::uint16_t(sample), 2);
    return out;
}
