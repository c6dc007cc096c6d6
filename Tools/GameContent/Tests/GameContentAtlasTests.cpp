/*
 * Checks the atlases, fonts, shader and sounds of the game data at two levels. Two tests work on
 * the described content alone: they compare the frame tables with the lists below and paint an
 * atlas in memory. The others use the WrittenGameData fixture, which writes one debug data folder,
 * reads its assets back and keeps the outcome in static members shared by its tests. Each of those
 * tests asserts s_Written first, so a failed write shows its own error instead of a missing
 * texture or clip.
 */
#include "Tools/GameContent/AtlasPainter.h"
#include "Tools/GameContent/GameDataBuild.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Tools/GameContent/Tests/GameContentTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
struct ExpectedFrame
{
    int index, x, y, width, height;
};

// The rectangles the match and menu screens store into their frame tables.
// index, x, y, width, height
const ExpectedFrame kMatchFrames[] = {
    {1, 0, 639, 128, 128}, {2, 0, 0, 255, 255}, {3, 514, 3, 124, 124}, {4, 514, 130, 124, 124},
    {15, 0, 256, 512, 128}, {16, 0, 384, 512, 128}, {17, 896, 255, 128, 128}, {18, 511, 256, 128, 128},
    {19, 768, 255, 128, 128}, {20, 640, 255, 128, 128}, {21, 896, 384, 128, 128}, {22, 511, 383, 128, 128},
    {23, 768, 384, 128, 128}, {24, 640, 385, 128, 128}, {25, 896, 512, 128, 128}, {26, 511, 512, 128, 128},
    {27, 768, 512, 128, 128}, {28, 640, 512, 128, 128}, {29, 767, 0, 128, 128}, {30, 639, 0, 128, 128},
    {31, 895, 0, 128, 128}, {32, 895, 127, 128, 128}, {33, 767, 127, 128, 128}, {34, 639, 127, 128, 128},
    {35, 0, 511, 512, 128}, {36, 255, 0, 255, 255}, {37, 642, 640, 256, 120}, {38, 387, 640, 256, 120},
    {39, 128, 640, 256, 120}, {40, 640, 768, 256, 128}, {41, 384, 768, 256, 128}, {42, 387, 773, 256, 120},
    {43, 0, 896, 128, 128}, {44, 11, 768, 128, 128}, {45, 0, 770, 128, 128}, {46, 256, 768, 128, 128},
    {47, 256, 896, 128, 128}, {48, 384, 896, 128, 128}, {49, 642, 773, 256, 120}, {50, 0, 1, 128, 128},
    {51, 130, 0, 128, 128}, {52, 768, 0, 256, 256}, {53, 768, 256, 256, 256}, {54, 768, 512, 256, 256},
    {55, 768, 768, 256, 256}, {56, 512, 768, 256, 256}, {57, 0, 640, 384, 384}, {58, 769, 769, 258, 254},
    {59, 513, 895, 128, 128}, {60, 10, 916, 325, 96}, {61, 10, 788, 325, 96}, {62, 174, 321, 28, 16},
    {63, 0, 648, 140, 376}, {64, 0, 260, 140, 380}, {65, 394, 396, 628, 628}, {66, 33, 676, 216, 78},
    {67, 33, 573, 216, 88}, {68, 439, 8, 379, 379}, {69, 3, 384, 368, 159}, {70, 23, 18, 108, 354},
    {71, 162, 18, 108, 354}, {72, 307, 8, 108, 364}, {73, 980, 244, 20, 129}, {74, 845, 132, 72, 56},
};
// An index absent from these lists must be empty in the content's table, as 0 and 5 to 14 are for
// the match screen. A frame added to the content therefore needs a row here too.
const ExpectedFrame kMenuFrames[] = {
    {0, 10, 370, 280, 280}, {1, 296, 568, 96, 96}, {2, 1000, 804, 1024, 128}, {3, 1024, 256, 211, 47},
    {4, 1024, 768, 1024, 768}, {5, 1626, 35, 183, 183}, {6, 1809, 35, 183, 183}, {7, 1809, 218, 183, 183},
    {8, 1626, 218, 183, 183}, {9, 1804, 406, 190, 183}, {10, 0, 0, 1, 1}, {11, 0, 768, 256, 256},
    {12, 435, 768, 256, 256}, {13, 695, 768, 256, 256}, {14, 435, 1016, 256, 256}, {15, 691, 1021, 256, 256},
    {16, 511, 0, 512, 512}, {17, 0, 1326, 709, 709}, {18, 1085, 607, 548, 122}, {19, 1319, 44, 133, 133},
    {20, 1449, 44, 133, 133}, {21, 1449, 173, 133, 133}, {22, 1319, 173, 133, 133}, {23, 1445, 306, 140, 133},
    {24, 896, 1410, 96, 378}, {25, 768, 1410, 96, 378}, {26, 438, 20, 382, 128}, {27, 438, 173, 382, 128},
    {28, 438, 324, 382, 128}, {29, 438, 478, 382, 128}, {30, 438, 628, 382, 128}, {31, 3, 3, 434, 517},
    {32, 841, 68, 38, 38}, {33, 841, 19, 38, 38}, {34, 888, 68, 38, 38}, {35, 888, 19, 38, 38},
    {36, 438, 780, 382, 128}, {37, 951, 16, 42, 42}, {38, 951, 71, 42, 42}, {39, 951, 128, 42, 42},
    {40, 824, 214, 189, 65}, {41, 32, 506, 96, 47}, {42, 492, 4, 540, 540}, {43, 28, 526, 382, 128},
};

