// Control IDs handed out from hint lists, and the clip stack: rectangles cut to their parents,
// events rewritten into local coordinates, unbalanced use reported, singular matrices refused.

#include <climits>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawing.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
const int kHintA = 1001, kHintB = 2002;

TEST(GUIControlIDs, RepeatedPassesGetTheSameIDsAndNewControlsAreAppended)
{
    GUIControlIDRecord record;
    // IDs come from one running counter, so three new entries are consecutive. The second request
    // for hint A gets its own ID because the search has already moved past the first.
    const int first[3] = {record.CalculateNextFromHintList(kHintA), record.CalculateNextFromHintList(kHintB),
                          record.CalculateNextFromHintList(kHintA)};
    EXPECT_EQ(first[0] + 1, first[1]);
    EXPECT_EQ(first[1] + 1, first[2]);

    record.ResetIndex();
    EXPECT_EQ(first[0], record.CalculateNextFromHintList(kHintA));
    EXPECT_EQ(first[1], record.CalculateNextFromHintList(kHintB));
    EXPECT_EQ(first[2], record.CalculateNextFromHintList(kHintA));

    // The search never goes backwards: from (A, a), (B, b), asking for B then A appends a new A.
    GUIControlIDRecord pair;
    const int a = pair.CalculateNextFromHintList(kHintA), b = pair.CalculateNextFromHintList(kHintB);
    pair.ResetIndex();
    // Matching B moves the index past both entries, so the earlier A is out of reach and the list
    // becomes A, B, A: three entries.
    EXPECT_EQ(b, pair.CalculateNextFromHintList(kHintB));
    EXPECT_NE(a, pair.CalculateNextFromHintList(kHintA));
    EXPECT_EQ(3u, pair.GetEntries().size());
}

TEST(GUIControlIDs, TwoListsAskingForTheSameHintGetDifferentIDs)
{
    GUIControlIDRecord a, b;
    // Both records start empty and draw from the same global counter, so equal hints in separate
    // lists cannot collide.
    EXPECT_NE(a.CalculateNextFromHintList(kHintA), b.CalculateNextFromHintList(kHintA));
}

TEST(GUIControlIDs, SkipMovesToTheEntryHoldingTheIDAndStaysWhenItIsMissing)
{
    GUIControlIDRecord record;
    record.CalculateNextFromHintList(kHintA);
    const int b = record.CalculateNextFromHintList(kHintB);
    record.ResetIndex();
    record.SkipToControlID(b);
    // The skip stops on the entry, not behind it, so asking for its hint matches there and moves
    // the index on to 2. The unknown ID then leaves it at 2.
    EXPECT_EQ(1u, record.GetIndex());
    EXPECT_EQ(b, record.CalculateNextFromHintList(kHintB));
    record.SkipToControlID(-12345);
    EXPECT_EQ(2u, record.GetIndex());
}

TEST(GUIControlIDs, TheCounterWrapsToOneInsteadOfGoingNegative)
{
    GUIState& state = GetGUIState();
    // The counter is shared by the whole process, so it is put back at the end for later tests.
    const int saved = state.nextControlID;
    state.nextControlID = INT_MAX;
    EXPECT_EQ(INT_MAX, TakeNextControlID());
    // The step after INT_MAX passes over zero and the negative numbers.
    EXPECT_EQ(1, TakeNextControlID());
    state.nextControlID = saved;
}

TEST(GUIControlIDs, AFullRecordDropsEntriesNoPassMatchedSinceThePreviousLayout)
{
    GUIControlIDRecord record;
    BeginGUILayoutGeneration();
    // A GUI that shows a different control every pass: without pruning the record grows forever.
    for (int pass = 0; pass < 3; ++pass)
    {
        BeginGUILayoutGeneration();
        record.ResetIndex();
        // The offset of 100000 keeps the hints of different passes apart as long as the threshold
        // is smaller than that. Three passes then ask for three thresholds of new entries, so the
        // limit of two below holds only if old ones were dropped.
        for (std::size_t i = 0; i < GUIControlIDRecord::kPruneThreshold; ++i)
            record.CalculateNextFromHintList(int(i) + pass * 100000);
    }
    EXPECT_LE(record.GetEntries().size(), 2 * GUIControlIDRecord::kPruneThreshold);
    // A control matched in this pass keeps its ID.
    const int kept = record.GetEntries().back().id;
    record.ResetIndex();
    // The skip must come first: it puts the index on the kept entry, whose hint the next line
    // reads and asks for again.
    record.SkipToControlID(kept);
    EXPECT_EQ(kept, record.CalculateNextFromHintList(record.GetEntries()[record.GetIndex()].hint));
}

// Starts each test with a root entry and a mouse press at (50, 20). Pushes, pops and matrix
// changes rewrite this event in place, so the tests read their effect from it.
struct ClipStackTest : ::testing::Test
{
    void SetUp() override
    {
        event.type = EventRecord::kMouseDown;
        event.mousePosition = Vector2f(50.0f, 20.0f);
        event.delta = Vector2f(5.0f, 5.0f);
        clip.Begin(&event, event.type);
    }

