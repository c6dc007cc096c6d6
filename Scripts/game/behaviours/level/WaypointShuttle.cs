using VemtaEngine;

// Moves back and forth between two waypoints at a steady speed, spinning a child as it goes.
// It first heads for the farther waypoint and turns within one unit of each.
public class WaypointShuttle : MonoBehaviour
{
    const float TurnSquared = 1f;

    public GameObject waypointA;
    public GameObject waypointB;
    public GameObject spinner;
    public float speed = 5f;
    public float spinSpeed = 90f;
    public Vector3 direction;
    public bool headingToA = true;
    public Vector3 velocity = Vector3.zero;

    void Start()
    {
        if (waypointA == null || waypointB == null)
        {
            Debug.LogError(GameNames.Logs.ShuttleWithoutWaypoints + name);
            enabled = false;
            return;
        }
        float toA = (waypointA.transform.position - transform.position).sqrMagnitude;
        float toB = (waypointB.transform.position - transform.position).sqrMagnitude;
        headingToA = toB < toA;
        Aim();
    }

    void Aim()
    {
        GameObject next = headingToA ? waypointA : waypointB;
        direction = (next.transform.position - transform.position).normalized;
        velocity = direction * speed;
    }

    // The velocity points at a waypoint in world space, so the move is made in world space too:
    // a shuttle whose object is turned would otherwise miss its waypoints.
    void Update()
    {
        transform.Translate(velocity * Time.deltaTime, TransformSpace.World);
        if (spinner != null)
            spinner.transform.Rotate(0f, spinSpeed * Time.deltaTime, 0f);
        if (headingToA && (waypointA.transform.position - transform.position).sqrMagnitude <= TurnSquared)
            TurnAround();
        else if (!headingToA && (waypointB.transform.position - transform.position).sqrMagnitude <= TurnSquared)
            TurnAround();
    }

    void TurnAround()
    {
        headingToA = !headingToA;
        Aim();
    }
}