const AtlasDescription* AtlasNamed(const GameContentSources& sources, const std::string& name)
{
    for (const AtlasDescription& atlas : sources.atlases)
        if (atlas.name == name)
            return &atlas;
    return nullptr;
}

// An atlas can show frames of both tables, as match-front does, so the indices are filtered by
// table. An unknown atlas gives an empty set.
std::set<int> EntriesShown(const GameContentSources& sources, const std::string& atlas, int table)
{
    std::set<int> entries;
    if (const AtlasDescription* found = AtlasNamed(sources, atlas))
        for (const AtlasFrame* frame : FramesShownBy(*found, sources.frames))
            if (frame->table == table)
                entries.insert(frame->index);
    return entries;
}

// Four bytes a pixel, row after row. Nothing checks x and y, so callers must clip rectangles that
// reach past the image.
const std::uint8_t* PixelAt(const RGBAImageData& image, int x, int y)
{
    return &image.pixels[(std::size_t(y) * image.width + x) * 4];
}

bool HasColour(const RGBAImageData& image, int x, int y, const std::uint8_t rgba[4])
{
    return std::equal(rgba, rgba + 4, PixelAt(image, x, y));
}
// The glyph records the text layer keeps: 256 entries by code, from the description's character
// lines, and the four values of its common line.
struct DescribedFont
{
    // The seven columns follow the order of kKeys in ReadDescription: x, y, width, height,
    // xoffset, yoffset, xadvance. A glyph that was never described stays all zero, and its zero
    // width is how the overlap test knows to skip it.
    int glyphs[256][7] = {};
    int common[4] = {};
    int described = 0;
};

// "width=12" gives 12 and "xoffset=-1" gives -1; a token without an equals sign, or with no number
// after it, gives 0.
int ValueOf(const std::string& token)
{
    const size_t equals = token.find('=');
    return equals == std::string::npos ? 0 : std::atoi(token.c_str() + equals + 1);
}

