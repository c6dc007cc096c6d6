using VemtaEngine;
using VemtaTesting;

// Expected values worked out by hand from the routines' rules.
class MathUtilTests
{
    [Test]
    void TolerantCompares()
    {
        // x, IsZero; a, b, DefinitelyLess, DefinitelyGreater
        object[,] zero = { { 0.0001f, true }, { -0.0001f, true }, { 0.00011f, false }, { 0f, true } };
        for (int i = 0; i < zero.GetLength(0); ++i)
            Assert.AreEqual(zero[i, 1], MathUtil.IsZero((float)zero[i, 0]), "IsZero(" + zero[i, 0] + ")");
        object[,] order = { { 1f, 2f, true, false }, { 1f, 1.00005f, false, false }, { 2f, 1f, false, true }, { 1f, 1f, false, false } };
        for (int i = 0; i < order.GetLength(0); ++i)
        {
            float a = (float)order[i, 0], b = (float)order[i, 1];
            Assert.AreEqual(order[i, 2], MathUtil.DefinitelyLess(a, b), "DefinitelyLess " + a + " " + b);
            Assert.AreEqual(order[i, 3], MathUtil.DefinitelyGreater(a, b), "DefinitelyGreater " + a + " " + b);
        }
    }

    [Test]
    void LinesAndSegments()
    {
        Vector2 o = new Vector2(0f, 0f);
        Assert.IsTrue(MathUtil.SegmentIntersect(o, new Vector2(4f, 4f), new Vector2(0f, 4f), new Vector2(4f, 0f), true), "crossing diagonals");
        Assert.AreEqual(new Vector3(2f, 2f, 0f), new Vector3(MathUtil.intersection.x, MathUtil.intersection.y, 0f), 1e-6f, "crossing point");
        Assert.AreEqual(0.5f, MathUtil.lineA, "lineA");
        Assert.AreEqual(0.5f, MathUtil.lineB, "lineB");

        Assert.IsFalse(MathUtil.SegmentIntersect(o, new Vector2(2f, 0f), new Vector2(2f, 0f), new Vector2(2f, 2f), false),
                       "segments meeting at an end point");
        Assert.IsFalse(MathUtil.SegmentIntersect(o, new Vector2(1f, 0f), new Vector2(3f, -1f), new Vector2(3f, 1f), false),
                       "lines cross beyond the first segment");

        Assert.IsFalse(MathUtil.LineIntersect(o, new Vector2(1f, 1f), new Vector2(0f, 1f), new Vector2(1f, 2f)), "parallel lines");
        Assert.AreEqual(float.MaxValue, MathUtil.lineA, "lineA of parallel lines");
        Assert.AreEqual(float.MaxValue, MathUtil.lineB, "lineB of parallel lines");
    }

    [Test]
    void ClampWrapAndAngles()
    {
        // v, min, max, Wrap
        float[,] wrap = { { -30f, 0f, 360f, 330f }, { 360f, 0f, 360f, 0f }, { 5f, 2f, 2f, 2f }, { 725f, 0f, 360f, 5f }, { -1f, -1f, 1f, -1f } };
        for (int i = 0; i < wrap.GetLength(0); ++i)
            Assert.AreEqual(wrap[i, 3], MathUtil.Wrap(wrap[i, 0], wrap[i, 1], wrap[i, 2]), "Wrap(" + wrap[i, 0] + ", " + wrap[i, 1] + ", " + wrap[i, 2] + ")");
        // a, b, t, LerpAngle
        float[,] lerp = { { 350f, 10f, 0.5f, 0f }, { 10f, 350f, 0.5f, 0f }, { 0f, 90f, 0.5f, 45f }, { 0f, 180f, 1f, 180f }, { 90f, 300f, 0.5f, 15f } };
        for (int i = 0; i < lerp.GetLength(0); ++i)
            Assert.AreEqual(lerp[i, 3], MathUtil.LerpAngle(lerp[i, 0], lerp[i, 1], lerp[i, 2]), "LerpAngle(" + lerp[i, 0] + ", " + lerp[i, 1] + ", " + lerp[i, 2] + ")");
        Assert.AreEqual(3f, MathUtil.Clamp(5f, 1f, 3f), "Clamp above");
        Assert.AreEqual(1f, MathUtil.Clamp(-5f, 1f, 3f), "Clamp below");
        Assert.AreEqual(-2, MathUtil.ClampInt(-7, -2, 2), "ClampInt");
        Assert.AreEqual(0.25f, MathUtil.InverseLerp01(1.5f, 1f, 3f), "InverseLerp01 inside");
        Assert.AreEqual(1f, MathUtil.InverseLerp01(9f, 1f, 3f), "InverseLerp01 clamped");
    }

