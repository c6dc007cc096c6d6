using System;
using VemtaEngine;
using VemtaTesting;

class TableTests
{
    static string Show(FFrame frame)
    {
        return "(" + frame.x + ", " + frame.y + ", " + frame.width + ", " + frame.height + ")";
    }

    static string Show(EntityTransform place)
    {
        return "(" + place.x + ", " + place.y + ", " + place.z + ", " + place.rotation + ", " + place.scale + ")";
    }

    static bool Raises(Func<FFrame> read)
    {
        try
        {
            read();
        }
        catch (IndexOutOfRangeException)
        {
            return true;
        }
        return false;
    }

    // Entering the match screen writes the match rectangles and nothing else: entries that no
    // match picture uses keep what they held, and a second pass writes the same values.
    [Test]
    void TheMatchFramesFillTheirEntriesAndLeaveTheOthers()
    {
        int[] sentinels = { 0, 5, 14, 75, 99 };
        foreach (int index in sentinels)
            FrameTable.SetFrame(index, new FFrame(index, 7, 8, 9));
        MatchController match = new MatchController(null, null);
        match.LoadFrames();
        foreach (int index in sentinels)
            Assert.AreEqual(Show(new FFrame(index, 7, 8, 9)), Show(FrameTable.GetFrame(index)), "entry " + index + " kept");

        // index → x, y, width, height
        int[,] cases =
        {
            { 1, 0, 639, 128, 128 }, { 2, 0, 0, 255, 255 }, { 4, 514, 130, 124, 124 }, { 15, 0, 256, 512, 128 },
            { 44, 11, 768, 128, 128 }, { 45, 0, 770, 128, 128 }, { 58, 769, 769, 258, 254 }, { 62, 174, 321, 28, 16 },
            { 65, 394, 396, 628, 628 }, { 74, 845, 132, 72, 56 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            FFrame expected = new FFrame(cases[i, 1], cases[i, 2], cases[i, 3], cases[i, 4]);
            Assert.AreEqual(Show(expected), Show(FrameTable.GetFrame(cases[i, 0])), "entry " + cases[i, 0]);
        }
        for (int index = 1; index <= 74; ++index)
        {
            if (index <= 4 || index >= 15)
                Assert.IsTrue(FrameTable.GetFrame(index).width > 0, "entry " + index + " written");
        }

        FFrame[] first = (FFrame[])FrameTable.Frames.Clone();
        match.LoadFrames();
        for (int index = 0; index < FrameTable.Size; ++index)
            Assert.AreEqual(Show(first[index]), Show(FrameTable.Frames[index]), "entry " + index + " again");

        foreach (int index in sentinels)
            FrameTable.SetFrame(index, new FFrame(0, 0, 0, 0));
        Assert.IsTrue(Raises(() => FrameTable.GetFrame(FrameTable.Size)), "index 100");
        Assert.IsTrue(Raises(() => FrameTable.GetFrame(-1)), "index -1");
    }

    // The menu writes its entries on every entry: a second entry leaves the table as the first did,
    // the banner's picture where the front atlas places it and entry 50 never written.
    [Test]
    void TheMenuFrameTableIsTheSameAfterTwoEntries()
    {
        FrontHarness h = FrontHarness.Start();
        try
        {
            FFrame[] first = (FFrame[])MenuFrameTable.Frames.Clone();
            Assert.AreEqual("(1000, 804, 1024, 128)", Show(first[2]), "entry 2, the banner");
            h.menu.Leave();
            h.menu.Enter();
            for (int index = 0; index < MenuFrameTable.Size; ++index)
                Assert.AreEqual(Show(first[index]), Show(MenuFrameTable.Frames[index]), "entry " + index + " again");
            Assert.AreEqual(Show(new FFrame(0, 0, 0, 0)), Show(MenuFrameTable.Frames[50]), "entry 50");
        }
        finally
        {
            h.TearDown();
        }
    }

    [Test]
    void TheMenuFrameTableHoldsAHundredEntries()
    {
        Assert.AreEqual(Show(new FFrame(0, 0, 0, 0)), Show(MenuFrameTable.GetFrame(50)), "entry 50 is never written");
        FFrame kept = MenuFrameTable.GetFrame(99);
        MenuFrameTable.SetFrame(99, new FFrame(1, 2, 3, 4));
        Assert.AreEqual("(1, 2, 3, 4)", Show(MenuFrameTable.GetFrame(99)), "entry 99 stored");
        MenuFrameTable.SetFrame(99, kept);
        Assert.IsTrue(Raises(() => MenuFrameTable.GetFrame(MenuFrameTable.Size)), "index 100");
    }

    // The screen's half sizes in layout units: 512 by 384 at 1024 x 768, 512 by 341.33 at
    // 480 x 320, where the layout scale is 1024 / 480. The tables place everything from them, and
    // a later change of the layout scale moves nothing.
    [Test]
    void LayoutTablesPlaceFromTheScreenSizeOfTheirFirstUse()
    {
        bool small = FrontFixture.IsSecondRun();
        float hh = small ? 341.33334f : 384f;
        // what → actual, expected
        object[,] cases =
        {
            { "menu button y", SeatLayout.menuButtonY, hh - 24f },
            { "seat 0 x", SeatLayout.seats[0].x, 512f }, { "seat 0 y", SeatLayout.seats[0].y, hh },
            { "seat 1 x", SeatLayout.seats[1].x, -512f }, { "seat 2 y", SeatLayout.seats[2].y, -hh },
            { "seat 3 rotation", SeatLayout.seats[3].rotation, 45f }, { "bottom seat y", SeatLayout.bottomSeat.y, -hh },
            { "bottom left offset x", SeatLayout.bottomLeftOffset.x, -397f },
            { "bottom label y", SeatLayout.bottomLabel.y, -hh + 200f },
            { "first side stick x", SeatLayout.sideStickOffsetA.x, -hh + 115f },
            { "side seat 1 x", SeatLayout.sideSeats[1].x, -512f }, { "side seat 1 rotation", SeatLayout.sideSeats[1].rotation, -90f },
            { "leave button x", EdgeLayout.leaveButtonRest.x, -442f }, { "edge bottom y", EdgeLayout.bottomRest.y, -hh + 50f },
            { "icon row top y", IconRowLayout.topY, hh - 120f }, { "icon row off right x", IconRowLayout.offRightPosition.x, 632f },
            { "side right x", SideLayout.right.x, 442f },
            { "menu left x", MenuLayout.leftX, -412f }, { "menu bottom y", MenuLayout.bottomY, -hh + 100f },
            { "banner y", MenuLayout.bannerPosition.y, hh - 64f }, { "badge y", MenuLayout.badgePosition.y, -hh + 50f },
            { "choice rest x", ChoiceLayout.leftRest.x, -442f },
        };
        float[] before = new float[cases.GetLength(0)];
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            before[i] = (float)cases[i, 1];
            Assert.AreEqual((float)cases[i, 2], before[i], 1e-3, (string)cases[i, 0]);
        }
        if (!small)
        {
            Assert.AreEqual(360.0, SeatLayout.menuButtonY, 0.0, "menu button y at 1024 x 768");
            Assert.AreEqual("(512, 384, 0, 135, 1)", Show(SeatLayout.seats[0]), "seat 0 at 1024 x 768");
            Assert.AreEqual("(-512, -384, 0, -45, 1)", Show(SeatLayout.seats[2]), "seat 2 at 1024 x 768");
            Assert.AreEqual(new Vector3(0f, 320f, 0f), MenuLayout.bannerPosition, 0f, "banner at 1024 x 768");
            Assert.AreEqual(new Vector3(0f, -334f, 0f), MenuLayout.badgePosition, 0f, "badge at 1024 x 768");
            Assert.AreEqual(-284.0, MenuLayout.bottomY, 0.0, "menu bottom y at 1024 x 768");
        }

        float layoutScale = ScreenHost.LayoutScale;
        ScreenHost.LayoutScale = 3f;
        object[] again =
        {
            SeatLayout.menuButtonY, SeatLayout.seats[0].x, SeatLayout.seats[0].y, SeatLayout.seats[1].x, SeatLayout.seats[2].y,
            SeatLayout.seats[3].rotation, SeatLayout.bottomSeat.y, SeatLayout.bottomLeftOffset.x, SeatLayout.bottomLabel.y,
            SeatLayout.sideStickOffsetA.x, SeatLayout.sideSeats[1].x, SeatLayout.sideSeats[1].rotation,
            EdgeLayout.leaveButtonRest.x, EdgeLayout.bottomRest.y, IconRowLayout.topY, IconRowLayout.offRightPosition.x,
            SideLayout.right.x, MenuLayout.leftX, MenuLayout.bottomY, MenuLayout.bannerPosition.y, MenuLayout.badgePosition.y,
            ChoiceLayout.leftRest.x,
        };
        ScreenHost.LayoutScale = layoutScale;
        for (int i = 0; i < again.Length; ++i)
            Assert.AreEqual(before[i], (float)again[i], 0.0, (string)cases[i, 0] + " after the scale changed");
    }

