using System.Collections;
using VemtaEngine;
using VemtaTesting;

class WideButtonTests
{
    const int Press = 0, ReleaseInside = 1, ReleaseOutside = 2;

    // The reveal needs a press first, happens once, and swaps which picture is drawn on top.
    [Test]
    void RevealSeatButtonRevealsOnceAfterAPress()
    {
        FrameMarks marks = new FrameMarks(1, 45);
        var cases = new[] {
            new { name = "tap", events = new[] { Press, ReleaseInside }, revealed = true },
            new { name = "release without a press", events = new[] { ReleaseInside }, revealed = false },
            new { name = "release off the pad", events = new[] { Press, ReleaseOutside }, revealed = false },
            new { name = "two taps", events = new[] { Press, ReleaseInside, Press, ReleaseInside }, revealed = true },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            SpriteBatch batch = fixture.controller.backSprites;
            EntityManager manager = new EntityManager(8, null, 0);
            RevealSeatButton button = new RevealSeatButton(null, null, manager, batch, new EntityTransform(0f, -300f, 0f, 1f));
            Assert.AreEqual(new Vector3(0f, -230f, 0f), manager.entities[button.entityIndex].position, 1e-3f,
                            c.name + ": 70 up from the seat");
            Assert.AreEqual(20f, manager.entities[button.entityIndex].touch.hitRadius, 1e-4, c.name + ": radius");
            foreach (int e in c.events)
                button.OnTouch(e, e != Press, 0);
            Assert.AreEqual(c.revealed, button.revealed, c.name);
            Assert.AreEqual(c.revealed ? 103f : 104f, batch.sprites[button.frontSprite].layer, 1e-6, c.name + ": front");
            Assert.AreEqual(c.revealed ? 104f : 103f, batch.sprites[button.backSprite].layer, 1e-6, c.name + ": back");
            Assert.AreEqual(45, FrameMarks.EntryOf(batch, button.backSprite), c.name + ": back picture");
            button.Destroy();
            button.Destroy();
            Assert.AreEqual(0, manager.liveCount, c.name + ": destroyed");
            fixture.Done();
        }
        marks.Restore();
    }

    // The wide button answers 600 units out and posts the level-cleared event 0.1 s after a
    // release on it.
    [Test]
    IEnumerator WideTextButtonPostsLevelCleared()
    {
        EventBus.Init();
        RecordingListener listener = new RecordingListener();
        EventBus.Subscribe(listener, TextButton.MatchFlowEvents);
        SeatsFixture fixture = new SeatsFixture();
        EntityManager manager = new EntityManager(8, null, 0);
        WideTextButton button = new WideTextButton(null, manager, fixture.controller.backSprites,
                                                   fixture.controller.textLayer, new FFrame(0, 0, 64, 32), "Seat");
        Assert.AreEqual(600f, manager.entities[button.entityIndex].touch.hitRadius, 1e-4, "radius");
        Assert.IsTrue(manager.entities[button.entityIndex].touch.consumeTouches, "swallows touches");
        button.lastRelease = Time.time - 1f;
        button.OnTouch(Press, true, 0);
        button.OnTouch(ReleaseInside, true, 0);
        float released = Time.time;
        float heardAt = -1f;
        for (int step = 0; step < 200 && heardAt < 0f; ++step)
        {
            EventBus.Update();
            if (listener.heard.Count > 0)
                heardAt = Time.time;
            else
                yield return 0;
        }
        Assert.AreEqual("4 " + GameNames.Events.LevelClearedEvent, string.Join("|", listener.heard.ToArray()), "heard");
        Assert.IsTrue(heardAt - released >= 0.1f - 1e-4f, "no earlier than 0.1 s after the release: " + (heardAt - released));
        EventBus.Unsubscribe(listener);
        manager.DestroyAll();
        fixture.Done();
    }
}
