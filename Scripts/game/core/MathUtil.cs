using VemtaEngine;

// Small numeric routines of the game core: tolerant compares, line and segment intersection,
// clamping and wrapping, angle interpolation, stable key sorts, a back-to-front triangle sort, a
// shuffle and a sphere-against-segment test. Results that do not fit the return value are left in
// the static fields below, valid until the next call.
public static class MathUtil
{
    public const float Epsilon = 0.0001f;

    // Parameters along the two lines of the last LineIntersect; float.MaxValue when parallel.
    public static float lineA;
    public static float lineB;
    // Written by SegmentIntersect when the caller asks for the point.
    public static Vector2 intersection;
    // Written by SphereTouchesSegment.
    public static Vector3 closestPoint;

    public static bool IsZero(float x)
    {
        return Mathf.Abs(x) <= Epsilon;
    }

    public static bool DefinitelyLess(float a, float b)
    {
        return a < b && !IsZero(a - b);
    }

    public static bool DefinitelyGreater(float a, float b)
    {
        return a > b && !IsZero(a - b);
    }

    public static bool LineIntersect(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4)
    {
        lineA = float.MaxValue;
        lineB = float.MaxValue;
        float denominator = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
        if (IsZero(denominator))
            return false;
        lineA = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / denominator;
        lineB = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / denominator;
        return true;
    }

    // True when the segments cross strictly inside both (by more than the tolerance).
    public static bool SegmentIntersect(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, bool wantPoint)
    {
        if (!LineIntersect(p1, p2, p3, p4))
            return false;
        bool inside = DefinitelyLess(lineA, 1f) && DefinitelyLess(lineB, 1f) &&
                      DefinitelyGreater(lineA, 0f) && DefinitelyGreater(lineB, 0f);
        if (inside && wantPoint)
            intersection = p1 - (p1 - p2) * lineA;
        return inside;
    }

    public static float InverseLerp01(float v, float a, float b)
    {
        return Clamp((v - a) / (b - a), 0f, 1f);
    }

    public static float Clamp(float v, float min, float max)
    {
        if (v < min)
            return min;
        if (v > max)
            return max;
        return v;
    }

    public static int ClampInt(int v, int min, int max)
    {
        if (v < min)
            return min;
        if (v > max)
            return max;
        return v;
    }

    // A value in [min, max); min when the range is empty.
    public static float Wrap(float v, float min, float max)
    {
        float range = max - min;
        if (range == 0f)
            return min;
        return v - Mathf.Floor((v - min) / range) * range;
    }

    public static float WrapAngle(float degrees)
    {
        return Wrap(degrees, 0f, 360f);
    }

    public static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t)
    {
        return a + (b - a) * t;
    }

    // Radians.
    public static float AngleOf(float x, float y)
    {
        return Mathf.Atan2(y, x);
    }

    // Degrees, along the shorter way round.
    public static float LerpAngle(float a, float b, float t)
    {
        float d = b - a;
        if (Mathf.Abs(d) > 180f)
            d -= Mathf.Sign(d) * 360f;
        return WrapAngle(a + d * t);
    }

    // Stable insertion sort of items by ascending key; the keys move with them.
    public static int[] SortByKeys(int[] items, float[] keys)
    {
        for (int i = 1; i < items.Length; ++i)
        {
            int item = items[i];
            float key = keys[i];
            int j = i;
            while (j > 0 && key < keys[j - 1])
            {
                items[j] = items[j - 1];
                keys[j] = keys[j - 1];
                --j;
            }
            items[j] = item;
            keys[j] = key;
        }
        return items;
    }

    // Sub-mesh 0 ends in order of decreasing z of each triangle's first vertex.
    public static void SortMeshTriangles(Mesh mesh)
    {
        int[] triangles = mesh.GetTriangles(0);
        Vector3[] vertices = mesh.vertices;
        int count = triangles.Length / 3;
        float[] keys = new float[count];
        for (int k = 0; k < count; ++k)
            keys[k] = -vertices[triangles[3 * k]].z;
        SortTriangles(triangles, keys);
        mesh.SetTriangles(triangles, 0);
    }

    // Stable insertion sort of the index triples by ascending key, in place.
    public static int[] SortTriangles(int[] triangles, float[] keys)
    {
        int count = triangles.Length / 3;
        for (int i = 1; i < count; ++i)
        {
            Triangle moving;
            moving.a = triangles[3 * i];
            moving.b = triangles[3 * i + 1];
            moving.c = triangles[3 * i + 2];
            float key = keys[i];
            int j = i;
            while (j > 0 && key < keys[j - 1])
            {
                triangles[3 * j] = triangles[3 * j - 3];
                triangles[3 * j + 1] = triangles[3 * j - 2];
                triangles[3 * j + 2] = triangles[3 * j - 1];
                keys[j] = keys[j - 1];
                --j;
            }
            triangles[3 * j] = moving.a;
            triangles[3 * j + 1] = moving.b;
            triangles[3 * j + 2] = moving.c;
            keys[j] = key;
        }
        return triangles;
    }

    // Uniform in-place shuffle drawn from the engine's random numbers.
    public static T[] Shuffle<T>(T[] a)
    {
        for (int n = a.Length; n >= 2; --n)
        {
            int k = Random.Range(0, n);
            T swap = a[k];
            a[k] = a[n - 1];
            a[n - 1] = swap;
        }
        return a;
    }

    // A degenerate segment (p0 = p1) is tested as its one point.
    public static bool SphereTouchesSegment(Vector3 centre, float radius, Vector3 p0, Vector3 p1)
    {
        Vector3 s = p1 - p0;
        float length2 = Vector3.Dot(s, s);
        float t = length2 > 0f ? Clamp(Vector3.Dot(centre - p0, s) / length2, 0f, 1f) : 0f;
        closestPoint = p0 + s * t;
        return (closestPoint - centre).sqrMagnitude <= radius * radius;
    }
}
