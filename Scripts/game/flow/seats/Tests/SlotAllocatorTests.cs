using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The notification ring with one layout unit per pixel, its table at the origin.
class SlotAllocatorTests
{
    const float Far = 100f;

    static Vector3 At(float degrees, float distance)
    {
        float a = degrees * 0.017453292f;
        return new Vector3(distance * Mathf.Cos(a), 0f, distance * Mathf.Sin(a));
    }

    static string Holders(SlotAllocator ring, int entry)
    {
        string held = "";
        for (int s = 0; s < SlotAllocator.SectorCount; ++s)
        {
            if (ring.sectors[s] == entry)
                held += (held.Length > 0 ? "," : "") + s;
        }
        return held;
    }

    static int Place(SlotAllocator ring, NotifierType kind, float degrees)
    {
        int entry = ring.Allocate(kind, Vector3.zero);
        ring.UpdateSlot(entry, At(degrees, Far));
        return entry;
    }

    // A threat takes its sector and the two beside it, wrapping round the ring; the table's turn
    // adds to the angle.
    [Test]
    void ThreatTakesThreeSectorsAroundItsAngle()
    {
        var cases = new[] {
            new { name = "along x", at = new Vector3(Far, 0f, 0f), turn = 0f, angle = 0f, held = "0,1,14" },
            new { name = "along z", at = new Vector3(0f, 0f, Far), turn = 0f, angle = 90f, held = "2,3,4" },
            new { name = "behind", at = new Vector3(-Far, 0f, 0f), turn = 0f, angle = 180f, held = "6,7,8" },
            new { name = "below", at = new Vector3(0f, 0f, -Far), turn = 0f, angle = 270f, held = "9,10,11" },
            new { name = "height ignored", at = new Vector3(Far, 50f, 0f), turn = 0f, angle = 0f, held = "0,1,14" },
            new { name = "table turned 90", at = new Vector3(Far, 0f, 0f), turn = 90f, angle = 90f, held = "2,3,4" },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            fixture.table.transform.rotation = Quaternion.Euler(0f, c.turn, 0f);
            SlotAllocator ring = fixture.controller.notifiers;
            ring.ShowAll();
            int entry = ring.Allocate(NotifierType.Threat, Vector3.zero);
            ring.UpdateSlot(entry, c.at);
            Assert.AreEqual(c.angle, ring.angle[entry], 1e-3, c.name + ": angle");
            Assert.AreEqual(c.held, Holders(ring, entry), c.name + ": sectors");
            Assert.IsTrue(ring.visible[entry] && ring.icon[entry] >= 0, c.name + ": shown with an icon");
            fixture.Done();
        }
    }

    [Test]
    void SectorOfAnAngle()
    {
        var cases = new[] {
            new { angle = 0f, sector = 0 }, new { angle = 24.99f, sector = 0 }, new { angle = 25f, sector = 1 },
            new { angle = 349.9f, sector = 13 }, new { angle = 350f, sector = 14 }, new { angle = 360f, sector = 14 },
            new { angle = -0f, sector = 0 }, new { angle = -1f, sector = -1 }, new { angle = -25f, sector = -1 },
            new { angle = -25.5f, sector = -2 }, new { angle = 24.9999981f, sector = 0 },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.sector, SlotAllocator.SectorOf(c.angle), "sector of " + c.angle);
    }

    // The second threat at the same angle waits hidden; freeing the first reveals it in its place.
    [Test]
    void SecondThreatHidesUntilTheFirstIsFreed()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        int first = Place(ring, NotifierType.Threat, 10f);
        int second = Place(ring, NotifierType.Threat, 10f);
        Assert.IsFalse(ring.visible[second], "second hidden");
        Assert.AreEqual(-1, ring.icon[second], "no icon for the hidden one");
        ring.UpdateSlot(second, At(12f, Far));
        Assert.IsFalse(ring.visible[second], "still hidden after an update");
        Assert.AreEqual("0,1,14", Holders(ring, first), "first keeps its sectors");

