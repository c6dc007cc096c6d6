using System;
using System.Runtime.InteropServices;
using VemtaEngine;

// A body's values as the 2D physics library reports them (60 bytes): position, angle in radians,
// shape kind (0 circle, 2 polygon) and radius; the other bytes are the library's own.
[StructLayout(LayoutKind.Explicit, Size = 60)]
public struct ucpBody
{
    [FieldOffset(0)] public Vector2 position;
    [FieldOffset(24)] public float angle;
    [FieldOffset(52)] public int shapeKind;
    [FieldOffset(56)] public float radius;
}

// A contact between two bodies: a point and a depth.
[StructLayout(LayoutKind.Sequential, Size = 12)]
public struct ucpCollisionInfo
{
    public Vector2 point;
    public float depth;
}

// The first hit of a segment query: the body, the fraction of the segment and the hit distance.
[StructLayout(LayoutKind.Sequential, Size = 12)]
public struct ucpSegmentQueryResult
{
    public int body;
    public float fraction;
    public float distance;
}

// A damped spring's settings.
[StructLayout(LayoutKind.Sequential, Size = 24)]
public struct ucpDampedSpring
{
    public Vector2 anchorA;
    public Vector2 anchorB;
    public float restLength;
    public float stiffness;
}

// Which collision list a query reads.
public enum ucpColList : int
{
    Begin = 0,
    Persist = 1,
    Separate = 2,
}

// The entry points of the outside 2D physics library. Nothing in the game creates a world or
// attaches a body, and no library is shipped with the player: a call that reaches one of these
// raises the runtime's missing-library exception.
public static class chipmunk
{
    const string Library = "physics2d";

    // World.
    [DllImport(Library)] public static extern int ucpCreateWorld(Vector2 gravity, int iterations, float a, float b, float c);
    [DllImport(Library)] public static extern void ucpResizeHashes(float dimension, int count);
    [DllImport(Library)] public static extern void ucpDestroyWorld();
    [DllImport(Library)] public static extern void ucpUpdateWorld(float dt);

    // Static shapes.
    [DllImport(Library)] public static extern void ucpAddStaticSegmentShape(Vector2 a, Vector2 b, float radius, float elasticity, float friction, uint layers);
    [DllImport(Library)] public static extern void ucpAddStaticPolyShape(Vector2 offset, Vector2[] verts, int count, float elasticity, float friction, uint layers);
    [DllImport(Library)] public static extern int ucpGetStaticShapeAmount();
    [DllImport(Library)] public static extern int ucpGetStaticShapeVerts(int shape, [In, Out] Vector2[] verts);

    // Bodies; an add returns the body's ID.
    [DllImport(Library)] public static extern int ucpAddImmovableBody(Vector2 position, float angle);
    [DllImport(Library)] public static extern int ucpAddRogueBody(Vector2 position, float angle);
    [DllImport(Library)] public static extern int ucpAddCircleBody(Vector2 position, float radius, float mass, float elasticity, float friction);
    [DllImport(Library)] public static extern int ucpAddPolyBody(Vector2 position, Vector2[] verts, int count, float mass, float elasticity, float friction);
    [DllImport(Library)] public static extern int ucpAddBoxBody(Vector2 position, Vector2 size, float mass, float elasticity, float friction);
    [DllImport(Library)] public static extern void ucpRemoveBody(int body);
    [DllImport(Library)] public static extern void ucpActivateBody(int body);
    [DllImport(Library)] public static extern void ucpSetBodyPosition(int body, Vector2 position);
    [DllImport(Library)] public static extern void ucpSetBodyAngle(int body, float angle);
    [DllImport(Library)] public static extern void ucpSetBodyLimits(int body, float velocity, float angularVelocity);
    [DllImport(Library)] public static extern void ucpSetBodySurfaceVelocity(int body, Vector2 velocity);
    [DllImport(Library)] public static extern void ucpSetBodyCustomProperties(int body, Vector2 a, Vector2 b, float c);
    [DllImport(Library)] public static extern void ucpSetBodyVelocity(int body, Vector2 velocity);
    [DllImport(Library)] public static extern void ucpSetBodyAngularVelocity(int body, float angularVelocity);
    [DllImport(Library)] public static extern void ucpSetBodyFriction(int body, float friction);
    [DllImport(Library)] public static extern void ucpSetBodyGroup(int body, int group);
    [DllImport(Library)] public static extern void ucpSetBodyLayers(int body, uint layers);
    [DllImport(Library)] public static extern void ucpBodyApplyImpulse(int body, Vector2 impulse, Vector2 offset, bool local);
    [DllImport(Library)] public static extern void ucpBodyApplyForce(int body, Vector2 force, Vector2 offset, bool local);
    [DllImport(Library)] public static extern void ucpBodyResetForces(int body);
    [DllImport(Library)] public static extern void ucpGetBodyValues(int body, ref ucpBody values);
    [DllImport(Library)] public static extern int ucpGetBodyPolyArray(int body, [In, Out] Vector2[] verts);

