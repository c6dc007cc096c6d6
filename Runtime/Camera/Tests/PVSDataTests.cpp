// Precomputed visibility: a test encoder writes streams of a small level (two cells split at x = 0,
// two object slots split the same way), which decode into the tables, the bit matrix and the split
// trees the queries walk; streams of another version, cut short or inconsistent are refused whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/PVSData.h"
#include "Runtime/Camera/Tests/PVSTestEncoder.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/KeptFuzzInputs.h"

namespace
{
using namespace pvs_test;

// Encodes small streams, decodes them and compares the answers of the queries with values worked
// out by hand from the stream's fields. A test takes a default Stream, or changes some fields
// first; Encode turns it into bytes, and Decode builds the tables that the cell, object and box
// queries read. Four tests of valid streams go through the helper here, while the tests about
// refusal and the fuzz inputs call Decode themselves to look at its result. For a cell out of
// range, lists and boxes answer "visible", but the query for a single object answers false.
PVSData Decoded(const Stream& stream)
{
    PVSData data;
    // These bytes die with this function, while the returned data is queried afterwards, so a
    // decoder that kept pointers into its input would break the callers.
    const std::vector<std::uint8_t> bytes = stream.Encode();
    // A fatal ASSERT returns without a value and so needs a void function; with EXPECT the caller
    // still gets an object to query after a failure.
    EXPECT_TRUE(data.Decode(bytes.data(), bytes.size()));
    return data;
}

std::vector<int> VisibleObjects(const PVSData& data, int cell)
{
    // GetVisibleObjects is given no size, so the buffer has to hold the count reported for the
    // same cell.
    std::vector<int> out(size_t(data.GetVisibleCount(cell)));
    data.GetVisibleObjects(cell, out.data());
    return out;
}
}  // namespace

TEST(PVSData, CellsSeeTheirRowOfTheMatrixAndBoundsAreInclusive)
{
    const PVSData data = Decoded(Stream());
    // The default bounds run from -10 to 10 on every axis and x <= 0 belongs to cell 0. A point on
    // the split is therefore in cell 0, the corner (10, 10, -10) is still in cell 1, and x =
    // 10.001 gives -1.
    struct
    {
        Vector3f p;
        int cell;
    } points[] = {
        {Vector3f(-1, 0, 0), 0}, {Vector3f(0, 0, 0), 0},   {Vector3f(1, 0, 0), 1},
        {Vector3f(10, 10, -10), 1}, {Vector3f(-10, 0, 0), 0}, {Vector3f(10.001f, 0, 0), -1},
        {Vector3f(0, -10.5f, 0), -1},
    };
    for (const auto& c : points)
        EXPECT_EQ(c.cell, data.FindCell(c.p)) << c.p.x << "," << c.p.y;

    // The arguments are slot, then cell. Row 0 of the matrix is {1, 0} and row 1 is {1, 1}, so
    // slot 1 is seen from cell 1 alone; slot 2 and cell -1 do not exist and give false.
    EXPECT_TRUE(data.IsObjectVisible(0, 0));
    EXPECT_FALSE(data.IsObjectVisible(1, 0));
    EXPECT_TRUE(data.IsObjectVisible(1, 1));
    EXPECT_FALSE(data.IsObjectVisible(2, 1));
    EXPECT_FALSE(data.IsObjectVisible(0, -1));
    // The lists hold entries of the object table, not slot numbers: slots 0 and 1 come out as 7
    // and 9.
    EXPECT_EQ(VisibleObjects(data, 0), std::vector<int>{7});
    EXPECT_EQ(VisibleObjects(data, 1), (std::vector<int>{7, 9}));
    EXPECT_EQ(VisibleObjects(data, -1), (std::vector<int>{7, 9}));  // out of range: everything
    EXPECT_EQ(VisibleObjects(data, 2), (std::vector<int>{7, 9}));
    // Four bytes for each cell, slot and object entry, twelve for each node of the two trees, and
    // one byte for the four matrix bits: 108 + 24 + 72 + 1 = 205.
    EXPECT_EQ(data.GetDecodedSize(), 108u + 4 * (2 + 2 + 2) + 12 * (3 + 3) + 1);
}

