using VemtaEngine;
using VemtaTesting;

public class NavGridTests
{
    // A grid built from rows of a map, row i at y = i, placed with its lowest cell at world (5, -2):
    //   '.' open, '#' wall (blocks walking, sight and passing), 's' blocks walking and sight only,
    //   'p' blocks walking and passing only, ' ' no cell.
    static NavGrid Build(params string[] rows)
    {
        GameObject root = Fixture.Create("Grid");
        for (int y = 0; y < rows.Length; ++y)
        {
            for (int x = 0; x < rows[y].Length; ++x)
            {
                char kind = rows[y][x];
                if (kind == ' ')
                    continue;
                GameObject cellObject = new GameObject("cell " + x + "," + y);
                cellObject.transform.parent = root.transform;
                // Off whole numbers by a little: the grid takes the nearest place.
                cellObject.transform.position = new Vector3(5 + x + 0.2f, -2 + y - 0.3f, 7f);
                NavGridCell cell = cellObject.AddComponent<NavGridCell>();
                cell.walkable = kind == '.';
                cell.seeThrough = kind == '.' || kind == 'p';
                cell.passThrough = kind == '.' || kind == 's';
            }
        }
        GameObject stray = new GameObject("not a cell");
        stray.transform.parent = root.transform;
        stray.transform.position = new Vector3(-50f, 40f, 0f);
        NavGrid grid = root.AddComponent<NavGrid>();
        LogCapture.Take(LogType.Log, "NavGrid Grid: ", 1);
        return grid;
    }

    static string Show(Vector2[] path)
    {
        if (path == null)
            return "none";
        string text = "";
        foreach (Vector2 point in path)
            text += (text.Length > 0 ? " " : "") + point.x + "," + point.y;
        return text;
    }

    [Test]
    public void CellsAreCollectedFromTheLowestPlacedCell()
    {
        NavGrid grid = Build(
            ".. .",
            "#.sp");
        Assert.IsTrue(NavGrid.GetInstance() == grid, "the last grid awake is the instance");
        Assert.AreEqual(4, grid.GetWidth(), "width");
        Assert.AreEqual(2, grid.GetHeight(), "height");
        NavGridCell cell = grid.CellAt(3, 1);
        Assert.AreEqual("cell 3,1", cell.name, "the cell at (3, 1)");
        Assert.AreEqual(3, cell.GetX(), "its column");
        Assert.AreEqual(1, cell.GetY(), "its row");
        Assert.AreEqual(new Vector3(8.2f, -1.3f, 7f), grid.CellPosition(3, 1), 1e-5f, "a cell's world position");
        Assert.AreEqual(new Vector3(2f, 0f, 0f), grid.CellPosition(2, 0), 0f, "no cell: the position itself");
        Assert.AreEqual(new Vector3(3f, 1f, 0f), (Vector3)grid.WorldToGrid(new Vector3(7.6f, -1.4f, 3f)), 0f, "world to grid");

        var cases = new[]
        {
            new { x = 0, y = 0, walkable = true, passable = true },
            new { x = 0, y = 1, walkable = false, passable = false },
            new { x = 2, y = 1, walkable = false, passable = true },
            new { x = 3, y = 1, walkable = false, passable = false },
            new { x = 2, y = 0, walkable = false, passable = true },
            new { x = -1, y = 0, walkable = false, passable = true },
            new { x = 4, y = 1, walkable = false, passable = true },
        };
        foreach (var c in cases)
        {
            string at = "(" + c.x + ", " + c.y + ")";
            Assert.AreEqual(c.walkable, grid.IsWalkable(c.x, c.y), "walkable at " + at);
            Assert.AreEqual(!c.walkable, grid.IsBlocked(c.x, c.y), "blocked at " + at);
            Assert.AreEqual(c.passable, grid.IsPassable(c.x, c.y), "passable at " + at);
        }

        NavGridCell[,] copy = grid.CopyGrid(2, 3);
        Assert.IsTrue(copy[1, 1] == grid.CellAt(1, 1) && copy[0, 0] == grid.CellAt(0, 0), "the copy holds the cells");
        Assert.IsTrue(copy[1, 2] == null, "beyond the grid the copy is empty");
    }

