#pragma once
// Test support for players on the real clock: how many frames a player has run, read from the
// sound file it writes (--audio-wav).

#include <sys/stat.h>

#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"

// The frames a player has run, read from the size of its sound file: 1/60 s of stereo 32-bit
// samples a frame. The game's screens take clicks only some frames after they come up, and a
// loaded machine runs few frames a second: waits count frames, not seconds.
class FrameCounter
{
public:
    FrameCounter(PlayerProcess& player, const std::string& soundFile) : m_Player(player), m_SoundFile(soundFile) {}

    long Played() const
    {
        struct stat info;
        return stat(m_SoundFile.c_str(), &info) == 0 ? long(info.st_size / kBytesPerFrame) : 0;
    }

    // Waits (reading the player's output meanwhile) until count more frames have run; false when
    // the time runs out or the player ends first.
    bool Advance(long count, double seconds = kLastResortSeconds)
    {
        const long target = Played() + count;
        return m_Player.WaitUntil([&] { return Played() >= target; }, seconds);
    }

    // Waits until the player's output holds the text as often as asked, or count more frames have
    // run; whether it does.
    bool PrintsWithin(long count, const std::string& text, std::size_t occurrences = 1)
    {
        const long target = Played() + count;
        const auto printed = [&] { return m_Player.CountOf(text) >= occurrences; };
        m_Player.WaitUntil([&] { return printed() || Played() >= target; }, kLastResortSeconds);
        return printed();
    }

private:
    static const long kBytesPerFrame = 44100 / 60 * 2 * 4;
    // Only a player that stopped running frames meets it.
    static constexpr double kLastResortSeconds = 300.0;
    PlayerProcess& m_Player;
    std::string m_SoundFile;
};
