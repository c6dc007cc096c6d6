using VemtaEngine;

namespace AstarClasses
{
    // One rectangular grid of width x depth nodes and the settings its scan uses.
    public class NodeGrid
    {
        public string name = "Grid";
        public bool showInGizmos = true;
        public bool dirty;
        float m_Height = 10f;
        int m_Width = 10;
        int m_Depth = 10;
        public Vector3 offset;
        public Vector3 globalOffset;
        public float nodeSize = 10f;
        public float widthExtent = 100f;
        public float depthExtent = 100f;
        public float heightExtent = 50f;
        public int layer;
        public int collisionMask = -1;
        public int collisionCheck = 2;
        public int rayDirection = 1;
        public float rayLength = 1000f;
        public float capsuleHeight = 20f;
        public float checkDiameter = 1f;

        public NodeGrid(float gridHeight)
        {
            height = gridHeight;
            width = 100;
            depth = 100;
        }

        public NodeGrid()
        {
            height = 10f;
            width = 15;
            depth = 15;
            nodeSize = 1f;
        }

        public NodeGrid(NodeGrid other)
        {
            height = other.height;
            width = other.width;
            depth = other.depth;
            offset = other.offset;
            nodeSize = other.nodeSize;
        }

        public float height
        {
            get { return m_Height; }
            set { m_Height = value; heightExtent = value; }
        }

        public int width
        {
            get { return m_Width; }
            set { m_Width = value; widthExtent = value; }
        }

        public int depth
        {
            get { return m_Depth; }
            set { m_Depth = value; depthExtent = value; }
        }

        public Vector3 WorldOrigin()
        {
            return offset + globalOffset;
        }

        // Inclusive at the origin, exclusive at the far sides; NaN compares false and so is outside.
        public bool Contains(Vector3 p)
        {
            Vector3 o = WorldOrigin();
            return p.x >= o.x && p.z >= o.z && p.x < o.x + widthExtent * nodeSize && p.z < o.z + depthExtent * nodeSize &&
                   p.y >= o.y && p.y < o.y + heightExtent;
        }

        // The same box closed on every side, with a little slack for the rounding of extents made
        // from a box's size: graphs of free-standing nodes have nodes on the box's faces (all of
        // them, when the nodes lie level), and each must be found by its own position.
        public bool ContainsClosed(Vector3 p)
        {
            Vector3 o = WorldOrigin();
            Vector3 far = new Vector3(o.x + widthExtent * nodeSize, o.y + heightExtent, o.z + depthExtent * nodeSize);
            return Within(p.x, o.x, far.x) && Within(p.y, o.y, far.y) && Within(p.z, o.z, far.z);
        }

        static bool Within(float v, float low, float high)
        {
            return v >= low - Slack(low) && v <= high + Slack(high);
        }

        static float Slack(float bound)
        {
            return 1e-4f + 1e-6f * System.Math.Abs(bound);
        }

        // After a scan the box covers every node's cell: half a node out from the first and last
        // node centres, so that every node can be found by its own position.
        internal void CoverNodeCells()
        {
            widthExtent = width;
            depthExtent = depth;
            globalOffset = new Vector3(-0.5f * nodeSize, 0f, -0.5f * nodeSize);
        }

        public bool Contains(int x, int y, int z)
        {
            return Contains(new Vector3(x, y, z));
        }

        static bool IsFinite(float v)
        {
            return !float.IsNaN(v) && !float.IsInfinity(v);
        }

        public void ResetGlobalOffset()
        {
            globalOffset = Vector3.zero;
        }

        // Settings a graph can be built from: at least one node, a finite positive node size, a
        // finite offset and height.
        internal string Problem()
        {
            if (!IsFinite(offset.x) || !IsFinite(offset.y) || !IsFinite(offset.z))
                return "grid \"" + name + "\" has the offset " + offset + ", which is not finite";
            if (!IsFinite(height))
                return "grid \"" + name + "\" has the height " + height + ", which is not finite";
            if (width < 1 || depth < 1)
                return "grid \"" + name + "\" has width " + width + " and depth " + depth + "; both must be at least 1";
            if (!(nodeSize > 0f) || float.IsInfinity(nodeSize))
                return "grid \"" + name + "\" has node size " + nodeSize + "; it must be finite and positive";
            return null;
        }
    }
}
