// Building a point graph of 400 waypoints among 50 box colliders against issuing the same line
// casts directly from a script, measured in one headless run of the player on the scene of
// bench/Fixtures/PointGraph (bench/ManagedPathfinding/PointGraphBench.cs).
// Counters: "graph_ms" and "casts_ms" (best of three), "casts" and "ratio" = graph / casts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
std::string RunPlayer()
{
    const std::string command = std::string(VEMTA_PLAYER) + " --data " + VEMTA_BENCH_DATA +
                                " --headless --fixed-clock --frames 100 2>&1";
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

void BM_PointGraphToDirectCasts(benchmark::State& state)
{
    double graph = 0.0, casts = 0.0, count = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunPlayer();
        const std::string::size_type at = output.find("PointGraphBench points ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int points = 0;
        words >> word >> word >> points >> word >> count >> word >> graph >> word >> casts;
    }
    state.counters["graph_ms"] = graph;
    state.counters["casts_ms"] = casts;
    state.counters["casts"] = count;
    state.counters["ratio"] = casts > 0.0 ? graph / casts : 0.0;
}
}

BENCHMARK(BM_PointGraphToDirectCasts)->Iterations(1)->Unit(benchmark::kMillisecond);
