using AstarClasses;
using VemtaEngine;
using VemtaTesting;

public class DescriptionTests
{
    static NodeDescription At(float x, float y, float z)
    {
        return new NodeDescription(new Vector3(x, y, z));
    }

    [Test]
    public void CostsNearTheIntRangeAddUpWithoutOverflow()
    {
        // A to C directly costs less than through B, though the sum through B passes int.MaxValue.
        NodeDescription a = At(0f, 0f, 0f), b = At(1f, 0f, 0f), c = At(2f, 0f, 0f);
        a.neighbours = new[] { b, c };
        a.costs = new[] { 1200000000, 2100000000 };
        b.neighbours = new[] { a, c };
        b.costs = new[] { 1200000000, 1200000000 };
        c.neighbours = new[] { a, b };
        c.costs = new[] { 2100000000, 1200000000 };
        // Left at the default kind: a graph of descriptions is still looked up by nearest node.
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.LoadNodeDescriptionSets(new[] { new[] { a, b, c } });
        PathRequest request = GraphTestSupport.Search(Vector3.zero, new Vector3(2f, 0f, 0f));
        Assert.IsTrue(request.foundEnd, "found");
        Assert.AreEqual(2, request.result.Length, "straight from A to C");
        Assert.AreEqual(2100000000, request.end.CostFromStart(), "at its own cost");
    }

    [Test]
    public void DescriptionsBecomeOneRowPerSetWithTheirOwnCostsAndSlopes()
    {
        NodeDescription a = At(0f, 0f, 0f), b = At(2f, 0f, 0f), c = At(0f, 0f, 2.999f), d = At(5f, 1f, 0f), e = At(9f, 1f, 3f);
        a.neighbours = new[] { b, c };
        b.neighbours = new[] { a };
        c.neighbours = new[] { d };
        c.costs = new[] { 55 };
        c.slopes = new[] { 0.25f };
        d.neighbours = new[] { a, e };
        // e names nobody: the link from d is one-way.
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.pointBoundsGrowth = 0.5f;
        manager.graphKind = GraphKind.None;
        manager.LoadNodeDescriptionSets(new[] { new[] { a, b, c }, new[] { d, e } });

        PathNode na = manager.nodes[0][0, 0], nb = manager.nodes[0][1, 0], nc = manager.nodes[0][2, 0];
        PathNode nd = manager.nodes[1][0, 0], ne = manager.nodes[1][1, 0];
        // node, neighbours, costs, slopes
        object[][] expected =
        {
            new object[] { "a", na, new[] { nb, nc }, new[] { 200, 299 }, new[] { 0f, 0f } },
            new object[] { "b", nb, new[] { na }, new[] { 200 }, new[] { 0f } },
            new object[] { "c", nc, new[] { nd }, new[] { 55 }, new[] { 0.25f } },
            new object[] { "d", nd, new[] { na, ne }, new[] { 509, 500 }, new[] { 0f, 0f } },
            new object[] { "e", ne, new PathNode[0], new int[0], new float[0] },
        };
        foreach (object[] row in expected)
        {
            string name = (string)row[0];
            PathNode n = (PathNode)row[1];
            Assert.AreEqual(string.Join(",", System.Array.ConvertAll((PathNode[])row[2], x => x.gridPosition.ToString())),
                            string.Join(",", System.Array.ConvertAll(n.neighbours, x => x.gridPosition.ToString())), name + ": neighbours");
            Assert.AreEqual(string.Join(",", System.Array.ConvertAll((int[])row[3], x => x.ToString())),
                            string.Join(",", System.Array.ConvertAll(n.stepCosts, x => x.ToString())), name + ": costs");
            Assert.AreEqual(string.Join(",", System.Array.ConvertAll((float[])row[4], x => x.ToString())),
                            string.Join(",", System.Array.ConvertAll(n.slopes, x => x.ToString())), name + ": slopes");
            for (int k = 0; k < n.neighbourDirections.Length; ++k)
                Assert.AreEqual(k, n.neighbourDirections[k], name + ": direction index");
            Assert.IsTrue(n.walkable, name + ": walkable");
        }
        Assert.AreEqual(new Int3(0, 1, 0), nd.gridPosition, "the node across grids is in grid 1");
        Assert.AreEqual(new Int3(2, 0, 0), c.gridPosition, "grid positions are written back");
        Assert.AreEqual(new Int3(1, 1, 0), e.gridPosition, "in the second set too");
        Assert.AreEqual(5, PathfindingManager.totalNodeCount, "node count");
        Assert.IsTrue(manager.openList != null && manager.grids.Length == 2, "open list and grids published");

        NodeGrid g1 = manager.grids[1];
        Assert.AreEqual(new Vector3(4.5f, 0.5f, -0.5f), g1.WorldOrigin(), 0f, "the second grid's box starts at its own grown minimum");
        Assert.AreEqual(new Vector3(5f, 1f, 4f), new Vector3(g1.widthExtent, g1.heightExtent, g1.depthExtent), 0f, "and spans its nodes");
        Assert.AreEqual(1f, g1.nodeSize, "unit node size");
        Assert.AreEqual(new Int3(1, 1, 0), PathfindingManager.ToGridPosition(new Vector3(8.5f, 1f, 3f)), "lookups find the loaded nodes");
    }

