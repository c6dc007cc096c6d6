using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;
using Loop = MotionTween.LoopType;

// Path segments, the path step and what a path tween does to the caller's list.
public class TweenPathTests
{
    static readonly Vector3 O = new Vector3(0f, 0f, 0f);
    static readonly Vector3 A = new Vector3(2f, 0f, 1f);
    static readonly Vector3 B = new Vector3(3f, 2f, -1f);

    [Test]
    public void SegmentsMeetWithTheSameTangent()
    {
        List<MotionTween.BezierPointInfo> one = MotionTween.BuildPathSegments(new List<Vector3> { O, A });
        Assert.AreEqual(1, one.Count, "one segment for two points");
        Assert.AreEqual((O + A) / 2f, one[0].control, 0f, "a straight line's control is the midpoint");

        List<MotionTween.BezierPointInfo> two = MotionTween.BuildPathSegments(new List<Vector3> { O, A, B });
        Vector3 first = A - (B - O) / 4f;
        Assert.AreEqual(first, two[0].control, 0f, "the first control");
        Assert.AreEqual(2f * A - first, two[1].control, 0f, "the second control mirrors the first through A");
        Assert.AreEqual(A, MotionTween.PathPoint(two, 0.5f), 0f, "exactly through A at half the eased progress");
        Assert.AreEqual(O, MotionTween.PathPoint(two, 0f), 0f, "starts at O");
        Assert.AreEqual(B, MotionTween.PathPoint(two, 1f), 0f, "ends at B");
    }

    static IEnumerator Walk(GameObject target, List<Vector3> points, Loop mode, float seconds)
    {
        MotionTween.PathTweenLocal(target, 0.25f, 0f, mode, points, MotionTween.EasingType.Linear);
        yield return Seconds(seconds);
    }

    [Test]
    public IEnumerator AOnceRunLeavesItsStartInFrontOfTheCallersPoints()
    {
        GameObject target = Fixture.Clone("Plain");
        target.transform.localPosition = new Vector3(9f, 0f, 0f);
        List<Vector3> points = new List<Vector3> { A, B };
        yield return Walk(target, points, Loop.Once, 0.4f);
        Assert.AreEqual(B, target.transform.localPosition, 0f, "at the last point");
        Assert.AreEqual(3, points.Count, "the start was inserted");
        Assert.AreEqual(new Vector3(9f, 0f, 0f), points[0], 0f, "the start in front");
    }

    [Test]
    public IEnumerator ARepeatingPathReturnsToItsStartBetweenRuns()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        List<Vector3> points = new List<Vector3> { A, B };
        MotionTween.PathTweenLocal(target, 0.25f, 0f, points, MotionTween.EasingType.Linear, "Completed", null, null,
                                   Loop.Repeat, true, (Vector3?)null, null, null, "Started", null, null, null, null, null);
        yield return Seconds(0.85f);
        MotionTween.StopAll(target);
        yield return Frames(3);
        List<TweenRecorder.Call> starts = recorder.Of("start");
        Assert.IsTrue(starts.Count >= 3, "runs: " + starts.Count);
        for (int i = 1; i < starts.Count; ++i)
            Assert.AreEqual(O, starts[i].position, 0f, "run " + (i + 1) + " starts where the first began");
        foreach (TweenRecorder.Call complete in recorder.Of("complete"))
            Assert.AreEqual(B, complete.position, 0f, "every run ends on the last point");
        Assert.AreEqual(3, points.Count, "a run in progress has its start in front");
    }

    [Test]
    public IEnumerator AnAlternatingPathRunsBackAlongItsPoints()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        List<Vector3> points = new List<Vector3> { A, B };
        MotionTween.PathTweenLocal(target, 0.25f, 0f, points, MotionTween.EasingType.Linear, "Completed", null, null,
                                   Loop.Alternate, true, (Vector3?)null, null, null, null, null, null, null, null, null);
        yield return Seconds(0.3f);
        // Reversed without B, the first run's start at the end, and the second run's start in front.
        Assert.AreEqual(3, points.Count, "points of the second run");
        Assert.AreEqual(B, points[0], 0f, "the second run starts at B");
        Assert.AreEqual(A, points[1], 0f, "then A");
        Assert.AreEqual(O, points[2], 0f, "back to where the first run began");
        yield return Seconds(0.25f);
        MotionTween.StopAll(target);
        yield return Frames(3);
        Assert.AreEqual(O, recorder.Of("complete")[1].position, 0f, "the second run ends where the first began");
    }

    [Test]
    public IEnumerator AnArrayOfPointsIsCopiedAndAPathDoesNotSpread()
    {
        GameObject parent = Fixture.Clone("Hierarchy");
        Vector3[] points = { A, B };
        MotionTween.PathTweenWorld(parent, 0.25f, 0f, points);
        yield return Frames(3);
        Assert.AreEqual(2, points.Length, "the caller's array is unchanged");
        Assert.AreEqual(A, points[0], 0f, "first point unchanged");
        foreach (Transform child in parent.transform)
            Assert.AreEqual(0, MotionTween.Count(child.gameObject), child.name + " gets no path tween");
        yield return Seconds(0.3f);
        Assert.AreEqual(B, parent.transform.position, 1e-5f, "the parent walked the path");
    }

    [Test]
    public IEnumerator AlignedPathsDoNotTurnInTheirFirstAndLastHundredth()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        List<Vector3> points = new List<Vector3> { new Vector3(0f, 0f, 5f), new Vector3(5f, 0f, 5f) };
        MotionTween.PathTweenLocal(target, 1f, 0f, points, MotionTween.EasingType.Linear, null, null, null, Loop.Once, true,
                                   (Vector3?)null, null, null, null, null, null, "Stepped", null, null);
        yield return Seconds(1.1f);
        List<TweenRecorder.Call> steps = recorder.Of("update");
        Assert.AreEqual(Quaternion.identity, steps[0].rotation, "no turn at the first step");
        Assert.IsTrue(Quaternion.Angle(Quaternion.identity, steps[steps.Count - 1].rotation) > 1f, "turned along the way");
        // Steps at progress 0.99 or more keep the rotation of the step before them.
        int last = 0;
        for (int i = 1; i < steps.Count; ++i)
        {
            if (ProgressAfter(1f, i) < 0.99f)
                continue;
            ++last;
            Assert.AreEqual(steps[i - 1].rotation * Vector3.forward, steps[i].rotation * Vector3.forward, 0f, "no turn at step " + i);
        }
        Assert.IsTrue(last > 0, "a step falls in the last hundredth");
    }

    // A face transform wins over aligning to the path.
    [Test]
    public IEnumerator AFaceTransformOverridesAlignment()
    {
        GameObject target = Fixture.Clone("Plain");
        GameObject watched = Fixture.Clone("Plain");
        watched.transform.position = new Vector3(-50f, 0f, 0f);
        List<Vector3> points = new List<Vector3> { new Vector3(0f, 0f, 5f), new Vector3(0f, 0f, 10f) };
        MotionTween.PathTweenLocal(target, 0.5f, 0f, points, MotionTween.EasingType.Linear, null, null, null, Loop.Once, true,
                                   watched.transform, null, 1000f, null, null, null, null, null, null);
        Assert.IsFalse(TweenOn(target).args.alignToPath, "the record drops the alignment");
        yield return Seconds(0.6f);
        Vector3 facing = target.transform.rotation * Vector3.forward;
        Assert.IsTrue(facing.x < -0.9f, "faces the watched object to the west, not along the path: " + Assert.Show(facing));
    }
}
