using System.Collections.Generic;
using VemtaEngine;

namespace AstarClasses
{
    // One A* search between two nodes of the active manager, spread over frames by a time budget.
    public class PathRequest
    {
        public PathNode start;
        public PathNode end;
        public NodeHeap openList;
        public PathNode current;
        public PathNode[] result;
        public float createdAt;
        public bool foundEnd;
        public float timeBudget;
        public float maxSlope;
        public float slopeWeight;
        public bool stepMode;
        public bool failed;
        public float searchTime;
        public int frames = 1;
        public int searchedNodes;

        const int kMaxParentMoves = 301;

        // The nodes' search fields (parent, costs, visitPath, heap slots) and the manager's open
        // list hold the state of one request at a time: the holder. A request that searches while
        // another one is part-way through (a direct search during a search spread over frames)
        // first has the holder save its state, and the holder restores it when it searches again.
        static PathRequest s_Holder;
        // Nodes this request opened, while its search is under way.
        List<PathNode> m_Touched;
        SavedNode[] m_Saved;
        PathNode[] m_SavedOpen;

        // What the heuristic counts (PathNode.Heuristic): the cheapest straight and diagonal grid
        // steps, or, on graphs of free-standing nodes and with worldHeuristic, the least cost
        // per world unit of any connection (negative when unused).
        internal int straightCost;
        internal int diagonalCost;
        internal double worldCostPerUnit = -1.0;

        struct SavedNode
        {
            public PathNode parent;
            public int stepCost;
            public int slopePenalty;
            public int directionFromParent;
            public int heuristic;
            public bool ownHeuristic;
        }

        public PathRequest(Vector3 startPoint, Vector3 endPoint, float maxSlopeDegrees, float slopeWeight, bool stepMode)
        {
            Init(maxSlopeDegrees, slopeWeight, stepMode);
            if (!HasGraph())
                return;
            SetupEnds(PathfindingManager.ToGridPosition(startPoint), PathfindingManager.ToGridPosition(endPoint));
        }

        public PathRequest(Vector3 startPoint, Vector3 endPoint, float maxSlopeDegrees, float slopeWeight, bool stepMode, int grid)
        {
            Init(maxSlopeDegrees, slopeWeight, stepMode);
            if (!HasGraph())
                return;
            float t0 = Time.realtimeSinceStartup;
            Int3 from = PathfindingManager.ToGridPosition(startPoint, grid);
            Int3 to = PathfindingManager.ToGridPosition(endPoint, grid);
            searchTime += Time.realtimeSinceStartup - t0;
            SetupEnds(from, to);
        }

        void Init(float maxSlopeDegrees, float weight, bool step)
        {
            createdAt = Time.realtimeSinceStartup;
            PathfindingManager manager = PathfindingManager.active;
            timeBudget = manager != null ? manager.searchTimeBudget : 0.01f;
            maxSlope = maxSlopeDegrees / 90f;
            slopeWeight = weight;
            stepMode = step;
        }

        bool HasGraph()
        {
            PathfindingManager manager = PathfindingManager.active;
            if (manager != null && manager.nodes != null && manager.openList != null)
                return true;
            Debug.LogWarning("Pathfinding: no graph has been built; the request fails");
            failed = true;
            return false;
        }

        public void SetupEnds(Int3 startPosition, Int3 endPosition)
        {
            float t0 = Time.realtimeSinceStartup;
            if (startPosition == Int3.None)
            {
                Fail("the start point lies on no grid");
                return;
            }
            if (endPosition == Int3.None)
            {
                Fail("the end point lies on no grid");
                return;
            }
            start = PathfindingManager.GetNode(startPosition);
            end = PathfindingManager.GetNode(endPosition);
            if (start == null || end == null)
            {
                Fail("a request point is off the node tables");
                return;
            }
            start = WalkableEnd(start, "start");
            if (start == null)
                return;
            current = start;
            end = WalkableEnd(end, "end");
            if (end == null)
                return;
            if (end.area != start.area)
            {
                Fail("the start and the end lie in different areas");
                return;
            }
            searchTime += Time.realtimeSinceStartup - t0;
        }

        PathNode WalkableEnd(PathNode node, string which)
        {
            if (node.walkable)
                return node;
            if (node.neighbours != null && node.neighbours.Length > 0)
            {
                Debug.LogWarning("Pathfinding: the " + which + " node is unwalkable; its first neighbour is used instead");
                return node.neighbours[0];
            }
            Fail("the " + which + " node is unwalkable and has no neighbours");
            return null;
        }

        void Fail(string why)
        {
            Debug.LogWarning("Pathfinding: " + why + "; the request fails");
            failed = true;
        }

