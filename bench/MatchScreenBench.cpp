// Per-frame cost of the match screen (the entity update with four twin-stick seats under eight
// dragging fingers and 100 moving ring icons, and the rebuilds of its three meshes) against the
// same sprite changes written straight into its three batches and the same rebuilds, measured in
// one headless run of the player on the scene of bench/Fixtures/MatchScreenFrames
// (bench/ManagedMatchScreen/MatchScreenBench.cs): the median time of each side's per-frame work
// over alternating rounds.
// Counters: "match_ms" and "writes_ms" per frame, "changes" = sprites changed a frame,
// "ratio" = match / writes; the parts before the rebuilds, to follow one side's work apart from the
// shared mesh rebuilds: "ring_ms" = the ring's updates of the match side, "setters_ms" = the writes
// of the anchor side; "floor_ms" = the ring's unavoidable per-entry work (angle, sector claim, icon
// pose and its writes) as a bare loop, and "floor_ratio" = the ratio the match side would reach
// with its ring doing only that work.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_MatchScreenFrameToSpriteWrites(benchmark::State& state)
{
    double match = 0.0, writes = 0.0, ring = 0.0, setters = 0.0, floor = 0.0;
    int changes = 0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 2000, "--screen 1024x768");
        const std::string::size_type at = output.find("MatchScreenBench changes ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        words >> word >> word >> changes >> word >> match >> word >> writes >> word >> ring >> word >> setters >> word >> floor;
    }
    state.counters["match_ms"] = match;
    state.counters["writes_ms"] = writes;
    state.counters["changes"] = changes;
    state.counters["ratio"] = writes > 0.0 ? match / writes : 0.0;
    state.counters["ring_ms"] = ring;
    state.counters["setters_ms"] = setters;
    state.counters["floor_ms"] = floor;
    state.counters["floor_ratio"] = writes > 0.0 ? (match - ring + floor) / writes : 0.0;
}
}

BENCHMARK(BM_MatchScreenFrameToSpriteWrites)->Iterations(1)->Unit(benchmark::kMillisecond);
