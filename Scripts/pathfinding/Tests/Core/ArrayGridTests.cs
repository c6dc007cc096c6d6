using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class ArrayGridTests
{
    [Test]
    public void ArraysGiveOneNodePerEntryRowByRow()
    {
        PathfindingManager manager = S.NewManager(1, 1, 1f);
        manager.graphKind = GraphKind.Texture;
        manager.textureGrid.nodeSize = 2f;
        manager.textureGrid.offset = new Vector3(10f, 0f, 0f);
        manager.ScanWalkabilityArray(new[] { true, true, true, true, false, true }, 3, 2);
        LogCapture.Take(LogType.Warning, "scanOnStart", 1);
        LogCapture.Take(LogType.Log, "areas", 1);
        PathNode[,] table = manager.nodes[0];
        Assert.AreEqual(3, table.GetLength(0), "width");
        Assert.IsFalse(table[1, 1].walkable, "entry 4 is node (1, 1)");
        Assert.AreEqual(new Vector3(12f, 0f, 2f), table[1, 1].position, 0f, "placed by the texture grid");
        Assert.AreEqual(1, manager.areaCount, "one area");
        Assert.IsTrue(manager.openList.items.Length >= 6, "an open list that fits");

        PathNode[][,] kept = manager.nodes;
        var bad = new[]
        {
            new { flags = new bool[5], width = 3, depth = 2, error = "does not fit" },
            new { flags = (bool[])null, width = 3, depth = 2, error = "does not fit" },
            new { flags = new bool[0], width = 0, depth = 0, error = "does not fit" },
        };
        foreach (var c in bad)
        {
            manager.ScanWalkabilityArray(c.flags, c.width, c.depth);
            LogCapture.Take(LogType.Error, c.error, 1);
            Assert.IsTrue(manager.nodes == kept, "the graph is kept");
        }
        manager.graphKind = GraphKind.Grid;
        manager.ScanWalkabilityArray(new bool[6], 3, 2);
        LogCapture.Take(LogType.Error, "graph kind Texture", 1);
        Assert.IsTrue(manager.nodes == kept, "the graph is kept for another kind");
    }

    static Texture2D FixtureTexture(string name)
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(Texture2D)))
        {
            if (found.name == name)
                return (Texture2D)found;
        }
        Assert.Fail("the test scene has no texture named " + name);
        return null;
    }

    // The fixture's 3 x 2 image: black, grey 51 and red on row 0, white on row 1.
    [Test]
    public void TexturesGiveOneNodePerPixelDarkBlockedRedCosting()
    {
        PathfindingManager manager = S.NewManager(1, 1, 1f);
        manager.graphKind = GraphKind.Texture;
        manager.walkabilityTexture = FixtureTexture("Walkability");
        manager.textureGrid.nodeSize = 2f;
        manager.linkMarkers = new[] { new LinkMarker { kind = LinkKind.MakeUnwalkable, start = new Vector3(0f, 0f, 1.2f) } };
        manager.Scan();
        LogCapture.Take(LogType.Log, "areas", 1);
        Assert.AreEqual("#..|#..", S.Joined(S.WalkableMap(manager, 0)), "black blocked, grey above the threshold; the marker applied");
        PathNode[,] table = manager.nodes[0];
        Assert.AreEqual(20, table[2, 0].penalty, "a red pixel costs the penalty scale");
        Assert.AreEqual(4, table[1, 0].penalty, "grey 51 costs its red part, truncated");
        Assert.IsTrue(System.Array.IndexOf(table[0, 0].neighbours, table[1, 0]) >= 0, "a blocked node still lists its walkable neighbours");
        Assert.AreEqual(new Vector3(4f, 0f, 2f), table[2, 1].position, 0f, "placed by the texture grid");
        Assert.IsTrue(manager.openList.items.Length >= 6, "the scan made an open list that fits");

        manager.grayscaleThreshold = manager.walkabilityTexture.GetPixels(0)[1].r;
        manager.Scan();
        LogCapture.Take(LogType.Log, "areas", 1);
        Assert.AreEqual("##.|#..", S.Joined(S.WalkableMap(manager, 0)), "grayscale equal to the threshold blocks");

        PathNode[][,] kept = manager.nodes;
        manager.walkabilityTexture = FixtureTexture("Locked");
        manager.Scan();
        LogCapture.Take(LogType.Error, "\"Locked\" cannot be read", 1);
        Assert.IsTrue(manager.nodes == kept, "an unreadable texture keeps the graph");
        manager.walkabilityTexture = null;
        manager.Scan();
        LogCapture.Take(LogType.Error, "no walkability texture", 1);
        Assert.IsTrue(manager.nodes == kept, "so does a missing one");
    }
}
