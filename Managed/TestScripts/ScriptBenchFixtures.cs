// Managed halves of the script benchmarks (bench/ScriptMathBench.cpp, bench/ScriptFieldReadBench.cpp).
using VemtaEngine;

public static class ScriptMathBenchFixture
{
    // Per vector: an addition, a scale, a dot product and a normalisation; the sums are returned
    // so that nothing is optimised away.
    public static float Run(Vector3[] vectors)
    {
        Vector3 sum = Vector3.zero;
        float dots = 0f;
        for (int i = 0; i < vectors.Length; ++i)
        {
            Vector3 v = vectors[i];
            sum = sum + v * 0.5f;
            dots += Vector3.Dot(v, sum);
            Vector3 n = v.normalized;
            dots += n.x;
        }
        return dots + sum.x;
    }
}

// Sixteen primitive and math fields.
public class BenchFields : MonoBehaviour
{
    public int a, b, c, d;
    public float e, f, g, h;
    public bool i, j;
    public Vector3 position, velocity;
    public Quaternion rotation;
    public Color tint;
    public Vector2 offset;
    public Rect area;
}
