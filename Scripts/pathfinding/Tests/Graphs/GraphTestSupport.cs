using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// Managers on fresh objects, meshes made on the spot, and a plain Dijkstra over the single-row
// connection arrays to check searches against.
public static class GraphTestSupport
{
    public static PathfindingManager NewManager()
    {
        PathfindingManager manager = Fixture.Create("Pathfinding").AddComponent<PathfindingManager>();
        manager.scanOnStart = false;
        manager.meshGrid.nodeSize = 1f;
        PathfindingManager.pathCache = new PathRequest[1];
        PathfindingManager.active = manager;
        return manager;
    }

    public static Mesh MakeMesh(Vector3[] vertices, int[] triangles)
    {
        Mesh mesh = new Mesh();
        mesh.name = "TestMesh";
        mesh.vertices = vertices;
        mesh.triangles = triangles;
        return mesh;
    }

    // A level square of side cells x cells unit quads at y = 0, each quad two triangles; quads
    // listed in holes are left out.
    public static Mesh SquareMesh(int cells, HashSet<int> holes)
    {
        List<Vector3> v = new List<Vector3>();
        for (int z = 0; z <= cells; ++z)
        {
            for (int x = 0; x <= cells; ++x)
                v.Add(new Vector3(x, 0f, z));
        }
        List<int> t = new List<int>();
        for (int z = 0; z < cells; ++z)
        {
            for (int x = 0; x < cells; ++x)
            {
                if (holes != null && holes.Contains(z * cells + x))
                    continue;
                int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                t.AddRange(new int[] { a, c, b, b, c, d });
            }
        }
        return MakeMesh(v.ToArray(), t.ToArray());
    }

    public static PathNode[] Row(PathfindingManager manager, int grid)
    {
        PathNode[,] table = manager.nodes[grid];
        PathNode[] row = new PathNode[table.GetLength(0)];
        for (int i = 0; i < row.Length; ++i)
            row[i] = table[i, 0];
        return row;
    }

    public static List<PathNode> AllNodes(PathfindingManager manager)
    {
        List<PathNode> all = new List<PathNode>();
        foreach (PathNode[,] table in manager.nodes)
        {
            foreach (PathNode n in table)
                all.Add(n);
        }
        return all;
    }

    // The cost of the connection from one node to another (the cheapest when listed twice), or -1.
    public static int LinkCost(PathNode from, PathNode to)
    {
        int best = -1;
        if (from.neighbours == null)
            return best;
        for (int i = 0; i < from.neighbours.Length; ++i)
        {
            if (from.neighbours[i] != to)
                continue;
            int cost = from.stepCosts[from.neighbourDirections[i]];
            if (best < 0 || cost < best)
                best = cost;
        }
        return best;
    }

    // Cheapest cost from start to every reachable node.
    public static Dictionary<PathNode, int> Dijkstra(PathNode start)
    {
        Dictionary<PathNode, int> best = new Dictionary<PathNode, int>();
        HashSet<PathNode> done = new HashSet<PathNode>();
        best[start] = 0;
        while (true)
        {
            PathNode next = null;
            int nextCost = 0;
            foreach (KeyValuePair<PathNode, int> entry in best)
            {
                if (!done.Contains(entry.Key) && (next == null || entry.Value < nextCost))
                {
                    next = entry.Key;
                    nextCost = entry.Value;
                }
            }
            if (next == null)
                return best;
            done.Add(next);
            if (next.neighbours == null)
                continue;
            foreach (PathNode other in next.neighbours)
            {
                int cost = nextCost + LinkCost(next, other);
                int known;
                if (!best.TryGetValue(other, out known) || cost < known)
                    best[other] = cost;
            }
        }
    }

    public static PathRequest Search(Vector3 from, Vector3 to)
    {
        PathRequest request = new PathRequest(from, to, 90f, 0f, false);
        if (request.failed)
            return request;
        request.timeBudget = 1000f;
        request.Prepare();
        while (!request.foundEnd && !request.failed)
            request.SearchStep();
        return request;
    }

    // Searches between every pair of walkable nodes and checks each
    // against the Dijkstra optimum: found exactly when reachable, a valid path of the optimum's
    // cost. Search warnings are expected and taken.
    public static int CheckSearches(PathfindingManager manager, string kind, bool separateParts)
    {
        List<PathNode> all = AllNodes(manager).FindAll(n => n.walkable);
        Assert.IsTrue(all.Count > 1, kind + ": the graph has walkable nodes to search between");
        int found = 0, unreachable = 0;
        foreach (PathNode a in all)
        {
            Dictionary<PathNode, int> optimum = Dijkstra(a);
            foreach (PathNode b in all)
            {
                PathRequest request = Search(a.position, b.position);
                string pair = kind + ": " + a.gridPosition + " to " + b.gridPosition;
                Assert.AreEqual(optimum.ContainsKey(b), request.foundEnd, pair + " is found exactly when reachable");
                if (!request.foundEnd)
                {
                    ++unreachable;
                    continue;
                }
                ++found;
                PathNode[] path = request.result;
                Assert.IsTrue(path[0] == a && path[path.Length - 1] == b, pair + ": the path runs between the two nodes");
                int cost = 0;
                for (int i = 1; i < path.Length; ++i)
                {
                    int step = LinkCost(path[i - 1], path[i]);
                    Assert.IsTrue(step >= 0 && path[i].walkable, pair + ": every step follows a connection to a walkable node");
                    cost += step;
                }
                Assert.AreEqual(optimum[b], cost, pair + ": the optimum");
            }
        }
        Assert.IsTrue(found > all.Count, kind + ": some searches find a path (" + found + ")");
        if (separateParts)
            Assert.IsTrue(unreachable > 0, kind + ": some searches have no path (the fixture has separate parts)");
        LogCapture.Take(LogType.Warning, "the request fails", unreachable);
        return found;
    }
}
