using System.Collections;
using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class SearchTests
{
    static Vector3 At(int x, int z)
    {
        return new Vector3(x, 0f, z);
    }

    [Test]
    public void SearchesMatchAPlainDijkstraOnRandomGrids()
    {
        System.Random random = new System.Random(30);
        foreach (int mode in new[] { 1, 0 })
        {
            for (int map = 0; map < 4; ++map)
            {
                bool[,] blocked = new bool[30, 30];
                double share = 0.1 + 0.1 * map;
                for (int z = 0; z < 30; ++z)
                    for (int x = 0; x < 30; ++x)
                        blocked[x, z] = random.NextDouble() < share;
                PathfindingManager manager = S.FromArray(blocked);
                manager.connectionMode = mode;
                manager.Scan();
                LogCapture.Take(LogType.Log, "areas", 1);
                // Entry penalties on every other map make routes of unequal cost compete.
                if (map % 2 == 1)
                {
                    foreach (PathNode node in manager.nodes[0])
                        node.penalty = random.Next(30);
                }
                for (int pair = 0; pair < 12; ++pair)
                {
                    Int3 a = new Int3(random.Next(29), 0, random.Next(29));
                    Int3 b = new Int3(random.Next(29), 0, random.Next(29));
                    PathNode from = PathfindingManager.GetNode(a), to = PathfindingManager.GetNode(b);
                    if (!from.walkable || !to.walkable)
                        continue;
                    Dictionary<PathNode, int> best = S.Dijkstra(from);
                    PathRequest request = S.Search(At(a.x, a.z), At(b.x, b.z));
                    LogCapture.Take(LogType.Warning, "different areas", request.failed ? 1 : 0);
                    string what = "mode " + mode + " map " + map + " " + a + " to " + b;
                    Assert.AreEqual(best.ContainsKey(to), request.foundEnd, what + ": found exactly when reachable");
                    if (!request.foundEnd)
                        continue;
                    PathNode[] path = request.result;
                    Assert.IsTrue(path[0] == from && path[path.Length - 1] == to, what + ": runs from start to end");
                    int cost = 0;
                    for (int i = 1; i < path.Length; ++i)
                    {
                        Assert.IsTrue(path[i].walkable, what + ": over walkable nodes");
                        cost += S.StepCost(path[i - 1], path[i]);
                    }
                    Assert.AreEqual(best[to], cost, what + ": the optimum");
                }
            }
        }
    }

    [Test]
    public void SlopeLimitedSearchesMatchAnIndependentSearchOnSlopedGrids()
    {
        System.Random random = new System.Random(41);
        const float limitDegrees = 30f;
        int checkedPaths = 0, steepOptions = 0;
        foreach (int mode in new[] { 1, 0 })
        {
            for (int map = 0; map < 4; ++map)
            {
                PathfindingManager manager = S.Sloped(random, 16, mode);
                float weight = map % 2 == 0 ? 0f : 2f;
                for (int pair = 0; pair < 12; ++pair)
                {
                    PathNode from = manager.nodes[0][random.Next(16), random.Next(16)];
                    PathNode to = manager.nodes[0][random.Next(16), random.Next(16)];
                    string what = "mode " + mode + " map " + map + " weight " + weight + " " + from.gridPosition + " to " + to.gridPosition;
                    Dictionary<PathNode, int> best = S.Dijkstra(from, limitDegrees / 90f, weight);
                    if (S.Dijkstra(from, 1f, weight)[to] < (best.ContainsKey(to) ? best[to] : int.MaxValue))
                        ++steepOptions;
                    PathRequest request = S.Search(from.position, to.position, limitDegrees, weight);
                    LogCapture.Take(LogType.Warning, "the request fails", request.failed ? 1 : 0);
                    Assert.AreEqual(best.ContainsKey(to), request.foundEnd, what + ": found exactly when reachable under the limit");
                    if (!request.foundEnd)
                        continue;
                    PathNode[] path = request.result;
                    Assert.IsTrue(path[0] == from && path[path.Length - 1] == to, what + ": runs from start to end");
                    int cost = 0;
                    for (int i = 1; i < path.Length; ++i)
                    {
                        Assert.IsTrue(S.StepSlope(path[i - 1], path[i]) < limitDegrees / 90f,
                                      what + ": step " + i + " rises " + S.StepSlope(path[i - 1], path[i]) * 90f + " degrees");
                        cost += S.StepCost(path[i - 1], path[i], weight);
                    }
                    Assert.AreEqual(best[to], cost, what + ": the optimum under the limit");
                    ++checkedPaths;
                }
            }
        }
        Assert.IsTrue(checkedPaths > 40 && steepOptions > 10, "the maps make steep shortcuts tempting: " + checkedPaths + " paths, " + steepOptions + " with a cheaper steep route");
    }

    [Test]
    public IEnumerator ADirectSearchDoesNotDisturbOneSpreadOverFrames()
    {
        System.Random random = new System.Random(7);
        PathfindingManager manager = S.FromMap(new[]
        {
            "................", "..###.......#...", "....#..##...#...", "....#...#.......",
            "........#..###..", ".###.........#..", "......##.....#..", "..#....#........",
            "..#....#...###..", "..#.........#...", "......###...#...", "................",
        });
        foreach (PathNode node in manager.nodes[0])
            node.penalty = random.Next(20);
        PathRequester requester = Fixture.Create("Requester").AddComponent<PathRequester>();
        requester.maxSlope = 90f;
        requester.slopeWeight = 0f;
        requester.stepMode = true;
        PathRequest spread = requester.RequestPath(At(0, 0), At(15, 11));
        for (int i = 0; i < 3; ++i)
            yield return 0;
        Assert.IsFalse(spread.foundEnd || spread.failed, "the spread search is under way");

        foreach (var ends in new[] { new[] { 15, 0, 0, 11 }, new[] { 0, 0, 15, 11 } })
        {
            PathRequest direct = S.Search(At(ends[0], ends[1]), At(ends[2], ends[3]));
            Assert.IsTrue(direct.foundEnd, "the direct search finds its path");
            Assert.AreEqual(S.Dijkstra(direct.start)[direct.end], Cost(direct.result), "the direct search's optimum");
        }
        for (int i = 0; i < 400 && !spread.foundEnd && !spread.failed; ++i)
            yield return 0;
        Assert.IsTrue(spread.foundEnd, "the spread search still finds its path");
        Assert.AreEqual(S.Dijkstra(spread.start)[spread.end], Cost(spread.result), "and its optimum");
    }

    static int Cost(PathNode[] path)
    {
        int cost = 0;
        for (int i = 1; i < path.Length; ++i)
            cost += S.StepCost(path[i - 1], path[i]);
        return cost;
    }

    [Test]
    public void ResultsForSameNodeLongPathsCacheAndStraightLines()
    {
        PathfindingManager manager = S.FromMap(new[] { ".....", ".###.", "....." });
        Assert.AreEqual(1, S.Search(At(2, 2), At(2, 2)).result.Length, "the same node gives [start]");

        manager.tryStraightLine = true;
        PathRequest straight = S.Search(At(0, 0), At(4, 0));
        Assert.AreEqual(2, straight.result.Length, "a clear line gives [start, end]");
        Assert.AreEqual(0, straight.searchedNodes, "without searching");
        manager.tryStraightLine = false;

        manager.pathSimplification = PathSimplification.LineOfSight;
        PathRequest around = S.Search(At(0, 1), At(4, 1));
        foreach (PathNode node in around.result)
            Assert.IsTrue(node.walkable, "a simplified path keeps to walkable nodes");
        Assert.IsTrue(around.result.Length <= 4, "line of sight drops the bypassed nodes, got " + around.result.Length);
        for (int i = 1; i < around.result.Length; ++i)
            Assert.IsTrue(PathfindingManager.CanWalkStraight(around.result[i - 1], around.result[i], 90f), "each leg is walkable");
        manager.pathSimplification = PathSimplification.None;

        manager.cachePaths = true;
        manager.pathCacheLifetime = 1000f;
        PathfindingManager.pathCache = new PathRequest[3];
        PathRequest first = S.Search(At(0, 0), At(4, 2));
        PathRequest second = S.Search(At(0, 0), At(4, 2));
        Assert.IsTrue(first.result == second.result, "a cached pair returns the same array");
        PathRequest steeper = new PathRequest(At(0, 0), At(4, 2), 30f, 0f, false);
        steeper.Prepare();
        Assert.IsFalse(steeper.foundEnd, "another slope limit is not the same request");
        manager.Scan();
        LogCapture.Take(LogType.Log, "areas", 1);
        Assert.IsFalse(S.Search(At(0, 0), At(4, 2)).result == first.result, "a scan empties the cache");
    }

    [Test]
    public void PathsLongerThanTheLimitAreCutWithOneError()
    {
        foreach (int moves in new[] { 301, 302 })
        {
            PathfindingManager manager = S.NewManager(moves + 1, 1, 1f);
            manager.connectionMode = 1;
            S.ScanAgainst(manager, new EmptyGridPhysics());
            PathRequest request = S.Search(At(0, 0), At(moves, 0));
            LogCapture.Take(LogType.Error, "too long", moves == 302 ? 1 : 0);
            Assert.AreEqual(302, request.result.Length, moves + " moves");
            Assert.IsTrue(request.result[request.result.Length - 1] == request.end, "ends at the end");
            Assert.AreEqual(moves == 301, request.result[0] == request.start, moves + " moves reaches the start");
        }
    }

    [Test]
    public void BadRequestPointsFailWithAWarning()
    {
        S.FromMap(new[] { "...#.", "...#.", "..###" });
        var cases = new[]
        {
            new { from = new Vector3(float.NaN, 0f, 0f), to = At(1, 1), warning = "start point lies on no grid" },
            new { from = At(1, 1), to = At(40, 0), warning = "end point lies on no grid" },
            new { from = At(0, 0), to = At(4, 0), warning = "different areas" },
        };
        foreach (var c in cases)
        {
            PathRequest request = S.Search(c.from, c.to);
            Assert.IsTrue(request.failed, c.warning);
            LogCapture.Take(LogType.Warning, c.warning, 1);
        }
        // A blocked end with walkable neighbours is moved to the first of them.
        PathRequest moved = S.Search(At(0, 0), At(3, 0));
        LogCapture.Take(LogType.Warning, "end node is unwalkable", 1);
        Assert.IsTrue(moved.foundEnd, "found through the neighbour");
    }

    [Test]
    public IEnumerator RequestsSearchOneAtATimeAndAllComplete()
    {
        S.FromMap(new[] { "........", "..####..", "........" });
        GameObject owner = Fixture.Create("Requester");
        PathRequester requester = owner.AddComponent<PathRequester>();
        requester.maxSlope = 90f;
        requester.stepMode = true;
        List<PathRequest> order = new List<PathRequest>();
        int overlaps = 0;
        requester.onComplete = r => order.Add(r);
        PathRequest[] requests = new PathRequest[4];
        for (int i = 0; i < 4; ++i)
            requests[i] = requester.RequestPath(At(0, i % 3), At(7, 2 - i % 3));
        PathRequest failedAtOnce = requester.RequestPath(At(-50, 0), At(7, 0));
        LogCapture.Take(LogType.Warning, "start point lies on no grid", 1);
        Assert.AreEqual(1, order.Count, "a failed request completes at once");
        Assert.IsTrue(order[0] == failedAtOnce, "the failed one");
        for (int frame = 0; frame < 200 && order.Count < 5; ++frame)
        {
            int running = 0;
            foreach (PathRequest r in requests)
                if (r.searchedNodes > 0 && !r.foundEnd && !r.failed)
                    ++running;
            if (running > 1)
                ++overlaps;
            yield return 0;
        }
        Assert.AreEqual(5, order.Count, "every request completes");
        Assert.AreEqual(0, overlaps, "frames with two searches under way");
        for (int i = 0; i < 4; ++i)
        {
            Assert.IsTrue(order[i + 1] == requests[i], "in the order they were made");
            Assert.IsTrue(requests[i].foundEnd && requests[i].frames > 1, "each found over several steps");
        }
        Assert.IsFalse(PathfindingManager.searchRunning, "no search left running");
    }

    [Test]
    public IEnumerator StartsPerFrameAreLimited()
    {
        S.FromMap(new[] { "....", "...." });
        PathfindingManager manager = PathfindingManager.active;
        manager.maxRequestsPerFrame = 2;
        GameObject owner = Fixture.Create("Requester");
        PathRequester requester = owner.AddComponent<PathRequester>();
        requester.maxSlope = 90f;
        int frame = Time.frameCount;
        List<int> frames = new List<int>();
        requester.onComplete = r => frames.Add(Time.frameCount - frame);
        for (int i = 0; i < 5; ++i)
            requester.RequestPath(At(0, 0), At(3, 1));
        for (int i = 0; i < 10 && frames.Count < 5; ++i)
            yield return 0;
        Assert.AreEqual("0,0,1,1,2", string.Join(",", frames.ConvertAll(f => f.ToString()).ToArray()), "frames of completion");
    }

    [Test]
    public IEnumerator AStoppedSearchIsTakenOver()
    {
        S.FromMap(new[] { "........", "........" });
        GameObject first = Fixture.Create("Stopped");
        PathRequester stopped = first.AddComponent<PathRequester>();
        stopped.maxSlope = 90f;
        stopped.stepMode = true;
        PathRequest abandoned = stopped.RequestPath(At(0, 0), At(7, 1));
        Assert.IsTrue(PathfindingManager.searchRunning, "the first search runs");
        Object.Destroy(first);
        GameObject second = Fixture.Create("Waiting");
        PathRequester waiting = second.AddComponent<PathRequester>();
        waiting.maxSlope = 90f;
        PathRequest next = waiting.RequestPath(At(0, 1), At(7, 0));
        for (int i = 0; i < 10 && !next.foundEnd; ++i)
            yield return 0;
        LogCapture.Take(LogType.Warning, "stopped before it finished", 1);
        Assert.IsTrue(next.foundEnd, "the waiting search runs");
        Assert.IsFalse(abandoned.foundEnd, "the abandoned one never finished");
        Assert.IsFalse(PathfindingManager.searchRunning, "nothing left running");
    }
}