    // The choice buttons sit at the corners of a 300-unit square round the centre on any screen;
    // the card and panel parts are fixed offsets.
    [Test]
    void FixedLayoutTables()
    {
        // what → actual, expected
        object[,] cases =
        {
            { "choice 1", new Vector3(ChoiceLayout.button1X, ChoiceLayout.button1Y, ChoiceLayout.button1Z), new Vector3(-150f, 150f, 0f) },
            { "choice 2", new Vector3(ChoiceLayout.button2X, ChoiceLayout.button2Y, ChoiceLayout.button2Z), new Vector3(150f, 150f, 0f) },
            { "choice 3", new Vector3(ChoiceLayout.button3X, ChoiceLayout.button3Y, ChoiceLayout.button3Z), new Vector3(-150f, -150f, 0f) },
            { "choice 4", new Vector3(ChoiceLayout.button4X, ChoiceLayout.button4Y, ChoiceLayout.button4Z), new Vector3(150f, -150f, 0f) },
            { "card title", CardLayout.title, new Vector3(-2f, 200f, 0f) },
            { "card best scores", CardLayout.bestScores, new Vector3(-125f, -89f, 0f) },
            { "card second lock line", CardLayout.lockLine2, new Vector3(0f, -130f, 0f) },
            { "panel ranking", PanelLayout.ranking, new Vector3(-118f, 65f, 0f) },
            { "panel badge", PanelLayout.badge, new Vector3(100f, -132f, 0f) },
            { "score widget badge", FrameTable.badgeOffset, new Vector3(100f, -132f, 0f) },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual((Vector3)cases[i, 2], (Vector3)cases[i, 1], 0f, (string)cases[i, 0]);
        Assert.AreEqual(4f, ChoiceLayout.button1Scale + ChoiceLayout.button2Scale + ChoiceLayout.button3Scale +
                                ChoiceLayout.button4Scale, 0.0, "choice scales");
    }
}
