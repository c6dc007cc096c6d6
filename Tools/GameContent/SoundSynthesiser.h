#pragma once
// The game's sound synthesiser: short effects made of voices (a sine, square or triangle tone that
// may sweep from one pitch to another, or noise), each with a linear attack and release, and
// melodies read from note scores. A sound is mixed to 16-bit mono PCM and scaled so its peak sits
// below full scale; the same description always gives the same samples (noise is seeded).

#include <cstdint>
#include <string>
#include <vector>

struct SynthVoice
{
    enum Wave
    {
        kSine,
        kSquare,
        kTriangle,
        kNoise
    };
    Wave wave = kSine;
    float startHz = 440.0f, endHz = 440.0f;  // a sweep when they differ (noise ignores them)
    float start = 0.0f, length = 0.1f;        // seconds
    float volume = 0.5f;
    float attack = 0.005f, release = 0.02f;   // seconds of linear fade in and out
};

struct SynthSound
{
    int sampleRate = 22050;
    float seconds = 0.1f;
    std::vector<SynthVoice> voices;
};

// The peak of a rendered sound, as a fraction of full scale.
const float kSynthPeak = 0.8f;

// Mixes the voices (clipped to the sound's length) and scales the mix to kSynthPeak; silence stays
// silent.
std::vector<std::int16_t> RenderSound(const SynthSound& sound);

// Appends one voice per note of score to voices: tokens separated by spaces, each a note name with
// its octave ("C4", "F#3", "Bb5") or "-" for a rest, one beat each; a token may end in ":N" to last
// N beats. False with the token at fault in error.
bool AddScoreVoices(const std::string& score, float beatSeconds, SynthVoice::Wave wave, float volume,
                    std::vector<SynthVoice>& voices, float& endSeconds, std::string& error);

// A RIFF WAV file of 16-bit mono samples.
std::vector<std::uint8_t> WriteWav(const std::vector<std::int16_t>& samples, int sampleRate);
