using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class LevelBarTests
{
    static FrameMarks MarkBarFrames()
    {
        return new FrameMarks(FrameMarks.Range(37, 42));
    }

    static SeatsFixture Fixture(int players)
    {
        SeatsFixture fixture = new SeatsFixture();
        fixture.controller.playerCount = players;
        return fixture;
    }

    // Live sprites of the batch on a layer, in slot order.
    static List<int> OnLayer(SpriteBatch batch, int layer)
    {
        List<int> found = new List<int>();
        for (int i = 0; i < batch.capacity; ++i)
        {
            if (batch.sprites[i].active && batch.sprites[i].layer == layer)
                found.Add(i);
        }
        return found;
    }


    // The fill is 37 units plus one per 130th of the level, truncated; it grows from the bar's left
    // end (219 long), so its centre sits half the growth right of -109.5, along the tilted bar.
    [Test]
    void FillWidthFollowsProgress()
    {
        FrameMarks marks = MarkBarFrames();
        var cases = new[] {
            new { progress = 0.5f, width = 102, players = 2, rotation = 0f, scale = 2f, along = -77f },
            new { progress = 0.999f, width = 166, players = 2, rotation = 0f, scale = 1f, along = -45f },
            new { progress = 0f, width = 37, players = 2, rotation = 0f, scale = 1f, along = -109.5f },
            new { progress = 1f, width = 167, players = 4, rotation = 90f, scale = 1f, along = -44.5f },
            new { progress = 0.5f, width = 102, players = 3, rotation = 135f, scale = 0.5f, along = -77f },
            new { progress = float.NaN, width = 37, players = 2, rotation = 0f, scale = 1f, along = -109.5f },
            new { progress = 1.5f, width = 167, players = 2, rotation = 0f, scale = 1f, along = -44.5f },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = Fixture(c.players);
            SpriteBatch batch = fixture.controller.backSprites;
            Vector3 seat = new Vector3(100f, -50f, 0f);
            LevelBar bar = new LevelBar(fixture.controller, new EntityTransform(seat.x, seat.y, c.rotation, c.scale));
            bar.offset = new Vector3(20f, 10f, 0f);
            bar.Update(0, c.progress, false);
            string name = "progress " + c.progress + ", " + c.players + " players at " + c.rotation;
            FFrame fill = FrameTable.GetFrame(41);
            Assert.AreEqual("387 773 " + c.width + " 120", fill.x + " " + fill.y + " " + fill.width + " " + fill.height,
                            name + ": entry 41");
            FFrame spare = FrameTable.GetFrame(40);
            Assert.AreEqual("642 773 " + c.width + " 120", spare.x + " " + spare.y + " " + spare.width + " " + spare.height,
                            name + ": entry 40");
            float tilt = c.rotation + (c.players >= 3 ? -10f : 0f);
            Vector3 anchor = seat + WidgetGeometry.Turned(c.rotation, 20f, 10f) * c.scale;
            Assert.AreEqual(anchor, bar.GetAnchor(), 1e-3f, name + ": anchor");
            Assert.AreEqual(anchor, batch.sprites[bar.levelSprite].position, 1e-3f, name + ": bar at the anchor");
            Assert.AreEqual(anchor + WidgetGeometry.Turned(tilt, c.along * c.scale, 0f),
                            batch.sprites[bar.fillSprite].position, 1e-3f,
                            name + ": fill");
            FFrame drawn = batch.sprites[bar.fillSprite].frame;
            Assert.AreEqual("387 " + c.width, drawn.x + " " + drawn.width, name + ": the fill draws entry 41");
            Assert.AreEqual(tilt, SeatsFixture.TurnOf(batch, bar.levelSprite), 1e-3, name + ": bar turn");
            Assert.AreEqual(tilt, SeatsFixture.TurnOf(batch, bar.fillSprite), 1e-3, name + ": fill turn");
            Assert.AreEqual(0.65f, batch.sprites[bar.levelSprite].color.a, 1e-3, name + ": bar alpha");
            bar.Clear();
            fixture.Done();
        }
        marks.Restore();
    }

    // A level change leaves a ghost of the old picture that grows to 10 (up) or shrinks to 0.01
    // (down) over 1 s after 0.1 s while fading over 1 s, and removes itself; the new bar does
    // not pulse.
    [Test]
    void LevelChangeLeavesAGhostOfTheOldBar()
    {
        FrameMarks marks = MarkBarFrames();
        var cases = new[] {
            new { from = 0, to = 1, ghost = 37, grows = "10" },
            new { from = 1, to = 0, ghost = 38, grows = "0.01" },
            new { from = 0, to = 2, ghost = 37, grows = "10" },
            new { from = 2, to = 1, ghost = 39, grows = "0.01" },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = Fixture(2);
            SpriteBatch batch = fixture.controller.backSprites;
            LevelBar bar = new LevelBar(fixture.controller, new EntityTransform(0f, 0f, 0f, 1f));
            bar.Update(c.from, 0.5f, true);
            foreach (int earlier in OnLayer(batch, 99))
                batch.RemoveSprite(earlier);
            bar.Update(c.to, 0.5f, true);
            string name = c.from + " to " + c.to;
            List<int> ghosts = OnLayer(batch, 99);
            Assert.AreEqual(1, ghosts.Count, name + ": one ghost");
            Assert.AreEqual(c.ghost, FrameMarks.EntryOf(batch, ghosts[0]), name + ": ghost picture");
            Assert.AreEqual("2 4 1>" + c.grows + " 1+0.1 remove|5 4 1>0 1+0", TweenPlan.OfSprite(batch, ghosts[0]),
                            name + ": ghost tweens");
            Assert.AreEqual(37 + c.to, FrameMarks.EntryOf(batch, bar.levelSprite), name + ": new picture");
            Assert.AreEqual("", TweenPlan.OfSprite(batch, bar.levelSprite), name + ": no pulse of the bar");
            Assert.AreEqual("", TweenPlan.OfSprite(batch, bar.fillSprite), name + ": no pulse of the fill");
            Assert.AreEqual(-1, bar.flashSprite, name + ": no flash");
            bar.Update(c.to, 0.5f, false);
            Assert.AreEqual(1, OnLayer(batch, 99).Count, name + ": the same level again leaves no second ghost");
            fixture.Done();
        }
        marks.Restore();
    }

    // The same level again pulses the bar 1 -> 1.3 -> 1 over 0.3 s and flashes; without animation
    // it pulses 1 -> 0.4 -> 1 and does not flash. The fill pulses with the bar and blinks out for
    // the length of the pulse either way.
    [Test]
    void SameLevelPulses()
    {
        FrameMarks marks = MarkBarFrames();
        var cases = new[] {
            new { animate = true, bar = "2 4 1>1.3 0.15+0|2 4 1.3>1 0.15+0.15",
                  flash = "2 4 1>1.3 0.15+0|2 4 1.3>1 0.15+0.15|5 4 0>1 0.05+0|5 4 1>0 0.15+0.25",
                  fill = "2 4 1>1.3 0.15+0|2 4 1.3>1 0.15+0.15|5 1 0.65>0 0.05+0|5 1 0>0.65 0.05+0.25" },
            new { animate = false, bar = "2 4 1>0.4 0.15+0|2 4 0.4>1 0.15+0.15", flash = "",
                  fill = "2 4 1>0.4 0.15+0|2 4 0.4>1 0.15+0.15|5 1 0.65>0 0.05+0|5 1 0>0.65 0.05+0.25" },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = Fixture(2);
            SpriteBatch batch = fixture.controller.backSprites;
            LevelBar bar = new LevelBar(fixture.controller, new EntityTransform(0f, 0f, 0f, 1f));
            int live = fixture.LiveSprites(batch);
            bar.Update(1, 0.2f, true);
            bar.Update(1, 0.3f, c.animate);
            string name = c.animate ? "animated" : "quiet";
            Assert.AreEqual(c.bar, TweenPlan.OfSprite(batch, bar.levelSprite), name + ": bar");
            Assert.AreEqual(c.flash, bar.flashSprite == -1 ? "" : TweenPlan.OfSprite(batch, bar.flashSprite), name + ": flash");
            Assert.AreEqual(c.fill, TweenPlan.OfSprite(batch, bar.fillSprite), name + ": fill");
            if (c.animate)
            {
                Assert.AreEqual(42, FrameMarks.EntryOf(batch, bar.flashSprite), name + ": flash picture");
                Assert.AreEqual(103f, batch.sprites[bar.flashSprite].layer, 1e-6, name + ": flash layer");
            }
            Assert.AreEqual(live + (c.animate ? 0 : -1), fixture.LiveSprites(batch) - OnLayer(batch, 99).Count,
                            name + ": each update replaces the last one's sprites");
            fixture.Done();
        }
        marks.Restore();
    }

    // No bar picture exists for levels outside 0 to 2: nothing is drawn, and coming back from one
    // leaves no ghost of it.
    [Test]
    void LevelsOutsideTheBarDrawNothing()
    {
        FrameMarks marks = MarkBarFrames();
        foreach (int level in new[] { 3, -1, int.MaxValue })
        {
            SeatsFixture fixture = Fixture(2);
            SpriteBatch batch = fixture.controller.backSprites;
            LevelBar bar = new LevelBar(fixture.controller, new EntityTransform(0f, 0f, 0f, 1f));
            bar.Clear();
            int live = fixture.LiveSprites(batch);
            bar.Update(level, 0.5f, true);
            Assert.AreEqual(live, fixture.LiveSprites(batch), "level " + level + ": nothing drawn");
            bar.Rebuild();
            Assert.AreEqual(live, fixture.LiveSprites(batch), "level " + level + ": nothing rebuilt");
            bar.Update(2, 0.5f, true);
            Assert.AreEqual(0, OnLayer(batch, 99).Count, "level " + level + ": no ghost on the way back");
            Assert.AreEqual(39, FrameMarks.EntryOf(batch, bar.levelSprite), "level " + level + ": then level 2");
            bar.Clear();
            bar.Clear();
            Assert.AreEqual(live, fixture.LiveSprites(batch), "level " + level + ": cleared");
            fixture.Done();
        }
        marks.Restore();
    }
}
