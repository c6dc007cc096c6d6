using System;
using VemtaEngine;
using VemtaTesting;

class RotaryDialTests
{
    const int Began = TouchInput.PhaseBegan, Moved = TouchInput.PhaseMoved, Still = TouchInput.PhaseStationary,
              Ended = TouchInput.PhaseEnded;
    // Offsets from the screen centre, where the dial sits with its hub radius 200 and rim
    // radius 305 (one pixel per layout unit on the fixture screen).
    static FTouch T(int finger, float x, float y, float dx, float dy, int phase)
    {
        return PanelFixture.Touch(finger, Screen.width * 0.5f + x, Screen.height * 0.5f + y, dx, dy, phase);
    }

    static FTouch[] F(params FTouch[] touches)
    {
        return touches;
    }

    // Gestures, frame by frame, in offsets from the screen centre. The angles are worked out from
    // the clock angle of each position: a drag from the right (90) to the lower right (45) turns
    // the dial by -45, the remembered spin is clamped to -10 and decays by 0.96 a frame, and it is
    // added only on frames where no touch inside the rim began or moved.
    [Test]
    void GesturesTurnTheDialAndTapTheHub()
    {
        float nan = float.NaN;
        var cases = new[] {
            new { name = "a tap on the ring dismisses",
                  frames = new[] { F(T(0, 0f, -250f, 0f, 0f, Began)), F(T(0, 3f, -250f, 3f, 0f, Ended)) },
                  dismissed = 1, angle = 0f, pressed = false, records = 0 },
            new { name = "a drag from the ring turns the dial and keeps spinning",
                  frames = new[] { F(T(0, 250f, 0f, 0f, 0f, Began)),
                                   F(T(0, 176.7767f, -176.7767f, -73.2233f, -176.7767f, Moved)),
                                   F(T(0, 176.7767f, -176.7767f, 0f, 0f, Ended)) },
                  dismissed = 0, angle = -45f - 10f * 0.96f * 0.96f, pressed = false, records = 0 },
            new { name = "a drag from the hub does not turn the dial",
                  frames = new[] { F(T(0, 100f, 0f, 0f, 0f, Began)), F(T(0, 0f, -250f, -100f, -250f, Moved)),
                                   F(T(0, 0f, -250f, 0f, 0f, Ended)) },
                  dismissed = 0, angle = 0f, pressed = false, records = 0 },
            new { name = "a slide that stays on the hub is still a tap",
                  frames = new[] { F(T(0, 100f, 0f, 0f, 0f, Began)), F(T(0, 0f, 100f, -100f, 100f, Moved)),
                                   F(T(0, 0f, 100f, 0f, 0f, Ended)) },
                  dismissed = 1, angle = 0f, pressed = false, records = 0 },
            new { name = "crossing straight up turns by a whole turn less the sweep",
                  frames = new[] { F(T(0, -20f, 250f, 0f, 0f, Began)), F(T(0, 20f, 250f, 40f, 0f, Moved)) },
                  dismissed = 0, angle = 350.8522f, pressed = false, records = 1 },
            new { name = "a ring drag ending while another finger holds the hub does not dismiss",
                  frames = new[] { F(T(1, 0f, 50f, 0f, 0f, Began), T(2, 250f, 0f, 0f, 0f, Began)),
                                   F(T(1, 0f, 50f, 0f, 0f, Still),
                                     T(2, 176.7767f, -176.7767f, -73.2233f, -176.7767f, Moved)),
                                   F(T(1, 0f, 50f, 0f, 0f, Still), T(2, 176.7767f, -176.7767f, 0f, 0f, Ended)) },
                  dismissed = 0, angle = nan, pressed = true, records = 1 },
            new { name = "a swipe from the hub lifted off the rim does not dismiss later",
                  frames = new[] { F(T(1, 50f, 0f, 0f, 0f, Began)), F(T(1, 400f, 0f, 350f, 0f, Moved)),
                                   F(T(1, 400f, 0f, 0f, 0f, Ended)), F(),
                                   F(T(2, 250f, 0f, 0f, 0f, Began)),
                                   F(T(2, 176.7767f, -176.7767f, -73.2233f, -176.7767f, Moved)),
                                   F(T(2, 176.7767f, -176.7767f, 0f, 0f, Ended)) },
                  dismissed = 0, angle = nan, pressed = false, records = 0 },
            new { name = "a finger lost without an end is dropped with its hub press",
                  frames = new[] { F(T(1, 0f, 50f, 0f, 0f, Began)), F() },
                  dismissed = 0, angle = 0f, pressed = false, records = 0 },
        };
        foreach (var c in cases)
        {
            PanelFixture fixture = new PanelFixture(2);
            RotaryDial dial = new RotaryDial(fixture.controller);
            foreach (FTouch[] frame in c.frames)
                fixture.Frame(frame);
            Assert.AreEqual(c.dismissed, fixture.events.Count(GameNames.Events.DismissEvent), c.name + ": dismissed");
            if (!float.IsNaN(c.angle))
                Assert.AreEqual(c.angle, dial.GetAngle(), 1e-3, c.name + ": angle");
            Assert.AreEqual(c.pressed, dial.hubPressed, c.name + ": hub pressed");
            Assert.AreEqual(c.records, dial.touches.Count, c.name + ": finger records");
            dial.Destroy();
            fixture.Done();
        }
    }

    // 10 x 0.96^112 is just above 0.1 and 10 x 0.96^113 just below.
    [Test]
    void ASpinOfTenDegreesAFrameFallsBelowATenthAfter113Frames()
    {
        PanelFixture fixture = new PanelFixture(1);
        RotaryDial dial = new RotaryDial(fixture.controller);
        dial.spin = 10f;
        for (int frame = 1; frame <= 113; ++frame)
        {
            float before = dial.GetAngle();
            fixture.Frame();
            Assert.AreEqual(dial.spin, dial.GetAngle() - before, 1e-3, "frame " + frame + " turns by the spin");
            if (frame == 112)
                Assert.IsTrue(dial.spin >= 0.1f, "still turning after 112 frames: " + dial.spin);
        }
        Assert.IsTrue(dial.spin < 0.1f, "below a tenth after 113 frames: " + dial.spin);
        dial.Destroy();
        fixture.Done();
    }

    // Two stationary reports in a row stop the spin; one does not.
    [Test]
    void AHeldFingerStopsTheSpin()
    {
        PanelFixture fixture = new PanelFixture(1);
        RotaryDial dial = new RotaryDial(fixture.controller);
        dial.spin = 10f;
        fixture.Frame(T(0, 250f, 0f, 0f, 0f, Still));
        Assert.AreEqual(9.6f, dial.spin, 1e-4, "one report");
        fixture.Frame(T(0, 250f, 0f, 0f, 0f, Still));
        Assert.AreEqual(0f, dial.spin, 0.0, "two reports");
        dial.Destroy();
        fixture.Done();
    }

    [Test]
    void ClockAnglesCountFromStraightDown()
    {
        var cases = new[] {
            new { dx = 0f, dy = -100f, angle = 0f },
            new { dx = 100f, dy = 0f, angle = 90f },
            new { dx = 0f, dy = 100f, angle = 180f },
            new { dx = -100f, dy = 0f, angle = -90f },
            new { dx = -100f, dy = -100f, angle = -45f },
            new { dx = -100f, dy = 100f, angle = -135f },
            new { dx = 0.05f, dy = -0.05f, angle = 0f },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.angle, RotaryDial.ClockAngle(c.dx, c.dy), 1e-3, "(" + c.dx + ", " + c.dy + ")");
    }
}
