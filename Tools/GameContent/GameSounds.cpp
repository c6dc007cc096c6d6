/*
 * Turns the JSON list of sounds into rendered samples and WAV bytes, one result for each resource
 * path that is to be filled. LoadGameSounds parses the source, checks the listed members against
 * the names table, and only then starts to render. RenderEntry is the common step: it takes one
 * description, fills the samples from speech, voices or parts, and packs them as WAV.
 * AddBankSounds uses the same step for the paths joined from the bank names. The first fault stops
 * the load with a message in error. Entries are held as pointers into the parsed document, so it
 * must stay alive and unchanged until the last sound is made.
 */
#include "Tools/GameContent/GameSounds.h"

#include "Runtime/Utilities/File.h"
#include "Tools/GameContent/SoundSynthesiser.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Speak hands this process's environment on to the program it starts.
extern char** environ;

const char* gSpeechProgram = "espeak-ng";

namespace
{
// Applies to synthesised sounds; a spoken one keeps the rate its WAV header states.
const int kSampleRate = 22050;
const double kLongestSound = 30.0;

struct SoundsFile
{
    std::string name;  // for messages: folder/sounds.json
    std::string Where(const JsonValue& value) const { return name + " line " + std::to_string(value.GetLine()) + ": "; }
};

// A value of the wrong kind is turned into NAN, which fails the finite test, so one message covers
// both a wrong kind and a number out of range. With limits 0 and 1 and fallback 0.5, a missing
// field gives 0.5 and 1.5 gives the error. The fallback itself is not tested, so callers pass one
// that lies within the limits. On failure value has already been overwritten and must not be used.
bool ReadNumber(const JsonValue& entry, const char* field, double minimum, double maximum, double fallback,
                double& value, const SoundsFile& file, std::string& error)
{
    const JsonValue* found = entry.Find(field);
    if (found == nullptr)
    {
        value = fallback;
        return true;
    }
    value = found->GetKind() == JsonValue::kNumber ? found->GetDouble() : NAN;
    if (std::isfinite(value) && value >= minimum && value <= maximum)
        return true;
    error = file.Where(*found) + "\"" + field + "\" is a number from " + std::to_string(minimum) + " to " +
            std::to_string(maximum);
    return false;
}

// There is no default wave: a missing field, a field that is not text and an unknown word all end
// at kWaves.end(). A missing field has no line of its own, so the message then points at the entry
// around it.
bool ReadWave(const JsonValue& entry, SynthVoice::Wave& wave, const SoundsFile& file, std::string& error)
{
    static const std::map<std::string, SynthVoice::Wave> kWaves = {{"sine", SynthVoice::kSine},
                                                                   {"square", SynthVoice::kSquare},
                                                                   {"triangle", SynthVoice::kTriangle},
                                                                   {"noise", SynthVoice::kNoise}};
    const JsonValue* found = entry.Find("wave");
    const auto known = found && found->GetKind() == JsonValue::kString ? kWaves.find(found->GetString()) : kWaves.end();
    if (known == kWaves.end())
    {
        error = file.Where(found ? *found : entry) + "\"wave\" is sine, square, triangle or noise";
        return false;
    }
    wave = known->second;
    return true;
}

bool ReadVoices(const JsonValue& list, SynthSound& sound, const SoundsFile& file, std::string& error)
{
    if (list.GetKind() != JsonValue::kArray || list.GetElements().empty())
    {
        error = file.Where(list) + "\"voices\" lists one voice or more";
        return false;
    }
    for (const JsonValue& entry : list.GetElements())
    {
        if (entry.GetKind() != JsonValue::kObject)
        {
            error = file.Where(entry) + "a voice is an object";
            return false;
        }
        SynthVoice voice;
        double from, to, start, length, volume, attack, release;
        // The order of this chain matters. "to" falls back on the value just read for "from", so a
        // voice with "from" 880 and no "to" starts and ends at 880 Hz. The chain stops at the
        // first failure, so past this point all seven numbers are set.
        if (!ReadWave(entry, voice.wave, file, error) ||
            !ReadNumber(entry, "from", 20, 20000, 440, from, file, error) ||
            !ReadNumber(entry, "to", 20, 20000, from, to, file, error) ||
            !ReadNumber(entry, "start", 0, kLongestSound, 0, start, file, error) ||
            !ReadNumber(entry, "length", 0.001, kLongestSound, 0.1, length, file, error) ||
            !ReadNumber(entry, "volume", 0, 1, 0.5, volume, file, error) ||
            !ReadNumber(entry, "attack", 0, kLongestSound, 0.005, attack, file, error) ||
            !ReadNumber(entry, "release", 0, kLongestSound, 0.02, release, file, error))
            return false;
        voice.startHz = float(from);
        voice.endHz = float(to);
        voice.start = float(start);
        voice.length = float(length);
        voice.volume = float(volume);
        voice.attack = float(attack);
        voice.release = float(release);
        // The sound lasts until its latest voice ends: one from 0.5 for 0.25 seconds and one from
        // 0 for 0.6 give max(0.75, 0.6) = 0.75. This counts on the caller having set seconds to 0.
        sound.seconds = std::max(sound.seconds, voice.start + voice.length);
        sound.voices.push_back(voice);
    }
    return true;
}

bool ReadParts(const JsonValue& entry, const JsonValue& list, SynthSound& sound, const SoundsFile& file,
               std::string& error)
{
    // The beat is read from the sound, not from a part, so that all its parts keep the same time.
    double beat;
    if (!ReadNumber(entry, "beat", 0.02, 4, 0.25, beat, file, error))
        return false;
    if (list.GetKind() != JsonValue::kArray || list.GetElements().empty())
    {
        error = file.Where(list) + "\"parts\" lists one part or more";
        return false;
    }
    for (const JsonValue& part : list.GetElements())
    {
        const JsonValue* score = part.GetKind() == JsonValue::kObject ? part.Find("score") : nullptr;
        SynthVoice::Wave wave;
        double volume;
        if (score == nullptr || score->GetKind() != JsonValue::kString)
        {
            error = file.Where(part) + "a part has a \"score\"";
            return false;
        }
        if (!ReadWave(part, wave, file, error) || !ReadNumber(part, "volume", 0, 1, 0.5, volume, file, error))
            return false;
        float end = 0;
        std::string scoreError;
        // Each part adds its voices to the same list and reports where it ends. The sound's length
        // is the largest of these ends, not their sum.
        if (!AddScoreVoices(score->GetString(), float(beat), wave, float(volume), sound.voices, end, scoreError))
        {
            error = file.Where(*score) + scoreError;
            return false;
        }
        sound.seconds = std::max(sound.seconds, end);
    }
    // The length is known only once the scores have been turned into voices, so the limit is
    // tested last. Parts that end at 12 and 31 seconds give 31, which is refused.
    if (sound.seconds > kLongestSound)
    {
        error = file.Where(entry) + "the music lasts more than 30 seconds";
        return false;
    }
    return true;
}

// Letters, digits, spaces and plain punctuation only: the text is handed to another program.
bool IsSpeakableText(const std::string& text)
{
    // The length is counted in bytes. The accepted punctuation has no '-', so the text cannot
    // begin like an option when it becomes the last argument of the speech program.
    if (text.empty() || text.size() > 200)
        return false;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold for bytes from 0x80 up.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr(" .,!?'", c)))
            return false;
    return true;
}

