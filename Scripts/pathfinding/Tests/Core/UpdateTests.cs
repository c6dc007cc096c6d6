using System.Collections;
using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;
using VemtaTesting;
using S = PathfindingTestSupport;

public class UpdateTests
{
    static string[] Open(int size)
    {
        string[] rows = new string[size];
        for (int z = 0; z < size; ++z)
            rows[z] = new string('.', size);
        return rows;
    }

    static Dictionary<PathNode, PathNode[]> Links(PathfindingManager manager)
    {
        Dictionary<PathNode, PathNode[]> links = new Dictionary<PathNode, PathNode[]>();
        foreach (PathNode node in manager.nodes[0])
            links[node] = node.neighbours;
        return links;
    }

    static int Reconnected(Dictionary<PathNode, PathNode[]> before)
    {
        int changed = 0;
        foreach (KeyValuePair<PathNode, PathNode[]> entry in before)
            if (entry.Key.neighbours != entry.Value)
                ++changed;
        return changed;
    }

    static Bounds Box(float x, float z, float size)
    {
        return new Bounds(new Vector3(x, 0.5f, z), new Vector3(size, 1f, size));
    }

    [Test]
    public void BoxesChangeOnlyTheNodesUnderThemAndRepairAround()
    {
        PathfindingManager manager = S.FromMap(Open(9));
        Dictionary<PathNode, PathNode[]> before = Links(manager);
        manager.UpdateBounds(false, Box(4f, 4f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(".........|.........|.........|...###...|...###...|...###...|.........|.........|.........",
                        S.Joined(S.WalkableMap(manager, 0)), "the 3 x 3 nodes under the box");
        Assert.AreEqual(16, Reconnected(before), "the ring around them reconnected");
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, "flooded"), "no flood");

        before = Links(manager);
        manager.UpdateBounds(true, Box(4f, 4f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(25, Reconnected(before), "the block and its ring reconnected");
        LogCapture.Take(LogType.Log, "flooded", 1);

        manager.UpdateBounds(false, Box(0.5f, 0.5f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual("###......|###......|###......", S.Joined(S.WalkableMap(manager, 0)).Substring(0, 29), "a box past the edge");

        manager.UpdateBounds(false, Box(4f, 4f, 10f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(-1, S.Joined(S.WalkableMap(manager, 0)).IndexOf('.'), "a box over the whole grid reaches the last column and row");

        manager.UpdateBounds(false, Box(40f, 40f, 3f), false);
        LogCapture.Take(LogType.Log, "updating", 1);
        LogCapture.Take(LogType.Warning, "lies on no grid", 1);
    }

    [Test]
    public void SetWalkableReconnectsItsBlockAndJoinsAreas()
    {
        PathfindingManager manager = S.FromMap(new[] { "..#..", "..#..", "..#.." });
        Dictionary<PathNode, PathNode[]> before = Links(manager);
        manager.SetWalkable(false, new Vector3(0f, 0f, 0f), 0, false);
        Assert.AreEqual(4, Reconnected(before), "the corner's 2 x 2 block");
        LogCapture.Take(LogType.Log, "flooded", 1);

        Assert.IsTrue(S.Search(new Vector3(0f, 0f, 2f), new Vector3(4f, 0f, 2f)).failed, "apart before");
        LogCapture.Take(LogType.Warning, "different areas", 1);
        manager.SetWalkable(true, new Vector3(2f, 0f, 1f), 0, false);
        LogCapture.Take(LogType.Log, "flooded", 1);
        Assert.IsTrue(S.Search(new Vector3(0f, 0f, 2f), new Vector3(4f, 0f, 2f)).foundEnd, "joined through the opened node");

        manager.graphKind = GraphKind.Mesh;
        manager.SetWalkable(false, new Vector3(1f, 0f, 1f), 0, false);
        LogCapture.Take(LogType.Error, "grid and texture graphs only", 1);
        Assert.IsTrue(manager.nodes[0][1, 1].walkable, "nothing changes on other graph kinds");
    }

    [Test]
    public IEnumerator AWallBuiltAndRemovedTurnsThePathAroundAndBack()
    {
        PathfindingManager manager = S.FromMap(Open(9));
        manager.connectionMode = 1;
        manager.Scan();
        LogCapture.Take(LogType.Log, "areas", 1);
        Vector3 from = new Vector3(0f, 0f, 4f), to = new Vector3(8f, 0f, 4f);
        Assert.AreEqual(9, S.Search(from, to).result.Length, "straight across");

        // The wall stands at x = 4 from z = 0 to 7; the update box covers it once it is built.
        Bounds wall = new Bounds(new Vector3(4f, 0.5f, 3.5f), new Vector3(0.8f, 1f, 8f));
        PathfindingManager.physics = new BoxPhysics().AddBox(new Vector3(3.6f, -1f, -0.4f), new Vector3(4.4f, 2f, 7.4f), 8);
        try
        {
            manager.StartCoroutine(manager.UpdateBoundsLater(true, wall, true, 0.05f));
            Assert.AreEqual(9, S.Search(from, to).result.Length, "nothing changes before the delay");
            for (int i = 0; i < 12; ++i)
                yield return 0;
            LogCapture.Take(LogType.Log, "updating", 1);
            PathNode[] around = S.Search(from, to).result;
            Assert.AreEqual(8, around[System.Array.FindIndex(around, n => n.gridPosition.x == 4)].gridPosition.z, "around the wall's end");
            Assert.AreEqual(17, around.Length, "the detour's length");
        }
        finally
        {
            PathfindingManager.physics = new EmptyGridPhysics();
        }
        manager.UpdateBounds(true, wall, true);
        LogCapture.Take(LogType.Log, "updating", 1);
        Assert.AreEqual(9, S.Search(from, to).result.Length, "straight across again");
    }
}