    [Test]
    void SortsAreStableAndMoveTheKeys()
    {
        int[] items = { 10, 11, 12, 13, 14 };
        float[] keys = { 3f, 1f, 2f, 1f, 0f };
        MathUtil.SortByKeys(items, keys);
        Assert.AreEqual("14 11 13 12 10", string.Join(" ", System.Array.ConvertAll(items, x => x.ToString())), "items");
        Assert.AreEqual("0 1 1 2 3", string.Join(" ", System.Array.ConvertAll(keys, x => x.ToString())), "keys");

        int[] triangles = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
        MathUtil.SortTriangles(triangles, new float[] { 2f, -1f, 2f });
        Assert.AreEqual("3 4 5 0 1 2 6 7 8", string.Join(" ", System.Array.ConvertAll(triangles, x => x.ToString())), "triangles");

        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 1f), new Vector3(0f, 1f, 1f),
                                        new Vector3(0f, 0f, 5f), new Vector3(1f, 0f, 5f), new Vector3(0f, 1f, 5f) };
        mesh.triangles = new int[] { 0, 1, 2, 3, 4, 5 };
        MathUtil.SortMeshTriangles(mesh);
        Assert.AreEqual("3 4 5 0 1 2", string.Join(" ", System.Array.ConvertAll(mesh.GetTriangles(0), x => x.ToString())),
                        "far triangle first");
        Object.Destroy(mesh);
    }

    [Test]
    void ShuffleKeepsEveryElement()
    {
        int[] a = { 0, 1, 2, 3, 4, 5, 6, 7 };
        MathUtil.Shuffle(a);
        int[] seen = new int[8];
        foreach (int x in a)
            ++seen[x];
        Assert.AreEqual("1 1 1 1 1 1 1 1", string.Join(" ", System.Array.ConvertAll(seen, x => x.ToString())), "each once");
        Assert.AreEqual(0, MathUtil.Shuffle(new int[0]).Length, "empty array");
    }

    [Test]
    void SphereAgainstSegment()
    {
        Vector3 c = new Vector3(0f, 1f, 0f);
        Assert.IsTrue(MathUtil.SphereTouchesSegment(c, 1f, new Vector3(-5f, 0f, 0f), new Vector3(5f, 0f, 0f)), "touching at the radius");
        Assert.AreEqual(Vector3.zero, MathUtil.closestPoint, 1e-6f, "closest point");
        Assert.IsFalse(MathUtil.SphereTouchesSegment(c, 0.9f, new Vector3(-5f, 0f, 0f), new Vector3(5f, 0f, 0f)), "short of it");
        Assert.IsFalse(MathUtil.SphereTouchesSegment(c, 1f, new Vector3(2f, 0f, 0f), new Vector3(5f, 0f, 0f)), "beyond the end");
        Assert.AreEqual(new Vector3(2f, 0f, 0f), MathUtil.closestPoint, 1e-6f, "clamped to the end");
        Assert.IsTrue(MathUtil.SphereTouchesSegment(c, 1f, Vector3.zero, Vector3.zero), "a segment of one point inside");
        Assert.IsFalse(MathUtil.SphereTouchesSegment(c, 0.5f, Vector3.zero, Vector3.zero), "a segment of one point outside");
    }
}
