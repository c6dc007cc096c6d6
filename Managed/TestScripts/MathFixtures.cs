// The math value types run on inputs handed in by the native tests: golden cases, and groups of
// seeded cases whose results the tests compare bit for bit with a native reference. Each group reads
// a fixed number of floats per case and writes a fixed number of float and integer results per case.
using System;
using VemtaEngine;
using Random = VemtaEngine.Random;

public static class MathFixtures
{
    public const int kMathfInputs = 3, kMathfFloats = 19, kMathfInts = 3;
    public const int kSmoothDampInputs = 6, kSmoothDampFloats = 2;
    public const int kVector2Inputs = 5, kVector2Floats = 14, kVector2Ints = 4;
    public const int kVector3Inputs = 7, kVector3Floats = 38, kVector3Ints = 4;
    public const int kQuaternionInputs = 11, kQuaternionFloats = 9, kQuaternionInts = 2;
    public const int kMatrixInputs = 35, kMatrixFloats = 19, kMatrixInts = 1;
    public const int kColorInputs = 9, kColorFloats = 5, kColorInts = 5;
    public const int kRectInputs = 6, kRectFloats = 10, kRectInts = 2;
    public const int kBoundsInputs = 9, kBoundsFloats = 15, kBoundsInts = 1;

    sealed class Writer
    {
        readonly float[] m_Floats;
        readonly int[] m_Ints;
        int m_Float;
        int m_Int;

        public Writer(float[] floats, int[] ints) { m_Floats = floats; m_Ints = ints; }
        public void F(float v) { m_Floats[m_Float++] = v; }
        public void V(Vector2 v) { F(v.x); F(v.y); }
        public void V(Vector3 v) { F(v.x); F(v.y); F(v.z); }
        public void Q(Quaternion q) { F(q.x); F(q.y); F(q.z); F(q.w); }
        public void I(int v) { m_Ints[m_Int++] = v; }
        public void B(bool v) { I(v ? 1 : 0); }
    }

    static Vector2 V2(float[] a, int i) { return new Vector2(a[i], a[i + 1]); }
    static Vector3 V3(float[] a, int i) { return new Vector3(a[i], a[i + 1], a[i + 2]); }
    static Quaternion Q(float[] a, int i) { return new Quaternion(a[i], a[i + 1], a[i + 2], a[i + 3]); }
    static Color C(float[] a, int i) { return new Color(a[i], a[i + 1], a[i + 2], a[i + 3]); }

    static Matrix4x4 M(float[] a, int i)
    {
        Matrix4x4 m;
        m.m00 = a[i]; m.m10 = a[i + 1]; m.m20 = a[i + 2]; m.m30 = a[i + 3];
        m.m01 = a[i + 4]; m.m11 = a[i + 5]; m.m21 = a[i + 6]; m.m31 = a[i + 7];
        m.m02 = a[i + 8]; m.m12 = a[i + 9]; m.m22 = a[i + 10]; m.m32 = a[i + 11];
        m.m03 = a[i + 12]; m.m13 = a[i + 13]; m.m23 = a[i + 14]; m.m33 = a[i + 15];
        return m;
    }

