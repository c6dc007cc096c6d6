using System;
using System.IO;
using VemtaEngine;
using VemtaTesting;

class LevelCompleteStateTests
{
    static void Level()
    {
        GameObject level = Fixture.Create(GameNames.Objects.CentralObject);
        level.AddComponent(typeof(MatchClient));
        ProgressMeter meter = level.AddComponent(typeof(ProgressMeter)) as ProgressMeter;
        meter.dropped = 10f;
        meter.collected = 10f;
        Fixture.Create(GameNames.Objects.ReturnToMenuTarget).AddComponent(typeof(MenuReturnProbe));
    }

    static PanelFixture WithLevel(int players)
    {
        PanelFixture fixture = new PanelFixture(players);
        Level();
        fixture.controller.levelObject = GameObject.Find(GameNames.Objects.CentralObject).GetComponent(typeof(MatchClient)) as MatchClient;
        return fixture;
    }

    // The analytics package's own record of the usage events sent so far with this lifetime score
    // (the player's data folder, as the run's environment gives it). Other players running beside
    // this one write to the same record: the score, unique to this run, tells this run's apart.
    static int UsageEventsRecorded(int lifetimeScore)
    {
        string marker = GameNames.Web.UsageLifetimeKey + "=" + lifetimeScore + "}";
        string data = Environment.GetEnvironmentVariable("XDG_DATA_HOME");
        if (string.IsNullOrEmpty(data) || !Path.IsPathRooted(data))
            data = Environment.GetEnvironmentVariable("HOME") + "/.local/share";
        string path = data + "/vemta/launch-services.log";
        if (!File.Exists(path))
            return 0;
        int count = 0;
        foreach (string line in File.ReadAllLines(path))
            count += line.StartsWith("analytics event: " + GameNames.Web.UsageLevelComplete + " {") && line.EndsWith(marker)
                ? 1 : 0;
        return count;
    }

    // One widget per seat colour of a ready slot, from the lowest slot of that colour; the panel
    // rates the level over the veil, the jingle channel starts, and exactly one usage event goes out.
    // Exit takes all of it away, the veil included, and stops listening.
    [Test]
    void EnterShowsTheResultsAndExitTakesThemAway()
    {
        PanelFixture fixture = WithLevel(4);
        MatchController c = fixture.controller;
        GameObject speaker = Fixture.Create("Level complete speaker");
        new SoundChannels(speaker.transform).Init();
        SoundChannels.channel1.clip = Resources.Load("tests/clip 2.5 s") as AudioClip;
        SoundChannels.channel1.volume = 0.3f;
        fixture.Seat(0, 2, 10);
        fixture.Seat(1, 0, 20);
        fixture.Seat(2, 0, 30);
        c.slots[3].seatColour = 1;
        int entities = c.entities.liveCount;
        MemoryPreferences preferences = new MemoryPreferences();
        int lifetimeScore = System.Diagnostics.Process.GetCurrentProcess().Id;
        preferences.values[GameNames.Prefs.LifetimeScoreKey] = lifetimeScore;
        c.host.preferences = preferences;
        int usage = UsageEventsRecorded(lifetimeScore);

        LevelCompleteState state = new LevelCompleteState(c);
        state.Enter(c);
        Assert.IsNotNull(state.statusWidgets[0], "colour 0");
        Assert.IsNotNull(state.statusWidgets[2], "colour 2");
        Assert.IsNull(state.statusWidgets[1], "colour 1 is not ready");
        Assert.IsNull(state.statusWidgets[3], "colour 3 has no slot");
        Assert.AreEqual(c.slots[1], state.SlotOfColour(0), "the lower slot of colour 0");
        Assert.IsTrue(state.matchPanel.IsPlayFrame() && state.matchPanel.starSprites[2] >= 0, "the rated panel");
        Assert.AreEqual(entities + 3, c.entities.liveCount, "two widgets and the panel");
        Assert.IsTrue(c.overlaySprite >= 0, "the veil");
        // The test data has no jingle: the channel is started with nothing rather than failing.
        Assert.IsNull(SoundChannels.channel1.clip, "the jingle channel took the missing jingle");
        Assert.AreEqual(1f, SoundChannels.channel1.volume, 1e-6, "at full volume");
        Assert.AreEqual(usage + 1, UsageEventsRecorded(lifetimeScore), "one usage event");

        state.Exit();
        Assert.AreEqual(entities, c.entities.liveCount, "widgets and panel gone");
        Assert.IsNull(state.matchPanel, "panel forgotten");
        Assert.IsNull(state.statusWidgets[0], "widgets forgotten");
        Assert.AreEqual(-1, c.overlaySprite, "the veil goes");
        TracedMatchController.Of(c).Clear();
        EventBus.Send(FrontEvents.StateKey, GameNames.Events.DismissEvent);
        Assert.AreEqual(0, TracedMatchController.Of(c).Count, "no longer listening");
        fixture.Done();
    }

    // Exit after an Enter that found nobody seated removes only the panel.
    [Test]
    void AnEmptyMatchShowsOnlyThePanel()
    {
        PanelFixture fixture = WithLevel(1);
        MatchController c = fixture.controller;
        int entities = c.entities.liveCount;
        LevelCompleteState state = new LevelCompleteState(c);
        state.Enter(c);
        Assert.AreEqual(entities + 1, c.entities.liveCount, "the panel alone");
        state.Exit();
        Assert.AreEqual(entities, c.entities.liveCount, "nothing left");
        fixture.Done();
    }

    // Leaving, finishing and a tap on the hub leave the match; other names do nothing.
    [Test]
    void ThreeEventsLeaveTheMatch()
    {
        var cases = new[] {
            new { name = GameNames.Events.LeaveMatchEvent, leaves = true },
            new { name = GameNames.Events.FinishEvent, leaves = true },
            new { name = GameNames.Events.DismissEvent, leaves = true },
            new { name = GameNames.Events.OpenMenuEvent, leaves = false },
            new { name = (string)null, leaves = false },
        };
        foreach (var e in cases)
        {
            PanelFixture fixture = WithLevel(2);
            MatchController c = fixture.controller;
            LevelCompleteState state = new LevelCompleteState(c);
            state.Enter(c);
            TracedMatchController.Of(c).Clear();
            EventBus.Send(FrontEvents.StateKey, e.name);
            int leaves = TracedMatchController.Of(c).FindAll(call => call == "LeaveMatch 0").Count;
            Assert.AreEqual(e.leaves ? 1 : 0, leaves, (e.name ?? "null") + ": leaves");
            // Leaving asks for the menu's backdrop, which the fixture's build does not hold.
            LogCapture.Take(LogType.Error, "Level '" + GameNames.Scenes.MenuBackdrop + "'", leaves);
            state.Exit();
            fixture.Done();
        }
    }
}
