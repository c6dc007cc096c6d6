using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // Markers that correct a generated graph: walkability before the connections are built,
    // extra links after.
    public partial class PathfindingManager
    {
        public void ApplyWalkabilityMarkers()
        {
            if (linkMarkers == null)
                return;
            foreach (LinkMarker marker in linkMarkers)
            {
                if (marker == null)
                    continue;
                Int3 p = ToGridPosition(marker.start);
                PathNode node = p == Int3.None ? null : GetNode(p);
                if (node == null)
                    continue;
                if (marker.kind == LinkKind.MakeUnwalkable)
                    node.walkable = false;
                else if (marker.kind == LinkKind.MakeWalkable)
                    node.walkable = true;
            }
        }

        public void ApplyLinkMarkers()
        {
            if (linkMarkers == null)
                return;
            foreach (LinkMarker marker in linkMarkers)
            {
                if (marker == null || marker.kind == LinkKind.MakeUnwalkable || marker.kind == LinkKind.MakeWalkable)
                    continue;
                Int3 pa = ToGridPosition(marker.start);
                Int3 pb = ToGridPosition(marker.end);
                if (pa == Int3.None || pb == Int3.None)
                    continue;
                PathNode a = GetNode(pa), b = GetNode(pb);
                if (a == null || b == null || !a.walkable || !b.walkable)
                    continue;
                // Whole world units, truncated.
                int cost = (int)Vector3.Distance(a.position, b.position);
                AppendLink(a, b, cost);
                if (!marker.oneWay)
                    AppendLink(b, a, cost);
            }
        }

        static void AppendLink(PathNode from, PathNode to, int cost)
        {
            int n = from.neighbours == null ? 0 : from.neighbours.Length;
            List<PathNode> neighbours = new List<PathNode>(n + 1);
            List<int> directions = new List<int>(n + 1);
            if (from.neighbours != null)
                neighbours.AddRange(from.neighbours);
            if (from.neighbourDirections != null)
                directions.AddRange(from.neighbourDirections);
            // A single-row node's own (possibly empty) cost list; a grid node has none and starts from
            // the direction table.
            List<int> costs = new List<int>(from.stepCosts ?? directionCosts);
            List<float> slopes = new List<float>(from.slopes ?? new float[0]);
            directions.Add(n);
            slopes.Add(0f);
            costs.Add(cost);
            neighbours.Add(to);
            from.neighbours = neighbours.ToArray();
            from.neighbourDirections = directions.ToArray();
            from.stepCosts = costs.ToArray();
            from.slopes = slopes.ToArray();
        }
    }
}
