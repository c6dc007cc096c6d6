using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class MarkerTests
{
    static LinkMarker Marker(LinkKind kind, Vector3 start, Vector3 end, bool oneWay)
    {
        return new LinkMarker { kind = kind, start = start, end = end, oneWay = oneWay };
    }

    static LinkMarker Marker(LinkKind kind, float x, float z)
    {
        return Marker(kind, new Vector3(x, 0f, z), Vector3.zero, false);
    }

    static PathfindingManager Scanned(string[] rows, params LinkMarker[] markers)
    {
        PathfindingManager manager = S.NewManager(rows[0].Length, rows.Length, 1f);
        manager.linkMarkers = markers;
        S.ScanAgainst(manager, BoxPhysics.FromMap(rows, 1f));
        return manager;
    }

    static int Lists(PathNode node, PathNode other)
    {
        int count = 0;
        foreach (PathNode n in node.neighbours)
            if (n == other)
                ++count;
        return count;
    }

    [Test]
    public void WalkabilityMarkersActInOrderBeforeConnections()
    {
        PathfindingManager manager = Scanned(new[] { "#.#..", ".....", "....." },
                                             Marker(LinkKind.MakeUnwalkable, 1f, 1f),
                                             Marker(LinkKind.MakeWalkable, 2f, 0f),
                                             Marker(LinkKind.MakeWalkable, 3f, 1f),
                                             Marker(LinkKind.MakeUnwalkable, 3f, 1f),
                                             Marker(LinkKind.MakeUnwalkable, 40f, 40f),
                                             Marker(LinkKind.Connect, 4f, 2f));
        Assert.AreEqual("#....|.#.#.|.....", S.Joined(S.WalkableMap(manager, 0)), "set in array order; the later marker wins");
        PathNode closed = manager.nodes[0][1, 1];
        foreach (PathNode node in manager.nodes[0])
            Assert.AreEqual(0, Lists(node, closed), "a node made unwalkable is nobody's neighbour");
        Assert.AreEqual(3, manager.nodes[0][2, 0].neighbours.Length, "a node made walkable is connected like any other");
    }

    [Test]
    public void LinkMarkersJoinNodesAtTheirOwnCost()
    {
        string[] wall = { "....#....", "....#....", "....#...." };
        Vector3 a = new Vector3(1f, 0f, 1f), b = new Vector3(7.9f, 0f, 1.2f);
        var cases = new[]
        {
            new { name = "two-way", marker = Marker(LinkKind.Connect, a, b, false), forward = 1, back = 1, areas = 1 },
            new { name = "one-way", marker = Marker(LinkKind.Connect, a, b, true), forward = 1, back = 0, areas = 1 },
            new { name = "end off the grids", marker = Marker(LinkKind.Connect, a, new Vector3(30f, 0f, 1f), false), forward = 0, back = 0, areas = 2 },
            new { name = "end on a wall", marker = Marker(LinkKind.Connect, a, new Vector3(4f, 0f, 1f), false), forward = 0, back = 0, areas = 2 },
        };
        foreach (var c in cases)
        {
            PathfindingManager manager = Scanned(wall, c.marker);
            PathNode start = manager.nodes[0][1, 1], end = manager.nodes[0][8, 1];
            Assert.AreEqual(c.forward, Lists(start, end), c.name + ": the start's connection");
            Assert.AreEqual(c.back, Lists(end, start), c.name + ": the reverse connection");
            Assert.AreEqual(c.areas, manager.areaCount, c.name + ": areas numbered after the links");
        }

        PathfindingManager linked = Scanned(wall, Marker(LinkKind.Connect, a, b, false));
        PathNode from = linked.nodes[0][1, 1], to = linked.nodes[0][8, 1];
        int last = from.neighbours.Length - 1;
        Assert.IsTrue(from.neighbours[last] == to, "appended after the generated connections");
        Assert.AreEqual(7, from.stepCosts[from.neighbourDirections[last]], "the distance in whole units");
        Assert.AreEqual(0f, from.slopes[from.neighbourDirections[last]], 0f, "slope 0");
        Assert.AreEqual(10, from.stepCosts[4], "the direction table is kept for the grid connections");

        PathRequest request = S.Search(new Vector3(0f, 0f, 1f), new Vector3(8f, 0f, 1f));
        Assert.AreEqual(3, request.result.Length, "across the wall through the link");
        Assert.AreEqual(17, request.end.CostFromStart(), "one straight step and the link's own cost");

        PathRequest back = S.Search(new Vector3(8f, 0f, 1f), new Vector3(1f, 0f, 1f));
        Assert.AreEqual(7, back.end.CostFromStart(), "the reverse link costs the same");
    }

    [Test]
    public void LocalUpdatesKeepEachLinkOnce()
    {
        PathfindingManager manager = Scanned(new[] { "....#....", "....#....", "....#...." },
                                             Marker(LinkKind.Connect, new Vector3(1f, 0f, 1f), new Vector3(7.9f, 0f, 1f), false));
        PathNode a = manager.nodes[0][1, 1], b = manager.nodes[0][8, 1];

        manager.SetWalkable(false, new Vector3(2f, 0f, 1f), 0, false);
        Assert.AreEqual(1, Lists(a, b), "a rebuilt node gets its link back");
        Assert.AreEqual(1, Lists(b, a), "an untouched end is not linked twice");

        manager.UpdateBounds(true, new Bounds(new Vector3(8f, 0.5f, 1f), new Vector3(1f, 1f, 1f)), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(1, Lists(b, a), "after a box update too");
        Assert.AreEqual(1, Lists(a, b), "the other end keeps one");
        Assert.AreEqual(10, b.stepCosts.Length, "the old link's entries went with the old list");
        Assert.AreEqual(3, S.Search(new Vector3(1f, 0f, 2f), new Vector3(8f, 0f, 1f)).result.Length, "still searched through");
    }
}
