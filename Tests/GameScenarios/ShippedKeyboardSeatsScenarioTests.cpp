// Three and four players at one keyboard on the shipped game (build/data/game: its own scenes,
// prefabs and seats, no test script), played headless at 512 x 384 on the fixed clock as a desktop
// player (platform 2, where every seat gets a keyboard control), from the title by the scripted
// input of Data/Tests/ShippedKeyboardSeats/<three|four>.txt (written by make-inputs.py beside them).
// The players sit in the corners, each corner taking a colour of its own (top right Red, top left
// Blue, bottom left Green, bottom right Gold; three players leave the bottom right empty). Once the
// avatars stand on level 1's arena, and before the first chasers reach them, the input holds one
// key at a time:
//
// - W A S D walk the top-left seat's avatar, and keypad 8 4 5 6 the top-right seat's, the way the
//   key points on the screen; no other avatar moves, so no key walks two seats;
// - the right arrow, which every seat reads, walks every avatar alike.
//
// What a key is expected to do is read from the table below; when it is held, and for how long,
// from the input itself.
//
// An avatar is found by its seat's colour, which nothing else in the arena's view shows, never by
// where it stands: an avatar need not start on its seat's side of the arena. The camera follows
// the group, so a walk is measured against the other avatars: the ones that stand keep their
// places to each other, and the walker's move from their common shift is its walk. The arrow walks
// them all together, which no such measure shows; but the camera follows the group's centre a
// little late, so when the arrow goes up every avatar has drifted its way on the screen, each by
// the same amount.
//
// Which seat reads which keys is no drawing matter, so one GL device plays it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/CleanLog.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const std::string kFolder = VEMTA_SHIPPED_KEYBOARD_SEATS_FOLDER;
const std::string kData = BuildFolder() + "/data/game";

// Distances in pixels of the 512 x 384 landscape view, where a unit of the arena is about 16. By
// the time its key goes up a hold has walked its avatar some 11 pixels from the others, which keep
// their places to each other within half a pixel; the arrow has drifted every avatar some 6.
const double kWalk = 8.0;
const double kStill = 2.0;
const double kArrowDrift = 3.0;
// A whole avatar shows some 330 pixels of its colour.
const int kAvatarPixels = 150;
const int kColourTolerance = 12;

struct Point
{
    double x = 0, y = 0;
};

Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

double Dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}

double Length(Point a)
{
    return std::sqrt(Dot(a, a));
}

std::string Text(Point a)
{
    char text[48];
    std::snprintf(text, sizeof(text), "(%+.1f, %+.1f)", a.x, a.y);
    return text;
}

enum Corner
{
    kTopRight,
    kTopLeft,
    kBottomLeft,
    kBottomRight,
    kNoCorner
};

// The colour each corner takes, as its avatar is drawn.
struct Seat
{
    const char* name;
    int r, g, b;
};

const Seat kSeats[] = {
    {"the top-right seat's avatar (Red)", 222, 48, 41},
    {"the top-left seat's avatar (Blue)", 49, 105, 231},
    {"the bottom-left seat's avatar (Green)", 66, 190, 74},
    {"the bottom-right seat's avatar (Gold)", 239, 190, 49},
};

// What holding a key does: the corner whose avatar walks (none: every seat's walks) and the way
// it walks on the landscape screen (y down).
struct KeyWalk
{
    const char* key;  // as the input names it
    Corner walker;
    Point way;
};

const KeyWalk kKeyWalks[] = {
    {"w", kTopLeft, {0, -1}},   {"a", kTopLeft, {-1, 0}},   {"s", kTopLeft, {0, 1}},   {"d", kTopLeft, {1, 0}},
    {"[8]", kTopRight, {0, -1}}, {"[4]", kTopRight, {-1, 0}}, {"[5]", kTopRight, {0, 1}}, {"[6]", kTopRight, {1, 0}},
    {"right", kNoCorner, {1, 0}},
};

const KeyWalk* WalkOf(const std::string& key)
{
    for (const KeyWalk& walk : kKeyWalks)
        if (key == walk.key)
            return &walk;
    return nullptr;
}

struct Hold
{
    std::string key;
    int down = -1;
    int up = -1;
};

// The keys the input holds, in order, with the frames they go down and up.
std::vector<Hold> HoldsOf(const std::string& input)
{
    std::ifstream in(input);
    std::vector<Hold> holds;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        int frame = -1;
        std::string kind, key;
        if (!(words >> frame >> kind >> key))
            continue;
        if (kind == "keydown")
            holds.push_back({key, frame, -1});
        else if (kind == "keyup" && !holds.empty() && holds.back().key == key)
            holds.back().up = frame;
    }
    return holds;
}

// Where the avatar of the seat's colour stands on the landscape screen: the centre of its pixels.
// The frame holds the upright surface, whose right edge is the landscape's top.
bool FindAvatar(const DecodedPNG& frame, const Seat& seat, Point& at)
{
    int pixels = 0;
    double sumX = 0, sumY = 0;
    for (int row = 0; row < frame.height; ++row)
        for (int column = 0; column < frame.width; ++column)
        {
            const uint8_t* p = frame.Pixel(column, row);
            if (std::abs(p[0] - seat.r) > kColourTolerance || std::abs(p[1] - seat.g) > kColourTolerance ||
                std::abs(p[2] - seat.b) > kColourTolerance)
                continue;
            ++pixels;
            sumX += row;
            sumY += frame.width - 1 - column;
        }
    if (pixels < kAvatarPixels)
        return false;
    at = {sumX / pixels, sumY / pixels};
    return true;
}

