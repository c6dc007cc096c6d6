// vemta-gamecontent: the game's content steps of the data build.
//   names NAMES.json OUT.cs      writes the C# class of the game's names table
//   rules RULES.json OUT.cs      writes the C# class of the scene rules' ranges
//   frames SOURCES OUT.cs        writes the C# class of the atlases' frame-table rectangles
//   data SOURCES ROOT [--debug] [--scripts DIR [--tests] ASSEMBLY...]
//                                writes the game's data folder ROOT/Data (debug: flat-coloured atlases;
//                                scripts: the assemblies of DIR, which the scenes and prefabs need;
//                                tests: a first scene playing the managed test runner; with scripts,
//                                the engine's built-in resources, described in SOURCES/../Demo; the
//                                scene rules must be the ones the assemblies' SceneRules was built from)
// An output is replaced only when its text changes (so scripts are not rebuilt for nothing) and
// only once it is complete: a failed step leaves the previous file in place.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Tools/GameContent/GameDataBuild.h"
#include "Tools/GameContent/GameNamesSource.h"
#include "Tools/GameContent/SceneRules.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char kUsage[] =
    "Usage: vemta-gamecontent names NAMES.json OUT.cs\n"
    "       vemta-gamecontent rules RULES.json OUT.cs\n"
    "       vemta-gamecontent frames SOURCES OUT.cs\n"
    "       vemta-gamecontent data SOURCES ROOT [--debug] [--scripts DIR [--tests] ASSEMBLY...]\n"
    "names writes the C# class GameNames from the game's names table; rules writes the C# class\n"
    "SceneRules from the ranges of the values scenes and prefabs hand the scripts; frames writes the C# class\n"
    "AtlasFrames from the atlases of the content folder SOURCES (Data/Game); data checks every source\n"
    "of SOURCES and writes the game's data folder ROOT/Data (with --debug, each atlas rectangle is\n"
    "one flat colour with its index printed; with --scripts, the assemblies of DIR, the engine's first,\n"
    "go into Data/Managed and the scenes and prefabs are written; with --tests, the test runner is\n"
    "among them and the first scene plays it, the game's other scenes following as levels; with\n"
    "--scripts, the engine's built-in resources described beside SOURCES, in ../Demo, are written too;\n"
    "and the scene rules of SOURCES must be those the SceneRules class of the assemblies was built from).\n"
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

// Writes the C# class that generate makes of the table at sourcePath, which it checks first.
int WriteTableClass(const std::string& sourcePath, const std::string& outputPath,
                    const std::function<bool(const std::string& json, std::string& csharp, std::string& error)>& generate)
{
    std::string json;
    if (!ReadWholeFile(sourcePath, json))
    {
        std::fprintf(stderr, "vemta-gamecontent: cannot read %s\n", sourcePath.c_str());
        return 1;
    }
    std::string csharp, error;
    if (!generate(json, csharp, error))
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

int WriteNames(const std::string& namesPath, const std::string& outputPath)
{
    return WriteTableClass(namesPath, outputPath, [&](const std::string& json, std::string& csharp, std::string& error) {
        return WriteGameNamesSource(namesPath, json, csharp, error);
    });
}

int WriteRules(const std::string& rulesPath, const std::string& outputPath)
{
    return WriteTableClass(rulesPath, outputPath, [&](const std::string& json, std::string& csharp, std::string& error) {
        SceneRuleTable rules;
        if (!rules.Load(rulesPath, json, error))
            return false;
        csharp = WriteSceneRulesSource(rules);
        return true;
    });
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

int WriteData(const std::string& folder, const std::string& root, AtlasStyle style, const GameDataOptions& options)
{
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
    GameContentSources sources;
    std::string error;
    if (!LoadGameContentSources(folder, sources, error) || !WriteGameDataFolder(sources, style, root, error, options))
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
    if (argc == 4 && std::strcmp(argv[1], "rules") == 0)
        return WriteRules(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "frames") == 0)
        return WriteFrames(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "data") == 0)
    {
        int next = 4;
        const bool debug = next < argc && std::strcmp(argv[next], "--debug") == 0;
        next += debug ? 1 : 0;
        GameDataOptions options;
        const bool scripts = next + 1 < argc && std::strcmp(argv[next], "--scripts") == 0;
        if (scripts)
        {
            options.scriptFolder = argv[next + 1];
            next += 2;
            options.playTests = next < argc && std::strcmp(argv[next], "--tests") == 0;
            next += options.playTests ? 1 : 0;
            options.assemblies.assign(argv + next, argv + argc);
            // The engine's built-in resources have one description, the demo data's.
            options.engineResourcesFile = std::string(argv[2]) + "/../Demo/vemta default resources.json";
        }
        if ((!scripts && next == argc) || (scripts && options.assemblies.size() >= 2))
            return WriteData(argv[2], argv[3], debug ? AtlasStyle::kDebug : AtlasStyle::kPictures, options);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
