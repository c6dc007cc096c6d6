using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class LookupTests
{
    [Test]
    public void WorldPointsMapToGridPositions()
    {
        PathfindingManager manager = S.NewManager(6, 4, 1f);
        manager.grids[0].offset = new Vector3(10f, 0f, 20f);
        S.ScanAgainst(manager, new EmptyGridPhysics());
        var cases = new[]
        {
            new { point = new Vector3(12.5f, 1f, 20f), expected = new Int3(2, 0, 0) },   // halves to even
            new { point = new Vector3(13.5f, 1f, 21.5f), expected = new Int3(4, 0, 2) },
            new { point = new Vector3(10f, 0f, 20f), expected = new Int3(0, 0, 0) },     // origin inclusive
            new { point = new Vector3(15f, 0f, 23f), expected = new Int3(5, 0, 3) },     // the last node's own position
            new { point = new Vector3(15.49f, 0f, 23.49f), expected = new Int3(5, 0, 3) },  // its cell reaches half a node out
            new { point = new Vector3(15.5f, 0f, 20f), expected = Int3.None },
            new { point = new Vector3(9.5f, 0f, 19.5f), expected = new Int3(0, 0, 0) },     // the first cell, inclusive
            new { point = new Vector3(9.49f, 0f, 20f), expected = Int3.None },
            new { point = new Vector3(12f, 0f, 23.5f), expected = Int3.None },
            new { point = new Vector3(11f, 20f, 20f), expected = Int3.None },            // above the box
            new { point = new Vector3(float.NaN, 0f, 20f), expected = Int3.None },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, PathfindingManager.ToGridPosition(c.point), "point " + Assert.Show(c.point));
        Assert.IsNull(PathfindingManager.GetNode(Int3.None), "no node off the table");
        Assert.IsNull(PathfindingManager.GetNode(6, 0, 0), "no node past the last column");
    }

    [Test]
    public void IntegerPointsStayOnTheTable()
    {
        // The integer form rounds the offset and the box test does not, which can reach past the
        // last column.
        PathfindingManager manager = S.NewManager(10, 10, 0.3f);
        manager.grids[0].offset = new Vector3(0.45f, 0f, 0f);
        S.ScanAgainst(manager, new EmptyGridPhysics());
        Int3 found = PathfindingManager.ToGridPosition(new Int3(3, 0, 0));
        Assert.AreEqual(new Int3(9, 0, 0), found, "clamped to the last column");
        Assert.IsNotNull(PathfindingManager.GetNode(found), "a node is found there");
    }

    [Test]
    public void StraightLinesStopAtBlockedNodesAndSteepSteps()
    {
        PathfindingManager manager = S.FromMap(new[] { ".....", "..#..", "....." });
        System.Func<int, int, int, int, bool> line = (x0, z0, x1, z1) =>
            PathfindingManager.CanWalkStraight(manager.nodes[0][x0, z0], manager.nodes[0][x1, z1], 45f);
        Assert.IsTrue(line(0, 0, 4, 0), "a free row");
        Assert.IsFalse(line(0, 1, 4, 1), "the row through the blocked middle");
        Assert.IsTrue(line(2, 2, 2, 2), "the same node");
        Assert.IsFalse(line(0, 0, 4, 2), "a diagonal through the blocked node");

        manager.nodes[0][3, 0].position.y = 1f;   // a step of exactly 45 degrees
        Assert.IsFalse(line(0, 0, 4, 0), "a step at the limit fails");
        Assert.IsTrue(PathfindingManager.CanWalkStraight(manager.nodes[0][0, 0], manager.nodes[0][4, 0], 46f), "under the limit");

        // Steps that could not advance along the line are refused before sampling.
        foreach (float step in new[] { 0f, -1f, float.NaN, 1e-6f, 9e-4f })
        {
            manager.lineTestStep = step;
            Assert.IsFalse(line(0, 2, 4, 2), "a step of " + step + " is refused");
            LogCapture.Take(LogType.Error, "lineTestStep", 1);
        }
    }

    [Test]
    public void AFineStepSamplesALongLineToItsEnd()
    {
        PathfindingManager manager = S.NewManager(60, 1, 1f);
        S.ScanAgainst(manager, new EmptyGridPhysics());
        PathNode first = manager.nodes[0][0, 0], last = manager.nodes[0][59, 0];
        manager.lineTestStep = 1e-3f;
        Assert.IsTrue(PathfindingManager.CanWalkStraight(first, last, 45f), "a free row of 59 units");
        manager.nodes[0][58, 0].walkable = false;
        Assert.IsFalse(PathfindingManager.CanWalkStraight(first, last, 45f), "the blocked node before the end is sampled");
    }
}
