// The player executable: starts the application shell on a data folder, headless or in a window.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/AudioKit/WavSink.h"
#include "Platform/GLContext/GLContext.h"
#include "Player/FatalSignalReport.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/InjectedInput.h"
#include "Platform/Shell/ScriptedInput.h"
#include "PlatformDependent/iPhonePlayer/EngineInputTarget.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/UserNotice.h"
#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"
#include "Runtime/Export/Generated/ScriptingRandom.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Misc/EngineGlobals.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ReportedPlatform.h"
#include "Runtime/Misc/RegisterManagedModules.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/LogCapture.h"

#ifndef VEMTA_DEMO_DATA_DIR
#define VEMTA_DEMO_DATA_DIR "data/demo"
#endif

namespace
{
// The engine changes its base folder to the data folder at start-up, so a relative --data path
// must be resolved against the folder the player was started in first.
std::string AbsoluteFolder(const std::string& folder)
{
    if (folder.empty() || folder[0] == '/')
        return folder;
    char* resolved = realpath(folder.c_str(), nullptr);
    if (resolved == nullptr)
        return folder;
    std::string absolute = resolved;
    std::free(resolved);
    return absolute;
}

const char kUsage[] =
    "Usage: vemta-player [options]\n"
    "\n"
    "Plays a data folder (the folder that holds \"Data\").\n"
    "\n"
    "Options:\n"
    "  --data DIR             the folder that holds \"Data\" (default: the built-in demo data)\n"
    "  --headless             draw off-screen, without a window\n"
    "  --window               open a window (the default when a display is there); without a\n"
    "                         display the player says so and runs headless\n"
    "  --gles 1|2             OpenGL ES 1.1 (default) or 2.0\n"
    "  --screen WxH           a device screen of W x H pixels, 1 to 4096 each (default 320x480). The\n"
    "                         device's surface is upright as the phone's is; the window shows it as the\n"
    "                         device is held, so a game in landscape gets a landscape window of the\n"
    "                         longer side by the shorter one\n"
    "  --frames N             quit after N frames (default: run until quit)\n"
    "  --hold N               after frame N (counting from 0) run no more frames and keep showing\n"
    "                         that one until the player is closed\n"
    "  --fixed-clock          each frame advances the clock by exactly 1/60 s, frames run at once\n"
    "  --input FILE           play scripted touches and keys from FILE, by frame number\n"
    "  --screenshot N:FILE    after frame N (counting from 0) write the frame to FILE as PNG, as the\n"
    "                         upright device surface holds it (a landscape game lies on its side);\n"
    "                         may be given more than once; a write that fails ends the run (status 1)\n"
    "  --audio-wav FILE       write the sound to FILE (WAV, 32-bit float), 1/60 s of it per frame\n"
    "  --platform N           the platform value scripts read, 0 to 8 (default 8, the phone); the\n"
    "                         game is played by touch on 8 and by keyboard on any other value\n"
    "  --generation N         the device generation scripts read, 0 to 9 (default: from the machine)\n"
    "  --help                 show this text\n"
    "\n"
    "In the window the left mouse button is a finger on the screen; keys go to the game as scripts\n"
    "name them; Escape pauses a match and resumes it; closing the window quits.\n";

struct Screenshot
{
    std::uint32_t frame;
    std::string path;
};

struct PlayerOptions
{
    std::string dataFolder = VEMTA_DEMO_DATA_DIR;
    int windowMode = -1;  // -1: window when a display is there
    int api = 1;
    int screenWidth = 0;  // 0: the shell's size
    int screenHeight = 0;
    long long frames = -1;
    bool fixedClock = false;
    std::string inputFile;
    std::vector<Screenshot> screenshots;
    std::string audioWav;
    int platform = 8;
    int generation = -1;  // -1: the machine's own
    long long holdFrame = -1;  // -1: never
};

bool ParseCount(const char* text, long long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == '\0' && value >= 0;
}

// "WxH" with both sides from 1 to kMaxScreenSide pixels.
const long long kMaxScreenSide = 4096;

bool ParseScreenSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !ParseCount(text.substr(0, x).c_str(), w) || !ParseCount(text.substr(x + 1).c_str(), h))
        return false;
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A data folder holds "Data/mainData", the file the engine starts from, and "Data/Managed", the
// folder of its script assemblies. The first of them that the folder lacks; empty when it has both.
std::string MissingPlayerData(const std::string& folder)
{
    struct stat info;
    const std::string mainData = "Data/mainData", managed = "Data/Managed";
    if (folder.empty() || stat((folder + "/" + mainData).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return mainData;
    if (stat((folder + "/" + managed).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return managed;
    return std::string();
}

// What keeps the engine's reader from opening the main data file, in one line naming the file;
// empty when its header and object table read. Nothing but the reader runs.
std::string MainDataDamage(const std::string& path)
{
    const std::uint32_t kBlockSize = 16384, kBlockCount = 2;
    // The reader says what is wrong through the log: its first entry, kept off the console.
    ScopedLogCapture reader(ScopedLogCapture::kQuietConsole);
    SerializedFile file;
    if (file.OpenFromFile(path, ResourceImageSet(), kBlockSize, kBlockCount, 0))
        return std::string();
    const std::vector<CapturedLogEntry> entries = reader.Entries();
    std::string line = entries.empty() ? "it cannot be read" : entries.front().message;
    line = line.substr(0, line.find('\n'));
    if (line.find(path) == std::string::npos)
        line = "\"" + path + "\": " + line;
    return line;
}

bool IsWritableFolder(const std::string& folder)
{
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(folder.c_str(), W_OK) == 0;
}

// 0: run; 1: usage error; 2: help shown.
int ParseOptions(int argc, char** argv, PlayerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&](const char* what) {
            if (!value)
                error = option + " needs " + what + ".";
            return value != nullptr;
        };
        if (option == "--help" || option == "-h")
            return 2;
        else if (option == "--headless")
            options.windowMode = 0;
        else if (option == "--window")
            options.windowMode = 1;
        else if (option == "--fixed-clock")
            options.fixedClock = true;
        else if (option == "--data")
        {
            if (!needValue("a folder"))
                return 1;
            options.dataFolder = AbsoluteFolder(value);
            ++i;
        }
        else if (option == "--gles")
        {
            if (!needValue("1 or 2"))
                return 1;
            if (std::strcmp(value, "1") != 0 && std::strcmp(value, "2") != 0)
            {
                error = "--gles takes 1 or 2, not \"" + std::string(value) + "\".";
                return 1;
            }
            options.api = value[0] - '0';
            ++i;
        }
        else if (option == "--screen")
        {
            if (!needValue("WxH"))
                return 1;
            if (!ParseScreenSize(value, options.screenWidth, options.screenHeight))
            {
                error = "--screen takes WIDTHxHEIGHT in pixels, 1 to 4096 each, for example 960x640, not \"" +
                        std::string(value) + "\".";
                return 1;
            }
            ++i;
        }
        else if (option == "--frames")
        {
            if (!needValue("a number of frames"))
                return 1;
            if (!ParseCount(value, options.frames))
            {
                error = "--frames takes a whole number of frames, not \"" + std::string(value) + "\".";
                return 1;
            }
            ++i;
        }
        else if (option == "--hold")
        {
            if (!needValue("a frame number"))
                return 1;
            if (!ParseCount(value, options.holdFrame) || options.holdFrame > 0xFFFFFFFFll)
            {
                error = "--hold takes the number of a frame, not \"" + std::string(value) + "\".";
                return 1;
            }
            ++i;
        }
        else if (option == "--input")
        {
            if (!needValue("a file"))
                return 1;
            options.inputFile = value;
            ++i;
        }
        else if (option == "--audio-wav")
        {
            if (!needValue("a file"))
                return 1;
            options.audioWav = value;
            ++i;
        }
        else if (option == "--platform")
        {
            if (!needValue("a platform value"))
                return 1;
            long long platform = 0;
            if (!ParseCount(value, platform) || !IsKnownPlatformValue(platform))
            {
                error = "--platform takes a platform value from 0 to 8, not \"" + std::string(value) + "\".";
                return 1;
            }
            options.platform = int(platform);
            ++i;
        }
        else if (option == "--generation")
        {
            if (!needValue("a device generation"))
                return 1;
            long long generation = 0;
            if (!ParseCount(value, generation) || !IsKnownDeviceGeneration(generation))
            {
                error = "--generation takes a device generation from 0 to 9, not \"" + std::string(value) + "\".";
                return 1;
            }
            options.generation = int(generation);
            ++i;
        }
        else if (option == "--screenshot")
        {
            if (!needValue("N:FILE.png"))
                return 1;
            const std::string text = value;
            const std::size_t colon = text.find(':');
            long long frame = 0;
            if (colon == std::string::npos || colon + 1 >= text.size() ||
                !ParseCount(text.substr(0, colon).c_str(), frame) || frame > 0xFFFFFFFFll)
            {
                error = "--screenshot takes FRAME:FILE.png, for example 10:shot.png, not \"" + text + "\".";
                return 1;
            }
            const std::string path = text.substr(colon + 1);
            const std::string folder = FolderOf(path);
            if (!IsWritableFolder(folder))
            {
                error = "--screenshot cannot write \"" + path + "\": the folder \"" + folder +
                        "\" does not exist or cannot be written to.";
                return 1;
            }
            options.screenshots.push_back(Screenshot{std::uint32_t(frame), path});
            ++i;
        }
        else
        {
            error = "Unknown option \"" + option + "\".";
            return 1;
        }
    }
    return 0;
}

// Under --fixed-clock the host clock is the simulated frame count.
std::uint64_t s_SimulatedTicks = 0;
const std::uint64_t kTicksPerFrame = 1000000000ull / 60;

std::uint64_t SimulatedTicks()
{
    return s_SimulatedTicks;
}

bool SimulatedTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1.0 / (60.0 * kTicksPerFrame);
    return true;
}

// Where the mix goes instead of a device when the sound is written to a file, or when the clock is
// fixed (then frames do not keep the pace of real time, and the mix follows the frames so that a
// run plays the same way every time). A static, so that it finishes its file at any exit.
std::unique_ptr<AudioKit::WavSink> s_AudioSink;
const std::uint32_t kAudioFramesPerFrame = AudioKit::OutputSettings().sampleRate / 60;

bool WriteScreenshot(const std::string& path)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadWindowSurfacePixels(rgba, width, height))
    {
        std::fprintf(stderr, "Could not read the frame back for the screenshot \"%s\"; the run stops.\n", path.c_str());
        return false;
    }
    // The read-back's first row is the bottom one, as the image code expects.
    ImageRef image(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    std::vector<std::uint8_t> png;
    if (!ConvertImageToPNGBuffer(image, png))
    {
        std::fprintf(stderr, "Could not encode the screenshot \"%s\" as PNG; the run stops.\n", path.c_str());
        return false;
    }
    errno = 0;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing writes what is buffered: a full disk shows only then.
    file.close();
    if (!file)
    {
        const int reason = errno;
        std::fprintf(stderr, "Could not write the screenshot \"%s\" (%s); the run stops.\n", path.c_str(),
                     reason != 0 ? std::strerror(reason) : "the file could not be written");
        return false;
    }
    return true;
}

