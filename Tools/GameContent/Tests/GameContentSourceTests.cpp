/*
 * Checks what the content loader accepts and what the data and source writers produce, mostly by
 * editing a private copy of the repository's game content. The two table-driven tests make one
 * text replacement per case, then expect a refusal to begin with the edited file's path and line
 * and to contain a given message. Loading fills a GameContentSources, which the writers turn into
 * a data folder or C# source, so a test that writes has to load first. The settings test reads the
 * shared repository content unedited. Cases that need the game's assemblies load and write in a
 * child process through BuildWithGameAssemblies.
 */
#include "Tools/GameContent/GameDataBuild.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

TEST(GameContentSources, BadSourcesStopTheBuildNamingTheFileAndLine)
{
    // One edit and the refusal it must cause. Only the first occurrence of from is replaced, and
    // message may be a fragment, since it is looked for anywhere in the error.
    struct Case
    {
        const char* file;
        const char* from;
        const char* to;
        const char* message;  // after "<file> line <n>: "
        int lineDelta = 0;    // a parser stops at the token after the fault
    };
    // The atlas cases cross the right edge: 1010 + 20 = 1030 in a 1024 pixel atlas, and 1000 +
    // 1049 = 2049 in a 2048 pixel one, a single pixel too far. The U+00FF case is reported as
    // U+0178, its capital letter, so a text's upper case form needs glyphs as well. Dropping the
    // comma after "size" is noticed only at the next token, one line down, hence its lineDelta of
    // 1.
    const Case cases[] = {
        {"atlases/choice.json", "\"size\": 2048,", "\"size\": 2048", "expected ',' or '}'", 1},
        {"atlases/match-front.json", "[980, 244, 20, 129]", "[1010, 244, 20, 129]",
         "match frame 73 (1010, 244, 20, 129) lies outside the 1024 pixel atlas"},
        {"atlases/front.json", "[1000, 804, 1024, 128]", "[1000, 804, 1049, 128]",
         "menu frame 2 (1000, 804, 1049, 128) lies outside the 2048 pixel atlas"},
        {"atlases/front.json", "\"index\": 1,", "\"index\": 16,", "menu frame 16 is already placed by"},
        {"names.json", "\"Title\": \"Arena of Four\"", "\"Title\": \"Arena of Four \\u20ac\"",
         "Texts.Title uses U+20AC, which the font Match (DejaVuSans-Bold.ttf) has no glyph for"},
        {"names.json", "\"Title\": \"Arena of Four\"", "\"Title\": \"Arena of Four \\u00ff\"",
         "Texts.Title uses U+0178, which the font Match"},
        {"names.json", "\"Voice\": \"voice\"", "\"Voice\": \"music\"", "\"Channels.Voice\" repeats the text of"},
        {"settings.json", "\"Wall\"", "\"Ghost\"", "\"Ghost\" is not defined in"},
        {"atlases/match-front.json", "\"material\": \"MatchFrontSprites\"", "\"material\": \"LowEndSwapA\"",
         "\"Materials.LowEndSwapA\" (" /* names.json line N) is not a resource path */},
        {"atlases/match-front.json", "\"material\": \"MatchFrontSprites\"", "\"material\": \"White\"",
         "\"White\" is a member of Textures, not of Materials"},
        {"fonts.json", "\"DejaVuSans-Bold.ttf\"", "\"NoSuchFont.ttf\"", "(install fonts-dejavu-core)"},
        {"settings.json", "\"left ctrl\"", "\"left elbow\"", "expected a key name of the input manager"},
        {"settings.json", "\"product\": \"Arena of Four\"", "\"product\": 4",
         "\"application\" gives the game's \"company\" and \"product\" names"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps one fault from hiding or causing the next.
        ContentCopy copy;
        const int line = copy.Replace(c.file, c.from, c.to);
        // Zero means the text to replace was not found. Stopping here keeps a case that no longer
        // matches the content from being judged on unedited files.
        ASSERT_NE(0, line) << c.file << " has no " << c.from;
        GameContentSources sources;
        std::string error;
        EXPECT_FALSE(LoadGameContentSources(copy.Path(), sources, error)) << c.file << ": " << c.to;
        const std::string where = copy.Path() + "/" + c.file + " line " + std::to_string(line + c.lineDelta) + ": ";
        // Position 0 is required, not just a match: the location has to open the error, while the
        // message below may follow anywhere.
        EXPECT_EQ(0u, error.find(where)) << "expected " << where << "... got " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << "expected ..." << c.message << " got " << error;
    }
}

// Starts from a data folder that already holds a file, makes the write fail, and checks that the
// folder is as it was.
TEST(GameContentSources, AFailedWriteLeavesThePreviousDataFolderWhole)
{
    RegisterDataClasses();
    ContentCopy copy;
    GameContentSources sources;
    std::string error;
    ASSERT_TRUE(LoadGameContentSources(copy.Path(), sources, error)) << error;
    TempFolder root("vemta-game-root");
    ASSERT_TRUE(CreateDirectory(root.File("Data")));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // write is tried.
    std::ofstream(root.File("Data/previous")) << "kept";
    // Changed after a successful load, so the missing shader is met by the writer and not by the
    // loader.
    sources.spriteShaderFile = "shaders/Missing.shader";
    EXPECT_FALSE(WriteGameDataFolder(sources, AtlasStyle::kPictures, root.Path(), error));
    EXPECT_NE(std::string::npos, error.find("Missing.shader")) << error;
    // Listing the root shows that the failed write left nothing beside Data, such as a half-built
    // folder. The two checks after it look inside Data: the old file remains and no new mainData
    // has appeared.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(root.Path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"Data"}, entries);
    EXPECT_TRUE(IsFileCreated(root.File("Data/previous")));
    EXPECT_FALSE(IsFileCreated(root.File("Data/mainData")));
}

TEST(GameContentSources, SettingsDefineTheSeatAndExampleAxesAndTheGameLayers)
{
    const GameContentSources* sources = RepositoryContent();
    ASSERT_TRUE(sources);
    const NamesTable& names = sources->names;
    // A name missing from the table becomes a visible placeholder, so the comparison below fails
    // with readable text instead of following a null pointer.
    const auto text = [&](const char* member) {
        const NamesTable::Member* found = names.Find("Axes", member);
        return found ? found->text : std::string("<missing>");
    };
    // Builds the axis names in the order the settings must list them: five for each of four seats,
    // then the four example axes. A seat's name is prefix, seat number from 0, then suffix.
    std::vector<std::string> expected;
    for (int seat = 0; seat < 4; ++seat)
        for (const char* suffix : {"AttackSuffix", "MoveXSuffix", "MoveYSuffix", "AimXSuffix", "AimYSuffix"})
            expected.push_back(text("SeatPrefix") + std::to_string(seat) + text(suffix));
    for (const char* example : {"ExampleHorizontal", "ExampleVertical", "ExampleJump", "ExampleRun"})
        expected.push_back(text(example));
    std::vector<std::string> written;
    const std::string& input = sources->settings.inputManager;
    for (size_t at = input.find("\"m_Name\": \""); at != std::string::npos; at = input.find("\"m_Name\": \"", at + 1))
    {
        // 11 is the length of the marker searched for, from its first quote to the one that opens
        // the value, so start is the name's first character and the next quote ends it.
        const size_t start = at + 11;
        written.push_back(input.substr(start, input.find('"', start) - start));
    }
    EXPECT_EQ(expected, written);
    // 4 * 5 + 4 = 24 names. The comparison above would still pass if two entries of the names
    // table gave the same axis name; the set shows that they are distinct.
    EXPECT_EQ(24u, std::set<std::string>(written.begin(), written.end()).size());

    for (int layer : {8, 12, 13, 14, 15, 19, 24, 28})
        EXPECT_NE(std::string::npos,
                  sources->settings.tagManager.find("\"User Layer " + std::to_string(layer) + "\": \"" +
                                                    [&] {
                                                        for (const auto& [member, value] : names.GetFamily("Layers"))
                                                            if (value.text == std::to_string(layer))
                                                                return member;
                                                        return std::string("<none>");
                                                    }() + "\""))
            << layer;
}

// An atlas's name is a string constant of the frames class: C#'s other line breaks stay escapes
// in it, as they do in every text the content build writes into code.
TEST(GameContentSources, AnAtlasNameStaysOneConstantOfTheFramesClass)
{
    ContentCopy copy;
    // The doubled backslash puts a JSON escape into the file, so the loader sees the real U+2028
    // character in the name.
    ASSERT_NE(0, copy.Replace("atlases/choice.json", "\"name\": \"choice\"", "\"name\": \"choice\\u2028x\""));
    GameContentSources sources;
    std::string error;
    ASSERT_TRUE(LoadGameContentSources(copy.Path(), sources, error)) << error;
    const std::string source = WriteAtlasFramesSource(sources);
    // Here the doubled backslash stands for the six characters of the escape itself: the writer
    // has to turn the loaded character back into an escape.
    EXPECT_NE(source.find("new Atlas(\"choice\\u2028x\""), std::string::npos) << source;
    // The counts agree only if each C# line break in the source comes from a newline. A raw U+2028
    // would raise the right side alone.
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), CSharpLineBreaks(source));
}

