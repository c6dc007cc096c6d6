using VemtaEngine;
using VemtaTesting;

class SeatLabelTests
{
    // The label sits 200 units towards the screen centre from the seat, scaled with it, and turns
    // with the seat so that its player reads it upright.
    [Test]
    void LabelSitsInFrontOfTheSeatAndTurnsWithIt()
    {
        var cases = new[] {
            new { name = "bottom left", seat = new EntityTransform(-512f, -384f, -45f, 1f),
                  at = new Vector3(-512f + 141.4214f, -384f + 141.4214f, 0f) },
            new { name = "top right, half size", seat = new EntityTransform(512f, 384f, 135f, 0.5f),
                  at = new Vector3(512f - 70.7107f, 384f - 70.7107f, 0f) },
            new { name = "unturned", seat = new EntityTransform(0f, -300f, 0f, 1f), at = new Vector3(0f, -100f, 0f) },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            SeatLabel label = new SeatLabel(fixture.controller, c.seat);
            FSprite root = fixture.controller.textLayer.batch.sprites[label.label];
            Assert.AreEqual(c.at, root.position, 1e-3f, c.name + ": position");
            Assert.AreEqual(c.seat.rotation, SeatsFixture.TurnOf(fixture.controller.textLayer.batch, label.label), 1e-3,
                            c.name + ": turn");
            fixture.Done();
        }
    }

    [Test]
    void RefreshLeavesOneLabelAndRemoveIsSafeTwice()
    {
        SeatsFixture fixture = new SeatsFixture();
        SpriteBatch batch = fixture.controller.textLayer.batch;
        SeatLabel label = new SeatLabel(fixture.controller, new EntityTransform(-512f, -384f, -45f, 1f));
        int live = fixture.LiveSprites(batch);
        label.Refresh();
        label.Refresh();
        Assert.AreEqual(live, fixture.LiveSprites(batch), "one label after refreshing");
        Assert.AreEqual(-45f, SeatsFixture.TurnOf(batch, label.label), 1e-3, "turned once, not once per refresh");
        label.Remove();
        label.Remove();
        Assert.AreEqual(0, fixture.LiveSprites(batch), "removed");
        fixture.Done();
    }
}
