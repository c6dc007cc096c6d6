using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // Graphs handed over as node descriptions: one single-row grid per set. Every set is checked
    // before anything is built, and the graph is built aside and published at once, so a refused
    // call leaves the previous graph whole.
    public partial class PathfindingManager
    {
        public void LoadNodeDescriptions(NodeDescription[] set)
        {
            LoadNodeDescriptionSets(new NodeDescription[][] { set });
        }

        public void LoadNodeDescriptionsDirect(NodeDescription[] set)
        {
            if (set == null || set.Length == 0)
            {
                Debug.LogError("Pathfinding: the node description set is empty; the graph is kept");
                return;
            }
            LoadNodeDescriptionSets(new NodeDescription[][] { set });
        }

        public void LoadNodeDescriptionSets(NodeDescription[][] sets)
        {
            if (sets == null || sets.Length == 0)
            {
                Debug.LogError("Pathfinding: there are no node description sets; the graph is now empty");
                PublishDescribedGraph(new NodeGrid[0], new PathNode[0][,]);
                return;
            }
            Dictionary<NodeDescription, PathNode> built = new Dictionary<NodeDescription, PathNode>();
            string problem = DescriptionProblem(sets, built);
            if (problem != null)
            {
                Debug.LogError("Pathfinding: " + problem + "; the node descriptions are refused and the graph is kept");
                return;
            }
            NodeGrid[] newGrids = new NodeGrid[sets.Length];
            PathNode[][,] tables = new PathNode[sets.Length][,];
            for (int i = 0; i < sets.Length; ++i)
            {
                NodeDescription[] set = sets[i];
                NodeGrid grid = new NodeGrid();
                grid.width = set.Length;
                grid.depth = 1;
                newGrids[i] = grid;
                tables[i] = new PathNode[set.Length, 1];
                for (int j = 0; j < set.Length; ++j)
                {
                    PathNode node = new PathNode();
                    node.gridPosition = new Int3(j, i, 0);
                    node.position = set[j].position;
                    tables[i][j, 0] = node;
                    built[set[j]] = node;
                }
            }
            for (int i = 0; i < sets.Length; ++i)
            {
                NodeDescription[] set = sets[i];
                for (int j = 0; j < set.Length; ++j)
                    ConnectDescribed(set[j], tables[i][j, 0], built);
                Vector3[] positions = new Vector3[set.Length];
                for (int j = 0; j < set.Length; ++j)
                    positions[j] = set[j].position;
                Bounds box = GrownBounds(new Bounds(positions[0], Vector3.zero), positions, pointBoundsGrowth);
                Vector3 size = box.size;
                newGrids[i].widthExtent = size.x;
                newGrids[i].depthExtent = size.z;
                newGrids[i].heightExtent = size.y;
                newGrids[i].globalOffset = box.min;
            }
            for (int i = 0; i < sets.Length; ++i)
            {
                for (int j = 0; j < sets[i].Length; ++j)
                    sets[i][j].gridPosition = new Int3(j, i, 0);
            }
            PublishDescribedGraph(newGrids, tables);
        }

        // Why the sets cannot be loaded, or null; fills the table of every description in them.
        static string DescriptionProblem(NodeDescription[][] sets, Dictionary<NodeDescription, PathNode> members)
        {
            for (int i = 0; i < sets.Length; ++i)
            {
                if (sets[i] == null || sets[i].Length == 0)
                    return "node description set " + i + " is empty";
                for (int j = 0; j < sets[i].Length; ++j)
                {
                    NodeDescription d = sets[i][j];
                    if (d == null)
                        return "description " + j + " of set " + i + " is missing";
                    members[d] = null;
                }
            }
            for (int i = 0; i < sets.Length; ++i)
            {
                for (int j = 0; j < sets[i].Length; ++j)
                {
                    NodeDescription d = sets[i][j];
                    string where = "description " + j + " of set " + i;
                    if (!IsFinite(d.position))
                        return where + " has the position " + d.position + ", which is not finite";
                    int m = d.neighbours == null ? 0 : d.neighbours.Length;
                    if (d.costs != null && d.costs.Length < m)
                        return where + " has " + m + " neighbours but " + d.costs.Length + " costs";
                    if (d.slopes != null && d.slopes.Length < m)
                        return where + " has " + m + " neighbours but " + d.slopes.Length + " slopes";
                    for (int k = 0; k < m; ++k)
                    {
                        if (d.neighbours[k] == null || !members.ContainsKey(d.neighbours[k]))
                            return where + " names neighbour " + k + ", which is not among the descriptions loaded";
                        if (d.costs != null && d.costs[k] < 0)
                            return where + " gives neighbour " + k + " the negative cost " + d.costs[k];
                        if (d.slopes != null && (float.IsNaN(d.slopes[k]) || float.IsInfinity(d.slopes[k])))
                            return where + " gives neighbour " + k + " the slope " + d.slopes[k] + ", which is not finite";
                    }
                }
            }
            return null;
        }

        static void ConnectDescribed(NodeDescription d, PathNode node, Dictionary<NodeDescription, PathNode> built)
        {
            int m = d.neighbours == null ? 0 : d.neighbours.Length;
            node.neighbours = new PathNode[m];
            node.stepCosts = new int[m];
            node.slopes = new float[m];
            node.neighbourDirections = new int[m];
            for (int k = 0; k < m; ++k)
            {
                PathNode other = built[d.neighbours[k]];
                node.neighbours[k] = other;
                // Truncated, not rounded: 2.999 apart costs 299.
                node.stepCosts[k] = d.costs != null ? d.costs[k] : (int)(Vector3.Distance(other.position, node.position) * 100f);
                node.slopes[k] = d.slopes != null ? d.slopes[k] : 0f;
                node.neighbourDirections[k] = k;
            }
        }

        void PublishDescribedGraph(NodeGrid[] newGrids, PathNode[][,] tables)
        {
            int total = 0;
            foreach (NodeGrid grid in newGrids)
                total += grid.width * grid.depth;
            ClearPathCache();
            grids = newGrids;
            nodes = tables;
            m_FreeStandingNodes = true;
            totalNodeCount = total;
            FloodFillAll();
            openList = new NodeHeap(Mathf.CeilToInt(totalNodeCount * openListFactor));
        }
    }
}
