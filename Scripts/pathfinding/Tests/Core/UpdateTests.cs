using System.Collections;
using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class UpdateTests
{
    static string[] Open(int size)
    {
        string[] rows = new string[size];
        for (int z = 0; z < size; ++z)
            rows[z] = new string('.', size);
        return rows;
    }

    static Dictionary<PathNode, PathNode[]> Links(PathfindingManager manager)
    {
        Dictionary<PathNode, PathNode[]> links = new Dictionary<PathNode, PathNode[]>();
        foreach (PathNode node in manager.nodes[0])
            links[node] = node.neighbours;
        return links;
    }

    static int Reconnected(Dictionary<PathNode, PathNode[]> before)
    {
        int changed = 0;
        foreach (KeyValuePair<PathNode, PathNode[]> entry in before)
            if (entry.Key.neighbours != entry.Value)
                ++changed;
        return changed;
    }

    static Bounds Box(float x, float z, float size)
    {
        return new Bounds(new Vector3(x, 0.5f, z), new Vector3(size, 1f, size));
    }

    [Test]
    public void BoxesChangeOnlyTheNodesUnderThemAndRepairAround()
    {
        PathfindingManager manager = S.FromMap(Open(9));
        Dictionary<PathNode, PathNode[]> before = Links(manager);
        manager.UpdateBounds(false, Box(4f, 4f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(".........|.........|.........|...###...|...###...|...###...|.........|.........|.........",
                        S.Joined(S.WalkableMap(manager, 0)), "the 3 x 3 nodes under the box");
        Assert.AreEqual(16, Reconnected(before), "the ring around them reconnected");
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, "flooded"), "no flood");

        before = Links(manager);
        manager.UpdateBounds(true, Box(4f, 4f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(25, Reconnected(before), "the block and its ring reconnected");
        LogCapture.Take(LogType.Log, "flooded", 1);

        manager.UpdateBounds(false, Box(0.5f, 0.5f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual("###......|###......|###......", S.Joined(S.WalkableMap(manager, 0)).Substring(0, 29), "a box past the edge");

        manager.UpdateBounds(false, Box(4f, 4f, 10f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(-1, S.Joined(S.WalkableMap(manager, 0)).IndexOf('.'), "a box over the whole grid reaches the last column and row");

        manager.UpdateBounds(false, Box(40f, 40f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        LogCapture.Take(LogType.Warning, "lies on no grid", 1);
    }

    // A grid over ground of two levels 2 units apart: cliffs too steep to connect across.
    static PathfindingManager Terraced(bool[,] raised)
    {
        return Terraced(raised, new bool[raised.GetLength(0), raised.GetLength(1)]);
    }

    // The same with an obstacle on each blocked node.
    static PathfindingManager Terraced(bool[,] raised, bool[,] blocked)
    {
        int width = raised.GetLength(0), depth = raised.GetLength(1);
        PathfindingManager manager = S.NewManager(width, depth, 1f);
        manager.heightMode = 2;
        manager.heightMask = 1 << 10;
        manager.grids[0].collisionCheck = 1;
        BoxPhysics ground = new BoxPhysics();
        for (int z = 0; z < depth; ++z)
        {
            for (int x = 0; x < width; ++x)
            {
                float top = raised[x, z] ? 2f : 0f;
                ground.AddBox(new Vector3(x - 0.5f, -1f, z - 0.5f), new Vector3(x + 0.5f, top, z + 0.5f), 10);
                if (blocked[x, z])
                    ground.AddBox(new Vector3(x - 0.4f, top - 0.5f, z - 0.4f), new Vector3(x + 0.4f, top + 1f, z + 0.4f), 8);
            }
        }
        S.ScanAgainst(manager, ground);
        return manager;
    }

    // Nodes joined by a connection share an area, and separate regions have different ones.
    static void CheckAreas(PathfindingManager manager, string what)
    {
        Dictionary<PathNode, int> region = new Dictionary<PathNode, int>();
        Dictionary<int, int> areaOfRegion = new Dictionary<int, int>();
        Dictionary<int, int> regionOfArea = new Dictionary<int, int>();
        foreach (PathNode seed in manager.nodes[0])
        {
            if (!seed.walkable || seed.neighbours.Length == 0 || region.ContainsKey(seed))
                continue;
            int id = areaOfRegion.Count;
            Queue<PathNode> queue = new Queue<PathNode>();
            queue.Enqueue(seed);
            region[seed] = id;
            while (queue.Count > 0)
            {
                PathNode node = queue.Dequeue();
                foreach (PathNode next in node.neighbours)
                {
                    if (region.ContainsKey(next))
                        continue;
                    region[next] = id;
                    queue.Enqueue(next);
                }
            }
            Assert.IsFalse(regionOfArea.ContainsKey(seed.area), what + ": two separate regions share area " + seed.area);
            areaOfRegion[id] = seed.area;
            regionOfArea[seed.area] = id;
        }
        foreach (KeyValuePair<PathNode, int> entry in region)
            Assert.AreEqual(areaOfRegion[entry.Value], entry.Key.area, what + ": node " + entry.Key.gridPosition + " and its region");
    }

    [Test]
    public void UpdatesKeepOneAreaPerConnectedRegionAcrossCliffs()
    {
        // Columns 5 to 9 stand 2 units up. Clearing a block that straddles the cliff leaves two
        // parts that each need the area of the side they join.
        bool[,] cliff = new bool[10, 6], obstacle = new bool[10, 6];
        for (int z = 0; z < 6; ++z)
        {
            for (int x = 0; x < 10; ++x)
            {
                cliff[x, z] = x >= 5;
                obstacle[x, z] = x >= 3 && x <= 6 && z <= 2;
            }
        }
        PathfindingManager manager = Terraced(cliff, obstacle);
        manager.UpdateBounds(true, new Bounds(new Vector3(4.5f, 0.5f, 1f), new Vector3(4f, 4f, 3f)), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        CheckAreas(manager, "across the cliff");
        PathRequest request = S.Search(new Vector3(9f, 2f, 0f), new Vector3(6f, 2f, 0f));
        Assert.IsTrue(request.foundEnd, "a request between connected nodes of a cleared block");

        System.Random random = new System.Random(125);
        for (int map = 0; map < 3; ++map)
        {
            bool[,] raised = new bool[14, 14];
            for (int k = 0; k < 4; ++k)
            {
                int x0 = random.Next(14), z0 = random.Next(14), w = random.Next(2, 8), d = random.Next(2, 8);
                for (int z = z0; z < System.Math.Min(z0 + d, 14); ++z)
                    for (int x = x0; x < System.Math.Min(x0 + w, 14); ++x)
                        raised[x, z] = !raised[x, z];
            }
            PathfindingManager terraced = Terraced(raised);
            for (int update = 0; update < 40; ++update)
            {
                bool walkable = random.Next(3) > 0;
                float x = (float)random.NextDouble() * 13f, z = (float)random.NextDouble() * 13f;
                terraced.UpdateBounds(walkable, new Bounds(new Vector3(x, 1f, z), new Vector3(random.Next(1, 6), 4f, random.Next(1, 6))), false);
                LogCapture.Take(LogType.Log, "updating", 1);
                CheckAreas(terraced, "map " + map + " update " + update + (walkable ? " walkable" : " unwalkable"));
            }
        }
    }

    [Test]
    public void SetWalkableReconnectsItsBlockAndJoinsAreas()
    {
        PathfindingManager manager = S.FromMap(new[] { "..#..", "..#..", "..#.." });
        Dictionary<PathNode, PathNode[]> before = Links(manager);
        manager.SetWalkable(false, new Vector3(0f, 0f, 0f), 0, false);
        Assert.AreEqual(4, Reconnected(before), "the corner's 2 x 2 block");
        LogCapture.Take(LogType.Log, "flooded", 1);

        Assert.IsTrue(S.Search(new Vector3(0f, 0f, 2f), new Vector3(4f, 0f, 2f)).failed, "apart before");
        LogCapture.Take(LogType.Warning, "different areas", 1);
        manager.SetWalkable(true, new Vector3(2f, 0f, 1f), 0, false);
        LogCapture.Take(LogType.Log, "flooded", 1);
        Assert.IsTrue(S.Search(new Vector3(0f, 0f, 2f), new Vector3(4f, 0f, 2f)).foundEnd, "joined through the opened node");

        manager.graphKind = GraphKind.Mesh;
        manager.SetWalkable(false, new Vector3(1f, 0f, 1f), 0, false);
        LogCapture.Take(LogType.Error, "grid and texture graphs only", 1);
        Assert.IsTrue(manager.nodes[0][1, 1].walkable, "nothing changes on other graph kinds");
    }

    [Test]
    public IEnumerator AWallBuiltAndRemovedTurnsThePathAroundAndBack()
    {
        PathfindingManager manager = S.FromMap(Open(9));
        manager.connectionMode = 1;
        manager.Scan();
        LogCapture.Take(LogType.Log, "areas", 1);
        Vector3 from = new Vector3(0f, 0f, 4f), to = new Vector3(8f, 0f, 4f);
        Assert.AreEqual(9, S.Search(from, to).result.Length, "straight across");

        // The wall stands at x = 4 from z = 0 to 7; the update box covers it once it is built.
        Bounds wall = new Bounds(new Vector3(4f, 0.5f, 3.5f), new Vector3(0.8f, 1f, 8f));
        PathfindingManager.physics = new BoxPhysics().AddBox(new Vector3(3.6f, -1f, -0.4f), new Vector3(4.4f, 2f, 7.4f), 8);
        try
        {
            manager.StartCoroutine(manager.UpdateBoundsLater(true, wall, true, 0.05f));
            Assert.AreEqual(9, S.Search(from, to).result.Length, "nothing changes before the delay");
            for (int i = 0; i < 12; ++i)
                yield return 0;
            LogCapture.Take(LogType.Log, "updating", 1);
            PathNode[] around = S.Search(from, to).result;
            Assert.AreEqual(8, around[System.Array.FindIndex(around, n => n.gridPosition.x == 4)].gridPosition.z, "around the wall's end");
            Assert.AreEqual(17, around.Length, "the detour's length");
        }
        finally
        {
            PathfindingManager.physics = new EmptyGridPhysics();
        }
        manager.UpdateBounds(true, wall, true);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(9, S.Search(from, to).result.Length, "straight across again");
    }
}
