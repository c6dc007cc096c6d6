using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class TickRingTests
{
    // The seats' fixture with the front layers the ring draws into.
    static SeatsFixture RingFixture(bool survival)
    {
        SeatsFixture fixture = new SeatsFixture();
        fixture.controller.frontEntities = new EntityManager(8, null, 0);
        fixture.controller.frontSprites = fixture.controller.backSprites;
        fixture.controller.survival = survival;
        return fixture;
    }


    static double AngleBetween(float a, float b)
    {
        double d = ((b - a) % 360.0 + 540.0) % 360.0 - 180.0;
        return System.Math.Abs(d);
    }

    // Tick 0 at the top and the others clockwise, 130 from the centre, each turned outwards; the
    // centre picture by kind, entry 52 for a kind it has no picture for.
    [Test]
    void TicksCircleTheCentreClockwiseFromTheTop()
    {
        FrameMarks marks = new FrameMarks(FrameMarks.Range(50, 56));
        var cases = new[] {
            new { kind = 2, count = 4, centre = 54,
                  at = new[] { new Vector3(0f, 130f, 0f), new Vector3(130f, 0f, 0f), new Vector3(0f, -130f, 0f),
                               new Vector3(-130f, 0f, 0f) },
                  turns = new[] { 180f, 90f, 0f, -90f } },
            new { kind = 7, count = 2, centre = 52,
                  at = new[] { new Vector3(0f, 130f, 0f), new Vector3(0f, -130f, 0f) }, turns = new[] { 180f, 0f } },
            new { kind = -1, count = 0, centre = 52, at = new Vector3[0], turns = new float[0] },
            new { kind = 0, count = -3, centre = 52, at = new Vector3[0], turns = new float[0] },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = RingFixture(false);
            SpriteBatch batch = fixture.controller.frontSprites;
            TickRing ring = new TickRing(fixture.controller);
            ring.Show(c.kind, c.count);
            string name = "kind " + c.kind + ", " + c.count + " ticks";
            Assert.AreEqual(c.centre, FrameMarks.EntryOf(batch, ring.centre), name + ": centre picture");
            Assert.AreEqual(c.at.Length, ring.ticks.Length, name + ": ticks");
            for (int i = 0; i < c.at.Length; ++i)
            {
                Assert.AreEqual(c.at[i], batch.sprites[ring.ticks[i]].localOffset, 1e-3f, name + ": tick " + i);
                Assert.AreEqual(0.0, AngleBetween(c.turns[i], SeatsFixture.TurnOf(batch, ring.ticks[i])), 1e-3,
                                name + ": tick " + i + " turn");
                Assert.AreEqual(50, FrameMarks.EntryOf(batch, ring.ticks[i]), name + ": tick picture");
            }
            // In from 0.5 s to 1.5 s, out from 5 s to 6 s.
            Assert.AreEqual("2 4 1>0 1+5|2 4 0>1 1+0.5", TweenPlan.OfSprite(batch, ring.centre), name + ": centre pulse");
            Assert.AreEqual(0, WidgetGeometry.Roots(fixture.controller.textLayer.batch), name + ": no captions");
            ring.Destroy();
            fixture.controller.frontEntities.DestroyAll();
            fixture.Done();
        }
        marks.Restore();
    }

    // A consumed tick fades after 3 s and removes itself, when the level shows its arrival effect
    // where the tick was; the last one grows the centre. Ticks out of range or consumed already
    // are ignored.
    [Test]
    void ConsumedTicksFadeOnce()
    {
        FrameMarks marks = new FrameMarks(FrameMarks.Range(50, 56));
        SeatsFixture fixture = RingFixture(false);
        SpriteBatch batch = fixture.controller.frontSprites;
        TickRing ring = new TickRing(fixture.controller);
        ring.Show(0, 3);
        int first = ring.ticks[0];
        ring.ConsumeTick(0);
        Assert.AreEqual(-1, ring.ticks[0], "consumed");
        Assert.AreEqual("5 4 1>0 0.1+3 remove", TweenPlan.OfSprite(batch, first), "fade of tick 0");
        foreach (int bad in new[] { 0, -1, 3, int.MaxValue })
            ring.ConsumeTick(bad);
        Assert.AreEqual("5 4 1>0 0.1+3 remove", TweenPlan.OfSprite(batch, first), "no second fade");
        ring.ConsumeTick(2);
        Assert.AreEqual("2 4 1>0 1+5|2 4 0>1 1+0.5|2 4 1>0 1+5|2 4 0>1 1+0.5|2 0 1>1.6 4+1.5|2 4 0>1 1+0.5",
                        TweenPlan.OfSprite(batch, ring.centre), "last tick: the centre grows and scales in");
        int live = fixture.LiveSprites(batch);
        ring.Clear();
        Assert.AreEqual(live - 2, fixture.LiveSprites(batch), "clear removes the centre and the one tick left");
        ring.Destroy();
        ring.Destroy();

        // Once the ring is drawn, a consumed tick's place is where the level shows its effect.
        MatchClient level = Fixture.Create("Ring level").AddComponent(typeof(MatchClient)) as MatchClient;
        fixture.controller.levelObject = level;
        TickRing drawn = new TickRing(fixture.controller);
        drawn.Show(0, 4);
        batch.RebuildMesh();
        drawn.ConsumeTick(1);
        Assert.IsTrue(level.effectPending, "the level's arrival effect is due");
        Assert.AreEqual(Time.time + 3f, level.effectDue, 1e-4, "3 s later");
        Assert.AreEqual(new Vector3(130f, 0f, 0f), level.effectPosition, 1e-3f, "where tick 1 was");
        level.effectPending = false;
        drawn.Destroy();
        fixture.controller.frontEntities.DestroyAll();
        fixture.Done();
        marks.Restore();
    }

    // In the survival level the ring has no ticks but four captions, redrawn at every pulse.
    [Test]
    void SurvivalRingShowsFourCaptions()
    {
        FrameMarks marks = new FrameMarks(FrameMarks.Range(50, 56));
        SeatsFixture fixture = RingFixture(true);
        SpriteBatch text = fixture.controller.textLayer.batch;
        TickRing ring = new TickRing(fixture.controller);
        ring.Show(1, 5);
        Assert.AreEqual(0, ring.ticks.Length, "no ticks");
        Assert.AreEqual(53, FrameMarks.EntryOf(fixture.controller.frontSprites, ring.centre), "centre");
        Assert.AreEqual(4, WidgetGeometry.Roots(text), "four captions");
        Assert.AreEqual("2 4 1>0 1+5|2 4 0>1 1+0.5", TweenPlan.OfSprite(text, ring.caption1), "caption pulse");
        ring.ConsumeTick(0);
        ring.ConsumeTick(0);
        Assert.AreEqual(4, WidgetGeometry.Roots(text), "a pulse redraws the four");
        ring.HideTicks();
        ring.RestoreTicks();
        ring.Clear();
        Assert.AreEqual(0, WidgetGeometry.Roots(text), "cleared");
        ring.Destroy();
        fixture.controller.frontEntities.DestroyAll();
        fixture.Done();
        marks.Restore();
    }
}
