using VemtaEngine;

namespace AstarClasses
{
    // Single grids whose walkability comes from an image or from a script's array of flags instead
    // of physics tests. Nodes lie on the grid plane, so every slope is 0.
    public partial class PathfindingManager
    {
        // One node per pixel: dark pixels are blocked, red adds a cost penalty.
        public void ScanTexture()
        {
            if (walkabilityTexture == null)
            {
                Debug.LogError("Pathfinding: the texture graph has no walkability texture; the graph is kept");
                return;
            }
            if (!TextureGridUsable())
                return;
            Color[] pixels;
            try
            {
                pixels = walkabilityTexture.GetPixels(0);
            }
            catch (System.Exception e)
            {
                Debug.LogError("Pathfinding: the walkability texture \"" + walkabilityTexture.name + "\" cannot be read (" + e.Message +
                               "); the graph is kept");
                return;
            }
            int width = walkabilityTexture.width, depth = walkabilityTexture.height;
            if (pixels == null || width < 1 || depth < 1 || pixels.Length != width * depth)
            {
                Debug.LogError("Pathfinding: the walkability texture \"" + walkabilityTexture.name + "\" gives no pixels; the graph is kept");
                return;
            }
            BuildFlatGrid(width, depth, (node, i) =>
            {
                Color c = pixels[i];
                node.walkable = !(Grayscale(c) <= grayscaleThreshold);
                node.penalty = (int)(c.r * penaltyScale);
            });
        }

        static float Grayscale(Color c)
        {
            return (float)(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
        }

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
            if (!TextureGridUsable())
                return;
            if (!scanOnStart)
                Debug.LogWarning("Pathfinding: building from a walkability array while scanOnStart is off");
            BuildFlatGrid(width, depth, (node, i) => node.walkable = walkable[i]);
            // The open list must fit the new graph (it grows on demand, but starts at its size).
            if (openList == null || openList.items.Length < totalNodeCount)
                MakeOpenList();
        }

        bool TextureGridUsable()
        {
            if (textureGrid != null && textureGrid.nodeSize > 0f && !float.IsInfinity(textureGrid.nodeSize))
                return true;
            Debug.LogError("Pathfinding: the texture grid's node size must be finite and positive; the graph is kept");
            return false;
        }

        // Replaces the graph by the texture grid at that size; fill sets each node's flags from its
        // row-by-row index.
        void BuildFlatGrid(int width, int depth, System.Action<PathNode, int> fill)
        {
            active = this;
            ClearPathCache();
            NodeGrid grid = textureGrid;
            grids = new NodeGrid[] { grid };
            grid.width = width;
            grid.depth = depth;
            grid.CoverNodeCells();
            PathNode[,] table = new PathNode[width, depth];
            nodes = new PathNode[][,] { table };
            m_FreeStandingNodes = false;
            totalNodeCount = width * depth;
            for (int z = 0; z < depth; ++z)
            {
                for (int x = 0; x < width; ++x)
                {
                    PathNode node = new PathNode();
                    node.gridPosition = new Int3(x, 0, z);
                    node.position = new Vector3(x * grid.nodeSize, 0f, z * grid.nodeSize) + grid.offset;
                    fill(node, z * width + x);
                    table[x, z] = node;
                }
            }
            ApplyWalkabilityMarkers();
            ForEachNode(0, ConnectNode);
            ApplyLinkMarkers();
            FloodFillAll();
        }
    }
}
