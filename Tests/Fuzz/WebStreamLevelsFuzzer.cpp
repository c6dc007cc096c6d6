// A downloaded streamed web data file taken to its last step: its bytes go to a web stream as a
// download hands them over, the stream's own thread decompresses them, and the update that makes
// its levels ready hands every packed file to the persistent manager as a file in memory. Every
// object of those files is then read and woken as the engine reads objects on demand: the whole way
// from the network to the object loader, where a file may claim to be anything. Nothing may crash,
// over-read, leak or hang. Seeds: small streams of serialized files written from descriptions.
// Mutated compressed bytes rarely decompress, so half of the mutations change the decompressed body
// (the directory and the files) and compress it again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/WebStreamFixture.h"
#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzClassRegistry.h"
#include "Tests/Fuzz/FuzzFileObjects.h"
#include "Tests/Fuzz/FuzzSeeds.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

namespace
{
// Keeps the memory of one input small; larger announced bodies are refused like any others.
const std::uint32_t kLargestBody = 16u << 20;

// A level with its level managers and a game object.
const char kLevel[] = R"({"objects": [
    {"pathID": 1, "class": "Scene"}, {"pathID": 2, "class": "RenderSettings"},
    {"pathID": 10, "class": "GameObject", "fields": {"m_Name": "Streamed", "m_IsActive": 1,
        "m_Component": [{"first": 4, "second": {"m_PathID": 11}}]}},
    {"pathID": 11, "class": "Transform", "fields": {"m_GameObject": {"m_PathID": 10}}}
]})";

// A level whose material uses a shader of the level's shared assets, the next file of the stream.
const char kLevelUsingSharedAssets[] = R"({"externals": ["BuildPlayer-Arena.sharedAssets"], "objects": [
    {"pathID": 1, "class": "Material", "fields": {"m_Name": "Streamed", "m_Shader": {"m_FileID": 1, "m_PathID": 1}}}
]})";
const char kSharedAssets[] = R"({"objects": [
    {"pathID": 1, "class": "Shader",
     "fields": {"m_Name": "Plain", "m_Script": "Shader \"Plain\" { SubShader { Pass { Color (1, 0.5, 0, 1) } } }"}}
]})";

// Engine-wide state that only the main data file may carry.
const char kLevelWithGlobalManagers[] = R"({"objects": [
    {"pathID": 1, "class": "Scene"},
    {"pathID": 10, "class": "GameObject", "fields": {"m_Name": "Streamed", "m_IsActive": 1}},
    {"pathID": 20, "class": "TimeManager", "fields": {"Fixed Timestep": 0.5}},
    {"pathID": 21, "class": "MonoManager", "fields": {"m_AssemblyNames": ["VemtaEngine.dll", "", "../x.dll"]}}
]})";

WebStreamFixture::PackedFile Packed(const char* name, const char* description)
{
    WebStreamFixture::PackedFile file{name, {}};
    std::string error;
    if (!BuildSerializedFileFromDescription(description, file.bytes, error))
        std::fprintf(stderr, "seed file %s: %s\n", name, error.c_str());
    return file;
}

// Each file a level of its own, ready where the file ends. Files start at multiples of 4 in the
// body: a reader aligns on positions in the body, so a file placed elsewhere would misread every
// field that follows an alignment.
std::vector<std::uint8_t> StreamOf(const std::vector<WebStreamFixture::PackedFile>& files)
{
    WebStreamFixture stream;
    std::uint32_t offset = 4;
    for (const WebStreamFixture::PackedFile& file : files)
        offset += std::uint32_t(file.name.size()) + 1 + 8;
    for (const WebStreamFixture::PackedFile& file : files)
    {
        const std::uint32_t start = (offset + 3) & ~3u;
        const std::uint32_t size = std::uint32_t(file.bytes.size());
        WebStreamFixture::PackedFile padded{file.name, std::vector<std::uint8_t>(start - offset, 0)};
        padded.bytes.insert(padded.bytes.end(), file.bytes.begin(), file.bytes.end());
        stream.files.push_back(padded);
        stream.directoryOverride.push_back({file.name, {start, size}});
        offset = start + size;
        stream.levelEnds.push_back(offset);
    }
    return stream.Build();
}