DescribedFont ReadDescription(const std::string& text)
{
    static const char* const kKeys[7] = {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance"};
    DescribedFont font;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;)
            tokens.push_back(token);
        // The four values are taken by position, not by key. The font test compares the third and
        // fourth with the atlas's width and height.
        if (tokens.size() >= 5 && tokens[0] == "common")
            for (int i = 0; i < 4; ++i)
                font.common[i] = ValueOf(tokens[1 + i]);
        // The whole first word is compared, so a line that starts with "chars" is not taken for a
        // glyph.
        if (tokens.size() < 2 || tokens[0] != "char")
            continue;
        const int id = ValueOf(tokens[1]);
        EXPECT_TRUE(id > 0 && id < 256) << line;
        // The expectation above records a failure but does not stop the function, so this check is
        // what keeps the index inside the glyph array.
        if (id <= 0 || id >= 256)
            continue;
        ++font.described;
        // The token's text before the equals sign must match a key in full: "xoffset=3" is
        // compared as "xoffset", so it is not mistaken for "x".
        for (size_t t = 1; t < tokens.size(); ++t)
            for (int k = 0; k < 7; ++k)
                if (tokens[t].compare(0, tokens[t].find('='), kKeys[k]) == 0)
                    font.glyphs[id][k] = ValueOf(tokens[t]);
    }
    return font;
}
} // namespace

TEST(GameContentAtlases, FrameTablesHoldTheScreensRectanglesEachInsideItsAtlas)
{
    const GameContentSources* sources = RepositoryContent();
    ASSERT_TRUE(sources);
    const struct
    {
        int table;
        const ExpectedFrame* begin;
        const ExpectedFrame* end;
    } tables[] = {{kMatchFrameTable, std::begin(kMatchFrames), std::end(kMatchFrames)},
                  {kMenuFrameTable, std::begin(kMenuFrames), std::end(kMenuFrames)}};
    for (const auto& t : tables)
    {
        std::set<int> listed;
        for (const ExpectedFrame* e = t.begin; e != t.end; ++e)
        {
            listed.insert(e->index);
            const AtlasFrame* frame = sources->frames.entries[t.table][e->index];
            ASSERT_TRUE(frame) << FrameTableName(t.table) << " " << e->index;
            EXPECT_EQ(e->x, frame->x) << FrameTableName(t.table) << " " << e->index;
            EXPECT_EQ(e->y, frame->y) << FrameTableName(t.table) << " " << e->index;
            EXPECT_EQ(e->width, frame->width) << FrameTableName(t.table) << " " << e->index;
            EXPECT_EQ(e->height, frame->height) << FrameTableName(t.table) << " " << e->index;
        }
        // The slots that the lists do not name must be empty, so a stray frame in the content
        // fails here.
        for (int index = 0; index < kFrameTableSize; ++index)
            if (!listed.count(index))
                EXPECT_FALSE(sources->frames.entries[t.table][index]) << FrameTableName(t.table) << " " << index;
    }

    // Every picture lies inside each atlas that shows it, but for the one rectangle that reaches
    // past the back atlas's edge onto a clamped, transparent border.
    std::vector<std::string> overhanging;
    for (const AtlasDescription& atlas : sources->atlases)
        for (const AtlasFrame* frame : FramesShownBy(atlas, sources->frames))
        {
            if (frame->x + frame->width <= atlas.size && frame->y + frame->height <= atlas.size)
                continue;
            overhanging.push_back(atlas.name + " " + FrameTableName(frame->table) + " " + std::to_string(frame->index));
            EXPECT_TRUE(frame->clampedEdge);
        }
    // Match frame 58 starts at 769 and is 258 wide, so it ends at 1027 in an atlas of 1024. Its
    // height still fits: 769 + 254 = 1023. Comparing the whole list also fails if another frame
    // overhangs or this one no longer does.
    EXPECT_EQ(std::vector<std::string>{"match-back match 58"}, overhanging);

    // The batches' atlases and the pictures they must hold; the low-detail ones are half size.
    const struct
    {
        const char* atlas;
        int size;
        int table;
        std::set<int> entries;
    } holdings[] = {
        {"match-back", 1024, kMatchFrameTable, {2,  3,  4,  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                                   30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 47, 48, 58, 62}},
        {"match-front", 1024, kMatchFrameTable, {60, 61, 65, 66, 67, 68, 70, 71, 72, 73, 74}},
        {"match-front", 1024, kMenuFrameTable, {32, 33, 34, 35, 37, 38, 39}},
        {"choice", 2048, kMenuFrameTable, {12, 13, 14, 15}},
        {"front", 2048, kMenuFrameTable, {1, 2, 4, 18, 42}},
        {"front-back", 1024, kMenuFrameTable, {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43}},
    };
    for (const auto& h : holdings)
    {
        const AtlasDescription* atlas = AtlasNamed(*sources, h.atlas);
        ASSERT_TRUE(atlas) << h.atlas;
        EXPECT_EQ(h.size, atlas->size) << h.atlas;
        // The entries listed are a minimum: an atlas that shows further pictures still passes. An
        // atlas with pictures from both tables has a row for each.
        const std::set<int> shown = EntriesShown(*sources, h.atlas, h.table);
        for (int index : h.entries)
            EXPECT_TRUE(shown.count(index)) << h.atlas << " lacks " << FrameTableName(h.table) << " " << index;
    }
}

