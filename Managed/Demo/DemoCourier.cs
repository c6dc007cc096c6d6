using System.Globalization;
using VemtaEngine;

// The demo's tweened object: a small cube that goes back and forth along a curved path through
// the scene, turning along its way, and reports when it reaches an end of the path.
public class DemoCourier : MonoBehaviour
{
    public float secondsPerRun = 3f;

    void Start()
    {
        Vector3[] waypoints =
        {
            new Vector3(0.6f, 3.0f, 5.0f),
            new Vector3(-0.6f, 3.0f, 5.0f),
            new Vector3(-1.2f, 2.2f, 4.0f),
        };
        MotionTween.PathTweenWorld(gameObject, secondsPerRun, 0f, MotionTween.EasingType.SineInOut, "Arrived", null,
                                   MotionTween.LoopType.Alternate, waypoints);
        Debug.Log("DemoCourier sets off from " + Describe(transform.position));
    }

    void Arrived()
    {
        Debug.Log("DemoCourier arrived at " + Describe(transform.position));
    }

    static string Describe(Vector3 v)
    {
        CultureInfo invariant = CultureInfo.InvariantCulture;
        return "(" + v.x.ToString("F3", invariant) + ", " + v.y.ToString("F3", invariant) + ", " +
               v.z.ToString("F3", invariant) + ")";
    }
}
