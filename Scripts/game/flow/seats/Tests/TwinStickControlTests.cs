using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// What the twin-stick control does with the input its sticks report, and how it shows, dims and
// hides its sticks.
class TwinStickControlTests
{
    class Character
    {
        public GameObject avatar = Fixture.Create("Twin avatar");
        public HeadingFollower mover;
        public WeaponBase weapon;
        public AimLine marker;

        public Character(PlayerControl control)
        {
            // Driven here alone, without the match their start-ups look for.
            mover = avatar.AddComponent(typeof(HeadingFollower)) as HeadingFollower;
            mover.enabled = false;
            weapon = avatar.AddComponent(typeof(WeaponBase)) as WeaponBase;
            weapon.enabled = false;
            marker = avatar.AddComponent(typeof(AimLine)) as AimLine;
            marker.enabled = false;
            control.mover = mover;
            control.attack = weapon;
            control.marker = marker;
        }

        public Quaternion Heading(Vector2 v)
        {
            Vector3 e = PlayerControl.HeadingAngles(v);
            return Quaternion.Euler(e.x, e.y + mover.CameraYaw(), e.z);
        }
    }

    static void AssertTurn(Quaternion expected, Quaternion actual, string what)
    {
        Assert.IsTrue(Quaternion.Angle(expected, actual) < 0.1f, what + ": " + expected.eulerAngles + " vs " + actual.eulerAngles);
    }

    // Move input is scaled by 4 and cut to unit length, and turns the character only while it is
    // not attacking; an aim turns it (at once when its mover snaps) and attacks; letting go of the
    // aim ends the attack only when the aim or a press began it.
    [Test]
    void MoveAimAndAttackReachTheCharacter()
    {
        ControlTests.WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        TwinStickControl control = new TwinStickControl(null, manager, fixture.controller.backSprites, null,
                                                        SeatLayout.seats[0]);
        Character c = new Character(control);

        var moves = new[] {
            new { input = new Vector2(0.1f, 0f), shaped = new Vector2(0.4f, 0f) },
            new { input = new Vector2(0.3f, 0.3f), shaped = new Vector2(0.70711f, 0.70711f) },
            new { input = new Vector2(0f, -0.2f), shaped = new Vector2(0f, -0.8f) },
        };
        foreach (var m in moves)
        {
            control.Move(m.input);
            Assert.AreEqual((Vector3)m.shaped, (Vector3)control.moveInput, 1e-4f, m.input + ": shaped");
            Assert.IsTrue(c.mover.moving, m.input + ": walks");
            AssertTurn(c.Heading(m.shaped), c.mover.targetRotation, m.input + ": faces the walk");
        }

        Quaternion standing = c.avatar.transform.rotation;
        control.Aim(new Vector2(0.01f, 0f));
        AssertTurn(c.Heading(new Vector2(1f, 0f)), c.mover.targetRotation, "a tiny aim still turns");
        AssertTurn(standing, c.avatar.transform.rotation, "turning, not snapped");
        Assert.IsTrue(control.attacking && c.weapon.triggerHeld, "a tiny aim still attacks");
        control.Move(new Vector2(0f, 1f));
        AssertTurn(c.Heading(new Vector2(1f, 0f)), c.mover.targetRotation, "walking while attacking keeps the aim");
        control.ReleaseAim();
        Assert.IsFalse(control.attacking || c.weapon.triggerHeld, "the aim let go");

        c.mover.snapTurn = true;
        control.Aim(new Vector2(-1f, 0f));
        AssertTurn(c.Heading(new Vector2(-1f, 0f)), c.avatar.transform.rotation, "snapped at once");
        control.EndAttack();
        Assert.IsFalse(control.attacking || c.weapon.triggerHeld, "ended");

        control.Aim(new Vector2(float.NaN, 0f));
        LogCapture.Take(LogType.Error, GameNames.Logs.StickValueRefused, 1);
        Assert.IsFalse(control.attacking, "an aim that is not a number does nothing");

        // Something else holds the trigger: hiding lets go of what the control holds only.
        c.marker.shown = true;
        c.weapon.triggerHeld = true;
        control.Hide();
        LogCapture.Take(LogType.Log, GameNames.Logs.TwinSticksHidden, 1);
        Assert.IsTrue(c.weapon.triggerHeld, "an attack the control did not begin is left alone");
        Assert.IsFalse(c.mover.moving, "stopped");
        Assert.IsFalse(c.marker.shown, "marker hidden");
        Assert.AreEqual(0, manager.liveCount, "sticks gone");

        Object.Destroy(c.avatar);
        manager.DestroyAll();
        fixture.Done();
    }

    // Show builds the sticks once and later only restores full alpha; a dimmed control comes back
    // without a rebuild; the colour reaches the move stick's overlay.
    [Test]
    void ShowBuildsOnceAndDimComesBack()
    {
        ControlTests.WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        SpriteBatch batch = fixture.controller.backSprites;
        EntityManager manager = new EntityManager(8, null, 0);
        int free = batch.freeCount;
        TwinStickControl control = new TwinStickControl(null, manager, batch, null, SeatLayout.seats[3]);
        int used = free - batch.freeCount;
        MoveStick move = control.moveStick;
        control.SetColor(new Color(0f, 0f, 1f, 1f));
        control.Dim();
        Assert.AreEqual(0.2f, batch.sprites[move.baseSprite].color.a, 1e-6, "dimmed ring");
        Assert.AreEqual(0.2f, batch.sprites[control.aimStick.baseSprite].color.a, 1e-6, "dimmed aim ring");
        control.Show();
        control.Show();
        Assert.IsTrue(ReferenceEquals(move, control.moveStick), "not rebuilt");
        Assert.AreEqual(1f, batch.sprites[move.baseSprite].color.a, 1e-6, "full alpha again");
        Assert.AreEqual(0f, batch.sprites[move.overlaySprite].color.g, 1e-6, "the player's colour on the overlay");
        Assert.AreEqual(used, free - batch.freeCount, "one set of sprites");
        control.Hide();
        Assert.AreEqual(free, batch.freeCount, "no sprite left");
        control.Show();
        Assert.AreEqual(0f, batch.sprites[control.moveStick.overlaySprite].color.g, 1e-6, "rebuilt in the player's colour");
        LogCapture.Take(LogType.Log, GameNames.Logs.TwinSticksHidden, 1);
        manager.DestroyAll();
        fixture.Done();
    }
}
