/*
 * Tests the clip loader by feeding it small variations of one good clip. Replaced edits the text
 * of kGoodClip, ClipFolder writes it to a temporary content folder and loads it, and the tests
 * then check either the start and wording of the error or the curves of the loaded clip, parsed
 * back as JSON. The last test instead looks at the clips of the repository's own content.
 */
#include "Tools/GameContent/GameClips.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"
#include "Tools/SerializedFileWriter/JsonValue.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// The table is read once, on the first call, and names is declared first because the lambda fills
// it. The expectation runs at each call, so a table that failed to load is reported in each test
// that uses it, not just the first.
const NamesTable& RepositoryNames()
{
    static NamesTable names;
    static const bool loaded = [] {
        std::string text, error;
        return ReadFileToString(text, RepositoryContentFolder() + "/names.json") &&
               names.Load("names.json", text, error);
    }();
    EXPECT_TRUE(loaded);
    return names;
}

// A content folder holding nothing but clip files.
class ClipFolder
{
public:
    // The clips folder is made here because opening a file for writing in Write does not create
    // missing folders.
    ClipFolder() : m_Folder("vemta-game-clips") { CreateDirectory(m_Folder.File("clips")); }
    std::string Path() const { return m_Folder.Path(); }
    // Returns the full path, which the tests expect at the start of the loader's messages.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string file = m_Folder.File("clips/" + name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    bool Load(std::vector<GameClipSource>& clips, std::string& error) const
    {
        return LoadGameClips(Path(), RepositoryNames(), clips, error);
    }

private:
    TempFolder m_Folder;
};

const char kGoodClip[] = "{\n"
                         "  \"clip\": \"Walk\",\n"
                         "  \"name\": \"Walk\",\n"
                         "  \"wrap\": \"Loop\",\n"
                         "  \"curves\": [\n"
                         "    {\"path\": \"\", \"rotation\": [[0, 0, 0, 0], [0.5, 0, 90, 0]]}\n"
                         "  ]\n"
                         "}\n";

// Replaces the first match only. A text that is not found fails the test, since the clip would
// otherwise be loaded unchanged and the case would prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The first key of the clip's first curve of the kind ("m_RotationCurves", ...), parsed back.
const JsonValue* FirstCurveKeys(const GameClipSource& clip, const char* kind, JsonValue& document)
{
    std::string error;
    // The clip's fields are a list of members without braces, so they are wrapped to make a
    // document. The pointer returned points into the caller's document, which must outlive it.
    if (!ParseJson("{" + clip.fields + "}", document, error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    const JsonValue* curves = document.Find(kind);
    if (curves == nullptr || curves->GetElements().empty())
        return nullptr;
    return curves->GetElements()[0].Find("curve")->Find("m_Curve");
}

double Component(const JsonValue& key, const char* field, const char* axis)
{
    return key.Find(field)->Find(axis)->GetDouble();
}
} // namespace

TEST(GameClips, BadClipFilesStopTheBuildNamingTheFileAndLine)
{
    struct Case
    {
        const char* from;
        const char* to;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"\"Walk\",\n  \"name\"", "\"Strut\",\n  \"name\"", 2, "\"Strut\" is not defined in names.json"},
        {"\"name\": \"Walk\"", "\"name\": \"Strut\"", 3, "\"Strut\" is not defined in names.json"},
        {"\"clip\": \"Walk\"", "\"clip\": \"Glow\"", 2, "\"Glow\" is a member of Objects, not of Clips"},
        {"\"Loop\"", "\"Forever\"", 4, "\"wrap\" is Default, Once, Loop, PingPong or ClampForever"},
        {"[0.5, 0, 90, 0]", "[0, 0, 90, 0]", 6, "key times rise from 0"},
        {"[0.5, 0, 90, 0]", "[0.5, 0, 90]", 6, "a key is [time, x, y, z], four finite numbers"},
        {"\"path\": \"\"", "\"path\": \"Spine//Chest\"", 6, "a curve gives the \"path\""},
        {"\"rotation\"", "\"spin\"", 6, "a curve has \"rotation\", \"position\" or \"scale\" keys"},
        {"90, 0]]}", "90, 0]]},\n    {\"path\": \"\", \"rotation\": [[0, 0, 0, 0]]}", 7,
         "a second rotation curve for \"\""},
        {"[\n    {\"path\": \"\", \"rotation\": [[0, 0, 0, 0], [0.5, 0, 90, 0]]}\n  ]", "[]", 1,
         "a list of \"curves\""},
    };
    for (const Case& c : cases)
    {
        ClipFolder folder;
        const std::string file = folder.Write("walk.json", Replaced(kGoodClip, c.from, c.to));
        std::vector<GameClipSource> clips;
        std::string error;
        EXPECT_FALSE(folder.Load(clips, error)) << c.to;
        const std::string where = file + " line " + std::to_string(c.line) + ": ";
        // A position of 0 means that the message starts with the file and line; the reason may
        // stand anywhere in it.
        EXPECT_EQ(0u, error.find(where)) << "expected " << where << "... got " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << "expected ..." << c.message << " got " << error;
    }

    ClipFolder twice;
    twice.Write("a.json", kGoodClip);
    const std::string second = twice.Write("b.json", kGoodClip);
    std::vector<GameClipSource> clips;
    std::string error;
    EXPECT_FALSE(twice.Load(clips, error));
    // The error must fall on b.json and name a.json as the earlier definition, so the test relies
    // on the files being taken in name order.
    EXPECT_EQ(0u, error.find(second + " line 2: ")) << error;
    EXPECT_NE(std::string::npos, error.find("a.json already defines the clip Walk")) << error;

    ClipFolder broken;
    const std::string file = broken.Write("walk.json", Replaced(kGoodClip, "\"Loop\",", "\"Loop\""));
    EXPECT_FALSE(broken.Load(clips, error));
    EXPECT_EQ(0u, error.find(file + " line 5")) << error;
}