// The samples of a WAV stream as espeak-ng writes it to a pipe: its sizes are placeholders, so the
// data runs from the "data" chunk to the end.
bool ReadSpokenWav(const std::string& bytes, int& sampleRate, std::vector<std::int16_t>& samples)
{
    // The search starts at 12 to pass over "RIFF", the size and "WAVE". The test for 44 bytes
    // comes before the header is read, as the fields below reach up to offset 35.
    const size_t data = bytes.find("data", 12);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos || bytes.size() < data + 8)
        return false;
    const auto u16 = [&](size_t at) { return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8; };
    // Format 1 is uncompressed PCM, followed by one channel and 16 bits a sample. The fixed
    // offsets hold for a stream whose "fmt " chunk comes straight after the 12-byte header.
    if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16)
        return false;
    // The rate is a 32-bit little-endian number read in two halves: 22050 is 0x5622 in the low
    // half and 0 in the high one.
    sampleRate = int(u16(24) | u16(26) << 16);
    samples.clear();
    // The first 8 bytes are the chunk's name and size. An odd byte at the end has no partner and
    // is dropped by the at + 1 test.
    for (size_t at = data + 8; at + 1 < bytes.size(); at += 2)
        samples.push_back(std::int16_t(u16(at)));
    return sampleRate > 0 && !samples.empty();
}