    // Constraints; an add returns the constraint's handle.
    [DllImport(Library)] public static extern IntPtr ucpAddPinJoint(int a, Vector2 anchorA, int b, Vector2 anchorB);
    [DllImport(Library)] public static extern IntPtr ucpAddSlideJoint(int a, Vector2 anchorA, int b, Vector2 anchorB, float min, float max);
    [DllImport(Library)] public static extern IntPtr ucpAddPivotJoint(int a, int b, Vector2 pivot);
    [DllImport(Library)] public static extern IntPtr ucpAddPivotJoint2(int a, int b, Vector2 anchorA, Vector2 anchorB);
    [DllImport(Library)] public static extern IntPtr ucpAddGrooveJoint(int a, int b, Vector2 grooveA, Vector2 grooveB, Vector2 anchorB);
    [DllImport(Library)] public static extern IntPtr ucpAddRotaryLimitJoint(int a, int b, float min, float max);
    [DllImport(Library)] public static extern IntPtr ucpAddGearJoint(int a, int b, float phase, float ratio);
    [DllImport(Library)] public static extern IntPtr ucpAddSimpleMotor(int a, int b, float rate);
    [DllImport(Library)] public static extern IntPtr ucpAddDampedSpring(int a, Vector2 anchorA, int b, Vector2 anchorB, float restLength, float stiffness, float damping);
    [DllImport(Library)] public static extern IntPtr ucpAddDampedRotarySpring(int a, int b, float restAngle, float stiffness, float damping);
    [DllImport(Library)] public static extern void ucpSetMotorProperties(IntPtr constraint, float rate, float maxForce);
    [DllImport(Library)] public static extern void ucpSetSlideJointProperties(IntPtr constraint, float min, float max);
    [DllImport(Library)] public static extern void ucpSetDampedSpringProperties(IntPtr constraint, ref ucpDampedSpring spring);
    [DllImport(Library)] public static extern void ucpGetDampedSpringProperties(IntPtr constraint, ref ucpDampedSpring spring);
    [DllImport(Library)] public static extern void ucpRemoveConstraint(IntPtr constraint);
    [DllImport(Library)] public static extern void ucpRemoveConstraints(int body);
    [DllImport(Library)] public static extern int ucpGetConstraintCount();
    [DllImport(Library)] public static extern int ucpGetConstraintVerts(int constraint, [In, Out] Vector2[] verts);

    // Queries.
    [DllImport(Library)] public static extern void ucpSegmentQuery(Vector2 from, Vector2 to, uint layers, int group, out ucpSegmentQueryResult result);
    [DllImport(Library)] public static extern bool ucpDidCollide(int body, ucpColList list, int other);
    [DllImport(Library)] public static extern void ucpGetCollisionInfo(int body, int other, ucpColList list, ref ucpCollisionInfo info);

    // The distance between two bodies' positions.
    public static float BodyDistance(int a, int b)
    {
        ucpBody first = new ucpBody();
        ucpBody second = new ucpBody();
        ucpGetBodyValues(a, ref first);
        ucpGetBodyValues(b, ref second);
        return (first.position - second.position).magnitude;
    }

    // The int written in base 2 by the text ("101" is 5); text that is empty, holds other
    // characters or needs more than 32 bits is refused with a logged error and gives 0.
    public static int ParseBinary(string text)
    {
        if (string.IsNullOrEmpty(text) || text.Length > 32)
        {
            Debug.LogError("not a base-2 number: \"" + text + "\"");
            return 0;
        }
        uint value = 0;
        foreach (char c in text)
        {
            if (c != '0' && c != '1')
            {
                Debug.LogError("not a base-2 number: \"" + text + "\"");
                return 0;
            }
            value = (value << 1) | (uint)(c - '0');
        }
        return unchecked((int)value);
    }
}
