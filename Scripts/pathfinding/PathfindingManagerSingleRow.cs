using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // What the mesh, point and description graphs share: one row of free-standing nodes per grid,
    // each connection with its own direction index, step cost and slope.
    public partial class PathfindingManager
    {
        public Mesh navMesh;
        public Transform pointRoot;
        public GridMatrix meshMatrix = new GridMatrix();
        // Set while the graph is one of free-standing nodes, whichever way it was built: its
        // lookups find the nearest node, since a node's column is not its place.
        bool m_FreeStandingNodes;

        // Places mesh vertices: rotated by meshRotation, scaled by the grid's node size (mirrored
        // when meshScaleSign is 0), moved to the grid's offset.
        public void BuildMeshMatrix(NodeGrid g)
        {
            GridMatrix m = GridMatrix.Multiply(GridMatrix.RotationX(meshRotation.x), GridMatrix.RotationY(meshRotation.y));
            m = GridMatrix.Multiply(m, GridMatrix.RotationZ(meshRotation.z));
            float s = meshScaleSign != 0 ? g.nodeSize : -g.nodeSize;
            m = GridMatrix.Multiply(m, GridMatrix.Scale(s));
            m.SetTranslation(g.offset.x, g.offset.y, g.offset.z);
            meshMatrix = m;
        }

        // Builds the scan's graph for the kinds made of free-standing nodes; false for the kinds
        // this does not build.
        bool BuildSingleRowKind()
        {
            switch (graphKind)
            {
                case GraphKind.ColliderCorners:
                    ScanColliderCorners();
                    return true;
                case GraphKind.Points:
                    BuildGraphFromChildren();
                    return true;
                case GraphKind.Mesh:
                    ScanNavigationMesh();
                    return true;
            }
            return false;
        }

        static bool IsFinite(Vector3 v)
        {
            return !float.IsNaN(v.x) && !float.IsInfinity(v.x) && !float.IsNaN(v.y) && !float.IsInfinity(v.y) &&
                   !float.IsNaN(v.z) && !float.IsInfinity(v.z);
        }

        // The index of the first position that is not finite, or -1.
        static int FirstNotFinite(Vector3[] positions)
        {
            for (int i = 0; i < positions.Length; ++i)
            {
                if (!IsFinite(positions[i]))
                    return i;
            }
            return -1;
        }

        // The box from start grown to hold every position, every half-extent then widened by the
        // growth.
        static Bounds GrownBounds(Bounds box, Vector3[] positions, float growth)
        {
            foreach (Vector3 p in positions)
                box.Encapsulate(p);
            box.extents = box.extents + new Vector3(growth, growth, growth);
            return box;
        }

        // Publishes the grid as the only one, with one node per position at (i, 0).
        PathNode[] PublishRow(NodeGrid grid, Vector3[] positions)
        {
            int n = positions.Length;
            grids = new NodeGrid[] { grid };
            PathNode[,] table = new PathNode[n, 1];
            nodes = new PathNode[][,] { table };
            m_FreeStandingNodes = true;
            totalNodeCount = n;
            PathNode[] row = new PathNode[n];
            for (int i = 0; i < n; ++i)
            {
                PathNode node = new PathNode();
                node.gridPosition = new Int3(i, 0, 0);
                node.position = positions[i];
                table[i, 0] = node;
                row[i] = node;
            }
            return row;
        }

        // Slope of a step: its angle above the horizontal over 90 (0 level, 1 vertical). Taken
        // from the rise over the run, so that level steps are exactly 0.
        internal static float StepSlope(Vector3 from, Vector3 to)
        {
            double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
            double degrees = System.Math.Atan2(System.Math.Abs(dy), System.Math.Sqrt(dx * dx + dz * dz)) * (180.0 / System.Math.PI);
            return (float)(degrees / 90.0);
        }

        // The connections of one node, collected in order and stored as its four arrays.
        internal sealed class Connections
        {
            readonly List<PathNode> m_Neighbours = new List<PathNode>();
            readonly List<int> m_Costs = new List<int>();
            readonly List<float> m_Slopes = new List<float>();

            public void Add(PathNode neighbour, int cost, float slope)
            {
                m_Neighbours.Add(neighbour);
                m_Costs.Add(cost);
                m_Slopes.Add(slope);
            }

            public void StoreIn(PathNode node)
            {
                int n = m_Neighbours.Count;
                node.neighbours = m_Neighbours.ToArray();
                node.stepCosts = m_Costs.ToArray();
                node.slopes = m_Slopes.ToArray();
                node.neighbourDirections = new int[n];
                for (int i = 0; i < n; ++i)
                    node.neighbourDirections[i] = i;
                m_Neighbours.Clear();
                m_Costs.Clear();
                m_Slopes.Clear();
            }
        }
    }
}