// Runs the speech program directly, with no shell in between, so the text arrives as one argument,
// spaces and quotes included. Its standard output is collected through a pipe and decoded once the
// program has ended well.
bool Speak(const std::string& text, int& sampleRate, std::vector<std::int16_t>& samples, std::string& error)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        error = "cannot make a pipe for " + std::string(gSpeechProgram);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output, the read end is closed, and
    // messages go to /dev/null so that they do not mix with the build's own.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 1, 0);
    std::vector<std::string> words = {gSpeechProgram, "--stdout", "-v", "en", "-s", "150", text};
    // argv holds pointers into the strings of words, so words must neither change nor go away
    // before the spawn call. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, gSpeechProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end before it reads: while any write end is open, read
    // waits for more instead of returning 0 at the end of the stream.
    close(pipeEnds[1]);
    std::string bytes;
    if (spawned == 0)
    {
        char buffer[65536];
        // The pipe is emptied before waitpid is called. A child whose output fills the pipe blocks
        // until someone reads, so waiting first could hang both processes. A read broken off by a
        // signal is tried again.
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;)
        {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            bytes.append(buffer, size_t(got));
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    // The tests run in order, so waitpid is reached only when there is a child to collect. A
    // failed start, an end by signal and a non-zero exit code all give the same message.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        error = std::string(gSpeechProgram) + " did not run (install the Debian package espeak-ng)";
        return false;
    }
    if (!ReadSpokenWav(bytes, sampleRate, samples))
    {
        error = std::string(gSpeechProgram) + " gave no 16-bit mono WAV for \"" + text + "\"";
        return false;
    }
    return true;
}

// Spoken samples scaled so their peak sits where the synthesiser puts its own.
void ScaleToSynthPeak(std::vector<std::int16_t>& samples)
{
    // Widening to int first matters for -32768, whose absolute value does not fit in 16 bits.
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    // Silence has no peak to scale and would divide by zero below.
    if (peak == 0)
        return;
    // The loudest sample lands on kSynthPeak * 32767 whatever it was before. A peak of 16384 gives
    // a gain of about twice kSynthPeak, and quieter samples keep their proportion to it.
    const double gain = kSynthPeak * 32767.0 / peak;
    for (std::int16_t& s : samples)
        s = std::int16_t(std::lround(s * gain));
}

// Fills the samples, rate, loop flag and WAV bytes; the member and resource name are left to the
// caller. Adding the three tests as 0 or 1 refuses both an entry with no source and one with two,
// such as "voices" beside "speech".
bool RenderEntry(const JsonValue& entry, GameSoundSource& sound, const SoundsFile& file, std::string& error)
{
    const JsonValue* speech = entry.Find("speech");
    const JsonValue* voices = entry.Find("voices");
    const JsonValue* parts = entry.Find("parts");
    if (int(speech != nullptr) + int(voices != nullptr) + int(parts != nullptr) != 1)
    {
        error = file.Where(entry) + "a sound has one of \"voices\", \"parts\" or \"speech\"";
        return false;
    }
    const JsonValue* loops = entry.Find("loops");
    sound.loops = loops && loops->GetKind() == JsonValue::kBool && loops->GetBool();
    if (speech)
    {
        if (speech->GetKind() != JsonValue::kString || !IsSpeakableText(speech->GetString()))
        {
            error = file.Where(*speech) + "\"speech\" is up to 200 letters, digits, spaces and .,!?'";
            return false;
        }
        std::string speakError;
        if (!Speak(speech->GetString(), sound.sampleRate, sound.samples, speakError))
        {
            error = file.Where(*speech) + speakError;
            return false;
        }
        ScaleToSynthPeak(sound.samples);
    }
    else
    {
        SynthSound synth;
        synth.sampleRate = kSampleRate;
        // ReadVoices and ReadParts only ever raise seconds, so it has to start from 0.
        synth.seconds = 0;
        if (voices ? !ReadVoices(*voices, synth, file, error) : !ReadParts(entry, *parts, synth, file, error))
            return false;
        sound.sampleRate = synth.sampleRate;
        sound.samples = RenderSound(synth);
    }
    sound.wav = WriteWav(sound.samples, sound.sampleRate);
    return true;
}

