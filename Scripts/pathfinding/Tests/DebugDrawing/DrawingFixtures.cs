using AstarClasses;
using VemtaEngine;

// Managers set up for the native debug-drawing test, which records the gizmo calls of their
// "OnDrawGizmos" message.
public static class DrawingFixtures
{
    static PathfindingManager NewManager(string name)
    {
        PathfindingManager manager = new GameObject(name).AddComponent<PathfindingManager>();
        manager.scanOnStart = false;
        manager.pointBoundsGrowth = 1f;
        manager.graphKind = GraphKind.None;
        PathfindingManager.active = manager;
        return manager;
    }

    // Two nodes 2 apart along x, linked both ways.
    static NodeDescription[] Pair(float x)
    {
        NodeDescription a = new NodeDescription(new Vector3(x, 0f, 0f)), b = new NodeDescription(new Vector3(x + 2f, 0f, 0f));
        a.neighbours = new[] { b };
        b.neighbours = new[] { a };
        return new[] { a, b };
    }

    // Two described grids and a marker linking the two nodes of the first, all settings default.
    public static PathfindingManager Defaults()
    {
        PathfindingManager manager = NewManager("Defaults");
        manager.LoadNodeDescriptionSets(new[] { Pair(0f), Pair(10f) });
        manager.linkMarkers = new[] { new LinkMarker { start = new Vector3(0f, 0f, 0f), end = new Vector3(2f, 0f, 0f), kind = LinkKind.Connect } };
        return manager;
    }

    // The same, but the marker starts off every grid.
    public static PathfindingManager MarkerOffTheGrids()
    {
        PathfindingManager manager = Defaults();
        manager.linkMarkers[0].start = new Vector3(50f, 0f, 50f);
        manager.showGridBounds = false;
        return manager;
    }

    // A centre-placed mesh graph of two triangles at node size 2 whose first node a marker made
    // unwalkable; nodes shown, coloured by slope.
    public static PathfindingManager UnwalkableNodeOnAMesh()
    {
        PathfindingManager manager = NewManager("Mesh");
        manager.meshGrid.nodeSize = 2f;
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(0f, 0f, 0f), new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 1f) };
        mesh.triangles = new[] { 0, 2, 1, 1, 2, 3 };
        manager.navMesh = mesh;
        manager.graphKind = GraphKind.Mesh;
        manager.meshNodeMode = 1;
        manager.linkMarkers = new[] { new LinkMarker { start = new Vector3(0.6f, 0f, 0.6f), kind = LinkKind.MakeUnwalkable } };
        manager.Scan();
        manager.showNodes = true;
        manager.showGridBounds = false;
        manager.showLinks = false;
        manager.nodeDebugColor = NodeDebugColor.Slope;
        return manager;
    }

    // The mesh graph's table published as a second grid, drawn or not.
    public static void AddSecondMeshGrid(PathfindingManager manager, bool drawn)
    {
        NodeGrid copy = new NodeGrid(manager.grids[0]);
        copy.showInGizmos = drawn;
        manager.grids = new[] { manager.grids[0], copy };
        manager.nodes = new[] { manager.nodes[0], manager.nodes[0] };
    }

    // The first node's cost from the start is 150 through the second node; nodes coloured by it
    // on a scale of 300.
    public static PathfindingManager CostFromStart()
    {
        PathfindingManager manager = NewManager("Cost");
        manager.LoadNodeDescriptions(Pair(0f));
        PathNode first = manager.nodes[0][0, 0];
        first.parent = manager.nodes[0][1, 0];
        first.stepCost = 150;
        manager.showNodes = true;
        manager.showGridBounds = false;
        manager.showLinks = false;
        manager.nodeDebugColor = NodeDebugColor.CostFromStart;
        manager.debugCostScale = 300f;
        return manager;
    }

    // No grids at all, while another manager is the active one.
    public static PathfindingManager NothingToDraw()
    {
        PathfindingManager manager = NewManager("Empty");
        manager.LoadNodeDescriptionSets(new NodeDescription[0][]);
        NewManager("Other");
        return manager;
    }

    public static bool IsActive(PathfindingManager manager)
    {
        return PathfindingManager.active == manager;
    }
}