        ring.Free(first);
        Assert.IsTrue(ring.visible[second] && ring.icon[second] >= 0, "second revealed");
        Assert.AreEqual("0,1,14", Holders(ring, second), "second takes the freed sectors");
        fixture.Done();
    }

    // A threat moving one sector reveals a hidden neighbour on the side it left; the move from
    // sector 14 to 0 aims past the ring's end and reveals nobody.
    [Test]
    void MovingThreatRevealsAtMostTheNeighbourItUncovers()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        int mover = Place(ring, NotifierType.Threat, 80f);
        int waiting = Place(ring, NotifierType.Threat, 130f);
        Assert.IsFalse(ring.visible[waiting], "blocked by sector 4");
        ring.UpdateSlot(mover, At(60f, Far));
        Assert.IsTrue(ring.visible[waiting], "revealed when sector 4 frees");
        Assert.AreEqual("4,5,6", Holders(ring, waiting), "in its own sectors");
        fixture.Done();

        fixture = new SeatsFixture();
        ring = fixture.controller.notifiers;
        ring.ShowAll();
        mover = Place(ring, NotifierType.Threat, 355f);
        waiting = Place(ring, NotifierType.Threat, 310f);
        Assert.IsFalse(ring.visible[waiting], "blocked by sector 13");
        ring.UpdateSlot(mover, At(5f, Far));
        Assert.AreEqual("0,1,14", Holders(ring, mover), "mover in sector 0");
        Assert.IsFalse(ring.visible[waiting], "the wrap move reveals nothing");
        ring.UpdateSlot(waiting, At(310f, Far));
        Assert.IsTrue(ring.visible[waiting], "its own update finds the room");
        fixture.Done();
    }

    [Test]
    void OtherKindsNeverHideNorTakeSectors()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        int threat = Place(ring, NotifierType.Threat, 0f);
        var cases = new[] {
            new { kind = NotifierType.Pickup, layer = 101f }, new { kind = NotifierType.Teammate, layer = 102f },
            new { kind = NotifierType.Goal, layer = 102f }, new { kind = NotifierType.Bonus, layer = 102f },
            new { kind = NotifierType.Alert, layer = 102f },
        };
        foreach (var c in cases)
        {
            int entry = Place(ring, c.kind, 0f);
            Assert.IsTrue(ring.visible[entry] && ring.icon[entry] >= 0, c.kind + ": shown");
            Assert.AreEqual(0, ring.CountSectors(entry), c.kind + ": no sectors");
            Assert.AreEqual(c.layer, fixture.controller.backSprites.sprites[ring.icon[entry]].layer, c.kind + ": layer");
        }
        Assert.AreEqual(100f, fixture.controller.backSprites.sprites[ring.icon[threat]].layer, "threat layer");
        Assert.AreEqual("0,1,14", Holders(ring, threat), "the threat keeps its sectors");
        fixture.Done();
    }

    // Nearer events get larger icons, clamped to 0.2..0.65; the icon sits on the screen's ellipse
    // 100 units in, turned 45 degrees past its angle.
    [Test]
    void IconScaleAndPlaceFollowTheEvent()
    {
        var cases = new[] {
            new { name = "centre", at = Vector3.zero, scale = 0.2f },
            new { name = "far", at = new Vector3(100f, 0f, 0f), scale = 0.2f },
            new { name = "middle", at = new Vector3(50f, 0f, 0f), scale = 0.4f },
            new { name = "near", at = new Vector3(10f, 0f, 0f), scale = 0.65f },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            SlotAllocator ring = fixture.controller.notifiers;
            ring.ShowAll();
            int entry = ring.Allocate(NotifierType.Goal, Vector3.zero);
            ring.UpdateSlot(entry, c.at);
            Assert.AreEqual(c.scale, ring.scale[entry], 1e-5, c.name + ": scale");
            Assert.AreEqual(c.scale, fixture.controller.backSprites.sprites[ring.icon[entry]].scale, 1e-5,
                            c.name + ": icon scale");
            fixture.Done();
        }

        SeatsFixture placed = new SeatsFixture();
        SlotAllocator notifiers = placed.controller.notifiers;
        notifiers.ShowAll();
        float width = FrameTable.GetFrame(31).width * 0.2f * 0.5f;
        var places = new[] {
            new { angle = 0f, at = new Vector3(Screen.width * 0.5f - 100f - width, 0f, 0f) },
            new { angle = 90f, at = new Vector3(0f, Screen.height * 0.5f - 100f - width, 0f) },
        };
        foreach (var p in places)
        {
            int entry = notifiers.Allocate(NotifierType.Goal, Vector3.zero);
            notifiers.UpdateSlot(entry, At(p.angle, Far));
            FSprite icon = placed.controller.backSprites.sprites[notifiers.icon[entry]];
            Assert.AreEqual(p.at, icon.position, 1e-2f, "icon at " + p.angle);
            Assert.AreEqual(p.angle + 45f, SeatsFixture.TurnOf(placed.controller.backSprites, notifiers.icon[entry]), 1e-3,
                            "icon turned at " + p.angle);
        }
        placed.Done();
    }

    // An icon whose event stays put is placed again from what changed around it: the layout scale,
    // its kind's picture and marking in the same frame, the table's turn by the next frame.
    [Test]
    IEnumerator IconFollowsWhatChangesAroundAStillEvent()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        FFrame picture = FrameTable.GetFrame(31);
        ring.ShowAll();
        int entry = ring.Allocate(NotifierType.Goal, Vector3.zero);
        Vector3 still = At(0f, Far);
        float halfWidth = Screen.width * 0.5f, halfHeight = Screen.height * 0.5f;
        float inset = 100f + picture.width * 0.2f * 0.5f;
        try
        {
            ring.UpdateSlot(entry, still);
            Assert.AreEqual(new Vector3(halfWidth - inset, 0f, 0f), IconAt(fixture, ring, entry), 1e-2f, "first place");

            ScreenHost.LayoutScale = 0.5f;
            ring.UpdateSlot(entry, still);
            Assert.AreEqual(new Vector3(halfWidth * 0.5f - inset, 0f, 0f), IconAt(fixture, ring, entry), 1e-2f,
                            "half the layout scale");
            ScreenHost.LayoutScale = 1f;

            FrameTable.SetFrame(31, new FFrame(picture.x, picture.y, picture.width + 200, picture.height));
            ring.UpdateSlot(entry, still);
            Assert.AreEqual(new Vector3(halfWidth - inset - 200f * 0.2f * 0.5f, 0f, 0f), IconAt(fixture, ring, entry), 1e-2f,
                            "a wider picture sits further in");
            FrameTable.SetFrame(31, picture);

            // Marked against a reference radius of 4 * Far: the event is a quarter of the screen width
            // out, inside the ring, so the icon stands 100 units in from it.
            fixture.table.points = new Vector3[] { new Vector3(4f * Far, 0f, 0f) };
            ring.marked[entry] = true;
            ring.UpdateSlot(entry, still);
            Assert.AreEqual(new Vector3(halfWidth * 0.5f - 100f, 0f, 0f), IconAt(fixture, ring, entry), 1e-2f, "marked");
            ring.marked[entry] = false;

            yield return 0;
            fixture.table.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
            ring.UpdateSlot(entry, still);
            Assert.AreEqual(90f, ring.angle[entry], 1e-3, "the table's turn read again the next frame");
            Assert.AreEqual(new Vector3(0f, halfHeight - inset, 0f), IconAt(fixture, ring, entry), 1e-2f, "turned place");
        }
        finally
        {
            ScreenHost.LayoutScale = 1f;
            FrameTable.SetFrame(31, picture);
            fixture.Done();
        }
    }

    // A still event leaves its icon as drawn; a moved one is placed and turned anew, and an icon made
    // again after hiding is turned again even at the angle it had.
    [Test]
    IEnumerator StillIconIsLeftAsDrawnAndAMadeAgainIconIsTurned()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        SpriteBatch batch = fixture.controller.backSprites;
        ring.ShowAll();
        int entry = Place(ring, NotifierType.Threat, 30f);
        // Past the icon's one-second grow tween, which redraws it each frame.
        for (int frame = 0; frame < 70; ++frame)
        {
            ring.UpdateSlot(entry, At(30f, Far));
            batch.RebuildMesh();
            yield return 0;
        }
        Assert.AreEqual(0.2f, batch.sprites[ring.icon[entry]].scale, 1e-6, "grown to its scale");
        ring.UpdateSlot(entry, At(30f, Far));
        Assert.IsFalse(batch.sprites[ring.icon[entry]].dirty, "a still icon is not redrawn");

        ring.UpdateSlot(entry, At(40f, Far));
        Assert.IsTrue(batch.sprites[ring.icon[entry]].dirty, "a moved icon is redrawn");
        Assert.AreEqual(85f, SeatsFixture.TurnOf(batch, ring.icon[entry]), 1e-3, "and turned");

        ring.HideAll();
        ring.ShowAll();
        Assert.AreEqual(85f, SeatsFixture.TurnOf(batch, ring.icon[entry]), 1e-3, "made again, turned");
        ring.Free(entry);
        int again = Place(ring, NotifierType.Threat, 40f);
        Assert.AreEqual(entry, again, "the freed entry is taken again");
        Assert.AreEqual(85f, SeatsFixture.TurnOf(batch, ring.icon[again]), 1e-3, "a new icon at the old angle, turned");
        fixture.Done();
    }

    static Vector3 IconAt(SeatsFixture fixture, SlotAllocator ring, int entry)
    {
        return fixture.controller.backSprites.sprites[ring.icon[entry]].position;
    }

    [Test]
    void FullRingRefusesTheHundredAndFirst()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        for (int i = 0; i < SlotAllocator.Capacity; ++i)
            Assert.AreEqual(i, ring.Allocate(NotifierType.Pickup, Vector3.zero), "allocation " + i);
        Assert.AreEqual(-1, ring.Allocate(NotifierType.Pickup, Vector3.zero), "the 101st");
        Assert.AreEqual(-1, ring.AllocateMarked(NotifierType.Pickup, Vector3.zero), "marked when full");
        ring.Free(42);
        Assert.AreEqual(42, ring.AllocateEmpty(), "a freed entry is the lowest free");
        fixture.Done();
    }

    // A kind the ring has no icon for is refused with an error and takes no entry.
    [Test]
    void UnknownKindIsRefused()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        foreach (int kind in new[] { -1, 6, 1000 })
        {
            Assert.AreEqual(-1, ring.Allocate(kind), "kind " + kind);
            Assert.AreEqual(-1, ring.AllocateMarked(kind, Vector3.zero), "marked kind " + kind);
            LogCapture.Take(LogType.Error, GameNames.Logs.RingKindRefused + kind, 2);
        }
        Assert.AreEqual(0, ring.FindFreeEntry(), "no entry taken");
        int alert = ring.Allocate(5);
        ring.UpdateSlot(alert, At(30f, Far));
        Assert.IsTrue(ring.visible[alert] && ring.icon[alert] >= 0, "the last kind still shows");
        fixture.Done();
    }

    // Bad indices and freed entries are ignored: no error, and no icon comes back for a freed one.
    [Test]
    void UpdatesOfBadOrFreedEntriesAreIgnored()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        int entry = Place(ring, NotifierType.Threat, 40f);
        int live = fixture.LiveSprites(fixture.controller.backSprites);
        ring.UpdateSlot(-1, At(40f, Far));
        ring.UpdateSlot(SlotAllocator.Capacity, At(40f, Far));
        ring.UpdateSlot(entry, new Vector3(float.NaN, 0f, 0f));
        Assert.AreEqual(40f, ring.angle[entry], 1e-3, "a position that is not finite keeps the angle");

        ring.Free(entry);
        ring.UpdateSlot(entry, At(200f, Far));
        ring.Free(entry);
        Assert.IsFalse(ring.visible[entry], "freed entry stays hidden");
        Assert.AreEqual(-1, ring.icon[entry], "freed entry has no icon");
        Assert.AreEqual("", Holders(ring, entry), "and no sectors");
        Assert.IsTrue(fixture.LiveSprites(fixture.controller.backSprites) <= live, "no extra sprite");
        fixture.Done();
    }

    // Hiding removes every icon and keeps the entries; showing again makes one icon per visible entry.
    [Test]
    void HideAllAndShowAllKeepTheEntries()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        int a = Place(ring, NotifierType.Threat, 0f);
        int b = Place(ring, NotifierType.Threat, 0f);
        int c = Place(ring, NotifierType.Bonus, 90f);
        ring.HideAll();
        Assert.AreEqual(-1, ring.icon[a], "threat icon removed");
        Assert.AreEqual(-1, ring.icon[c], "bonus icon removed");
        ring.UpdateSlot(a, At(180f, Far));
        Assert.AreEqual(0f, ring.angle[a], 1e-3, "no update while hidden");
        ring.ShowAll();
        int live = fixture.LiveSprites(fixture.controller.backSprites);
        ring.ShowAll();
        Assert.AreEqual(live, fixture.LiveSprites(fixture.controller.backSprites), "showing twice adds no icons");
        Assert.IsTrue(ring.icon[a] >= 0 && ring.icon[c] >= 0, "icons back");
        Assert.AreEqual(-1, ring.icon[b], "the hidden entry stays without one");
        ring.Clear();
        for (int s = 0; s < SlotAllocator.SectorCount; ++s)
            Assert.AreEqual(-1, ring.sectors[s], "sector " + s + " cleared");
        Assert.AreEqual(0, ring.FindFreeEntry(), "all entries free");
        fixture.Done();
    }

    // The level behaviours free their markers through Release, which the ring's switch can hold.
    [Test]
    void ReleaseFreesOnlyWhileEnabled()
    {
        SeatsFixture fixture = new SeatsFixture();
        SlotAllocator ring = fixture.controller.notifiers;
        ring.ShowAll();
        int entry = Place(ring, NotifierType.Threat, 30f);
        ring.enabled = false;
        ring.Release(entry);
        Assert.IsTrue(ring.active[entry] && ring.visible[entry], "held while disabled");
        ring.enabled = true;
        ring.Release(entry);
        ring.Release(entry);
        ring.Release(-1);
        Assert.IsFalse(ring.active[entry], "released");
        Assert.AreEqual("", Holders(ring, entry), "its sectors freed");
        fixture.Done();
    }
}
