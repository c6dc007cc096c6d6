using System.Collections;
using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;

// Paths of the seeker: the array shaping, the three failure modes and a search that never stalls
// the ones after it. The searches run on a grid scanned over the scene's walled floor.
public class PathSeekerTests
{
    static readonly Vector3 Start = new Vector3(100f, 0f, 0f);
    static readonly Vector3 End = new Vector3(200f, 0f, 0f);

    static string Xs(Vector3[] points)
    {
        var xs = new List<string>();
        foreach (Vector3 p in points)
            xs.Add(((int)p.x).ToString());
        return string.Join(",", xs.ToArray());
    }

    static PathNode[] Nodes(int n)
    {
        var nodes = new PathNode[n];
        for (int i = 0; i < n; ++i)
        {
            nodes[i] = new PathNode();
            nodes[i].position = new Vector3(i, 0f, 0f);
        }
        return nodes;
    }

    [Test]
    void ShapesTheArrayByItsModes()
    {
        // nodes, skip first, start mode, end mode, x of each point (100 start, 200 end)
        object[,] cases =
        {
            { 3, false, 0, 0, "0,1,2" },
            { 3, true, 0, 0, "1,2" },
            { 3, false, 1, 0, "100,1,2" },
            { 3, false, 0, 1, "0,1,200" },
            { 3, false, 0, 2, "0,1,2,200" },
            { 3, true, 1, 2, "100,2,200" },
            { 2, true, 1, 1, "200" },
            { 4, false, 0, 3, "0,1,2,3" },
            { 1, false, 0, 0, "100" },
            { 1, true, 1, 2, "200" },
            { 0, false, 0, 1, "200" },
        };
        PathSeeker seeker = Fixture.Create("Seeker").AddComponent<PathSeeker>();
        seeker.requestedStart = Start;
        seeker.requestedEnd = End;
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            seeker.skipFirstNode = (bool)cases[i, 1];
            seeker.startPointMode = (int)cases[i, 2];
            seeker.endPointMode = (int)cases[i, 3];
            Assert.AreEqual(cases[i, 4], Xs(seeker.Shape(Nodes((int)cases[i, 0]))), "case " + i);
        }
    }

    // Counts what reaches the seeker's object.
    class PathInbox : MonoBehaviour
    {
        public List<string> got = new List<string>();

        public void OnPathComplete(Vector3[] points) { got.Add("complete " + points.Length); }
        public void OnPathFailed(Vector3[] points) { got.Add("failed " + points.Length); }
    }

    // A grid of 1-unit nodes over the scene's floor; the walls block its edge nodes.
    public static PathfindingManager WalledGrid()
    {
        PathfindingManager manager = Fixture.Create("Pathfinding").AddComponent<PathfindingManager>();
        manager.scanOnStart = false;
        NodeGrid grid = new NodeGrid(20f);
        grid.width = 40;
        grid.depth = 40;
        grid.nodeSize = 1f;
        grid.offset = new Vector3(-20f, -1f, -20f);
        grid.collisionMask = 1 << GameNames.Layers.Walls;
        grid.checkDiameter = 0.5f;
        manager.grids = new NodeGrid[] { grid };
        manager.maxSlope = 45f;
        PathfindingManager.pathCache = new PathRequest[1];
        PathfindingManager.active = manager;
        manager.Scan();
        LogCapture.Take(LogType.Log, "areas", 1);
        return manager;
    }

    [Test]
    void FailedAndEmptyPathsGoByTheFailureMode()
    {
        PathfindingManager.active = null;
        // failure mode, what the object receives
        object[,] cases = { { 0, "" }, { 1, "failed 0" }, { 2, "complete 0" }, { 5, "" } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            GameObject owner = Fixture.Create("Seeker " + i);
            PathInbox inbox = owner.AddComponent<PathInbox>();
            PathSeeker seeker = owner.AddComponent<PathSeeker>();
            seeker.failureMode = (int)cases[i, 0];

            seeker.StartPath(Vector3.zero, new Vector3(5f, 0f, 5f));
            LogCapture.Take(LogType.Warning, "no graph has been built", 1);
            seeker.StartPath(new Vector3(float.NaN, 0f, 0f), Vector3.zero);
            LogCapture.Take(LogType.Error, "not a number", 1);
            // A request that reports success without nodes is an error, answered like a failure.
            seeker.current = new PathRequest(Vector3.zero, Vector3.one, 20f, 2f, false);
            LogCapture.Take(LogType.Warning, "no graph has been built", 1);
            seeker.current.failed = false;
            seeker.OnPathComplete(seeker.current);
            LogCapture.Take(LogType.Error, "without nodes", 1);

            string one = (string)cases[i, 1];
            string expected = one == "" ? "" : one + "|" + one + "|" + one;
            Assert.AreEqual(expected, string.Join("|", inbox.got.ToArray()), "failure mode " + cases[i, 0]);
        }
    }

    [Test]
    IEnumerator ARepeatedOrAbandonedSearchHoldsNoLaterRequestBack()
    {
        PathfindingManager manager = WalledGrid();
        manager.maxRequestsPerFrame = 1;
        GameObject first = Fixture.Create("Restarted");
        PathInbox firstInbox = first.AddComponent<PathInbox>();
        PathSeeker restarted = first.AddComponent<PathSeeker>();
        restarted.maxSlope = 90f;
        restarted.stepMode = true;
        restarted.failureMode = PathSeeker.FailWithCompletionMessage;
        restarted.StartPath(new Vector3(-15f, 0f, -15f), new Vector3(15f, 0f, 15f));
        yield return 0;
        Assert.IsTrue(PathfindingManager.searchRunning, "a search spread over frames runs");
        restarted.StartPath(new Vector3(-15f, 0f, 15f), new Vector3(15f, 0f, -15f));

        GameObject second = Fixture.Create("Pooled");
        PathSeeker pooled = second.AddComponent<PathSeeker>();
        pooled.maxSlope = 90f;
        pooled.stepMode = true;

        GameObject third = Fixture.Create("Waiting");
        PathInbox thirdInbox = third.AddComponent<PathInbox>();
        PathSeeker waiting = third.AddComponent<PathSeeker>();
        waiting.maxSlope = 90f;
        for (int i = 0; i < 2000 && firstInbox.got.Count == 0; ++i)
            yield return 0;
        Assert.AreEqual("complete", firstInbox.got.Count == 1 ? firstInbox.got[0].Split(' ')[0] : "", "the repeated request completes once");

        pooled.StartPath(new Vector3(-15f, 0f, -15f), new Vector3(15f, 0f, 15f));
        yield return 0;
        Assert.IsTrue(PathfindingManager.searchRunning, "the second enemy's search runs");
        second.SetActiveRecursively(false);
        waiting.StartPath(new Vector3(0f, 0f, -10f), new Vector3(0f, 0f, 10f));
        for (int i = 0; i < 5 && thirdInbox.got.Count == 0; ++i)
            yield return 0;
        Assert.AreEqual(1, thirdInbox.got.Count, "a request after a pooled enemy's search completes within five frames");
        Assert.IsTrue(waiting.points.Length > 1, "with a path across the floor");
        Assert.AreEqual(0, LogCapture.Count(LogType.Warning, "stopped before it finished"), "no take-over was needed");
    }
}