// A missing member gives the empty string, which the counting loops in AddBankSounds take as the
// end of a series.
std::string NameText(const NamesTable& names, const std::string& family, const std::string& member)
{
    const NamesTable::Member* found = names.Find(family, member);
    return found ? found->text : std::string();
}

// The character banks' clips: every seat colour's clip of every sound key, each colour's own voice
// lines and the lines all colours share. Their paths are joined from the bank names as the banks
// join them; the source gives a sound per key, and an entry is rendered once however many paths
// play it.
bool AddBankSounds(const JsonValue& banks, const NamesTable& names, const JsonValue& fallback,
                   const SoundsFile& file, std::vector<GameSoundSource>& sounds, std::string& error)
{
    if (banks.GetKind() != JsonValue::kObject)
    {
        error = file.Where(banks) + "\"banks\" gives \"sounds\", \"ownVoices\" and \"sharedVoices\"";
        return false;
    }
    // Colours and keys are counted up from 0 until a name is missing or empty, so the numbering
    // must have no gaps: with Colour0, Colour1 and Colour3 the list holds two.
    std::vector<std::string> colours, keys;
    for (int i = 0; !NameText(names, "SoundBanks", "Colour" + std::to_string(i)).empty(); ++i)
        colours.push_back("Colour" + std::to_string(i));
    for (int i = 0; !NameText(names, "SoundBanks", "Key" + std::to_string(i)).empty(); ++i)
        keys.push_back("Key" + std::to_string(i));
    // Keyed by the entry's address, which identifies it as long as the document is unchanged. The
    // fallback passes through here as well, so however many bank clips lack a sound of their own,
    // it is rendered once for them all.
    std::map<const JsonValue*, GameSoundSource> rendered;
    const auto add = [&](const JsonValue& entry, const std::string& member, const std::string& path) {
        auto done = rendered.find(&entry);
        if (done == rendered.end())
        {
            GameSoundSource sound;
            if (!RenderEntry(entry, sound, file, error))
                return false;
            done = rendered.emplace(&entry, std::move(sound)).first;
        }
        // A copy, because the rendered sound stays in the map for the next path that plays the
        // same entry.
        GameSoundSource sound = done->second;
        sound.member = member;
        sound.resourceName = path;
        sounds.push_back(std::move(sound));
        return true;
    };
    // A list's members are bank keys, each with the object that describes its sound.
    const auto list = [&](const char* name, const JsonValue*& found) {
        // A list that is absent is no error: found stays null and the caller treats it as empty.
        found = banks.Find(name);
        if (found == nullptr)
            return true;
        if (found->GetKind() != JsonValue::kObject)
        {
            error = file.Where(*found) + "\"" + name + "\" maps SoundBanks keys to sounds";
            return false;
        }
        for (const auto& [key, entry] : found->GetMembers())
        {
            std::string text;
            // The texts are pieces of a path, so they are not required to be whole resource paths.
            // Any SoundBanks member resolves here, Colour0 included, which is why the "Key" prefix
            // is tested separately below.
            if (!ResolveName(names, "SoundBanks", key, false, file.name + " line " + std::to_string(entry.GetLine()),
                             text, error))
                return false;
            if (key.compare(0, 3, "Key") != 0 || entry.GetKind() != JsonValue::kObject)
            {
                error = file.Where(entry) + key + ": a bank key (KeyN) described by an object";
                return false;
            }
        }
        return true;
    };
    const JsonValue *tones, *own, *shared;
    if (!list("sounds", tones) || !list("ownVoices", own) || !list("sharedVoices", shared))
        return false;
    static const std::vector<std::pair<std::string, JsonValue>> kNone;
    const auto& ownKeys = own ? own->GetMembers() : kNone;
    const auto& sharedKeys = shared ? shared->GetMembers() : kNone;
    const std::string soundPrefix = NameText(names, "Sounds", "SoundBankPrefix");
    const std::string voicePrefix = NameText(names, "Sounds", "VoiceBankPrefix");
    // Each colour is paired with each key, so 4 colours and 5 keys make 20 sounds. The pieces are
    // joined with nothing between them: prefix "bank/", colour "red" and key "7" would give
    // "bank/red7".
    for (const std::string& colour : colours)
        for (const std::string& key : keys)
        {
            const JsonValue* entry = tones ? tones->Find(key) : nullptr;
            const std::string part = NameText(names, "SoundBanks", colour) + NameText(names, "SoundBanks", key);
            if (!add(entry ? *entry : fallback, "SoundBanks." + colour + "." + key, soundPrefix + part))
                return false;
        }
    // Unlike the tones above, voice lines have no fallback: a key that is not listed simply gets
    // no clip.
    for (const std::string& colour : colours)
        for (const auto& [key, entry] : ownKeys)
            if (!add(entry, "SoundBanks.Voice." + colour + "." + key,
                     voicePrefix + NameText(names, "SoundBanks", colour) + NameText(names, "SoundBanks", key)))
                return false;
    for (const auto& [key, entry] : sharedKeys)
        if (!add(entry, "SoundBanks.Voice.Shared." + key,
                 voicePrefix + NameText(names, "SoundBanks", "Shared") + NameText(names, "SoundBanks", key)))
            return false;
    return true;
}
} // namespace