// The data build as the build runs it, with the game's assemblies (in a process of its own, the
// managed runtime starting once a process): the table must be the one the game's rules were
// built from, and every number a scene or prefab hands a script one a rule holds, as the game
// keeps it. A refused build writes nothing.
TEST(GameContentSources, ScriptValuesAreHeldToTheRulesTheGameWasBuiltWith)
{
    struct Case
    {
        const char* file;
        const char* from;
        const char* to;
        const char* message;  // after "<file> line <n>: "; empty when the data builds
    };
    // The first case changes the rules file, so it disagrees with the range held by the compiled
    // class; the later ones change values in prefabs and scenes. Whole numbers are judged by value
    // and not by spelling: 1e2 and 5.0 pass as counts, while 1.5 is refused.
    const Case cases[] = {
        {"scene-rules.json", "\"EndlessWaves\"], \"min\": 0, \"max\": 30,", "\"EndlessWaves\"], \"min\": 0, \"max\": 3000,",
         "the rule \"WaveRunner.pause\" gives 0 to 3000, and the SceneRules class of VemtaGame.dll 0 to 30"},
        {"prefabs/pool-00-chaser.json", "{\"enemyType\": 0,", "{\"enemyType\": 0, \"brainMode\": 7,",
         "\"brainMode\" of EnemyController is 7, outside 0 to 2"},
        {"prefabs/avatar-blue.json", "\"moveSpeed\": 2.5}", "\"moveSpeed\": 2.5, \"turnGain\": 0.08}",
         "\"turnGain\" of HeadingFollower is a number no rule holds"},
        {"prefabs/pool-00-chaser.json", "\"maxHealth\": 30,", "\"maxHealth\": 1.5,",
         "\"maxHealth\" of Health is 1.5, not a whole number"},
        {"scenes/level1.json", "[{\"countA\": 3}, {\"countA\": 5}]", "[{\"countA\": 1e2}, {\"countA\": 5.0}]", ""},
        // What a level may give its scripts: a start at the second wave, the level an exit leads
        // on to, a marker's colour (a tint, whatever its channels hold).
        {"scenes/level1.json", "[{\"countA\": 3}, {\"countA\": 5}]}", "[{\"countA\": 3}, {\"countA\": 5}], \"firstWave\": 1}",
         ""},
        {"scenes/level1.json", "{\"script\": \"LevelReadyPoster\"}",
         "{\"script\": \"LevelReadyPoster\"}, {\"script\": \"ExitZone\", \"fields\": {\"finishValue\": 3}}, "
         "{\"script\": \"GizmoBox\", \"fields\": {\"colour\": {\"r\": 1, \"g\": 0.5, \"b\": 0, \"a\": 2}}}",
         ""},
        // A member a point does not have, named in the level's own scene file.
        {"scenes/level1.json", "{\"x\": 0, \"y\": 0, \"z\": -5}]", "{\"x\": 0, \"y\": 0, \"z\": -5, \"w\": 9999}]",
         "\"points\" of NotifierTable has no member \"w\" (x, y, z)"},
        // A drop point that drops nothing, or too late for the level's end.
        {"prefabs/pool-00-chaser.json", "{\"kinds\": [0],", "{\"kinds\": [],",
         "a drop point's \"kinds\" name at least one drop"},
        {"prefabs/pool-00-chaser.json", "\"delay\": 0.3,", "\"delay\": 6,",
         "\"delay\" of DropPoint is 6, outside 0 to 5"},
    };
    for (const Case& c : cases)
    {
        ContentCopy copy;
        const int line = copy.Replace(c.file, c.from, c.to);
        ASSERT_NE(0, line) << c.file << " has no " << c.from;
        // An empty message marks a case that must build, so the flag passed here is true just for
        // the cases that expect a refusal. The helper itself checks the exit code and whether a
        // data folder appeared.
        const std::string error = BuildWithGameAssemblies(copy, *c.message != 0, c.to);
        if (*c.message == 0)
            continue;
        // No line offset is needed in this table: each fault is reported on the line where the
        // replaced text began.
        const std::string where = copy.Path() + "/" + c.file + " line " + std::to_string(line) + ": ";
        EXPECT_EQ(0u, error.find(where)) << "expected " << where << "... got " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << "expected ..." << c.message << " got " << error;
    }
}
