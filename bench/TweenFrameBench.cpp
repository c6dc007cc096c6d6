// Frame time of 2,000 objects moved by move tweens against the same 2,000 objects moved by
// behaviours whose Update writes the same eased positions, measured in one headless run of the
// player on the scene of bench/Fixtures/TweenFrames (bench/Managed/TweenFrameBench.cs).
// Counters: "tweens_ms" and "behaviours_ms" per frame, and "ratio" = tweens / behaviours.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
std::string RunPlayer()
{
    const std::string command = std::string(VEMTA_PLAYER) + " --data " + VEMTA_BENCH_DATA +
                                " --headless --fixed-clock --frames 2000 2>&1";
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

void BM_TweensToBehavioursFrameTime(benchmark::State& state)
{
    double tweens = 0.0, behaviours = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunPlayer();
        const std::string::size_type at = output.find("TweenFrameBench objects ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int objects = 0;
        words >> word >> word >> objects >> word >> tweens >> word >> behaviours;
    }
    state.counters["tweens_ms"] = tweens;
    state.counters["behaviours_ms"] = behaviours;
    state.counters["ratio"] = behaviours > 0.0 ? tweens / behaviours : 0.0;
}
}

BENCHMARK(BM_TweensToBehavioursFrameTime)->Iterations(1)->Unit(benchmark::kMillisecond);