bool LoadGameSounds(const std::string& folder, const NamesTable& names, std::vector<GameSoundSource>& sounds,
                    std::string& error)
{
    SoundsFile file{folder + "/sounds.json"};
    std::string text;
    if (!ReadFileToString(text, file.name))
    {
        error = file.name + ": cannot be read";
        return false;
    }
    JsonValue document;
    std::string parseError;
    if (!ParseJson(text, document, parseError))
    {
        error = file.name + " " + parseError;
        return false;
    }
    const JsonValue* fallback = document.GetKind() == JsonValue::kObject ? document.Find("default") : nullptr;
    // The default is required even if each member has its own sound, since the passes below use it
    // without a null test.
    if (fallback == nullptr || fallback->GetKind() != JsonValue::kObject)
    {
        error = file.name + " line 1: \"default\" is the sound of members without their own";
        return false;
    }
    std::map<std::string, const JsonValue*> listed;  // by "Family.Member"
    // This first pass only checks and records, so a misspelt member is reported before any time
    // goes into rendering. The JSON lists are the family names with a small first letter: "Sounds"
    // is read from "sounds".
    for (const char* family : {"Sounds", "Music"})
    {
        std::string list = family;
        list[0] = char(std::tolower(list[0]));
        const JsonValue* entries = document.Find(list);
        if (entries == nullptr)
            continue;
        if (entries->GetKind() != JsonValue::kObject)
        {
            error = file.Where(*entries) + "\"" + list + "\" maps " + family + " members to sounds";
            return false;
        }
        for (const auto& [member, entry] : entries->GetMembers())
        {
            std::string path;
            if (!ResolveName(names, family, member, true, file.name + " line " + std::to_string(entry.GetLine()), path,
                             error))
                return false;
            if (entry.GetKind() != JsonValue::kObject)
            {
                error = file.Where(entry) + member + " is described by an object";
                return false;
            }
            listed[std::string(family) + "." + member] = &entry;
        }
    }
    // Faults found up to here leave the caller's list as it was; one found while rendering leaves
    // it partly filled.
    sounds.clear();
    for (const char* family : {"Sounds", "Music"})
        for (const auto& [member, value] : names.GetFamily(family))
        {
            // Integers, empty texts and folder paths get no file. None of them can be in listed,
            // because ResolveName above was asked for a resource path and refuses all three.
            if (value.isInteger || value.text.empty() || value.text.back() == '/')
                continue;
            GameSoundSource sound;
            sound.member = std::string(family) + "." + member;
            sound.resourceName = value.text;
            const auto own = listed.find(sound.member);
            if (!RenderEntry(own != listed.end() ? *own->second : *fallback, sound, file, error))
                return false;
            sounds.push_back(std::move(sound));
        }
    const JsonValue* banks = document.Find("banks");
    return banks == nullptr || AddBankSounds(*banks, names, *fallback, file, sounds, error);
}