    [Test]
    public void CellsAreLookedUpBoundsFirstThenRounded()
    {
        NavGrid grid = Build(
            "....",
            "....");
        var cases = new[]
        {
            new { x = -0.3f, y = 0f, cell = "none" },
            new { x = 0.3f, y = 0f, cell = "cell 0,0" },
            new { x = 2.5f, y = 0.5f, cell = "cell 2,0" },
            new { x = 3.5f, y = 0f, cell = "none" },
            new { x = 1f, y = 1.6f, cell = "none" },
            new { x = 4f, y = 0f, cell = "none" },
            new { x = float.NaN, y = 0f, cell = "none" },
        };
        foreach (var c in cases)
        {
            NavGridCell cell = grid.CellAt(c.x, c.y);
            Assert.AreEqual(c.cell, cell == null ? "none" : cell.name, "cell at (" + c.x + ", " + c.y + ")");
        }
    }

    [Test]
    public void PathsGoAroundWallsAndFailForUnreachableTargets()
    {
        NavGrid grid = Build(
            "....#.",
            ".##.#.",
            "...s##",
            ".  ...");
        var cases = new[]
        {
            new { start = new Vector2(0, 0), target = new Vector2(0, 0), path = "0,0" },
            new { start = new Vector2(0, 0), target = new Vector2(3, 0), path = "0,0 1,0 2,0 3,0" },
            new { start = new Vector2(0, 2), target = new Vector2(3, 1), path = "0,2 0,1 0,0 1,0 2,0 3,0 3,1" },
            new { start = new Vector2(0.4f, 1.6f), target = new Vector2(1.2f, 2f), path = "0,2 1,2" },
            new { start = new Vector2(0, 0), target = new Vector2(5, 0), path = "none" },
            new { start = new Vector2(0, 0), target = new Vector2(9, 1), path = "none" },
            new { start = new Vector2(0, 0), target = new Vector2(-1, 0), path = "none" },
            new { start = new Vector2(0, 0), target = new Vector2(1, 3), path = "none" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.path, Show(grid.FindPath(c.start, c.target)), "path from " + c.start + " to " + c.target);

        Assert.AreEqual("none", Show(grid.FindPath(new Vector2(float.NaN, 0f), new Vector2(1, 0))), "a non-finite start");
        LogCapture.Take(LogType.Error, "non-finite", 1);
    }

    [Test]
    public void ASearchStopsAfterItsStepLimitWithOneWarning()
    {
        string[] rows = new string[40];
        for (int y = 0; y < rows.Length; ++y)
            rows[y] = new string('.', 40);
        rows[38] = new string('.', 38) + "##";
        rows[39] = new string('.', 38) + "#.";
        NavGrid grid = Build(rows);
        Assert.IsNull(grid.FindPath(new Vector2(0, 0), new Vector2(39, 39)), "the enclosed corner is out of reach");
        LogCapture.Take(LogType.Warning, "1000 steps", 1);
        Assert.AreEqual(21, grid.FindPath(new Vector2(0, 0), new Vector2(10, 10)).Length, "an open place is found");
    }

    [Test]
    public void LinesCountStepsAndStopAtBlockingCells()
    {
        // The walk from (0, 0) to (3, 1) passes (1, 0), (2, 0), (2, 1), (3, 1).
        var cases = new[]
        {
            new { middle = '.', from = new Vector2(0, 0), to = new Vector2(3, 1), plain = 4, flagged = 4 },
            new { middle = 's', from = new Vector2(0, 0), to = new Vector2(3, 1), plain = -1, flagged = 4 },
            new { middle = 'p', from = new Vector2(0, 0), to = new Vector2(3, 1), plain = 4, flagged = -1 },
            new { middle = '#', from = new Vector2(0, 0), to = new Vector2(3, 1), plain = -1, flagged = -1 },
            new { middle = '#', from = new Vector2(1, 1), to = new Vector2(1, 1), plain = 0, flagged = 0 },
            new { middle = '.', from = new Vector2(0.4f, 0.2f), to = new Vector2(2.6f, -0.3f), plain = 3, flagged = 3 },
            new { middle = '.', from = new Vector2(3, 1), to = new Vector2(-1, 1), plain = 4, flagged = 4 },
        };
        foreach (var c in cases)
        {
            NavGrid grid = Build(".." + c.middle + ".", "....");
            string line = "line " + c.middle + " from " + c.from + " to " + c.to;
            Assert.AreEqual(c.plain, grid.HasLine(c.from, c.to, false), line);
            Assert.AreEqual(c.flagged, grid.HasLine(c.from, c.to, true), line + " with the flag");
        }

        // Cells beyond the grid never block: a line through or past the grid counts all its steps.
        var far = new[]
        {
            new { from = new Vector2(0, 0), to = new Vector2(20, 0), steps = 20 },
            new { from = new Vector2(0, 0), to = new Vector2(100000, 0), steps = 100000 },
            new { from = new Vector2(-1e9f, 1), to = new Vector2(1e9f, 1), steps = -1 },
            new { from = new Vector2(-1e9f, 0), to = new Vector2(1e9f, 0), steps = 2000000000 },
            new { from = new Vector2(-5, -5), to = new Vector2(7, 7), steps = -1 },
            new { from = new Vector2(-5, -4), to = new Vector2(7, 8), steps = 24 },
            new { from = new Vector2(-5, -5), to = new Vector2(-1, 30), steps = 39 },
            new { from = new Vector2(-5e8f, -5e8f), to = new Vector2(5e8f, 5e8f), steps = -1 },
        };
        NavGrid crossed = Build("....", ".#..", "....");
        foreach (var c in far)
            Assert.AreEqual(c.steps, crossed.HasLine(c.from, c.to, false), "line from " + c.from + " to " + c.to);
        Assert.AreEqual(-1, crossed.HasLine(new Vector2(-2e9f, 0), new Vector2(2e9f, 0), false), "more steps than a count holds");
        LogCapture.Take(LogType.Warning, "too many steps to count", 1);
        NavGrid open = Build("....", "....");
        Assert.AreEqual(-1, open.HasLine(new Vector2(0, 0), new Vector2(float.PositiveInfinity, 0), false), "a line to infinity");
        LogCapture.Take(LogType.Error, "non-finite", 1);
    }

    [Test]
    public void SightIsBlockedByTheTargetCellToo()
    {
        var cases = new[]
        {
            new { from = new Vector2(0, 0), to = new Vector2(3, 0), seen = true },
            new { from = new Vector2(0, 2), to = new Vector2(3, 2), seen = false },
            new { from = new Vector2(0, 1), to = new Vector2(3, 1), seen = false },
            new { from = new Vector2(0, 1), to = new Vector2(1, 1), seen = true },
            new { from = new Vector2(1, 2), to = new Vector2(1, 2), seen = true },
            new { from = new Vector2(0.3f, 0.4f), to = new Vector2(2.7f, 0.2f), seen = true },
            new { from = new Vector2(0, 0), to = new Vector2(1.5f, 2.4f), seen = true },
            new { from = new Vector2(0, 0), to = new Vector2(-3, 1), seen = true },
            // Long lines: what lies beyond the grid never blocks, what they cross on it does.
            new { from = new Vector2(0, 0), to = new Vector2(0, 300000), seen = true },
            new { from = new Vector2(0, -2000000000), to = new Vector2(0, 2000000000), seen = true },
            new { from = new Vector2(2, -300000), to = new Vector2(2, 300000), seen = false },
            new { from = new Vector2(-100000, -100000), to = new Vector2(100000, 100000), seen = true },
            new { from = new Vector2(-99998, -99999), to = new Vector2(100002, 100001), seen = false },
            new { from = new Vector2(3, 0), to = new Vector2(200003, 200000), seen = true },
            new { from = new Vector2(200003, 200000), to = new Vector2(3, 0), seen = true },
            new { from = new Vector2(-199998, 200001), to = new Vector2(2, 1), seen = false },
            new { from = new Vector2(-300000, 7), to = new Vector2(1, 300000), seen = true },
        };
        NavGrid grid = Build(
            "....",
            ".p#.",
            "...s");
        foreach (var c in cases)
            Assert.AreEqual(c.seen, grid.HasLineOfSight(c.from, c.to), "sight from " + c.from + " to " + c.to);
    }
}
