#pragma once
// Test support for the game's content: the repository's sources, loaded once, and a data folder
// written from them, its textures and text assets read back from the written file.

#include "Tools/GameContent/GameContentSources.h"
#include "Tools/SerializedFileWriter/PNGReader.h"
#include "Tests/Support/TempFolder.h"

#include <cstdint>
#include <map>
#include <vector>
#include <string>

// The sources of Data/Game, loaded (and checked) once per test program; null with a test failure
// when they do not load.
const GameContentSources* RepositoryContent();

// Registers the engine's classes for writing and reading data folders (once per test program).
void RegisterDataClasses();

// The folder of the repository's Data/Game.
std::string RepositoryContentFolder();

// How many line breaks the C# compiler reads in source: a line feed, a carriage return (one with
// the line feed after it), U+0085, U+2028 and U+2029 each end a line.
int CSharpLineBreaks(const std::string& source);

// Reads every texture (rows top first, RGBA), text asset and shader of a written "sharedassets0.assets" by
// object name. False when the file cannot be read.
struct WrittenAssets
{
    std::map<std::string, RGBAImageData> textures;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> shaderQueues;  // by parsed name; -1 when the shader does not parse
    struct Clip
    {
        std::vector<std::uint8_t> bytes;
        int type = 0;
        bool is3D = false;
    };
    std::multimap<std::string, Clip> clips;   // audio clips by name (two banks' clips share one)
};
bool ReadWrittenAssets(const std::string& path, WrittenAssets& assets);

// A copy of the repository's content sources that a test may damage.
class ContentCopy
{
public:
    ContentCopy();
    std::string Path() const { return m_Folder.File("Game"); }

    // Replaces the first occurrence of from; the line it was on (0 when absent).
    int Replace(const std::string& file, const std::string& from, const std::string& to);

private:
    TempFolder m_Folder;
};

// The data build as the build runs it, with the game's assemblies, on the copy, in a process of its
// own (the managed runtime starts once a process). It must write a data folder exactly when it is
// not to be refused (a test failure names label otherwise). Its error.
std::string BuildWithGameAssemblies(const ContentCopy& copy, bool refused, const std::string& label);
