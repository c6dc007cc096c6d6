using AstarClasses;
using VemtaEngine;
using VemtaTesting;

public class MeshGraphTests
{
    static readonly Vector3[] kSquare = { new Vector3(0f, 0f, 0f), new Vector3(2f, 0f, 0f), new Vector3(0f, 0f, 2f), new Vector3(2f, 0f, 2f) };
    static readonly int[] kTwoTriangles = { 0, 2, 1, 1, 2, 3 };

    static PathfindingManager Build(Mesh mesh, int mode)
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.navMesh = mesh;
        manager.graphKind = GraphKind.Mesh;
        manager.meshNodeMode = mode;
        manager.Scan();
        return manager;
    }

    [Test]
    public void TwoTrianglesSharingAnEdgeGiveOneEdgeNodeOrTwoCentreNodes()
    {
        PathfindingManager edge = Build(GraphTestSupport.MakeMesh(kSquare, kTwoTriangles), 0);
        PathNode[] row = GraphTestSupport.Row(edge, 0);
        Assert.AreEqual(1, row.Length, "one shared edge");
        Assert.AreEqual(new Vector3(1f, 0f, 1f), row[0].position, 0f, "at the middle of the diagonal");
        Assert.AreEqual(0, row[0].neighbours.Length, "no neighbours");
        Assert.IsTrue(edge.grids[0] == edge.meshGrid && edge.grids.Length == 1, "the mesh grid is published");
        Assert.AreEqual(1, PathfindingManager.totalNodeCount, "node count");

        PathfindingManager centre = Build(GraphTestSupport.MakeMesh(kSquare, kTwoTriangles), 1);
        row = GraphTestSupport.Row(centre, 0);
        Assert.AreEqual(2, row.Length, "one node per triangle");
        Assert.AreEqual(new Vector3(2f / 3f, 0f, 2f / 3f), row[0].position, 1e-6f, "centroid of the first triangle");
        int cost = Mathf.RoundToInt(100f * Vector3.Distance(row[0].position, row[1].position));
        for (int i = 0; i < 2; ++i)
        {
            PathNode n = row[i];
            Assert.IsTrue(n.neighbours.Length == 1 && n.neighbours[0] == row[1 - i], "each the other's only neighbour");
            Assert.AreEqual(cost, n.stepCosts[0], "cost from the centroid distance");
            Assert.AreEqual(0f, n.slopes[0], "level");
            Assert.AreEqual(0, n.neighbourDirections[0], "direction index");
            Assert.AreEqual(new Int3(i, 0, 0), n.gridPosition, "grid position");
        }
        Assert.AreEqual(1, centre.areaCount, "one area");
    }

    [Test]
    public void BoundsFollowTheNodesAndTheGrowth()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.meshGrid.nodeSize = 2f;
        manager.meshGrid.offset = new Vector3(10f, 0f, 0f);
        manager.pointBoundsGrowth = 1f;
        manager.navMesh = GraphTestSupport.SquareMesh(2, null);
        manager.meshNodeMode = 1;
        manager.BuildTriangleCentreGraph();
        NodeGrid g = manager.grids[0];
        // Vertices span 0..4 after scaling by 2; centroids span 2/3..10/3 of that, from x = 10.
        Vector3 min = new Vector3(10f + 2f / 3f - 1f, -1f, 2f / 3f - 1f);
        Assert.AreEqual(min, g.WorldOrigin(), 1e-5f, "the box starts at the grown minimum");
        Assert.AreEqual((8f / 3f + 2f) / 2f, g.widthExtent, 1e-5f, "width in node sizes");
        Assert.AreEqual(2f, g.heightExtent, 1e-6f, "height from the growth alone");
        Assert.AreEqual(8, g.width, "eight triangles");
        LogCapture.Take(LogType.Log, "areas", 1);

        // Without growth a level graph's box has no height, yet every node on it is found by its
        // own position and requests across it succeed.
        manager.pointBoundsGrowth = 0f;
        manager.BuildTriangleCentreGraph();
        LogCapture.Take(LogType.Log, "areas", 1);
        Assert.AreEqual(0f, manager.grids[0].heightExtent, "flat");
        for (int i = 0; i < 8; ++i)
            Assert.AreEqual(new Int3(i, 0, 0), PathfindingManager.ToGridPosition(manager.nodes[0][i, 0].position), "node " + i);
        Assert.AreEqual(Int3.None, PathfindingManager.ToGridPosition(manager.nodes[0][0, 0].position + Vector3.up), "above the box");
        manager.openList = new NodeHeap(8);
        PathRequest request = GraphTestSupport.Search(manager.nodes[0][0, 0].position, manager.nodes[0][7, 0].position);
        Assert.IsTrue(request.foundEnd, "a request from corner to corner");
    }

    [Test]
    public void BadMeshesAreRefusedAndTheGraphKept()
    {
        PathfindingManager manager = Build(GraphTestSupport.MakeMesh(kSquare, kTwoTriangles), 1);
        LogCapture.Take(LogType.Log, "areas", 1);
        PathNode[][,] kept = manager.nodes;
        NodeGrid[] keptGrids = manager.grids;
        Vector3[] one = { kSquare[0], kSquare[1], kSquare[2] };
        Vector3[] six = { new Vector3(0f, 0f, 0f), new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, 1f),
                          new Vector3(5f, 0f, 0f), new Vector3(6f, 0f, 0f), new Vector3(5f, 0f, 1f) };
        Vector3[] notFinite = { kSquare[0], kSquare[1], kSquare[2], new Vector3(float.NaN, 0f, 0f) };
        object[][] cases =
        {
            new object[] { null, 0, "no navMesh" },
            new object[] { GraphTestSupport.MakeMesh(one, new int[] { 0, 2, 1 }), 0, "3 vertices" },
            new object[] { GraphTestSupport.MakeMesh(six, new int[] { 0, 2, 1, 3, 5, 4 }), 0, "no edge that two triangles share" },
            new object[] { GraphTestSupport.MakeMesh(kSquare, new int[0]), 1, "no whole triangle" },
            new object[] { GraphTestSupport.MakeMesh(notFinite, new int[] { 0, 2, 1, 1, 2, 3 }), 1, "not finite" },
        };
        foreach (object[] c in cases)
        {
            manager.navMesh = (Mesh)c[0];
            manager.meshNodeMode = (int)c[1];
            manager.Scan();
            LogCapture.Take(LogType.Error, (string)c[2], 1);
            Assert.IsTrue(manager.nodes == kept && manager.grids == keptGrids, (string)c[2] + ": the previous graph stays");
            Assert.IsNotNull(manager.openList, "the scan still makes an open list");
        }

        // A single triangle is a whole graph for centre placement.
        manager.navMesh = GraphTestSupport.MakeMesh(one, new int[] { 0, 2, 1 });
        manager.meshNodeMode = 1;
        manager.Scan();
        Assert.AreEqual(1, manager.nodes[0].GetLength(0), "one node");
        Assert.AreEqual(0, manager.nodes[0][0, 0].neighbours.Length, "alone");
    }

    [Test]
    public void CornerContactSlopesAndMarkersShapeTheConnections()
    {
        // Two triangles meeting at (1, 0, 0) only.
        Vector3[] bow = { new Vector3(0f, 0f, 0f), new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, 1f), new Vector3(2f, 0f, 0f), new Vector3(2f, 0f, 1f) };
        PathfindingManager touching = Build(GraphTestSupport.MakeMesh(bow, new int[] { 0, 2, 1, 1, 4, 3 }), 1);
        Assert.AreEqual(0, touching.nodes[0][0, 0].neighbours.Length + touching.nodes[0][1, 0].neighbours.Length, "one shared corner is no edge");

        // A fold: the second triangle's centroid lies 1 higher and 1 further along x.
        Vector3[] fold = { new Vector3(0f, 0f, 0f), new Vector3(0f, 0f, 3f), new Vector3(-1.5f, 0f, 1.5f),
                           new Vector3(1.5f, 3f, 1.5f) };
        PathfindingManager sloped = Build(GraphTestSupport.MakeMesh(fold, new int[] { 0, 1, 2, 1, 0, 3 }), 1);
        PathNode low = sloped.nodes[0][0, 0], high = sloped.nodes[0][1, 0];
        Assert.AreEqual(new Vector3(1f, 1f, 0f), high.position - low.position, 1e-6f, "fixture: rise 1 over run 1");
        Assert.AreEqual(0.5f, low.slopes[0], 1e-6f, "45 degrees up is slope 0.5");
        Assert.AreEqual(0.5f, high.slopes[0], 1e-6f, "and 45 degrees down the same");

        // Four quads: the centre placement gives eight triangles; a marker on triangle 3 cuts it out.
        PathfindingManager marked = GraphTestSupport.NewManager();
        marked.navMesh = GraphTestSupport.SquareMesh(2, null);
        marked.graphKind = GraphKind.Mesh;
        marked.meshNodeMode = 1;
        marked.Scan();
        LogCapture.Take(LogType.Log, "areas", 3);
        PathNode target = marked.nodes[0][3, 0];
        marked.linkMarkers = new LinkMarker[] { new LinkMarker { start = target.position, kind = LinkKind.MakeUnwalkable } };
        marked.Scan();
        PathNode cut = marked.nodes[0][3, 0];
        Assert.IsFalse(cut.walkable, "the marked node");
        Assert.IsTrue(cut.neighbours == null && cut.stepCosts == null && cut.slopes.Length == 9, "keeps its constructor's arrays");
        foreach (PathNode n in GraphTestSupport.AllNodes(marked))
            Assert.IsTrue(n.neighbours == null || System.Array.IndexOf(n.neighbours, cut) < 0, "in no list");
        LogCapture.Take(LogType.Log, "areas", 1);
    }

    [Test]
    public void EdgeNodesOfOneTriangleAreNeighbours()
    {
        PathfindingManager manager = Build(GraphTestSupport.SquareMesh(2, null), 0);
        PathNode[] row = GraphTestSupport.Row(manager, 0);
        // Eight triangles have 4 diagonals and 4 inner quad edges shared.
        Assert.AreEqual(8, row.Length, "shared edges");
        foreach (PathNode n in row)
        {
            foreach (PathNode other in n.neighbours)
            {
                Assert.IsTrue(System.Array.IndexOf(other.neighbours, n) >= 0, "connections are symmetric");
                Assert.IsTrue(Vector3.Distance(n.position, other.position) < 0.75f, "only edges of one triangle");
            }
            Assert.IsTrue(n.neighbours.Length >= 2, "every shared edge meets other shared edges");
        }
        LogCapture.Take(LogType.Log, "areas", 1);
    }
}
