using VemtaEngine;

namespace AstarClasses
{
    // The pathfinding behaviour: its settings, its graph and the shared open list. The static
    // active manager is the one every lookup and search uses.
    public partial class PathfindingManager : MonoBehaviour
    {
        public PathNode[][,] nodes;
        public NodeGrid[] grids = new NodeGrid[] { new NodeGrid(20f) };
        public NodeGrid textureGrid = new NodeGrid(20f);
        public NodeGrid meshGrid = new NodeGrid(20f);
        public LinkMarker[] linkMarkers = new LinkMarker[0];
        public Texture2D walkabilityTexture;
        public NodeHeap openList;
        public Color[] areaColors;
        public PathRequest debugPath;
        public string colliderTag = "";
        public GraphKind graphKind = GraphKind.Grid;
        public int heightWeight = 40;
        public bool scanOnStart = true;
        public bool cachePaths;
        public int pathCacheSize = 3;
        public float pathCacheLifetime = 2f;
        public bool showNodes;
        public bool showGridBounds = true;
        public bool showLinks = true;
        public int areaCount = -1;
        public float searchTimeBudget = 0.01f;
        public int maxRequestsPerFrame = 3;
        public int requestsThisFrame = 3;
        public int requestFrame = -9999;
        public PathSimplification pathSimplification = PathSimplification.None;
        public float maxSlope = 45f;
        public bool slopeFromNormal = true;
        public float openListFactor = 1f;
        public NodeDebugColor nodeDebugColor = NodeDebugColor.Area;
        public float debugCostScale = 300f;
        public bool showParents;
        public bool showUnwalkable = true;
        public bool onlyDebugPath;
        public int heightMode;
        public int heightMask;
        public bool diagonalNeedsStraights;
        public bool tryStraightLine;
        public float lineTestStep = 0.5f;
        public CostMode costMode = CostMode.Sum;
        public int connectionMode;
        public bool worldHeuristic;
        public float rescanMargin = 1f;
        public float pointBoundsGrowth;
        public float grayscaleThreshold = 0.1f;
        public int penaltyScale = 20;
        public float pointMaxDistance = float.PositiveInfinity;
        public float cornerMargin = 1f;
        public int pointLinecastMask = 1;
        public float pointMaxClimb = 10f;
        public Vector3 meshRotation;
        public int meshScaleSign = 1;
        public int meshNodeMode;

        public static int totalNodeCount;
        public static PathRequest[] pathCache = new PathRequest[1];
        public static PathfindingManager active;
        // Base step cost per direction index: 10 straight, 14 diagonal.
        public static int[] directionCosts = { 14, 10, 14, 10, 10, 14, 10, 14, 10 };
        public static Color[] presetAreaColors =
        {
            new Color(0f, 1f, 0f, 1f), new Color(1f, 235f / 255f, 4f / 255f, 1f), new Color(0f, 0f, 1f, 1f),
            new Color(1f, 0f, 0f, 1f), new Color(1f, 0.5f, 0f, 1f), new Color(0f, 1f, 1f, 1f),
            new Color(1f, 1f, 1f, 1f), new Color(0.5f, 0f, 1f, 1f)
        };
        // The scene queries of the node test; replaceable so that the grid can be built against any
        // physics scene.
        public static IGridPhysics physics = new EngineGridPhysics();

        // Grid directions as (dx, dz) by index; d and 7 - d are opposite.
        internal static readonly int[] s_DirX = { -1, 0, 1, -1, 1, -1, 0, 1 };
        internal static readonly int[] s_DirZ = { 1, 1, 1, 0, 0, -1, -1, -1 };

        void Start()
        {
            active = this;
            pathCache = new PathRequest[cachePaths ? System.Math.Max(pathCacheSize, 1) : 1];
            if (scanOnStart)
                Scan(true, 0);
        }

        // Least cost per world unit over every connection of the graph, for the world heuristic;
        // found once per graph (scans and updates clear it with the path cache).
        static double s_LeastCostPerUnit = -1.0;
        static PathNode[][,] s_LeastCostGraph;

        internal static double LeastCostPerUnit()
        {
            if (s_LeastCostPerUnit >= 0.0 && active != null && s_LeastCostGraph == active.nodes)
                return s_LeastCostPerUnit;
            s_LeastCostGraph = active != null ? active.nodes : null;
            double least = double.PositiveInfinity;
            if (active != null && active.nodes != null)
            {
                foreach (PathNode[,] table in active.nodes)
                {
                    if (table == null)
                        continue;
                    foreach (PathNode node in table)
                    {
                        if (node == null || node.neighbours == null)
                            continue;
                        for (int i = 0; i < node.neighbours.Length; ++i)
                        {
                            double length = (node.neighbours[i].position - node.position).magnitude;
                            if (length > 0.0)
                                least = System.Math.Min(least, StepCostOf(node, node.neighbourDirections[i]) / length);
                        }
                    }
                }
            }
            s_LeastCostPerUnit = double.IsInfinity(least) ? 0.0 : System.Math.Max(least, 0.0);
            return s_LeastCostPerUnit;
        }

        // The base cost of a node's step in a direction: its own table's entry, or the shared one.
        internal static int StepCostOf(PathNode node, int direction)
        {
            if (node.stepCosts != null && node.stepCosts.Length > 0 && direction < node.stepCosts.Length)
                return node.stepCosts[direction];
            return direction >= 0 && direction < directionCosts.Length ? directionCosts[direction] : 0;
        }

        public static void ClearPathCache()
        {
            s_LeastCostPerUnit = -1.0;
            if (pathCache != null)
                System.Array.Clear(pathCache, 0, pathCache.Length);
        }

        internal NodeGrid GridOf(PathNode node)
        {
            return grids[node.gridPosition.y];
        }

