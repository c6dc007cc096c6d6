// The audio kit's mixer on one core: 32 looping voices, each resampled (no two at the same
// frequency), placed in 3D around the listener (rolloff, panning and doppler worked out by the
// per-frame update) and summed through a group with a low-pass, against a flat loop that sums 32
// buffers resampled beforehand with fixed gains. And an MPEG clip decoded through the clip path
// against libmpg123 called directly.
//
// Counters (thread processor time): BM_MixToFlatRatio: "ratio" = mixer time / flat loop time for
// one block and "realtime_fraction" = mixer time / the block's duration. BM_MpegClipToDirectRatio:
// "ratio" = decoding through the clip / decoding with libmpg123.

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/WavSink.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Player.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <unistd.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kVoices = 32;
const std::uint32_t kBlock = 1024;
const int kRate = 44100;

// Builds a mono WAV file of 32-bit floats in memory: samples first, since the header needs their
// byte count, then the header with the samples behind it. MixerScene asks for 22050 frames of 330
// Hz at 22050 Hz, exactly 330 cycles, so the loop joins without a step.
std::vector<std::uint8_t> ToneWav(int rate, int frames, double hz)
{
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames; ++i)
    {
        const float value = static_cast<float>(0.3 * std::cos(2.0 * M_PI * hz * i / rate));
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        data.insert(data.end(), bytes, bytes + 4);
    }
    auto put = [](std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte chunk head and covers the other 36 header bytes plus
    // the samples: 22050 frames are 88200 bytes, so 88236 is stored and the file is 88244 bytes
    // long.
    put(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(wav, 16, 4);
    put(wav, 3, 2);
    put(wav, 1, 2);
    put(wav, static_cast<std::uint32_t>(rate), 4);
    put(wav, static_cast<std::uint32_t>(rate * 4), 4);
    put(wav, 4, 2);
    put(wav, 32, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put(wav, static_cast<std::uint32_t>(data.size()), 4);
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

// The kit with its voices playing, pulled through a sink.
struct MixerScene
{
    MixerScene() : sink(new AudioKit::WavSink())
    {
        sink->SetKeepSamples(false);
        AudioKit::SetOutputOverride(sink.get());
        AudioKit::System::Create(&system);
        system->SetDSPBufferSize(kBlock, 4);
        system->Init(64, 0, nullptr);
        system->Set3DRolloffCallback([](AudioKit::Channel, float distance) { return 2.0f / (distance + 1.0f); });
        AudioKit::ChannelGroup* group = nullptr;
        system->CreateChannelGroup("voices", &group);
        AudioKit::DSP* lowPass = nullptr;
        system->CreateDSPByType(AudioKit::kDSPTypeLowPass, &lowPass);
        lowPass->SetParameter(AudioKit::kLowPassCutoff, 3000.0f);
        group->AddDSP(lowPass);
        wav = ToneWav(22050, 22050, 330.0);
        AudioKit::CreateSoundExInfo info = {};
        // The sound is opened from memory, so the name argument of CreateSound carries the raw
        // bytes and length has to tell how many there are.
        info.cbsize = sizeof(info);
        info.length = static_cast<std::uint32_t>(wav.size());
        const std::uint32_t mode = AudioKit::kModeOpenMemory | AudioKit::kMode3D | AudioKit::kModeLoopNormal |
                                   AudioKit::kModeCustomRolloff3D;
        system->CreateSound(reinterpret_cast<const char*>(wav.data()), mode, &info, &sound);
        for (int i = 0; i < kVoices; ++i)
        {
            AudioKit::Channel channel;
            // Each voice starts paused and is released at the end of the loop body, once its
            // frequency, position and group are set, so none is mixed with default settings.
            system->PlaySound(AudioKit::kChannelFree, sound, true, &channel);
            // Voice 0 runs at 17640 Hz, voice 16 at the sound's own 22050 Hz and voice 31 at about
            // 26184 Hz, in steps of 275.625 Hz.
            channel.SetFrequency(22050.0f * (0.8f + 0.4f * i / kVoices));
            const float angle = 2.0f * static_cast<float>(M_PI) * i / kVoices;
            // The voices stand evenly on a circle and each velocity is a unit vector along the
            // tangent: voice 0 is at (4, 0, 0) with velocity (0, 0, -1). Block never moves them,
            // so the layout stays the same for the whole run.
            const AudioKit::Vector position = {4.0f * std::cos(angle), 0.0f, 4.0f * std::sin(angle)};
            const AudioKit::Vector velocity = {std::sin(angle), 0.0f, -std::cos(angle)};
            channel.Set3DAttributes(&position, &velocity);
            channel.SetChannelGroup(group);
            channel.SetPaused(false);
        }
        system->Update();
    }
    // This body runs before the members are destroyed, so the system is released while the sink
    // and the WAV bytes still exist, and the override is cleared before the sink it points to is
    // freed.
    ~MixerScene()
    {
        system->Release();
        AudioKit::SetOutputOverride(nullptr);
    }

    void Block()
    {
        system->Update();
        sink->Pull(kBlock);
    }

    std::unique_ptr<AudioKit::WavSink> sink;
    AudioKit::System* system = nullptr;
    AudioKit::Sound* sound = nullptr;
    std::vector<std::uint8_t> wav;
};

// The same 32 voices, resampled beforehand, summed with fixed gains.
struct FlatScene
{
    FlatScene() : output(kBlock * 2)
    {
        for (int v = 0; v < kVoices; ++v)
        {
            std::vector<float> voice(kBlock);
            // These are the pitches the mixer's frequencies give the 330 Hz tone, but sampled at
            // kRate: 264 Hz for voice 0, 330 Hz for voice 16. Only one block is held per voice and
            // every call sums it again.
            for (std::uint32_t i = 0; i < kBlock; ++i)
                voice[i] = static_cast<float>(0.3 * std::cos(2.0 * M_PI * 330.0 * (0.8 + 0.4 * v / kVoices) * i / kRate));
            buffers.push_back(voice);
            left.push_back(0.5f / (v + 1));
            right.push_back(0.25f / (v + 1));
        }
    }

    void Block()
    {
        // The voices are added into output, so the previous block has to be cleared first or the
        // sums would carry over.
        std::fill(output.begin(), output.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const float* in = buffers[v].data();
            const float gl = left[v], gr = right[v];
            float* out = output.data();
            for (std::uint32_t i = 0; i < kBlock; ++i)
            {
                out[2 * i] += in[i] * gl;
                out[2 * i + 1] += in[i] * gr;
            }
        }
        // Nothing reads output, so without these two calls the compiler could drop the summing
        // loop.
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }

    std::vector<std::vector<float>> buffers;
    std::vector<float> left, right, output;
};

// This thread's processor time: other work on a busy machine does not count against either side.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

std::string FixturePath(const std::string& name)
{
    // readlink adds no terminator, so the string is built from the returned length. Two path parts
    // are then cut off: /b/bench/app gives /b/fixtures/audio/name. When the link cannot be read,
    // exe stays empty and the path becomes /fixtures/audio/name.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    exe = exe.substr(0, exe.rfind('/'));
    return exe.substr(0, exe.rfind('/')) + "/fixtures/audio/" + name;
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::size_t DecodeDirectly(const std::vector<std::uint8_t>& bytes)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // All output formats are cleared and then only 32-bit float is allowed, at each rate the
    // library lists and in mono or stereo, so the bytes read below can be taken as floats.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    std::vector<float> samples;
    float buffer[4096];
    for (;;)
    {
        size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer), sizeof(buffer), &done);
        // The samples are stored before the result is tested, since the last read can return data
        // along with MPG123_NEED_MORE. A new-format result only announces the stream's format and
        // the loop goes on; any other result, errors included, ends it.
        samples.insert(samples.end(), buffer, buffer + done / sizeof(float));
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return samples.size();
}

// The engine with an audio manager over a sink, for clips.
struct ClipEngine
{
    ClipEngine() : sink(new AudioKit::WavSink())
    {
        static bool initialized = false;
        if (!initialized)
        {
            InitializeEngine();
            InitializeEngineGraphics();
            initialized = true;
        }
        AudioKit::SetOutputOverride(sink.get());
        manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic()));
        manager->Reset();
        GetManagerTable().managers[ManagerTable::kAudioManager] = manager;
        manager->Awake(1);
    }
    ~ClipEngine()
    {
        Object::DestroyAndDelete(manager);
        AudioKit::SetOutputOverride(nullptr);
    }

    // Decodes the MPEG bytes into a sample through a clip, as a loaded clip does.
    bool DecodeThroughClip(const std::vector<std::uint8_t>& bytes)
    {
        // A new clip is made and destroyed on every call, so that cost is part of the measured
        // time, just as DecodeDirectly creates and deletes its handle each time.
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic()));
        clip->Reset();
        clip->SetAudioData(bytes, AudioKit::kSoundTypeMPEG, AudioClip::kDecompressOnLoad, false);
        const bool loaded = clip->LoadSound();
        Object::DestroyAndDelete(clip);
        return loaded;
    }

    std::unique_ptr<AudioKit::WavSink> sink;
    AudioManager* manager = nullptr;
};
} // namespace

