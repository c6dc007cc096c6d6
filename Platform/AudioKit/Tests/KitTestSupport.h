#pragma once
// A kit system that plays into a WAV sink the test pulls, and sounds made from bytes the fixture
// keeps alive (streams read them while they play).

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/WavSink.h"
#include "Platform/AudioKit/Tests/SynthesizedAudio.h"

// A file the build wrote into <build>/fixtures/audio (cmake/AudioFixtures.cmake); the tests live
// in <build>/tests.
inline std::string AudioFixturePath(const std::string& name)
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    exe = exe.substr(0, exe.rfind('/'));
    return exe.substr(0, exe.rfind('/')) + "/fixtures/audio/" + name;
}

class KitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->Release();
        AudioKit::SetOutputOverride(nullptr);
    }

    void Start(const AudioKit::OutputSettings& settings = AudioKit::OutputSettings(), std::uint32_t block = 1024,
               int speakerMode = AudioKit::kSpeakerModeStereo, int maxChannels = 100)
    {
        m_Block = block;
        m_Sink.reset(new AudioKit::WavSink(settings));
        AudioKit::SetOutputOverride(m_Sink.get());
        ASSERT_EQ(AudioKit::System::Create(&m_System), AudioKit::kOK);
        ASSERT_EQ(m_System->SetDSPBufferSize(block, 4), AudioKit::kOK);
        ASSERT_EQ(m_System->SetSpeakerMode(speakerMode), AudioKit::kOK);
        ASSERT_EQ(m_System->Init(maxChannels, 0, nullptr), AudioKit::kOK);
    }

    // A sound from bytes held by the fixture.
    AudioKit::Sound* MakeSound(const std::vector<std::uint8_t>& bytes, std::uint32_t mode,
                               int type = AudioKit::kSoundTypeUnknown, AudioKit::Result expected = AudioKit::kOK)
    {
        m_Bytes.push_back(bytes);
        AudioKit::CreateSoundExInfo info = Info(m_Bytes.back().size(), type);
        AudioKit::Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(reinterpret_cast<const char*>(m_Bytes.back().data()),
                                        mode | AudioKit::kModeOpenMemory, &info, &sound),
                  expected);
        return sound;
    }

    AudioKit::Sound* MakeWavSound(const std::vector<float>& samples, int channels, int rate,
                                  std::uint32_t mode = AudioKit::kMode2D | AudioKit::kModeLoopOff)
    {
        return MakeSound(AudioTestData::MakeWav(samples, channels, rate, AudioTestData::kWavFloat), mode);
    }

    static AudioKit::CreateSoundExInfo Info(std::size_t length, int type = AudioKit::kSoundTypeUnknown)
    {
        AudioKit::CreateSoundExInfo info = {};
        info.cbsize = sizeof(info);
        info.length = static_cast<std::uint32_t>(length);
        info.suggestedSoundType = type;
        return info;
    }

    AudioKit::Channel Play(AudioKit::Sound* sound, bool paused = false)
    {
        AudioKit::Channel channel;
        EXPECT_EQ(m_System->PlaySound(AudioKit::kChannelFree, sound, paused, &channel), AudioKit::kOK);
        return channel;
    }

    // Pulls at least frames frames, in whole blocks so that nothing mixed waits for the next
    // pull (changes made between pulls are heard from the first frame of the next), and answers
    // them (interleaved).
    std::vector<float> Pull(std::uint32_t frames)
    {
        m_Sink->ClearSamples();
        m_Sink->Pull((frames + m_Block - 1) / m_Block * m_Block);
        return m_Sink->GetSamples();
    }

    std::uint64_t Clock()
    {
        std::uint32_t high = 0, low = 0;
        EXPECT_EQ(m_System->GetDSPClock(&high, &low), AudioKit::kOK);
        return static_cast<std::uint64_t>(high) << 32 | low;
    }

    AudioKit::System* m_System = nullptr;
    std::uint32_t m_Block = 1024;
    std::unique_ptr<AudioKit::WavSink> m_Sink;
    std::deque<std::vector<std::uint8_t>> m_Bytes;
};
