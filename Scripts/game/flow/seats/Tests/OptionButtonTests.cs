using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A panel that records what its buttons ask the players for, and what a locked panel lets through.
class RecordingPanel : OptionPanel
{
    public readonly List<string> heard = new List<string>();

    public RecordingPanel(EntityManager manager, SpriteBatch batch, EntityTransform transform)
        : base(new MatchPlayers(null), null, manager, batch, transform)
    {
    }

    protected override void TellPick(int colour) { heard.Add("pick " + colour); }
    protected override void TellDrop(int colour) { heard.Add("drop " + colour); }

    public string Heard()
    {
        string text = string.Join("|", heard.ToArray());
        heard.Clear();
        return text;
    }
}

class RecordingToggle : ToggleButton
{
    public readonly List<string> heard = new List<string>();

    public RecordingToggle(EntityManager manager, SpriteBatch batch, EntityTransform transform)
        : base(new MatchPlayers(null), null, manager, batch, transform)
    {
    }

    protected override void TellOwner(bool switchedOn) { heard.Add(switchedOn ? "on" : "off"); }
}

class OptionButtonTests
{
    const int Press = 0, ReleaseInside = 1, ReleaseOutside = 2;
    static readonly EntityTransform TopRightSeat = new EntityTransform(512f, 384f, 135f, 1f);

    static FrameMarks MarkWidgetFrames()
    {
        List<int> indices = new List<int>(FrameMarks.Range(15, 28));
        indices.Add(35);
        indices.Add(36);
        return new FrameMarks(indices.ToArray());
    }


    // A release starts the 0.25 s guard: a press 0.1 s later is ignored, one 0.3 s later switches
    // again. Releases on or off the toggle both count.
    [Test]
    void ToggleSwitchesOncePerGuardedTap()
    {
        FrameMarks marks = MarkWidgetFrames();
        SeatsFixture fixture = new SeatsFixture();
        var cases = new[] {
            new { gap = 0.1f, release = ReleaseInside, heard = "off", on = false, look = 16 },
            new { gap = 0.3f, release = ReleaseInside, heard = "off|on", on = true, look = 15 },
            new { gap = 0.3f, release = ReleaseOutside, heard = "off|on", on = true, look = 15 },
        };
        foreach (var c in cases)
        {
            EntityManager manager = new EntityManager(8, null, 0);
            RecordingToggle toggle = new RecordingToggle(manager, fixture.controller.backSprites, TopRightSeat);
            int liveAtStart = fixture.LiveSprites(fixture.controller.backSprites);
            toggle.lastRelease = Time.time - 1f;
            toggle.OnTouch(Press, true, 0);
            toggle.OnTouch(c.release, true, 0);
            Assert.AreEqual(Time.time, toggle.lastRelease, 1e-6, c.gap + " s: the release starts the guard");
            toggle.lastRelease = Time.time - c.gap;
            toggle.OnTouch(Press, true, 0);
            string name = c.gap + " s after a release " + c.release;
            Assert.AreEqual(c.heard, string.Join("|", toggle.heard.ToArray()), name + ": owner heard");
            Assert.AreEqual(c.on, toggle.on, name + ": state");
            Assert.AreEqual(c.look, FrameMarks.EntryOf(fixture.controller.backSprites, toggle.sprite), name + ": look");
            Assert.AreEqual(liveAtStart, fixture.LiveSprites(fixture.controller.backSprites), name + ": one look at a time");
            toggle.Destroy();
            manager.DestroyAll();
        }
        fixture.Done();
        marks.Restore();
    }

