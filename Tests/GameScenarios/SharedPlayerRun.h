#pragma once
// Player runs that several scenario tests need alike are played once. On the fixed clock a run is
// a function of the player, its data, its input and its options, so a test that asks for a run
// another test already played gets that play: its exit, output and screenshots, kept under
// <build>/scenario-runs/. Tests asking at the same time wait for the one that plays it.
//
// The key holds the options (a screenshot by its frame and file name, not its folder), the
// player's and every data and input file's size and change time, and a copy number: a test that
// needs two independent plays of the same run (the repeat checks) asks for copies 0 and 1. Only a
// run that exited normally is kept; any other is played again by the next test that asks.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/File.h"

namespace shared_run
{
inline void Mix(std::uint64_t& hash, const std::string& text)
{
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    hash ^= 0xFF;
    hash *= 1099511628211ull;
}

// Size and change time of the file, or of every file below the folder.
inline void MixStamps(std::uint64_t& hash, const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        Mix(hash, "missing " + path);
        return;
    }
    if (!S_ISDIR(info.st_mode))
    {
        Mix(hash, path + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                      std::to_string(info.st_mtim.tv_nsec));
        return;
    }
    std::set<std::string> entries;
    GetDirectoryEntries(path, entries);
    for (const std::string& entry : entries)
        MixStamps(hash, entry);
}

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

struct Screenshot
{
    std::string frame;
    std::string name;  // file name in the kept run's folder
    std::string path;  // where the test wants it
};
}  // namespace shared_run

// The arguments as played (screenshots taken into the kept run's folder) and the screenshots the
// caller wants copied out of it.
struct SharedRunPlan
{
    std::string folder;
    std::vector<std::string> played;
    std::vector<shared_run::Screenshot> shots;
};

inline SharedRunPlan PlanSharedPlayerRun(const std::vector<std::string>& arguments, int copy)
{
    using namespace shared_run;
    SharedRunPlan plan;
    std::uint64_t hash = 14695981039346656037ull;
    Mix(hash, "copy " + std::to_string(copy));
    MixStamps(hash, PlayerPath());
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--screenshot" && hasValue)
        {
            const std::string& value = arguments[++i];
            const std::size_t colon = value.find(':');
            const std::string path = colon == std::string::npos ? value : value.substr(colon + 1);
            Screenshot shot{value.substr(0, colon), path.substr(path.rfind('/') + 1), path};
            Mix(hash, "--screenshot " + shot.frame + ":" + shot.name);
            plan.shots.push_back(shot);
            continue;
        }
        Mix(hash, argument);
        plan.played.push_back(argument);
        if ((argument == "--data" || argument == "--input") && hasValue)
            MixStamps(hash, arguments[i + 1] + (argument == "--data" ? "/Data" : ""));
    }
    char key[17];
    std::snprintf(key, sizeof(key), "%016llx", static_cast<unsigned long long>(hash));
    plan.folder = BuildFolder() + "/scenario-runs/" + key;
    for (const Screenshot& shot : plan.shots)
    {
        plan.played.push_back("--screenshot");
        plan.played.push_back(shot.frame + ":" + plan.folder + "/" + shot.name);
    }
    return plan;
}

// The run of the player with these arguments (as RunPlayer takes them), played or found.
inline PlayerRun SharedPlayerRun(const std::vector<std::string>& arguments, int copy = 0,
                                 double seconds = kPlayerSeconds)
{
    using namespace shared_run;
    const SharedRunPlan plan = PlanSharedPlayerRun(arguments, copy);
    CreateDirectory(BuildFolder() + "/scenario-runs");
    CreateDirectory(plan.folder);

    // Held until the run is kept: a second test asking meanwhile waits for it.
    const int lock = open((plan.folder + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    PlayerRun run;
    const std::string marker = plan.folder + "/exit";
    if (IsFileCreated(marker))
    {
        run.exitCode = 0;
        run.output = FileBytes(plan.folder + "/output");
        run.errors = FileBytes(plan.folder + "/errors");
        PlayerRunsOfTest::Keep(plan.played, std::make_shared<PlayerRun>(run));
    }
    else
    {
        PlayerProcess process(plan.played);
        run = process.Finish(seconds);
        if (run.exitCode == 0 && run.signal == 0 && WriteBytes(plan.folder + "/output", run.output) &&
            WriteBytes(plan.folder + "/errors", run.errors))
            WriteBytes(marker, "0");
    }
    for (const Screenshot& shot : plan.shots)
        WriteBytes(shot.path, FileBytes(plan.folder + "/" + shot.name));
    if (lock >= 0)
    {
        flock(lock, LOCK_UN);
        close(lock);
    }
    return run;
}
