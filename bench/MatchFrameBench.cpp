// Frame time of a four-player match at the enemy cap (level 1, four seats, 15 enemies, GLES 2,
// 1024 × 768, played by touch) against the same level's frames with the game's scripts disabled,
// measured in one headless run of the player on the game data written with the bench script in
// the start scene's place (bench/ManagedMatchFrame/MatchFrameBench.cs). Target: at most 2×.
// Counters: the medians "game_ms" and "bare_ms", "enemies" live at the end, "ratio" = game / bare.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_FourPlayerMatchFrameToBareLevel(benchmark::State& state)
{
    double game = 0.0, bare = 0.0;
    int players = 0, enemies = 0, spawned = 0;
    for (auto _ : state)
    {
        const std::string output =
            RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 6000, "--gles 2 --platform 8 --screen 1024x768");
        const std::string::size_type at = output.find("MatchFrameBench players ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        words >> word >> word >> players >> word >> enemies >> word >> spawned >> word >> game >> word >> bare;
    }
    state.counters["game_ms"] = game;
    state.counters["bare_ms"] = bare;
    state.counters["players"] = players;
    state.counters["enemies"] = enemies;
    state.counters["ratio"] = bare > 0.0 ? game / bare : 0.0;
}
}

BENCHMARK(BM_FourPlayerMatchFrameToBareLevel)->Iterations(1)->Unit(benchmark::kMillisecond);