        public void Prepare()
        {
            PathfindingManager manager = PathfindingManager.active;
            Hold();
            openList = manager.openList;
            openList.Clear();
            PathNode.InvalidateCosts();
            float t0 = Time.realtimeSinceStartup;
            SetHeuristicCosts(manager);
            m_Touched = new List<PathNode>();
            m_Saved = null;
            m_SavedOpen = null;
            Touch(start);
            start.parent = null;
            if (manager.cachePaths && FromCache(manager))
                return;
            if (manager.tryStraightLine && PathfindingManager.CanWalkStraight(start, end, maxSlope * 90f))
            {
                foundEnd = true;
                result = new PathNode[] { start, end };
                m_Touched = null;
                return;
            }
            searchTime += Time.realtimeSinceStartup - t0;
        }

        // A recent request between the same nodes with the same slope settings, on the same graph
        // (scans and local updates empty the cache).
        bool FromCache(PathfindingManager manager)
        {
            PathRequest[] cache = PathfindingManager.pathCache;
            float now = Time.realtimeSinceStartup;
            for (int i = 0; i < cache.Length; ++i)
            {
                PathRequest p = cache[i];
                if (p == null)
                    continue;
                if (!(now - p.createdAt < manager.pathCacheLifetime))
                {
                    cache[i] = null;
                    continue;
                }
                if (p.start == start && p.end == end && p.maxSlope == maxSlope && p.slopeWeight == slopeWeight && p.result != null)
                {
                    result = p.result;
                    foundEnd = true;
                    m_Touched = null;
                    return true;
                }
            }
            return false;
        }

        public void SearchStep()
        {
            if (failed || foundEnd)
                return;
            if (m_Touched == null)
            {
                Debug.LogError("Pathfinding: a request searched before it was prepared; the request fails");
                failed = true;
                return;
            }
            Hold();
            float t0 = Time.realtimeSinceStartup;
            start.visitPath = this;
            start.parent = null;
            PathNode.s_ChainTooLong = false;
            while (!foundEnd && !failed)
            {
                if (current == end)
                {
                    foundEnd = true;
                    break;
                }
                ++searchedNodes;
                PathNode[] around = current.neighbours;
                if (around != null)
                {
                    for (int i = 0; i < around.Length; ++i)
                    {
                        if (around[i] != start)
                            OpenNeighbour(around[i], i, SlopeTowards(current, current.neighbourDirections[i]));
                    }
                }
                if (PathNode.s_ChainTooLong)
                {
                    Debug.LogWarning("Pathfinding: a parent chain runs longer than the graph (a cycle of costs); the request fails");
                    failed = true;
                    m_Touched = null;
                    return;
                }
                if (openList.Count == 0)
                {
                    Debug.LogWarning("Pathfinding: no open nodes are left; the request fails");
                    failed = true;
                    m_Touched = null;
                    return;
                }
                current = openList.RemoveFirst();
                float elapsed = Time.realtimeSinceStartup - t0;
                if (stepMode || elapsed >= timeBudget)
                {
                    searchTime += elapsed;
                    ++frames;
                    return;
                }
            }
            if (!failed)
            {
                if (end == start)
                    result = new PathNode[] { start };
                else
                    result = BuildResult();
                searchTime += Time.realtimeSinceStartup - t0;
            }
            m_Touched = null;
            Remember();
        }

        void SetHeuristicCosts(PathfindingManager manager)
        {
            if (manager.worldHeuristic || manager.HasFreeStandingNodes())
            {
                worldCostPerUnit = PathfindingManager.LeastCostPerUnit();
                return;
            }
            int[] costs = PathfindingManager.directionCosts;
            straightCost = System.Math.Min(System.Math.Min(costs[1], costs[3]), System.Math.Min(costs[4], costs[6]));
            diagonalCost = 2 * straightCost;
            if (manager.connectionMode == 0)
                diagonalCost = System.Math.Min(diagonalCost, System.Math.Min(System.Math.Min(costs[0], costs[2]), System.Math.Min(costs[5], costs[7])));
            straightCost = System.Math.Max(straightCost, 0);
            diagonalCost = System.Math.Max(diagonalCost, 0);
        }

        void Touch(PathNode node)
        {
            node.visitPath = this;
            m_Touched.Add(node);
        }

        // Makes this request the holder of the nodes' search fields, saving the state of a holder
        // whose search is under way and restoring this request's own saved state.
        void Hold()
        {
            if (s_Holder == this)
                return;
            if (s_Holder != null && s_Holder.m_Touched != null)
                s_Holder.Save();
            s_Holder = this;
            if (m_Saved != null)
                Restore();
        }

        void Save()
        {
            m_Saved = new SavedNode[m_Touched.Count];
            for (int i = 0; i < m_Saved.Length; ++i)
            {
                PathNode n = m_Touched[i];
                m_Saved[i].parent = n.parent;
                m_Saved[i].stepCost = n.stepCost;
                m_Saved[i].slopePenalty = n.slopePenalty;
                m_Saved[i].directionFromParent = n.directionFromParent;
                m_Saved[i].heuristic = n.heuristic;
                m_Saved[i].ownHeuristic = n.heuristicPath == this;
            }
            m_SavedOpen = new PathNode[openList.Count];
            System.Array.Copy(openList.items, 1, m_SavedOpen, 0, m_SavedOpen.Length);
        }