    void ExpectTop(const Rectf& rect, const Vector2f& scroll)
    {
        const GUIClipState::Entry& top = clip.GetTop();
        EXPECT_FLOAT_EQ(rect.x, top.rect.x);
        EXPECT_FLOAT_EQ(rect.y, top.rect.y);
        EXPECT_FLOAT_EQ(rect.width, top.rect.width);
        EXPECT_FLOAT_EQ(rect.height, top.rect.height);
        EXPECT_FLOAT_EQ(scroll.x, top.scrollOffset.x);
        EXPECT_FLOAT_EQ(scroll.y, top.scrollOffset.y);
    }

    // Both offsets are zero, so any shift in the event comes from the rectangle alone.
    void Push(const Rectf& rect)
    {
        clip.Push(&event, event.type, rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    }

    GUIClipState clip;
    EventRecord event;
};

TEST_F(ClipStackTest, TheRootMapsPointsUnchangedAndClipsNothing)
{
    const Vector2f local = clip.ClipPoint(Vector2f(123.0f, 45.0f));
    EXPECT_FLOAT_EQ(123.0f, local.x);
    EXPECT_FLOAT_EQ(45.0f, local.y);
    EXPECT_TRUE(clip.GetEnabled());
    EXPECT_FLOAT_EQ(50.0f, event.mousePosition.x);
}

TEST_F(ClipStackTest, ChildrenAreCutToTheirParentAndTheEventFollowsIntoLocalCoordinates)
{
    Push(Rectf(10.0f, 10.0f, 100.0f, 50.0f));
    ExpectTop(Rectf(10.0f, 10.0f, 100.0f, 50.0f), Vector2f(0.0f, 0.0f));
    // The position loses the clip's origin: 50 - 10 = 40 and 20 - 10 = 10. The delta is a
    // difference of two positions, so the shift cancels out.
    EXPECT_FLOAT_EQ(40.0f, event.mousePosition.x);
    EXPECT_FLOAT_EQ(10.0f, event.mousePosition.y);
    EXPECT_FLOAT_EQ(5.0f, event.delta.x);

    Push(Rectf(-5.0f, 0.0f, 20.0f, 20.0f));
    // Local x from -5 to 15 is 5 to 25 in GUI coordinates; the parent starts at 10, leaving 10 to
    // 25, a width of 15. The 5 units cut off on the left are kept as a scroll of -5.
    ExpectTop(Rectf(10.0f, 10.0f, 15.0f, 20.0f), Vector2f(-5.0f, 0.0f));
    // The contents keep their place on screen: local x 45 is GUI x 50.
    EXPECT_FLOAT_EQ(45.0f, event.mousePosition.x);
    // The pointer at GUI x 50 lies right of the visible part, which ends at 25.
    EXPECT_FALSE(clip.GetEnabled());
    clip.Pop(&event, event.type);

    Push(Rectf(90.0f, 40.0f, 100.0f, 100.0f));
    // The origin becomes 90 + 10 and 40 + 10, and the parent ends at (110, 60), so 10 by 10
    // remains of the 100 by 100 asked for.
    ExpectTop(Rectf(100.0f, 50.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f));
    clip.Pop(&event, event.type);
    Push(Rectf(500.0f, 0.0f, 10.0f, 10.0f));
    // The child would start at x 510, beyond the parent's right edge at 110; the width stops at
    // zero and does not turn negative.
    EXPECT_FLOAT_EQ(0.0f, clip.GetTop().rect.width);
}

TEST_F(ClipStackTest, UnbalancedUseIsReportedAndRepaired)
{
    struct Case
    {
        // A negative count stands for a stack emptied before End is called.
        int pushes;
        int type;
        // Null means that End must log nothing, as with ignored and used events, even though a
        // push is left over.
        const char* message;
    };
    const Case cases[] = {
        {1, EventRecord::kRepaint,
         "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced (type:7)"},
        {1, EventRecord::kIgnore, nullptr},
        {1, EventRecord::kUsed, nullptr},
        {-1, EventRecord::kMouseDown,
         "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced (type:0)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        clip.Begin(&event, event.type);
        for (int i = 0; i < c.pushes; ++i)
            Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f));
        if (c.pushes < 0)
            clip.EndThroughException();
        ScopedLogCapture log;
        clip.End(c.type);
        if (c.message != nullptr)
            EXPECT_TRUE(log.HasError(c.message)) << (log.Count() ? log.Entries()[0].message : "");
        else
            EXPECT_EQ(0u, log.Count());
        // End removes one entry, so the root plus one push leaves 1. The next case gets its
        // expected depth only if Begin discards that leftover.
        EXPECT_EQ(c.pushes > 0 ? 1u : 0u, clip.GetDepth());
    }
}

