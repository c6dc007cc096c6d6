using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// Searches on every graph kind agree with a plain Dijkstra over the same connections.
public class SearchTests
{
    [Test]
    public void PointAndCornerGraphsAreSearchedToTheirOptimum()
    {
        // Waypoints scattered through the obstacle field (boxes on layer 10 around x 100..120),
        // some inside boxes, with a short reach so that the graph falls apart.
        System.Random random = new System.Random(31);
        Vector3[] points = new Vector3[24];
        for (int i = 0; i < points.Length; ++i)
            points[i] = new Vector3(96f + 26f * (float)random.NextDouble(), 1f, -9f + 20f * (float)random.NextDouble());
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.pointLinecastMask = 1 << 10;
        manager.pointMaxDistance = 6f;
        manager.graphKind = GraphKind.Points;
        manager.BuildPointGraph(points);
        // The scan makes the open list after its builder; called directly, the builder leaves it.
        manager.openList = new NodeHeap(points.Length);
        GraphTestSupport.CheckSearches(manager, "points", true);

        manager.graphKind = GraphKind.ColliderCorners;
        manager.colliderTag = "Obstacle";
        manager.cornerMargin = 0.5f;
        manager.pointMaxDistance = 7f;
        manager.Scan();
        Assert.AreEqual(24, manager.grids[0].width, "four corners of each of the six obstacles");
        GraphTestSupport.CheckSearches(manager, "corners", false);
    }

    [Test]
    public void MeshGraphsOfBothPlacementsAreSearchedToTheirOptimum()
    {
        // A 4 x 4 square without its second column of quads: two separate parts.
        foreach (int mode in new[] { 0, 1 })
        {
            PathfindingManager manager = GraphTestSupport.NewManager();
            manager.navMesh = GraphTestSupport.SquareMesh(4, new HashSet<int> { 1, 5, 9, 13 });
            manager.graphKind = GraphKind.Mesh;
            manager.meshNodeMode = mode;
            manager.Scan();
            GraphTestSupport.CheckSearches(manager, mode == 0 ? "edge placement" : "centre placement", true);
        }
    }

    [Test]
    public void DescribedGraphsAreSearchedToTheirOptimum()
    {
        // Two sets of ten; random two-way links join nodes of equal parity only, across the sets,
        // with explicit costs on some of them.
        System.Random random = new System.Random(7);
        NodeDescription[] all = new NodeDescription[20];
        List<NodeDescription>[] links = new List<NodeDescription>[20];
        List<int>[] costs = new List<int>[20];
        for (int i = 0; i < all.Length; ++i)
        {
            all[i] = new NodeDescription(new Vector3(20f * (float)random.NextDouble(), 0f, 20f * (float)random.NextDouble()));
            links[i] = new List<NodeDescription>();
            costs[i] = new List<int>();
        }
        for (int i = 0; i < all.Length; ++i)
        {
            for (int j = i + 2; j < all.Length; j += 2)
            {
                if (random.NextDouble() > 0.3)
                    continue;
                int cost = random.NextDouble() < 0.5 ? random.Next(0, 3000) : (int)(100f * Vector3.Distance(all[i].position, all[j].position));
                links[i].Add(all[j]);
                costs[i].Add(cost);
                links[j].Add(all[i]);
                costs[j].Add(cost);
            }
        }
        for (int i = 0; i < all.Length; ++i)
        {
            all[i].neighbours = links[i].ToArray();
            all[i].costs = costs[i].ToArray();
        }
        NodeDescription[] first = new NodeDescription[10], second = new NodeDescription[10];
        System.Array.Copy(all, 0, first, 0, 10);
        System.Array.Copy(all, 10, second, 0, 10);
        PathfindingManager manager = GraphTestSupport.NewManager();
        manager.worldHeuristic = true;
        // Described graphs are looked up by nearest node, as graphs of no generated kind.
        manager.graphKind = GraphKind.None;
        manager.LoadNodeDescriptionSets(new[] { first, second });
        GraphTestSupport.CheckSearches(manager, "descriptions", true);
    }
}
