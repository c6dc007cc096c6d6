using System.Collections;
using VemtaEngine;

public class GridAStarNode
{
    public GridAStarNode parent;
    public Vector2 position;
    public int F;
    public int G;
    public int H;
}

// Four-neighbour A* over a NavGrid's cells; a step costs 10, the estimate is 10 x Manhattan distance.
public class GridAStar
{
    const int StepCost = 10;
    const int WarnAtStep = 1000;
    const int MaxSteps = 1001;

    static readonly int[] s_NeighbourX = { 0, 0, 1, -1 };
    static readonly int[] s_NeighbourY = { 1, -1, 0, 0 };

    NavGridCell[,] grid;
    ArrayList openList;
    ArrayList closedList;
    GridAStarNode result;
    Vector2 target;
    bool found;

    public GridAStar(NavGridCell[,] grid)
    {
        this.grid = grid;
        openList = new ArrayList();
        closedList = new ArrayList();
    }

    // Grid positions from start to target inclusive, or null when the target cannot be reached within
    // the step limit. Both points are taken to the nearest whole numbers.
    public Vector2[] FindPath(Vector2 start, Vector2 target)
    {
        if (!IsFinite(start) || !IsFinite(target))
        {
            Debug.LogError("GridAStar: a path between non-finite points " + start + " and " + target + " was refused");
            return null;
        }
        start = new Vector2(Mathf.RoundToInt(start.x), Mathf.RoundToInt(start.y));
        this.target = new Vector2(Mathf.RoundToInt(target.x), Mathf.RoundToInt(target.y));
        openList.Clear();
        closedList.Clear();
        result = null;
        found = false;

        GridAStarNode first = new GridAStarNode();
        first.position = start;
        first.H = Estimate(start);
        first.F = first.H;
        openList.Add(first);

        int steps = 0;
        while (steps < MaxSteps && Step())
        {
            ++steps;
            if (steps == WarnAtStep)
                Debug.LogWarning("GridAStar: the search from " + start + " to " + this.target + " reached " + WarnAtStep + " steps");
        }
        if (!found)
            return null;

        int length = 0;
        for (GridAStarNode node = result; node != null; node = node.parent)
            ++length;
        Vector2[] path = new Vector2[length];
        for (GridAStarNode node = result; node != null; node = node.parent)
            path[--length] = node.position;
        return path;
    }

    static bool IsFinite(Vector2 point)
    {
        return !float.IsNaN(point.x) && !float.IsInfinity(point.x) && !float.IsNaN(point.y) && !float.IsInfinity(point.y);
    }

    int Estimate(Vector2 position)
    {
        return (int)(StepCost * (Mathf.Abs(position.x - target.x) + Mathf.Abs(position.y - target.y)));
    }

    bool Step()
    {
        if (openList.Count == 0)
            return false;
        GridAStarNode current = (GridAStarNode)openList[0];
        foreach (GridAStarNode node in openList)
        {
            if (node.F < current.F)
                current = node;
        }
        if (current.position == target)
        {
            result = current;
            found = true;
            return false;
        }
        openList.Remove(current);
        closedList.Add(current);
        for (int i = 0; i < s_NeighbourX.Length; ++i)
            TryNeighbour(current, s_NeighbourX[i], s_NeighbourY[i]);
        return true;
    }

    void TryNeighbour(GridAStarNode current, int dx, int dy)
    {
        int x = (int)current.position.x + dx;
        int y = (int)current.position.y + dy;
        if (x < 0 || y < 0 || x >= grid.GetLength(0) || y >= grid.GetLength(1))
            return;
        Vector2 position = new Vector2(x, y);
        GridAStarNode open = Find(openList, position);
        if (open != null)
        {
            if (current.G + StepCost < open.G)
                open.parent = current;
            return;
        }
        NavGridCell cell = grid[x, y];
        if (cell == null || !cell.walkable || Find(closedList, position) != null)
            return;
        GridAStarNode added = new GridAStarNode();
        added.parent = current;
        added.position = position;
        added.G = current.G + StepCost;
        added.H = Estimate(position);
        added.F = added.G + added.H;
        openList.Add(added);
    }

    static GridAStarNode Find(ArrayList nodes, Vector2 position)
    {
        foreach (GridAStarNode node in nodes)
        {
            if (node.position == position)
                return node;
        }
        return null;
    }
}
