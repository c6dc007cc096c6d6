/*
 * Shared helpers for the content tests: they load the repository's content once, make editable
 * copies of it, run a full data build in a child process and read written assets back into plain
 * structures. ContentCopy::Replace reports the line it edited, which tests compare with the line
 * named in an error. Reading or writing engine objects relies on the class registry, which
 * RegisterDataClasses sets up once per process.
 */
#include "Tools/GameContent/Tests/GameContentTestSupport.h"

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/GameContent/GameDataBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

std::string RepositoryContentFolder()
{
    return std::string(VEMTA_SOURCE_ROOT) + "/Data/Game";
}

// Counts line breaks as C# sees them in UTF-8 text: CR, LF, U+0085, U+2028 and U+2029, with CR LF
// as one. "a\r\nb\rc" gives 2.
int CSharpLineBreaks(const std::string& source)
{
    int breaks = 0;
    for (std::size_t at = 0; at < source.size(); ++at)
    {
        // The CR of a pair is passed over because its LF is counted on the next step.
        if (source[at] == '\r' && at + 1 < source.size() && source[at + 1] == '\n')
            continue;
        // Near the end of the text compare sees fewer bytes than asked for and reports a
        // difference, so a cut-off sequence is not counted.
        breaks += source[at] == '\n' || source[at] == '\r' || source.compare(at, 2, "\xC2\x85") == 0 ||
                  source.compare(at, 3, "\xE2\x80\xA8") == 0 || source.compare(at, 3, "\xE2\x80\xA9") == 0;
    }
    return breaks;
}

void RegisterDataClasses()
{
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        RegisterEngineClassTable();
        Object::InitializeClassRegistry();
    }
}

// Loads on the first call and keeps the outcome, failure included: later calls fail the
// expectation again with the same stored error and return null. The static pointer keeps
// ownership, so callers must not delete the result.
const GameContentSources* RepositoryContent()
{
    static std::unique_ptr<GameContentSources> sources;
    static std::string error;
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        RegisterDataClasses();
        sources.reset(new GameContentSources);
        if (!LoadGameContentSources(RepositoryContentFolder(), *sources, error))
            sources.reset();
    }
    EXPECT_TRUE(sources) << error;
    return sources.get();
}

// Collects textures, texts, shaders and audio clips by name and passes over other classes. On
// false, assets may already hold the objects read before the failure.
bool ReadWrittenAssets(const std::string& path, WrittenAssets& assets)
{
    SerializedFile file;
    if (!file.OpenFromFile(path, ResourceImageSet(), 1 << 16, 4, 0))
        return false;
    // Static so that ids go on rising over several calls and files; the first object read gets
    // 900002.
    static int nextInstanceID = 900000;
    for (const auto& entry : file.GetObjectTable())
    {
        const int classID = file.GetObjectClassID(int(entry.pathID));
        if (classID != Texture2D::GetClassIDStatic() && classID != TextAsset::GetClassIDStatic() &&
            classID != Shader::GetClassIDStatic() && classID != AudioClip::GetClassIDStatic())
            continue;
        Object* object = nullptr;
        if (!file.ReadObject(int(entry.pathID), nextInstanceID += 2, Object::kCreateObjectDefault, true, nullptr, &object))
            return false;
        if (classID == Shader::GetClassIDStatic())
        {
            Shader& shader = static_cast<Shader&>(*object);
            shader.SetScript(shader.GetScript(), true);
            // -1 stands for a shader that is not supported, in place of its queue.
            assets.shaderQueues[shader.GetName()] = shader.IsSupported() ? shader.GetQueue() : -1;
            continue;
        }
        if (classID == AudioClip::GetClassIDStatic())
        {
            const AudioClip& clip = static_cast<AudioClip&>(*object);
            // emplace keeps the first clip of a given name, whereas the assignments for shaders
            // and texts keep the last.
            assets.clips.emplace(clip.GetName(), WrittenAssets::Clip{clip.GetAudioData(), clip.GetType(), clip.Is3D()});
            continue;
        }
        if (classID == TextAsset::GetClassIDStatic())
        {
            const TextAsset& text = static_cast<TextAsset&>(*object);
            assets.texts[text.GetName()] = text.GetScript();
            continue;
        }
        const Texture2D& texture = static_cast<Texture2D&>(*object);
        // The row copy below counts on four bytes per pixel, so another format is a failure.
        if (texture.GetTextureFormat() != kTexFormatRGBA32)
            return false;
        RGBAImageData& image = assets.textures[texture.GetName()];
        image.width = texture.GetDataWidth();
        image.height = texture.GetDataHeight();
        image.pixels.resize(std::size_t(image.width) * image.height * 4);
        // Textures keep their rows bottom first.
        const std::size_t row = std::size_t(image.width) * 4;
        // Turns the image top row first: with a height of 4, row 0 is taken from stored row 3.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(&image.pixels[y * row], texture.GetRawImageData() + (image.height - 1 - y) * row, row);
    }
    return true;
}

ContentCopy::ContentCopy() : m_Folder("vemta-game-sources")
{
    std::filesystem::copy(RepositoryContentFolder(), m_Folder.File("Game"), std::filesystem::copy_options::recursive);
}

// Replaces the first occurrence and returns its line, counted from 1, or 0 if the file cannot be
// read or lacks the text.
int ContentCopy::Replace(const std::string& file, const std::string& from, const std::string& to)
{
    std::string text;
    if (!ReadFileToString(text, Path() + "/" + file))
        return 0;
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return 0;
    text.replace(at, from.size(), to);
    // Binary mode leaves line ends as they were, and the stream closes with this statement, so a
    // loader called next reads the complete file.
    std::ofstream(Path() + "/" + file, std::ios::binary | std::ios::trunc) << text;
    // Counting after the replacement is sound because the text before the match has not changed.
    return 1 + int(std::count(text.begin(), text.begin() + at, '\n'));
}

std::string BuildWithGameAssemblies(const ContentCopy& copy, bool refused, const std::string& label)
{
    TempFolder root("vemta-game-root");
    // The child's variables do not reach the parent, so the verdict comes back as the exit code
    // and the error as printed text.
    const ChildProcessResult build = RunInChildProcess([&] {
        RegisterDataClasses();
        GameDataOptions options;
        options.scriptFolder = BuildFolder() + "/Managed";
        options.assemblies = {"VemtaEngine.dll", "VemtaGameFirstPass.dll", "VemtaGame.dll"};
        GameContentSources sources;
        std::string error;
        const bool written = LoadGameContentSources(copy.Path(), sources, error) &&
                             WriteGameDataFolder(sources, AtlasStyle::kDebug, root.Path(), error, options);
        std::printf("\nbuild: %s", error.c_str());
        return written ? 0 : 1;
    });
    // The last marker is taken, since the build may print text of its own first; 8 is the marker's
    // length. Without a marker, as when the child dies early, the whole output serves as the
    // error.
    const size_t said = build.output.rfind("\nbuild: ");
    const std::string error = said == std::string::npos ? build.output : build.output.substr(said + 8);
    EXPECT_EQ(refused ? 1 : 0, build.exitCode) << label << ": " << error;
    // A refused build must leave no Data folder at all.
    EXPECT_EQ(!refused, IsDirectoryCreated(root.File("Data"))) << label;
    return error;
}