static void BM_Mix32Voices(benchmark::State& state)
{
    MixerScene scene;
    for (auto _ : state)
        scene.Block();
    // Items are output frames, so the reported rate can be held against kRate: 44100 items per
    // second would be just real time.
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

static void BM_FlatSum32Buffers(benchmark::State& state)
{
    FlatScene scene;
    for (auto _ : state)
        scene.Block();
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FlatSum32Buffers)->Unit(benchmark::kMicrosecond);

static void BM_MixToFlatRatio(benchmark::State& state)
{
    MixerScene mixer;
    FlatScene flat;
    double mixTime = 0.0, flatTime = 0.0;
    for (auto _ : state)
    {
        // The two sides alternate block by block, so a change in processor speed during the run
        // falls on both. Ten iterations give 2000 blocks of each.
        for (int i = 0; i < 200; ++i)
        {
            const double start = ThreadSeconds();
            mixer.Block();
            const double middle = ThreadSeconds();
            flat.Block();
            const double end = ThreadSeconds();
            mixTime += middle - start;
            flatTime += end - middle;
        }
    }
    const double blocks = 200.0 * state.iterations();
    state.counters["ratio"] = mixTime / flatTime;
    // A block of 1024 frames at kRate lasts about 23.2 ms, so a mixing time of 0.232 ms per block
    // would give 0.01.
    state.counters["realtime_fraction"] = (mixTime / blocks) / (static_cast<double>(kBlock) / kRate);
}
BENCHMARK(BM_MixToFlatRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_MpegClipToDirectRatio(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = ReadFile(FixturePath("tone-440-mono.mp3"));
    if (bytes.empty())
    {
        state.SkipWithError("the MPEG fixture is missing; build vemta-audio-fixtures");
        return;
    }
    ClipEngine engine;
    double clipTime = 0.0, directTime = 0.0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        if (!engine.DecodeThroughClip(bytes))
            state.SkipWithError("the clip made no sound");
        const double middle = ThreadSeconds();
        benchmark::DoNotOptimize(DecodeDirectly(bytes));
        const double end = ThreadSeconds();
        clipTime += middle - start;
        directTime += end - middle;
    }
    state.counters["ratio"] = clipTime / directTime;
}
BENCHMARK(BM_MpegClipToDirectRatio)->Unit(benchmark::kMillisecond)->Iterations(400);
