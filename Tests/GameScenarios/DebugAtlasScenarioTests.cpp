// The debug atlases drawn through the game's sprite batches (data/game-debug-atlas, whose first
// scene plays the DebugAtlasScenario script): every rectangle of both frame tables is drawn from
// each atlas material as a small sprite of a grid, and the script logs each sprite's centre. The
// frame read back on each GL device shows, at the centre of every rectangle an atlas holds, the
// flat colour the debug atlas gives that rectangle's index (a rectangle whose centre lies under a
// smaller one of the same atlas shows that one there, and is left out). The player draws into a
// 16-bit surface, so colours are compared at its depth (five bits of red and blue, six of green),
// within one step, since the surface may round or dither where the comparison rounds.
// The two devices draw the grid alike, to one step of the surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tools/GameContent/AtlasPainter.h"
#include "Tools/GameContent/GameContentSources.h"

namespace
{
const int kShotFrame = 20;
const int kShownFrames = 40;  // as long as the script keeps the grid
// One step of the 16-bit surface's red and blue: where a printed digit's edge is filtered into a
// sprite's pixel, the two devices may round it to neighbouring steps.
const int kDeviceTolerance = 8;
const char* const kScreen = "768x1024";  // upright; the game's data is landscape, 1024 x 768
const int kLandscapeHeight = 768;

struct LoggedSprite
{
    std::string material;
    int table = 0;
    int index = 0;
    int x = 0, y = 0;  // landscape screen pixels from the top-left corner
};

struct ScenarioRun
{
    PlayerRun run;
    DecodedPNG frame;
    std::vector<LoggedSprite> sprites;
    int firstFrame = -1;
};

ScenarioRun Play(const std::string& api, const std::string& folder)
{
    ScenarioRun played;
    const std::string shot = folder + "/atlas-gles" + api + ".png";
    played.run = RunPlayer({"--data", BuildFolder() + "/data/game-debug-atlas", "--headless", "--fixed-clock", "--gles",
                            api, "--screen", kScreen, "--frames", std::to_string(kShotFrame + kShownFrames + 10), "--screenshot",
                            std::to_string(kShotFrame) + ":" + shot});
    played.frame = DecodePNGFile(shot);
    std::istringstream lines(played.run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string a, b, table, at;
        LoggedSprite sprite;
        if (line.rfind("Atlas sprite ", 0) == 0 && (words >> a >> b >> sprite.material >> table >> sprite.index >> at >>
                                                    sprite.x >> sprite.y))
        {
            sprite.table = table == "menu" ? kMenuFrameTable : kMatchFrameTable;
            played.sprites.push_back(sprite);
        }
        const std::string drawn = "Atlas sprites drawn from frame ";
        if (line.rfind(drawn, 0) == 0)
            played.firstFrame = std::stoi(line.substr(drawn.size()));
    }
    return played;
}

// Whether a smaller rectangle of the same atlas (or an equal one later in the tables) lies over
// the frame's centre: the atlas shows that one there.
bool CentreCovered(const AtlasFrame& frame, const std::vector<const AtlasFrame*>& frames)
{
    const int cx = frame.x + frame.width / 2, cy = frame.y + frame.height / 2;
    const long long area = (long long)frame.width * frame.height;
    return std::any_of(frames.begin(), frames.end(), [&](const AtlasFrame* other) {
        const long long otherArea = (long long)other->width * other->height;
        const bool above = otherArea < area || (otherArea == area && std::make_pair(other->table, other->index) >
                                                                         std::make_pair(frame.table, frame.index));
        return other != &frame && above && cx >= other->x && cx < other->x + other->width && cy >= other->y &&
               cy < other->y + other->height;
    });
}

int AtDepth(int channel, int bits)
{
    const int levels = (1 << bits) - 1;
    return (channel * levels + 127) / 255;
}

struct Expected
{
    std::uint8_t rgba[4];
    std::string what;
};

// The sprites whose centre must show their rectangle's colour, with that colour.
std::map<const LoggedSprite*, Expected> ExpectedColours(const std::vector<LoggedSprite>& sprites)
{
    static const bool registered = [] {
        RegisterEngineClassTable();
        Object::InitializeClassRegistry();
        return true;
    }();
    (void)registered;
    GameContentSources sources;
    std::string error;
    std::map<const LoggedSprite*, Expected> expected;
    EXPECT_TRUE(LoadGameContentSources(std::string(VEMTA_SOURCE_ROOT) + "/Data/Game", sources, error)) << error;
    for (const AtlasDescription& atlas : sources.atlases)
    {
        const std::vector<const AtlasFrame*> frames = FramesShownBy(atlas, sources.frames);
        for (const std::string& member : {atlas.material, atlas.lowDetailMaterial})
        {
            const NamesTable::Member* material = member.empty() ? nullptr : sources.names.Find("Materials", member);
            if (material == nullptr)
                continue;
            for (const AtlasFrame* frame : frames)
            {
                if (CentreCovered(*frame, frames))
                    continue;
                const auto sprite = std::find_if(sprites.begin(), sprites.end(), [&](const LoggedSprite& s) {
                    return s.material == material->text && s.table == frame->table && s.index == frame->index;
                });
                EXPECT_NE(sprite, sprites.end()) << material->text << " " << FrameTableName(frame->table) << " "
                                                 << frame->index << " was not drawn";
                if (sprite == sprites.end())
                    continue;
                Expected& colour = expected[&*sprite];
                DebugFrameColour(frame->table, frame->index, colour.rgba);
                colour.what = material->text + " " + FrameTableName(frame->table) + " " + std::to_string(frame->index);
            }
        }
    }
    return expected;
}

void ExpectIndexColours(const ScenarioRun& played)
{
    ASSERT_EQ(played.run.exitCode, 0) << played.run.output << played.run.errors;
    EXPECT_EQ(played.run.output.find("Exception"), std::string::npos) << played.run.output;
    EXPECT_NE(played.run.output.find("1 passed, 0 failed"), std::string::npos) << played.run.output;
    ASSERT_TRUE(played.frame.ok);
    ASSERT_GE(played.firstFrame, 0) << played.run.output;
    ASSERT_TRUE(played.firstFrame < kShotFrame && kShotFrame < played.firstFrame + kShownFrames)
        << "the grid is shown from frame " << played.firstFrame;
    const std::map<const LoggedSprite*, Expected> expected = ExpectedColours(played.sprites);
    EXPECT_GT(expected.size(), 150u) << "rectangles checked";
    for (const auto& [sprite, colour] : expected)
    {
        // The landscape picture is turned into the upright surface.
        const int column = kLandscapeHeight - 1 - sprite->y, row = sprite->x;
        ASSERT_TRUE(column >= 0 && column < played.frame.width && row >= 0 && row < played.frame.height) << colour.what;
        const std::uint8_t* pixel = played.frame.Pixel(column, row);
        const int bits[3] = {5, 6, 5};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(AtDepth(pixel[c], bits[c]), AtDepth(colour.rgba[c], bits[c]), 1)
                << colour.what << " channel " << c << " at " << sprite->x << ", " << sprite->y << ": "
                << int(pixel[c]) << " for " << int(colour.rgba[c]);
    }
}

TEST(DebugAtlasScenario, DrawsEachRectangleInItsIndexColourOnDevice1)
{
    TempFolder folder;
    ExpectIndexColours(Play("1", folder.Path()));
}

TEST(DebugAtlasScenario, DrawsEachRectangleInItsIndexColourOnDevice2)
{
    TempFolder folder;
    const ScenarioRun played = Play("2", folder.Path());
    ExpectIndexColours(played);
    const ScenarioRun other = Play("1", folder.Path());
    ASSERT_TRUE(other.frame.ok);
    EXPECT_EQ(PixelsApart(played.frame, other.frame, kDeviceTolerance), 0) << "pixels apart between the devices";
}
}  // namespace
