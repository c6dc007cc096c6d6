using System.Globalization;
using VemtaEngine;

// The demo's ball: a rigidbody dropped on the floor. It says where it starts, the height of each
// bounce, and where it comes to rest, so that a run of the player can be checked from its output.
public class DemoBall : MonoBehaviour
{
    const int kStepsAtRest = 30;
    // Rising slower than this is the contact settling, not a bounce.
    const float kBounceSpeed = 0.1f;

    Rigidbody m_Body;
    bool m_Rising;
    int m_Bounces;
    int m_StepsStill;
    bool m_Resting;

    void Start()
    {
        m_Body = GetComponent(typeof(Rigidbody)) as Rigidbody;
        Debug.Log("DemoBall dropped from " + Describe(transform.position));
    }

    void FixedUpdate()
    {
        if (m_Body == null || m_Resting)
            return;
        Vector3 velocity = m_Body.velocity;
        float height = transform.position.y;
        if (!m_Rising && velocity.y > kBounceSpeed)
        {
            m_Rising = true;
            ++m_Bounces;
        }
        else if (m_Rising && velocity.y <= 0f)
        {
            m_Rising = false;
            Debug.Log("DemoBall bounce " + m_Bounces + " reached " + height.ToString("F3", CultureInfo.InvariantCulture));
        }
        m_StepsStill = velocity.x == 0f && velocity.y == 0f && velocity.z == 0f ? m_StepsStill + 1 : 0;
        if (m_StepsStill == kStepsAtRest)
        {
            m_Resting = true;
            Debug.Log("DemoBall rests at " + Describe(transform.position) + " after " + m_Bounces + " bounces");
        }
    }

    static string Describe(Vector3 v)
    {
        CultureInfo invariant = CultureInfo.InvariantCulture;
        return "(" + v.x.ToString("F3", invariant) + ", " + v.y.ToString("F3", invariant) + ", " +
               v.z.ToString("F3", invariant) + ")";
    }
}
