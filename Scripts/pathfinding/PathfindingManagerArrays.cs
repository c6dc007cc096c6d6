using VemtaEngine;

namespace AstarClasses
{
    // Grids whose walkability comes from a script's array of flags instead of physics tests.
    public partial class PathfindingManager
    {
        // The flag of node (x, z) is walkable[z * width + x].
        public void ScanWalkabilityArray(bool[] walkable, int width, int depth)
        {
            if (walkable == null || width < 1 || depth < 1 || (long)width * depth != walkable.Length)
            {
                Debug.LogError("Pathfinding: a walkability array of " + (walkable == null ? "null" : walkable.Length + " entries") +
                               " does not fit a " + width + " x " + depth + " grid; the graph is kept");
                return;
            }
            if (graphKind != GraphKind.Texture)
            {
                Debug.LogError("Pathfinding: walkability arrays need graph kind Texture, not " + graphKind + "; the graph is kept");
                return;
            }
            if (textureGrid == null || !(textureGrid.nodeSize > 0f) || float.IsInfinity(textureGrid.nodeSize))
            {
                Debug.LogError("Pathfinding: the texture grid's node size must be finite and positive; the graph is kept");
                return;
            }
            if (!scanOnStart)
                Debug.LogWarning("Pathfinding: building from a walkability array while scanOnStart is off");
            active = this;
            ClearPathCache();
            NodeGrid grid = textureGrid;
            grids = new NodeGrid[] { grid };
            grid.width = width;
            grid.depth = depth;
            grid.widthExtent = width - 1;
            grid.depthExtent = depth - 1;
            PathNode[,] table = new PathNode[width, depth];
            nodes = new PathNode[][,] { table };
            totalNodeCount = width * depth;
            for (int z = 0; z < depth; ++z)
            {
                for (int x = 0; x < width; ++x)
                {
                    PathNode node = new PathNode();
                    node.gridPosition = new Int3(x, 0, z);
                    node.position = new Vector3(x * grid.nodeSize, 0f, z * grid.nodeSize) + grid.offset;
                    node.walkable = walkable[z * width + x];
                    table[x, z] = node;
                }
            }
            ForEachNode(0, ConnectNode);
            FloodFillAll();
            // The open list must fit the new graph (it grows on demand, but starts at its size).
            if (openList == null || openList.items.Length < totalNodeCount)
                MakeOpenList();
        }
    }
}