    // Beside the seat, turned with it; slid out it moves 400 along the seat's own down direction,
    // ignores taps, and slides back to the same home.
    [Test]
    void ToggleSlidesAlongItsSeatAndIgnoresTapsWhileOut()
    {
        FrameMarks marks = MarkWidgetFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        RecordingToggle toggle = new RecordingToggle(manager, fixture.controller.backSprites, TopRightSeat);
        int entity = toggle.entityIndex;
        Vector3 home = new Vector3(512f, 384f, 0f) + WidgetGeometry.Turned(135f, 50f, 40f);
        Vector3 away = home + WidgetGeometry.Turned(135f, 0f, -400f);
        Assert.AreEqual(home, manager.entities[entity].position, 1e-3f, "home");
        Assert.AreEqual(150f, manager.entities[entity].touch.hitRadius, 1e-4, "hit radius");
        Assert.IsTrue(manager.entities[entity].touch.consumeTouches, "swallows touches");
        Assert.AreEqual(135f, manager.entities[entity].rotation.z, 1e-3, "turned with the seat");
        toggle.SetScale(0.5f);
        Assert.AreEqual(75f, manager.entities[entity].touch.hitRadius, 1e-4, "hit radius at half scale");
        toggle.SetScale(1f);

        toggle.SlideOut(1, 0.4f);
        toggle.lastRelease = Time.time - 1f;
        toggle.OnTouch(Press, true, 0);
        Assert.AreEqual(0, toggle.heard.Count, "a tap while out");
        Assert.IsTrue(toggle.on, "still on");
        toggle.SlideIn(1, 0.4f);
        toggle.OnTouch(Press, true, 0);
        Assert.AreEqual("off", string.Join("|", toggle.heard.ToArray()), "a tap once back");

        List<Vector3[]> moves = TweenPlan.Moves(manager, entity);
        Assert.AreEqual(2, moves.Count, "two slides");
        Assert.AreEqual(home, moves[0][0], 1e-3f, "out from home");
        Assert.AreEqual(away, moves[0][1], 1e-3f, "out to 400 below");
        Assert.AreEqual(away, moves[1][0], 1e-3f, "in from 400 below");
        Assert.AreEqual(home, moves[1][1], 1e-3f, "in to home");
        toggle.Destroy();
        toggle.Destroy();
        Assert.AreEqual(0, manager.liveCount, "destroyed once");
        manager.DestroyAll();
        fixture.Done();
        marks.Restore();
    }

    // Buttons sit in a row above the panel's anchor, turned with the panel but not scaled.
    [Test]
    void OptionButtonsSitInTheTurnedRow()
    {
        FrameMarks marks = MarkWidgetFrames();
        SeatsFixture fixture = new SeatsFixture();
        var cases = new[] {
            new { rotation = 0f, slot = 3, at = new Vector3(143f, 166f, 0f) },
            new { rotation = 180f, slot = 3, at = new Vector3(-143f, -166f, 0f) },
            new { rotation = 0f, slot = 0, at = new Vector3(-143f, 166f, 0f) },
            new { rotation = 90f, slot = 1, at = new Vector3(-166f, -48f, 0f) },
            new { rotation = -90f, slot = 2, at = new Vector3(166f, -48f, 0f) },
        };
        foreach (var c in cases)
        {
            EntityManager manager = new EntityManager(8, null, 0);
            RecordingPanel panel = new RecordingPanel(manager, fixture.controller.backSprites,
                                                      new EntityTransform(0f, 0f, c.rotation, 2f));
            OptionButton button = panel.buttons[c.slot];
            string name = "slot " + c.slot + " at " + c.rotation;
            Assert.AreEqual(c.at, manager.entities[button.entityIndex].position, 1e-3f, name);
            Assert.AreEqual(c.rotation, manager.entities[button.entityIndex].rotation.z, 1e-3, name + ": turned");
            Assert.AreEqual(CharacterLooks.Normal[c.slot], FrameMarks.EntryOf(fixture.controller.backSprites, button.sprite),
                            name + ": normal look");
            Assert.AreEqual(50f, manager.entities[button.entityIndex].touch.hitRadius, 1e-4, name + ": hit radius");
            panel.Destroy();
            manager.DestroyAll();
        }
        fixture.Done();
        marks.Restore();
    }

