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
    // at `to` included, blocks the line. Each position is worked out from its step number rather than
    // summed, so a long line does not drift off its end; and since cells beyond the grid never block,
    // only the steps that land on the grid are visited, which keeps lines of any length cheap.
    public bool HasLineOfSight(Vector2 from, Vector2 to)
    {
        if (!WholeLine(ref from, ref to, "HasLineOfSight"))
            return false;
        SightWalk walk = new SightWalk(from, to);
        long end = walk.LastStep(to);
        if (end < 0)
        {
            Debug.LogWarning("NavGrid " + name + ": the line from " + from + " to " + to + " never reaches its end; taken as blocked");
            return false;
        }
        long first = System.Math.Max(1L, System.Math.Max(walk.FirstInside(true, width), walk.FirstInside(false, height)));
        long last = System.Math.Min(end, System.Math.Min(walk.LastInside(true, width), walk.LastInside(false, height)));
        for (long step = first; step <= last; ++step)
        {
            double x, y;
            walk.At(step, out x, out y);
            NavGridCell cell = CellAt((float)x, (float)y);
            if (cell != null && !cell.seeThrough)
                return false;
        }
        return true;
    }

    // The half-step walk of HasLineOfSight: step k lies at from + k * direction / 2.
    struct SightWalk
    {
        readonly double x0, y0, stepX, stepY, length;

        public SightWalk(Vector2 from, Vector2 to)
        {
            x0 = from.x;
            y0 = from.y;
            double dx = (double)to.x - from.x, dy = (double)to.y - from.y;
            length = System.Math.Sqrt(dx * dx + dy * dy);
            stepX = length > 0 ? 0.5 * dx / length : 0;
            stepY = length > 0 ? 0.5 * dy / length : 0;
        }

        public void At(long step, out double x, out double y)
        {
            x = x0 + stepX * step;
            y = y0 + stepY * step;
        }

        // The first step that rounds to `to`. The line runs through the middle of that unit square, and
        // every chord through a unit square's middle is at least one unit long, so a step lands in it
        // within a step and a half of the line's length; -1 if none does.
        public long LastStep(Vector2 to)
        {
            long around = (long)System.Math.Floor(2 * length);
            for (long step = System.Math.Max(0L, around - 3); step <= around + 3; ++step)
            {
                double x, y;
                At(step, out x, out y);
                if (System.Math.Round(x) == to.x && System.Math.Round(y) == to.y)
                    return step;
            }
            return -1;
        }

        // The steps whose coordinate may lie in [0, size) run from FirstInside to LastInside (a step
        // more on each side, so that rounding at the edges cannot leave one out).
        public long FirstInside(bool onX, int size)
        {
            double start = onX ? x0 : y0, step = onX ? stepX : stepY;
            if (step == 0)
                return start >= 0 && start < size ? 0 : long.MaxValue;
            return Clamped(System.Math.Floor(System.Math.Min(-start / step, (size - start) / step)) - 1);
        }

        public long LastInside(bool onX, int size)
        {
            double start = onX ? x0 : y0, step = onX ? stepX : stepY;
            if (step == 0)
                return start >= 0 && start < size ? long.MaxValue : -1;
            double last = System.Math.Ceiling(System.Math.Max(-start / step, (size - start) / step)) + 1;
            return last < 0 ? -1 : Clamped(last);
        }

        // Step numbers beyond any line's end stand for "never".
        static long Clamped(double step)
        {
            return (long)System.Math.Min(System.Math.Max(step, 0.0), 1e18);
        }
    }

    // The number of unit steps from `from` to `to`, each along the axis the remaining line leans to,
    // or -1 when a cell on the way stops it (passThrough decides with the flag set, seeThrough without).
    // Cells outside the grid never stop a line, so only the steps that land on the grid are visited;
    // the others are counted, which keeps lines of any length cheap.
    public int HasLine(Vector2 from, Vector2 to, bool flag)
    {
        if (!WholeLine(ref from, ref to, "HasLine"))
            return -1;
        LineWalk walk = new LineWalk((long)from.x, (long)from.y, (long)to.x, (long)to.y);
        if (walk.total > int.MaxValue)
        {
            Debug.LogWarning("NavGrid " + name + ": the line from " + from + " to " + to + " has too many steps to count; taken as blocked");
            return -1;
        }
        long first = System.Math.Max(1L, System.Math.Max(walk.FirstOnGrid(true, width), walk.FirstOnGrid(false, height)));
        long last = System.Math.Min(walk.total, System.Math.Min(walk.LastOnGrid(true, width), walk.LastOnGrid(false, height)));
        for (long step = first; step <= last; ++step)
        {
            long x, y;
            walk.At(step, out x, out y);
            NavGridCell cell = CellAt((float)x, (float)y);
            if (cell != null && (flag ? !cell.passThrough : !cell.seeThrough))
                return -1;
        }
        return (int)walk.total;
    }

    // The unit-step walk of HasLine in closed form. Each step goes along the axis whose remaining
    // distance is larger (y on a tie): first straight along the longer axis until both remain equal,
    // then alternately y and x. Each coordinate moves one way only, so the steps on the grid's
    // columns (or rows) form one run, found by halving.
    struct LineWalk
    {
        readonly long x0, y0, dx, dy, sx, sy, straight;
        readonly bool straightAlongY;
        public readonly long total;

        public LineWalk(long x0, long y0, long x1, long y1)
        {
            this.x0 = x0;
            this.y0 = y0;
            dx = System.Math.Abs(x1 - x0);
            dy = System.Math.Abs(y1 - y0);
            sx = System.Math.Sign(x1 - x0);
            sy = System.Math.Sign(y1 - y0);
            straightAlongY = dy >= dx;
            straight = System.Math.Abs(dy - dx);
            total = dx + dy;
        }

        public void At(long step, out long x, out long y)
        {
            long alongX = 0, alongY = 0;
            if (straightAlongY)
                alongY = System.Math.Min(step, straight);
            else
                alongX = System.Math.Min(step, straight);
            long stairs = System.Math.Max(0L, step - straight);
            alongY += (stairs + 1) / 2;
            alongX += stairs / 2;
            x = x0 + sx * alongX;
            y = y0 + sy * alongY;
        }

        long Coordinate(long step, bool onX)
        {
            long x, y;
            At(step, out x, out y);
            return onX ? x : y;
        }

        // The first step whose coordinate is at or past `limit` in the walk's direction, or total + 1.
        long FirstReaching(bool onX, long limit)
        {
            long sign = onX ? sx : sy;
            long low = 0, high = total + 1;
            while (low < high)
            {
                long middle = low + (high - low) / 2;
                if ((Coordinate(middle, onX) - limit) * sign >= 0)
                    high = middle;
                else
                    low = middle + 1;
            }
            return low;
        }

        // The steps whose coordinate lies within [0, size - 1] run from FirstOnGrid to LastOnGrid.
        public long FirstOnGrid(bool onX, int size)
        {
            long sign = onX ? sx : sy;
            long start = onX ? x0 : y0;
            if (sign == 0)
                return start >= 0 && start < size ? 0 : total + 1;
            return FirstReaching(onX, sign > 0 ? 0 : size - 1);
        }

        public long LastOnGrid(bool onX, int size)
        {
            long sign = onX ? sx : sy;
            long start = onX ? x0 : y0;
            if (sign == 0)
                return start >= 0 && start < size ? total : -1;
            return FirstReaching(onX, sign > 0 ? size : -1) - 1;
        }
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
