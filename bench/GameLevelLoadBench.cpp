// Loading the game's level 1 (the data build's build/data/game) the way the player does: queued on
// the loading thread, the main thread running the preload step until the level is in place (its
// objects integrated and awake, the unused assets collected). The anchor reads the same data from
// the page cache: the level file whole and, from the shared asset file, the byte range of every
// object the load brought in. Counter "ratio" = level load time / raw read time (goal: at most 5).
// Between two loads the level is destroyed and the unused assets unloaded, so every load reads its
// shared assets again.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/RegisterManagedModules.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingStartupHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char kLevelFile[] = "level1";
const int kLevelIndex = 1;
const char kSharedFile[] = "sharedassets0.assets";

// A byte range of a file.
struct FileRange
{
    std::string path;
    long offset;
    long size;
};

struct GamePlayer
{
    GamePlayer()
    {
        const std::string application = VEMTA_GAME_DATA;
        const std::string data = JoinPath(application, "Data");
        const std::string managed = JoinPath(data, "Managed");
        context = GLContextCreate(1, 320, 480);
        if (context == nullptr || !GLContextSetCurrent(context))
            return;
        SetGfxDevice(CreateGfxDeviceGLES());
        InstallMonoStartupHook();
        RegisterManagedModules();
        ready = InitializeScriptingRuntime(std::vector<std::string>{managed}, managed, 1, "") &&
                PlayerInitEngineNoGraphics(data, application) && PlayerInitEngineGraphics(false);
    }

    GLContext* context = nullptr;
    bool ready = false;
};

GamePlayer& Player()
{
    static GamePlayer player;
    return player;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunUntilDone(PreloadManagerOperation* operation)
{
    while (!operation->IsDone())
        GetPreloadManager().UpdateMainThread();
}

// The level's objects, through the player's loading thread; empty when the level did not load.
std::vector<int> LoadLevel()
{
    PreloadLevelOperation* operation =
        LoadLevelAsync(kLevelFile, FormatString("sharedassets%d.assets", kLevelIndex), kLevelIndex,
                       PreloadLevelOperation::kLoadLevel, false);
    RunUntilDone(operation);
    std::vector<int> objects = operation->m_LevelObjectIDs;
    operation->Release();
    return objects;
}

// Destroys the level's game objects and unloads what nothing uses any more, so that the next load
// reads the shared assets again.
void UnloadLevel(const std::vector<int>& levelObjects)
{
    for (int id : levelObjects)
    {
        Object* object = FindLoadedObject(id);
        if (object != nullptr && object->IsDerivedFrom(GameObject::GetClassIDStatic()))
            DestroyObjectNow(object, true);
    }
    UnloadUnusedAssetsOperation* unload = UnloadUnusedAssetsAsync();
    RunUntilDone(unload);
    unload->Release();
}

// What a load read: the level file whole, and the byte range of every object of the shared asset
// file that is in memory right after the load (the unload before it left none there).
std::vector<FileRange> RangesReadByTheLoad()
{
    std::vector<FileRange> ranges;
    ranges.push_back(FileRange{kLevelFile, 0, static_cast<long>(GetFileLength(kLevelFile))});
    PersistentManager& manager = *GetPersistentManager();
    SerializedFile* shared = manager.GetSerializedFileByPath(kSharedFile);
    if (shared == nullptr)
        return ranges;
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(Object::GetClassIDStatic(), &objects);
    std::vector<std::pair<long, long>> spans;
    for (Object* object : objects)
    {
        SerializedObjectIdentifier identifier;
        if (!object->IsPersistent() ||
            !manager.GetRemapper().InstanceIDToSerializedObjectIdentifier(object->GetInstanceID(), identifier) ||
            manager.PathIDToPathName(identifier.fileIndex) != kSharedFile)
            continue;
        for (const SerializedObjectEntry& entry : shared->GetObjectTable())
        {
            if (entry.pathID == identifier.localIdentifierInFile)
                spans.push_back(std::make_pair(static_cast<long>(entry.byteStart), static_cast<long>(entry.byteSize)));
        }
    }
    // Neighbouring objects are one read, as a reader of the whole span would make it.
    std::sort(spans.begin(), spans.end());
    for (const std::pair<long, long>& span : spans)
    {
        FileRange& last = ranges.back();
        if (last.path == kSharedFile && last.offset + last.size == span.first)
            last.size += span.second;
        else
            ranges.push_back(FileRange{kSharedFile, span.first, span.second});
    }
    return ranges;
}

double ReadRangesRaw(const std::vector<FileRange>& ranges, std::vector<char>& buffer)
{
    const auto start = std::chrono::steady_clock::now();
    std::string openPath;
    std::FILE* file = nullptr;
    for (const FileRange& range : ranges)
    {
        if (range.path != openPath)
        {
            if (file != nullptr)
                std::fclose(file);
            file = std::fopen(range.path.c_str(), "rb");
            openPath = range.path;
        }
        if (file == nullptr)
            continue;
        if (buffer.size() < static_cast<size_t>(range.size))
            buffer.resize(range.size);
        std::fseek(file, range.offset, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, static_cast<size_t>(range.size), file));
    }
    if (file != nullptr)
        std::fclose(file);
    return SecondsSince(start);
}

void BM_GameLevelOneLoad(benchmark::State& state)
{
    if (!Player().ready)
    {
        state.SkipWithError("the player did not start on the game data");
        return;
    }
    // A first load outside the timing: the scripts' first calls compile them.
    std::vector<int> levelObjects = LoadLevel();
    const std::vector<FileRange> ranges = RangesReadByTheLoad();
    UnloadLevel(levelObjects);

    std::vector<char> buffer;
    double loadSeconds = 0;
    double rawSeconds = 0;
    long bytes = 0;
    for (const FileRange& range : ranges)
        bytes += range.size;
    for (auto _ : state)
    {
        ReadRangesRaw(ranges, buffer);  // the anchor's bytes in the page cache, as the load finds them
        rawSeconds += ReadRangesRaw(ranges, buffer);
        const auto start = std::chrono::steady_clock::now();
        levelObjects = LoadLevel();
        const double seconds = SecondsSince(start);
        loadSeconds += seconds;
        state.SetIterationTime(seconds);
        if (levelObjects.empty())
        {
            state.SkipWithError("level 1 did not load");
            return;
        }
        UnloadLevel(levelObjects);
    }
    state.counters["objects"] = static_cast<double>(levelObjects.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["raw_ms"] = rawSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = rawSeconds > 0 ? loadSeconds / rawSeconds : 0;
}

BENCHMARK(BM_GameLevelOneLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
