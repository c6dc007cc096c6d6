// Loading a level file of 20,000 objects on the loading thread, with the main thread running frames
// and integrating the objects, against reading the same file synchronously on the main thread.
// Counters on BM_LevelLoadThreadedToSynchronousRatio: "first_frame_ratio" = wall time until the
// first frame ends (threaded / synchronous) and "total_ratio" = wall time until every object is
// live (threaded / synchronous). The other two lines time the complete load of each kind.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"
#include "bench/BenchChainFile.h"

// The object type stored in the level file. Its class ID, 160, has to stay within the limit of 200
// that BenchData sets before registering it.
class BenchLevelObject : public Object
{
    REGISTER_DERIVED_CLASS(BenchLevelObject, Object, 160)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BenchLevelObject(BaseAllocator* allocator) : Object(allocator), m_Value(0) {}

    std::int32_t m_Value;
    std::string m_Name;
    PPtr<Object> m_Next;
    std::vector<std::uint8_t> m_Payload;
};

IMPLEMENT_CLASS(BenchLevelObject)
DECLARE_REGISTER_CLASS(BenchLevelObject);

// One function describes the fields for both writing and reading, so the file written at setup
// matches what the loads expect.
template <class TransferFunction>
void BenchLevelObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Next, "m_Next");
    transfer.Transfer(m_Payload, "m_Payload");
}
IMPLEMENT_OBJECT_SERIALIZE(BenchLevelObject)

namespace
{
const int kObjectCount = 20000;
const size_t kPayloadBytes = 64;
// A relative name: it resolves because BenchData makes the temporary folder the current directory.
const char kLevelName[] = "level0";

struct BenchData
{
    // The folder member is constructed before this body runs, although it is declared below it.
    // The class must be registered before objects of it can be written to the file.
    BenchData()
    {
        Object::SetMaxClassID(200);
        RegisterClass_BenchLevelObject();
        Object::InitializeClassRegistry();

        WriteBenchChainFile<BenchLevelObject>(folder.File(kLevelName), kObjectCount, "level object", kPayloadBytes);
        SetCurrentDirectory(folder.Path());
    }

    TempFolder folder{"vemta-bench"};
};

// The first call does the setup and later calls reuse it. Each benchmark calls this before its
// timed loop, so writing the file is not measured.
BenchData& Data()
{
    static BenchData data;
    return data;
}

// Times in seconds. A total of -1 marks a load that did not produce all the objects.
struct LoadTimes
{
    double firstFrame = 0;
    double total = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Collects the objects first and deletes them afterwards, so the search is not disturbed by
// deletions. The lock is held across both steps. The load functions call this after taking their
// times, so the ratio counters exclude it, but the benchmarks' own time per iteration includes it.
void DeleteLevelObjects()
{
    Mutex::AutoLock lock(GetObjectMutex());
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(BenchLevelObject::kClassID, &objects);
    for (Object* object : objects)
        Object::DeleteThroughAllocator(object);
}

// The player's way: the level is queued and every frame runs the preload step, which integrates
// the objects once the loading thread has read them all.
LoadTimes LoadOnTheLoadingThread()
{
    // Each load gets a new manager, created before the clock starts.
    PathNamePersistentManager* persistentManager = new PathNamePersistentManager(0, 2);
    PreloadManager preloadManager;
    LoadTimes times;
    const auto start = std::chrono::steady_clock::now();
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    // The operation is filled in before it is queued, since the loading thread may start on it at
    // once.
    operation->m_LevelPath = kLevelName;
    operation->m_LoadingMode = PreloadLevelOperation::kLoadAdditiveLevel;
    preloadManager.AddToQueue(operation);
    // A frame here is nothing but the preload step, so the loop spins until integration is
    // complete.
    while (!operation->IsDone())
    {
        preloadManager.UpdateMainThread();
        // Zero means not yet measured, so only the first pass sets this.
        if (times.firstFrame == 0)
            times.firstFrame = SecondsSince(start);
    }
    times.total = SecondsSince(start);
    if (operation->m_LevelObjectIDs.size() != static_cast<size_t>(kObjectCount))
        times.total = -1;
    // Released only after its object IDs have been counted, because the operation may not outlive
    // this call.
    operation->Release();
    // The loading thread stops before the objects and the persistent manager are deleted, so it
    // cannot still be using them.
    preloadManager.StopLoadingThread();
    DeleteLevelObjects();
    delete persistentManager;
    return times;
}

// Every object read on the main thread before the first frame can run.
LoadTimes LoadSynchronously()
{
    PathNamePersistentManager* persistentManager = new PathNamePersistentManager(0, 2);
    LoadTimes times;
    const auto start = std::chrono::steady_clock::now();
    int loaded = 0;
    // File IDs run from 1 to kObjectCount inclusive. Each comparison adds 1 for a live object and
    // 0 for null, so a single failed load leaves the sum at 19999 and makes the total -1.
    for (int local = 1; local <= kObjectCount; ++local)
        loaded += LoadObjectByInstanceID(persistentManager->GetInstanceIDFromPathAndFileID(kLevelName, local)) != nullptr;
    // No frame could run until the loop ended, so the first frame time and the total are the same.
    times.firstFrame = SecondsSince(start);
    times.total = loaded == kObjectCount ? times.firstFrame : -1;
    DeleteLevelObjects();
    delete persistentManager;
    return times;
}

void BM_LevelLoadOnTheLoadingThread(benchmark::State& state)
{
    Data();
    for (auto _ : state)
    {
        const LoadTimes times = LoadOnTheLoadingThread();
        if (times.total < 0)
            state.SkipWithError("the level did not load completely");
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_LevelLoadSynchronously(benchmark::State& state)
{
    Data();
    for (auto _ : state)
    {
        const LoadTimes times = LoadSynchronously();
        if (times.total < 0)
            state.SkipWithError("the level did not load completely");
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// Each iteration runs both kinds of load, so slow changes in machine load affect both sides. The
// times are summed and divided once at the end: first frames of 2 and 4 ms against 40 and 60 ms
// give 6 / 100 = 0.06, not an average of two ratios.
void BM_LevelLoadThreadedToSynchronousRatio(benchmark::State& state)
{
    Data();
    LoadTimes threaded;
    LoadTimes synchronous;
    for (auto _ : state)
    {
        const LoadTimes t = LoadOnTheLoadingThread();
        const LoadTimes s = LoadSynchronously();
        if (t.total < 0 || s.total < 0)
        {
            state.SkipWithError("the level did not load completely");
            // Leaves before the counters are set, so an incomplete load reports no ratio.
            return;
        }
        threaded.firstFrame += t.firstFrame;
        threaded.total += t.total;
        synchronous.firstFrame += s.firstFrame;
        synchronous.total += s.total;
    }
    state.counters["first_frame_ratio"] = threaded.firstFrame / synchronous.firstFrame;
    state.counters["total_ratio"] = threaded.total / synchronous.total;
}

// Wall time is used because much of the work happens on the loading thread, which the main
// thread's CPU time would miss. The fixed count of 5 keeps the number of full loads small.
BENCHMARK(BM_LevelLoadOnTheLoadingThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LevelLoadSynchronously)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LevelLoadThreadedToSynchronousRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace
