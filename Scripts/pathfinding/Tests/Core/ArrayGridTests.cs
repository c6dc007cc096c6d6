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
}