struct Scenario
{
    const char* input;
    std::vector<Corner> seated;
};

std::string ShotName(int frame)
{
    return std::to_string(frame) + ".png";
}

// Each seated avatar's move on the screen over the hold, from the frame before its key goes down to
// the frame it goes up; false, with a failure, when an avatar is not in view.
bool Moves(const TempFolder& folder, const Scenario& scenario, const Hold& hold, std::map<Corner, Point>& moves)
{
    const DecodedPNG before = DecodePNGFile(folder.File(ShotName(hold.down - 1)));
    const DecodedPNG after = DecodePNGFile(folder.File(ShotName(hold.up)));
    if (!before.ok || !after.ok)
    {
        ADD_FAILURE() << "the frames of the " << hold.key << " hold were not written";
        return false;
    }
    for (Corner corner : scenario.seated)
    {
        Point from, to;
        const bool seen = FindAvatar(before, kSeats[corner], from) && FindAvatar(after, kSeats[corner], to);
        if (!seen)
        {
            ADD_FAILURE() << kSeats[corner].name << " is not in view around the " << hold.key << " hold";
            return false;
        }
        moves[corner] = to - from;
    }
    return true;
}

std::string Listed(const std::map<Corner, Point>& moves)
{
    std::string text;
    for (const auto& [corner, move] : moves)
        text += std::string("\n  ") + kSeats[corner].name + " moved " + Text(move);
    return text;
}

Point MeanOf(const std::map<Corner, Point>& moves, Corner leftOut)
{
    Point sum;
    int count = 0;
    for (const auto& [corner, move] : moves)
    {
        if (corner == leftOut)
            continue;
        sum.x += move.x;
        sum.y += move.y;
        ++count;
    }
    return {sum.x / count, sum.y / count};
}

// The walker goes the key's way, measured from the others' common shift; the others keep their
// places to each other. With no walker (a key every seat reads) all move alike and each has
// drifted the key's way.
void ExpectWalk(const KeyWalk& walk, const std::map<Corner, Point>& moves)
{
    ASSERT_TRUE(walk.walker == kNoCorner || moves.count(walk.walker)) << "the key's seat is empty";
    const Point shift = MeanOf(moves, walk.walker);
    for (const auto& [corner, move] : moves)
    {
        if (corner == walk.walker)
        {
            EXPECT_GE(Dot(move - shift, walk.way), kWalk)
                << "holding " << walk.key << " did not walk " << kSeats[corner].name
                << " its way, measured against the others" << Listed(moves);
        }
        else
        {
            EXPECT_LE(Length(move - shift), kStill)
                << "holding " << walk.key << ", " << kSeats[corner].name << " did not keep its place among the others"
                << Listed(moves);
        }
        if (walk.walker == kNoCorner)
        {
            EXPECT_GE(Dot(move, walk.way), kArrowDrift)
                << "holding " << walk.key << " did not walk " << kSeats[corner].name << Listed(moves);
        }
    }
}

void PlayAndCheck(const Scenario& scenario)
{
    const std::string input = kFolder + "/" + scenario.input;
    const std::vector<Hold> holds = HoldsOf(input);
    ASSERT_EQ(holds.size(), std::size(kKeyWalks)) << input << " holds another set of keys";
    for (const Hold& hold : holds)
        ASSERT_GT(hold.up, hold.down) << input << ": the " << hold.key << " key is not let go";
    TempFolder folder("vemta-keyboard-seats");
    std::vector<std::string> arguments = {"--data", kData, "--headless", "--fixed-clock", "--gles", "1",
                                          "--screen", "512x384", "--platform", "2", "--input", input,
                                          "--frames", std::to_string(holds.back().up + 1)};
    for (const Hold& hold : holds)
        for (int frame : {hold.down - 1, hold.up})
        {
            arguments.push_back("--screenshot");
            arguments.push_back(std::to_string(frame) + ":" + folder.File(ShotName(frame)));
        }
    const PlayerRun run = RunPlayer(arguments);
    ExpectCleanLog(run);
    EXPECT_NE(run.output.find("Start button pressed"), std::string::npos) << "the match did not start";

    for (const Hold& hold : holds)
    {
        SCOPED_TRACE("the " + hold.key + " key, held from frame " + std::to_string(hold.down) + " to " +
                     std::to_string(hold.up));
        const KeyWalk* walk = WalkOf(hold.key);
        ASSERT_NE(walk, nullptr) << "no walk is expected of this key";
        std::map<Corner, Point> moves;
        if (Moves(folder, scenario, hold, moves))
            ExpectWalk(*walk, moves);
    }
}

TEST(ShippedKeyboardSeats, ThreePlayers)
{
    PlayAndCheck({"three.txt", {kTopRight, kTopLeft, kBottomLeft}});
}

TEST(ShippedKeyboardSeats, FourPlayers)
{
    PlayAndCheck({"four.txt", {kTopRight, kTopLeft, kBottomLeft, kBottomRight}});
}
}  // namespace
