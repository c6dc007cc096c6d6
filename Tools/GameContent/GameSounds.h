#pragma once
// The game's sounds and music (Data/Game/sounds.json), rendered to WAV files for the data build:
// effects from synthesiser voices, melodies from note scores and spoken cues from espeak-ng. Every
// path of the Sounds and Music families gets a file; members the source does not list take its
// default sound, and a path ending in '/' names a folder, not a file. The character banks' clips
// get theirs under the paths the banks join from the SoundBanks names.

#include "Tools/GameContent/NamesTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct GameSoundSource
{
    std::string member;        // "Sounds.Click"
    std::string resourceName;  // its resource path
    bool loops = false;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> wav;
};

// The program that speaks the cues; tests point it elsewhere to show a missing installation.
extern const char* gSpeechProgram;

// Reads folder/sounds.json and renders every sound. False with the file and line at fault in error
// (a bad value, a name the table lacks, a missing espeak-ng naming its package).
bool LoadGameSounds(const std::string& folder, const NamesTable& names, std::vector<GameSoundSource>& sounds,
                    std::string& error);
