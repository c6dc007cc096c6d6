using VemtaEngine;

namespace AstarClasses
{
    // Which node lies where, on the active manager, and straight-line walkability.
    public partial class PathfindingManager
    {
        static bool UsesNearestNode()
        {
            return active.HasFreeStandingNodes();
        }

        // Whether the graph is one of free-standing nodes (a row per grid, a node's column not
        // being its place), by how it was built or by the kind it is set to build.
        internal bool HasFreeStandingNodes()
        {
            GraphKind kind = graphKind;
            return m_FreeStandingNodes || kind == GraphKind.ColliderCorners || kind == GraphKind.Mesh || kind == GraphKind.Points || kind == GraphKind.None;
        }

        // The node at a grid position, or null when the position is off the node tables.
        public static PathNode GetNode(int x, int grid, int z)
        {
            PathNode[][,] tables = active == null ? null : active.nodes;
            if (tables == null || grid < 0 || grid >= tables.Length || tables[grid] == null)
                return null;
            PathNode[,] table = tables[grid];
            if (x < 0 || z < 0 || x >= table.GetLength(0) || z >= table.GetLength(1))
                return null;
            return table[x, z];
        }

        public static PathNode GetNode(Int3 position)
        {
            return GetNode(position.x, position.y, position.z);
        }

        // Rounding can carry a point in a grid's box one past its last node; keep it on the table.
        static Int3 OnTable(int x, int g, int z)
        {
            PathNode[,] table = active.nodes != null && g < active.nodes.Length ? active.nodes[g] : null;
            if (table == null)
                return new Int3(x, g, z);
            return new Int3(Mathf.Clamp(x, 0, table.GetLength(0) - 1), g, Mathf.Clamp(z, 0, table.GetLength(1) - 1));
        }

        public static Int3 ToGridPosition(Int3 point)
        {
            if (UsesNearestNode())
                return NearestNodePosition(new Vector3(point.x, point.y, point.z));
            NodeGrid[] grids = active.grids;
            for (int i = 0; i < grids.Length; ++i)
            {
                NodeGrid grid = grids[i];
                if (!grid.Contains(point.x, point.y, point.z))
                    continue;
                int qx = point.x - Mathf.RoundToInt(grid.offset.x);
                int qz = point.z - Mathf.RoundToInt(grid.offset.z);
                return OnTable(Mathf.RoundToInt(qx / grid.nodeSize), i, Mathf.RoundToInt(qz / grid.nodeSize));
            }
            return Int3.None;
        }

        public static Int3 ToGridPosition(Vector3 point)
        {
            if (UsesNearestNode())
                return NearestNodePosition(point);
            for (int i = 0; i < active.grids.Length; ++i)
            {
                Int3 found = InGrid(point, i);
                if (found != Int3.None)
                    return found;
            }
            return Int3.None;
        }

        public static Int3 ToGridPosition(Vector3 point, int grid)
        {
            if (UsesNearestNode())
                return NearestNodePosition(point);
            if (grid < 0 || grid >= active.grids.Length)
            {
                Debug.LogError("Pathfinding: there is no grid " + grid + " (the manager has " + active.grids.Length + ")");
                return Int3.None;
            }
            return InGrid(point, grid);
        }

        static Int3 InGrid(Vector3 point, int i)
        {
            NodeGrid grid = active.grids[i];
            if (!grid.Contains(point))
                return Int3.None;
            float dx = point.x - grid.offset.x;
            float dz = point.z - grid.offset.z;
            return OnTable(Mathf.RoundToInt(dx / grid.nodeSize), i, Mathf.RoundToInt(dz / grid.nodeSize));
        }

        public static Int3 NearestNodePosition(Vector3 point)
        {
            PathNode best = null;
            float bestDistance = float.PositiveInfinity;
            for (int i = 0; i < active.grids.Length; ++i)
            {
                if (!active.grids[i].ContainsClosed(point) || active.nodes == null || i >= active.nodes.Length)
                    continue;
                PathNode[,] table = active.nodes[i];
                for (int z = 0; z < table.GetLength(1); ++z)
                {
                    for (int x = 0; x < table.GetLength(0); ++x)
                    {
                        float d = (table[x, z].position - point).sqrMagnitude;
                        if (d < bestDistance)
                        {
                            bestDistance = d;
                            best = table[x, z];
                        }
                    }
                }
            }
            return best == null ? Int3.None : best.gridPosition;
        }

        public static int ToGridX(int x, int grid)
        {
            NodeGrid g = active.grids[grid];
            return Mathf.RoundToInt((x - (int)g.offset.x) / g.nodeSize);
        }

        public static int ToGridZ(int z, int grid)
        {
            NodeGrid g = active.grids[grid];
            return Mathf.RoundToInt((z - (int)g.offset.z) / g.nodeSize);
        }

        public static float ToGridXFloat(float x, int grid)
        {
            NodeGrid g = active.grids[grid];
            return (x - g.offset.x) / g.nodeSize;
        }

        public static float ToGridZFloat(float z, int grid)
        {
            NodeGrid g = active.grids[grid];
            return (z - g.offset.z) / g.nodeSize;
        }

        // Finer steps than this only sample the same nodes again (a thousand times per node).
        const float kMinLineTestStep = 1e-3f;

        // Samples the nodes along the straight line between two nodes of one grid; false at the
        // first unwalkable node or at a step at least maxSlope degrees steep.
        public static bool CanWalkStraight(PathNode from, PathNode to, float maxSlope)
        {
            if (from.gridPosition.y != to.gridPosition.y)
                return false;
            float step = active.lineTestStep;
            if (!(step >= kMinLineTestStep))
            {
                Debug.LogError("Pathfinding: lineTestStep is " + step + "; the straight-line test needs a step of at least " + kMinLineTestStep);
                return false;
            }
            Vector3 dir = new Vector3(to.gridPosition.x - from.gridPosition.x, 0f, to.gridPosition.z - from.gridPosition.z);
            Vector3 u = dir.normalized;
            float length = dir.magnitude;
            Vector3 previous = new Vector3(-1f, -1f, -1f);
            // Samples are counted rather than summed: a running t += step stops growing once the
            // step falls below t's precision.
            double samples = System.Math.Ceiling(length / (double)step);
            for (int k = 0; k < samples; ++k)
            {
                float t = (float)(k * (double)step);
                Int3 p = from.gridPosition + new Int3(u * t);
                PathNode n = GetNode(p);
                if (n == null)
                    return false;
                if (t > 0f && n.position != previous)
                {
                    Vector3 d = n.position - previous;
                    if (Vector3.Angle(d, new Vector3(d.x, 0f, d.z)) >= maxSlope)
                        return false;
                }
                previous = n.position;
                if (!n.walkable)
                    return false;
            }
            return true;
        }
    }
}