// The decompressed body of a stream whose header is complete; empty when it does not decompress.
std::vector<std::uint8_t> DecompressedBody(const std::uint8_t* data, std::size_t size, const WebStreamHeader& header)
{
    CompressedFileStreamMemory stream;
    stream.Write(data + header.headerSize, std::uint32_t(size - header.headerSize));
    std::vector<std::uint8_t> body(stream.GetProduced());
    if (stream.GetError() != nullptr || body.empty() || !stream.CopyBody(0, std::uint32_t(body.size()), body.data()))
        body.clear();
    return body;
}

// Where the level table starts in a header parsed from these bytes.
std::size_t LevelTableOffset(const WebStreamHeader& header)
{
    return 9 + 4 + header.firstVersionText.size() + 1 + header.secondVersionText.size() + 1 + 4 * 4;
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (24 - 8 * i));
}

std::vector<FuzzSeed> MakeSeeds()
{
    RegisterFuzzClassesOnce();
    return {
        {"level", StreamOf({Packed("BuildPlayer-Arena", kLevel)})},
        {"level-and-shared-assets", StreamOf({Packed("BuildPlayer-Arena", kLevelUsingSharedAssets),
                                              Packed("BuildPlayer-Arena.sharedAssets", kSharedAssets)})},
        {"global-managers", StreamOf({Packed("BuildPlayer-Managers", kLevelWithGlobalManagers)})},
    };
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, MakeSeeds);
    return 0;
}

// libFuzzer's own mutation; absent (null) where the harness is only replayed.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize)
    __attribute__((weak));

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    WebStreamHeader header;
    if (seed % 2 == 0 || ParseWebStreamHeader(header, data, data + size) != kWebStreamHeaderComplete)
        return LLVMFuzzerMutate(data, size, maxSize);
    SetWebStreamMaximumUncompressedSize(kLargestBody);
    std::vector<std::uint8_t> body = DecompressedBody(data, size, header);
    if (body.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t used = body.size();
    body.resize(used + used / 2 + 64);
    body.resize(LLVMFuzzerMutate(body.data(), used, body.size()));

    // Levels past the new end would never be ready: they end with it.
    std::vector<std::uint8_t> mutated(data, data + header.headerSize);
    const std::size_t table = LevelTableOffset(header);
    for (std::size_t i = 0; i < header.levels.size() && table + 8 * i + 8 <= mutated.size(); ++i)
    {
        if (header.levels[i].second > body.size())
            PutBigEndian(&mutated[table + 8 * i + 4], std::uint32_t(body.size()));
    }
    const std::vector<std::uint8_t> compressed = WebStreamFixture::Compress(body, std::uint32_t(body.size()));
    mutated.insert(mutated.end(), compressed.begin(), compressed.end());
    if (mutated.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::copy(mutated.begin(), mutated.end(), data);
    return mutated.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RegisterFuzzClassesOnce();
    StartShaderModuleOnce();
    ScopedLogCapture quiet;
    SetWebStreamMaximumUncompressedSize(kLargestBody);
    static TempFolder folder("vemta-fuzz-webstream");
    const std::string previous = GetCurrentDirectory();
    SetCurrentDirectory(folder.Path());

    VemtaWebStream* stream = new VemtaWebStream(nullptr, 0);
    stream->Retain();
    stream->SetRegisterFiles(true);
    stream->AddData(data, int(size), true);
    stream->WaitForThreadExit();
    {
        PathNamePersistentManager manager(0, 2);
        stream->UpdateWebStream();
        std::vector<int> ids;
        for (const auto& file : stream->GetDecompressor().GetFiles())
        {
            if (!manager.IsExternalStreamLoaded(file.first))
                continue;
            const std::vector<int> fileIDs = FileInstanceIDs(manager, file.first);
            ids.insert(ids.end(), fileIDs.begin(), fileIDs.end());
        }
        for (int id : ids)
            LoadObjectByInstanceID(id);
        DestroyLoadedObjects(ids);
        // The manager closes the files in memory before the stream frees their blocks.
    }
    stream->Release();
    SetCurrentDirectory(previous);
    return 0;
}
