using AstarClasses;
using VemtaEngine;

// The level's path graph: a grid of nodes over the floor, scanned when the level starts, on which
// every node within `clearance` of a wall (anything on the walls layer) is blocked. Enemies that
// lose sight of their target ask it for a way round the walls.
public class LevelPathGrid : MonoBehaviour
{
    const float GridHeight = 20f;

    // The centre of the first node (lowest x and z), at floor height.
    public Vector3 firstNode;
    public int width = 24;
    public int depth = 16;
    public float nodeSize = 1f;
    public float clearance = 0.4f;

    public PathfindingManager manager;
    // A wall that goes (a gate opened) is destroyed at the end of its frame: the scan it asks for
    // runs on a later frame, once it is gone.
    static int s_RescanAfterFrame = -1;

    public static void RescanAfterThisFrame()
    {
        s_RescanAfterFrame = Time.frameCount;
    }

    void Update()
    {
        if (s_RescanAfterFrame < 0 || Time.frameCount <= s_RescanAfterFrame || manager == null)
            return;
        s_RescanAfterFrame = -1;
        manager.Scan();
    }

    void Awake()
    {
        string problem = Problem();
        if (problem != null)
        {
            Debug.LogError(GameNames.Logs.PathGridRefused + name + ": " + problem);
            return;
        }
        NodeGrid grid = new NodeGrid(GridHeight);
        grid.name = name;
        grid.width = width;
        grid.depth = depth;
        grid.nodeSize = nodeSize;
        grid.offset = firstNode;
        grid.collisionMask = 1 << GameNames.Layers.Walls;
        grid.checkDiameter = 2f * clearance / nodeSize;
        // The manager scans in its own start, once every wall of the level is in place.
        manager = gameObject.AddComponent<PathfindingManager>();
        manager.grids = new NodeGrid[] { grid };
    }

    string Problem()
    {
        if (!SceneRules.LevelPathGridFirstNode.Holds(firstNode))
            return OutOfRange(SceneRules.LevelPathGridFirstNode, firstNode);
        if (!SceneRules.LevelPathGridWidth.Holds(width))
            return OutOfRange(SceneRules.LevelPathGridWidth, width);
        if (!SceneRules.LevelPathGridDepth.Holds(depth))
            return OutOfRange(SceneRules.LevelPathGridDepth, depth);
        if (!SceneRules.LevelPathGridNodeSize.Holds(nodeSize))
            return OutOfRange(SceneRules.LevelPathGridNodeSize, nodeSize);
        if (!SceneRules.LevelPathGridClearance.Holds(clearance))
            return OutOfRange(SceneRules.LevelPathGridClearance, clearance);
        return null;
    }

    static string OutOfRange(SceneRule rule, object value)
    {
        return rule.field + " " + value + " is outside " + rule.Range();
    }
}
