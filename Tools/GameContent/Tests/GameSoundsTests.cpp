/*
 * Checks the sounds built from sounds.json, both those of the repository and those of small
 * sources written for a test. The repository's sounds are measured sample by sample for loudness,
 * loop joins and their WAV bytes. The other tests write a SoundsFolder, load the repository's
 * names table, and pass both to LoadGameSounds, which fills a list of sounds or an error. The
 * speech program is a global setting that the last test changes for single calls.
 */
#include "Tools/GameContent/GameSounds.h"
#include "Tools/GameContent/SoundSynthesiser.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
const int kFullScale = 32767;

// The largest magnitude of the samples, 0 for an empty list. It is kept as an int because -32768
// has the magnitude 32768, one more than a signed 16-bit sample can hold.
int Peak(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The names table of the repository with a sounds source of the test's own.
class SoundsFolder
{
public:
    explicit SoundsFolder(const std::string& soundsJson) : m_Folder("vemta-game-sounds")
    {
        std::string names;
        ReadFileToString(names, RepositoryContentFolder() + "/names.json");
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before a test loads the folder.
        std::ofstream(m_Folder.File("names.json")) << names;
        std::ofstream(m_Folder.File("sounds.json")) << soundsJson;
    }
    std::string Path() const { return m_Folder.Path(); }

private:
    TempFolder m_Folder;
};
} // namespace

TEST(GameSounds, EveryPathSoundsBelowFullScaleAndLoopsJoinWithoutAStep)
{
    const GameContentSources* sources = RepositoryContent();
    ASSERT_TRUE(sources);
    size_t files = 0;
    for (const char* family : {"Sounds", "Music"})
        for (const auto& [member, value] : sources->names.GetFamily(family))
            files += value.text.back() != '/';
    // Bank sounds are counted apart because the loop above counts just the Sounds and Music
    // families; 11 is the length of "SoundBanks.".
    const size_t bankFiles = size_t(std::count_if(sources->sounds.begin(), sources->sounds.end(),
        [](const GameSoundSource& s) { return s.member.compare(0, 11, "SoundBanks.") == 0; }));
    ASSERT_EQ(files, sources->sounds.size() - bankFiles) << "one file per path; folder prefixes have none";
    for (const GameSoundSource& sound : sources->sounds)
    {
        ASSERT_FALSE(sound.samples.empty()) << sound.member;
        const int peak = Peak(sound.samples);
        // A quarter of full scale is 8191 in whole numbers, so the loudest sample must reach at
        // least 8192.
        EXPECT_GT(peak, kFullScale / 4) << sound.member << " is too quiet";
        EXPECT_LT(peak, kFullScale) << sound.member << " reaches full scale";
        if (sound.loops)
        {
            // When a loop starts over, the first sample follows the last, so a large difference
            // between them is heard as a click. The limit is 32768 / 64 = 512.
            const int step = std::abs(int(sound.samples.back()) - int(sound.samples.front()));
            EXPECT_LE(step, (kFullScale + 1) / 64) << sound.member << " clicks where it loops";
        }
        // Encoding the samples again must give the stored bytes, which ties the samples measured
        // above to the WAV data that is kept with them.
        const std::vector<std::uint8_t> wav = WriteWav(sound.samples, sound.sampleRate);
        EXPECT_TRUE(wav == sound.wav) << sound.member;
    }
}

TEST(GameSounds, SpokenCuesAreWordsNotSilenceAndRepeatable)
{
    SoundsFolder folder(R"({"default": {"voices": [{"wave": "sine"}]}, "sounds": {"WaveVoiceA1": {"speech": "Wave one"}}})");
    NamesTable names;
    std::string text, error;
    ASSERT_TRUE(ReadFileToString(text, folder.Path() + "/names.json"));
    ASSERT_TRUE(names.Load("names.json", text, error)) << error;
    std::vector<GameSoundSource> first, second;
    ASSERT_TRUE(LoadGameSounds(folder.Path(), names, first, error)) << error;
    ASSERT_TRUE(LoadGameSounds(folder.Path(), names, second, error)) << error;
    const auto spoken = std::find_if(first.begin(), first.end(),
                                     [](const GameSoundSource& s) { return s.member == "Sounds.WaveVoiceA1"; });
    ASSERT_NE(first.end(), spoken);
    // Half a second of speech at least, scaled to the synthesiser's peak.
    EXPECT_GT(spoken->samples.size(), size_t(spoken->sampleRate / 2));
    // The tolerance of 1 leaves room for rounding the scaled peak to a whole sample.
    EXPECT_NEAR(kSynthPeak * kFullScale, Peak(spoken->samples), 1.0);
    ASSERT_EQ(first.size(), second.size());
    // The position in the first list is used as an index into the second, so the sizes are
    // compared first with an assertion that ends the test.
    EXPECT_TRUE(spoken->wav == second[size_t(spoken - first.begin())].wav) << "two builds speak alike";
}