    // A tap asks to choose an available character and to drop the chosen one; an unavailable one
    // sends nothing, and a second press within 0.25 s of the last is ignored.
    [Test]
    void OptionButtonTapsChooseOrDrop()
    {
        FrameMarks marks = MarkWidgetFrames();
        SeatsFixture fixture = new SeatsFixture();
        var cases = new[] {
            new { available = true, selected = false, heard = "pick 2" },
            new { available = false, selected = false, heard = "" },
            new { available = true, selected = true, heard = "drop 2" },
            new { available = false, selected = true, heard = "drop 2" },
        };
        foreach (var c in cases)
        {
            EntityManager manager = new EntityManager(8, null, 0);
            RecordingPanel panel = new RecordingPanel(manager, fixture.controller.backSprites, TopRightSeat);
            OptionButton button = panel.buttons[2];
            if (!c.available)
                button.SetUnavailable();
            if (c.selected)
                button.Select();
            string name = (c.available ? "available" : "unavailable") + (c.selected ? ", selected" : "");
            button.lastPress = Time.time - 1f;
            button.OnTouch(Press, true, 0);
            button.OnTouch(ReleaseInside, false, 0);
            button.OnTouch(Press, true, 0);
            Assert.AreEqual(c.heard, panel.Heard(), name);
            button.lastPress = Time.time - 0.3f;
            button.OnTouch(Press, true, 0);
            Assert.AreEqual(c.heard, panel.Heard(), name + ": 0.3 s later");
            panel.Destroy();
            manager.DestroyAll();
        }
        fixture.Done();
        marks.Restore();
    }

    // The look follows the flags: selected wins; a deselect shows the normal look even while the
    // character is unavailable; showing available does not undo unavailable.
    [Test]
    void OptionButtonLooksFollowItsFlags()
    {
        FrameMarks marks = MarkWidgetFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        RecordingPanel panel = new RecordingPanel(manager, fixture.controller.backSprites, TopRightSeat);
        OptionButton button = panel.buttons[2];
        SpriteBatch batch = fixture.controller.backSprites;
        int liveAtStart = fixture.LiveSprites(batch);
        var steps = new[] {
            new { op = "SetUnavailable", look = 24 },
            new { op = "ShowAvailable", look = 24 },
            new { op = "Select", look = 28 },
            new { op = "ShowUnavailable", look = 28 },
            new { op = "SetAvailable", look = 28 },
            new { op = "SetUnavailable", look = 28 },
            new { op = "Deselect", look = 20 },
            new { op = "Deselect", look = 20 },
            new { op = "ShowUnavailable", look = 24 },
            new { op = "ShowAvailable", look = 24 },
            new { op = "SetAvailable", look = 20 },
        };
        foreach (var s in steps)
        {
            switch (s.op)
            {
            case "SetUnavailable": button.SetUnavailable(); break;
            case "SetAvailable": button.SetAvailable(); break;
            case "Select": button.Select(); break;
            case "Deselect": button.Deselect(); break;
            case "ShowUnavailable": button.ShowUnavailable(); break;
            case "ShowAvailable": button.ShowAvailable(); break;
            }
            Assert.AreEqual(s.look, FrameMarks.EntryOf(batch, button.sprite), s.op);
            Assert.AreEqual(100f, batch.sprites[button.sprite].layer, 1e-6, s.op + ": layer");
        }
        Assert.AreEqual(liveAtStart, fixture.LiveSprites(batch), "each look replaces the last");
        panel.Destroy();
        manager.DestroyAll();
        fixture.Done();
        marks.Restore();
    }
}

class OptionPanelTests
{
    const int Press = 0;
    static readonly EntityTransform LeftSeat = new EntityTransform(-512f, 0f, -90f, 1f);

    static FrameMarks MarkPanelFrames()
    {
        List<int> indices = new List<int>(FrameMarks.Range(17, 28));
        indices.Add(35);
        indices.Add(36);
        return new FrameMarks(indices.ToArray());
    }

    static void Tap(OptionButton button)
    {
        button.lastPress = Time.time - 1f;
        button.OnTouch(Press, true, 0);
    }

