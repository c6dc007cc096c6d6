using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Records what the sticks and buttons tell their control, with the vectors they report.
class StickSpy : TwinStickControl
{
    public readonly List<string> calls = new List<string>();

    // Without an entity manager the control draws no sticks of its own.
    public StickSpy() : base(null, null, null, null, new EntityTransform(0f, 0f, 0f, 1f)) { }

    public override void Move(Vector2 v) { calls.Add("Move " + Text(v)); }
    public override void StopMove() { calls.Add("StopMove"); }
    public override void Aim(Vector2 v) { calls.Add("Aim " + Text(v)); }
    public override void ReleaseAim() { calls.Add("ReleaseAim"); }
    public override void BeginAttack() { calls.Add("BeginAttack"); }
    public override void EndAttack() { calls.Add("EndAttack"); }
    public override void Special() { calls.Add("Special"); }

    static string Text(Vector2 v)
    {
        return v.x.ToString("0.000") + " " + v.y.ToString("0.000");
    }

    public string Take()
    {
        string all = string.Join("|", calls.ToArray());
        calls.Clear();
        return all;
    }
}

// Sticks on a screen-sized orthographic camera, driven by touches through the entity manager: the
// knob follows the finger inside the ring and the control hears the deflection.
class ThumbStickTests
{
    const int Began = TouchInput.PhaseBegan, Moved = TouchInput.PhaseMoved, Ended = TouchInput.PhaseEnded;
    const int Held = TouchInput.PhaseStationary;

    class Rig
    {
        public SeatsFixture fixture;
        public EntityManager manager;
        public Camera camera;
        public GameObject cameraObject;
        public StickSpy spy = new StickSpy();

        // pixelScale: screen pixels per layout unit, as the host measures it for the screen.
        public Rig(float pixelScale)
        {
            ControlTests.WithFrames();
            fixture = new SeatsFixture();
            ScreenHost.PixelScale = pixelScale;
            ScreenHost.LayoutScale = 1f / pixelScale;
            cameraObject = Fixture.Create("Stick camera");
            camera = (Camera)cameraObject.AddComponent(typeof(Camera));
            camera.orthographic = true;
            // Sized by the camera's own pixels: the test player's screen may report the other orientation.
            camera.orthographicSize = camera.pixelHeight * 0.5f * ScreenHost.LayoutScale;
            camera.nearClipPlane = 1f;
            camera.farClipPlane = 500f;
            cameraObject.transform.position = new Vector3(0f, 0f, -250f);
            manager = new EntityManager(8, camera, 0);
            TouchInput.touchCount = 0;
        }

        public Vector2 Centre()
        {
            return new Vector2(camera.pixelWidth * 0.5f, camera.pixelHeight * 0.5f);
        }

        // One frame of touches, given in pixels from the screen centre, through the entity manager.
        public void Frame(params object[] touches)
        {
            TouchInput.touchCount = 0;
            for (int k = 0; k + 2 < touches.Length; k += 3)
                TouchInput.Add(Centre() + (Vector2)touches[k + 1], Vector2.zero, (int)touches[k], (int)touches[k + 2]);
            manager.Update();
        }

        public Vector3 KnobOnScreen(MoveStick stick)
        {
            Vector3 p = camera.WorldToScreenPoint(manager.entities[stick.entityIndex].position);
            return new Vector3(p.x, p.y, 0f) - (Vector3)Centre();
        }

        public void Done()
        {
            TouchInput.touchCount = 0;
            manager.DestroyAll();
            fixture.Done();
            Object.Destroy(cameraObject);
            ScreenHost.PixelScale = 1f;
            ScreenHost.LayoutScale = 1f;
        }
    }

    static object[] T(int finger, float x, float y, int phase)
    {
        return new object[] { finger, new Vector2(x, y), phase };
    }

    static object[] Join(params object[][] parts)
    {
        List<object> all = new List<object>();
        foreach (object[] p in parts)
            all.AddRange(p);
        return all.ToArray();
    }

