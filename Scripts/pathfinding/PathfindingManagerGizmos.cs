using VemtaEngine;

namespace AstarClasses
{
    // Debug drawing of the grids, nodes, navigation mesh and link markers, and node counts.
    public partial class PathfindingManager
    {
        void OnDrawGizmos()
        {
            DrawGizmos();
        }

        public void DrawGizmos()
        {
            active = this;
            if (grids == null)
                return;
            for (int i = 0; i < grids.Length; ++i)
            {
                NodeGrid g = grids[i];
                if (g == null)
                    continue;
                if (showGridBounds)
                    DrawGridBox(g);
                if (nodes == null || !showNodes || !g.showInGizmos || i >= nodes.Length || nodes[i] == null)
                    continue;
                PathNode[,] table = nodes[i];
                for (int x = 0; x < table.GetLength(0); ++x)
                {
                    for (int z = 0; z < table.GetLength(1); ++z)
                    {
                        if (table[x, z] != null)
                            DrawNode(table[x, z], g);
                    }
                }
                if (graphKind == GraphKind.Mesh && navMesh != null)
                    DrawNavMesh();
            }
            if (nodes != null && showLinks && linkMarkers != null)
            {
                for (int i = 0; i < linkMarkers.Length && grids.Length > 0; ++i)
                {
                    if (linkMarkers[i] != null)
                        DrawLinkMarker(linkMarkers[i]);
                }
            }
        }

        static void DrawGridBox(NodeGrid g)
        {
            float w = g.widthExtent * g.nodeSize, d = g.depthExtent * g.nodeSize, h = g.heightExtent;
            Vector3 o = g.WorldOrigin();
            Gizmos.color = Color.white;
            Vector3[] c = new Vector3[8];
            for (int k = 0; k < 8; ++k)
                c[k] = o + new Vector3((k & 1) != 0 ? w : 0f, (k & 2) != 0 ? h : 0f, (k & 4) != 0 ? d : 0f);
            // Corners differing in exactly one bit are the ends of an edge.
            for (int a = 0; a < 8; ++a)
            {
                for (int bit = 1; bit < 8; bit <<= 1)
                {
                    if ((a & bit) == 0)
                        Gizmos.DrawLine(c[a], c[a | bit]);
                }
            }
        }

        void DrawNode(PathNode n, NodeGrid g)
        {
            if (!showUnwalkable && !n.walkable)
                return;
            if (onlyDebugPath && n.visitPath != debugPath)
                return;
            switch (nodeDebugColor)
            {
                case NodeDebugColor.Area:
                    if (areaColors != null && n.area >= 0 && n.area < areaColors.Length)
                    {
                        Color area = areaColors[n.area];
                        area.a = 0.3f;
                        Gizmos.color = area;
                    }
                    break;
                case NodeDebugColor.Slope:
                    float steepest = 0f;
                    foreach (float s in n.slopes)
                        steepest = Mathf.Max(steepest, s);
                    Gizmos.color = Color.Lerp(Color.green, Color.red, steepest);
                    break;
                case NodeDebugColor.Heuristic:
                    if (n.visitPath != null)
                        Gizmos.color = Color.Lerp(Color.green, Color.red, n.Heuristic() / debugCostScale);
                    break;
                case NodeDebugColor.CostFromStart:
                    Gizmos.color = Color.Lerp(Color.green, Color.red, n.CostFromStart() / debugCostScale);
                    break;
                case NodeDebugColor.TotalCost:
                    if (n.visitPath != null)
                        Gizmos.color = Color.Lerp(Color.green, Color.red, n.TotalCost() / debugCostScale);
                    break;
            }
            if (!n.walkable)
            {
                Gizmos.color = new Color(1f, 0f, 0f, 0.5f);
                float side = 0.3f * g.nodeSize;
                Gizmos.DrawCube(n.position, new Vector3(side, side, side));
            }
            else if (n.parent != null && showParents)
            {
                Gizmos.DrawLine(n.position, n.parent.position);
            }
            else if (n.neighbours != null)
            {
                foreach (PathNode other in n.neighbours)
                    Gizmos.DrawLine(n.position, other.position);
            }
        }

        void DrawNavMesh()
        {
            Gizmos.color = new Color(0.5f, 0.5f, 0.5f, 0.7f);
            Vector3[] v = navMesh.vertices;
            int[] t = navMesh.triangles;
            for (int i = 0; i + 2 < t.Length; i += 3)
            {
                if (t[i] < 0 || t[i] >= v.Length || t[i + 1] < 0 || t[i + 1] >= v.Length || t[i + 2] < 0 || t[i + 2] >= v.Length)
                    continue;
                Vector3 a = meshMatrix.TransformPoint(v[t[i]]);
                Vector3 b = meshMatrix.TransformPoint(v[t[i + 1]]);
                Vector3 c = meshMatrix.TransformPoint(v[t[i + 2]]);
                Gizmos.DrawLine(a, b);
                Gizmos.DrawLine(a, c);
                Gizmos.DrawLine(b, c);
            }
        }

        // The node at a marker point, or null when the point is on no grid or its grid is dirty.
        PathNode MarkerNode(Vector3 point)
        {
            Int3 p = ToGridPosition(point);
            if (p == Int3.None || p.y < 0 || p.y >= grids.Length || grids[p.y].dirty)
                return null;
            return GetNode(p);
        }

        void DrawLinkMarker(LinkMarker marker)
        {
            Gizmos.color = Color.green;
            PathNode a = MarkerNode(marker.start);
            PathNode b = MarkerNode(marker.end);
            if (a == null || b == null)
                Gizmos.color = Color.red;
            switch (marker.kind)
            {
                case LinkKind.Connect:
                    Gizmos.DrawLine(a != null ? a.position : marker.start, b != null ? b.position : marker.end);
                    break;
                case LinkKind.MakeUnwalkable:
                case LinkKind.MakeWalkable:
                    bool unwalkable = marker.kind == LinkKind.MakeUnwalkable;
                    if (a != null)
                    {
                        Gizmos.color = unwalkable ? new Color(1f, 0f, 0f, 0.6f) : new Color(0f, 1f, 0f, 0.6f);
                        Gizmos.DrawSphere(a.position, 0.4f * grids[a.gridPosition.y].nodeSize);
                    }
                    else
                    {
                        Gizmos.color = new Color(1f, 0.5f, 0.5f, 0.6f);
                        Gizmos.DrawSphere(marker.start, 0.4f * grids[0].nodeSize);
                    }
                    break;
            }
        }

        public int CountWalkableNodes()
        {
            return CountNodes(true);
        }

        public int CountUnwalkableNodes()
        {
            return CountNodes(false);
        }

        int CountNodes(bool walkable)
        {
            int count = 0;
            if (grids == null || nodes == null)
                return 0;
            for (int i = 0; i < grids.Length && i < nodes.Length; ++i)
            {
                if (nodes[i] == null)
                    continue;
                foreach (PathNode n in nodes[i])
                {
                    if (n != null && n.walkable == walkable)
                        ++count;
                }
            }
            return count;
        }
    }
}