    // One entity with its two pictures and four buttons, once however often it is built; the front
    // picture leans 45 degrees against the panel.
    [Test]
    void PanelBuildsOnce()
    {
        FrameMarks marks = MarkPanelFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(16, null, 0);
        SpriteBatch batch = fixture.controller.backSprites;
        RecordingPanel panel = new RecordingPanel(manager, batch, LeftSeat);
        Assert.AreEqual(5, manager.liveCount, "panel and four buttons");
        int live = fixture.LiveSprites(batch);
        panel.Build();
        Assert.AreEqual(5, manager.liveCount, "a second build adds no entity");
        Assert.AreEqual(live, fixture.LiveSprites(batch), "a second build adds no picture");
        Assert.AreEqual(new Vector3(-512f, 0f, 0f), manager.entities[panel.entityIndex].position, 1e-3f, "at the seat");
        Assert.AreEqual(-90f, manager.entities[panel.entityIndex].rotation.z, 1e-3, "turned with the seat");
        Assert.AreEqual(35, FrameMarks.EntryOf(batch, panel.backSprite), "back picture");
        Assert.AreEqual(36, FrameMarks.EntryOf(batch, panel.frontSprite), "front picture");
        Assert.AreEqual(-45f, SeatsFixture.TurnOf(batch, panel.frontSprite), 1e-3, "front picture's lean");
        for (int k = 0; k < OptionPanel.ButtonCount; ++k)
            Assert.AreEqual(k, panel.buttons[k].slot, "button " + k);
        panel.Destroy();
        manager.DestroyAll();
        fixture.Done();
        marks.Restore();
    }

    // Choices are dropped from the moment the panel starts sliding out until it starts back.
    [Test]
    void PanelSlidingOutDropsChoices()
    {
        FrameMarks marks = MarkPanelFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(16, null, 0);
        RecordingPanel panel = new RecordingPanel(manager, fixture.controller.backSprites, LeftSeat);
        panel.buttons[1].Select();
        var steps = new[] {
            new { slide = "", heard = "pick 0|drop 1" },
            new { slide = "out", heard = "" },
            new { slide = "in", heard = "pick 0|drop 1" },
        };
        foreach (var s in steps)
        {
            if (s.slide == "out")
                panel.SlideOut(1, 0.4f);
            else if (s.slide == "in")
                panel.SlideIn(1, 0.4f);
            Tap(panel.buttons[0]);
            Tap(panel.buttons[1]);
            Assert.AreEqual(s.heard, panel.Heard(), "after sliding " + s.slide);
        }

        // Each piece slides 400 towards the panel's bottom edge (here the screen's left) and back.
        Vector3 away = new Vector3(-400f, 0f, 0f);
        Vector3 buttonHome = new Vector3(-512f + 166f, 143f, 0f);
        var pieces = new[] {
            new { name = "panel", entity = panel.entityIndex, home = new Vector3(-512f, 0f, 0f) },
            new { name = "button 0", entity = panel.buttons[0].entityIndex, home = buttonHome },
        };
        foreach (var p in pieces)
        {
            List<Vector3[]> moves = TweenPlan.Moves(manager, p.entity);
            Assert.AreEqual(2, moves.Count, p.name + ": two slides");
            Assert.AreEqual(p.home, moves[0][0], 1e-3f, p.name + ": out from home");
            Assert.AreEqual(p.home + away, moves[0][1], 1e-3f, p.name + ": out to 400 off");
            Assert.AreEqual(p.home + away, moves[1][0], 1e-3f, p.name + ": in from 400 off");
            Assert.AreEqual(p.home, moves[1][1], 1e-3f, p.name + ": in to home");
        }
        panel.Destroy();
        manager.DestroyAll();
        fixture.Done();
        marks.Restore();
    }

    // The players set a colour's flags by id; an id no button has changes nothing.
    [Test]
    void PanelFlagsReachTheButtonOfThatColour()
    {
        FrameMarks marks = MarkPanelFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(16, null, 0);
        SpriteBatch batch = fixture.controller.backSprites;
        RecordingPanel panel = new RecordingPanel(manager, batch, LeftSeat);
        var steps = new[] {
            new { op = "ClearFirstFlag", id = 1, looks = "17-22-20-19" },
            new { op = "RaiseSecondFlag", id = 3, looks = "17-22-20-27" },
            new { op = "RaiseFirstFlag", id = 7, looks = "17-22-20-27" },
            new { op = "ClearSecondFlag", id = -1, looks = "17-22-20-27" },
            new { op = "RaiseFirstFlag", id = 1, looks = "17-18-20-27" },
            new { op = "ClearSecondFlag", id = 3, looks = "17-18-20-19" },
        };
        foreach (var s in steps)
        {
            switch (s.op)
            {
            case "ClearFirstFlag": panel.ClearFirstFlag(s.id); break;
            case "RaiseFirstFlag": panel.RaiseFirstFlag(s.id); break;
            case "RaiseSecondFlag": panel.RaiseSecondFlag(s.id); break;
            case "ClearSecondFlag": panel.ClearSecondFlag(s.id); break;
            }
            string looks = string.Join("-", System.Array.ConvertAll(panel.buttons,
                                                                     b => FrameMarks.EntryOf(batch, b.sprite).ToString()));
            Assert.AreEqual(s.looks, looks, s.op + " " + s.id);
        }
        panel.Destroy();
        manager.DestroyAll();
        fixture.Done();
        marks.Restore();
    }