    // A ring of radius 100 at scale 1: the knob stops at 58, so a deflection is at most 0.58.
    // Each step is one frame's touch and what the control hears in it; knob is the knob's offset
    // from rest, in pixels on screen.
    [Test]
    void SticksFollowTheFingerInsideTheRing()
    {
        var cases = new[] {
            new { name = "press and drag far out", aim = false, steps = new[] {
                new { touch = T(3, 30f, 40f, Began), heard = "Move 0.300 0.400", knob = new Vector3(30f, 40f, 0f) },
                new { touch = T(3, 300f, 400f, Moved), heard = "StopMove|Move 0.348 0.464", knob = new Vector3(34.8f, 46.4f, 0f) },
                new { touch = T(3, -600f, 0f, Moved), heard = "Move -0.580 0.000", knob = new Vector3(-58f, 0f, 0f) },
                new { touch = T(3, -600f, 0f, Ended), heard = "StopMove", knob = Vector3.zero } } },
            new { name = "press at the centre", aim = false, steps = new[] {
                new { touch = T(4, 0f, 0f, Began), heard = "Move 0.000 0.000", knob = Vector3.zero },
                new { touch = T(4, 0f, 0f, Ended), heard = "StopMove", knob = Vector3.zero } } },
            new { name = "aim let go beyond the ring", aim = true, steps = new[] {
                new { touch = T(5, 30f, 40f, Began), heard = "Aim 0.300 0.400", knob = new Vector3(30f, 40f, 0f) },
                new { touch = T(5, 0f, 120f, Moved), heard = "Aim 0.000 0.580", knob = new Vector3(0f, 58f, 0f) },
                new { touch = T(5, 0f, 149f, Moved), heard = "ReleaseAim", knob = Vector3.zero },
                new { touch = T(5, 0f, 140f, Moved), heard = "ReleaseAim|Aim 0.000 0.580", knob = new Vector3(0f, 58f, 0f) },
                new { touch = T(5, 0f, 140f, Ended), heard = "ReleaseAim", knob = Vector3.zero } } },
            new { name = "finger lost without an end", aim = false, steps = new[] {
                new { touch = T(6, 0f, -50f, Began), heard = "Move 0.000 -0.500", knob = new Vector3(0f, -50f, 0f) },
                new { touch = new object[0], heard = "StopMove", knob = Vector3.zero },
                new { touch = new object[0], heard = "", knob = Vector3.zero } } },
        };
        foreach (var c in cases)
        {
            Rig rig = new Rig(1f);
            MoveStick stick = c.aim ? new AimStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites)
                                    : new MoveStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
            stick.deadZoneMode = false;
            for (int k = 0; k < c.steps.Length; ++k)
            {
                rig.Frame(c.steps[k].touch);
                string at = c.name + ", step " + k;
                Assert.AreEqual(c.steps[k].heard, rig.spy.Take(), at + ": heard");
                Assert.AreEqual(c.steps[k].knob, rig.KnobOnScreen(stick), 0.01f, at + ": knob");
            }
            rig.Done();
        }
    }

    // On a 480-pixel-wide screen one pixel spans 2.13 layout units. The knob must still sit under
    // the finger, and the deflection is measured against the ring as drawn.
    [Test]
    void KnobStaysUnderTheFingerOnASmallScreen()
    {
        Rig rig = new Rig(480f / 1024f);
        MoveStick stick = new MoveStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
        stick.deadZoneMode = false;
        rig.Frame(T(1, 15f, 20f, Began));
        Assert.AreEqual(new Vector3(15f, 20f, 0f), rig.KnobOnScreen(stick), 0.01f, "under the finger");
        float reach = 100f * ScreenHost.PixelScale;
        Assert.AreEqual("Move " + (15f / reach).ToString("0.000") + " " + (20f / reach).ToString("0.000"), rig.spy.Take(),
                        "deflection against the ring as drawn");
        rig.Frame(T(1, 0f, -200f, Moved));
        Assert.AreEqual(new Vector3(0f, -58f * ScreenHost.PixelScale, 0f), rig.KnobOnScreen(stick), 0.01f,
                        "pinned inside the drawn ring");
        rig.Done();
    }

    // The dead zone, where a stick keeps it: a small deflection stops, a larger one moves at full
    // length.
    [Test]
    void DeadZoneStopsSmallDeflections()
    {
        Rig rig = new Rig(1f);
        MoveStick stick = new MoveStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
        Assert.IsTrue(stick.deadZoneMode, "a stick keeps its dead zone until its control drops it");
        rig.Frame(T(1, 10f, 0f, Began));
        rig.Frame(T(1, 0f, 20f, Moved));
        Assert.AreEqual("StopMove|Move 0.000 1.000", rig.spy.Take(), "inside 0.15 stops, outside moves at unit length");
        rig.Done();
    }

    // The attack button of a seated control: a finger that slides off and lifts elsewhere still
    // ends the attack, and the weapon lets go of its trigger.
    [Test]
    void ReleaseOffTheAttackButtonEndsTheAttack()
    {
        Rig rig = new Rig(1f);
        StickButtonControl control = new StickButtonControl(null, rig.manager, rig.fixture.controller.backSprites, null,
                                                            new EntityTransform(0f, 0f, 0f, 1f));
        GameObject avatar = Fixture.Create("Button avatar");
        control.attack = avatar.AddComponent(typeof(WeaponBase)) as WeaponBase;
        control.attack.enabled = false;
        rig.Frame(T(2, 90f, 180f, Began));
        Assert.IsTrue(control.attack.triggerHeld, "pressed");
        rig.Frame(T(2, 400f, -300f, Moved));
        Assert.IsTrue(control.attack.triggerHeld, "still held off the button");
        rig.Frame(T(2, 400f, -300f, Ended));
        Assert.IsFalse(control.attack.triggerHeld, "let go off the button");
        Object.Destroy(avatar);
        rig.Done();
    }

    // Touches that come through the engine's own input reach the stick: a finger far out of the
    // ring pins the knob (sliding off the knob first lets go, then the drag picks it up again).
    [Test]
    IEnumerator EngineTouchesDriveTheStick()
    {
        Rig rig = new Rig(1f);
        MoveStick stick = new MoveStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
        stick.deadZoneMode = false;
        Vector2 c = rig.Centre();
        // Scripted touches count rows from the top of the screen.
        float up = Screen.height - c.y;
        TestHooks.QueueInput("0 touch 9 began " + (c.x + 30f) + " " + up + "\n" +
                             "1 touch 9 moved " + (c.x + 30f) + " " + (up - 500f) + "\n" +
                             "2 touch 9 ended " + (c.x + 30f) + " " + (up - 500f) + "\n");
        string heard = "";
        for (int frame = 0; frame < 3; ++frame)
        {
            yield return 0;
            TouchInput.Poll();
            rig.manager.Update();
            heard += (frame > 0 ? "|" : "") + rig.spy.Take();
            if (frame == 1)
            {
                float a = Mathf.Atan2(500f, 30f);
                Assert.AreEqual(new Vector3(58f * Mathf.Cos(a), 58f * Mathf.Sin(a), 0f), rig.KnobOnScreen(stick), 0.01f, "pinned");
            }
        }
        Assert.AreEqual("Move 0.300 0.000|StopMove|Move " + (0.58f * Mathf.Cos(Mathf.Atan2(500f, 30f))).ToString("0.000") + " "
                        + (0.58f * Mathf.Sin(Mathf.Atan2(500f, 30f))).ToString("0.000") + "|StopMove", heard, "heard");
        rig.Done();
    }

    // The stick that reads the touch list itself: one finger moves at unit length, a second one
    // attacks towards the first, a finger that vanished without an end is let go, four fingers
    // fire the special action once per interval, and a touch beginning outside the catch radius is
    // never taken up.
    [Test]
    void MultiTouchStickFollowsItsFingers()
    {
        var steps = new[] {
            new { touches = T(1, 30f, 40f, Began), heard = "EndAttack|Move 0.600 0.800", knob = new Vector3(30f, 40f, 0f) },
            new { touches = Join(T(1, 30f, 40f, Held), T(2, -50f, 0f, Began)), heard = "BeginAttack|Move 0.300 0.400",
                  knob = new Vector3(30f, 40f, 0f) },
            new { touches = Join(T(1, 30f, 40f, Held), T(2, -50f, 0f, Ended)), heard = "EndAttack|Move 0.600 0.800",
                  knob = new Vector3(30f, 40f, 0f) },
            new { touches = new object[0], heard = "StopMove", knob = Vector3.zero },
            new { touches = Join(T(3, 10f, 0f, Began), T(4, 20f, 0f, Began), T(5, 30f, 0f, Began), T(6, 40f, 0f, Began)),
                  heard = "Special", knob = Vector3.zero },
            new { touches = Join(T(3, 10f, 0f, Held), T(4, 20f, 0f, Held), T(5, 30f, 0f, Held), T(6, 40f, 0f, Held)),
                  heard = "", knob = Vector3.zero },
            new { touches = T(9, 250f, 0f, Began), heard = "StopMove", knob = Vector3.zero },
            new { touches = T(9, 20f, 0f, Moved), heard = "StopMove", knob = Vector3.zero },
        };
        Rig rig = new Rig(1f);
        MultiTouchStick stick = new MultiTouchStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
        for (int k = 0; k < steps.Length; ++k)
        {
            rig.Frame(steps[k].touches);
            Assert.AreEqual(steps[k].heard, rig.spy.Take(), "step " + k + ": heard");
            Vector3 p = rig.camera.WorldToScreenPoint(rig.manager.entities[stick.entityIndex].position);
            Assert.AreEqual(steps[k].knob, new Vector3(p.x, p.y, 0f) - (Vector3)rig.Centre(), 0.01f, "step " + k + ": knob");
        }
        stick.Destroy();
        Assert.AreEqual(0, rig.manager.liveCount, "knob gone");
        rig.Done();
    }

    // A twin-stick control at an unturned seat below the centre, driven through its sticks' knobs:
    // the aim finger turns the character and holds its attack, a second finger on the move stick
    // walks it without turning it away from the aim, and each lift lets go of what its stick held.
    // The sticks are drawn at 0.585: reach 58.5, so a finger 10 up aims at (0, 0.171) and one 5
    // right walks at 4 * 5 / 58.5.
    [Test]
    void TwinSticksDriveTheCharacterThroughTheirKnobs()
    {
        Rig rig = new Rig(1f);
        TwinStickControl control = new TwinStickControl(null, rig.manager, rig.fixture.controller.backSprites, null,
                                                        new EntityTransform(0f, -300f, 0f, 1f));
        GameObject avatar = Fixture.Create("Twin touch avatar");
        control.mover = avatar.AddComponent(typeof(HeadingFollower)) as HeadingFollower;
        control.mover.enabled = false;
        control.attack = avatar.AddComponent(typeof(WeaponBase)) as WeaponBase;
        control.attack.enabled = false;
        Vector3 aimAngles = PlayerControl.HeadingAngles(new Vector2(0f, 1f));
        Quaternion aimed = Quaternion.Euler(0f, aimAngles.y + control.mover.CameraYaw(), 0f);
        Vector2 aimAt = new Vector2(81f, -105.6f + 10f), walkAt = new Vector2(-81f + 5f, -105.6f);
        var steps = new[] {
            new { name = "aim finger down", touches = T(1, aimAt.x, aimAt.y, Began), attacking = true, moving = false,
                  walk = 0f },
            new { name = "walk finger down", touches = Join(T(1, aimAt.x, aimAt.y, Held), T(2, walkAt.x, walkAt.y, Began)),
                  attacking = true, moving = true, walk = 4f * 5f / 58.5f },
            new { name = "aim finger up", touches = Join(T(1, aimAt.x, aimAt.y, Ended), T(2, walkAt.x, walkAt.y, Held)),
                  attacking = false, moving = true, walk = 4f * 5f / 58.5f },
            new { name = "walk finger up", touches = T(2, walkAt.x, walkAt.y, Ended), attacking = false, moving = false,
                  walk = 0f },
        };
        foreach (var s in steps)
        {
            rig.Frame(s.touches);
            Assert.AreEqual(s.attacking, control.attacking, s.name + ": attacking");
            Assert.AreEqual(s.attacking, control.attack.triggerHeld, s.name + ": trigger");
            Assert.AreEqual(s.moving, control.mover.moving, s.name + ": walking");
            Assert.AreEqual(s.walk, control.moveInput.x, 1e-4, s.name + ": walk input");
            Assert.IsTrue(Quaternion.Angle(aimed, control.mover.targetRotation) < 0.1f, s.name + ": still facing the aim");
        }
        Object.Destroy(avatar);
        rig.Done();
    }

    // A touch index that is not in this frame's list (a lost finger) lets the stick go instead of
    // reading outside the list.
    [Test]
    void TouchIndexOutsideTheFrameLetsGo()
    {
        Rig rig = new Rig(1f);
        MoveStick stick = new MoveStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
        AimStick aim = new AimStick(rig.spy, null, rig.manager, rig.fixture.controller.backSprites);
        foreach (int index in new[] { -1, 0, TouchInput.Capacity })
        {
            stick.OnTouch(EntityManager.TouchMoved, true, index);
            aim.OnTouch(EntityManager.TouchPressed, false, index);
        }
        Assert.AreEqual("StopMove|ReleaseAim|StopMove|ReleaseAim|StopMove|ReleaseAim", rig.spy.Take(), "let go each time");
        rig.Done();
    }
}
