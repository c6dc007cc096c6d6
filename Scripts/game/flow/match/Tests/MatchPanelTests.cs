using VemtaEngine;
using VemtaTesting;

class MatchPanelTests
{
    // The level's root object with a progress meter at that completion fraction.
    static MatchClient LevelAt(float fraction)
    {
        GameObject level = Fixture.Create(GameNames.Objects.CentralObject);
        MatchClient client = level.AddComponent(typeof(MatchClient)) as MatchClient;
        ProgressMeter meter = level.AddComponent(typeof(ProgressMeter)) as ProgressMeter;
        meter.dropped = 1000f;
        meter.collected = fraction * 1000f;
        return client;
    }

    // The level's wave runner, on its current wave.
    static void RunnerAt(int waveIndex)
    {
        WaveRunner runner = Fixture.Create(GameNames.Objects.WaveRunner).AddComponent(typeof(WaveSequence)) as WaveRunner;
        runner.waveIndex = waveIndex;
    }

    static int Badges(PanelFixture fixture)
    {
        SpriteBatch batch = fixture.controller.frontSprites;
        FFrame badge = FrameTable.GetFrame(MatchPanel.BadgeFrame);
        int n = 0;
        for (int i = 0; i < batch.capacity; ++i)
        {
            FFrame f = batch.sprites[i].frame;
            if (batch.sprites[i].active && f.x == badge.x && f.y == badge.y && f.width == badge.width)
                ++n;
        }
        return n;
    }

    static FFrame StarShown(PanelFixture fixture, MatchPanel panel, int k)
    {
        return fixture.controller.frontSprites.sprites[panel.starSprites[k]].frame;
    }

    // The thresholds of the level medals: a quarter, 0.65, 0.9 and the whole level.
    [Test]
    void CompletionGivesTheStars()
    {
        FFrame e = PanelFixture.EmptyStar, f = PanelFixture.FullStar, p = PanelFixture.PerfectStar;
        var cases = new[] {
            new { fraction = 0.249f, stars = new[] { e, e, e } },
            new { fraction = 0.25f, stars = new[] { f, e, e } },
            new { fraction = 0.65f, stars = new[] { f, f, e } },
            new { fraction = 0.9f, stars = new[] { f, f, f } },
            new { fraction = 1f, stars = new[] { p, p, p } },
            new { fraction = 1.5f, stars = new[] { p, p, p } },
        };
        foreach (var c in cases)
        {
            PanelFixture fixture = new PanelFixture(1);
            fixture.controller.levelObject = LevelAt(c.fraction);
            MatchPanel panel = new MatchPanel(fixture.controller, FrameTable.GetFrame(MatchPanel.PlayFrame));
            for (int k = 0; k < 3; ++k)
            {
                FFrame shown = StarShown(fixture, panel, k);
                Assert.AreEqual(c.stars[k].x, shown.x, c.fraction + ": star " + (k + 1));
            }
            panel.Destroy();
            fixture.Done();
        }
    }

    // Entry 71 rates the level; 72 and 70 show the stage of the level's wave runner instead.
    [Test]
    void ThePanelPictureChoosesStarsOrStage()
    {
        var cases = new[] {
            new { frame = MatchPanel.PlayFrame, stars = true, stage = false, play = true, result = false },
            new { frame = MatchPanel.ResultFrame, stars = false, stage = true, play = false, result = true },
            new { frame = 70, stars = false, stage = true, play = false, result = false },
        };
        foreach (var c in cases)
        {
            PanelFixture fixture = new PanelFixture(2);
            fixture.controller.levelObject = LevelAt(0.5f);
            RunnerAt(2);
            MatchPanel panel = new MatchPanel(fixture.controller, FrameTable.GetFrame(c.frame));
            Assert.AreEqual(c.play, panel.IsPlayFrame(), c.frame + ": play picture");
            Assert.AreEqual(c.result, panel.IsResultFrame(), c.frame + ": result picture");
            Assert.AreEqual(c.stars, panel.starSprites[0] >= 0, c.frame + ": stars");
            Assert.AreEqual(c.stage, panel.stageLabel >= 0, c.frame + ": stage label");
            panel.Destroy();
            fixture.Done();
        }
    }

