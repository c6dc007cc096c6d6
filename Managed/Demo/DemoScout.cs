using System.Collections.Generic;
using System.Globalization;
using AstarClasses;
using VemtaEngine;

// The demo's pathfinding unit: a small cube that builds a grid over the floor against the walls'
// colliders, finds its way from one corner of the floor to the other around them, and walks it.
public class DemoScout : MonoBehaviour
{
    public Vector3 destination = new Vector3(2.2f, 0.15f, 4.4f);
    public float secondsPerRun = 6f;
    public int wallLayer = 8;

    void Start()
    {
        PathfindingManager manager = (PathfindingManager)gameObject.AddComponent(typeof(PathfindingManager));
        manager.scanOnStart = false;
        manager.pathSimplification = PathSimplification.LineOfSight;
        manager.diagonalNeedsStraights = true;
        NodeGrid grid = new NodeGrid(2f);
        grid.width = 25;
        grid.depth = 25;
        grid.nodeSize = 0.25f;
        grid.offset = new Vector3(-3f, 0.15f, -1f);
        grid.collisionCheck = 1;
        grid.collisionMask = 1 << wallLayer;
        grid.checkDiameter = 2f;
        manager.grids = new NodeGrid[] { grid };
        manager.Scan();

        PathRequest request = new PathRequest(transform.position, destination, 90f, 0f, false);
        if (!request.failed)
        {
            // Searched here at once rather than over frames, so that a run does not depend on the
            // machine's speed.
            request.timeBudget = float.PositiveInfinity;
            request.Prepare();
            while (!request.foundEnd && !request.failed)
                request.SearchStep();
        }
        if (request.failed || request.result == null)
        {
            Debug.LogWarning("DemoScout found no way to " + Describe(destination));
            return;
        }
        List<Vector3> waypoints = new List<Vector3>();
        for (int i = 1; i < request.result.Length; ++i)
            waypoints.Add(request.result[i].position);
        Debug.Log("DemoScout found a way of " + waypoints.Count + " legs to " + Describe(waypoints[waypoints.Count - 1]));
        MotionTween.PathTweenWorld(gameObject, secondsPerRun, 0.5f, MotionTween.EasingType.Linear, "Arrived", null,
                                   MotionTween.LoopType.Alternate, waypoints.ToArray());
    }

    void Arrived()
    {
        Debug.Log("DemoScout arrived at " + Describe(transform.position));
    }

    static string Describe(Vector3 v)
    {
        CultureInfo invariant = CultureInfo.InvariantCulture;
        return "(" + v.x.ToString("F2", invariant) + ", " + v.y.ToString("F2", invariant) + ", " +
               v.z.ToString("F2", invariant) + ")";
    }
}
