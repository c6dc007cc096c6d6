using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // One node of a graph. Search state is tied to the request that wrote it (visitPath,
    // heuristicPath), so nodes are never reset between searches.
    public class PathNode
    {
        public PathNode lastCostParent;
        public PathNode parent;
        public float[] slopes;
        public PathNode[] neighbours;
        public int[] neighbourDirections;
        public PathRequest heuristicPath;
        public int[] stepCosts;
        public PathRequest visitPath;
        public Vector3 position;
        public Int3 gridPosition;
        public int directionFromParent = -1;
        public bool walkable = true;
        public int stepCost;
        public int slopePenalty;
        public int costFromStart;
        public int heuristic = -1;
        public int penalty;
        public int area;
        public int floodTag;

        // Slot in the open list while the node is in it (0: not in it).
        internal int heapSlot;
        // costFromStart holds G while costStamp equals the global stamp and the parent is
        // lastCostParent; a re-parenting moves the stamp on, because it changes every descendant.
        internal int costStamp = -1;
        // G without overflow: step costs may be as large as an int each, so sums are kept in 64
        // bits; costFromStart shows them clamped to the int range.
        long m_Cost;
        static int s_CostStamp;
        static readonly List<PathNode> s_Chain = new List<PathNode>();
        // Set when a parent chain longer than the node count (a cycle) is met.
        internal static bool s_ChainTooLong;

        public PathNode()
        {
            slopes = new float[9];
        }

        public PathNode(PathNode other) : this()
        {
            walkable = other.walkable;
            position = other.position;
            gridPosition = other.gridPosition;
            slopes = other.slopes;
            neighbours = other.neighbours;
        }

        internal static void InvalidateCosts()
        {
            ++s_CostStamp;
        }

        // G of a node just given the parent: the parent's G and this step.
        internal void SetCostThrough(PathNode newParent)
        {
            StoreCost(newParent.Cost() + StepCost());
            lastCostParent = newParent;
            costStamp = s_CostStamp;
        }

        bool CostIsCurrent()
        {
            return costStamp == s_CostStamp && lastCostParent == parent;
        }

        long StepCost()
        {
            return (long)stepCost + slopePenalty + penalty;
        }

        void StoreCost(long cost)
        {
            m_Cost = cost;
            costFromStart = (int)System.Math.Min(cost, int.MaxValue);
        }

        // G: the cost of the parent chain from the start, computed without recursion and cached
        // until a parent changes.
        public int CostFromStart()
        {
            return (int)System.Math.Min(Cost(), int.MaxValue);
        }

        internal long Cost()
        {
            if (parent == null)
                return 0;
            if (CostIsCurrent())
                return m_Cost;
            s_Chain.Clear();
            int limit = PathfindingManager.totalNodeCount + 1;
            PathNode node = this;
            while (node.parent != null && !node.CostIsCurrent())
            {
                s_Chain.Add(node);
                if (s_Chain.Count > limit)
                {
                    s_ChainTooLong = true;
                    s_Chain.Clear();
                    return long.MaxValue / 4;
                }
                node = node.parent;
            }
            long cost = node.parent == null ? 0 : node.m_Cost;
            for (int i = s_Chain.Count - 1; i >= 0; --i)
            {
                PathNode link = s_Chain[i];
                cost += link.StepCost();
                link.StoreCost(cost);
                link.lastCostParent = link.parent;
                link.costStamp = s_CostStamp;
            }
            s_Chain.Clear();
            return cost;
        }

        // H: an estimate of the cost to the end of the request that opened the node, computed once
        // per request. It never exceeds the cost of any route to the end (nor does it drop by more
        // than a step's cost along a step), so the first path found to the end is a cheapest one.
        public int Heuristic()
        {
            if (heuristicPath == visitPath && heuristic != -1)
                return heuristic;
            heuristicPath = visitPath;
            PathNode target = visitPath.end;
            if (visitPath.worldCostPerUnit >= 0.0)
            {
                double dx = target.position.x - position.x, dy = target.position.y - position.y, dz = target.position.z - position.z;
                heuristic = (int)System.Math.Min(visitPath.worldCostPerUnit * System.Math.Sqrt(dx * dx + dy * dy + dz * dz), int.MaxValue / 4);
            }
            else
            {
                PathfindingManager manager = PathfindingManager.active;
                Int3 t = target.gridPosition;
                int heightSteps = System.Math.Abs((int)manager.grids[t.y].offset.y - (int)manager.grids[gridPosition.y].offset.y);
                int across = System.Math.Abs(t.x - gridPosition.x), along = System.Math.Abs(t.z - gridPosition.z);
                int diagonalSteps = System.Math.Min(across, along), straightSteps = System.Math.Max(across, along) - diagonalSteps;
                heuristic = visitPath.straightCost * straightSteps + visitPath.diagonalCost * diagonalSteps + manager.heightWeight * heightSteps;
            }
            return heuristic;
        }

        // F, the open list's order.
        public int TotalCost()
        {
            return (int)System.Math.Min(Rank(), int.MaxValue);
        }

        // F without overflow, which the open list orders by.
        internal long Rank()
        {
            switch (PathfindingManager.active.costMode)
            {
                case CostMode.HeuristicOnly:
                    return Heuristic();
                case CostMode.CostOnly:
                    return Cost();
                default:
                    return Heuristic() + Cost();
            }
        }
    }
}
