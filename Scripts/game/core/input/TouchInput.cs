using VemtaEngine;

// One touch of the current frame.
public struct FTouch
{
    public int fingerId;
    // Screen pixels, origin at the bottom left.
    public Vector2 position;
    public Vector2 deltaPosition;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    public int phase;
    // Set by the consumer that took the touch, so that entities behind it do not see it.
    public bool consumed;
}

// The game's touch list for the current frame: polled once at the start of the frame by the root
// behaviour, then read and hit-tested by game code. On the phone it mirrors the engine's touches;
// on any other platform the left mouse button stands in for one finger (id 0).
public static class TouchInput
{
    public const int Capacity = 10;
    public const int PhaseBegan = 0;
    public const int PhaseMoved = 1;
    public const int PhaseStationary = 2;
    public const int PhaseEnded = 3;
    public const int PhaseCancelled = 4;
    const int PhonePlatform = 8;

    // Applied by the entity manager to hit radii and sizes before testing them against touches.
    public static float hitScale = 1f;
    // Entries at and after touchCount are stale.
    public static FTouch[] touches = new FTouch[Capacity];
    public static int touchCount;
    public static Vector2 lastMousePosition;

    public static void Poll()
    {
        touchCount = 0;
        if ((int)Application.platform == PhonePlatform)
        {
            int count = Input.touchCount;
            for (int i = 0; i < count; ++i)
            {
                Touch t = Input.GetTouch(i);
                Add(t.position, t.deltaPosition, t.fingerId, (int)t.phase);
            }
            return;
        }

        Vector3 mouse = Input.mousePosition;
        Vector2 m = new Vector2(mouse.x, mouse.y);
        if (Input.GetMouseButtonDown(0))
        {
            Add(m, Vector2.zero, 0, PhaseBegan);
        }
        else if (Input.GetMouseButtonUp(0))
        {
            Add(m, m - lastMousePosition, 0, PhaseEnded);
        }
        else if (Input.GetMouseButton(0))
        {
            Vector2 d = m - lastMousePosition;
            Add(m, d, 0, d.sqrMagnitude >= 1e-10f ? PhaseMoved : PhaseStationary);
        }
        lastMousePosition = m;
    }

    // Dropped when the list is full.
    public static void Add(Vector2 position, Vector2 deltaPosition, int fingerId, int phase)
    {
        if (touchCount >= Capacity)
            return;
        touches[touchCount].fingerId = fingerId;
        touches[touchCount].position = position;
        touches[touchCount].deltaPosition = deltaPosition;
        touches[touchCount].phase = phase;
        touches[touchCount].consumed = false;
        ++touchCount;
    }

    public static int FindByPhase(int phase)
    {
        for (int i = 0; i < touchCount; ++i)
        {
            if (touches[i].phase == phase)
                return i;
        }
        return -1;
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

    // Strictly inside r.
    public static bool AnyInRect(int phase, Rect r)
    {
        for (int i = 0; i < touchCount; ++i)
        {
            Vector2 p = touches[i].position;
            if (touches[i].phase == phase && r.x < p.x && p.x < r.x + r.width && r.y < p.y && p.y < r.y + r.height)
                return true;
        }
        return false;
    }

    public static bool AnyInCircle(int phase, Vector2 centre, float radius)
    {
        for (int i = 0; i < touchCount; ++i)
        {
            if (touches[i].phase == phase && IsInCircle(i, centre, radius))
                return true;
        }
        return false;
    }

    public static bool IsInCircle(int index, Vector2 centre, float radius)
    {
        return (touches[index].position - centre).sqrMagnitude < radius * radius;
    }

    // r holds the centre in x, y.
    public static bool IsInCenteredRect(int index, Rect r)
    {
        Vector2 p = touches[index].position;
        float left = r.x - r.width / 2f;
        float bottom = r.y - r.height / 2f;
        return left < p.x && p.x < left + r.width && bottom < p.y && p.y < bottom + r.height;
    }
}
