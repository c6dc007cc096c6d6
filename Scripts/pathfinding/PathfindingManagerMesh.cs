using VemtaEngine;

namespace AstarClasses
{
    // Navigation-mesh graphs: a node on every edge two triangles share (edge placement) or at
    // every triangle's centroid (centre placement).
    public partial class PathfindingManager
    {
        public void ScanNavigationMesh()
        {
            if (meshNodeMode == 0)
                BuildEdgeMidpointGraph();
            else
                BuildTriangleCentreGraph();
        }

        public void BuildEdgeMidpointGraph()
        {
            Vector3[] v;
            int[] t;
            if (!PlacedMesh(4, out v, out t))
                return;
            int m = t.Length / 3 * 3;
            Vector3[] midpoints = new Vector3[m];
            for (int i = 0; i < m; i += 3)
            {
                Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
                midpoints[i] = (a + b) * 0.5f;
                midpoints[i + 1] = (a + c) * 0.5f;
                midpoints[i + 2] = (b + c) * 0.5f;
            }
            // Each midpoint pairs with the first equal one after it; a border edge has none and
            // makes no node.
            bool[] taken = new bool[m];
            int[] first = new int[m];
            int[] second = new int[m];
            Vector3[] positions = new Vector3[m];
            int k = 0;
            for (int i = 0; i < m; ++i)
            {
                if (taken[i])
                    continue;
                for (int j = i + 1; j < m; ++j)
                {
                    if (!taken[j] && midpoints[j] == midpoints[i])
                    {
                        taken[j] = true;
                        first[k] = i / 3;
                        second[k] = j / 3;
                        positions[k] = midpoints[i];
                        ++k;
                        break;
                    }
                }
            }
            if (k == 0)
            {
                Debug.LogError("Pathfinding: " + MeshName() + " has no edge that two triangles share; the graph is kept");
                return;
            }
            System.Array.Resize(ref positions, k);
            PathNode[] row = PublishMeshRow(positions);
            BuildMeshConnections(row, (i, j) => first[j] == first[i] || first[j] == second[i] || second[j] == first[i] || second[j] == second[i]);
        }

        public void BuildTriangleCentreGraph()
        {
            Vector3[] v;
            int[] t;
            if (!PlacedMesh(3, out v, out t))
                return;
            int n = t.Length / 3;
            if (n == 0)
            {
                Debug.LogError("Pathfinding: " + MeshName() + " has no whole triangle; the graph is kept");
                return;
            }
            Vector3[] centres = new Vector3[n];
            for (int i = 0; i < n; ++i)
                centres[i] = (v[t[3 * i]] + v[t[3 * i + 1]] + v[t[3 * i + 2]]) / 3f;
            PathNode[] row = PublishMeshRow(centres);
            // Triangles are adjacent when at least two corners coincide: one shared corner is not
            // an edge.
            BuildMeshConnections(row, (i, j) =>
            {
                int shared = 0;
                for (int a = 0; a < 3; ++a)
                {
                    for (int b = 0; b < 3; ++b)
                    {
                        if (v[t[3 * i + a]] == v[t[3 * j + b]])
                            ++shared;
                    }
                }
                return shared >= 2;
            });
        }

        string MeshName()
        {
            return "the navigation mesh \"" + navMesh.name + "\"";
        }

        // The mesh's vertices placed in the world and its triangle indices, or false (with the
        // error logged) when no graph can be built from them.
        bool PlacedMesh(int minimumVertices, out Vector3[] v, out int[] t)
        {
            v = null;
            t = null;
            if (navMesh == null)
            {
                Debug.LogError("Pathfinding: the mesh graph has no navMesh; the graph is kept");
                return false;
            }
            v = navMesh.vertices;
            t = navMesh.triangles;
            BuildMeshMatrix(meshGrid);
            if (v == null || v.Length < minimumVertices)
            {
                Debug.LogError("Pathfinding: " + MeshName() + " has " + (v == null ? 0 : v.Length) + " vertices; this placement needs at least " +
                               minimumVertices + "; the graph is kept");
                return false;
            }
            if (t == null)
                t = new int[0];
            for (int i = 0; i < t.Length / 3 * 3; ++i)
            {
                if (t[i] < 0 || t[i] >= v.Length)
                {
                    Debug.LogError("Pathfinding: " + MeshName() + " names vertex " + t[i] + " in triangle " + i / 3 + " but has " + v.Length +
                                   " vertices; the graph is kept");
                    return false;
                }
            }
            for (int i = 0; i < v.Length; ++i)
            {
                Vector3 placed = meshMatrix.TransformPoint(v[i]);
                if (!IsFinite(placed))
                {
                    Debug.LogError("Pathfinding: vertex " + i + " of " + MeshName() + " is placed at " + placed + ", which is not finite; the graph is kept");
                    return false;
                }
                v[i] = placed;
            }
            return true;
        }

        PathNode[] PublishMeshRow(Vector3[] positions)
        {
            NodeGrid g = meshGrid;
            Bounds box = GrownBounds(new Bounds(positions[0], Vector3.zero), positions, pointBoundsGrowth);
            PathNode[] row = PublishRow(g, positions);
            g.width = positions.Length;
            g.depth = 1;
            Vector3 size = box.size;
            g.widthExtent = size.x / g.nodeSize;
            g.depthExtent = size.z / g.nodeSize;
            g.heightExtent = size.y;
            g.globalOffset = box.min - g.offset;
            g.dirty = false;
            return row;
        }

        void BuildMeshConnections(PathNode[] row, System.Func<int, int, bool> adjacent)
        {
            ApplyWalkabilityMarkers();
            Connections found = new Connections();
            for (int i = 0; i < row.Length; ++i)
            {
                PathNode a = row[i];
                if (!a.walkable)
                    continue;
                for (int j = 0; j < row.Length; ++j)
                {
                    PathNode b = row[j];
                    if (j == i || !adjacent(i, j) || !b.walkable)
                        continue;
                    found.Add(b, Mathf.RoundToInt(Vector3.Distance(a.position, b.position) * 100f), StepSlope(a.position, b.position));
                }
                found.StoreIn(a);
            }
            ApplyLinkMarkers();
            FloodFillAll();
        }
    }
}
