using System.Collections;
using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class GraphTests
{
    [Test]
    public void Int3RoundsHalvesToEvenHashesAndCompares()
    {
        Assert.AreEqual(new Int3(2, 0, 4), new Int3(new Vector3(2.5f, -0.5f, 3.5f)), "from a Vector3");
        Assert.AreEqual(new Int3(2, 0, 2), new Int3(new Vector2(1.5f, 2.5f)), "from a Vector2");
        Assert.AreEqual(180901, new Int3(1, 2, 3).GetHashCode(), "hash");
        Assert.AreEqual(unchecked(90000 * 30000), new Int3(0, 30000, 0).GetHashCode(), "a large y wraps");
        Assert.IsFalse(new Int3(1, 2, 3).Equals(null), "never equal to null");
        try
        {
            new Int3(1, 2, 3).Equals(5);
            Assert.Fail("comparing with a boxed integer is an invalid cast");
        }
        catch (System.InvalidCastException)
        {
        }
    }

    [Test]
    public void HeapGrowsInsteadOfDroppingAndKeepsOrder()
    {
        S.NewManager(1, 1, 1f);
        PathRequest owner = new PathRequest(Vector3.zero, Vector3.zero, 90f, 0f, false);
        foreach (int capacity in new[] { 0, 1, 2 })
        {
            NodeHeap heap = new NodeHeap(capacity);
            int[] costs = { 50, 20, 90, 20, 10, 70, 30 };
            foreach (int cost in costs)
            {
                PathNode node = new PathNode();
                node.visitPath = owner;
                node.heuristicPath = owner;
                node.heuristic = cost;
                heap.Add(node);
            }
            Assert.AreEqual(costs.Length, heap.Count, "capacity " + capacity + " keeps every node");
            int last = -1;
            for (int i = 0; i < costs.Length; ++i)
            {
                int cost = heap.RemoveFirst().TotalCost();
                Assert.IsTrue(cost >= last, "capacity " + capacity + " comes out in cost order");
                last = cost;
            }
            Assert.IsNull(heap.RemoveFirst(), "an empty heap gives nothing");
        }
    }

    // A at (1, 1) on layer 8, B at (4, 1) on layer 9, both from y -1 to 2; C floats over (3, 0).
    static readonly Vector3[] kBoxes =
    {
        new Vector3(0.6f, -1f, 0.6f), new Vector3(1.4f, 2f, 1.4f), new Vector3(3.6f, -1f, 0.6f), new Vector3(4.4f, 2f, 1.4f),
        new Vector3(2.6f, 5f, -0.4f), new Vector3(3.4f, 6f, 0.4f)
    };
    static readonly int[] kBoxLayers = { 8, 9, 8 };

    [Test]
    public void NodeTestsAgainstCollidersOnTwoLayers()
    {
        BoxPhysics scene = new BoxPhysics();
        for (int i = 0; i < kBoxLayers.Length; ++i)
            scene.AddBox(kBoxes[2 * i], kBoxes[2 * i + 1], kBoxLayers[i]);
        CheckObstacleTests(scene);
    }

    // The same boxes as colliders of the engine's physics scene, asked through the engine's queries.
    [Test]
    public IEnumerator NodeTestsAgainstTheEnginesPhysicsScene()
    {
        for (int i = 0; i < kBoxLayers.Length; ++i)
        {
            GameObject box = Fixture.Create("Box" + i);
            box.layer = kBoxLayers[i];
            box.transform.position = (kBoxes[2 * i] + kBoxes[2 * i + 1]) * 0.5f;
            box.transform.localScale = kBoxes[2 * i + 1] - kBoxes[2 * i];
            box.AddComponent<BoxCollider>();
        }
        GameObject ground = Fixture.Create("Ground");
        ground.layer = 10;
        ground.transform.position = new Vector3(0.5f, -0.375f, 10f);
        ground.transform.localScale = new Vector3(2f, 1.25f, 1f);
        ground.AddComponent<BoxCollider>();
        yield return 0;
        CheckObstacleTests(new EngineGridPhysics());

        // Ground under x 0..1 only, its top at y 0.25.
        PathfindingManager manager = S.NewManager(3, 1, 1f);
        manager.grids[0].offset = new Vector3(0f, -5f, 10f);
        manager.grids[0].collisionCheck = 4;
        manager.heightMode = 2;
        manager.heightMask = 1 << 10;
        S.ScanAgainst(manager, new EngineGridPhysics());
        Assert.AreEqual("..#", S.WalkableMap(manager, 0)[0], "walkable on level ground, not where the ray misses");
        Assert.AreEqual(0.25, manager.nodes[0][1, 0].position.y, 1e-5, "dropped onto the ground");
    }

    static void CheckObstacleTests(IGridPhysics scene)
    {
        var cases = new[]
        {
            new { check = 0, mask = 0, extra = 0, ray = 1, expected = "......|.#....|......" },   // layer 9 is the grid's own
            new { check = 1, mask = 1 << 8, extra = 0, ray = 1, expected = "......|.#....|......" },
            new { check = 1, mask = 1 << 8, extra = -1, ray = 1, expected = "......|.#..#.|......" },
            new { check = 2, mask = 1 << 9, extra = 0, ray = 1, expected = "......|....#.|......" },
            new { check = 2, mask = -1, extra = 0, ray = 1, expected = "...#..|.#..#.|......" },
            new { check = 3, mask = -1, extra = 0, ray = 1, expected = "...#..|.#..#.|......" },
            new { check = 3, mask = -1, extra = 0, ray = 0, expected = "...#..|......|......" },
            new { check = 4, mask = -1, extra = 0, ray = 1, expected = "......|......|......" },
        };
        foreach (var c in cases)
        {
            PathfindingManager manager = S.NewManager(6, 3, 1f);
            NodeGrid grid = manager.grids[0];
            grid.collisionCheck = c.check;
            grid.collisionMask = c.mask;
            grid.layer = 9;
            grid.rayDirection = c.ray;
            S.ScanAgainst(manager, scene);
            if (c.extra != 0)
            {
                IGridPhysics saved = PathfindingManager.physics;
                PathfindingManager.physics = scene;
                foreach (PathNode node in manager.nodes[0])
                    manager.TestNode(node, grid, c.extra);
                PathfindingManager.physics = saved;
            }
            Assert.AreEqual(c.expected, S.Joined(S.WalkableMap(manager, 0)),
                            "check " + c.check + ", mask " + c.mask + ", extra " + c.extra + ", ray " + c.ray);
        }
    }

    [Test]
    public void HeightModeTwoDropsNodesOntoGroundAndSlopes()
    {
        // Floor under x 0..1, a 30 degree ramp under x 2..4, nothing under x 5.
        BoxPhysics scene = new BoxPhysics()
            .AddBox(new Vector3(-0.5f, -1f, -0.5f), new Vector3(1.5f, 0f, 0.5f), 10)
            .AddRamp(new Vector3(1.5f, 0f, -0.5f), new Vector3(4.5f, 5f, 0.5f), 10, 30f);
        foreach (float limit in new[] { 30f, 29f })
        {
            PathfindingManager manager = S.NewManager(6, 1, 1f);
            manager.heightMode = 2;
            manager.heightMask = 1 << 10;
            manager.maxSlope = limit;
            manager.grids[0].collisionCheck = 4;
            S.ScanAgainst(manager, scene);
            string expected = limit == 30f ? ".....#" : "..####";
            Assert.AreEqual(expected, S.WalkableMap(manager, 0)[0], "walkable at slope limit " + limit);
            Assert.AreEqual(Mathf.Tan(30f * ((float)System.Math.PI / 180f)) * 1.5f, manager.nodes[0][3, 0].position.y, 1e-4, "height on the ramp");
            Assert.AreEqual(0f, manager.nodes[0][5, 0].position.y, 0, "no ground: the node stays on the plane");
        }
    }

    // Ramps of rotated box colliders in the engine's physics scene, scanned with the slope limit
    // at their own angle and one degree under it.
    [Test]
    public IEnumerator RampsAtTheSlopeLimitAreWalkableOnTheEnginesPhysics()
    {
        float[] angles = { 10f, 30f, 45f };
        for (int i = 0; i < angles.Length; ++i)
        {
            GameObject ramp = Fixture.Create("Ramp" + i);
            ramp.layer = 10;
            ramp.transform.position = new Vector3(0f, 0f, 10f * i);
            ramp.transform.rotation = Quaternion.Euler(0f, 0f, angles[i]);
            ramp.transform.localScale = new Vector3(20f, 0.5f, 4f);
            ramp.AddComponent<BoxCollider>();
        }
        yield return 0;
        for (int i = 0; i < angles.Length; ++i)
        {
            foreach (float limit in new[] { angles[i], angles[i] - 1f })
            {
                // Nine nodes along the middle of the ramp's top face.
                PathfindingManager manager = S.NewManager(9, 1, 1f);
                manager.grids[0].offset = new Vector3(-4f, -20f, 10f * i);
                manager.grids[0].height = 40f;
                manager.grids[0].collisionCheck = 4;
                manager.heightMode = 2;
                manager.heightMask = 1 << 10;
                manager.maxSlope = limit;
                S.ScanAgainst(manager, new EngineGridPhysics());
                if (limit != angles[i])
                    LogCapture.Take(LogType.Error, "no walkable node", 1);
                Assert.AreEqual(limit == angles[i] ? "........." : "#########", S.WalkableMap(manager, 0)[0],
                                "a " + angles[i] + " degree ramp under the limit " + limit);
            }
        }
    }

    static int[] Directions(PathNode node)
    {
        return node.neighbourDirections;
    }

    [Test]
    public void ConnectionsFollowModeDiagonalRuleAndSlopeLimit()
    {
        PathfindingManager manager = S.FromMap(new[] { "...", "...", "..." });
        Assert.AreEqual("3,4,6,5,7,1,0,2", string.Join(",", System.Array.ConvertAll(Directions(manager.nodes[0][1, 1]), d => d.ToString())),
                        "the middle node's neighbours in order W, E, S, SW, SE, N, NW, NE");
        Assert.AreEqual("4,1,2", string.Join(",", System.Array.ConvertAll(Directions(manager.nodes[0][0, 0]), d => d.ToString())), "corner");

        manager.connectionMode = 1;
        manager.ConnectNode(manager.nodes[0][1, 1]);
        Assert.AreEqual("3,4,6,1", string.Join(",", System.Array.ConvertAll(Directions(manager.nodes[0][1, 1]), d => d.ToString())), "four neighbours");
        manager.connectionMode = 2;
        manager.ConnectNode(manager.nodes[0][1, 1]);
        Assert.AreEqual(0, manager.nodes[0][1, 1].neighbours.Length, "mode 2 connects nothing");

        PathfindingManager walled = S.FromMap(new[] { "...", "#..", "..." });
        walled.diagonalNeedsStraights = true;
        walled.ConnectNode(walled.nodes[0][1, 1]);
        Assert.AreEqual("4,6,7,1,2", string.Join(",", System.Array.ConvertAll(Directions(walled.nodes[0][1, 1]), d => d.ToString())),
                        "a blocked west side removes both western diagonals");

        PathNode middle = manager.nodes[0][1, 1];
        manager.connectionMode = 0;
        middle.slopes[4] = 0.5f;
        manager.maxSlope = 45f;
        manager.ConnectNode(middle);
        Assert.AreEqual(-1, System.Array.IndexOf(middle.neighbourDirections, 4), "a slope equal to the limit blocks");
        middle.slopes[4] = 0.49f;
        manager.ConnectNode(middle);
        Assert.IsTrue(System.Array.IndexOf(middle.neighbourDirections, 4) >= 0, "a slope under the limit passes");
    }

    [Test]
    public void SeparateRegionsGetTheirOwnAreas()
    {
        PathfindingManager manager = S.FromMap(new[] { "..#...", "..#...", "..#.#.", "..#..." });
        Assert.AreEqual(2, manager.areaCount, "two regions");
        Assert.AreEqual(1, manager.nodes[0][0, 0].area, "the region met first");
        Assert.AreEqual(2, manager.nodes[0][5, 3].area, "the region met second");
        Assert.AreEqual(3, manager.areaColors.Length, "one colour per area and one for none");
        Assert.AreEqual(PathfindingManager.presetAreaColors[1], manager.areaColors[2], "preset colours");

        // A second full flood numbers everything again, whatever tags the nodes carry.
        manager.FloodFillAll();
        LogCapture.Take(LogType.Log, "areas", 1);
        Assert.AreEqual(2, manager.areaCount, "the same two regions again");
        Assert.AreEqual(2, manager.nodes[0][3, 0].area, "every node of a region renumbered");
    }

    [Test]
    public void SettingsThatCannotMakeAGraphKeepTheOldOne()
    {
        System.Action<PathfindingManager>[] breakers =
        {
            m => m.grids = new NodeGrid[0],
            m => m.grids[0].width = 0,
            m => m.grids[0].depth = -3,
            m => m.grids[0].nodeSize = 0f,
            m => m.grids[0].nodeSize = float.NaN,
            m => m.grids[0].nodeSize = float.PositiveInfinity,
            m => m.grids[0].offset = new Vector3(float.NaN, 0f, 0f),
            m => m.grids[0].offset = new Vector3(0f, 0f, float.NegativeInfinity),
            m => m.grids[0].height = float.PositiveInfinity,
        };
        foreach (var breaker in breakers)
        {
            PathfindingManager manager = S.FromMap(new[] { "...", "..." });
            PathNode[][,] before = manager.nodes;
            breaker(manager);
            manager.Scan();
            LogCapture.Take(LogType.Error, "cannot scan", 1);
            Assert.IsTrue(manager.nodes == before, "the graph is kept");
        }
        PathfindingManager fresh = S.NewManager(3, 3, 1f);
        fresh.Scan(false, 3);
        LogCapture.Take(LogType.Error, "without the nodes", 1);
        Assert.IsNull(fresh.nodes, "a partial scan without nodes builds nothing");
    }
}
