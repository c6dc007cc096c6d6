using AstarClasses;
using VemtaEngine;

// Asks the active pathfinding manager for paths of its game object and keeps the last finished
// request.
public class PathRequester : MonoBehaviour
{
    public float maxSlope = 20f;
    public float slopeWeight = 2f;
    public bool stepMode;
    public PathRequest lastRequest;
    public int completed;

    public delegate void Completion(PathRequest request);
    public Completion onComplete;

    public PathRequest RequestPath(Vector3 from, Vector3 to)
    {
        return Begin(new PathRequest(from, to, maxSlope, slopeWeight, stepMode));
    }

    public PathRequest RequestPath(Vector3 from, Vector3 to, int grid)
    {
        return Begin(new PathRequest(from, to, maxSlope, slopeWeight, stepMode, grid));
    }

    PathRequest Begin(PathRequest request)
    {
        StartCoroutine(PathfindingManager.StartSearch(request, this));
        return request;
    }

    public void OnPathComplete(PathRequest request)
    {
        lastRequest = request;
        ++completed;
        if (onComplete != null)
            onComplete(request);
    }
}
