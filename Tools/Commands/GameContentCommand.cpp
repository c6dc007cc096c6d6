// vemta-gamecontent: the game's content steps of the data build.
//   names NAMES.json OUT.cs      writes the C# class of the game's names table
//   frames SOURCES OUT.cs        writes the C# class of the atlases' frame-table rectangles
//   data SOURCES ROOT [--debug] [--tests ASSEMBLY...]
//                                writes the game's data folder ROOT/Data (debug: flat-coloured atlases;
//                                tests: a first scene playing the managed test runner)
// An output is replaced only when its text changes (so scripts are not rebuilt for nothing) and
// only once it is complete: a failed step leaves the previous file in place.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Tools/GameContent/GameDataBuild.h"
#include "Tools/GameContent/GameNamesSource.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char kUsage[] =
    "Usage: vemta-gamecontent names NAMES.json OUT.cs\n"
    "       vemta-gamecontent frames SOURCES OUT.cs\n"
    "       vemta-gamecontent data SOURCES ROOT [--debug] [--tests ASSEMBLY...]\n"
    "names writes the C# class GameNames from the game's names table; frames writes the C# class\n"
    "AtlasFrames from the atlases of the content folder SOURCES (Data/Game); data checks every source\n"
    "of SOURCES and writes the game's data folder ROOT/Data (with --debug, each atlas rectangle is\n"
    "one flat colour with its index printed; with --tests, the script list is those assemblies, the\n"
    "engine's first and the test runner's among them, and the first scene plays the test runner).\n"
    "A failed step names the file and line at fault and\n"
    "leaves the previous output in place.\n";

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool ReplaceFileIfChanged(const std::string& path, const std::string& text)
{
    std::string current;
    if (ReadWholeFile(path, current) && current == text)
        return true;
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int WriteNames(const std::string& namesPath, const std::string& outputPath)
{
    std::string json;
    if (!ReadWholeFile(namesPath, json))
    {
        std::fprintf(stderr, "vemta-gamecontent: cannot read %s\n", namesPath.c_str());
        return 1;
    }
    std::string csharp, error;
    if (!WriteGameNamesSource(namesPath, json, csharp, error))
    {
        std::fprintf(stderr, "vemta-gamecontent: %s\n", error.c_str());
        return 1;
    }
    if (!ReplaceFileIfChanged(outputPath, csharp))
    {
        std::fprintf(stderr, "vemta-gamecontent: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}
int WriteFrames(const std::string& folder, const std::string& outputPath)
{
    GameContentSources sources;
    std::string error;
    if (!LoadGameContentSources(folder, sources, error))
    {
        std::fprintf(stderr, "vemta-gamecontent: %s\n", error.c_str());
        return 1;
    }
    if (!ReplaceFileIfChanged(outputPath, WriteAtlasFramesSource(sources)))
    {
        std::fprintf(stderr, "vemta-gamecontent: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}

int WriteData(const std::string& folder, const std::string& root, AtlasStyle style,
              const std::vector<std::string>& testAssemblies)
{
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
    GameContentSources sources;
    std::string error;
    if (!LoadGameContentSources(folder, sources, error) || !WriteGameDataFolder(sources, style, root, error, testAssemblies))
    {
        std::fprintf(stderr, "vemta-gamecontent: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "names") == 0)
        return WriteNames(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "frames") == 0)
        return WriteFrames(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "data") == 0)
    {
        int next = 4;
        const bool debug = next < argc && std::strcmp(argv[next], "--debug") == 0;
        next += debug ? 1 : 0;
        std::vector<std::string> testAssemblies;
        const bool tests = next < argc && std::strcmp(argv[next], "--tests") == 0;
        if (tests)
            testAssemblies.assign(argv + next + 1, argv + argc);
        if ((!tests && next == argc) || (tests && testAssemblies.size() >= 2))
            return WriteData(argv[2], argv[3], debug ? AtlasStyle::kDebug : AtlasStyle::kPictures, testAssemblies);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
