using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The level objects the countdown reaches on its first entry: a scene camera, the set-up object
// and a wave runner with a spawn point (kept still, so that only its start is seen).
class CountdownLevel
{
    public Camera camera;
    public WaveSequence runner;

    public CountdownLevel()
    {
        camera = Fixture.Create(GameNames.Objects.SceneCamera).AddComponent(typeof(Camera)) as Camera;
        Fixture.Create(GameNames.Objects.LevelSetup).AddComponent(typeof(LevelSetup));
        runner = Fixture.Create(GameNames.Objects.WaveRunner).AddComponent(typeof(WaveSequence)) as WaveSequence;
        runner.enabled = false;
        runner.spawnPoints = new GameObject[] { Fixture.Create("Spawn Point") };
        runner.waves = new WaveSpec[0];
    }
}

class CountdownStateTests
{
    const int NoTally = -1;

    // Seats the slot with a colour and a character type, its avatar carrying a tally unless NoTally.
    static PlayerSlot Seat(MatchPlayersFixture f, int index, int colour, int type, int tally)
    {
        PlayerSlot slot = f.Slot(index);
        slot.seatColour = colour;
        slot.seat = index;
        slot.characterType = type;
        slot.Activate();
        if (tally != NoTally)
            f.GiveTally(index, tally);
        return slot;
    }

    static int PendingMusic()
    {
        int n = 0;
        for (int i = 0; i < EventBus.events.Length; ++i)
        {
            if (!EventBus.eventFree[i] && EventBus.events[i].name == GameNames.Events.GameMusicEvent)
                n += 1;
        }
        return n;
    }

