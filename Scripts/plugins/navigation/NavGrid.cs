using VemtaEngine;

// Collects the NavGridCell children of its object into a grid at start-up and answers walkability,
// line and path questions on it. Grid positions are whole numbers from the cell at the lowest x and y.
public class NavGrid : MonoBehaviour
{
    // A grid side longer than this comes from a misplaced cell, not from a level.
    const int MaxSide = 1024;

    static NavGrid s_Instance;

    NavGridCell[,] grid = new NavGridCell[0, 0];
    GridAStar search;
    int width;
    int height;
    public int setting = 1;
    int originX;
    int originY;

    public static NavGrid GetInstance() { return s_Instance; }
    public int GetWidth() { return width; }
    public int GetHeight() { return height; }

    void Awake()
    {
        s_Instance = this;
        Build();
    }

    void Build()
    {
        int minX = int.MaxValue, minY = int.MaxValue, maxX = int.MinValue, maxY = int.MinValue;
        int count = transform.GetChildCount();
        for (int i = 0; i < count; ++i)
        {
            Transform child = transform.GetChild(i);
            if (child.GetComponent<NavGridCell>() == null)
                continue;
            Vector3 position = child.position;
            minX = Mathf.Min(minX, Mathf.RoundToInt(position.x));
            maxX = Mathf.Max(maxX, Mathf.RoundToInt(position.x));
            minY = Mathf.Min(minY, Mathf.RoundToInt(position.y));
            maxY = Mathf.Max(maxY, Mathf.RoundToInt(position.y));
        }
        if (minX > maxX)
        {
            width = height = 0;
        }
        else if ((long)maxX - minX >= MaxSide || (long)maxY - minY >= MaxSide)
        {
            Debug.LogError("NavGrid " + name + ": cells spread over more than " + MaxSide + " places in x or y; the grid is left empty");
            minX = minY = 0;
            width = height = 0;
            count = 0;
        }
        else
        {
            width = maxX - minX + 1;
            height = maxY - minY + 1;
        }
        Debug.Log("NavGrid " + name + ": " + width + " x " + height + " cells");
        grid = new NavGridCell[width, height];
        for (int i = 0; i < count; ++i)
        {
            Transform child = transform.GetChild(i);
            NavGridCell cell = child.GetComponent<NavGridCell>();
            if (cell == null)
                continue;
            int x = Mathf.RoundToInt(child.position.x) - minX;
            int y = Mathf.RoundToInt(child.position.y) - minY;
            if (grid[x, y] != null)
                Debug.LogWarning("NavGrid " + name + ": " + child.name + " takes the place (" + x + ", " + y + ") of " + grid[x, y].name);
            grid[x, y] = cell;
            cell.SetPosition(x, y);
        }
        originX = minX == int.MaxValue ? 0 : minX;
        originY = minY == int.MaxValue ? 0 : minY;
        search = new GridAStar(grid);
    }

    public Vector2[] FindPath(Vector2 start, Vector2 target)
    {
        return search.FindPath(start, target);
    }

    public bool IsWalkable(int x, int y)
    {
        NavGridCell cell = CellAt(x, y);
        return cell != null && cell.walkable;
    }

    public bool IsBlocked(int x, int y)
    {
        return !IsWalkable(x, y);
    }

    public bool IsPassable(int x, int y)
    {
        NavGridCell cell = CellAt(x, y);
        return cell == null || cell.passThrough;
    }

    // Walks from `from` towards `to` in half steps; a cell that is not see-through on the way, the one
    // at `to` included, blocks the line.
    public bool HasLineOfSight(Vector2 from, Vector2 to)
    {
        if (!WholeLine(ref from, ref to, "HasLineOfSight"))
            return false;
        Vector2 direction = Normalised(to - from);
        Vector2 position = from;
        int limit = 2 * StepLimit();
        for (int steps = 0; steps <= limit; ++steps)
        {
            if (new Vector2(Mathf.RoundToInt(position.x), Mathf.RoundToInt(position.y)) == to)
                return true;
            position += direction * 0.5f;
            NavGridCell cell = CellAt(position.x, position.y);
            if (cell != null && !cell.seeThrough)
                return false;
        }
        Debug.LogWarning("NavGrid " + name + ": the line from " + from + " to " + to + " is longer than the grid allows; taken as blocked");
        return false;
    }

