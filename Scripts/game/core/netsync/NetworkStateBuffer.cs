using VemtaEngine;

// The received states of a synchronised object, newest first, at most 20.
public interface ITimedState
{
    double StateTime { get; }
    Vector3 StatePosition { get; }
    Quaternion StateRotation { get; }
}

public static class NetworkStateBuffer
{
    public const int Capacity = 20;

    // Stores the state in entry 0, moving the others one place back; the oldest beyond the capacity
    // is dropped. Out-of-order stamps are only reported.
    public static void Push<T>(T[] buffer, ref int count, T state) where T : ITimedState
    {
        for (int i = buffer.Length - 1; i > 0; --i)
            buffer[i] = buffer[i - 1];
        buffer[0] = state;
        count = Mathf.Min(count + 1, buffer.Length);
        for (int i = 0; i < count - 1; ++i)
        {
            if (buffer[i].StateTime < buffer[i + 1].StateTime)
                Debug.Log(GameNames.Logs.NetSyncStateOrder);
        }
    }

    // The pose at t0, blended between the states around it (the older one when their stamps are
    // equal); false when no state is newer than t0.
    public static bool Interpolate<T>(T[] buffer, int count, double t0, out Vector3 position, out Quaternion rotation) where T : ITimedState
    {
        position = buffer[0].StatePosition;
        rotation = buffer[0].StateRotation;
        if (buffer[0].StateTime <= t0)
            return false;
        int lhs = 0;
        while (lhs < count - 1 && buffer[lhs].StateTime > t0)
            ++lhs;
        int rhs = Mathf.Max(lhs - 1, 0);
        double length = buffer[rhs].StateTime - buffer[lhs].StateTime;
        float t = length > 0.0001 ? (float)((t0 - buffer[lhs].StateTime) / length) : 0f;
        position = Vector3.Lerp(buffer[lhs].StatePosition, buffer[rhs].StatePosition, t);
        rotation = Quaternion.Slerp(buffer[lhs].StateRotation, buffer[rhs].StateRotation, t);
        return true;
    }

    public static bool IsFinite(double time)
    {
        return !double.IsNaN(time) && !double.IsInfinity(time);
    }

    // A finite number less itself is zero, NaN or an infinity gives NaN: one subtraction per
    // component instead of two calls, as per-frame callers check every position they are handed.
    public static bool IsFinite(Vector3 v)
    {
        return v.x - v.x == 0f && v.y - v.y == 0f && v.z - v.z == 0f;
    }

    public static bool IsFinite(Quaternion q)
    {
        return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
    }

    static bool IsFinite(float f)
    {
        return !float.IsNaN(f) && !float.IsInfinity(f);
    }
}