    // A level without a wave runner shows stage 1, one without a progress meter no stars; each
    // absence is one error naming the object looked for.
    [Test]
    void AMissingStageOrProgressIsNamedOnce()
    {
        PanelFixture fixture = new PanelFixture(1);
        MatchPanel menu = new MatchPanel(fixture.controller, FrameTable.GetFrame(70));
        Assert.IsTrue(menu.stageLabel >= 0, "stage label still shown");
        LogCapture.Take(LogType.Error, GameNames.Logs.PanelStageMissing + GameNames.Objects.WaveRunner, 1);
        menu.Destroy();

        MatchPanel play = new MatchPanel(fixture.controller, FrameTable.GetFrame(MatchPanel.PlayFrame));
        Assert.AreEqual(-1, play.starSprites[0], "no stars");
        LogCapture.Take(LogType.Error, GameNames.Logs.PanelProgressMissing + GameNames.Objects.CentralObject, 1);
        play.Destroy();
        fixture.Done();
    }

    // Ready slots only, each with its new-record mark, and the badge of a better medal, shown once;
    // a match with more ready slots than rows keeps to its rows.
    [Test]
    void TheRankingListsReadySlots()
    {
        PanelFixture fixture = new PanelFixture(2);
        fixture.controller.levelObject = LevelAt(0.5f);
        fixture.Seat(1, 3, 40);
        fixture.Seat(3, 0, 70);
        fixture.host.newRecords[3] = true;
        fixture.host.medalImproved = true;
        MatchPanel panel = new MatchPanel(fixture.controller, FrameTable.GetFrame(MatchPanel.PlayFrame));
        Assert.AreEqual(2, panel.ranking.used, "two rows");
        Assert.AreEqual(3, panel.ranking.entries[1].player, "colour 3 ranked second");
        Assert.AreEqual(2, Badges(fixture), "a new-record badge and a better-medal badge");
        Assert.IsTrue(!fixture.host.medalImproved, "the better medal is shown once");
        panel.Destroy();

        fixture.controller.playerCount = 1;
        MatchPanel small = new MatchPanel(fixture.controller, FrameTable.GetFrame(MatchPanel.PlayFrame));
        Assert.AreEqual(1, small.ranking.used, "one row for one player");
        small.Destroy();
        fixture.Done();
    }

    // The panel and every picture and text of its face go with the dial's entity.
    [Test]
    void DestroyRemovesTheWholeFace()
    {
        PanelFixture fixture = new PanelFixture(2);
        fixture.controller.levelObject = LevelAt(1f);
        fixture.Seat(0, 1, 10);
        int front = fixture.LiveSprites(fixture.controller.frontSprites);
        int text = fixture.LiveSprites(fixture.controller.textLayer.batch);
        MatchPanel panel = new MatchPanel(fixture.controller, "top", "bottom", 180f);
        Assert.AreEqual("TOP", panel.topCaption, "captions in capitals");
        Assert.IsTrue(fixture.LiveSprites(fixture.controller.frontSprites) > front, "pictures drawn");
        Assert.IsTrue(fixture.LiveSprites(fixture.controller.textLayer.batch) > text, "texts drawn");
        panel.Destroy();
        Assert.AreEqual(front, fixture.LiveSprites(fixture.controller.frontSprites), "pictures gone");
        Assert.AreEqual(text, fixture.LiveSprites(fixture.controller.textLayer.batch), "texts gone");
        LogCapture.Take(LogType.Error, GameNames.Logs.PanelStageMissing, 1);
        fixture.Done();
    }

    [Test]
    void ACaptionRadiusThatIsNotANumberIsRefused()
    {
        PanelFixture fixture = new PanelFixture(1);
        MatchPanel panel = new MatchPanel(fixture.controller, "top", "", float.PositiveInfinity);
        Assert.AreEqual(200f, panel.captionRadius, 0.0, "the default radius kept");
        LogCapture.Take(LogType.Error, GameNames.Logs.PanelRadiusRefused, 1);
        LogCapture.Take(LogType.Error, GameNames.Logs.PanelStageMissing, 1);
        panel.Destroy();
        fixture.Done();
    }
}