class PlayerFrames : public AppFrameObserver
{
public:
    PlayerFrames(const PlayerOptions& options, ScriptedInput* input, AppController& controller)
        : m_Options(options)
        , m_Input(input)
        , m_Controller(controller)
    {
    }

    // A screenshot that was asked for and could not be written.
    bool HasFailed() const { return m_Failed; }

    void WillRunFrame(std::uint32_t frame) override
    {
        if (m_Options.fixedClock && frame > 0)
            s_SimulatedTicks += kTicksPerFrame;
        if (m_Input)
            m_Input->PlayFrame(frame, m_Touches);
        PlayInjectedInput(frame, m_Touches);
    }

    void DidRunFrame(std::uint32_t frame) override
    {
        if (s_AudioSink)
            s_AudioSink->Pull(kAudioFramesPerFrame);
        for (const Screenshot& shot : m_Options.screenshots)
        {
            // A run that asked for a picture and cannot have it is over: its caller would read nothing.
            if (shot.frame == frame && !WriteScreenshot(shot.path))
            {
                m_Failed = true;
                ShellRequestTerminate();
            }
        }
        if (m_Options.frames >= 0 && frame + 1 >= std::uint64_t(m_Options.frames))
            ShellRequestTerminate();
        if (m_Options.holdFrame >= 0 && frame == std::uint64_t(m_Options.holdFrame))
        {
            m_Controller.StopFrames();
            std::printf("Holding frame %u; close the player to quit.\n", frame);
            std::fflush(stdout);
        }
    }

private:
    const PlayerOptions& m_Options;
    ScriptedInput* m_Input;
    AppController& m_Controller;
    EngineInputTarget m_Touches;
    bool m_Failed = false;
};
}  // namespace