TEST(PVSData, BoxesAreHiddenOnlyInsideTheBoundsWhenNoSlotTheyTouchIsSeen)
{
    const PVSData data = Decoded(Stream());
    // Hiding a box takes a valid cell, a box wholly within the bounds and no seen slot among those
    // it touches. The box from x = 8 to 12 meets only the unseen slot 1, yet it reaches past 10,
    // where no slot covers it, and so stays visible.
    struct
    {
        int cell;
        Vector3f min, max;
        bool visible;
    } cases[] = {
        {0, Vector3f(2, -1, -1), Vector3f(4, 1, 1), false},      // only slot 1, unseen from cell 0
        {1, Vector3f(2, -1, -1), Vector3f(4, 1, 1), true},
        {0, Vector3f(-4, -1, -1), Vector3f(-2, 1, 1), true},
        {0, Vector3f(-1, -1, -1), Vector3f(1, 1, 1), true},      // straddles the split: slot 0 counts
        {0, Vector3f(8, -1, -1), Vector3f(12, 1, 1), true},      // straddles the bounds surface
        {-1, Vector3f(2, -1, -1), Vector3f(4, 1, 1), true},      // no cell
        {5, Vector3f(2, -1, -1), Vector3f(4, 1, 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, data.IsAABBVisible(c.cell, c.min, c.max)) << c.cell << " " << c.min.x;
}

TEST(PVSData, AbsentTableEntriesSeeNothingButAnInvalidCellStillListsEverything)
{
    Stream stream;
    // Cell 1 has no row and slot 0 no column. The matrix itself keeps its set bits at (0, 0) and
    // (1, 1), so the two false answers below can only come from the missing entries.
    stream.rowOfCell = {0, -1};
    stream.columnOfSlot = {-1, 1};
    const PVSData data = Decoded(stream);
    EXPECT_FALSE(data.IsObjectVisible(0, 0));
    EXPECT_FALSE(data.IsObjectVisible(1, 1));
    EXPECT_TRUE(VisibleObjects(data, 1).empty());
    EXPECT_EQ(VisibleObjects(data, 9), (std::vector<int>{7, 9}));
}

TEST(PVSData, MatricesDecodeOnAPowerOfTwoQuadtreeClippedToTheirSize)
{
    const std::vector<std::vector<bool>> full3 = {{true, true, true}, {true, true, true}, {true, true, true}};
    const std::vector<std::vector<bool>> diagonal5x3 = {
        {true, false, false, false, false}, {false, true, false, false, true}, {false, false, true, false, false}};
    struct Case
    {
        const char* name;
        std::uint32_t columns, rows;
        std::vector<std::vector<bool>> bits;
        // Read as four base-3 digits, one for each quadrant: 80 is 2222, where a 2 descends into
        // the quadrant, and 40 is 1111, where the encoder writes nothing below the block. A 1x1
        // matrix fits a single 2x2 block and never uses this symbol.
        int largeSymbol;  // how blocks above 2x2 are written
    } cases[] = {
        {"3x3 block by block", 3, 3, full3, 80},
        {"3x3 filled whole", 3, 3, full3, 40},  // every quadrant filled, clipped to the matrix
        {"5x3 diagonal", 5, 3, diagonal5x3, 80},
        {"1x1", 1, 1, {{true}}, 80},
    };
    for (const Case& c : cases)
    {
        Stream stream;
        stream.columns = c.columns;
        stream.rows = c.rows;
        stream.matrix = c.bits;
        stream.largeSymbol = c.largeSymbol;
        stream.rowOfCell = {0};
        stream.columnOfSlot = {0};
        const PVSData data = Decoded(stream);
        for (std::uint32_t y = 0; y < c.rows; ++y)
            for (std::uint32_t x = 0; x < c.columns; ++x)
                EXPECT_EQ(c.bits[y][x], data.GetMatrixBit(int(x), int(y))) << c.name << " " << x << "," << y;
        EXPECT_FALSE(data.GetMatrixBit(int(c.columns), 0)) << c.name;
        // Taking off the fixed part, four table entries (one cell, one slot, two objects) and six
        // nodes leaves the matrix, packed without padding between rows: 5x3 is 15 bits, so 2
        // bytes.
        EXPECT_EQ(data.GetDecodedSize() - (108 + 4 * 4 + 12 * 6), (c.columns * c.rows + 7) / 8) << c.name;
    }
}

TEST(PVSData, UnusableStreamsAreRefusedWholeAndLogged)
{
    // Several cases need a second field so that the bad value can be written at all: a width of 31
    // bits holds the count 0x7fffffff, and 20 bits hold 0xfffff. A node count of 0x40000000 times
    // 12 bytes is 0x300000000, whose low 32 bits are zero. A chain of 300 leaves has 299 inner
    // nodes, 599 in all, and 81 is 3 to the fourth, the first value with a fifth base-3 digit.
    struct Case
    {
        const char* name;
        void (*change)(Stream&);
    } cases[] = {
        {"another version", [](Stream& s) { s.version = 4; }},
        {"object indices wider than 32 bits", [](Stream& s) { s.objectWidth = 33; }},
        {"a row beyond the matrix", [](Stream& s) { s.rowOfCell = {0, 2}; }},
        {"a cell count beyond the stream", [](Stream& s) { s.width = 31; s.cellCount = 0x7fffffff; }},
        {"an object count beyond the stream", [](Stream& s) { s.objectCount = 0xfffffff0u; }},
        {"a node count beyond the stream", [](Stream& s) { s.cellNodeCount = 0x40000000; }},
        {"a matrix too large", [](Stream& s) { s.width = 20; s.columns = s.rows = 0xfffff; }},
        {"a child out of range", [](Stream& s) { s.cellTree[0].b = 3; }},
        {"a child pointing back", [](Stream& s) { s.cellTree = {Split(0, 0, 1, 2), Split(1, 0, 2, 0), Leaf(1)}; }},
        {"a shared child", [](Stream& s) { s.boundsTree = {Split(0, 0, 1, 2), Split(1, 0, 2, 0), Leaf(1)}; }},
        {"a bad axis", [](Stream& s) { s.boundsTree[0].axis = 3; }},
        {"a code tree over 512 nodes", [](Stream& s) { s.largeCodeLeaves = 300; s.columns = s.rows = 4; }},
        {"a block symbol beyond four digits", [](Stream& s) { s.largeSymbol = 81; s.columns = s.rows = 4; }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh default stream, which decodes, so its own change is what
        // causes the refusal.
        Stream stream;
        c.change(stream);
        const std::vector<std::uint8_t> bytes = stream.Encode();
        ScopedLogCapture log;
        PVSData data;
        EXPECT_FALSE(data.Decode(bytes.data(), bytes.size())) << c.name;
        EXPECT_TRUE(data.IsEmpty()) << c.name;
        EXPECT_EQ(-1, data.FindCell(Vector3f(1, 0, 0))) << c.name;
        // This box would be hidden from cell 0 if the default stream had been decoded; after a
        // refusal it must count as visible, so that bad data never makes objects vanish.
        EXPECT_TRUE(data.IsAABBVisible(0, Vector3f(2, -1, -1), Vector3f(4, 1, 1))) << c.name;
        EXPECT_EQ(1u, log.CountContaining("Visibility data ignored")) << c.name;
    }
}

TEST(PVSData, EveryStreamCutShortIsRefused)
{
    Stream stream;
    stream.columns = stream.rows = 5;
    // The rows are deliberately uneven: the encoder writes missing entries as 0 bits.
    stream.matrix = {{true, false, true, false, true}, {false, true}, {true}, {}, {true, true, true, true, true}};
    const std::vector<std::uint8_t> bytes = stream.Encode();
    {
        // The full stream has to decode first, otherwise the refusals below would prove nothing
        // about the cuts.
        PVSData whole;
        ASSERT_TRUE(whole.Decode(bytes.data(), bytes.size()));
        EXPECT_TRUE(whole.GetMatrixBit(4, 4));
    }
    ScopedLogCapture log;
    // The encoder adds a byte only when it has a bit to put there, so even the longest cut loses
    // real data.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        // A copy of exactly that size, so that reading past it is caught by the sanitizer too.
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        PVSData data;
        EXPECT_FALSE(data.Decode(cut.data(), cut.size())) << size;
    }
}

// Fixtures/PVSInputs holds inputs of the visibility-data fuzz target worth keeping (a query point
// of three floats, then the stream); each decodes into bounded data or is refused.
TEST(PVSData, KeptFuzzInputsDecodeIntoBoundedDataOrAreRefused)
{
    const std::vector<KeptFuzzInput> inputs = ReadKeptFuzzInputs("Runtime/Camera/Tests/Fixtures/PVSInputs");
    // With no inputs the loop would not run and the test would pass without checking anything.
    ASSERT_FALSE(inputs.empty()) << "the folder is missing, empty or unreadable";
    for (const KeptFuzzInput& input : inputs)
    {
        SCOPED_TRACE(input.path);
        // The query point takes the first 12 bytes; on a shorter input the subtraction below would
        // go under zero.
        ASSERT_GE(input.size(), 12u);
        ScopedLogCapture log;
        PVSData data;
        // The size limit grows with the input, plus 2 MiB for a matrix of 2^24 bits. An absent
        // table entry takes one bit in the stream and four bytes decoded, 32 bytes for each stream
        // byte, which stays under the factor of 64.
        if (data.Decode(input.data() + 12, input.size() - 12))
            EXPECT_LE(data.GetDecodedSize(), 108 + 64 * input.size() + (1u << 24) / 8);
        else
            EXPECT_TRUE(data.IsEmpty());
    }
}
