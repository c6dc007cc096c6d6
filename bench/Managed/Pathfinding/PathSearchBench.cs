using System.Collections.Generic;
using System.Globalization;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// Path searches per second on a 200 x 200 walkability-array grid (25 % blocked, fixed seed) between
// pairs under 150 nodes apart, by the library's search and by the tests' plain Dijkstra on the
// same grid and pairs, in one run; prints both rates and quits.
public class PathSearchBench : MonoBehaviour
{
    public int size = 200;
    public float blocked = 0.25f;
    public int pairs = 200;
    public int maxApart = 150;
    public int seed = 12345;
    // The reference explores the whole grid for each pair: its rate is measured on the first pairs.
    public int dijkstraPairs = 25;

    void Start()
    {
        PathfindingManager manager = (PathfindingManager)gameObject.AddComponent(typeof(PathfindingManager));
        manager.scanOnStart = false;
        manager.graphKind = GraphKind.Texture;
        manager.textureGrid.nodeSize = 1f;
        System.Random random = new System.Random(seed);
        bool[] walkable = new bool[size * size];
        for (int i = 0; i < walkable.Length; ++i)
            walkable[i] = random.NextDouble() >= blocked;
        manager.ScanWalkabilityArray(walkable, size, size);
        PathfindingManager.active = manager;

        List<PathNode[]> ends = Pairs(manager.nodes[0], random);
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        int found = 0;
        foreach (PathNode[] pair in ends)
        {
            PathRequest request = new PathRequest(pair[0].position, pair[1].position, 90f, 0f, false);
            request.timeBudget = float.PositiveInfinity;
            request.Prepare();
            while (!request.foundEnd && !request.failed)
                request.SearchStep();
            if (request.foundEnd)
                ++found;
        }
        double searchSeconds = watch.Elapsed.TotalSeconds;

        int referencePairs = System.Math.Min(dijkstraPairs, ends.Count);
        watch = System.Diagnostics.Stopwatch.StartNew();
        int reached = 0;
        for (int i = 0; i < referencePairs; ++i)
        {
            if (PathfindingTestSupport.Dijkstra(ends[i][0]).ContainsKey(ends[i][1]))
                ++reached;
        }
        double dijkstraSeconds = watch.Elapsed.TotalSeconds;

        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("PathSearchBench pairs " + ends.Count + " found " + found + " reference " + referencePairs + " reached " + reached +
                  " searches_per_s " + (ends.Count / searchSeconds).ToString("F1", invariant) + " dijkstra_per_s " +
                  (referencePairs / dijkstraSeconds).ToString("F1", invariant));
        Application.Quit();
    }

    // Walkable pairs of one area, under maxApart nodes apart along each axis.
    List<PathNode[]> Pairs(PathNode[,] table, System.Random random)
    {
        List<PathNode[]> ends = new List<PathNode[]>();
        while (ends.Count < pairs)
        {
            PathNode a = table[random.Next(size), random.Next(size)];
            int bx = a.gridPosition.x + random.Next(-maxApart + 1, maxApart);
            int bz = a.gridPosition.z + random.Next(-maxApart + 1, maxApart);
            if (bx < 0 || bz < 0 || bx >= size || bz >= size)
                continue;
            PathNode b = table[bx, bz];
            if (a.walkable && b.walkable && a != b && a.area == b.area)
                ends.Add(new[] { a, b });
        }
        return ends;
    }
}
