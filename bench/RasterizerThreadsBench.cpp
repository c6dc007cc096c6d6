// The game's frame at make play's screen, 960 x 640, drawn by the software rasterizer on the drawing
// thread (the player's default) against the driver's own default of a rasterizer thread per core.
// The driver reads its thread count once, when the player opens its display, so each side is its
// own player process: the shipped game (build/data/game) played headless on the fixed clock with a
// desktop player's platform value, by Data/Tests/ShippedLevels/idle-level1.txt's touches moved onto
// this screen (the title, the main menu, level 1 started by one player who then stands still).
// A side's frame costs what a run to kLastFrame costs more than a run to kFirstFrame, divided by the
// frames between (start-up and the level's load cancel out): the process CPU time of the child,
// its rasterizer threads included, and its wall time. The sides alternate round by round; each
// length of each side is summarised by its fastest run, since other jobs on the machine only ever
// add to a run's times (the difference of one round's two runs swings with them by a few seconds).
// Row BM_RasterizerThreads: "ratio" (CPU per frame without threads over with them), "wall_ratio",
// "frame_ms" and "threaded_frame_ms" (wall per frame), "fps" (frames a second without threads:
// make play needs 60).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const int kFirstFrame = 800;
const int kLastFrame = 2000;
const int kRounds = 3;
// The inputs are written for a 512 x 384 screen; the layout spans the long side at any size.
const double kInputScale = 960.0 / 512.0;
const double kInputCentreX = 191.0, kInputCentreY = 256.0;
const double kScreenCentreX = 319.0, kScreenCentreY = 480.0;

struct RunCost
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    bool ok = false;
};

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

// idle-level1's touches, moved from the 512 x 384 screen's upright surface to 960 x 640's.
std::string MovedInput(const std::string& folder)
{
    std::ifstream in(VEMTA_BENCH_INPUT);
    const std::string path = folder + "/input.txt";
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        int frame = 0;
        std::string kind, phase;
        double x = 0, y = 0;
        int finger = 0;
        if (fields >> frame >> kind >> finger >> phase >> x >> y && kind == "touch")
            out << frame << " touch " << finger << " " << phase << " "
                << kScreenCentreX + (x - kInputCentreX) * kInputScale << " "
                << kScreenCentreY + (y - kInputCentreY) * kInputScale << "\n";
        else
            out << line << "\n";
    }
    return path;
}

// One player run of the frames, with LP_NUM_THREADS set to threads ("" leaves it unset).
RunCost PlayFrames(int frames, const std::string& threads, const std::string& input, const std::string& home)
{
    const std::string frameText = std::to_string(frames);
    const char* const arguments[] = {VEMTA_PLAYER, "--data", VEMTA_BENCH_DATA, "--headless", "--fixed-clock",
                                     "--screen", "960x640", "--platform", "2", "--frames", frameText.c_str(),
                                     "--input", input.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", home.c_str(), 1);
        if (threads.empty())
            unsetenv("LP_NUM_THREADS");
        else
            setenv("LP_NUM_THREADS", threads.c_str(), 1);
        execv(VEMTA_PLAYER, const_cast<char* const*>(arguments));
        _exit(127);
    }
    RunCost cost;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// The fastest run of each length of one side; other jobs only ever add to a run's times.
struct SideRuns
{
    RunCost first{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), true};
    RunCost last = first;

    // One round of the side: a run of each length; false when one failed.
    bool Play(const std::string& threads, const std::string& input, const std::string& home)
    {
        return Keep(PlayFrames(kFirstFrame, threads, input, home), first) &&
               Keep(PlayFrames(kLastFrame, threads, input, home), last);
    }

    // Per frame between the two lengths.
    double Cpu() const { return (last.cpuSeconds - first.cpuSeconds) / (kLastFrame - kFirstFrame); }
    double Wall() const { return (last.wallSeconds - first.wallSeconds) / (kLastFrame - kFirstFrame); }

private:
    static bool Keep(const RunCost& run, RunCost& fastest)
    {
        fastest.cpuSeconds = std::min(fastest.cpuSeconds, run.cpuSeconds);
        fastest.wallSeconds = std::min(fastest.wallSeconds, run.wallSeconds);
        return run.ok;
    }
};

void BM_RasterizerThreads(benchmark::State& state)
{
    char folder[] = "/tmp/vemta-raster-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string input = MovedInput(folder);
    // The driver's own default: a thread per online core.
    const std::string perCore = std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
    SideRuns unthreaded, threaded;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
            if (!unthreaded.Play("", input, folder) || !threaded.Play(perCore, input, folder))
            {
                state.SkipWithError("a player run failed");
                break;
            }
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    state.counters["ratio"] = unthreaded.Cpu() / threaded.Cpu();
    state.counters["wall_ratio"] = unthreaded.Wall() / threaded.Wall();
    state.counters["frame_ms"] = 1e3 * unthreaded.Wall();
    state.counters["threaded_frame_ms"] = 1e3 * threaded.Wall();
    state.counters["fps"] = 1.0 / unthreaded.Wall();
}
}  // namespace

BENCHMARK(BM_RasterizerThreads)->Iterations(1)->Unit(benchmark::kMillisecond);
