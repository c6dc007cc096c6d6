using VemtaEngine;

namespace AstarClasses
{
    // A node handed to the description loaders: its position and the descriptions it connects to,
    // with optional per-connection costs and slopes. The loaders write gridPosition.
    public class NodeDescription
    {
        public float[] slopes;
        public NodeDescription[] neighbours;
        public int[] costs;
        public Vector3 position;
        public Int3 gridPosition;

        public NodeDescription()
        {
        }

        public NodeDescription(Vector3 position)
        {
            this.position = position;
        }

        public NodeDescription(Vector3 position, float[] slopes, NodeDescription[] neighbours, int[] costs)
        {
            this.position = position;
            this.slopes = slopes;
            this.neighbours = neighbours;
            this.costs = costs;
            int named = neighbours == null ? 0 : neighbours.Length;
            if (costs != null && costs.Length != named)
                Debug.LogError("Pathfinding: a node description has " + named + " neighbours but " + costs.Length + " costs");
        }
    }
}
