using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Records what a button tells its control, in order.
class RecordingControl : PlayerControl
{
    public readonly List<string> calls = new List<string>();

    public override void BeginAttack() { calls.Add("BeginAttack"); }
    public override void EndAttack() { calls.Add("EndAttack"); }
    public override void PressSpecial() { calls.Add("PressSpecial"); }
    public override void ReleaseSpecial() { calls.Add("ReleaseSpecial"); }
}

class RecordingListener : IEventListener
{
    public readonly List<string> heard = new List<string>();

    public void OnEvent(int eventIndex)
    {
        heard.Add(EventBus.events[eventIndex].key + " " + EventBus.events[eventIndex].name);
    }
}

class TouchButtonTests
{
    const int Press = 0, ReleaseInside = 1, ReleaseOutside = 2, BackOnto = 3, Off = 4, Drag = 5;

    // A known face width for the button frames the tests read.
    static void WithFrames()
    {
        foreach (int index in new[] { 2, 4, 7, 9 })
            FrameTable.SetFrame(index, new FFrame(0, 0, 100, 100));
    }

    static FEntity Entity(EntityManager manager, int index)
    {
        return manager.entities[index];
    }

    // The hit circle follows scale times half the face width, widened by the hit factor, which
    // also makes it swallow touches.
    [Test]
    void AttackButtonHitCircleFollowsScaleAndHitFactor()
    {
        WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        AttackButton button = new AttackButton(new RecordingControl(), null, manager, fixture.controller.backSprites);
        var steps = new[] {
            new { name = "built", scale = 1f, factor = 0f, radius = 50f, swallow = false },
            new { name = "scale 0.8", scale = 0.8f, factor = 0f, radius = 40f, swallow = false },
            new { name = "hit factor 3", scale = 0f, factor = 3f, radius = 120f, swallow = true },
            new { name = "scale 0.5 keeps the factor", scale = 0.5f, factor = 0f, radius = 75f, swallow = false },
        };
        foreach (var s in steps)
        {
            if (s.scale > 0f)
                button.SetScale(s.scale);
            if (s.factor > 0f)
                button.SetHitFactor(s.factor);
            FEntity entity = Entity(manager, button.entityIndex);
            Assert.AreEqual(s.radius, entity.touch.hitRadius, 1e-4, s.name + ": radius");
            Assert.AreEqual(s.swallow, entity.touch.consumeTouches, s.name + ": swallows");
        }
        Assert.AreEqual(0.5f, fixture.controller.backSprites.sprites[button.mark].scale, 1e-6, "the mark at half size");
        manager.DestroyAll();
        fixture.Done();
    }