// A rotation key more than half a turn from the one before it turns the short way round, as any
// interpolation between two rotations does: the quaternion is taken on the near side.
TEST(GameClips, RotationKeysAreQuaternionsOnTheNearSideOfTheirNeighbours)
{
    ClipFolder folder;
    folder.Write("turn.json", Replaced(kGoodClip, "[0.5, 0, 90, 0]", "[0.5, 0, 90, 0], [1, 0, 350, 0]"));
    std::vector<GameClipSource> clips;
    std::string error;
    ASSERT_TRUE(folder.Load(clips, error)) << error;
    ASSERT_EQ(1u, clips.size());
    // The file is turn.json, so these names come from the clip's member Walk and not from the
    // file's name.
    EXPECT_EQ("clips/walk", clips[0].resourceName);
    EXPECT_EQ("walk", clips[0].clipName);
    EXPECT_EQ(2, clips[0].wrapMode);
    EXPECT_FLOAT_EQ(1.0f, clips[0].length);
    JsonValue document;
    const JsonValue* keys = FirstCurveKeys(clips[0], "m_RotationCurves", document);
    ASSERT_TRUE(keys && keys->GetElements().size() == 3);
    // A turn of 90 degrees about y is (0, sin 45, 0, cos 45), so y and w are equal.
    const double half = 0.70710678;
    EXPECT_NEAR(half, Component(keys->GetElements()[1], "value", "y"), 1e-6);
    EXPECT_NEAR(half, Component(keys->GetElements()[1], "value", "w"), 1e-6);
    // 350 degrees about y is (0, sin 175, 0, cos 175), whose w is negative beside the 90 degree
    // key: the written key is its opposite, the same rotation reached by turning back 100 degrees.
    EXPECT_NEAR(-0.08715574, Component(keys->GetElements()[2], "value", "y"), 1e-6);
    EXPECT_NEAR(0.99619470, Component(keys->GetElements()[2], "value", "w"), 1e-6);
}

// Between keys a curve keeps the slope of its neighbours; a looping clip that comes back to its
// first pose carries the slope across the join instead of stopping at each end.
TEST(GameClips, SlopesFollowTheNeighboursAndCrossTheJoinOfALoop)
{
    // The slope at a key is the rise between its neighbours over the time between them. The middle
    // key gives (-1 - 1) / (0.75 - 0.25) = -4, and the key at 0.25, between two zeros, gives 0.
    // Across the join of a loop the neighbours are -1 and 1, half a second apart, which gives 4.
    const std::string bob =
        Replaced(kGoodClip, "\"rotation\": [[0, 0, 0, 0], [0.5, 0, 90, 0]]",
                 "\"position\": [[0, 0, 0, 0], [0.25, 0, 1, 0], [0.5, 0, 0, 0], [0.75, 0, -1, 0], [1, 0, 0, 0]]");
    struct Case
    {
        const char* wrap;
        double endSlope;
    };
    const Case cases[] = {{"Loop", 4.0}, {"Once", 0.0}};
    for (const Case& c : cases)
    {
        ClipFolder folder;
        folder.Write("bob.json", Replaced(bob, "\"Loop\"", std::string("\"") + c.wrap + "\""));
        std::vector<GameClipSource> clips;
        std::string error;
        ASSERT_TRUE(folder.Load(clips, error)) << error;
        JsonValue document;
        const JsonValue* keys = FirstCurveKeys(clips[0], "m_PositionCurves", document);
        ASSERT_TRUE(keys && keys->GetElements().size() == 5) << c.wrap;
        const std::vector<JsonValue>& list = keys->GetElements();
        EXPECT_DOUBLE_EQ(c.endSlope, Component(list.front(), "outSlope", "y")) << c.wrap;
        EXPECT_DOUBLE_EQ(c.endSlope, Component(list.back(), "inSlope", "y")) << c.wrap;
        EXPECT_DOUBLE_EQ(-4.0, Component(list[2], "inSlope", "y")) << c.wrap;
        EXPECT_DOUBLE_EQ(0.0, Component(list[1], "outSlope", "y")) << c.wrap;
    }
}

TEST(GameClips, EveryClipOfTheNamesTableHasItsFile)
{
    const GameContentSources* sources = RepositoryContent();
    ASSERT_TRUE(sources);
    const auto& members = sources->names.GetFamily("Clips");
    ASSERT_FALSE(members.empty());
    // Equal counts, together with the check below that each clip's member is in the table, show
    // that no member lacks a file as long as no two files define the same clip, which the loader
    // refuses.
    EXPECT_EQ(members.size(), sources->clips.size());
    for (const GameClipSource& clip : sources->clips)
    {
        EXPECT_EQ(1u, members.count(clip.member)) << clip.file;
        EXPECT_FALSE(clip.clipName.empty()) << clip.file;
    }
}
