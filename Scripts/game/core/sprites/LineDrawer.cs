using VemtaEngine;

// Outlines (lines, rectangles, circles) drawn as thin quads of a sprite batch of its own: a line is
// one quad stretched between its ends, a shape a hidden root with its lines as children.
public class LineDrawer
{
    public const int BatchCapacity = 2000;
    public const int PointCapacity = 100;
    const float RadiansToDegrees = 57.29578f;
    const float DegreesToRadians = 0.017453292f;
    const float Pi = 3.1415927f;

    public SpriteBatch batch;
    public float lineWidth = 2f;

    public static int frameWidth = 128;
    public static int frameHeight = 128;
    // Scratch buffer for vertex lists fetched from the 2D physics plug-in.
    public static Vector2[] points = new Vector2[PointCapacity];

    public LineDrawer(string materialPath, Component facingSource, int engineLayer)
    {
        batch = new SpriteBatch(materialPath, facingSource, engineLayer, BatchCapacity, frameWidth, frameHeight, true, false);
    }

    static FFrame WholeFrame
    {
        get { return new FFrame(0, 0, frameWidth, frameHeight); }
    }

    public int DrawLine(Vector2 a, Vector2 b)
    {
        Vector2 d = a - b;
        Vector2 m = a - d * 0.5f;
        float angle = Mathf.Atan2(d.x, -d.y) * RadiansToDegrees;
        int line = batch.AddSprite(m.x, m.y, 0f, WholeFrame);
        if (line >= 0)
        {
            batch.SetRotation(line, new Vector3(0f, 0f, angle));
            batch.SetSize(line, lineWidth, d.magnitude);
        }
        return line;
    }

    public int DrawRect(Vector2 centre, float width, float height, bool mark)
    {
        int root = AddHiddenRoot(centre);
        if (root < 0)
            return -1;
        Vector2 p1 = new Vector2(centre.x - width / 2f, centre.y - height / 2f);
        Vector2 p2 = new Vector2(centre.x + width / 2f, centre.y - height / 2f);
        Vector2 p3 = new Vector2(centre.x - width / 2f, centre.y + height / 2f);
        Vector2 p4 = new Vector2(centre.x + width / 2f, centre.y + height / 2f);
        AttachLine(root, p1, p2);
        AttachLine(root, p1, p3);
        AttachLine(root, p2, p4);
        AttachLine(root, p3, p4);
        if (mark)
            AttachLine(root, centre, new Vector2(centre.x, centre.y - height / 2f));
        return root;
    }

    public int DrawCircle(Vector2 centre, float radius, bool mark)
    {
        int root = AddHiddenRoot(centre);
        if (root < 0)
            return -1;
        Vector2 previous = Vector2.zero;
        for (int k = 0; k <= 8; ++k)
        {
            float degrees = (45f * k) % 360f;
            float a = degrees * DegreesToRadians;
            Vector2 point = centre + new Vector2(Mathf.Sin(a), Mathf.Cos(a)) * radius;
            if (k > 0)
                AttachLine(root, previous, point);
            previous = point;
        }
        if (mark)
            AttachLine(root, centre, centre + new Vector2(Mathf.Sin(Pi), Mathf.Cos(Pi)) * radius);
        return root;
    }

    // The number of points a plug-in vertex query reported, bounded by the scratch buffer: a longer
    // list is cut to what the buffer holds, and reported.
    public static int BoundedPointCount(int reported)
    {
        if (reported <= PointCapacity)
            return reported < 0 ? 0 : reported;
        Debug.LogError(GameNames.Logs.LinePointsCut + reported);
        return PointCapacity;
    }

    public void Rebuild()
    {
        batch.RebuildMesh();
    }

    public void Clear()
    {
        batch.RemoveAll();
    }

    public void Destroy()
    {
        batch.Destroy();
    }

    int AddHiddenRoot(Vector2 centre)
    {
        int root = batch.AddSprite(centre.x, centre.y, 0f, WholeFrame);
        if (root >= 0)
            batch.SetVisible(root, false, false);
        return root;
    }

    void AttachLine(int root, Vector2 a, Vector2 b)
    {
        int line = DrawLine(a, b);
        if (line >= 0)
            batch.AttachChild(root, line, true, true, true, true);
    }
}