    // Each character type gets its control and its score label and level bar where that control
    // leaves room for them (hw, hh: half the screen, one layout unit per pixel).
    [Test]
    void EachCharacterTypeGetsItsControlAndDisplays()
    {
        float hw = Screen.width * 0.5f;
        float hh = Screen.height * 0.5f;
        // type, player count → control, score label offset, level bar offset
        object[,] cases =
        {
            { 0, 4, "TwinStickControl", new Vector3(-120f, 290f, 0f), new Vector3(110f, 267f, 0f) },
            { 1, 4, "StickButtonControl", new Vector3(-120f, 300f, 0f), new Vector3(130f, 262f, 0f) },
            { 2, 1, "BottomTwinStickControl", new Vector3(0f, 0f, 0f), new Vector3(hw - 100f, 190f, 0f) },
            { 3, 1, "BottomStickButtonControl", new Vector3(0f, 0f, 0f), new Vector3(hw - 100f, 190f, 0f) },
            { 4, 2, "SideTwinStickControl", new Vector3(-hh + 100f, 200f, 0f), new Vector3(hh - 100f, 190f, 0f) },
            { 5, 2, "SideStickButtonControl", new Vector3(-hh + 100f, 200f, 0f), new Vector3(hh - 100f, 190f, 0f) },
            { 6, 4, "", Vector3.zero, Vector3.zero },
        };
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            int type = (int)cases[c, 0];
            MatchPlayersFixture f = new MatchPlayersFixture((int)cases[c, 1]);
            new CountdownLevel();
            CountdownState state = new CountdownState(f.controller);
            state.keyboardPlatform = false;
            PlayerSlot slot = Seat(f, 0, 2, type, 1);
            state.Enter(null);
            string label = "type " + type;
            Assert.AreEqual(cases[c, 2], slot.control != null ? slot.control.GetType().Name : "", label + ": control");
            if (slot.control != null)
            {
                Assert.AreEqual((Vector3)cases[c, 3], slot.scoreDisplay.offset, 0.001f, label + ": score label");
                Assert.AreEqual((Vector3)cases[c, 4], slot.levelDisplay.offset, 0.001f, label + ": level bar");
            }
            else
            {
                Assert.IsTrue(slot.scoreDisplay == null && slot.levelDisplay == null, label + ": no displays");
            }
            StickButtonControl stick = slot.control as StickButtonControl;
            if (type == 1)
                Assert.AreEqual(new Color(0f, 1f, 0f, 1f), stick.colour, label + ": seat colour 2 takes its avatar's green");
            state.Exit();
            Assert.IsTrue(slot.control == null && slot.scoreDisplay == null && slot.levelDisplay == null,
                          label + ": Exit clears the seat");
            f.Done();
        }
    }

    // The first entry starts the countdown and the music and puts the scene camera out; a second
    // entry (the menu closed) arms every player again with new widgets and starts nothing twice.
    [Test]
    void ASecondEntryReArmsWithoutASecondCountdownOrMusic()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        CountdownLevel level = new CountdownLevel();
        CountdownState state = new CountdownState(f.controller);
        state.keyboardPlatform = false;
        PlayerSlot first = Seat(f, 0, 0, 0, 2);
        PlayerSlot second = Seat(f, 1, 1, 1, 5);
        int before = f.LiveEntities();

        state.Enter(null);
        Assert.IsTrue(level.runner.waitingForNext, "the countdown started");
        Assert.IsFalse(level.camera.enabled, "the scene camera is off");
        Assert.AreEqual(2, PendingMusic(), "music posted now and 0.8 s later");
        Assert.IsTrue(f.controller.running, "the level runs");
        FEntity menu = f.controller.entities.entities[state.menuButton.entityIndex];
        Assert.AreEqual(new Vector3(0f, Screen.height * 0.5f - 24f, 0f), menu.position, 0.001f, "menu button position");
        Assert.AreEqual(180f, menu.rotation.z, "menu button turned");
        Assert.AreEqual(0.5f, menu.visual.scale, "menu button scale");
        Assert.IsTrue(menu.touch.hitRadius == 100f && !menu.touch.consumeTouches, "menu button touch circle");
        PlayerControl oldControl = first.control;
        ScoreLabel oldLabel = second.scoreDisplay;
        state.Exit();
        Assert.IsFalse(f.controller.running, "suspended on exit");
        Assert.AreEqual(before, f.LiveEntities(), "the menu button is gone");

        level.runner.waitingForNext = false;
        state.Enter(null);
        Assert.IsFalse(level.runner.waitingForNext, "no second countdown");
        Assert.AreEqual(2, PendingMusic(), "no second music");
        Assert.IsTrue(first.control != null && !ReferenceEquals(oldControl, first.control), "a new control");
        Assert.IsTrue(second.scoreDisplay != null && !ReferenceEquals(oldLabel, second.scoreDisplay), "a new label");
        state.Exit();
        f.Done();
    }

    // The gauge is set from the ready seats' tally on every entry, maximum included, so that a
    // replay that skipped the seating does not divide by the scene's maximum. A seated player who
    // is out gets a seat label instead of a control and still counts.
    [Test]
    void EntrySetsTheGaugeMaximumAndValueToTheTally()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        new CountdownLevel();
        CountdownState state = new CountdownState(f.controller);
        state.keyboardPlatform = false;
        Seat(f, 0, 0, 1, 2);
        PlayerSlot outPlayer = Seat(f, 2, 2, 1, 5);
        outPlayer.left = true;
        state.Enter(null);
        Assert.AreEqual(7, f.level.gaugeMax, "gauge maximum");
        Assert.AreEqual(7, f.level.gaugeValue, "gauge value");
        Assert.AreEqual(1f, f.level.GaugeFraction(), "gauge fraction");
        Assert.IsNull(outPlayer.control, "the player who is out has no control");
        Assert.IsNotNull(outPlayer.seatLabel, "his seat is labelled");
        state.Exit();
        Assert.IsNull(outPlayer.seatLabel, "the label goes on exit");
        f.Done();
    }

    // In a networked match only the first place is armed, and a device that is not the server
    // leaves the countdown to the server.
    [Test]
    void ANetworkedMatchArmsOnlyTheFirstPlace()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(2);
        CountdownLevel level = new CountdownLevel();
        CountdownState state = new CountdownState(f.controller);
        state.keyboardPlatform = false;
        Seat(f, 0, 0, 4, 1);
        Seat(f, 1, 1, 4, 1);
        // Seated locally: an unconnected device cannot make networked avatars.
        f.controller.networked = true;
        state.Enter(null);
        Assert.IsNotNull(f.Slot(0).control, "place 0 armed");
        Assert.IsNull(f.Slot(1).control, "place 1 not armed");
        Assert.IsFalse(level.runner.waitingForNext, "a client starts no countdown");
        state.Exit();
        f.controller.networked = false;
        f.Done();
    }

    // Off the handheld device every armed seat gets its own keyboard control, bound to its
    // control and seat; Exit destroys them all, so menu cycles never pile them up. On the device
    // there are none.
    [Test]
    IEnumerator EveryArmedSeatGetsOneKeyboardControlAndExitRemovesAll()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        new CountdownLevel();
        CountdownState state = new CountdownState(f.controller);
        for (int i = 0; i < 4; ++i)
            Seat(f, i, i, i % 2, 1);
        int baseline = Object.FindObjectsOfType(typeof(KeyboardControl)).Length;

        state.keyboardPlatform = false;
        state.Enter(null);
        Assert.AreEqual(baseline, Object.FindObjectsOfType(typeof(KeyboardControl)).Length, "handheld: none");
        state.Exit();

        state.keyboardPlatform = true;
        for (int cycle = 0; cycle < 3; ++cycle)
        {
            state.Enter(null);
            for (int i = 0; i < 4; ++i)
            {
                KeyboardControl keyboard = state.keyboardControls[i];
                Assert.IsNotNull(keyboard, "cycle " + cycle + ": seat " + i + " has a keyboard control");
                Assert.IsTrue(ReferenceEquals(keyboard.control, f.Slot(i).control) && keyboard.seat == i,
                              "cycle " + cycle + ": seat " + i + " keyboard bound to its control and seat");
            }
            Assert.AreEqual(baseline + 4, Object.FindObjectsOfType(typeof(KeyboardControl)).Length,
                            "cycle " + cycle + ": four keyboard controls");
            state.Exit();
            yield return 0;
            Assert.AreEqual(baseline, Object.FindObjectsOfType(typeof(KeyboardControl)).Length,
                            "cycle " + cycle + ": all gone after Exit");
        }
        f.Done();
    }

    // A level without its camera, set-up or wave runner, and an avatar without a tally, each give
    // one error naming what is missing; the players are still armed.
    [Test]
    void MissingLevelPartsAreReportedByName()
    {
        MatchPlayersFixture f = new MatchPlayersFixture(4);
        CountdownState state = new CountdownState(f.controller);
        state.keyboardPlatform = false;
        PlayerSlot slot = Seat(f, 0, 0, 1, NoTally);
        state.Enter(null);
        LogCapture.Take(LogType.Error, GameNames.Logs.LevelPartMissing + GameNames.Objects.SceneCamera, 1);
        LogCapture.Take(LogType.Error, GameNames.Logs.LevelPartMissing + GameNames.Objects.LevelSetup, 1);
        LogCapture.Take(LogType.Error, GameNames.Logs.LevelPartMissing + GameNames.Objects.WaveRunner, 1);
        LogCapture.Take(LogType.Error, GameNames.Logs.AvatarTallyMissing, 1);
        Assert.AreEqual(0, f.level.gaugeMax, "no tally: the gauge holds 0");
        Assert.IsNotNull(slot.control, "still armed");
        state.Exit();
        f.Done();
    }
}
