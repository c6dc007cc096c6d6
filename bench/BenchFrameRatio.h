#pragma once
// Frame-time ratios of an engine loop against a hand-written GL loop on the software rasteriser,
// readable on a machine other jobs keep busy.
//
// Clock: the CPU time of the whole process, rasteriser threads included. On this driver the "GPU" is
// those threads, so their work is part of what each side costs, while the time other processes hold
// the cores is not charged to either side (wall time swings by tens of percent with the machine's load;
// the calling thread's CPU time alone would miss the rasteriser work, which differs between the sides
// when they feed it differently).
// Samples: the two sides alternate frame by frame after untimed warm-up frames (the driver compiles
// its pipeline variants on the first draws), and each side is summarised by its fastest frame. Other
// jobs only ever add to a frame's CPU time too (a busy sibling hardware thread, evicted caches, a lower
// clock): under a load of 50 on 8 cores the medians of the two sides swung the ratio between 1.2 and
// 2.0 from run to run, while the fastest frames kept it between 1.09 and 1.24 (mostly 1.10 to 1.15).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline double ProcessCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Process CPU time and wall time of each timed frame of one side.
class FrameSamples
{
public:
    template <class Frame>
    void Time(Frame&& frame)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        frame();
        m_Cpu.push_back(ProcessCpuSeconds() - cpuStart);
        m_Wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }

    double FastestCpu() const { return Fastest(m_Cpu); }
    double FastestWall() const { return Fastest(m_Wall); }

private:
    static double Fastest(const std::vector<double>& values)
    {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    }

    std::vector<double> m_Cpu;
    std::vector<double> m_Wall;
};

// Alternates engine and raw frames (engineFrame and rawFrame each draw one whole frame and wait for it)
// and reports "ratio" (the fastest engine frame over the fastest raw one, in process CPU time),
// "wall_ratio" (the same in wall time, for reference on an idle machine) and each side's fastest frame
// in milliseconds of CPU time.
template <class EngineFrame, class RawFrame>
void RunAlternatingRatio(benchmark::State& state, int warmUpFrames, EngineFrame&& engineFrame, RawFrame&& rawFrame)
{
    for (int i = 0; i < warmUpFrames; ++i)
    {
        engineFrame();
        rawFrame();
    }
    FrameSamples engine, raw;
    for (auto _ : state)
    {
        engine.Time(engineFrame);
        raw.Time(rawFrame);
    }
    const double rawCpu = raw.FastestCpu(), rawWall = raw.FastestWall();
    state.counters["ratio"] = rawCpu > 0 ? engine.FastestCpu() / rawCpu : 0;
    state.counters["wall_ratio"] = rawWall > 0 ? engine.FastestWall() / rawWall : 0;
    state.counters["engine_cpu_ms"] = 1e3 * engine.FastestCpu();
    state.counters["raw_cpu_ms"] = 1e3 * rawCpu;
}
