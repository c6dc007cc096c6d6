using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// Managers built on a fresh object, grids from text maps ('#' blocked, '.' free, row 0 at z = 0),
// and a plain Dijkstra to check searches against.
public static class PathfindingTestSupport
{
    public static PathfindingManager NewManager(int width, int depth, float nodeSize)
    {
        PathfindingManager manager = Fixture.Create("Pathfinding").AddComponent<PathfindingManager>();
        manager.scanOnStart = false;
        NodeGrid grid = new NodeGrid(20f);
        grid.width = width;
        grid.depth = depth;
        grid.nodeSize = nodeSize;
        grid.collisionMask = 1 << 8;
        grid.checkDiameter = 0.5f;
        manager.grids = new NodeGrid[] { grid };
        manager.maxSlope = 45f;
        PathfindingManager.pathCache = new PathRequest[1];
        PathfindingManager.active = manager;
        return manager;
    }

    public static PathfindingManager FromMap(string[] rows)
    {
        PathfindingManager manager = NewManager(rows[0].Length, rows.Length, 1f);
        ScanAgainst(manager, BoxPhysics.FromMap(rows, 1f));
        return manager;
    }

    // A square grid over ground of random heights (0, 0.3, 0.6 or 0.9 under each node): level
    // steps and steps of about 17, 31 and 42 degrees, all under the manager's limit of 60.
    public static PathfindingManager Sloped(System.Random random, int size, int connectionMode)
    {
        PathfindingManager manager = NewManager(size, size, 1f);
        manager.connectionMode = connectionMode;
        manager.maxSlope = 60f;
        manager.heightMode = 2;
        manager.heightMask = 1 << 10;
        manager.grids[0].collisionCheck = 4;
        BoxPhysics ground = new BoxPhysics();
        for (int z = 0; z < size; ++z)
        {
            for (int x = 0; x < size; ++x)
                ground.AddBox(new Vector3(x - 0.5f, -1f, z - 0.5f), new Vector3(x + 0.5f, 0.3f * random.Next(4), z + 0.5f), 10);
        }
        ScanAgainst(manager, ground);
        return manager;
    }

    public static PathfindingManager FromArray(bool[,] blocked)
    {
        int width = blocked.GetLength(0), depth = blocked.GetLength(1);
        string[] rows = new string[depth];
        for (int z = 0; z < depth; ++z)
        {
            char[] row = new char[width];
            for (int x = 0; x < width; ++x)
                row[x] = blocked[x, z] ? '#' : '.';
            rows[z] = new string(row);
        }
        return FromMap(rows);
    }

    public static void ScanAgainst(PathfindingManager manager, IGridPhysics physics)
    {
        IGridPhysics saved = PathfindingManager.physics;
        PathfindingManager.physics = physics;
        try
        {
            manager.Scan();
        }
        finally
        {
            PathfindingManager.physics = saved;
        }
        LogCapture.Take(LogType.Log, "areas", 1);
    }

    // '#' for each unwalkable node, '.' for each walkable one, rows from z = 0.
    public static string[] WalkableMap(PathfindingManager manager, int grid)
    {
        PathNode[,] table = manager.nodes[grid];
        string[] rows = new string[table.GetLength(1)];
        for (int z = 0; z < rows.Length; ++z)
        {
            char[] row = new char[table.GetLength(0)];
            for (int x = 0; x < row.Length; ++x)
                row[x] = table[x, z].walkable ? '.' : '#';
            rows[z] = new string(row);
        }
        return rows;
    }

    public static string Joined(string[] rows)
    {
        return string.Join("|", rows);
    }

    public static PathRequest Search(Vector3 from, Vector3 to)
    {
        return Search(from, to, 90f, 0f);
    }

    public static PathRequest Search(Vector3 from, Vector3 to, float maxSlopeDegrees, float slopeWeight)
    {
        PathRequest request = new PathRequest(from, to, maxSlopeDegrees, slopeWeight, false);
        if (request.failed)
            return request;
        request.timeBudget = 1000f;
        request.Prepare();
        while (!request.foundEnd && !request.failed)
            request.SearchStep();
        return request;
    }

    public static int StepCost(PathNode from, PathNode to)
    {
        return StepCost(from, to, 0f);
    }

    // The cost of one step of a path as a request with this slope weight counts it.
    public static int StepCost(PathNode from, PathNode to, float slopeWeight)
    {
        int i = System.Array.IndexOf(from.neighbours, to);
        Assert.IsTrue(i >= 0, "each step of a path goes to a listed neighbour: " + from.gridPosition + " to " + to.gridPosition);
        return EdgeCost(from, i, slopeWeight);
    }

    public static float StepSlope(PathNode from, PathNode to)
    {
        return from.slopes[from.neighbourDirections[System.Array.IndexOf(from.neighbours, to)]];
    }

    static int EdgeCost(PathNode from, int i, float slopeWeight)
    {
        int d = from.neighbourDirections[i];
        int cost = PathfindingManager.directionCosts[d];
        return cost + Mathf.RoundToInt((float)cost * from.slopes[d] * slopeWeight) + from.neighbours[i].penalty;
    }

    // The cheapest cost from one node to every other over the neighbour lists (-1: unreachable).
    public static Dictionary<PathNode, int> Dijkstra(PathNode start)
    {
        return Dijkstra(start, 1.1f, 0f);
    }

    // The same over the steps whose slope (angle / 90) is under maxSlope, each step's slope
    // penalty included.
    public static Dictionary<PathNode, int> Dijkstra(PathNode start, float maxSlope, float slopeWeight)
    {
        Dictionary<PathNode, int> best = new Dictionary<PathNode, int>();
        SortedSet<KeyValuePair<int, int>> open = new SortedSet<KeyValuePair<int, int>>(new PairOrder());
        List<PathNode> byId = new List<PathNode>();
        Dictionary<PathNode, int> ids = new Dictionary<PathNode, int>();
        System.Func<PathNode, int> id = n =>
        {
            int k;
            if (!ids.TryGetValue(n, out k))
            {
                k = byId.Count;
                ids[n] = k;
                byId.Add(n);
            }
            return k;
        };
        best[start] = 0;
        open.Add(new KeyValuePair<int, int>(0, id(start)));
        while (open.Count > 0)
        {
            KeyValuePair<int, int> top = open.Min;
            open.Remove(top);
            PathNode node = byId[top.Value];
            if (top.Key > best[node])
                continue;
            for (int i = 0; i < node.neighbours.Length; ++i)
            {
                if (node.slopes[node.neighbourDirections[i]] >= maxSlope)
                    continue;
                PathNode next = node.neighbours[i];
                int cost = top.Key + EdgeCost(node, i, slopeWeight);
                int known;
                if (best.TryGetValue(next, out known) && known <= cost)
                    continue;
                best[next] = cost;
                open.Add(new KeyValuePair<int, int>(cost, id(next)));
            }
        }
        return best;
    }

    class PairOrder : IComparer<KeyValuePair<int, int>>
    {
        public int Compare(KeyValuePair<int, int> a, KeyValuePair<int, int> b)
        {
            return a.Key != b.Key ? a.Key.CompareTo(b.Key) : a.Value.CompareTo(b.Value);
        }
    }
}