    [Test]
    public void BadDescriptionsAreRefusedWholeAndNameTheirPlace()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        NodeDescription a = At(0f, 0f, 0f), b = At(1f, 0f, 0f);
        manager.LoadNodeDescriptions(new[] { a, b });
        PathNode[][,] kept = manager.nodes;
        NodeGrid[] keptGrids = manager.grids;
        NodeHeap keptList = manager.openList;

        NodeDescription stranger = At(3f, 0f, 0f);
        NodeDescription shortCosts = new NodeDescription(Vector3.zero, null, new[] { a, b }, new[] { 10 });
        LogCapture.Take(LogType.Error, "2 neighbours but 1 costs", 1);
        // name, sets, expected error text
        object[][] cases =
        {
            new object[] { "short costs", new[] { new[] { a }, new[] { b, shortCosts } }, "description 1 of set 1 has 2 neighbours but 1 costs" },
            new object[] { "short slopes", new[] { new[] { new NodeDescription(Vector3.zero, new float[0], new[] { a }, null), a } },
                           "description 0 of set 0 has 1 neighbours but 0 slopes" },
            new object[] { "a stranger", new[] { new[] { a, new NodeDescription(Vector3.one, null, new[] { stranger }, null) } },
                           "description 1 of set 0 names neighbour 0, which is not among" },
            new object[] { "a negative cost", new[] { new[] { new NodeDescription(Vector3.zero, null, new[] { a, b }, new[] { 3, -1 }), a, b } },
                           "description 0 of set 0 gives neighbour 1 the negative cost -1" },
            new object[] { "not finite", new[] { new[] { a, At(float.NaN, 0f, 0f) } }, "description 1 of set 0 has the position" },
            new object[] { "a missing description", new[] { new[] { a, null } }, "description 1 of set 0 is missing" },
            new object[] { "an empty set", new[] { new[] { a }, new NodeDescription[0] }, "node description set 1 is empty" },
        };
        foreach (object[] c in cases)
        {
            Int3 before = a.gridPosition;
            manager.LoadNodeDescriptionSets((NodeDescription[][])c[1]);
            LogCapture.Take(LogType.Error, (string)c[2], 1);
            Assert.IsTrue(manager.nodes == kept && manager.grids == keptGrids && manager.openList == keptList, (string)c[0] + ": nothing is published");
            Assert.AreEqual(before, a.gridPosition, (string)c[0] + ": descriptions are not written");
        }
        manager.LoadNodeDescriptionsDirect(new NodeDescription[0]);
        LogCapture.Take(LogType.Error, "set is empty", 1);
        Assert.IsTrue(manager.nodes == kept, "the direct loader keeps the graph on an empty array");

        manager.LoadNodeDescriptionSets(new NodeDescription[0][]);
        LogCapture.Take(LogType.Error, "no node description sets", 1);
        Assert.IsTrue(manager.grids.Length == 0 && manager.nodes.Length == 0 && PathfindingManager.totalNodeCount == 0, "no sets: an empty graph");
        Assert.AreEqual(0, manager.openList.Count, "and an empty open list");
    }

    [Test]
    public void LoadingIntoAnotherManagerWiresItsOwnNodes()
    {
        PathfindingManager current = GraphTestSupport.NewManager();
        current.LoadNodeDescriptions(new[] { At(0f, 0f, 0f), At(1f, 0f, 0f) });
        PathNode[][,] currentNodes = current.nodes;

        PathfindingManager other = Fixture.Create("Other").AddComponent<PathfindingManager>();
        other.scanOnStart = false;
        NodeDescription a = At(5f, 0f, 5f), b = At(6f, 0f, 5f);
        a.neighbours = new[] { b };
        b.neighbours = new[] { a };
        other.LoadNodeDescriptionsDirect(new[] { a, b });
        Assert.IsTrue(PathfindingManager.active == current && current.nodes == currentNodes, "the active manager is untouched");
        Assert.IsTrue(other.nodes[0][0, 0].neighbours[0] == other.nodes[0][1, 0], "a's neighbour is the other manager's b");
        Assert.IsTrue(other.nodes[0][1, 0].neighbours[0] == other.nodes[0][0, 0], "and back");
        Assert.AreEqual(100, other.nodes[0][0, 0].stepCosts[0], "cost from the distance");
    }
}