    public static void MathfCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kMathfInputs <= input.Length; i += kMathfInputs)
        {
            float a = input[i], b = input[i + 1], c = input[i + 2];
            w.F(Mathf.Sin(a)); w.F(Mathf.Cos(a)); w.F(Mathf.Tan(a));
            w.F(Mathf.Asin(a)); w.F(Mathf.Acos(a)); w.F(Mathf.Atan(a)); w.F(Mathf.Atan2(a, b));
            w.F(Mathf.Sqrt(a)); w.F(Mathf.Pow(a, b)); w.F(Mathf.Abs(a));
            w.F(Mathf.Min(a, b)); w.F(Mathf.Max(a, b));
            w.F(Mathf.Ceil(a)); w.F(Mathf.Floor(a)); w.F(Mathf.Round(a)); w.F(Mathf.Sign(a));
            w.F(Mathf.Clamp(a, b, c)); w.F(Mathf.Clamp01(a)); w.F(Mathf.Lerp(a, b, c));
            w.I(Mathf.CeilToInt(a)); w.I(Mathf.FloorToInt(a)); w.I(Mathf.RoundToInt(a));
        }
    }

    public static void SmoothDampCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kSmoothDampInputs <= input.Length; i += kSmoothDampInputs)
        {
            float velocity = input[i + 2];
            w.F(Mathf.SmoothDamp(input[i], input[i + 1], ref velocity, input[i + 3], input[i + 4], input[i + 5]));
            w.F(velocity);
        }
    }

    public static void Vector2Cases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kVector2Inputs <= input.Length; i += kVector2Inputs)
        {
            Vector2 a = V2(input, i), b = V2(input, i + 2);
            float d = input[i + 4];
            w.F(a.magnitude); w.F(a.sqrMagnitude);
            Vector2 n = a;
            n.Normalize();
            w.V(n); w.V(a + b); w.V(a - b); w.V(-a); w.V(a * d); w.V(a / d);
            w.B(a == b); w.B(a != b); w.I(a.GetHashCode()); w.B(a.Equals(b));
        }
    }

    public static void Vector3Cases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kVector3Inputs <= input.Length; i += kVector3Inputs)
        {
            Vector3 a = V3(input, i), b = V3(input, i + 3);
            float t = input[i + 6];
            w.V(Vector3.Lerp(a, b, t)); w.V(Vector3.Cross(a, b)); w.V(Vector3.Normalize(a));
            w.F(Vector3.Dot(a, b)); w.F(Vector3.Angle(a, b)); w.F(Vector3.Distance(a, b));
            w.F(a.magnitude); w.F(Vector3.SqrMagnitude(a));
            w.V(Vector3.Min(a, b)); w.V(Vector3.Max(a, b));
            w.V(a + b); w.V(a - b); w.V(-a); w.V(a * t); w.V(t * a); w.V(a / t);
            w.B(a == b); w.B(a != b); w.I(a.GetHashCode()); w.B(a.Equals(b));
        }
    }

    public static void QuaternionCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kQuaternionInputs <= input.Length; i += kQuaternionInputs)
        {
            Quaternion a = Q(input, i), b = Q(input, i + 4);
            Vector3 v = V3(input, i + 8);
            w.F(Quaternion.Dot(a, b)); w.F(Quaternion.Angle(a, b)); w.Q(a * b); w.V(a * v);
            w.I(a.GetHashCode()); w.B(a.Equals(b));
        }
    }

    public static void MatrixCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kMatrixInputs <= input.Length; i += kMatrixInputs)
        {
            Matrix4x4 a = M(input, i), b = M(input, i + 16);
            Matrix4x4 p = a * b;
            for (int e = 0; e < 16; ++e)
                w.F(p[e]);
            w.V(a.MultiplyPoint(V3(input, i + 32)));
            w.I(a.GetHashCode());
        }
    }

    public static void ColorCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kColorInputs <= input.Length; i += kColorInputs)
        {
            Color a = C(input, i), b = C(input, i + 4);
            Color l = Color.Lerp(a, b, input[i + 8]);
            w.F(l.r); w.F(l.g); w.F(l.b); w.F(l.a); w.F(a.grayscale);
            Color32 bytes = a;
            w.I(bytes.r); w.I(bytes.g); w.I(bytes.b); w.I(bytes.a); w.I(a.GetHashCode());
        }
    }

    public static void RectCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kRectInputs <= input.Length; i += kRectInputs)
        {
            Rect r = new Rect(input[i], input[i + 1], input[i + 2], input[i + 3]);
            float px = input[i + 4], py = input[i + 5];
            w.F(r.xMax); w.F(r.yMax);
            Rect moved = r;
            moved.xMin = px;
            w.F(moved.x); w.F(moved.y); w.F(moved.width); w.F(moved.height);
            moved = r;
            moved.yMax = py;
            w.F(moved.x); w.F(moved.y); w.F(moved.width); w.F(moved.height);
            w.B(r.Contains(new Vector2(px, py))); w.I(r.GetHashCode());
        }
    }

    public static void BoundsCases(float[] input, float[] floats, int[] ints)
    {
        Writer w = new Writer(floats, ints);
        for (int i = 0; i + kBoundsInputs <= input.Length; i += kBoundsInputs)
        {
            Bounds b = new Bounds(V3(input, i), V3(input, i + 3));
            w.V(b.extents); w.V(b.min); w.V(b.max);
            b.Encapsulate(V3(input, i + 6));
            w.V(b.center); w.V(b.extents);
            w.I(b.GetHashCode());
        }
    }

    // ---- golden cases ----------------------------------------------------------------------

    public static int[] Hashes()
    {
        return new int[] { new Vector2(1f, 0f).GetHashCode(), new Vector2(0f, 1f).GetHashCode() };
    }

    public static float[] Goldens()
    {
        Vector3 one = new Vector3(1f, 1f, 1f);
        Vector3 euler = Quaternion.AngleAxis(-90f, Vector3.up).eulerAngles;
        Vector3 small = new Vector3(1E-05f, 0f, 0f).normalized;
        Vector3 twice = new Vector3(2E-05f, 0f, 0f).normalized;
        Vector3 zeroAngle = Quaternion.identity.eulerAngles;
        return new float[] {
            Vector3.Angle(one, one),
            small.x, small.y, small.z,
            twice.x, twice.y, twice.z,
            euler.x, euler.y, euler.z,
            zeroAngle.x, zeroAngle.y, zeroAngle.z,
            Mathf.Round(2.5f), Mathf.Round(3.5f), Mathf.Round(-0.5f), Mathf.Round(-1.5f),
            Vector3.Angle(new Vector3(1f, 0f, 0f), new Vector3(0f, 1f, 0f)),
            Vector3.Angle(Vector3.zero, one),
            new Color(1f, 0f, 0f, 1f).grayscale,
        };
    }

    public static int[] IntegerGoldens()
    {
        Color32 bytes = new Color(1f, 0.5f, -1f, 2f);
        Rect square = new Rect(0f, 0f, 10f, 10f);
        return new int[] {
            Mathf.RoundToInt(-2.5f), Mathf.CeilToInt(3e9f), Mathf.FloorToInt(float.NaN), Mathf.CeilToInt(-3e9f),
            bytes.r, bytes.g, bytes.b, bytes.a,
            square.Contains(new Vector2(0f, 0f)) ? 1 : 0, square.Contains(new Vector2(9.99f, 5f)) ? 1 : 0,
            square.Contains(new Vector2(10f, 5f)) ? 1 : 0, square.Contains(new Vector2(5f, 10f)) ? 1 : 0,
            square.Contains(new Vector2(float.NaN, 5f)) ? 1 : 0,
            new Rect(0f, 0f, -10f, 10f).Contains(new Vector2(-5f, 5f)) ? 1 : 0,
        };
    }

    // The lowest and highest of many draws of Random.Range(min, max).
    public static int[] RandomRangeExtremes(int min, int max, int draws)
    {
        int low = int.MaxValue, high = int.MinValue;
        for (int i = 0; i < draws; ++i)
        {
            int v = Random.Range(min, max);
            low = Math.Min(low, v);
            high = Math.Max(high, v);
        }
        return new int[] { low, high };
    }

    public static float[] RandomFloatExtremes(int draws)
    {
        float low = float.MaxValue, high = float.MinValue;
        for (int i = 0; i < draws; ++i)
        {
            float v = Random.value;
            low = Math.Min(low, v);
            high = Math.Max(high, v);
        }
        return new float[] { low, high };
    }

    public static float[] LookRotationOfZero()
    {
        Quaternion q = Quaternion.LookRotation(Vector3.zero);
        Quaternion up = Quaternion.LookRotation(Vector3.up);
        return new float[] { q.x, q.y, q.z, q.w, up.x, up.y, up.z, up.w };
    }

    // Quaternion.Euler of each (x, y, z) triple: four floats each.
    public static float[] EulerRotations(float[] degrees)
    {
        float[] q = new float[degrees.Length / 3 * 4];
        for (int i = 0; i + 3 <= degrees.Length; i += 3)
        {
            Quaternion r = Quaternion.Euler(degrees[i], degrees[i + 1], degrees[i + 2]);
            int k = i / 3 * 4;
            q[k] = r.x; q[k + 1] = r.y; q[k + 2] = r.z; q[k + 3] = r.w;
        }
        return q;
    }

    public static float[] Rotations()
    {
        Quaternion a = Quaternion.Euler(10f, 20f, 30f);
        Quaternion b = Quaternion.Euler(40f, -70f, 5f);
        Quaternion clamped = Quaternion.Slerp(a, b, 1.5f);
        Quaternion beyond = Quaternion.UnclampedSlerp(a, b, 1.5f);
        Quaternion same = Quaternion.RotateTowards(a, a, 0f);
        Quaternion step = Quaternion.RotateTowards(Quaternion.identity, Quaternion.Euler(0f, 90f, 0f), 30f);
        Quaternion conjugate = Quaternion.Inverse(new Quaternion(1f, 2f, 3f, 4f));
        Quaternion unnormalised = Quaternion.Inverse(new Quaternion(0f, 0f, 0f, 2f));
        return new float[] {
            clamped.x, clamped.y, clamped.z, clamped.w,
            beyond.x, beyond.y, beyond.z, beyond.w,
            same.x, same.y, same.z, same.w,
            Quaternion.Angle(Quaternion.identity, step),
            conjugate.x, conjugate.y, conjugate.z, conjugate.w,
            unnormalised.x, unnormalised.y, unnormalised.z, unnormalised.w,
            Quaternion.Angle(Quaternion.identity, new Quaternion(0f, 0f, 0f, -1f)),
        };
    }

    public static float[] VectorRotateTowards()
    {
        Vector3 turned = Vector3.RotateTowards(new Vector3(2f, 0f, 0f), new Vector3(0f, 3f, 0f), 0.7853982f, 0.5f);
        return new float[] { turned.x, turned.y, turned.z };
    }

    public static float[] Matrices()
    {
        Matrix4x4 zero = new Matrix4x4();
        Matrix4x4 halving = Matrix4x4.identity;
        halving.m33 = 2f;
        Vector3 half = halving.MultiplyPoint(new Vector3(2f, 4f, 6f));
        Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, new Vector3(2f, 3f, 4f));
        Matrix4x4 inverse = trs.inverse;
        Vector3 back = inverse.MultiplyPoint(trs.MultiplyPoint(new Vector3(5f, -1f, 0.5f)));
        Matrix4x4 singular = Matrix4x4.Inverse(zero);
        float singularSum = 0f;
        for (int i = 0; i < 16; ++i)
            singularSum += Math.Abs(singular[i]);
        return new float[] { half.x, half.y, half.z, trs[1, 1], trs[2, 3], trs[10], back.x, back.y, back.z, singularSum };
    }

    public static float[] SmoothDampWithoutTime()
    {
        float velocity = 3f;
        float result = Mathf.SmoothDamp(5f, 5f, ref velocity, 0.3f, float.PositiveInfinity, 0f);
        float landing = 100f;
        float reached = Mathf.SmoothDamp(0f, 1f, ref landing, 1f, float.PositiveInfinity, 0.1f);
        return new float[] { result, velocity, reached, landing };
    }

    // Each member that must raise, with what it raised.
    public static string Raising()
    {
        string text = "";
        text += Describe(delegate { float f = new Vector2(1f, 2f)[2]; });
        text += Describe(delegate { Vector2 v = new Vector2(); v[-1] = 1f; });
        text += Describe(delegate { float f = Matrix4x4.identity[16]; });
        text += Describe(delegate { float f = Matrix4x4.identity[-1]; });
        text += Describe(delegate { Matrix4x4.identity.GetColumn(4); });
        text += Describe(delegate { Mathf.Abs(int.MinValue); });
        text += "y=" + new Vector2(1f, 2f)[1] + ";m10=" + MatrixWithM10()[1, 0];
        return text;
    }

    static Matrix4x4 MatrixWithM10()
    {
        Matrix4x4 m = new Matrix4x4();
        m.m10 = 7f;
        return m;
    }

    static string Describe(Action action)
    {
        try
        {
            action();
            return "none;";
        }
        catch (Exception e)
        {
            return e.GetType().Name + ";";
        }
    }

    // NaN components: never == nor !=, while Equals matches NaN with NaN.
    public static string NaNComparisons()
    {
        Vector3 a = new Vector3(float.NaN, 1f, 2f);
        Vector3 b = new Vector3(float.NaN, 1f, 2f);
        Vector3 nearlyEqual = new Vector3(1f, 0f, 0f);
        return (a == b) + ";" + (a != b) + ";" + a.Equals(b) + ";" + a.Equals(null) + ";" + a.Equals(1) + ";" +
               (Vector3.zero == new Vector3(1E-05f, 0f, 0f)) + ";" + (nearlyEqual == new Vector3(1f, 9E-06f, 0f)) + ";" +
               new Vector3(0f, 0f, 0f).Equals(new Vector3(-0f, 0f, 0f));
    }

    // Bounds, Ray and Rect members with known answers.
    public static float[] Shapes()
    {
        Bounds b = new Bounds(Vector3.zero, new Vector3(2f, 4f, 6f));
        Bounds grown = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
        grown.Encapsulate(new Vector3(3f, 0f, 0f));
        Ray ray = new Ray(Vector3.one, new Vector3(1E-05f, 0f, 0f));
        Rect r = new Rect(0f, 0f, 10f, 10f);
        r.xMin = 2f;
        Rect s = new Rect(0f, 0f, 10f, 10f);
        s.xMax = 4f;
        Rect mm = Rect.MinMaxRect(1f, 2f, 4f, 6f);
        Color mid = Color.Lerp(Color.black, Color.white, 0.5f);
        return new float[] {
            b.extents.x, b.extents.y, b.extents.z, b.min.x, b.max.z, b.size.y,
            grown.center.x, grown.center.y, grown.extents.x, grown.extents.y,
            ray.direction.x, ray.direction.y, ray.direction.z,
            r.x, r.width, s.x, s.width, mm.x, mm.y, mm.width, mm.height,
            mid.r, mid.g, mid.b, mid.a, Color.white.grayscale,
        };
    }

    public static string Texts()
    {
        Color32 c = new Color32(1, 2, 3, 4);
        return c.ToString() + ";" + c.Equals(new Color32(1, 2, 3, 4)) + ";" + (c.GetHashCode() == new Color32(1, 2, 3, 4).GetHashCode());
    }
}
