// Script behaviours that record the physics messages they receive in BehaviourTrace, and calls
// through the Rigidbody API, read back by the native physics tests.
using System;
using System.Globalization;
using VemtaEngine;

public static class PhysicsTraceText
{
    public static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    public static string F(float f)
    {
        return f.ToString("F2", CultureInfo.InvariantCulture);
    }

    public static string N(VemtaEngine.Object o)
    {
        return o == null ? "null" : o.name;
    }
}

// Every collision message, with what the Collision says about the other party.
public class CollisionTracer : MonoBehaviour
{
    void OnCollisionEnter(Collision c) { Trace("Enter", c); }
    void OnCollisionStay(Collision c) { Trace("Stay", c); }
    void OnCollisionExit(Collision c) { Trace("Exit", c); }

    void Trace(string what, Collision c)
    {
        string line = gameObject.name + "." + what + " other=" + c.gameObject.name + " rigidbody=" +
                      PhysicsTraceText.N(c.rigidbody) + " collider=" + PhysicsTraceText.N(c.collider) + " rv=" +
                      PhysicsTraceText.V(c.relativeVelocity) + " contacts=" + (c.contacts.Length > 0 ? "some" : "none");
        if (c.contacts.Length > 0)
        {
            ContactPoint p = c.contacts[0];
            line += " normal=" + PhysicsTraceText.V(p.normal) + " this=" + PhysicsTraceText.N(p.thisCollider) +
                    " otherCollider=" + PhysicsTraceText.N(p.otherCollider);
        }
        BehaviourTrace.Add(line);
    }
}

// Only enter and exit: its actor reports starts and ends, not touching.
public class EnterExitTracer : MonoBehaviour
{
    void OnCollisionEnter(Collision c) { BehaviourTrace.Add(gameObject.name + ".Enter " + c.gameObject.name); }
    void OnCollisionExit(Collision c) { BehaviourTrace.Add(gameObject.name + ".Exit " + c.gameObject.name); }
}

public class TriggerTracer : MonoBehaviour
{
    void OnTriggerEnter(Collider other) { BehaviourTrace.Add(gameObject.name + ".TriggerEnter " + other.name); }
    void OnTriggerStay(Collider other) { BehaviourTrace.Add(gameObject.name + ".TriggerStay " + other.name); }
    void OnTriggerExit(Collider other) { BehaviourTrace.Add(gameObject.name + ".TriggerExit " + other.name); }
}

public static class RigidbodyApi
{
    public static string Exercise(Rigidbody body)
    {
        body.velocity = new Vector3(1, 2, 3);
        Vector3 velocity = body.velocity;
        body.angularVelocity = new Vector3(0, 1, 0);
        Vector3 angular = body.angularVelocity;
        body.position = new Vector3(4, 5, 6);
        Vector3 position = body.position;
        body.rotation = new Quaternion(0, 0.70710677f, 0, 0.70710677f);
        Quaternion rotation = body.rotation;
        bool wasKinematic = body.isKinematic;
        body.isKinematic = true;
        return "velocity=" + PhysicsTraceText.V(velocity) + " angular=" + PhysicsTraceText.V(angular) +
               " position=" + PhysicsTraceText.V(position) + " rotation.y=" + PhysicsTraceText.F(rotation.y) +
               " kinematic " + wasKinematic + " then " + body.isKinematic;
    }

    public static string ColliderOf(Rigidbody body)
    {
        Collider collider = body.GetComponent(typeof(Collider)) as Collider;
        Bounds bounds = collider.bounds;
        return "trigger " + collider.isTrigger + " attached " + PhysicsTraceText.N(collider.attachedRigidbody) +
               " bounds " + PhysicsTraceText.V(bounds.center) + " " + PhysicsTraceText.V(bounds.extents) +
               " closest " + PhysicsTraceText.V(collider.ClosestPointOnBounds(new Vector3(10, 0, 0)));
    }

    public static string ReadDestroyed(Rigidbody body)
    {
        try
        {
            Vector3 velocity = body.velocity;
            return "read " + PhysicsTraceText.V(velocity);
        }
        catch (NullReferenceException)
        {
            return "NullReferenceException";
        }
    }
}

// The bounce fixture's ball: its height and vertical speed after every fixed step, exactly.
public class BounceProbe : MonoBehaviour
{
    Rigidbody m_Body;

    void Start()
    {
        m_Body = GetComponent(typeof(Rigidbody)) as Rigidbody;
    }

    void FixedUpdate()
    {
        if (m_Body == null)
            return;
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("BounceProbe " + transform.position.y.ToString("R", invariant) + " " +
                  m_Body.velocity.y.ToString("R", invariant));
    }
}

