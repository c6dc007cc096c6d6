// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public struct FCollision
{
    public int other;
    public float magnitude;
    public Vector3 normal;
    public Vector3 point;
}

public struct FTouch
{
    public int fingerId;
    public Vector2 position;
    public Vector2 deltaPosition;
    public int phase;
    public bool consumed;
}

public static class TouchInput
{
    public const int Capacity = 10;
    public const int PhaseBegan = 0;
    public const int PhaseMoved = 1;
    public const int PhaseStationary = 2;
    public const int PhaseEnded = 3;
    public const int PhaseCancelled = 4;

    public static float hitScale = 1f;
    public static FTouch[] touches = new FTouch[Capacity];
    public static int touchCount;

    public static void Add(Vector2 position, Vector2 deltaPosition, int fingerId, int phase)
    {
        if (touchCount >= Capacity)
            return;
        touches[touchCount].position = position;
        touches[touchCount].deltaPosition = deltaPosition;
        touches[touchCount].fingerId = fingerId;
        touches[touchCount].phase = phase;
        touches[touchCount].consumed = false;
        ++touchCount;
    }

    public static int FindByFingerId(int fingerId)
    {
        for (int i = 0; i < touchCount; ++i)
        {
            if (touches[i].fingerId == fingerId)
                return i;
        }
        return -1;
    }

    public static bool IsInCircle(int index, Vector2 centre, float radius)
    {
        return (touches[index].position - centre).sqrMagnitude < radius * radius;
    }

    public static bool IsInCenteredRect(int index, Rect r)
    {
        Vector2 p = touches[index].position;
        float left = r.x - r.width * 0.5f;
        float bottom = r.y - r.height * 0.5f;
        return p.x > left && p.x < left + r.width && p.y > bottom && p.y < bottom + r.height;
    }
}
