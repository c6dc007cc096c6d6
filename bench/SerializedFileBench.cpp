// Reading a 50 MB serialized file of 100,000 small objects through the persistent manager, against
// reading the same file's bytes into memory; the manager's time per byte-read time is the
// counter "ratio_to_byte_read". A third side, the floor, does only what any reader of these
// objects must: it reads the file in the manager's read-ahead windows and makes each object with
// its own string and byte vector, without instance IDs, locks or checks; its counter
// "floor_ratio_to_byte_read" shows how much of the ratio that work alone takes. Every side is
// timed in this thread's CPU time (system time included), side by side with a byte read in each
// iteration, and a ratio is the median of the iterations' ratios, so that a busy machine pausing
// or crowding one iteration does not move it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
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

// The floor's object: BenchObject's fields without the object model around them.
struct PlainObject
{
    std::int32_t value = 0;
    std::string name;
    std::int32_t next[2] = {0, 0};
    std::vector<std::uint8_t> payload;
};

std::int32_t TakeInt(const std::uint8_t*& bytes)
{
    std::int32_t value;
    memcpy(&value, bytes, sizeof(value));
    bytes += sizeof(value);
    return value;
}

// Field by field as BenchObject's transfer stores them; the file is the bench's own, so no checks.
PlainObject* MakePlainObject(const std::uint8_t* bytes)
{
    PlainObject* object = new PlainObject();
    object->value = TakeInt(bytes);
    const std::int32_t nameLength = TakeInt(bytes);
    object->name.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(nameLength));
    bytes += (nameLength + 3) & ~3;
    object->next[0] = TakeInt(bytes);
    object->next[1] = TakeInt(bytes);
    const std::int32_t payloadLength = TakeInt(bytes);
    object->payload.assign(bytes, bytes + payloadLength);
    return object;
}

const std::uint32_t kFloorWindowBytes = 512 * 1024;

// Reads the whole file, the object data in windows that end at an object's end, and makes every
// object.
void MakePlainObjects(const std::vector<SerializedObjectEntry>& table, std::vector<std::uint8_t>& window,
                      std::vector<PlainObject*>& objects)
{
    File file;
    file.Open(Data().folder.File("bench.assets"), kReadPermission);
    const std::uint32_t dataEnd = static_cast<std::uint32_t>(table.back().byteStart + table.back().byteSize);
    file.Read(static_cast<int>(dataEnd), window.data(), static_cast<int>(Data().fileLength - dataEnd));
    size_t next = 0;
    while (next < table.size())
    {
        const std::uint32_t windowStart = static_cast<std::uint32_t>(table[next].byteStart);
        size_t end = next;
        while (end < table.size() && table[end].byteStart + table[end].byteSize - windowStart <= kFloorWindowBytes)
            ++end;
        const std::uint32_t windowBytes = table[end - 1].byteStart + table[end - 1].byteSize - windowStart;
        file.Read(static_cast<int>(windowStart), window.data(), static_cast<int>(windowBytes));
        for (; next < end; ++next)
            objects.push_back(MakePlainObject(window.data() + (table[next].byteStart - windowStart)));
    }
    file.Close();
}

void BM_ReadObjectsFloor(benchmark::State& state)
{
    std::vector<SerializedObjectEntry> table;
    {
        SerializedFile file;
        if (!file.OpenFromFile(Data().folder.File("bench.assets"), ResourceImageSet(), 16384, 2, 0))
        {
            state.SkipWithError("the bench file does not open");
            return;
        }
        table = file.GetObjectTable();
    }
    std::vector<std::uint8_t> buffer(Data().fileLength);
    const std::uint32_t dataEnd = static_cast<std::uint32_t>(table.back().byteStart + table.back().byteSize);
    std::vector<std::uint8_t> window(std::max<std::uint32_t>(kFloorWindowBytes, Data().fileLength - dataEnd));
    std::vector<PlainObject*> objects;
    objects.reserve(table.size());
    std::vector<double> ratios;
    auto deleteObjects = [&] {
        for (PlainObject* object : objects)
            delete object;
        objects.clear();
    };
    MakePlainObjects(table, window, objects);
    deleteObjects();
    for (auto _ : state)
    {
        state.PauseTiming();
        const double byteReadSeconds = ReadBytesOnce(buffer);
        state.ResumeTiming();

        ratios.push_back(SecondsOf([&] { MakePlainObjects(table, window, objects); }) / byteReadSeconds);

        state.PauseTiming();
        const bool complete = objects.size() == table.size() && objects.back()->value == kObjectCount - 1 &&
                              objects.back()->payload.size() == kPayloadBytes;
        deleteObjects();
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the floor read other objects than the file holds");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    std::sort(ratios.begin(), ratios.end());
    state.counters["floor_ratio_to_byte_read"] = ratios[ratios.size() / 2];
}

BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjectsThroughPersistentManager)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_ReadObjectsFloor)->Unit(benchmark::kMillisecond)->Iterations(9);
} // namespace
