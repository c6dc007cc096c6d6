using VemtaEngine;
using VemtaTesting;

// The one-step look and smooth-move helpers.
public class TweenLookTests
{
    [Test]
    public void ALookUpdateTurnsByItsRateOnTheAxesOfItsMask()
    {
        GameObject ahead = Fixture.Clone("Plain");
        MotionTween.LookTowardsLocal(ahead, new Vector3(0f, 0f, 5f));
        Assert.AreEqual(Quaternion.identity, ahead.transform.localRotation, "a point straight ahead leaves the rotation");

        GameObject masked = Fixture.Clone("Plain");
        MotionTween.LookTowardsWorld(masked, new Vector3(5f, 5f, 5f), 60f, MotionTween.AxisType.Y);
        Vector3 angles = masked.transform.eulerAngles;
        Assert.AreEqual(45.0, angles.y, 1e-3, "turned fully about y (rate x deltaTime = 1)");
        Assert.AreEqual(0.0, angles.x, 1e-4, "x stays");
        Assert.AreEqual(0.0, angles.z, 1e-4, "z stays");

        GameObject partial = Fixture.Clone("Plain");
        MotionTween.LookTowardsLocal(partial, new Vector3(5f, 0f, 0f));
        Quaternion expected = Quaternion.Slerp(Quaternion.identity, Quaternion.LookRotation(new Vector3(5f, 0f, 0f), Vector3.up),
                                               Time.deltaTime * MotionTween.lookDefaultRate);
        Assert.AreEqual(1.0, System.Math.Abs(Quaternion.Dot(expected, partial.transform.localRotation)), 1e-6, "one default-rate step");
    }

    [Test]
    public void ASmoothMoveIsOneDampingStepFromRest()
    {
        GameObject target = Fixture.Clone("Plain");
        target.transform.localPosition = new Vector3(1f, 2f, 3f);
        MotionTween.SmoothMove(target, null, null, 7f, null);
        float velocity = 0f;
        float y = Mathf.SmoothDamp(2f, 7f, ref velocity, MotionTween.smoothMoveDefaultTime);
        Assert.AreEqual(new Vector3(1f, y, 3f), target.transform.localPosition, 0f, "only y moves, one step from rest");

        MotionTween.SmoothMove(target, null, null, 7f, null);
        velocity = 0f;
        float again = Mathf.SmoothDamp(y, 7f, ref velocity, MotionTween.smoothMoveDefaultTime);
        Assert.AreEqual(again, target.transform.localPosition.y, 0.0, "the velocity starts at rest on every call");

        Vector3 before = target.transform.localPosition;
        MotionTween.SmoothMoveTimed(target, 0.5f, before);
        Assert.AreEqual(before, target.transform.localPosition, 0f, "a goal at the position does not move it");
    }

    // The masked timed form aims at a world position; the plain one at a local position.
    [Test]
    public void TheMaskedTimedSmoothMoveAimsInTheWorld()
    {
        GameObject parent = Fixture.Clone("Plain");
        parent.transform.position = new Vector3(10f, 20f, 30f);
        GameObject child = Fixture.Clone("Plain");
        child.transform.parent = parent.transform;
        child.transform.localPosition = Vector3.zero;
        Vector3 goal = new Vector3(1f, 2f, 3f);
        MotionTween.SmoothMoveTimed(child, 0.5f, goal, MotionTween.AxisType.X | MotionTween.AxisType.Z);
        float velocity = 0f;
        float x = Mathf.SmoothDamp(10f, 1f, ref velocity, 0.5f);
        velocity = 0f;
        float z = Mathf.SmoothDamp(30f, 3f, ref velocity, 0.5f);
        Assert.AreEqual(new Vector3(x, 20f, z), child.transform.position, 1e-4f, "one step towards the world goal on x and z");

        child.transform.localPosition = Vector3.zero;
        MotionTween.SmoothMoveTimed(child, 0.5f, goal);
        velocity = 0f;
        float local = Mathf.SmoothDamp(0f, 2f, ref velocity, 0.5f);
        Assert.AreEqual(local, child.transform.localPosition.y, 1e-5, "the plain form steps in local space");
    }
}