    // Real taps through the entity manager on a screen-sized camera (one unit a pixel): each
    // reaches the button under the finger; an unavailable colour and a panel sliding out send
    // nothing.
    [Test]
    void TapsOnTheScreenReachTheButtonUnderTheFinger()
    {
        FrameMarks marks = MarkPanelFrames();
        SeatsFixture fixture = new SeatsFixture();
        GameObject cameraObject = Fixture.Create("Option camera");
        Camera camera = (Camera)cameraObject.AddComponent(typeof(Camera));
        camera.orthographic = true;
        camera.orthographicSize = camera.pixelHeight * 0.5f;
        camera.nearClipPlane = 1f;
        camera.farClipPlane = 500f;
        cameraObject.transform.position = new Vector3(0f, 0f, -250f);
        EntityManager manager = new EntityManager(16, camera, 0);
        Vector2 centre = new Vector2(camera.pixelWidth * 0.5f, camera.pixelHeight * 0.5f);
        RecordingPanel panel = new RecordingPanel(manager, fixture.controller.backSprites,
                                                  new EntityTransform(0f, 0f, 180f, 1f));
        panel.buttons[1].SetUnavailable();
        var taps = new[] {
            new { name = "option 3, turned 180", x = -143f, y = -166f, slideOut = false, heard = "pick 3" },
            new { name = "option 0, turned 180", x = 143f, y = -166f, slideOut = false, heard = "pick 0" },
            new { name = "unavailable option 1", x = 48f, y = -166f, slideOut = false, heard = "" },
            new { name = "between the rows", x = 0f, y = 0f, slideOut = false, heard = "" },
            new { name = "option 3 while sliding out", x = -143f, y = -166f, slideOut = true, heard = "" },
        };
        foreach (var t in taps)
        {
            if (t.slideOut)
                panel.SlideOut(1, 0.4f);
            foreach (OptionButton button in panel.buttons)
                button.lastPress = Time.time - 1f;
            foreach (int phase in new[] { TouchInput.PhaseBegan, TouchInput.PhaseEnded })
            {
                TouchInput.touchCount = 0;
                TouchInput.Add(centre + new Vector2(t.x, t.y), Vector2.zero, 1, phase);
                manager.Update();
            }
            Assert.AreEqual(t.heard, panel.Heard(), t.name);
        }
        TouchInput.touchCount = 0;
        panel.Destroy();
        manager.DestroyAll();
        Object.Destroy(cameraObject);
        fixture.Done();
        marks.Restore();
    }

    // Destroying takes the panel's and its buttons' entities; a second destroy must not reach
    // entities that reused their indices since.
    [Test]
    void PanelDestroyLeavesLaterEntitiesAlone()
    {
        FrameMarks marks = MarkPanelFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(16, null, 0);
        int live = fixture.LiveSprites(fixture.controller.backSprites);
        RecordingPanel panel = new RecordingPanel(manager, fixture.controller.backSprites, LeftSeat);
        panel.Destroy();
        Assert.AreEqual(0, manager.liveCount, "no entity left");
        Assert.AreEqual(live, fixture.LiveSprites(fixture.controller.backSprites), "no picture left");
        int[] later = new int[5];
        for (int k = 0; k < later.Length; ++k)
            later[k] = manager.CreateEntity(9);
        panel.Destroy();
        Assert.AreEqual(5, manager.liveCount, "later entities kept");
        panel.SlideIn(1, 0.4f);
        foreach (int entity in later)
            Assert.AreEqual(0, manager.entities[entity].tweenCount, "no slide on entity " + entity);
        manager.DestroyAll();
        fixture.Done();
        marks.Restore();
    }
}
