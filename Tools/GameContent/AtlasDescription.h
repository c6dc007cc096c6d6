#pragma once
// One texture atlas of the game, read from its readable description (Data/Game/atlases/NAME.json):
//
//   {
//     "name": "match-back", "size": 1024,                  square, pixels
//     "material": "MatchBackSprites",                      a Materials member of the names table
//     "lowDetail": {"name": "match-back-low", "material": "MatchBackSpritesLow"},   half size
//     "alsoHolds": [{"table": "menu", "index": 32}],       pictures another atlas defines, copied here
//     "frames": [
//       {"table": "match", "index": 62, "rect": [174, 321, 28, 16], "draw": [{"fill": "#ffffff"}]},
//       {"table": "match", "index": 58, "rect": [769, 769, 258, 254], "clampedEdge": true, "draw": [...]}
//     ]
//   }
//
// A frame places the picture of one entry of a frame table ("match" or "menu") at its rectangle
// (x, y from the top left, width, height). Its drawing is a list of shapes painted in order over a
// cleared rectangle, positions as fractions of the rectangle, radii of its shorter side:
//   {"fill": C}  {"box": [x0, y0, x1, y1], "colour": C}  {"disc": [cx, cy, r], "colour": C}
//   {"ring": [cx, cy, r, thickness], "colour": C}  {"border": thickness, "colour": C}
// with colours "#rrggbb" or "#rrggbbaa". A rectangle must lie inside the atlas, except that a frame
// marked "clampedEdge" may reach past its right or bottom edge: the edge it reaches is kept
// transparent, so a clamped texture shows nothing there.

#include <cstdint>
#include <string>
#include <vector>

enum FrameTableKind
{
    kMatchFrameTable = 0,
    kMenuFrameTable = 1,
    kFrameTableKinds
};
// Entries of each frame table (both tables hold 100 records).
const int kFrameTableSize = 100;
const char* FrameTableName(int table);

struct AtlasShape
{
    enum Kind
    {
        kFill,
        kBox,
        kDisc,
        kRing,
        kBorder
    };
    Kind kind = kFill;
    float values[4] = {0, 0, 0, 0};
    std::uint8_t rgba[4] = {0, 0, 0, 255};
};

struct AtlasFrame
{
    int table = kMatchFrameTable;
    int index = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool clampedEdge = false;
    std::vector<AtlasShape> draw;
    int line = 0;  // of the frame in its description
};

struct AtlasFrameReference
{
    int table = kMatchFrameTable;
    int index = 0;
    int line = 0;
};

struct AtlasDescription
{
    std::string sourceName;
    std::string name;
    int size = 0;
    std::string material;  // names-table member
    std::string lowDetailName, lowDetailMaterial;  // empty without a low-detail variant
    int materialLine = 0, lowDetailLine = 0;
    std::vector<AtlasFrame> frames;
    std::vector<AtlasFrameReference> alsoHolds;
};

// False with "SOURCE line N: what" in error.
bool ParseAtlasDescription(const std::string& sourceName, const std::string& jsonText, AtlasDescription& atlas,
                           std::string& error);

// The frame tables made of every atlas's frames; each table entry is defined by one frame only, and
// every "alsoHolds" reference names a defined entry. False with the source and line in error.
struct FrameTables
{
    const AtlasFrame* entries[kFrameTableKinds][kFrameTableSize] = {};
};
bool CollectFrameTables(const std::vector<AtlasDescription>& atlases, FrameTables& tables, std::string& error);

// The frames an atlas shows: its own, then the ones it also holds (from the tables).
std::vector<const AtlasFrame*> FramesShownBy(const AtlasDescription& atlas, const FrameTables& tables);