TEST(GameContentAtlases, OverlayPatchIsFlatAndTheOverhangSamplesATransparentEdge)
{
    const GameContentSources* sources = RepositoryContent();
    ASSERT_TRUE(sources);
    const AtlasDescription* back = AtlasNamed(*sources, "match-back");
    ASSERT_TRUE(back);
    // The atlas is painted at full and at half size. At half size the patch's top edge, 321, falls
    // at 160.5, between two pixel rows, so the patch must stay flat after FramePixels has settled
    // its edges on whole pixels.
    for (const int pixelSize : {back->size, back->size / 2})
    {
        const RGBAImageData image = PaintAtlas(*back, FramesShownBy(*back, sources->frames), pixelSize, AtlasStyle::kPictures);
        const AtlasFrame& patch = *sources->frames.entries[kMatchFrameTable][62];
        const PixelRect r = FramePixels(patch, back->size, pixelSize);
        // The patch's first pixel sets the colour for the rest. It must be opaque, and the
        // comparison covers alpha too, so the whole patch is.
        const std::uint8_t* first = PixelAt(image, r.x0, r.y0);
        EXPECT_EQ(255, first[3]);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                ASSERT_TRUE(HasColour(image, x, y, first)) << pixelSize << ": patch pixel " << x << ", " << y;
        // The frame covers columns 769 to 1026, and a clamped texture repeats column 1023 for the
        // last three. That column must therefore have zero alpha in the frame's rows, or its
        // colour would be smeared along the picture's edge.
        const AtlasFrame& stick = *sources->frames.entries[kMatchFrameTable][58];
        const PixelRect s = FramePixels(stick, back->size, pixelSize);
        for (int y = s.y0; y < std::min(s.y1, pixelSize); ++y)
            ASSERT_EQ(0, PixelAt(image, pixelSize - 1, y)[3]) << pixelSize << ": edge row " << y;
    }
}

// Writing the data is done once for the whole suite and shared through static members. The tests
// treat the first folder and the assets read from it as fixed; the second folder stays empty until
// the test that compares two builds writes to it.
class WrittenGameData : public ::testing::Test
{
protected:
    // Failures here are stored rather than raised: s_Written stays false, or is set back to false
    // when the written assets cannot be read, and each test reports s_Error. Without repository
    // content the function returns early, with s_Written false and no message.
    static void SetUpTestSuite()
    {
        s_First = new TempFolder("vemta-game-data");
        s_Second = new TempFolder("vemta-game-data");
        const GameContentSources* sources = RepositoryContent();
        if (sources == nullptr)
            return;
        std::string error;
        // The debug style is what EachDebugRectangleShowsItsIndexColourAtItsCentre relies on: it
        // looks for the colour DebugFrameColour gives each frame.
        s_Written = WriteGameDataFolder(*sources, AtlasStyle::kDebug, s_First->Path(), error);
        s_Error = error;
        // The textures and texts as the player would read them from the written file.
        if (s_Written && !ReadWrittenAssets(s_First->File("Data/sharedassets0.assets"), s_Assets))
        {
            s_Written = false;
            s_Error = "the written assets cannot be read back";
        }
    }
    static void TearDownTestSuite()
    {
        delete s_First;
        delete s_Second;
    }

