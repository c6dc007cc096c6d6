using System.Collections;
using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // Point graphs: waypoints connected wherever a character could walk straight between them.
    public partial class PathfindingManager
    {
        public void BuildPointGraph(Vector3[] positions)
        {
            BuildPointGraph(positions, "the point list");
        }

        void BuildPointGraph(Vector3[] positions, string source)
        {
            if (positions == null)
            {
                Debug.LogError("Pathfinding: " + source + " is missing; the graph is kept");
                return;
            }
            int bad = FirstNotFinite(positions);
            if (bad >= 0)
            {
                Debug.LogError("Pathfinding: point " + bad + " of " + source + " is not finite (" + positions[bad] + "); the graph is kept");
                return;
            }
            int n = positions.Length;
            // Unlike the other single-row graphs the box always holds the origin.
            Bounds box = GrownBounds(new Bounds(Vector3.zero, Vector3.zero), positions, pointBoundsGrowth);
            NodeGrid grid = new NodeGrid(20f);
            grid.width = n;
            grid.depth = 1;
            Vector3 size = box.size;
            grid.widthExtent = Mathf.CeilToInt(size.x);
            grid.depthExtent = Mathf.CeilToInt(size.z);
            grid.heightExtent = Mathf.CeilToInt(size.y);
            grid.nodeSize = 1f;
            grid.offset = box.min;
            PathNode[] row = PublishRow(grid, positions);
            Debug.Log("Pathfinding: a point graph of " + totalNodeCount + " nodes from " + source);
            ApplyWalkabilityMarkers();
            float maxDistanceSquared = pointMaxDistance * pointMaxDistance;
            Connections found = new Connections();
            foreach (PathNode a in row)
            {
                if (!a.walkable)
                    continue;
                foreach (PathNode b in row)
                {
                    if (b.position == a.position || Mathf.Abs(a.position.y - b.position.y) > pointMaxClimb || !b.walkable || b == a)
                        continue;
                    RaycastHit hit;
                    if (Physics.CastSegment(a.position, b.position, out hit, pointLinecastMask) ||
                        Physics.CastSegment(b.position, a.position, out hit, pointLinecastMask))
                        continue;
                    float distanceSquared = (b.position - a.position).sqrMagnitude;
                    if (!(distanceSquared <= maxDistanceSquared))
                        continue;
                    found.Add(b, Mathf.RoundToInt(Vector3.Distance(a.position, b.position) * 100f), 0f);
                }
                found.StoreIn(a);
            }
            ApplyLinkMarkers();
            FloodFillAll();
        }

        // The points kind: the world positions of pointRoot's direct children are the waypoints.
        public void BuildGraphFromChildren()
        {
            if (pointRoot == null)
            {
                Debug.LogError("Pathfinding: the points graph has no pointRoot; the graph is kept");
                return;
            }
            Transform[] children = GetChildTransforms(pointRoot);
            Vector3[] positions = new Vector3[children.Length];
            for (int i = 0; i < children.Length; ++i)
                positions[i] = children[i].position;
            BuildPointGraph(positions, "the children of \"" + pointRoot.name + "\"");
        }

        public static Transform[] GetChildTransforms(Transform root)
        {
            Transform[] children = new Transform[root.childCount];
            IEnumerator e = root.GetEnumerator();
            try
            {
                for (int i = 0; i < children.Length && e.MoveNext(); ++i)
                    children[i] = (Transform)e.Current;
            }
            finally
            {
                System.IDisposable disposable = e as System.IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return children;
        }

        // The collider-corner kind: every tagged solid collider's box corners in the horizontal
        // plane, pushed out by cornerMargin; a corner two boxes share is dropped altogether.
        public void ScanColliderCorners()
        {
            List<Vector3> corners = new List<Vector3>();
            float m = cornerMargin;
            foreach (Object found in Object.FindObjectsOfType(typeof(Collider)))
            {
                Collider collider = found as Collider;
                if (collider == null || collider.isTrigger || collider.gameObject.tag != colliderTag)
                    continue;
                Bounds b = collider.bounds;
                Vector3 c = b.center, e = b.extents;
                corners.Add(c + new Vector3(e.x + m, 0f, e.z + m));
                corners.Add(c + new Vector3(-e.x - m, 0f, -e.z - m));
                corners.Add(c + new Vector3(e.x + m, 0f, -e.z - m));
                corners.Add(c + new Vector3(-e.x - m, 0f, e.z + m));
            }
            List<Vector3> kept = new List<Vector3>(corners.Count);
            for (int i = 0; i < corners.Count; ++i)
            {
                bool shared = false;
                for (int j = 0; j < corners.Count && !shared; ++j)
                    shared = j != i && corners[j] == corners[i];
                if (!shared)
                    kept.Add(corners[i]);
            }
            BuildPointGraph(kept.ToArray(), "the corners of the colliders tagged \"" + colliderTag + "\"");
        }
    }
}