// Physics queries as scripts make them; each answers a line of text for the test to compare.
public static class PhysicsQueryApi
{
    static string Names(RaycastHit[] hits)
    {
        string text = "";
        foreach (RaycastHit hit in hits)
            text += (text.Length == 0 ? "" : ",") + (hit.collider != null ? hit.collider.name : "null");
        return text;
    }

    public static string TinyDirection()
    {
        RaycastHit hit;
        bool found = Physics.Raycast(Vector3.zero, new Vector3(0, 0, 0.000001f), out hit, float.PositiveInfinity, -1);
        RaycastHit[] all = Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 0.000001f));
        return found + " " + (all == null ? "null" : all.Length.ToString()) + " " +
               Physics.Raycast(Vector3.zero, new Vector3(0, 0, 0.001f), float.PositiveInfinity, -1);
    }

    public static string Layers()
    {
        RaycastHit[] all = Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 2));
        Collider[] overlapping = Physics.OverlapSphere(new Vector3(0, 0, 20), 1.0f);
        Collider[] masked = Physics.OverlapSphere(new Vector3(0, 0, 20), 1.0f, Physics.kDefaultRaycastLayers);
        return Names(all) + " overlap " + overlapping.Length + " " + overlapping[0].name + " masked " + masked.Length;
    }

    public static string Hit()
    {
        RaycastHit hit;
        if (!Physics.Raycast(new Vector3(3, 0, 0), new Vector3(0, 0, 1), out hit, 100.0f, -1))
            return "no hit";
        string text = hit.collider.name + " at " + PhysicsTraceText.F(hit.distance) + " point " +
                      PhysicsTraceText.V(hit.point) + " normal " + PhysicsTraceText.V(hit.normal) + " body " +
                      PhysicsTraceText.N(hit.rigidbody) + " transform " + hit.transform.name;
        bool segment = Physics.CastSegment(new Vector3(3, 0, 0), new Vector3(3, 0, 0), out hit, -1);
        return text + " segment " + segment + " sphere " +
               Physics.CastSphere(new Vector3(3, 0, 0), 0.5f, new Vector3(0, 0, 1), 100.0f, -1) + " check " +
               Physics.CheckSphere(new Vector3(3, 0, 10), 0.5f, -1) + " " +
               Physics.CheckCapsule(new Vector3(3, 5, 10), new Vector3(3, 8, 10), 0.5f, -1);
    }

    public static string IgnoreDestroyed(Collider alive, Collider destroyed)
    {
        try
        {
            Physics.IgnoreCollision(alive, destroyed);
            return "no exception";
        }
        catch (System.NullReferenceException)
        {
            return "NullReferenceException";
        }
    }

    // Every hit keeps its collider through a full collection made while they are held only by the
    // array.
    public static string ManyHits()
    {
        RaycastHit[] all = Physics.RaycastAll(new Vector3(0, 0, -1), new Vector3(0, 0, 1), 1000.0f, -1);
        System.GC.Collect();
        System.GC.WaitForPendingFinalizers();
        int named = 0;
        float last = -1.0f;
        bool ordered = true;
        foreach (RaycastHit hit in all)
        {
            if (hit.collider != null && hit.collider.name == "Slab" + named)
                ++named;
            ordered = ordered && hit.distance > last;
            last = hit.distance;
        }
        return all.Length + " " + named + " " + ordered;
    }
}

// CharacterController.Move as scripts call it.
public static class ControllerApi
{
    public static int Move(CharacterController controller, float x, float y, float z)
    {
        return controller.Move(new Vector3(x, y, z));
    }
}

// Every controller hit; with moveInside set, the first one moves the controller again from the
// handler.
public class ControllerHitTracer : MonoBehaviour
{
    public static bool moveInside;

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        BehaviourTrace.Add(gameObject.name + ".Hit " + PhysicsTraceText.N(hit.collider) + " by " +
                           PhysicsTraceText.N(hit.controller) + " point " + PhysicsTraceText.V(hit.point) +
                           " normal " + PhysicsTraceText.V(hit.normal) + " dir " +
                           PhysicsTraceText.V(hit.moveDirection) + " len " + PhysicsTraceText.F(hit.moveLength));
        if (moveInside)
        {
            moveInside = false;
            BehaviourTrace.Add("inner " + hit.controller.Move(new Vector3(0, -0.5f, 0)));
        }
    }
}

// Walks its controller by a fixed displacement each Update and traces the flags.
public class ControllerWalker : MonoBehaviour
{
    public static Vector3 motion;

    void Update()
    {
        BehaviourTrace.Add("flags " + GetComponent<CharacterController>().Move(motion));
    }
}