TEST(GameSounds, BadSoundSourcesStopTheBuildNamingTheFileAndLine)
{
    struct Case
    {
        const char* name;
        const char* json;  // a sound on line 2
        const char* message;
        const char* program = "espeak-ng";
    };
    const Case cases[] = {
        {"wave", "{\"default\":\n {\"voices\": [{\"wave\": \"saw\"}]}}", "\"wave\" is sine, square, triangle or noise"},
        {"pitch", "{\"default\":\n {\"voices\": [{\"wave\": \"sine\", \"from\": 1e9}]}}", "\"from\" is a number from 20"},
        {"volume", "{\"default\":\n {\"voices\": [{\"wave\": \"sine\", \"volume\": -1}]}}", "\"volume\" is a number"},
        {"no voices", "{\"default\":\n {\"voices\": []}}", "\"voices\" lists one voice or more"},
        {"two kinds", "{\"default\":\n {\"speech\": \"Hi\", \"voices\": []}}", "one of \"voices\", \"parts\" or \"speech\""},
        {"score", "{\"default\":\n {\"parts\": [{\"wave\": \"sine\", \"score\": \"H4\"}]}}", "\"H4\" is not a note"},
        {"long music", "{\"default\":\n {\"beat\": 4, \"parts\": [{\"wave\": \"sine\", \"score\": \"C4:64\"}]}}",
         "lasts more than 30 seconds"},
        {"unknown member", "{\"default\": {\"voices\": [{\"wave\": \"sine\"}]}, \"sounds\": {\n\"NoSuchSound\": {}}}",
         "\"NoSuchSound\" is not defined"},
        {"other family", "{\"default\": {\"voices\": [{\"wave\": \"sine\"}]}, \"sounds\": {\n\"Menu\": {}}}",
         "is a member of Channels, not of Sounds"},
        {"bank key", "{\"default\": {\"voices\": [{\"wave\": \"sine\"}]}, \"banks\": {\"ownVoices\": {\n\"Key99\": {}}}}",
         "\"Key99\" is not defined"},
        {"bank colour", "{\"default\": {\"voices\": [{\"wave\": \"sine\"}]}, \"banks\": {\"sounds\": {\n\"Colour0\": {}}}}",
         "a bank key (KeyN)"},
        {"speech text", "{\"default\":\n {\"speech\": \"-v xx; rm\"}}", "\"speech\" is up to 200 letters"},
        {"no speaker", "{\"default\":\n {\"speech\": \"Hello\"}}", "(install the Debian package espeak-ng)",
         "vemta-no-such-speaker"},
    };
    NamesTable names;
    std::string namesText, error;
    ASSERT_TRUE(ReadFileToString(namesText, RepositoryContentFolder() + "/names.json"));
    ASSERT_TRUE(names.Load("names.json", namesText, error)) << error;
    for (const Case& c : cases)
    {
        SoundsFolder folder(c.json);
        // The loader reads this global, so it is set for one call and put back straight after. The
        // check between the two is an EXPECT, which goes on after a failure; an ASSERT would leave
        // the test with the missing program still set for later tests.
        gSpeechProgram = c.program;
        std::vector<GameSoundSource> sounds;
        EXPECT_FALSE(LoadGameSounds(folder.Path(), names, sounds, error)) << c.name;
        gSpeechProgram = "espeak-ng";
        const std::string where = folder.Path() + "/sounds.json line 2";
        EXPECT_EQ(0u, error.find(where)) << c.name << ": expected " << where << "... got " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.name << ": expected ..." << c.message << " got " << error;
    }
}
