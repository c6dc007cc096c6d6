using VemtaEngine;

// One-step helpers that a script calls once per frame: turn a step towards a point, or move a step
// towards a position with critical damping. They add no component and keep no state.
public partial class MotionTween
{
    public static void LookUpdate(GameObject target, Vector3 point, float rate, AxisType mask, bool local)
    {
        Transform t = target.transform;
        Vector3 a0 = local ? t.localEulerAngles : t.eulerAngles;
        Quaternion goal = Quaternion.LookRotation(point - (local ? t.localPosition : t.position), Vector3.up);
        t.rotation = Quaternion.Slerp(t.rotation, goal, Time.deltaTime * rate);
        Vector3 a1 = local ? t.localEulerAngles : t.eulerAngles;
        if ((mask & AxisType.X) == 0)
            a1.x = a0.x;
        if ((mask & AxisType.Y) == 0)
            a1.y = a0.y;
        if ((mask & AxisType.Z) == 0)
            a1.z = a0.z;
        if (local)
            t.localEulerAngles = a1;
        else
            t.eulerAngles = a1;
    }

    public static void LookTowardsLocal(GameObject target, Vector3 point)
    {
        LookUpdate(target, point, lookDefaultRate, AxisType.XYZ, true);
    }

    public static void LookTowardsLocal(GameObject target, Vector3 point, float rate)
    {
        LookUpdate(target, point, rate, AxisType.XYZ, true);
    }

    public static void LookTowardsLocal(GameObject target, Vector3 point, AxisType mask)
    {
        LookUpdate(target, point, lookDefaultRate, mask, true);
    }

    public static void LookTowardsLocal(GameObject target, Vector3 point, float rate, AxisType mask)
    {
        LookUpdate(target, point, rate, mask, true);
    }

    public static void LookTowardsWorld(GameObject target, Vector3 point)
    {
        LookUpdate(target, point, lookDefaultRate, AxisType.XYZ, false);
    }

    public static void LookTowardsWorld(GameObject target, Vector3 point, float rate)
    {
        LookUpdate(target, point, rate, AxisType.XYZ, false);
    }

    public static void LookTowardsWorld(GameObject target, Vector3 point, AxisType mask)
    {
        LookUpdate(target, point, lookDefaultRate, mask, false);
    }

    public static void LookTowardsWorld(GameObject target, Vector3 point, float rate, AxisType mask)
    {
        LookUpdate(target, point, rate, mask, false);
    }

    // The velocities start at rest on every call, so a call moves the distance that the smoothing
    // covers in one frame from rest.
    static void SmoothMoveCore(GameObject target, float smoothTime, float? x, float? y, float? z, bool local)
    {
        Transform t = target.transform;
        Vector3 c = local ? t.localPosition : t.position;
        Vector3 goal = new Vector3(x ?? c.x, y ?? c.y, z ?? c.z);
        float vx = 0f, vy = 0f, vz = 0f;
        Vector3 n = new Vector3(Mathf.SmoothDamp(c.x, goal.x, ref vx, smoothTime),
                                Mathf.SmoothDamp(c.y, goal.y, ref vy, smoothTime),
                                Mathf.SmoothDamp(c.z, goal.z, ref vz, smoothTime));
        if (local)
            t.localPosition = n;
        else
            t.position = n;
    }

    public static void SmoothMove(GameObject target, float? smoothTime, float? x, float? y, float? z, bool local)
    {
        SmoothMoveCore(target, smoothTime ?? smoothMoveDefaultTime, x, y, z, local);
    }

    public static void SmoothMoveTimed(GameObject target, float? smoothTime, float? x, float? y, float? z, bool local)
    {
        SmoothMoveCore(target, smoothTime ?? moveDefaultDuration, x, y, z, local);
    }

    public static void SmoothMove(GameObject target, float? smoothTime, Vector3 position)
    {
        SmoothMove(target, smoothTime, position.x, position.y, position.z, true);
    }

    public static void SmoothMove(GameObject target, float? smoothTime, Vector3 position, AxisType mask)
    {
        SmoothMove(target, smoothTime, Masked(position.x, mask, AxisType.X), Masked(position.y, mask, AxisType.Y),
                   Masked(position.z, mask, AxisType.Z), true);
    }

    public static void SmoothMove(GameObject target, float? smoothTime, float? x, float? y, float? z)
    {
        SmoothMove(target, smoothTime, x, y, z, true);
    }

    public static void SmoothMoveTimed(GameObject target, float? smoothTime, Vector3 position)
    {
        SmoothMoveTimed(target, smoothTime, position.x, position.y, position.z, true);
    }

    public static void SmoothMoveTimed(GameObject target, float? smoothTime, Vector3 position, AxisType mask)
    {
        SmoothMoveTimed(target, smoothTime, Masked(position.x, mask, AxisType.X), Masked(position.y, mask, AxisType.Y),
                        Masked(position.z, mask, AxisType.Z), false);
    }

    public static void SmoothMoveTimed(GameObject target, float? smoothTime, float? x, float? y, float? z)
    {
        SmoothMoveTimed(target, smoothTime, x, y, z, true);
    }

    static float? Masked(float value, AxisType mask, AxisType axis)
    {
        return (mask & axis) != 0 ? value : (float?)null;
    }
}
