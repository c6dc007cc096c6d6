using System.Diagnostics;
using AstarClasses;
using VemtaEngine;

// Building a point graph of 400 waypoints among the scene's 50 box colliders against issuing the
// build's own line casts directly (for each ordered pair a cast there and, when it misses, a cast
// back), in one run; prints both times and quits.
public class PointGraphBench : MonoBehaviour
{
    public int waypoints = 400;
    public int rounds = 3;
    int m_Frame;

    void Update()
    {
        // The colliders are in the physics scene from the first frame on.
        if (++m_Frame < 3)
            return;
        System.Random random = new System.Random(400);
        Vector3[] points = new Vector3[waypoints];
        for (int i = 0; i < points.Length; ++i)
            points[i] = new Vector3(100f * (float)random.NextDouble(), 1f, 100f * (float)random.NextDouble());
        PathfindingManager manager = gameObject.AddComponent<PathfindingManager>();
        manager.scanOnStart = false;
        manager.pointLinecastMask = 1;
        PathfindingManager.active = manager;
        double graph = double.MaxValue, casts = double.MaxValue;
        int castCount = 0;
        for (int round = 0; round < rounds; ++round)
        {
            Stopwatch watch = Stopwatch.StartNew();
            castCount = DirectCasts(points);
            casts = System.Math.Min(casts, watch.Elapsed.TotalMilliseconds);
            watch = Stopwatch.StartNew();
            manager.BuildPointGraph(points);
            graph = System.Math.Min(graph, watch.Elapsed.TotalMilliseconds);
        }
        Report("PointGraphBench points " + waypoints + " casts " + castCount + " graph_ms " + graph.ToString("F3") +
                 " casts_ms " + casts.ToString("F3"));
        Application.Quit();
    }

    static void Report(string line)
    {
        VemtaEngine.Debug.Log(line);
    }

    static int DirectCasts(Vector3[] points)
    {
        int count = 0;
        RaycastHit hit;
        for (int a = 0; a < points.Length; ++a)
        {
            for (int b = 0; b < points.Length; ++b)
            {
                if (a == b)
                    continue;
                ++count;
                if (Physics.CastSegment(points[a], points[b], out hit, 1))
                    continue;
                ++count;
                Physics.CastSegment(points[b], points[a], out hit, 1);
            }
        }
        return count;
    }
}
