using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// The scene has walls on layer 8 at z = 50 and on layer 9 at z = 60 (both across x = 0), a box on
// layer 8 around (0, 1, 70), and nothing near z = 30.
public class PointGraphTests
{
    // "index:cost:slope" per connection, the cost and slope read at the connection's direction
    // index as the search reads them.
    static string Neighbours(PathNode n)
    {
        List<string> parts = new List<string>();
        for (int i = 0; i < n.neighbours.Length; ++i)
        {
            int d = n.neighbourDirections[i];
            parts.Add(n.neighbours[i].gridPosition.x + ":" + n.stepCosts[d] + ":" + n.slopes[d]);
        }
        return string.Join(" ", parts.ToArray());
    }

    [Test]
    public void WaypointsConnectWhereACharacterCouldWalkStraight()
    {
        Vector3 p0 = new Vector3(0f, 0f, 30f);
        // name, positions, cast mask, longest link, node 0's links
        object[][] cases =
        {
            new object[] { "3 apart", new[] { p0, new Vector3(3f, 0f, 30f) }, 1, float.PositiveInfinity, "1:300:0" },
            new object[] { "climb 10 is allowed, 10.5 is not", new[] { p0, new Vector3(3f, 10f, 30f), new Vector3(0f, 10.5f, 31f) }, 1,
                           float.PositiveInfinity, "1:1044:0" },
            new object[] { "a wall in the mask", new[] { new Vector3(-3f, 1f, 50f), new Vector3(3f, 1f, 50f) }, 1 << 8, float.PositiveInfinity, "" },
            new object[] { "a wall outside the mask", new[] { new Vector3(-3f, 1f, 60f), new Vector3(3f, 1f, 60f) }, 1 << 8, float.PositiveInfinity,
                           "1:600:0" },
            new object[] { "a cast blocked one way only", new[] { new Vector3(0f, 1f, 70f), new Vector3(5f, 1f, 70f) }, 1 << 8, float.PositiveInfinity, "" },
            new object[] { "equal positions", new[] { p0, p0, new Vector3(2f, 0f, 30f) }, 1, float.PositiveInfinity, "2:200:0" },
            new object[] { "5 is in reach, 5.01 is not", new[] { p0, new Vector3(5f, 0f, 30f), new Vector3(-5.01f, 0f, 30f) }, 1, 5f, "1:500:0" },
        };
        RaycastHit hit;
        Assert.IsTrue(!Physics.CastSegment(new Vector3(0f, 1f, 70f), new Vector3(5f, 1f, 70f), out hit, 1 << 8) &&
                      Physics.CastSegment(new Vector3(5f, 1f, 70f), new Vector3(0f, 1f, 70f), out hit, 1 << 8),
                      "fixture: the cast out of the box misses it, the cast into it hits");
        foreach (object[] c in cases)
        {
            string name = (string)c[0];
            PathfindingManager manager = GraphTestSupport.NewManager();
            manager.pointLinecastMask = (int)c[2];
            manager.pointMaxDistance = (float)c[3];
            manager.BuildPointGraph((Vector3[])c[1]);
            PathNode[] row = GraphTestSupport.Row(manager, 0);
            Assert.AreEqual((string)c[4], Neighbours(row[0]), name);
            foreach (PathNode a in row)
            {
                for (int i = 0; i < a.neighbours.Length; ++i)
                {
                    Assert.IsTrue(System.Array.IndexOf(a.neighbours[i].neighbours, a) >= 0, name + ": links are symmetric");
                    Assert.AreEqual(i, a.neighbourDirections[i], name + ": each connection has its own direction index");
                }
            }
            LogCapture.Take(LogType.Log, "a point graph of " + row.Length + " nodes", 1);
        }
    }

    [Test]
    public void TheBoxSpansFromTheOriginAndAnEmptyListGivesAnEmptyGraph()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.pointBoundsGrowth = 0.5f;
        manager.BuildPointGraph(new[] { new Vector3(100f, 2f, 100f), new Vector3(103f, 2f, 104f) });
        NodeGrid g = manager.grids[0];
        Assert.AreEqual(new Vector3(-0.5f, -0.5f, -0.5f), g.offset, 0f, "the origin is inside");
        Assert.AreEqual(new Vector3(104f, 3f, 105f), new Vector3(g.widthExtent, g.heightExtent, g.depthExtent), 0f, "extents rounded up");
        Assert.IsTrue(g.width == 2 && g.depth == 1 && g.nodeSize == 1f, "one row, unit node size");
        Assert.AreEqual(new Int3(1, 0, 0), PathfindingManager.ToGridPosition(new Vector3(102f, 2f, 103f)), "lookups find the nearest node");

        manager.BuildPointGraph(new Vector3[0]);
        Assert.IsTrue(manager.grids.Length == 1 && manager.grids[0].width == 0 && manager.nodes[0].Length == 0, "an empty row");
        Assert.AreEqual(0, PathfindingManager.totalNodeCount, "no nodes");
        Assert.AreEqual(new Vector3(-0.5f, -0.5f, -0.5f), manager.grids[0].offset, 0f, "the zero box grown by the margin");