    static TempFolder* s_First;
    static TempFolder* s_Second;
    static bool s_Written;
    static std::string s_Error;
    static WrittenAssets s_Assets;
};
TempFolder* WrittenGameData::s_First = nullptr;
TempFolder* WrittenGameData::s_Second = nullptr;
bool WrittenGameData::s_Written = false;
std::string WrittenGameData::s_Error;
WrittenAssets WrittenGameData::s_Assets;

TEST_F(WrittenGameData, TwoBuildsAreByteIdenticalAndLeaveNoPartialFolder)
{
    ASSERT_TRUE(s_Written) << s_Error;
    std::string error;
    ASSERT_TRUE(WriteGameDataFolder(*RepositoryContent(), AtlasStyle::kDebug, s_Second->Path(), error)) << error;
    for (const char* file : {"mainData", "sharedassets0.assets"})
    {
        std::string first, second;
        ASSERT_TRUE(ReadFileToString(first, s_First->File(std::string("Data/") + file))) << file;
        ASSERT_TRUE(ReadFileToString(second, s_Second->File(std::string("Data/") + file))) << file;
        // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print the contents
        // of both files when they differ.
        EXPECT_TRUE(first == second) << file << " differs between two builds";
    }
    // Data must be the sole entry left beside the build's output, so a working folder or temporary
    // file that the writer forgot fails here.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(s_First->Path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"Data"}, entries);
}

TEST_F(WrittenGameData, TheSpriteShaderParsesAndDrawsWithTheTransparentQueue)
{
    ASSERT_TRUE(s_Written) << s_Error;
    const GameContentSources* sources = RepositoryContent();
    // The shader is looked for first because operator[] on the next line would add an entry for a
    // missing name and hide the real cause.
    ASSERT_TRUE(s_Assets.shaderQueues.count(sources->spriteShaderName)) << sources->spriteShaderName;
    EXPECT_EQ(3000, s_Assets.shaderQueues[sources->spriteShaderName]);
}

