using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The off-screen marker: when it holds a slot of the match's marker table, and that it always
// gives the slot back.
public class MarkerTests
{
    // A hub that markers find by name.
    static MatchController NewMatch()
    {
        return EnemyDirectorScene.NewClient(true).controller;
    }

    static OffscreenMarker NewMarker(bool alwaysShow)
    {
        GameObject marked = Fixture.Create("marked");
        marked.AddComponent("MeshRenderer");
        OffscreenMarker marker = marked.AddComponent<OffscreenMarker>();
        marker.alwaysShow = alwaysShow;
        marker.enableAtStart = false;
        marker.markerKind = 3;
        return marker;
    }

    static int SlotsInUse(SlotAllocator markers)
    {
        int n = 0;
        foreach (bool used in markers.active)
            n += used ? 1 : 0;
        return n;
    }

    [Test]
    public void AMarkerHoldsOneSlotWhileItShouldShowAndNoneOnceParked()
    {
        // always shown, then steps with the slot held after each
        object[][] cases =
        {
            new object[] { true, new[] { "enable", "visible", "hidden", "park", "unpark", "disable" }, new[] { true, true, true, false, true, false } },
            new object[] { false, new[] { "enable", "visible", "hidden", "hidden", "park", "unpark", "disable", "hidden" }, new[] { true, false, true, true, false, true, false, false } },
            new object[] { false, new[] { "hidden", "enable", "park", "hidden" }, new[] { false, true, false, false } },
        };
        MatchController match = NewMatch();
        foreach (object[] row in cases)
        {
            bool alwaysShow = (bool)row[0];
            var steps = (string[])row[1];
            var held = (bool[])row[2];
            match.notifiers = new SlotAllocator(match);
            OffscreenMarker marker = NewMarker(alwaysShow);
            for (int i = 0; i < steps.Length; ++i)
            {
                switch (steps[i])
                {
                    case "enable": marker.Enable(); break;
                    case "disable": marker.Disable(); break;
                    case "visible": marker.OnVisible(); break;
                    case "hidden": marker.OnHidden(); break;
                    case "park": marker.gameObject.SetActiveRecursively(false); break;
                    case "unpark": marker.gameObject.SetActiveRecursively(true); break;
                }
                string label = (alwaysShow ? "always shown" : "off screen only") + ", after " + string.Join(" ", steps, 0, i + 1);
                Assert.AreEqual(held[i], marker.slot != -1, label + ": holds a slot");
                Assert.AreEqual(held[i] ? 1 : 0, SlotsInUse(match.notifiers), label + ": slots taken");
                if (held[i])
                    Assert.AreEqual(3, (int)match.notifiers.kind[marker.slot], label + ": its kind");
            }
        }
    }

    [Test]
    public void AFullTableLeavesTheMarkerWithoutASlotUntilItIsHiddenAgain()
    {
        MatchController match = NewMatch();
        OffscreenMarker marker = NewMarker(false);
        int capacity = SlotAllocator.Capacity;
        for (int i = 0; i < capacity; ++i)
            match.notifiers.Allocate(0);
        marker.Enable();
        Assert.AreEqual(-1, marker.slot, "no slot in a full table");
        match.notifiers.Free(5);
        Assert.AreEqual(-1, marker.slot, "a freed slot is not taken by itself");
        marker.OnHidden();
        Assert.AreEqual(5, marker.slot, "the next hide takes it");
    }

    [Test]
    public void TheRendererObjectsVisibilityReachesTheMarker()
    {
        MatchController match = NewMatch();
        GameObject marked = Fixture.Create("marked with a body");
        GameObject body = Fixture.Create("body");
        body.tag = GameNames.Tags.Body;
        body.AddComponent("MeshRenderer");
        body.transform.parent = marked.transform;
        OffscreenMarker marker = marked.AddComponent<OffscreenMarker>();
        marker.alwaysShow = false;
        Assert.IsTrue(marker.bodyRenderer == body.renderer, "the body child's renderer decides");
        Assert.IsTrue(body.GetComponent<MarkerVisibilityRelay>().marker == marker, "its relay");
        marker.Enable();
        body.SendMessage("OnBecameVisible");
        Assert.AreEqual(-1, marker.slot, "on screen: no slot");
        body.SendMessage("OnBecameInvisible");
        Assert.IsTrue(marker.slot != -1, "off screen: a slot");
        Assert.AreEqual(1, SlotsInUse(match.notifiers), "one slot");
    }

    [Test]
    public IEnumerator TheSlotFollowsTheTrackedObject()
    {
        MatchController match = NewMatch();
        OffscreenMarker marker = NewMarker(true);
        marker.enableAtStart = true;
        yield return null;
        Assert.IsTrue(marker.slot != -1, "enabled at start");
        marker.transform.position = new Vector3(3f, 0f, -7f);
        match.notifiers.shown = true;
        yield return null;
        // No ring table in this scene: the slot's offset is measured from the world's origin.
        Assert.AreEqual(new Vector3(3f, 0f, -7f), match.notifiers.offset[marker.slot], 0f, "the slot's offset");
    }
}
