using System.Collections;
using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // Updates of part of a grid after the scene changed: one node, or the nodes under a box, set
    // walkable or unwalkable or tested again, then reconnected and their areas renumbered.
    public partial class PathfindingManager
    {
        bool CanUpdateLocally()
        {
            if (graphKind == GraphKind.Grid || graphKind == GraphKind.Texture)
            {
                if (nodes != null)
                    return true;
                Debug.LogError("Pathfinding: there is no graph to update; scan first");
                return false;
            }
            Debug.LogError("Pathfinding: local updates work on grid and texture graphs only, not on " + graphKind);
            return false;
        }

        bool ValidGrid(int grid)
        {
            if (grid >= 0 && grid < grids.Length && grid < nodes.Length)
                return true;
            Debug.LogError("Pathfinding: there is no grid " + grid + " (the manager has " + grids.Length + ")");
            return false;
        }

        public void SetWalkable(bool walkable, Vector3 point, int grid, bool allGrids)
        {
            if (!CanUpdateLocally())
                return;
            if (!allGrids && !ValidGrid(grid))
                return;
            ClearPathCache();
            int tag = NextFloodTag();
            for (int i = allGrids ? 0 : grid; i < (allGrids ? grids.Length : grid + 1); ++i)
            {
                Int3 p = ToGridPosition(point, i);
                if (p == Int3.None)
                    continue;
                PathNode[,] table = nodes[i];
                PathNode node = table[p.x, p.z];
                node.walkable = walkable;
                List<PathNode> rebuilt = new List<PathNode>(9);
                for (int z = System.Math.Max(p.z - 1, 0); z <= p.z + 1 && z < table.GetLength(1); ++z)
                {
                    for (int x = System.Math.Max(p.x - 1, 0); x <= p.x + 1 && x < table.GetLength(0); ++x)
                        rebuilt.Add(table[x, z]);
                }
                Reconnect(rebuilt);
                // Joined regions become one area; a split one is numbered again part by part.
                for (int z = System.Math.Max(p.z - 1, 0); z <= p.z + 1 && z < table.GetLength(1); ++z)
                {
                    for (int x = System.Math.Max(p.x - 1, 0); x <= p.x + 1 && x < table.GetLength(0); ++x)
                        FloodFillFrom(table[x, z], tag);
                }
            }
        }

        public void UpdateBounds(bool walkable, Bounds bounds, bool rescan)
        {
            UpdateBounds(walkable, bounds, rescan, false, -1);
        }

        public void UpdateBounds(bool walkable, Bounds bounds, bool rescan, bool allGrids)
        {
            UpdateBounds(walkable, bounds, rescan, allGrids, -1);
        }

        public void UpdateBounds(bool walkable, Bounds bounds, bool rescan, bool allGrids, int extraMask)
        {
            if (!CanUpdateLocally())
                return;
            Vector3 min = bounds.min;
            Vector3 size = bounds.max - bounds.min;
            Rect area = new Rect(min.x, min.z, size.x, size.z);
            Debug.Log("Pathfinding: updating the nodes under a box");
            bool found = false;
            if (allGrids)
            {
                for (int i = 0; i < grids.Length; ++i)
                {
                    if (ToGridPosition(bounds.center, i) == Int3.None)
                        continue;
                    found = true;
                    UpdateRect(walkable, area, i, rescan, extraMask);
                }
            }
            else
            {
                Int3 p = ToGridPosition(bounds.center);
                if (p != Int3.None)
                {
                    found = true;
                    UpdateRect(walkable, area, p.y, rescan, extraMask);
                }
            }
            if (!found)
                Debug.LogWarning("Pathfinding: the centre of the updated box lies on no grid; nothing changes");
        }

        public IEnumerator UpdateBoundsLater(bool walkable, Bounds bounds, bool rescan, float delay)
        {
            return UpdateBoundsLater(walkable, bounds, rescan, false, delay);
        }

        public IEnumerator UpdateBoundsLater(bool walkable, Bounds bounds, bool rescan, bool allGrids, float delay)
        {
            yield return new WaitForSeconds(delay);
            UpdateBounds(walkable, bounds, rescan, allGrids, -1);
        }

        public void UpdateRect(bool walkable, Rect area, int grid, bool rescan, int extraMask)
        {
            if (!CanUpdateLocally() || !ValidGrid(grid))
                return;
            NodeGrid g = grids[grid];
            float x = Mathf.Floor(ToGridXFloat(area.x, grid));
            float y = Mathf.Floor(ToGridZFloat(area.y, grid));
            float w = Mathf.Ceil(area.width / g.nodeSize);
            float h = Mathf.Ceil(area.height / g.nodeSize);
            if (rescan)
                RescanRect(new Rect(x, y, w, h), grid, extraMask);
            else
                SetWalkableInRect(walkable, new Rect(x, y, w, h), grid);
        }

        // The nodes whose centres lie inside a node rectangle: [x0, x1) x [z0, z1), on the table.
        void NodeRange(Rect r, int grid, out int x0, out int z0, out int x1, out int z1)
        {
            PathNode[,] table = nodes[grid];
            int width = table.GetLength(0), depth = table.GetLength(1);
            float x = Mathf.Clamp(r.x + 1f, 0f, width);
            float y = Mathf.Clamp(r.y + 1f, 0f, depth);
            x0 = (int)x;
            z0 = (int)y;
            x1 = System.Math.Min((int)(r.x + 1f + Mathf.Max(r.width, 0f)), width);
            z1 = System.Math.Min((int)(r.y + 1f + Mathf.Max(r.height, 0f)), depth);
        }

        public void SetWalkableInRect(bool walkable, Rect r, int grid)
        {
            if (!ValidGrid(grid))
                return;
            ClearPathCache();
            PathNode[,] table = nodes[grid];
            int width = table.GetLength(0), depth = table.GetLength(1);
            int x0, z0, x1, z1;
            NodeRange(r, grid, out x0, out z0, out x1, out z1);
            for (int z = z0; z < z1; ++z)
                for (int x = x0; x < x1; ++x)
                    table[x, z].walkable = walkable;
            // Made walkable: the block and its ring. Made unwalkable: the ring.
            bool blocked = false;
            List<PathNode> rebuilt = new List<PathNode>();
            for (int z = System.Math.Max(z0 - 1, 0); z <= z1 && z < depth; ++z)
            {
                for (int x = System.Math.Max(x0 - 1, 0); x <= x1 && x < width; ++x)
                {
                    bool inner = x >= x0 && x < x1 && z >= z0 && z < z1;
                    if (!walkable && inner)
                        continue;
                    if (table[x, z].walkable)
                        rebuilt.Add(table[x, z]);
                    else
                        blocked = true;
                }
            }
            Reconnect(rebuilt);
            // Every part the update touches is numbered again: a block made walkable may join
            // regions, or hold parts that reach each other only around a barrier such as a cliff.
            // A block made unwalkable splits no region while its ring holds together by itself.
            if (walkable || blocked || !HoldsTogether(rebuilt))
            {
                int tag = NextFloodTag();
                foreach (PathNode node in rebuilt)
                    FloodFillFrom(node, tag);
            }
        }

        // Whether the nodes reach each other over connections among themselves alone.
        static bool HoldsTogether(List<PathNode> group)
        {
            if (group.Count == 0)
                return true;
            HashSet<PathNode> members = new HashSet<PathNode>(group);
            HashSet<PathNode> reached = new HashSet<PathNode>();
            Stack<PathNode> open = new Stack<PathNode>();
            open.Push(group[0]);
            reached.Add(group[0]);
            while (open.Count > 0)
            {
                foreach (PathNode next in open.Pop().neighbours)
                {
                    if (members.Contains(next) && reached.Add(next))
                        open.Push(next);
                }
            }
            return reached.Count == members.Count;
        }

        public void RescanRect(Rect r, int grid, int extraMask)
        {
            if (!ValidGrid(grid))
                return;
            ClearPathCache();
            PathNode[,] table = nodes[grid];
            int width = table.GetLength(0), depth = table.GetLength(1);
            int x0, z0, x1, z1;
            NodeRange(r, grid, out x0, out z0, out x1, out z1);
            int m = Mathf.CeilToInt(rescanMargin);
            for (int z = System.Math.Max(z0 - m, 0); z < System.Math.Min(z1 + m, depth); ++z)
                for (int x = System.Math.Max(x0 - m, 0); x < System.Math.Min(x1 + m, width); ++x)
                    TestNode(table[x, z], grids[grid], extraMask);
            int zLow = System.Math.Max(z0 - m - 1, 0), zHigh = System.Math.Min(z1 + m, depth - 1);
            int xLow = System.Math.Max(x0 - m - 1, 0), xHigh = System.Math.Min(x1 + m, width - 1);
            List<PathNode> rebuilt = new List<PathNode>();
            for (int z = zLow; z <= zHigh; ++z)
                for (int x = xLow; x <= xHigh; ++x)
                    if (table[x, z].walkable)
                        rebuilt.Add(table[x, z]);
            Reconnect(rebuilt);
            int tag = NextFloodTag();
            for (int z = zLow; z <= zHigh; ++z)
                for (int x = xLow; x <= xHigh; ++x)
                    if (table[x, z].walkable)
                        FloodFillFrom(table[x, z], tag);
        }
    }
}
