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
    const int ShapeCircle = 0;
    const int ShapePolygon = 2;
    static readonly Color ConstraintColor = new Color(0f, 1f, 0f, 1f);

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

    // Plug-in coordinates mapped to screen-centred pixels: origin + p × scale, scale being the
    // pixels per world unit along x.
    public struct PhysicsView
    {
        public Vector2 origin;
        public float scale;
        public Vector2 screen;

        public Vector2 Map(Vector2 p)
        {
            return origin + p * scale;
        }

        public bool Shows(Vector2 mapped)
        {
            return mapped.x >= -screen.x && mapped.x <= screen.x && mapped.y >= -screen.y && mapped.y <= screen.y;
        }
    }

    // False when there is no camera to map through, or its mapping is not finite.
    public static bool TryViewOf(Camera camera, out PhysicsView view)
    {
        view = new PhysicsView();
        if (camera == null)
            return false;
        view.screen = new Vector2(Screen.width, Screen.height);
        Vector2 half = view.screen * 0.5f;
        view.origin = (Vector2)camera.WorldToScreenPoint(Vector3.zero) - half;
        Vector2 unit = (Vector2)camera.WorldToScreenPoint(new Vector3(1f, 1f, 0f)) - half - view.origin;
        view.scale = unit.x;
        return IsFinite(view.origin) && IsFinite(view.scale);
    }

    // The plug-in's world: every entity body, then the static shapes, then the constraints.
    public void DrawPhysicsDebug(EntityManager manager, bool clearFirst)
    {
        if (clearFirst)
            Clear();
        for (int k = 0; k < manager.liveCount; ++k)
        {
            int i = manager.drawOrder[k];
            if (i >= 0 && manager.entities[i].hasBody)
                DrawBody(i, manager);
        }
        PhysicsView view;
        if (!TryViewOf(manager.camera, out view))
            return;
        int shapes = chipmunk.ucpGetStaticShapeAmount();
        for (int k = 0; k < shapes; ++k)
            DrawShapeOutline(points, BoundedPointCount(chipmunk.ucpGetStaticShapeVerts(k, points)), view);
        int constraints = chipmunk.ucpGetConstraintCount();
        for (int k = 0; k < constraints; ++k)
            DrawConstraint(points, BoundedPointCount(chipmunk.ucpGetConstraintVerts(k, points)), view);
    }

    public void DrawBody(int entity, EntityManager manager)
    {
        PhysicsView view;
        if (!TryViewOf(manager.camera, out view))
            return;
        int handle = manager.entities[entity].bodyHandle;
        ucpBody body = new ucpBody();
        chipmunk.ucpGetBodyValues(handle, ref body);
        int count = 0;
        if (body.shapeKind == ShapePolygon && IsFinite(body) && view.Shows(view.Map(body.position)))
            count = BoundedPointCount(chipmunk.ucpGetBodyPolyArray(handle, points));
        DrawBodyShape(body, points, count, view);
    }

    // A body read from the plug-in: a circle with a line from its centre along the body's angle, or
    // a polygon (its outline points given) with a heading line half as long as its first edge.
    // Other shapes, and bodies outside the screen, draw nothing.
    public void DrawBodyShape(ucpBody body, Vector2[] outline, int count, PhysicsView view)
    {
        if (!IsFinite(body))
        {
            Debug.LogError(GameNames.Logs.PhysicsValueRefused + body.position + " " + body.angle + " " + body.radius);
            return;
        }
        Vector2 p = view.Map(body.position);
        if (!view.Shows(p))
            return;
        Vector2 heading = new Vector2(Mathf.Sin(body.angle), -Mathf.Cos(body.angle));
        if (body.shapeKind == ShapeCircle)
        {
            float radius = body.radius * view.scale;
            DrawCircle(p, radius, false);
            DrawLine(p, p + heading * radius);
        }
        else if (body.shapeKind == ShapePolygon)
        {
            if (!JoinPoints(outline, count, view, true, false) || count < 2)
                return;
            float firstEdge = (view.Map(outline[1]) - view.Map(outline[0])).magnitude;
            DrawLine(p, p + heading * firstEdge * 0.5f);
        }
    }

    // A static shape's outline, closed when it has more than two points.
    public void DrawShapeOutline(Vector2[] list, int count, PhysicsView view)
    {
        JoinPoints(list, count, view, true, false);
    }

    // A constraint's open line of points, in the constraint colour.
    public void DrawConstraint(Vector2[] list, int count, PhysicsView view)
    {
        JoinPoints(list, count, view, false, true);
    }

    // Lines between consecutive mapped points. A list holding a non-finite point is refused whole
    // (false, reported) rather than drawn as quads without a place.
    bool JoinPoints(Vector2[] list, int count, PhysicsView view, bool closed, bool constraint)
    {
        count = System.Math.Min(count, list.Length);
        for (int k = 0; k < count; ++k)
        {
            if (!IsFinite(list[k]))
            {
                Debug.LogError(GameNames.Logs.PhysicsValueRefused + list[k]);
                return false;
            }
        }
        for (int k = 1; k < count; ++k)
            TintedLine(view.Map(list[k - 1]), view.Map(list[k]), constraint);
        if (closed && count > 2)
            TintedLine(view.Map(list[0]), view.Map(list[count - 1]), constraint);
        return true;
    }

    void TintedLine(Vector2 a, Vector2 b, bool constraint)
    {
        int line = DrawLine(a, b);
        if (line >= 0 && constraint)
            batch.SetVertexColorsDefault(line, ConstraintColor, false);
    }

    static bool IsFinite(float v)
    {
        return !float.IsNaN(v) && !float.IsInfinity(v);
    }

    static bool IsFinite(Vector2 v)
    {
        return IsFinite(v.x) && IsFinite(v.y);
    }

    static bool IsFinite(ucpBody body)
    {
        return IsFinite(body.position) && IsFinite(body.angle) && IsFinite(body.radius);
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
