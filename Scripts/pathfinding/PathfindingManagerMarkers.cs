using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // Corrections of a generated graph by the link markers: forced walkability, and connections the
    // generator did not make. Every graph builder runs both passes.
    public partial class PathfindingManager
    {
        // Before any neighbour list is built: a node made unwalkable gets no connections.
        public void ApplyWalkabilityMarkers()
        {
            if (linkMarkers == null)
                return;
            foreach (LinkMarker marker in linkMarkers)
            {
                if (marker == null)
                    continue;
                PathNode node = NodeAt(marker.start);
                if (node == null)
                    continue;
                if (marker.kind == LinkKind.MakeUnwalkable)
                    node.walkable = false;
                else if (marker.kind == LinkKind.MakeWalkable)
                    node.walkable = true;
            }
        }

        // After the neighbour lists are complete and before the areas are numbered.
        public void ApplyLinkMarkers()
        {
            ApplyLinkMarkers(null);
        }

        // Adds the links leaving the given nodes only (null: every node), for nodes whose neighbour
        // lists were just rebuilt, so that links to untouched nodes are not doubled.
        internal void ApplyLinkMarkers(HashSet<PathNode> rebuilt)
        {
            if (linkMarkers == null || linkMarkers.Length == 0)
                return;
            foreach (LinkMarker marker in linkMarkers)
            {
                if (marker == null || marker.kind == LinkKind.MakeUnwalkable || marker.kind == LinkKind.MakeWalkable)
                    continue;
                PathNode a = NodeAt(marker.start);
                if (a == null)
                    continue;
                PathNode b = NodeAt(marker.end);
                if (b == null || !a.walkable || !b.walkable)
                    continue;
                int cost = (int)Vector3.Distance(a.position, b.position);
                if (rebuilt == null || rebuilt.Contains(a))
                    AppendConnection(a, b, cost, marker.kind == LinkKind.Connect);
                if (!marker.oneWay && (rebuilt == null || rebuilt.Contains(b)))
                    AppendConnection(b, a, cost, true);
            }
        }

        static PathNode NodeAt(Vector3 point)
        {
            Int3 p = ToGridPosition(point);
            return p == Int3.None ? null : GetNode(p);
        }

        // The link's direction entry is the index at which its own step cost and slope are stored:
        // past the nine direction entries of a grid node, past the earlier connections of a node
        // with one entry per connection.
        static void AppendConnection(PathNode node, PathNode other, int cost, bool append)
        {
            List<PathNode> neighbours = new List<PathNode>(node.neighbours ?? new PathNode[0]);
            List<int> directions = new List<int>(node.neighbourDirections ?? new int[0]);
            List<float> slopes = new List<float>(node.slopes ?? new float[0]);
            bool ownCosts = node.stepCosts != null && node.stepCosts.Length > 0;
            List<int> costs = new List<int>(ownCosts ? node.stepCosts : directionCosts);
            if (append)
            {
                int index = System.Math.Max(costs.Count, slopes.Count);
                while (costs.Count < index)
                    costs.Add(0);
                while (slopes.Count < index)
                    slopes.Add(0f);
                directions.Add(index);
                slopes.Add(0f);
                costs.Add(cost);
                neighbours.Add(other);
            }
            node.neighbours = neighbours.ToArray();
            node.neighbourDirections = directions.ToArray();
            node.slopes = slopes.ToArray();
            node.stepCosts = costs.ToArray();
        }

        // Local updates rebuild neighbour lists, which drops the links of the rebuilt nodes; this
        // connects the nodes and adds their links again.
        internal void Reconnect(List<PathNode> rebuilt)
        {
            foreach (PathNode node in rebuilt)
                ConnectNode(node);
            if (linkMarkers != null && linkMarkers.Length > 0)
                ApplyLinkMarkers(new HashSet<PathNode>(rebuilt));
        }
    }
}