        internal void MakeOpenList()
        {
            openList = new NodeHeap(Mathf.CeilToInt(totalNodeCount * openListFactor));
        }

        public void Scan()
        {
            Scan(true, -1);
        }

        public void Scan(bool all, int stage)
        {
            active = this;
            // Every builder places its grids' boxes (globalOffset included) when it succeeds; a
            // refused scan keeps the old graph and the boxes it is found by.
            switch (graphKind)
            {
                case GraphKind.Texture:
                    if (all)
                        ScanTexture();
                    else
                        Debug.LogWarning("Pathfinding: a graph of kind " + graphKind + " can only be scanned whole");
                    MakeOpenList();
                    return;
                case GraphKind.ColliderCorners:
                case GraphKind.Points:
                case GraphKind.Mesh:
                    if (all && BuildSingleRowKind())
                        ClearPathCache();
                    else if (all)
                        Debug.LogError("Pathfinding: graphs of kind " + graphKind + " are not built by this library");
                    else
                        Debug.LogWarning("Pathfinding: a graph of kind " + graphKind + " can only be scanned whole");
                    MakeOpenList();
                    return;
                case GraphKind.None:
                    return;
            }
            if (all || stage == 1)
            {
                string problem = GridProblem();
                if (problem != null)
                {
                    Debug.LogError("Pathfinding: cannot scan: " + problem + "; the graph is kept");
                    return;
                }
            }
            else if (!NodesMatchGrids())
            {
                Debug.LogError("Pathfinding: cannot run scan stage " + stage + " without the nodes of a first stage; the graph is kept");
                return;
            }
            ClearPathCache();
            foreach (NodeGrid grid in grids)
                grid.CoverNodeCells();
            bool anyWalkable = false;
            if (all || stage == 1)
                anyWalkable = CreateNodes();
            if (all || stage == 2)
                MeasureSlopes();
            if (all || stage == 3)
            {
                ApplyWalkabilityMarkers();
                for (int g = 0; g < grids.Length; ++g)
                    ForEachNode(g, ConnectNode);
                ApplyLinkMarkers();
            }
            if (all || stage == 4)
                FloodFillAll();
            if ((all || stage == 1) && !anyWalkable)
                Debug.LogError("Pathfinding: the scan found no walkable node");
            MakeOpenList();
        }

        string GridProblem()
        {
            if (grids == null || grids.Length == 0)
                return "there are no grids";
            foreach (NodeGrid grid in grids)
            {
                if (grid == null)
                    return "a grid is missing";
                string problem = grid.Problem();
                if (problem != null)
                    return problem;
            }
            return null;
        }

        bool NodesMatchGrids()
        {
            if (nodes == null || grids == null || nodes.Length != grids.Length)
                return false;
            for (int g = 0; g < grids.Length; ++g)
            {
                if (nodes[g] == null || nodes[g].GetLength(0) != grids[g].width || nodes[g].GetLength(1) != grids[g].depth)
                    return false;
            }
            return true;
        }

        internal void ForEachNode(int g, System.Action<PathNode> action)
        {
            PathNode[,] table = nodes[g];
            for (int z = 0; z < table.GetLength(1); ++z)
            {
                for (int x = 0; x < table.GetLength(0); ++x)
                    action(table[x, z]);
            }
        }

        bool CreateNodes()
        {
            nodes = new PathNode[grids.Length][,];
            m_FreeStandingNodes = false;
            totalNodeCount = 0;
            for (int g = 0; g < grids.Length; ++g)
            {
                NodeGrid grid = grids[g];
                nodes[g] = new PathNode[grid.width, grid.depth];
                totalNodeCount += grid.width * grid.depth;
                grid.dirty = false;
            }
            bool anyWalkable = false;
            for (int g = 0; g < grids.Length; ++g)
            {
                NodeGrid grid = grids[g];
                for (int z = 0; z < grid.depth; ++z)
                {
                    for (int x = 0; x < grid.width; ++x)
                    {
                        PathNode node = new PathNode();
                        nodes[g][x, z] = node;
                        node.gridPosition = new Int3(x, g, z);
                        node.position = new Vector3(x * grid.nodeSize + grid.offset.x, grid.offset.y, z * grid.nodeSize + grid.offset.z);
                        TestNode(node, grid, 0);
                        anyWalkable |= node.walkable;
                    }
                }
            }
            return anyWalkable;
        }

        void MeasureSlopes()
        {
            for (int g = 0; g < grids.Length; ++g)
            {
                PathNode[,] table = nodes[g];
                int width = table.GetLength(0);
                for (int z = 0; z < table.GetLength(1); ++z)
                {
                    for (int x = 0; x < width; ++x)
                        MeasureSlopesBack(table, x, z, width);
                }
            }
        }

        // The slopes from a node to its west and southern neighbours, mirrored onto them.
        internal static void MeasureSlopesBack(PathNode[,] table, int x, int z, int width)
        {
            PathNode n = table[x, z];
            if (x > 0)
                SetSlope(n, table[x - 1, z], 3, new Vector3(-1f, 0f, 0f));
            if (z > 0)
            {
                SetSlope(n, table[x, z - 1], 6, new Vector3(0f, 0f, -1f));
                if (x > 0)
                    SetSlope(n, table[x - 1, z - 1], 5, new Vector3(-1f, 0f, -1f));
                if (x < width - 1)
                    SetSlope(n, table[x + 1, z - 1], 7, new Vector3(1f, 0f, -1f));
            }
        }

        static void SetSlope(PathNode n, PathNode other, int d, Vector3 level)
        {
            float s = Vector3.Angle(other.position - n.position, level) / 90f;
            n.slopes[d] = s;
            other.slopes[7 - d] = s;
        }
    }
}