        void Restore()
        {
            for (int i = 0; i < m_Saved.Length; ++i)
            {
                PathNode n = m_Touched[i];
                n.visitPath = this;
                n.parent = m_Saved[i].parent;
                n.stepCost = m_Saved[i].stepCost;
                n.slopePenalty = m_Saved[i].slopePenalty;
                n.directionFromParent = m_Saved[i].directionFromParent;
                n.heuristic = m_Saved[i].heuristic;
                n.heuristicPath = m_Saved[i].ownHeuristic ? this : null;
            }
            openList = PathfindingManager.active.openList;
            openList.Clear();
            // The saved slots were in heap order, and the restored costs are the saved ones.
            openList.Refill(m_SavedOpen);
            PathNode.InvalidateCosts();
            m_Saved = null;
            m_SavedOpen = null;
        }

        static float SlopeTowards(PathNode node, int direction)
        {
            return direction >= 0 && direction < node.slopes.Length ? node.slopes[direction] : 0f;
        }

        static int BaseCost(PathNode c, int d)
        {
            return PathfindingManager.StepCostOf(c, d);
        }

        public void OpenNeighbour(PathNode n, int i, float slope)
        {
            PathNode c = current;
            int d = c.neighbourDirections[i];
            int baseCost = BaseCost(c, d);
            if (n.visitPath != this)
            {
                if (slope >= maxSlope)
                    return;
                Touch(n);
                n.directionFromParent = d;
                n.parent = c;
                n.stepCost = baseCost;
                n.slopePenalty = Mathf.RoundToInt((float)n.stepCost * slope * slopeWeight);
                n.SetCostThrough(c);
                openList.Add(n);
                return;
            }
            // A step over the request's slope limit never joins a path, whichever way it is found.
            if (slope < maxSlope)
            {
                int p = Mathf.RoundToInt((float)baseCost * slope * slopeWeight);
                if (c.Cost() + baseCost + p + n.penalty < n.Cost())
                {
                    n.stepCost = baseCost;
                    n.slopePenalty = p;
                    n.directionFromParent = d;
                    n.parent = c;
                    PathNode.InvalidateCosts();
                    openList.Decreased(n);
                    return;
                }
            }
            // The step back from n to c, costed and limited by n's own entry for it.
            int j = System.Array.IndexOf(n.neighbours, c);
            if (j < 0)
                return;
            int back = n.neighbourDirections[j];
            float backSlope = SlopeTowards(n, back);
            if (backSlope >= maxSlope)
                return;
            int backCost = BaseCost(n, back);
            int q = Mathf.RoundToInt((float)backCost * backSlope * slopeWeight);
            if (n.Cost() + backCost + q + c.penalty < c.Cost())
            {
                c.parent = n;
                c.stepCost = backCost;
                c.slopePenalty = q;
                c.directionFromParent = back;
                PathNode.InvalidateCosts();
                openList.Add(c);
            }
        }

        PathNode[] BuildResult()
        {
            PathfindingManager manager = PathfindingManager.active;
            PathSimplification mode = manager.pathSimplification;
            bool simplified = mode == PathSimplification.DirectionChanges || mode == PathSimplification.LineOfSight;
            if (simplified && manager.graphKind != GraphKind.Grid && manager.graphKind != GraphKind.Texture)
                Debug.LogError("Pathfinding: path simplification " + mode + " works on grid graphs only");
            List<PathNode> list = new List<PathNode>();
            list.Add(end);
            int d = end.directionFromParent;
            PathNode node = end;
            for (int moves = 1; ; ++moves)
            {
                node = node.parent;
                if (node == null)
                    break;
                if (mode != PathSimplification.DirectionChanges)
                {
                    list.Add(node);
                }
                else if (node == start || node.directionFromParent != d)
                {
                    list.Add(node);
                    d = node.directionFromParent;
                }
                if (node == start)
                    break;
                if (moves >= kMaxParentMoves)
                {
                    Debug.LogError("Pathfinding: the path is too long; it is cut at " + kMaxParentMoves + " steps from the end");
                    break;
                }
            }
            if (mode == PathSimplification.LineOfSight)
            {
                float degrees = maxSlope * 90f;
                for (int i = 2; i < list.Count; ++i)
                {
                    if (PathfindingManager.CanWalkStraight(list[i], list[i - 2], degrees))
                    {
                        list.RemoveAt(i - 1);
                        --i;
                    }
                }
            }
            list.Reverse();
            return list.ToArray();
        }

        void Remember()
        {
            PathRequest[] cache = PathfindingManager.pathCache;
            if (cache == null || cache.Length == 0)
                return;
            System.Array.Copy(cache, 0, cache, 1, cache.Length - 1);
            cache[0] = this;
        }
    }
}
