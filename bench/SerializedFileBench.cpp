// Reading a 50 MB serialized file of 100,000 small objects through the persistent manager, against
// reading the same file's bytes into memory; the manager's time per byte-read time is the
// counter "ratio_to_byte_read". Both sides are timed in this thread's CPU time (system time
// included), side by side in each iteration, and the ratio is the median of the iterations'
// ratios, so that a busy machine pausing or crowding one iteration does not move it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"
#include "bench/BenchChainFile.h"
#include "bench/BenchThreadTime.h"

class BenchObject : public Object
{
    REGISTER_DERIVED_CLASS(BenchObject, Object, 160)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BenchObject(BaseAllocator* allocator) : Object(allocator), m_Value(0) {}

    std::int32_t m_Value;
    std::string m_Name;
    PPtr<Object> m_Next;
    std::vector<std::uint8_t> m_Payload;
};

IMPLEMENT_CLASS(BenchObject)
DECLARE_REGISTER_CLASS(BenchObject);

template <class TransferFunction>
void BenchObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Next, "m_Next");
    transfer.Transfer(m_Payload, "m_Payload");
}
IMPLEMENT_OBJECT_SERIALIZE(BenchObject)

namespace
{
const int kObjectCount = 100000;
const size_t kPayloadBytes = 476;  // about 500 bytes per object, 50 MB in all

struct BenchData
{
    BenchData()
    {
        Object::SetMaxClassID(200);
        RegisterClass_BenchObject();
        Object::InitializeClassRegistry();

        WriteBenchChainFile<BenchObject>(folder.File("bench.assets"), kObjectCount, "object", kPayloadBytes);
        fileLength = GetFileLength(folder.File("bench.assets"));
        // Both sides read from a warm page cache, also when a filter runs the manager side alone.
        std::vector<std::uint8_t> warm(fileLength);
        ReadFileIntoBuffer(folder.File("bench.assets"), warm.data(), fileLength);
    }

    TempFolder folder{"vemta-bench"};
    std::uint32_t fileLength;
};

BenchData& Data()
{
    static BenchData data;
    return data;
}

double ReadBytesOnce(std::vector<std::uint8_t>& buffer)
{
    return SecondsOf([&] { ReadFileIntoBuffer(Data().folder.File("bench.assets"), buffer.data(), Data().fileLength); });
}

void BM_ReadFileBytes(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(Data().fileLength);
    for (auto _ : state)
    {
        ReadBytesOnce(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().fileLength));
}

double LoadAllObjects(PathNamePersistentManager& manager)
{
    return SecondsOf([&] {
        for (int i = 1; i <= kObjectCount; ++i)
            benchmark::DoNotOptimize(LoadObjectByInstanceID(manager.GetInstanceIDFromPathAndFileID("bench.assets", i)));
    });
}

void DeleteAllObjects()
{
    Mutex::AutoLock lock(GetObjectMutex());
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(BenchObject::kClassID, &objects);
    for (Object* object : objects)
        Object::DeleteThroughAllocator(object);
}

void BM_ReadObjectsThroughPersistentManager(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(Data().fileLength);
    std::vector<double> ratios;
    SetCurrentDirectory(Data().folder.Path());
    // The byte read's buffer is touched before it is timed; one untimed load touches the heap
    // the objects take in the same way.
    {
        PathNamePersistentManager manager(0, 2);
        LoadAllObjects(manager);
        DeleteAllObjects();
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        const double byteReadSeconds = ReadBytesOnce(buffer);
        PathNamePersistentManager* manager = new PathNamePersistentManager(0, 2);
        state.ResumeTiming();

        ratios.push_back(LoadAllObjects(*manager) / byteReadSeconds);

        state.PauseTiming();
        DeleteAllObjects();
        delete manager;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().fileLength));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_to_byte_read"] = ratios[ratios.size() / 2];
}

BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjectsThroughPersistentManager)->Unit(benchmark::kMillisecond)->Iterations(9);
} // namespace