TEST_F(ClipStackTest, PoppingTheRootAndPushingOntoNothingAreRefused)
{
    {
        ScopedLogCapture log;
        clip.Pop(&event, event.type);
        EXPECT_TRUE(log.HasError("Invalid GUIClip stack popping"));
        EXPECT_EQ(1u, clip.GetDepth());
    }
    // Empties the stack, root included, which Pop has just refused to do.
    clip.EndThroughException();
    ScopedLogCapture log;
    Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(log.HasError("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(0u, clip.GetDepth());
    const Vector2f none = clip.UnclipPoint(Vector2f(3.0f, 4.0f));
    // With no entry to map through, the result is the zero vector; a point passed through
    // unchanged would sum to 7.
    EXPECT_FLOAT_EQ(0.0f, none.x + none.y);
}

TEST_F(ClipStackTest, ASingularMatrixIsRefusedAndTheOldOneStays)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    clip.SetMatrix(&event, event.type, scale);
    // The event goes through the inverse matrix, so doubling the scale halves the pointer's x from
    // 50 to 25.
    EXPECT_FLOAT_EQ(25.0f, event.mousePosition.x);

    // Flat in Z, non-finite, or with an inverse too large for a float.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each entry spoils one element of the valid scale matrix. In the last, 1 / 1e-39 is 1e39,
    // above the largest float of about 3.4e38.
    const struct
    {
        int row, column;
        float value;
    } refused[] = {{2, 2, 0.0f}, {0, 0, nan}, {1, 3, nan}, {0, 1, inf}, {3, 3, -inf}, {1, 1, 1e-39f}};
    for (const auto& entry : refused)
    {
        SCOPED_TRACE(testing::Message() << entry.row << "," << entry.column << " = " << entry.value);
        Matrix4x4f bad = scale;
        bad.Get(entry.row, entry.column) = entry.value;
        ScopedLogCapture log;
        clip.SetMatrix(&event, event.type, bad);
        EXPECT_TRUE(log.HasError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                                 "Did you scale by 0 on Z-axis?"));
        // The bytes show that the stored matrix is untouched. The two points show that the matrix
        // and its inverse both still work: 10 becomes 20 one way and 5 the other.
        EXPECT_EQ(0, std::memcmp(scale.GetPtr(), clip.GetMatrix().GetPtr(), sizeof(float) * 16));
        EXPECT_FLOAT_EQ(20.0f, clip.UnclipPoint(Vector2f(10.0f, 0.0f)).x);
        EXPECT_FLOAT_EQ(5.0f, clip.ClipPoint(Vector2f(10.0f, 0.0f)).x);
    }
}

TEST_F(ClipStackTest, AScrollWheelEventKeepsItsDeltaThroughPushesAndPops)
{
    event.type = EventRecord::kScrollWheel;
    event.delta = Vector2f(0.0f, -3.0f);
    // The fixture began with a mouse press, so the stack is begun again with the new type. A wheel
    // delta is an amount of scrolling, not a difference of positions, and must not be recomputed
    // from them.
    clip.Begin(&event, event.type);
    Push(Rectf(10.0f, 10.0f, 100.0f, 50.0f));
    clip.Pop(&event, event.type);
    EXPECT_FLOAT_EQ(0.0f, event.delta.x);
    EXPECT_FLOAT_EQ(-3.0f, event.delta.y);
}

TEST(GUIClipTexture, TheRectangleMapsOntoTheOpaqueInsideAndAnEmptyOneOntoTheRing)
{
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    const Vector3f corner = m.MultiplyPoint3(Vector3f(10.0f, 20.0f, 0.0f));
    const Vector3f far = m.MultiplyPoint3(Vector3f(110.0f, 70.0f, 0.0f));
    // The corners land on 1/16 and 15/16, leaving a border of one sixteenth on every side of the
    // texture.
    EXPECT_FLOAT_EQ(0.0625f, corner.x);
    EXPECT_FLOAT_EQ(0.0625f, corner.y);
    EXPECT_FLOAT_EQ(0.9375f, far.x);
    EXPECT_FLOAT_EQ(0.9375f, far.y);
    for (const Rectf& empty : {Rectf(10.0f, 20.0f, 0.0f, 50.0f), Rectf(10.0f, 20.0f, 100.0f, 0.0f)})
    {
        const Matrix4x4f e = CalculateGUIClipTextureMatrix(empty);
        // Dividing by a zero width or height would give a non-finite matrix. Both axes must
        // collapse even if only one is empty: with width 100, x 15 would otherwise map to 0.0625 +
        // 0.05 * 0.875, about 0.106, inside the opaque part.
        const Vector3f p = e.MultiplyPoint3(Vector3f(15.0f, 30.0f, 0.0f));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LT(p.x, 0.0625f);
        EXPECT_LT(p.y, 0.0625f);
    }
}
} // namespace
