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
            openList = manager.openList;
            openList.Clear();
            PathNode.InvalidateCosts();
            float t0 = Time.realtimeSinceStartup;
            start.visitPath = this;
            start.parent = null;
            if (manager.cachePaths && FromCache(manager))
                return;
            if (manager.tryStraightLine && PathfindingManager.CanWalkStraight(start, end, maxSlope * 90f))
            {
                foundEnd = true;
                result = new PathNode[] { start, end };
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
                    return true;
                }
            }
            return false;
        }

        public void SearchStep()
        {
            if (failed || foundEnd)
                return;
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
                    return;
                }
                if (openList.Count == 0)
                {
                    Debug.LogWarning("Pathfinding: no open nodes are left; the request fails");
                    failed = true;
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
            Remember();
        }

        static float SlopeTowards(PathNode node, int direction)
        {
            return direction >= 0 && direction < node.slopes.Length ? node.slopes[direction] : 0f;
        }

        int BaseCost(PathNode c, int d)
        {
            if (c.stepCosts != null && c.stepCosts.Length > 0 && d < c.stepCosts.Length)
                return c.stepCosts[d];
            return d >= 0 && d < PathfindingManager.directionCosts.Length ? PathfindingManager.directionCosts[d] : 0;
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
                n.visitPath = this;
                n.directionFromParent = d;
                n.parent = c;
                n.stepCost = baseCost;
                n.slopePenalty = Mathf.RoundToInt((float)n.stepCost * slope * slopeWeight);
                n.SetCostThrough(c);
                openList.Add(n);
                return;
            }
            int p = Mathf.RoundToInt((float)baseCost * slope * slopeWeight);
            int viaCurrent = c.CostFromStart() + baseCost + p + n.penalty;
            if (viaCurrent < n.CostFromStart())
            {
                n.stepCost = baseCost;
                n.slopePenalty = p;
                n.directionFromParent = d;
                n.parent = c;
                PathNode.InvalidateCosts();
                openList.Decreased(n);
            }
            else if (n.CostFromStart() + baseCost + p + c.penalty < c.CostFromStart() && System.Array.IndexOf(n.neighbours, c) >= 0)
            {
                c.parent = n;
                c.stepCost = baseCost;
                c.slopePenalty = p;
                c.directionFromParent = 7 - d;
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