int main(int argc, char** argv)
{
    GLContextKeepSoftwareRasterizerOnDrawingThread();
    InitializeEngineGlobals();
    PlayerOptions options;
    std::string error;
    const int parsed = ParseOptions(argc, argv, options, error);
    if (parsed == 2)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parsed == 1)
    {
        std::fprintf(stderr, "vemta-player: %s\nRun vemta-player --help for the options.\n", error.c_str());
        return 2;
    }
    // Found now, before the engine and its runtime start: a wrong folder (the data folders' parent,
    // say) would otherwise end the start-up with a line that does not name it.
    const std::string missing = MissingPlayerData(options.dataFolder);
    if (!missing.empty())
    {
        TellPlayerUser("\"" + options.dataFolder + "\" is not a data folder: it holds no " + missing +
                       " (--data names the folder that holds \"Data\", such as build/data/game).");
        return 2;
    }
    // Read now too, before anything starts: a file the reader refuses is said in one line that names it
    // and its damage, and nothing is made in the user's folders.
    const std::string damage = MainDataDamage(options.dataFolder + "/Data/mainData");
    if (!damage.empty())
    {
        TellPlayerUser(damage);
        return kStartUpFailureStatus;
    }

    std::unique_ptr<ScriptedInput> input;
    if (!options.inputFile.empty())
    {
        input.reset(new ScriptedInput);
        if (!input->LoadFile(options.inputFile))
        {
            TellPlayerUser("could not read the input file \"" + options.inputFile + "\".");
            return 2;
        }
    }

    if (!options.audioWav.empty() || options.fixedClock)
    {
        s_AudioSink.reset(new AudioKit::WavSink());
        s_AudioSink->SetKeepSamples(false);
        if (!options.audioWav.empty() && !s_AudioSink->OpenFile(options.audioWav))
        {
            TellPlayerUser("could not write the sound file \"" + options.audioWav + "\".");
            return 2;
        }
        AudioKit::SetOutputOverride(s_AudioSink.get());
    }

    // Said first, before any start-up line: a window asked for and not possible, and how to end a
    // run that has no window to close.
    const std::string displayProblem = options.windowMode != 0 ? ShellDisplayProblem() : std::string();
    const bool windowed = options.windowMode != 0 && displayProblem.empty();
    if (options.windowMode == 1 && !windowed)
        TellPlayerUser("the player's window cannot open: " + displayProblem + ".");
    if (!windowed && options.frames < 0)
        TellPlayerUser("running without a window; press Ctrl-C to quit.");
    // The surface has the sides asked for, else the screen manager's default ones, always upright as
    // the phone's is: the engine turns a landscape game's picture into it, and a landscape-shaped
    // surface would leave part of that picture outside.
    ScreenManagerIPhone defaultScreen;
    const int firstSide = options.screenWidth > 0 ? options.screenWidth : defaultScreen.GetShortSide();
    const int secondSide = options.screenHeight > 0 ? options.screenHeight : defaultScreen.GetLongSide();
    const int surfaceWidth = std::min(firstSide, secondSide);
    const int surfaceHeight = std::max(firstSide, secondSide);
    SetShellGLContextSettings(options.api, surfaceWidth, surfaceHeight);
    SetShellWindowed(windowed);
    if (options.fixedClock)
    {
        SetShellDisplayLinkPaced(false);
        SetHostClockForTesting(&SimulatedTicks, &SimulatedTimebase);
        // Frames run unpaced: loads must not finish at a frame that depends on the machine.
        SetPreloadOperationsCompleteEachFrame(true);
        // Scripts' random numbers are seeded from the clock, here the simulated one, which starts at 0.
        SeedScriptingRand(0);
    }

    SetReportedPlatform(options.platform);
    if (options.generation >= 0)
        SetReportedDeviceGeneration(options.generation);
    // Before the managed runtime starts, which passes crashes outside managed code on to it.
    InstallFatalSignalReport();
    // The player embeds the managed runtime: start-up starts it through the scripting hook.
    InstallMonoStartupHook();
    RegisterManagedModules();
    std::printf("-> registered mono modules\n");
    std::fflush(stdout);

    AppController controller(options.dataFolder);
    PlayerFrames frames(options, input.get(), controller);
    controller.SetFrameObserver(&frames);
    if (options.frames == 0)
        ShellRequestTerminate();
    // Also when the window system's loss ends the run from inside the run loop.
    ShellSetTerminateReport(&PrintErrorLevelLogEntryCount);
    const int status = ShellApplicationMain(controller);
    return frames.HasFailed() ? 1 : status;
}
