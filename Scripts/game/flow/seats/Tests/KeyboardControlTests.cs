using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A stick-and-button control that draws nothing and records the moves it hears.
class PadSpy : StickButtonControl
{
    public readonly List<string> moves = new List<string>();

    public PadSpy(EntityTransform seat) : base(null, null, null, null, seat) { }

    public override void Show() { }
    public override void Move(Vector2 v) { moves.Add("Move " + v.x.ToString("0.000") + " " + v.y.ToString("0.000")); }
}

// The keyboard driving a seat's control, keys given as scripted input: what the control hears in
// each frame, the visibility toggle and the level keys. The test scene's input settings define
// seat 0's attack button and move and aim axes, and nothing for the other seats.
class KeyboardControlTests
{
    [Test]
    IEnumerator KeysDriveTheSeatControlFrameByFrame()
    {
        SeatsFixture fixture = new SeatsFixture();
        StickSpy spy = new StickSpy();
        KeyboardControl keys = Fixture.Create("Keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
        keys.control = spy;

        GameObject centre = Fixture.Create("Keyboard match");
        MatchClient client = centre.AddComponent(typeof(MatchClient)) as MatchClient;
        client.enabled = false;
        client.controller = fixture.controller;
        keys.matchClient = client;
        GameObject markers = Fixture.Create(GameNames.Objects.RendererToggleObject);
        Renderer markerRenderer = markers.AddComponent(typeof(LineRenderer)) as Renderer;
        Camera spriteCamera = Fixture.Create(GameNames.Objects.SpriteCamera).AddComponent(typeof(Camera)) as Camera;
        spriteCamera.enabled = true;

        // Two seated players and a seat nobody took, all at level 1.
        SeatAvatarRecorder.received.Clear();
        for (int k = 0; k < 3; ++k)
        {
            PlayerSlot slot = new PlayerSlot(fixture.controller);
            slot.seatColour = k;
            slot.level = 1;
            fixture.controller.slots.Add(slot);
            if (k == 2)
                continue;
            slot.avatar = Fixture.Create("Keyboard avatar " + k);
            slot.avatar.AddComponent(typeof(SeatAvatarRecorder));
            fixture.controller.players.Add(slot.avatar);
        }

        TestHooks.QueueInput("2 keydown space\n4 keyup space\n5 keydown up\n5 keydown right\n7 keyup up\n7 keyup right\n"
                             + "8 keydown u\n9 keyup u\n10 keydown u\n11 keyup u\n12 keydown i\n13 keyup i\n"
                             + "14 keydown p\n15 keyup p\n16 keydown left ctrl\n18 keyup left ctrl\n18 keydown d\n"
                             + "19 keyup d\n20 keydown h\n21 keyup h\n");
        var frames = new[] {
            new { heard = "EndAttack|StopMove", shown = true, level = 1 },
            new { heard = "BeginAttack", shown = true, level = 1 },
            new { heard = "StopMove", shown = true, level = 1 },
            new { heard = "EndAttack|StopMove|EndAttack", shown = true, level = 1 },
            new { heard = "EndAttack|Move 1.000 1.000", shown = true, level = 1 },
            new { heard = "EndAttack|StopMove|Move 1.000 1.000", shown = true, level = 1 },
            new { heard = "EndAttack|StopMove|StopMove", shown = true, level = 1 },
            new { heard = "EndAttack", shown = false, level = 1 },
            new { heard = "EndAttack|StopMove", shown = false, level = 1 },
            new { heard = "EndAttack", shown = true, level = 1 },
            new { heard = "EndAttack|StopMove", shown = true, level = 1 },
            new { heard = "EndAttack", shown = true, level = 1 },
            new { heard = "EndAttack|StopMove", shown = true, level = 0 },
            new { heard = "EndAttack", shown = true, level = 0 },
            new { heard = "EndAttack|StopMove", shown = true, level = 2 },
            new { heard = "BeginAttack", shown = true, level = 2 },
            new { heard = "BeginAttack|StopMove", shown = true, level = 2 },
            new { heard = "EndAttack|Move 1.000 0.000", shown = true, level = 2 },
            new { heard = "EndAttack|StopMove", shown = true, level = 2 },
            new { heard = "EndAttack", shown = true, level = 2 },
            new { heard = "EndAttack|StopMove", shown = true, level = 2 },
        };
        // Scripted frame 0 is the next one; the table starts at scripted frame 1.
        yield return 0;
        spy.Take();
        for (int f = 0; f < frames.Length; ++f)
        {
            yield return 0;
            string at = "frame " + f;
            Assert.AreEqual(frames[f].heard, spy.Take(), at + ": heard");
            Assert.AreEqual(frames[f].shown, keys.visible, at + ": visible");
            Assert.AreEqual(frames[f].shown, client.flagA, at + ": match display");
            Assert.AreEqual(frames[f].shown, markerRenderer.enabled, at + ": marker renderer");
            Assert.AreEqual(frames[f].shown, spriteCamera.enabled, at + ": sprite camera");
            for (int k = 0; k < 2; ++k)
                Assert.AreEqual(frames[f].level, fixture.controller.slots[k].level, at + ": level of seat " + k);
            Assert.AreEqual(1, fixture.controller.slots[2].level, at + ": the free seat keeps its level");
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardAttackDown, 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardAttackUp, 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardVisibilityToggled + "False", 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardVisibilityToggled + "True", 1);
        // The seats' tuning messages, which other tests read from the shared recorder.
        SeatAvatarRecorder.received.Clear();
        fixture.Done();
    }

    // W A S D (seat 0's inputs in the test scene's settings, the only ones it has) walk the seat
    // on the left wherever the match puts seats 0 and 1, and the seat on the right reads seat 1's;
    // seat 0 alone at the bottom keeps W A S D, and seats 2 and 3 read their own. A seat whose
    // inputs the settings lack says so once, naming them.
    [Test]
    IEnumerator EachSeatReadsTheKeysOnItsOwnSide()
    {
        // seat, where it sits, a stick-and-button kind → the seat whose inputs it reads
        var cases = new[] {
            new { seat = 0, at = SeatLayout.bottomSeat, pad = true, reads = 0 },
            new { seat = 0, at = SeatLayout.sideSeats[0], pad = true, reads = 1 },
            new { seat = 1, at = SeatLayout.sideSeats[1], pad = true, reads = 0 },
            new { seat = 0, at = SeatLayout.seats[0], pad = false, reads = 1 },
            new { seat = 1, at = SeatLayout.seats[1], pad = false, reads = 0 },
            new { seat = 2, at = SeatLayout.seats[2], pad = false, reads = 2 },
            new { seat = 3, at = SeatLayout.seats[3], pad = true, reads = 3 },
        };
        foreach (var c in cases)
        {
            string name = "seat " + c.seat + " at (" + c.at.x + ", " + c.at.y + ")";
            PadSpy pad = new PadSpy(c.at);
            StickSpy twin = new StickSpy();
            twin.seat = c.at;
            KeyboardControl keys = Fixture.Create("Sided keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
            keys.seat = c.seat;
            keys.control = c.pad ? (PlayerControl)pad : twin;
            yield return 0;
            twin.Take();
            TestHooks.QueueInput("0 keydown d\n1 keyup d\n");
            yield return 0;
            string heard = c.pad ? string.Join("|", pad.moves.ToArray()) : twin.Take();
            Assert.AreEqual(c.reads == 0, heard.Contains("Move 1.000 0.000"), name + ": D walks it: " + heard);
            List<LogCapture.Entry> missing = LogCapture.Take(LogType.Error, GameNames.Logs.KeyboardAxisMissing,
                                                             c.reads == 0 ? 0 : 5);
            if (missing.Count > 0)
                Assert.IsTrue(missing[0].message.Contains(GameNames.Axes.SeatPrefix + c.reads + GameNames.Axes.AttackSuffix),
                              name + ": reads seat " + c.reads + "'s inputs: " + missing[0].message);
            yield return 0;
            Object.Destroy(keys.gameObject);
        }
    }

    // Every arrow walks its own way, alone and with any other arrow: a vertical and a horizontal
    // one add into a diagonal, and of two opposite ones up and left win.
    [Test]
    IEnumerator EachArrowAndEveryPairWalkTheirWay()
    {
        StickSpy spy = new StickSpy();
        KeyboardControl keys = Fixture.Create("Arrow keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
        keys.control = spy;
        // arrows held → the move the control hears
        string[,] cases =
        {
            { "up", "0.000 1.000" }, { "down", "0.000 -1.000" }, { "left", "-1.000 0.000" }, { "right", "1.000 0.000" },
            { "up left", "-1.000 1.000" }, { "up right", "1.000 1.000" }, { "down left", "-1.000 -1.000" },
            { "down right", "1.000 -1.000" }, { "up down", "0.000 1.000" }, { "left right", "-1.000 0.000" },
        };
        yield return 0;
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            string input = "";
            foreach (string key in cases[c, 0].Split(' '))
                input += "0 keydown " + key + "\n1 keyup " + key + "\n";
            spy.Take();
            TestHooks.QueueInput(input);
            yield return 0;
            Assert.AreEqual("EndAttack|Move " + cases[c, 1], spy.Take(), cases[c, 0]);
            yield return 0;
        }
        Object.Destroy(keys.gameObject);
    }

    // Only the twin-stick kinds read the aim axes. Space held keeps the attack from being ended
    // by the attack button, so the aim's let-go alone ends what Space began, and only for a
    // control that is exactly a twin-stick kind.
    [Test]
    IEnumerator OnlyTwinStickKindsLetGoOfTheAim()
    {
        TwinStickControl twin = new TwinStickControl(null, null, null, null, new EntityTransform(0f, 0f, 0f, 1f));
        GameObject avatar = Fixture.Create("Aiming avatar");
        twin.attack = avatar.AddComponent(typeof(WeaponBase)) as WeaponBase;
        twin.attack.enabled = false;
        KeyboardControl keys = Fixture.Create("Aim keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
        keys.control = twin;
        StickSpy spy = new StickSpy();
        KeyboardControl other = Fixture.Create("Spy keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
        other.control = spy;
        yield return 0;
        spy.Take();
        TestHooks.QueueInput("0 keydown space\n2 keyup space\n");
        yield return 0;
        Assert.IsTrue(twin.attacking && twin.attack.triggerHeld, "Space began the attack");
        Assert.AreEqual("BeginAttack", spy.Take(), "Space down");
        yield return 0;
        Assert.IsFalse(twin.attacking || twin.attack.triggerHeld, "the twin-stick control let go of its aim");
        Assert.AreEqual("StopMove", spy.Take(), "another kind is never let go of an aim");
        yield return 0;
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardAttackDown, 2);
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardAttackUp, 2);
    }

    // A keyboard that goes while Space and an arrow are held (the match hid its seats) lets go of
    // the attack and the walk it began: the keys' release would never reach the control.
    [Test]
    IEnumerator AKeyboardThatGoesLetsGoOfWhatItHolds()
    {
        ControlTests.WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        StickButtonControl control = new StickButtonControl(null, manager, fixture.controller.backSprites, null,
                                                            SeatLayout.bottomSeat);
        GameObject avatar = Fixture.Create("Keyboard-held avatar");
        control.mover = avatar.AddComponent(typeof(HeadingFollower)) as HeadingFollower;
        control.mover.enabled = false;
        control.attack = avatar.AddComponent(typeof(WeaponBase)) as WeaponBase;
        control.attack.enabled = false;
        KeyboardControl keys = Fixture.Create("Held keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
        keys.control = control;
        TestHooks.QueueInput("0 keydown space\n0 keydown left\n");
        yield return 0;
        yield return 0;
        Assert.IsTrue(control.attack.triggerHeld && control.mover.moving, "Space and the arrow held");
        Object.Destroy(keys.gameObject);
        yield return 0;
        Assert.IsFalse(control.attack.triggerHeld, "the trigger let go");
        Assert.IsFalse(control.mover.moving, "the walk let go");
        TestHooks.QueueInput("0 keyup space\n0 keyup left\n");
        yield return 0;
        LogCapture.Take(LogType.Log, GameNames.Logs.KeyboardAttackDown, 1);
        Object.Destroy(avatar);
        manager.DestroyAll();
        fixture.Done();
    }

    // A seat whose names the settings lack is reported once per name when the control starts,
    // not every frame; a seat with all five names is not reported.
    [Test]
    IEnumerator MissingAxesAreReportedOncePerName()
    {
        var seats = new[] { new { seat = 1, missing = 5 }, new { seat = 0, missing = 0 } };
        foreach (var c in seats)
        {
            KeyboardControl keys = Fixture.Create("Seat keyboard").AddComponent(typeof(KeyboardControl)) as KeyboardControl;
            keys.seat = c.seat;
            keys.control = new StickSpy();
            for (int frame = 0; frame < 3; ++frame)
                yield return 0;
            List<LogCapture.Entry> found = LogCapture.Take(LogType.Error, GameNames.Logs.KeyboardAxisMissing, c.missing);
            if (c.missing > 0)
                Assert.IsTrue(found[0].message.EndsWith(GameNames.Axes.SeatPrefix + c.seat + GameNames.Axes.AttackSuffix),
                              "the name is given: " + found[0].message);
            Object.Destroy(keys.gameObject);
        }
    }
}
