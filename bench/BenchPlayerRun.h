#pragma once
// Benchmarks that measure inside the player: run it headless on a bench data folder and read the
// line its bench script prints.

#include <cstdio>
#include <string>

// The whole standard output of a shell command.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

// The player's whole console output of a fixed-clock headless run of the data folder; extra holds
// further options.
inline std::string RunBenchPlayer(const std::string& player, const std::string& data, int frames,
                                  const std::string& extra = "")
{
    return CommandOutput(player + " --data " + data + " --headless --fixed-clock --frames " + std::to_string(frames) +
                         (extra.empty() ? "" : " " + extra) + " 2>&1");
}