        // With the default growth of 0 every waypoint is still found by its own position, on the
        // faces of a box without height too, and a request between two of them succeeds.
        manager.pointBoundsGrowth = 0f;
        foreach (float y in new[] { 0f, 1f })
        {
            manager.BuildPointGraph(new[] { new Vector3(1f, y, 0f), new Vector3(2f, y, 0f), new Vector3(2f, y, 3f) });
            LogCapture.Take(LogType.Log, "a point graph of 3 nodes", 1);
            Assert.AreEqual(y == 0f ? 0f : 1f, manager.grids[0].heightExtent, "level at " + y);
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(new Int3(i, 0, 0), PathfindingManager.ToGridPosition(manager.nodes[0][i, 0].position), "waypoint " + i + " at height " + y);
            Assert.AreEqual(Int3.None, PathfindingManager.ToGridPosition(new Vector3(1f, y + 0.5f, 0f)), "above the box at height " + y);
            manager.openList = new NodeHeap(3);
            PathRequest request = GraphTestSupport.Search(new Vector3(1f, y, 0f), new Vector3(2f, y, 3f));
            Assert.IsTrue(request.foundEnd, "a request between waypoints at height " + y);
        }
    }

    [Test]
    public System.Collections.IEnumerator BadPointSourcesKeepTheGraph()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.BuildPointGraph(new[] { new Vector3(0f, 0f, 30f) });
        PathNode[][,] kept = manager.nodes;

        manager.BuildPointGraph(new[] { new Vector3(0f, 0f, 30f), new Vector3(float.PositiveInfinity, 0f, 0f) });
        LogCapture.Take(LogType.Error, "point 1 of the point list is not finite", 1);
        manager.graphKind = GraphKind.Points;
        manager.Scan();
        LogCapture.Take(LogType.Error, "no pointRoot", 1);
        manager.pointRoot = Fixture.Create("Destroyed").transform;
        Object.Destroy(manager.pointRoot.gameObject);
        yield return 0;
        manager.Scan();
        LogCapture.Take(LogType.Error, "no pointRoot", 1);
        Assert.IsTrue(manager.nodes == kept, "the first graph stays");
    }

    [Test]
    public void ThePointsKindTakesTheRootsChildrenInOrder()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.graphKind = GraphKind.Points;
        manager.pointRoot = GameObject.Find("Waypoints").transform;
        Transform[] children = PathfindingManager.GetChildTransforms(manager.pointRoot);
        Assert.AreEqual("Waypoint0 Waypoint1 Waypoint2", children[0].name + " " + children[1].name + " " + children[2].name, "child order");
        manager.Scan();
        PathNode[] row = GraphTestSupport.Row(manager, 0);
        Assert.AreEqual(new Vector3(3f, 0f, 204f), row[2].position, 0f, "world positions");
        Assert.AreEqual("1:300:0 2:500:0", Neighbours(row[0]), "links");
        Assert.IsNotNull(manager.openList, "the scan makes the open list");
        Assert.AreEqual(1, manager.areaCount, "areas are counted");
    }

    [Test]
    public void AConnectMarkerAppendsAWholeUnitLinkAfterTheGeneratedOnes()
    {
        Vector3[] points = { new Vector3(0f, 0f, 30f), new Vector3(3f, 0f, 30f), new Vector3(7.9f, 0f, 30f) };
        foreach (bool oneWay in new[] { false, true })
        {
            PathfindingManager manager = GraphTestSupport.NewManager();
            manager.pointMaxDistance = 4f;
            // Marker points find the nearest node on graphs of this kind.
            manager.graphKind = GraphKind.Points;
            manager.linkMarkers = new[] { new LinkMarker { start = points[0], end = points[2], kind = LinkKind.Connect, oneWay = oneWay } };
            manager.BuildPointGraph(points);
            PathNode[] row = GraphTestSupport.Row(manager, 0);
            Assert.AreEqual("1:300:0 2:7:0", Neighbours(row[0]), "one way " + oneWay + ": the start gains the link");
            Assert.AreEqual(oneWay ? "" : "0:7:0", Neighbours(row[2]), "one way " + oneWay + ": the end");
            Assert.AreEqual(1, manager.areaCount, "the link joins the areas");
        }
    }

    static string Corners(PathNode[] row, bool sorted)
    {
        List<string> parts = new List<string>();
        foreach (PathNode n in row)
            parts.Add(n.position.x + "," + n.position.y + "," + n.position.z);
        if (sorted)
            parts.Sort(string.CompareOrdinal);
        return string.Join(" ", parts.ToArray());
    }

    [Test]
    public void CollidersGiveTheirMarginCornersOnce()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.graphKind = GraphKind.ColliderCorners;
        // tag, margin, corners (sorted when more than one collider adds them)
        object[][] cases =
        {
            new object[] { "", 1f, "", false },
            new object[] { "Finish", 1f, "", false },
            new object[] { "Lone", 1f, "2,3,3 -2,3,-3 2,3,-3 -2,3,3", false },
            new object[] { "Pair", 0f, "19,1,-1 19,1,1 23,1,-1 23,1,1", true },
        };
        foreach (object[] c in cases)
        {
            manager.colliderTag = (string)c[0];
            manager.cornerMargin = (float)c[1];
            manager.Scan();
            Assert.AreEqual((string)c[2], Corners(GraphTestSupport.Row(manager, 0), (bool)c[3]), "tag \"" + c[0] + "\"");
        }
        Assert.AreEqual(4, PathfindingManager.GetBoxCorners(Vector3.zero, Vector3.one).Length, "four corners");
        Vector3[] corners = PathfindingManager.GetBoxCorners(new Vector3(0f, 5f, 0f), new Vector3(1f, 9f, 2f));
        Assert.AreEqual("1,5,2 -1,5,-2 1,5,-2 -1,5,2", string.Join(" ", System.Array.ConvertAll(corners, v => v.x + "," + v.y + "," + v.z)), "box corners");
    }
}