    // The control hears one begin per press and one end per release wherever the finger lets go;
    // drags and slides report nothing.
    [Test]
    void ButtonsReportPressAndReleaseToTheirControl()
    {
        var cases = new[] {
            new { name = "tap", events = new[] { Press, ReleaseInside }, attack = "BeginAttack|EndAttack",
                  special = "PressSpecial|ReleaseSpecial" },
            new { name = "release off the button", events = new[] { Press, Off, ReleaseOutside },
                  attack = "BeginAttack|EndAttack", special = "PressSpecial|ReleaseSpecial" },
            new { name = "drag and back", events = new[] { Press, Drag, Off, BackOnto, Drag, ReleaseInside },
                  attack = "BeginAttack|EndAttack", special = "PressSpecial|ReleaseSpecial" },
            new { name = "unknown events", events = new[] { Drag, 6, -1 }, attack = "", special = "" },
        };
        WithFrames();
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            EntityManager manager = new EntityManager(8, null, 0);
            RecordingControl attackControl = new RecordingControl();
            RecordingControl specialControl = new RecordingControl();
            AttackButton attack = new AttackButton(attackControl, null, manager, fixture.controller.backSprites);
            SpecialButton special = new SpecialButton(specialControl, null, manager, fixture.controller.backSprites);
            foreach (int e in c.events)
            {
                bool pressed = e != Press;
                attack.OnTouch(e, pressed, 0);
                special.OnTouch(e, pressed, 0);
            }
            Assert.AreEqual(c.attack, string.Join("|", attackControl.calls.ToArray()), c.name + ": attack button");
            Assert.AreEqual(c.special, string.Join("|", specialControl.calls.ToArray()), c.name + ": special button");
            manager.DestroyAll();
            fixture.Done();
        }
    }

    // A press 0.2 s after the last release is ignored; one 0.3 s after shrinks the pad.
    [Test]
    void SeatButtonIgnoresPressesRightAfterARelease()
    {
        WithFrames();
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        SeatButton button = new SeatButton(null, null, manager, fixture.controller.backSprites,
                                           new EntityTransform(0f, -300f, 0f, 1f));
        int entity = button.entityIndex;
        Assert.AreEqual(new Vector3(0f, 100f, 0f), Entity(manager, entity).position, 1e-4f, "400 up from the seat");
        Assert.AreEqual(50f, Entity(manager, entity).touch.hitRadius, 1e-4, "radius");
        button.Build();
        Assert.AreEqual(entity, button.entityIndex, "a second build keeps the entity");

        var cases = new[] { new { since = 0.2f, shrinks = false }, new { since = 0.3f, shrinks = true } };
        foreach (var c in cases)
        {
            manager.StopTweens(entity);
            button.lastRelease = Time.time - c.since;
            button.OnTouch(Press, false, 0);
            Assert.AreEqual(c.shrinks ? 1 : 0, Entity(manager, entity).tweenCount, c.since + " s after a release");
        }
        button.Destroy();
        button.Destroy();
        Assert.AreEqual(-1, button.entityIndex, "destroyed");
        manager.DestroyAll();
        fixture.Done();
    }

    // The text button's finish event arrives 0.1 s after a release on it; a release off it posts
    // nothing. The bouncy one asks for the replay at once.
    [Test]
    IEnumerator TextButtonsPostTheirEvents()
    {
        EventBus.Init();
        RecordingListener listener = new RecordingListener();
        EventBus.Subscribe(listener, TextButton.MatchFlowEvents);
        EventBus.Subscribe(listener, BouncyTextButton.MatchScreenEvents);
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        FFrame frame = new FFrame(0, 0, 64, 32);
        TextButton text = new TextButton(null, manager, fixture.controller.backSprites, fixture.controller.textLayer, frame,
                                         "Seat");
        BouncyTextButton bouncy = new BouncyTextButton(null, manager, fixture.controller.backSprites,
                                                       fixture.controller.textLayer, frame, "Seat");
        Assert.AreEqual(400f, Entity(manager, text.entityIndex).touch.hitRadius, 1e-4, "text button radius");
        Assert.AreEqual(300f, Entity(manager, bouncy.entityIndex).touch.hitRadius, 1e-4, "bouncy radius");

        text.OnTouch(Press, false, 0);
        text.OnTouch(ReleaseOutside, true, 0);
        bouncy.OnTouch(Press, false, 0);
        bouncy.OnTouch(ReleaseInside, true, 0);
        Assert.AreEqual("3 " + GameNames.Events.ReplayLevelEvent, string.Join("|", listener.heard.ToArray()),
                        "the replay at once, nothing for the release off the text button");
        listener.heard.Clear();

        float released = Time.time;
        text.OnTouch(Press, false, 0);
        text.OnTouch(ReleaseInside, true, 0);
        float heardAt = -1f;
        for (int step = 0; step < 200 && heardAt < 0f; ++step)
        {
            EventBus.Update();
            if (listener.heard.Count > 0)
                heardAt = Time.time;
            else
                yield return 0;
        }
        Assert.AreEqual("4 " + GameNames.Events.FinishEvent, string.Join("|", listener.heard.ToArray()), "finish heard");
        Assert.IsTrue(heardAt - released >= 0.1f - 1e-4f, "no earlier than 0.1 s after the release: " + (heardAt - released));
        EventBus.Unsubscribe(listener);
        manager.DestroyAll();
        fixture.Done();
    }
}
