// Frame time of 100 GUILayout controls in an area (label, button, toggle, slider in turn) against
// the same controls at fixed rectangles through GUI, measured in one headless run of the player on
// the scene of bench/Fixtures/GUILayoutFrames (bench/Managed/GUILayout/GUILayoutBench.cs). Every
// frame has its layout pass, one scripted drag and its repaint.
// Counters: "layout_ms" and "gui_ms" per frame, and "ratio" = layout / gui.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Tests/Support/TempFolder.h"

namespace
{
const int kFrames = 700;

// A touch held from the first frame and moved every frame: one drag event per frame.
std::string WriteDrag(const TempFolder& folder)
{
    const std::string path = folder.Path() + "/drag.txt";
    std::ofstream file(path);
    file << "0 touch 1 began 300 470\n";
    for (int frame = 1; frame < kFrames; ++frame)
        file << frame << " touch 1 moved " << (300 + frame % 2) << " 470\n";
    return path;
}

void BM_GUILayoutToFixedGUIFrameTime(benchmark::State& state)
{
    double layout = 0.0, fixedRects = 0.0;
    for (auto _ : state)
    {
        TempFolder scratch("vemta-gui-bench");
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, kFrames, "--input " + WriteDrag(scratch));
        const std::string::size_type at = output.find("GUILayoutBench controls ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int controls = 0;
        words >> word >> word >> controls >> word >> layout >> word >> fixedRects;
    }
    state.counters["layout_ms"] = layout;
    state.counters["gui_ms"] = fixedRects;
    state.counters["ratio"] = fixedRects > 0.0 ? layout / fixedRects : 0.0;
}
}

BENCHMARK(BM_GUILayoutToFixedGUIFrameTime)->Iterations(1)->Unit(benchmark::kMillisecond);