TEST_F(WrittenGameData, EachDebugRectangleShowsItsIndexColourAtItsCentre)
{
    ASSERT_TRUE(s_Written) << s_Error;
    const GameContentSources* sources = RepositoryContent();
    WrittenAssets& assets = s_Assets;
    int checked = 0;
    for (const AtlasDescription& atlas : sources->atlases)
    {
        const std::vector<const AtlasFrame*> frames = FramesShownBy(atlas, sources->frames);
        // The low-detail atlas shows the same frames at half the size, so both textures are
        // checked against the one list, with coordinates scaled by pixelSize / atlas.size.
        std::vector<std::pair<std::string, int>> variants = {{atlas.name, atlas.size}};
        if (!atlas.lowDetailName.empty())
            variants.emplace_back(atlas.lowDetailName, atlas.size / 2);
        for (const auto& [name, pixelSize] : variants)
        {
            ASSERT_TRUE(assets.textures.count(name)) << name;
            const RGBAImageData& image = assets.textures[name];
            ASSERT_EQ(pixelSize, image.width) << name;
            for (const AtlasFrame* frame : frames)
            {
                // A smaller rectangle laid over this one's centre (the tables overlap in places)
                // shows there instead; then some other pixel of this rectangle must show its colour.
                const int cx = frame->x + frame->width / 2, cy = frame->y + frame->height / 2;
                const long long area = (long long)frame->width * frame->height;
                // Of two overlapping frames the smaller lies on top, and between equal areas the
                // one with the higher table and index. This has to agree with the order in which
                // the atlas is painted. Match frame 41 has its centre at (512, 832), inside frame
                // 42, whose 256 by 120 is less than 256 by 128: 41 counts as covered and has to
                // show elsewhere, such as in its first columns, left of 42.
                const bool covered = std::any_of(frames.begin(), frames.end(), [&](const AtlasFrame* other) {
                    const long long otherArea = (long long)other->width * other->height;
                    const bool above = otherArea < area ||
                                       (otherArea == area && std::make_pair(other->table, other->index) >
                                                                 std::make_pair(frame->table, frame->index));
                    return other != frame && above && cx >= other->x && cx < other->x + other->width &&
                           cy >= other->y && cy < other->y + other->height;
                });
                std::uint8_t colour[4];
                DebugFrameColour(frame->table, frame->index, colour);
                const PixelRect r = FramePixels(*frame, atlas.size, pixelSize);
                const std::string what = name + " " + FrameTableName(frame->table) + " " + std::to_string(frame->index);
                if (!covered)
                {
                    // Multiplying before dividing matters in whole numbers: at half size pixelSize
                    // / atlas.size alone would be 0. A centre at 512 in an atlas of 1024 maps to
                    // pixel 256.
                    EXPECT_TRUE(HasColour(image, cx * pixelSize / atlas.size, cy * pixelSize / atlas.size, colour)) << what;
                    ++checked;
                    continue;
                }
                bool shown = false;
                // The rectangle is clipped to the image because one frame reaches past its atlas's
                // edge and PixelAt does not check its coordinates.
                for (int y = r.y0; y < std::min(r.y1, pixelSize) && !shown; ++y)
                    for (int x = r.x0; x < std::min(r.x1, pixelSize) && !shown; ++x)
                        shown = HasColour(image, x, y, colour);
                EXPECT_TRUE(shown) << what << " is hidden everywhere";
            }
        }
    }
    // Covered frames are not counted, so this fails if the atlases lose their frames or if most
    // centres become covered and the exact check is seldom made.
    EXPECT_GT(checked, 150);

    // Colours are unique per table entry, so a picture on screen names its frame.
    std::set<std::vector<int>> colours;
    // Goes through the empty slots as well, so a frame added later already has a colour of its
    // own. The set drops repeats, and its size equals the number of slots only when no two share a
    // colour.
    for (int table = 0; table < kFrameTableKinds; ++table)
        for (int index = 0; index < kFrameTableSize; ++index)
        {
            std::uint8_t c[4];
            DebugFrameColour(table, index, c);
            colours.insert({c[0], c[1], c[2], c[3]});
        }
    EXPECT_EQ(std::size_t(kFrameTableKinds * kFrameTableSize), colours.size());
}