    // The number of unit steps from `from` to `to`, each along the axis the remaining line leans to,
    // or -1 when a cell on the way stops it (passThrough decides with the flag set, seeThrough without).
    public int HasLine(Vector2 from, Vector2 to, bool flag)
    {
        if (!WholeLine(ref from, ref to, "HasLine"))
            return -1;
        Vector2 position = from;
        int limit = StepLimit();
        int steps = 0;
        while (position != to)
        {
            if (steps >= limit)
            {
                Debug.LogWarning("NavGrid " + name + ": the line from " + from + " to " + to + " is longer than the grid allows; taken as blocked");
                return -1;
            }
            Vector2 direction = Normalised(to - position);
            if (Mathf.Abs(direction.y) >= Mathf.Abs(direction.x))
                position.y += direction.y > 0f ? 1f : -1f;
            else
                position.x += direction.x > 0f ? 1f : -1f;
            NavGridCell cell = CellAt(position.x, position.y);
            if (cell != null && (flag ? !cell.passThrough : !cell.seeThrough))
                return -1;
            ++steps;
        }
        return steps;
    }

    // Lines are walked between whole-number points: others would step past their end for ever.
    bool WholeLine(ref Vector2 from, ref Vector2 to, string question)
    {
        if (!IsFinite(from) || !IsFinite(to))
        {
            Debug.LogError("NavGrid " + name + ": " + question + " between non-finite points " + from + " and " + to + " was refused");
            return false;
        }
        from = new Vector2(Mathf.RoundToInt(from.x), Mathf.RoundToInt(from.y));
        to = new Vector2(Mathf.RoundToInt(to.x), Mathf.RoundToInt(to.y));
        return true;
    }

    // Any line between points within a grid's size of the grid fits in this many unit steps.
    int StepLimit()
    {
        return 2 * (width + height) + 2;
    }

    static Vector2 Normalised(Vector2 vector)
    {
        vector.Normalize();
        return vector;
    }

    static bool IsFinite(Vector2 point)
    {
        return !float.IsNaN(point.x) && !float.IsInfinity(point.x) && !float.IsNaN(point.y) && !float.IsInfinity(point.y);
    }

    public Vector2 WorldToGrid(Vector3 worldPosition)
    {
        return new Vector2(Mathf.RoundToInt(worldPosition.x) - originX, Mathf.RoundToInt(worldPosition.y) - originY);
    }

    public Vector3 CellPosition(int x, int y)
    {
        NavGridCell cell = CellAt(x, y);
        return cell != null ? cell.transform.position : new Vector3(x, y, 0f);
    }

    // The bounds are tested before rounding, so -0.3 lies outside even though it rounds to 0.
    public NavGridCell CellAt(float x, float y)
    {
        if (!(x >= 0f && y >= 0f && x < width && y < height))
            return null;
        int column = Mathf.RoundToInt(x);
        int row = Mathf.RoundToInt(y);
        if (column >= width || row >= height)
            return null;
        return grid[column, row];
    }

    public NavGridCell[,] CopyGrid(int copyWidth, int copyHeight)
    {
        NavGridCell[,] copy = new NavGridCell[Mathf.Max(0, copyWidth), Mathf.Max(0, copyHeight)];
        for (int x = 0; x < Mathf.Min(width, copy.GetLength(0)); ++x)
        {
            for (int y = 0; y < Mathf.Min(height, copy.GetLength(1)); ++y)
                copy[x, y] = grid[x, y];
        }
        return copy;
    }
}
