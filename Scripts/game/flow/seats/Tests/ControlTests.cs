using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Stick-and-button controls built at their seats: where the widgets go, what stick input becomes,
// and how Show, Dim and Hide treat the widgets.
class ControlTests
{
    // A 100-wide button face and a 200-high stick ring (radius 100 at scale 1).
    public static void WithFrames()
    {
        foreach (int index in new[] { 2, 3, 4, 58 })
            FrameTable.SetFrame(index, new FFrame(0, 0, 100, 200));
        FrameTable.SetFrame(4, new FFrame(0, 0, 100, 100));
    }

    static float Turn(float z)
    {
        z %= 360f;
        return z > 180f ? z - 360f : z <= -180f ? z + 360f : z;
    }

    // Offsets turn counter-clockwise with the seat and scale with it; positions worked out by hand
    // from (-70, 200) for the stick and (90, 180) for the button.
    [Test]
    void WidgetsSitRoundTheSeatTurnedWithIt()
    {
        var cases = new[] {
            new { name = "top right corner", seat = new EntityTransform(512f, 384f, 135f, 1f),
                  stick = new Vector3(420.076f, 193.081f, 0f), button = new Vector3(321.081f, 320.360f, 0f),
                  stickScale = 0.65f, buttonScale = 0.8f },
            new { name = "bottom left corner", seat = new EntityTransform(-512f, -384f, -45f, 1f),
                  stick = new Vector3(-420.076f, -193.081f, 0f), button = new Vector3(-321.081f, -320.360f, 0f),
                  stickScale = 0.65f, buttonScale = 0.8f },
            new { name = "unturned seat at scale 2", seat = new EntityTransform(0f, 0f, 0f, 2f),
                  stick = new Vector3(-140f, 400f, 0f), button = new Vector3(180f, 360f, 0f),
                  stickScale = 1.3f, buttonScale = 1.6f },
        };
        WithFrames();
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            EntityManager manager = new EntityManager(8, null, 0);
            StickButtonControl control = new StickButtonControl(null, manager, fixture.controller.backSprites, null, c.seat);
            FEntity knob = manager.entities[control.stick.entityIndex];
            FEntity button = manager.entities[control.button.entityIndex];
            Assert.AreEqual(c.stick, knob.position, 1e-2f, c.name + ": stick");
            Assert.AreEqual(c.button, button.position, 1e-2f, c.name + ": button");
            Assert.AreEqual(c.stickScale, knob.visual.scale, 1e-5, c.name + ": stick scale");
            Assert.AreEqual(c.buttonScale, button.visual.scale, 1e-5, c.name + ": button scale");
            Assert.AreEqual(Turn(c.seat.rotation), Turn(knob.rotation.z), 1e-3, c.name + ": stick turn");
            Assert.AreEqual(Turn(c.seat.rotation), Turn(button.rotation.z), 1e-3, c.name + ": button turn");
            Assert.AreEqual(Turn(c.seat.rotation), SeatsFixture.TurnOf(fixture.controller.backSprites, control.stick.baseSprite),
                            1e-3, c.name + ": ring turn");
            Assert.IsFalse(control.stick.deadZoneMode, c.name + ": the stick reports its deflection unshaped");
            manager.DestroyAll();
            fixture.Done();
        }
    }

    // Input is scaled by 4 and cut to unit length; the character walks along it and faces it.
    [Test]
    void MoveScalesStickInputAndDrivesTheMover()
    {
        var cases = new[] {
            new { name = "small", input = new Vector2(0.1f, 0f), expected = new Vector2(0.4f, 0f) },
            new { name = "diagonal", input = new Vector2(0.5f, 0.5f), expected = new Vector2(0.70711f, 0.70711f) },
            new { name = "backwards past the edge", input = new Vector2(-0.3f, 0f), expected = new Vector2(-1f, 0f) },
            new { name = "centre", input = new Vector2(0f, 0f), expected = new Vector2(0f, 0f) },
        };
        WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        StickButtonControl control = new StickButtonControl(null, manager, fixture.controller.backSprites, null,
                                                            new EntityTransform(0f, 0f, 0f, 1f));
        GameObject avatar = Fixture.Create("Stick avatar");
        control.mover = avatar.AddComponent(typeof(HeadingFollower)) as HeadingFollower;
        // Driven here alone, without the match its start-up looks for.
        control.mover.enabled = false;
        foreach (var c in cases)
        {
            control.Move(c.input);
            Assert.AreEqual(new Vector3(c.expected.x, c.expected.y, 0f), new Vector3(control.stickInput.x, control.stickInput.y, 0f),
                            1e-4f, c.name + ": stick input");
            Assert.IsTrue(control.mover.moving, c.name + ": moving");
        }
        control.Move(new Vector2(float.NaN, 1f));
        control.Move(new Vector2(0f, float.PositiveInfinity));
        LogCapture.Take(LogType.Error, GameNames.Logs.StickValueRefused, 2);
        Assert.AreEqual(Vector3.zero, new Vector3(control.stickInput.x, control.stickInput.y, 0f), 0f, "refused input keeps the last");
        control.StopMove();
        Assert.IsFalse(control.mover.moving, "stopped");
        Assert.AreEqual(PlayerControl.HeadingAngles(new Vector2(0f, 1f)), new Vector3(0f, -90f, 0f), 1e-4f, "up the stick faces -90");
        Assert.AreEqual(PlayerControl.PlanarDirection(new Vector2(0.25f, -0.5f)), new Vector3(0.25f, 0f, -0.5f), 0f, "ground plane");
        Object.Destroy(avatar);
        manager.DestroyAll();
        fixture.Done();
    }

    // Show builds once and later only restores full alpha; Hide removes both widgets and lets the
    // next Show build them again; a seat that is not a finite number builds nothing.
    [Test]
    void ShowDimAndHideKeepOneSetOfWidgets()
    {
        WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        SpriteBatch batch = fixture.controller.backSprites;
        EntityManager manager = new EntityManager(8, null, 0);
        int freeSprites = batch.freeCount;
        StickButtonControl control = new StickButtonControl(null, manager, batch, null, new EntityTransform(0f, 0f, 0f, 1f));
        Assert.AreEqual(2, manager.liveCount, "knob and button");
        int sprites = freeSprites - batch.freeCount;
        MoveStick stick = control.stick;

        control.Dim();
        Assert.AreEqual(0.2f, stick.alpha, 1e-6, "dimmed");
        control.Show();
        Assert.AreEqual(1f, stick.alpha, 1e-6, "shown again at full alpha");
        Assert.IsTrue(ReferenceEquals(stick, control.stick), "not rebuilt");
        Assert.AreEqual(2, manager.liveCount, "still one knob and one button");

        control.Hide();
        Assert.AreEqual(0, manager.liveCount, "no widget entity left");
        Assert.AreEqual(freeSprites, batch.freeCount, "no widget sprite left");
        control.Hide();
        control.Show();
        Assert.AreEqual(2, manager.liveCount, "rebuilt");
        Assert.AreEqual(sprites, freeSprites - batch.freeCount, "the same sprites again");

        manager.DestroyAll();
        StickButtonControl bad = new StickButtonControl(null, manager, batch, null, new EntityTransform(float.NaN, 0f, 0f, 1f));
        LogCapture.Take(LogType.Error, GameNames.Logs.StickValueRefused, 1);
        Assert.AreEqual(0, manager.liveCount, "no widgets for a seat that is not a number");
        bad.Hide();
        fixture.Done();
    }

    // Every control kind, hidden while its player walks and holds the attack (the match ended, the
    // player left or finished): the trigger and the walk are let go, and input that still reaches
    // the hidden control (a key held, a finger that never lifted) moves, fires and uses nothing.
    [Test]
    void HidingLetsGoOfTheTriggerAndTheWalk()
    {
        WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        SpriteBatch batch = fixture.controller.backSprites;
        EntityManager manager = new EntityManager(16, null, 0);
        EntityTransform seat = SeatLayout.seats[1];
        EntityTransform side = SeatLayout.sideSeats[0];
        PlayerControl[] controls =
        {
            new StickButtonControl(null, manager, batch, null, seat),
            new SideStickButtonControl(null, manager, batch, null, side),
            new BottomStickButtonControl(null, manager, batch, null, SeatLayout.bottomSeat),
            new TwinStickControl(null, manager, batch, null, seat),
            new SideTwinStickControl(null, manager, batch, null, side),
            new BottomTwinStickControl(null, manager, batch, null, SeatLayout.bottomSeat),
        };
        foreach (PlayerControl control in controls)
        {
            string name = control.GetType().Name;
            GameObject avatar = Fixture.Create(name + " avatar");
            control.mover = avatar.AddComponent(typeof(HeadingFollower)) as HeadingFollower;
            control.mover.enabled = false;
            control.attack = avatar.AddComponent(typeof(WeaponBase)) as WeaponBase;
            control.attack.enabled = false;
            control.special = avatar.AddComponent(typeof(SeatAvatarRecorder)) as SeatAvatarRecorder;
            SeatAvatarRecorder.received.Clear();

            control.Move(new Vector2(0.5f, 0f));
            control.BeginAttack();
            Assert.IsTrue(control.mover.moving && control.attack.triggerHeld, name + ": walking and attacking");
            control.Hide();
            Assert.IsFalse(control.attack.triggerHeld, name + ": the trigger let go");
            Assert.IsFalse(control.mover.moving, name + ": the walk let go");

            control.BeginAttack();
            control.Move(new Vector2(0f, 0.5f));
            TwinStickControl twin = control as TwinStickControl;
            if (twin != null)
                twin.Aim(new Vector2(1f, 0f));
            control.PressSpecial();
            Assert.IsFalse(control.attack.triggerHeld, name + ": a hidden control fires nothing");
            Assert.IsFalse(control.mover.moving, name + ": a hidden control walks nothing");
            Assert.AreEqual(0, SeatAvatarRecorder.received.Count, name + ": a hidden control uses no item");

            control.Show();
            control.BeginAttack();
            control.PressSpecial();
            Assert.IsTrue(control.attack.triggerHeld, name + ": shown again, it attacks");
            Assert.AreEqual("PerformSpecial", string.Join(" ", SeatAvatarRecorder.received.ToArray()),
                            name + ": and uses an item");
            control.EndAttack();
            Object.Destroy(avatar);
        }
        // The side and bottom kinds hide once more while they are made, to build at their own places.
        LogCapture.Take(LogType.Log, GameNames.Logs.TwinSticksHidden, 5);
        manager.DestroyAll();
        fixture.Done();
    }

    // The player's colour tints the stick's overlay only; dimming fades the ring, the overlay and
    // the button's face while the knob keeps its own alpha.
    [Test]
    void ColourAndAlphaReachTheirSprites()
    {
        WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        SpriteBatch batch = fixture.controller.backSprites;
        EntityManager manager = new EntityManager(8, null, 0);
        StickButtonControl control = new StickButtonControl(null, manager, batch, null, new EntityTransform(0f, 0f, 0f, 1f));
        MoveStick stick = control.stick;
        // The colour a sprite is given when added, which untinted sprites keep.
        float plainGreen = batch.sprites[stick.baseSprite].color.g;
        control.SetColor(new Color(1f, 0f, 0f, 1f));
        control.Dim();
        var sprites = new[] {
            new { name = "overlay", sprite = stick.overlaySprite, green = 0f, alpha = 0.2f },
            new { name = "ring", sprite = stick.baseSprite, green = plainGreen, alpha = 0.2f },
            new { name = "knob", sprite = stick.knobSprite, green = plainGreen, alpha = 1f },
            new { name = "button face", sprite = control.button.face, green = plainGreen, alpha = 0.2f },
        };
        foreach (var c in sprites)
        {
            Assert.AreEqual(c.green, batch.sprites[c.sprite].color.g, 1e-6, c.name + ": colour");
            Assert.AreEqual(c.alpha, batch.sprites[c.sprite].color.a, 1e-6, c.name + ": alpha");
        }
        manager.DestroyAll();
        fixture.Done();
    }
}