TEST_F(WrittenGameData, FontsDescribeEveryCaptionDigitMinusAndCapitalWithDisjointGlyphsInsideTheAtlas)
{
    ASSERT_TRUE(s_Written) << s_Error;
    const GameContentSources* sources = RepositoryContent();
    WrittenAssets& assets = s_Assets;
    ASSERT_EQ(2u, sources->fonts.size());
    // The digits, capitals and minus sign are needed whatever the captions say; the characters of
    // the texts in the names table and of the leave-match event are added to them. A new caption
    // with an undescribed character therefore fails this test.
    std::string needed = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const auto& [member, value] : sources->names.GetFamily("Texts"))
        needed += value.text;
    needed += sources->names.Find("Events", "LeaveMatchEvent")->text;
    for (const GameFontSource& font : sources->fonts)
    {
        const std::string base = font.resourceName.substr(font.resourceName.rfind('/') + 1);
        ASSERT_TRUE(assets.texts.count(base + sources->names.Find("Fonts", "DescriptionSuffix")->text)) << base;
        ASSERT_TRUE(assets.textures.count(base + "-font")) << base;
        const RGBAImageData& atlas = assets.textures[base + "-font"];
        const DescribedFont described =
            ReadDescription(assets.texts[base + sources->names.Find("Fonts", "DescriptionSuffix")->text]);
        EXPECT_EQ(95 + 96, described.described) << font.member;
        EXPECT_GT(described.common[0], 0) << font.member;
        const int width = described.common[2], height = described.common[3];
        EXPECT_EQ(atlas.width, width);
        EXPECT_EQ(atlas.height, height);
        std::set<int> codes;
        // Reading the characters as unsigned keeps codes above 127 positive, as both toupper and
        // the glyph index require. The capital of each letter is required beside the letter
        // itself.
        for (unsigned char c : needed)
        {
            codes.insert(c);
            codes.insert(std::toupper(c));
        }
        for (int code : codes)
        {
            const int* g = described.glyphs[code];
            // The advance is checked before the space is skipped: a space has nothing to draw but
            // must still move the pen.
            EXPECT_GT(g[6], 0) << font.member << " advance of " << code;
            if (code == ' ')
                continue;
            ASSERT_GT(g[2], 0) << font.member << " has no glyph for " << code;
            EXPECT_TRUE(g[0] >= 0 && g[1] >= 0 && g[0] + g[2] <= width && g[1] + g[3] <= height) << code;
            bool inked = false;
            // One pixel with some alpha is enough, and the search ends at the first. A glyph with
            // a rectangle but nothing drawn in it fails.
            for (int y = g[1]; y < g[1] + g[3] && !inked; ++y)
                for (int x = g[0]; x < g[0] + g[2] && !inked; ++x)
                    inked = atlas.pixels[(std::size_t(y) * width + x) * 4 + 3] > 0;
            EXPECT_TRUE(inked) << font.member << " glyph " << code << " is blank";
        }
        // Starting b after a visits each pair once and never compares a glyph with itself.
        for (int a = 0; a < 256; ++a)
            for (int b = a + 1; b < 256; ++b)
            {
                const int* p = described.glyphs[a];
                const int* q = described.glyphs[b];
                if (p[2] == 0 || q[2] == 0)
                    continue;
                // Two rectangles are apart when one ends at or before the other's start on either
                // axis. Touching is allowed: a glyph at x 10 with width 8 ends at 18, where the
                // next may begin.
                const bool apart = p[0] + p[2] <= q[0] || q[0] + q[2] <= p[0] || p[1] + p[3] <= q[1] || q[1] + q[3] <= p[1];
                EXPECT_TRUE(apart) << font.member << " glyphs " << a << " and " << b << " overlap";
            }
    }
}

TEST_F(WrittenGameData, EverySoundPathIsATwoDimensionalWavClipOfItsRenderedSamples)
{
    ASSERT_TRUE(s_Written) << s_Error;
    const GameContentSources* sources = RepositoryContent();
    std::string mainData;
    ASSERT_TRUE(ReadFileToString(mainData, s_First->File("Data/mainData")));
    for (const GameSoundSource& sound : sources->sounds)
    {
        // The clip is named after the last part of its path. A path without a slash is kept whole,
        // since npos + 1 wraps to 0.
        const std::string name = sound.resourceName.substr(sound.resourceName.rfind('/') + 1);
        // Two paths may end in the same name, so the clips of that name are searched for the one
        // whose bytes equal this sound's rendered file.
        const auto [first, end] = s_Assets.clips.equal_range(name);
        const auto clip = std::find_if(first, end, [&](const auto& c) { return c.second.bytes == sound.wav; });
        ASSERT_TRUE(clip != end) << sound.member << " has no clip " << name << " of its samples";
        EXPECT_EQ(int(AudioKit::kSoundTypeWAV), clip->second.type) << sound.member;
        EXPECT_FALSE(clip->second.is3D) << sound.member << ": the channels sit on the root, so clips are 2D";
        // The resource path is looked for as plain bytes in mainData, without parsing the file, so
        // this shows that the path is present but not which object it leads to.
        EXPECT_NE(std::string::npos, mainData.find(sound.resourceName)) << sound.member << " is not a resource";
    }
}
