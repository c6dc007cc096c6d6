// The instance-ID map against std::unordered_map with the same keys (lookup and insert), and
// produce + destroy of small objects. Prints the ratios after the usual table.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The IDs a loaded scene produces: persistent IDs in steps of 2 and runtime IDs counting down.
std::vector<int> MakeKeys(int count)
{
    std::vector<int> keys;
    keys.reserve(count);
    // A count of 4 gives 10002, -13, 10004, -15: the two ranges alternate and no key repeats, so a
    // map ends up with exactly count entries.
    for (int i = 0; i < count; ++i)
        keys.push_back(i % 2 == 0 ? 10002 + i : -12 - i);
    return keys;
}

// Makes a distinct pointer value from the key without creating an object, so the map benchmarks
// time the maps alone. The key is widened to an unsigned type before the shift, which keeps
// negative keys well defined; 10002 becomes address 160032. The benchmarks store and read the
// pointer but must not dereference it.
Object* FakeObject(int key)
{
    return reinterpret_cast<Object*>(static_cast<std::uintptr_t>(key) << 4);
}

// Used both to register the map benchmarks and to look up their results by name in PrintRatios.
// The registrations pick elements 0 and 1 by index, so a third count also needs its own Arg.
const int kKeyCounts[] = {1000, 30000};

template <class Map>
void FillMap(Map& map, const std::vector<int>& keys)
{
    for (int key : keys)
        map[key] = FakeObject(key);
}

// The map is filled before the timed loop, and the loop looks up the same keys, so each find hits
// and its result can be dereferenced without a check against end().
void BM_InstanceIDMapLookup(benchmark::State& state)
{
    std::vector<int> keys = MakeKeys(static_cast<int>(state.range(0)));
    InstanceIDMap map;
    FillMap(map, keys);
    for (auto _ : state)
        for (int key : keys)
            benchmark::DoNotOptimize(map.find(key)->second);
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    std::vector<int> keys = MakeKeys(static_cast<int>(state.range(0)));
    std::unordered_map<int, Object*> map;
    // reserve takes a number of elements, not of buckets, hence half the initial bucket count of
    // the instance-ID map.
    map.reserve(InstanceIDMap::size_type(kInstanceIDMapInitialBuckets / 2));
    FillMap(map, keys);
    for (auto _ : state)
        for (int key : keys)
            benchmark::DoNotOptimize(map.find(key)->second);
    state.SetItemsProcessed(state.iterations() * keys.size());
}

// Insert every key into a prepared map, then erase them again, as objects come and go.
void BM_InstanceIDMapInsert(benchmark::State& state)
{
    std::vector<int> keys = MakeKeys(static_cast<int>(state.range(0)));
    InstanceIDMap map;
    for (auto _ : state)
    {
        // The erase loop leaves the map empty again, so each iteration starts from the same state.
        // One item in the items-per-second figure is therefore an insert plus an erase.
        for (int key : keys)
            map.insert(InstanceIDMap::value_type(key, FakeObject(key)));
        for (int key : keys)
            map.erase(key);
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_UnorderedMapInsert(benchmark::State& state)
{
    std::vector<int> keys = MakeKeys(static_cast<int>(state.range(0)));
    std::unordered_map<int, Object*> map;
    // Reserved outside the timed loop; inserts cause no rehash while the key count stays within
    // this reserve.
    map.reserve(InstanceIDMap::size_type(kInstanceIDMapInitialBuckets / 2));
    for (auto _ : state)
    {
        for (int key : keys)
            map.insert(std::make_pair(key, FakeObject(key)));
        for (int key : keys)
            map.erase(key);
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
}

void BM_ProduceAndDestroy(benchmark::State& state)
{
    // The library may call this function several times while it looks for an iteration count, so
    // the flag limits the class setup to one run per process.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        Object::SetMaxClassID(200);
        RegisterClass_EditorExtension();
        Object::InitializeClassRegistry();
    }
    const int batch = static_cast<int>(state.range(0));
    std::vector<Object*> objects(batch);
    for (auto _ : state)
    {
        // The whole batch is alive before the first object is destroyed, so memory freed by one
        // object is not reused by the next within the batch.
        for (int i = 0; i < batch; ++i)
            objects[i] = Object::Produce(EditorExtension::kClassID);
        for (int i = 0; i < batch; ++i)
            Object::DestroyAndDelete(objects[i]);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(BM_InstanceIDMapLookup)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1]);
BENCHMARK(BM_UnorderedMapLookup)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1]);
BENCHMARK(BM_InstanceIDMapInsert)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1]);
BENCHMARK(BM_UnorderedMapInsert)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1]);
BENCHMARK(BM_ProduceAndDestroy)->Arg(1000);

// The console table, plus the time per run of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // Aggregate rows such as means are left out. The value is CPU time per iteration, and
            // a repeated run under the same name overwrites the earlier one.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_TimePerRun[run.benchmark_name()] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Iteration && run.counters.count("items_per_second"))
                m_ItemsPerSecond[run.benchmark_name()] = run.counters.at("items_per_second");
        }
        // The base class prints the table; without this call only the ratios would appear.
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nInstance-ID map time / std::unordered_map time (below 1: the instance-ID map is faster)\n");
        for (int count : kKeyCounts)
        {
            PrintRatio("lookup", "BM_InstanceIDMapLookup", "BM_UnorderedMapLookup", count);
            PrintRatio("insert+erase", "BM_InstanceIDMapInsert", "BM_UnorderedMapInsert", count);
        }
        // The name must match the Arg given to BM_ProduceAndDestroy. With another batch size, or
        // when a filter excludes the benchmark, the lookup misses and the line is left out.
        std::map<std::string, double>::const_iterator produce = m_ItemsPerSecond.find("BM_ProduceAndDestroy/1000");
        if (produce != m_ItemsPerSecond.end())
            std::printf("produce + destroy: %.0f objects per second\n", produce->second);
    }

private:
    // Rebuilds the names the library gives the runs: count 1000 looks up
    // "BM_InstanceIDMapLookup/1000". Times of 6 and 12 print 0.50. Nothing is printed if either
    // run is absent or the divisor is zero.
    void PrintRatio(const char* what, const char* dense, const char* unordered, int count) const
    {
        const std::string suffix = "/" + std::to_string(count);
        std::map<std::string, double>::const_iterator a = m_TimePerRun.find(dense + suffix);
        std::map<std::string, double>::const_iterator b = m_TimePerRun.find(unordered + suffix);
        if (a != m_TimePerRun.end() && b != m_TimePerRun.end() && b->second > 0)
            std::printf("  %-13s %6d keys: %.2f\n", what, count, a->second / b->second);
    }

    std::map<std::string, double> m_TimePerRun;
    std::map<std::string, double> m_ItemsPerSecond;
};
} // namespace

// A main of its own is needed to pass in the reporter and to print the ratios once all the runs
// have been collected.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
