// vemta-gamecontent: the game's content steps of the data build.
//   names NAMES.json OUT.cs   writes the C# class of the game's names table
// An output is replaced only when its text changes (so scripts are not rebuilt for nothing) and
// only once it is complete: a failed step leaves the previous file in place.

#include "Tools/GameContent/GameNamesSource.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const char kUsage[] =
    "Usage: vemta-gamecontent names NAMES.json OUT.cs\n"
    "Writes the C# class GameNames from the game's names table.\n";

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
    std::fputs(kUsage, stderr);
    return 2;
}
