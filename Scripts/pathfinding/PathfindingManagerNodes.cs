using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // Node test, neighbour connections and connected areas.
    public partial class PathfindingManager
    {
        static int s_FloodTag;
        // Degrees of slack in the walkable-slope test: the physics scene's contact normals are off
        // by up to about 0.05 degrees, and ground exactly at the limit must stay walkable.
        const float kSlopeTolerance = 0.1f;

        // A fresh flood tag: a counter, so that no flood ever meets the tag of an older one.
        public static int NextFloodTag()
        {
            return ++s_FloodTag;
        }

        // Sets the node's height and walkable flag from the physics scene.
        public void TestNode(PathNode node, NodeGrid grid, int extraMask)
        {
            bool decided = false;
            if (heightMode == 0)
            {
                node.position.y = grid.offset.y;
            }
            else if (heightMode == 2)
            {
                node.position.y = grid.offset.y;
                Vector3 point, normal;
                if (physics.Raycast(node.position + new Vector3(0f, grid.height, 0f), Vector3.down, grid.height + 0.001f, heightMask, out point, out normal))
                {
                    node.position.y = point.y;
                    if (slopeFromNormal && Vector3.Angle(Vector3.up, normal) > maxSlope + kSlopeTolerance)
                    {
                        node.walkable = false;
                        decided = true;
                    }
                }
                else
                {
                    node.walkable = false;
                    decided = true;
                }
            }
            if (decided)
                return;
            float radius = 0.5f * grid.nodeSize * grid.checkDiameter;
            switch (grid.collisionCheck)
            {
                case 0:
                    int[] layers = physics.OverlapSphereLayers(node.position, radius);
                    if (layers.Length == 0)
                    {
                        node.walkable = true;
                        break;
                    }
                    foreach (int layer in layers)
                    {
                        if (layer != grid.layer)
                            node.walkable = false;
                    }
                    break;
                case 1:
                    node.walkable = !physics.CheckSphere(node.position, radius, grid.collisionMask | extraMask);
                    break;
                case 2:
                    node.walkable = !physics.CheckCapsule(node.position, node.position + Vector3.up * grid.capsuleHeight, radius, grid.collisionMask);
                    break;
                case 3:
                    if (grid.rayDirection == 0)
                    {
                        Vector3 p, n;
                        node.walkable = !physics.Raycast(node.position, Vector3.up, grid.rayLength, grid.collisionMask, out p, out n);
                    }
                    else
                    {
                        Vector3 p, n;
                        node.walkable = !physics.Raycast(node.position + Vector3.up * grid.rayLength, Vector3.down, grid.rayLength - 0.001f,
                                                         grid.collisionMask, out p, out n);
                    }
                    break;
            }
        }

        // Rebuilds the node's neighbour list from the walkable flags and slopes around it, in the
        // order W, E, S, SW, SE, N, NW, NE.
        public void ConnectNode(PathNode node)
        {
            float limit = maxSlope / 90f;
            Int3 p = node.gridPosition;
            PathNode[,] table = nodes[p.y];
            int width = table.GetLength(0);
            int depth = table.GetLength(1);
            bool straight = connectionMode == 0 || connectionMode == 1;
            bool diagonal = connectionMode == 0;
            List<PathNode> found = new List<PathNode>(8);
            List<int> directions = new List<int>(8);
            int wn = 0, en = 0, ws = 0, es = 0;
            System.Func<int, bool> open = d =>
            {
                PathNode other = table[p.x + s_DirX[d], p.z + s_DirZ[d]];
                return other.walkable && node.slopes[d] < limit;
            };
            System.Action<int> accept = d =>
            {
                found.Add(table[p.x + s_DirX[d], p.z + s_DirZ[d]]);
                directions.Add(d);
            };
            if (p.x > 0 && straight && open(3))
            {
                accept(3);
                ++wn;
                ++ws;
            }
            if (p.x < width - 1 && straight && open(4))
            {
                accept(4);
                ++en;
                ++es;
            }
            if (p.z > 0)
            {
                if (straight && open(6))
                {
                    accept(6);
                    ++ws;
                    ++es;
                }
                if (p.x > 0 && (ws == 2 || !diagonalNeedsStraights) && diagonal && open(5))
                    accept(5);
                if (p.x < width - 1 && (es == 2 || !diagonalNeedsStraights) && diagonal && open(7))
                    accept(7);
            }
            if (p.z < depth - 1)
            {
                if (straight && open(1))
                {
                    accept(1);
                    ++wn;
                    ++en;
                }
                if (p.x > 0 && (wn == 2 || !diagonalNeedsStraights) && diagonal && open(0))
                    accept(0);
                if (p.x < width - 1 && (en == 2 || !diagonalNeedsStraights) && diagonal && open(2))
                    accept(2);
            }
            node.neighbours = found.ToArray();
            node.neighbourDirections = directions.ToArray();
            // Links of an earlier pass are gone with the old list; their entries go too.
            node.stepCosts = null;
            if (node.slopes.Length > 9)
                System.Array.Resize(ref node.slopes, 9);
        }

        // Numbers every connected region of walkable nodes 1, 2, ... in scan order.
        public void FloodFillAll()
        {
            areaCount = 0;
            int tag = NextFloodTag();
            List<Color> colours = new List<Color>();
            colours.Add(RandomColour());
            Queue<PathNode> queue = new Queue<PathNode>();
            for (int g = 0; g < nodes.Length; ++g)
            {
                PathNode[,] table = nodes[g];
                for (int z = 0; z < table.GetLength(1); ++z)
                {
                    for (int x = 0; x < table.GetLength(0); ++x)
                    {
                        PathNode seed = table[x, z];
                        if (!seed.walkable || seed.floodTag == tag || seed.neighbours == null || seed.neighbours.Length == 0)
                            continue;
                        int a = ++areaCount;
                        colours.Add(a <= presetAreaColors.Length ? presetAreaColors[a - 1] : RandomColour());
                        seed.floodTag = tag;
                        queue.Enqueue(seed);
                        Flood(queue, a, tag);
                    }
                }
            }
            areaColors = colours.ToArray();
            Debug.Log("Pathfinding: " + areaCount + " areas");
        }

        // Gives one new area to every node reachable from start; floods of one update may share a
        // tag so that each region is flooded once.
        public void FloodFillFrom(PathNode start, int tag)
        {
            if (start.floodTag == tag || !start.walkable)
                return;
            int a = ++areaCount;
            List<Color> colours = new List<Color>(areaColors ?? new Color[] { RandomColour() });
            colours.Add(RandomColour());
            areaColors = colours.ToArray();
            start.floodTag = tag;
            Queue<PathNode> queue = new Queue<PathNode>();
            queue.Enqueue(start);
            int processed = Flood(queue, a, tag);
            Debug.Log("Pathfinding: flooded " + processed + " nodes into area " + a);
        }

        static int Flood(Queue<PathNode> queue, int area, int tag)
        {
            int processed = 0;
            while (queue.Count > 0)
            {
                PathNode node = queue.Dequeue();
                ++processed;
                node.area = area;
                if (node.neighbours == null)
                    continue;
                foreach (PathNode other in node.neighbours)
                {
                    if (other.floodTag == tag)
                        continue;
                    other.floodTag = tag;
                    queue.Enqueue(other);
                }
            }
            return processed;
        }

        static Color RandomColour()
        {
            float r = Random.value;
            float g = Random.value;
            float b = Random.value;
            return new Color(r, g, b, 1f);
        }
    }
}
