using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Level cards and the link card on the entered menu screen, clicked as the strip clicks them.
public class MenuCardTests
{
    static LevelCard MakeCard(FrontHarness h, int level)
    {
        Carousel strip = new Carousel(h.menu, 1);
        LevelCard card = new LevelCard(strip, level);
        strip.SetItem(0, card);
        return card;
    }

    static int CountOn(FrontHarness h, int frame)
    {
        return FrontHarness.CountFrames(h.menu.backSprites, MenuFrameTable.Frames[frame]);
    }

    static string Medals(FrontHarness h)
    {
        return CountOn(h, 37) + "-" + CountOn(h, 38) + "-" + CountOn(h, 39);
    }

    // The medals for a level's best completion, as counts of frames 37 (not earned), 38 (earned)
    // and 39 (full): thresholds 0.25, 0.65, 0.9 and 1; stored values outside 0 to 1 or not a
    // number show what their comparisons give, never an exception.
    [Test]
    void CompletionChoosesTheMedals()
    {
        float[] completions = { 0.249f, 0.25f, 0.65f, 0.9f, 1f, float.NaN, -1f, 7f };
        string[] expected = { "3-0-0", "2-1-0", "1-2-0", "0-3-0", "0-0-3", "3-0-0", "3-0-0", "0-0-3" };
        for (int i = 0; i < completions.Length; ++i)
        {
            FrontHarness h = FrontHarness.Start();
            FrontHarness.SetPreferences(completions[i]);
            MakeCard(h, 2);
            Assert.AreEqual(expected[i], Medals(h), "completion " + completions[i]);
            h.TearDown();
        }
    }

    // The survival level shows its best wave and the wave badge instead of medals, whatever its
    // completion; a level that is not unlocked shows the lock and its two lines, an unlocked one
    // its best scores.
    [Test]
    void CardShowsLockOrScoresAndTheSurvivalBadge()
    {
        FrontHarness h = FrontHarness.Start();
        FrontHarness.SetPreferences(1f);
        PlayerPrefs.SetInt(GameNames.Prefs.BestWaveKey, 17);
        LevelCard survival = MakeCard(h, 5);
        Assert.AreEqual("0-0-0", Medals(h), "medals on the survival card");
        Assert.AreEqual(1, CountOn(h, 40), "wave badge");
        Assert.AreEqual(1, CountOn(h, 36), "lock of the locked survival level");
        Assert.IsTrue(survival.lockText1 >= 0 && survival.lockText2 >= 0, "lock lines");
        Assert.IsNull(survival.scores, "best scores of a locked level");
        h.TearDown();

        h = FrontHarness.Start();
        LevelCard first = MakeCard(h, 1);
        Assert.AreEqual(0, CountOn(h, 36), "lock of the first level");
        Assert.IsNotNull(first.scores, "best scores of the first level");
        h.TearDown();
    }

    static void Click(LevelCard card)
    {
        card.OnItemEvent(1, true, 1);
    }

    // A click on locked level 3 plays the click and does nothing else.
    [Test]
    void LockedLevelOnlyClicks()
    {
        FrontHarness h = FrontHarness.Start();
        LevelCard card = MakeCard(h, 3);
        FrontHarness.StopSounds();
        Click(card);
        h.Frame();
        Assert.AreEqual(1, FrontHarness.Playing(GameNames.Sounds.LevelCardClick), "click sound");
        Assert.AreEqual(0, h.Starts(3), "starts");
        Assert.AreEqual(1, CountOn(h, 36), "lock");
        Assert.AreEqual(0, PlayerPrefs.GetInt(LevelTables.PrefsKey(3), 0), "level 3 unlocked");
        Assert.AreEqual(0, LogCapture.Count(LogType.Warning, GameNames.Web.SiteAddress), "web site opened");
        h.TearDown();
    }

    // A click on locked level 5 unlocks it, opens the web site once, drops the lock and its lines
    // and lists the best scores in the colour order 1, 2, 0, 3; a second click a quarter second
    // later starts it, and a click 0.2 s after that is ignored.
    [Test]
    IEnumerator LockedSurvivalLevelUnlocksOnClick()
    {
        FrontHarness h = FrontHarness.Start();
        LevelCard card = MakeCard(h, 5);
        Click(card);
        Assert.AreEqual(1, PlayerPrefs.GetInt(LevelTables.PrefsKey(5), 0), "unlock stored");
        Assert.IsTrue(h.menu.IsLevelUnlocked(5), "unlocked");
        LogCapture.Take(LogType.Warning, GameNames.Web.SiteAddress, 1);
        Assert.AreEqual(0, CountOn(h, 36), "lock left");
        Assert.AreEqual(-1, card.lockSprite, "lock sprite");
        Assert.IsNotNull(card.scores, "best scores");
        int[] colours = new int[4];
        for (int i = 0; i < 4; ++i)
            colours[i] = card.scores.entries[i].player;
        Assert.AreEqual("1,2,0,3", string.Join(",", System.Array.ConvertAll(colours, c => c.ToString())),
                        "colour order");
        Assert.AreEqual(0, h.menu.requestedLevel, "started while locked");

        for (int f = 0; f < 16; ++f)
        {
            yield return 0;
            h.Frame();
        }
        Click(card);
        Assert.AreEqual(5, h.menu.requestedLevel, "started once unlocked");
        h.Frame();
        for (int f = 0; f < 12; ++f)
        {
            yield return 0;
            h.Frame();
        }
        Click(card);
        h.Frame();
        Assert.AreEqual(1, h.Starts(5), "starts");
        Assert.AreEqual(0, LogCapture.Count(LogType.Warning, GameNames.Web.SiteAddress), "web site opened again");
        h.TearDown();
    }

    // The link card opens the web site on a click only, once per click.
    [Test]
    void LinkCardOpensOnClickOnly()
    {
        FrontHarness h = FrontHarness.Start();
        Carousel strip = new Carousel(h.menu, 1);
        LinkCarouselItem link = new LinkCarouselItem(strip);
        int[] ignored = { 0, 3, 4 };
        foreach (int kind in ignored)
            link.OnItemEvent(kind, true, 1);
        Assert.AreEqual(0, LogCapture.Count(LogType.Warning, GameNames.Web.SiteAddress), "opened by press, enter or leave");
        link.OnItemEvent(1, true, 1);
        LogCapture.Take(LogType.Warning, GameNames.Web.SiteAddress, 1);
        Vector2 size = link.GetSize();
        Assert.AreEqual(new Vector3(540f, 540f, 0f), new Vector3(size.x, size.y, 0f), 0f, "size of its picture");
        h.TearDown();
    }
}
