using System.Collections.Generic;
using AstarClasses;
using VemtaEngine;

// A physics scene of axis-aligned boxes and ramps rising along x, for building grids against
// known colliders. Rays run straight up or down; a ray that starts inside a box does not hit it.
public class BoxPhysics : IGridPhysics
{
    class Box
    {
        public Vector3 min, max;
        public int layer;
        public float rampDegrees;
    }

    readonly List<Box> m_Boxes = new List<Box>();

    public BoxPhysics AddBox(Vector3 min, Vector3 max, int layer)
    {
        m_Boxes.Add(new Box { min = min, max = max, layer = layer });
        return this;
    }

    // A slope over [min, max] whose top rises from min.y at min.x by the angle along x.
    public BoxPhysics AddRamp(Vector3 min, Vector3 max, int layer, float degrees)
    {
        m_Boxes.Add(new Box { min = min, max = max, layer = layer, rampDegrees = degrees });
        return this;
    }

    // One unit box per '#' (layer 8) or 'w' (layer 9) of the rows, row 0 being z = 0.
    public static BoxPhysics FromMap(string[] rows, float nodeSize)
    {
        BoxPhysics physics = new BoxPhysics();
        for (int z = 0; z < rows.Length; ++z)
        {
            for (int x = 0; x < rows[z].Length; ++x)
            {
                char c = rows[z][x];
                if (c != '#' && c != 'w')
                    continue;
                Vector3 centre = new Vector3(x * nodeSize, 0f, z * nodeSize);
                Vector3 half = new Vector3(0.4f * nodeSize, 2f, 0.4f * nodeSize);
                physics.AddBox(centre - half, centre + half, c == '#' ? 8 : 9);
            }
        }
        return physics;
    }

    static bool InMask(Box box, int mask)
    {
        return (mask & (1 << box.layer)) != 0;
    }

    float Top(Box box, float x)
    {
        if (box.rampDegrees == 0f)
            return box.max.y;
        return box.min.y + (x - box.min.x) * Mathf.Tan(box.rampDegrees * ((float)System.Math.PI / 180f));
    }

    static float HorizontalDistance(Box box, Vector3 p)
    {
        float dx = Mathf.Max(0f, Mathf.Max(box.min.x - p.x, p.x - box.max.x));
        float dz = Mathf.Max(0f, Mathf.Max(box.min.z - p.z, p.z - box.max.z));
        return Mathf.Sqrt(dx * dx + dz * dz);
    }

    public bool Raycast(Vector3 origin, Vector3 direction, float distance, int layerMask, out Vector3 point, out Vector3 normal)
    {
        point = Vector3.zero;
        normal = Vector3.zero;
        float best = float.PositiveInfinity;
        foreach (Box box in m_Boxes)
        {
            if (!InMask(box, layerMask) || HorizontalDistance(box, origin) > 0f)
                continue;
            float top = Top(box, origin.x);
            float t = direction.y < 0f ? origin.y - top : box.min.y - origin.y;
            if (t < 0f || t > distance || t >= best)
                continue;
            best = t;
            point = origin + direction * t;
            float a = box.rampDegrees * ((float)System.Math.PI / 180f);
            normal = direction.y < 0f ? new Vector3(-Mathf.Sin(a), Mathf.Cos(a), 0f) : Vector3.down;
        }
        return best < float.PositiveInfinity;
    }

    public int[] OverlapSphereLayers(Vector3 position, float radius)
    {
        List<int> layers = new List<int>();
        foreach (Box box in m_Boxes)
        {
            if (Touches(box, position, position, radius))
                layers.Add(box.layer);
        }
        return layers.ToArray();
    }

    public bool CheckSphere(Vector3 position, float radius, int layerMask)
    {
        return CheckCapsule(position, position, radius, layerMask);
    }

    public bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask)
    {
        foreach (Box box in m_Boxes)
        {
            if (InMask(box, layerMask) && Touches(box, start, end, radius))
                return true;
        }
        return false;
    }

    // Vertical capsules only: the horizontal gap and the height ranges decide.
    bool Touches(Box box, Vector3 start, Vector3 end, float radius)
    {
        float low = Mathf.Min(start.y, end.y) - radius;
        float high = Mathf.Max(start.y, end.y) + radius;
        return HorizontalDistance(box, start) <= radius && low <= Top(box, start.x) && high >= box.min.y;
    }
}
