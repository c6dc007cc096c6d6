using AstarClasses;
using VemtaEngine;

// The path request component of one game object: asks the active pathfinding manager for a path
// and hands the result to the object's scripts as an array of points, by message.
public class PathSeeker : MonoBehaviour
{
    // The messages a result travels by. The completion message shares its name with this
    // component's own completion call, which takes any object and ignores what is not its request.
    public const string CompletionMessage = "OnPathComplete";
    public const string FailureMessage = "OnPathFailed";

    public const int FailSilently = 0;
    public const int FailWithFailureMessage = 1;
    public const int FailWithCompletionMessage = 2;

    public PathRequest current;
    public Vector3[] points;
    public bool drawGizmos;
    public float maxSlope = 20f;
    public float slopeWeight = 2f;
    public bool stepMode;
    public bool skipFirstNode;
    // 1: the first point is the requested start.
    public int startPointMode;
    // 1: the last point is the requested end; 2: the requested end is added after the last node.
    public int endPointMode;
    public int failureMode = FailSilently;
    // Zero or more selects the request constructor that looks the points up on that grid only.
    public int grid = -1;
    public Vector3 requestedEnd;
    public Vector3 requestedStart;

    static readonly Vector3 s_Lift = new Vector3(0f, 0.2f, 0f);
    static readonly Color s_GizmoColour = new Color(0f, 1f, 0f, 1f);

    public void StartPath(Vector3 start, Vector3 end)
    {
        StopAllCoroutines();
        Cancel();
        requestedStart = start;
        requestedEnd = end;
        if (!IsFinite(start) || !IsFinite(end))
        {
            Debug.LogError("PathSeeker on " + name + ": a path point is not a number (start " + start + ", end " + end + "); the path is empty");
            Deliver(new Vector3[0], true);
            return;
        }
        Vector3 from = start + s_Lift;
        Vector3 to = end + s_Lift;
        current = grid >= 0 ? new PathRequest(from, to, maxSlope, slopeWeight, stepMode, grid) : new PathRequest(from, to, maxSlope, slopeWeight, stepMode);
        PathfindingManager manager = PathfindingManager.active;
        if (manager == null)
        {
            // Without a manager there is no graph: the request has failed already.
            current.failed = true;
            OnPathComplete(current);
            return;
        }
        StartCoroutine(manager.StartPathRequest(current, this));
    }

    // A cancelled request counts as failed; a search under way gives its slot to the next request.
    void Cancel()
    {
        if (current == null)
            return;
        current.failed = true;
        PathfindingManager.ReleaseSearch(current);
        current = null;
    }

    // Deactivation (the pool taking the object back) stops the scheduler: its request is dropped.
    void OnDisable()
    {
        Cancel();
    }

    // Called by the scheduler with a request; as a message it may also carry a point array meant
    // for the object's other scripts, which is ignored like any request other than the current one.
    public void OnPathComplete(object completed)
    {
        PathRequest path = completed as PathRequest;
        if (path == null || path != current)
            return;
        // Answered: a later cancel must not mark it (a finished request may sit in the path cache).
        current = null;
        if (path.failed)
        {
            Deliver(new Vector3[0], true);
            return;
        }
        PathNode[] nodes = path.result;
        if (nodes == null)
        {
            Debug.LogError("PathSeeker on " + name + ": a path came back without nodes (failed " + path.failed + ", start " + requestedStart + ", end " + requestedEnd + ", done " + path.foundEnd + ")");
            Deliver(new Vector3[0], true);
            return;
        }
        Deliver(Shape(nodes), false);
    }

    // The delivered array: the node positions, shaped by the skip-first flag and the point modes.
    public Vector3[] Shape(PathNode[] nodes)
    {
        int n = nodes.Length;
        bool endGiven = endPointMode == 1 || endPointMode == 2;
        if (n <= 1)
            return new Vector3[] { endGiven ? requestedEnd : requestedStart };
        int skip = skipFirstNode ? 1 : 0;
        Vector3[] shaped = new Vector3[n - skip + (endPointMode == 2 ? 1 : 0)];
        for (int i = skip; i < n; ++i)
            shaped[i - skip] = nodes[i].position;
        if (startPointMode == 1)
            shaped[0] = requestedStart;
        if (endGiven)
            shaped[shaped.Length - 1] = requestedEnd;
        return shaped;
    }

    void Deliver(Vector3[] result, bool failed)
    {
        if (!failed)
        {
            points = result;
            SendMessage(CompletionMessage, result, SendMessageOptions.DontRequireReceiver);
            return;
        }
        if (failureMode == FailWithFailureMessage)
            SendMessage(FailureMessage, result, SendMessageOptions.DontRequireReceiver);
        else if (failureMode == FailWithCompletionMessage)
            SendMessage(CompletionMessage, result, SendMessageOptions.DontRequireReceiver);
    }

    static bool IsFinite(Vector3 v)
    {
        return !float.IsNaN(v.x) && !float.IsInfinity(v.x) && !float.IsNaN(v.y) && !float.IsInfinity(v.y) && !float.IsNaN(v.z) && !float.IsInfinity(v.z);
    }

    void OnDrawGizmos()
    {
        if (!drawGizmos || points == null)
            return;
        Gizmos.color = s_GizmoColour;
        for (int i = 1; i < points.Length; ++i)
            Gizmos.DrawLine(points[i - 1], points[i]);
    }
}
