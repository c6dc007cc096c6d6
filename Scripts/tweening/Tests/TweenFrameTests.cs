using System.Collections;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;

// How many frames a run takes on the fixed 1/60 s clock, and the game's own calls.
public class TweenFrameTests
{
    [Test]
    public IEnumerator RunsStepForStepAsTheProgressRecurrencePredicts()
    {
        foreach (float duration in new[] { 1f, 2f })
        {
            GameObject target = Fixture.Clone("Plain");
            TweenRecorder recorder = TweenRecorder.On(target);
            MotionTween.Launch(target, Move(duration, 0f, new Vector3(1f, 2f, 3f)));
            yield return Seconds(duration + 0.2f);

            int steps = StepsFor(duration);
            Assert.AreEqual(duration == 1f ? 61 : 121, steps, "steps predicted for " + duration + " s");
            Assert.AreEqual("start update*" + steps + " complete", recorder.Sequence(), "callbacks of a " + duration + " s move");
            TweenRecorder.Call first = recorder.Of("update")[0];
            TweenRecorder.Call complete = recorder.Of("complete")[0];
            Assert.AreEqual(steps, complete.frame - first.frame, "frames from the first step to the end");
            Assert.AreEqual(Vector3.zero, first.position, 0f, "the first step shows the start");
            Assert.AreEqual(new Vector3(1f, 2f, 3f), complete.position, 0f, "the exact end value");
            Assert.AreEqual(0, MotionTween.Count(target), "tweens left");
        }
    }

    [Test]
    public IEnumerator AZeroDurationEndsInItsFirstFrameAPathOneFrameLater()
    {
        GameObject mover = Fixture.Clone("Plain");
        TweenRecorder moves = TweenRecorder.On(mover);
        MotionTween.Launch(mover, Move(0f, 0f, new Vector3(4f, 0f, 0f)));

        GameObject walker = Fixture.Clone("Plain");
        TweenRecorder walks = TweenRecorder.On(walker);
        MotionTween.PathTweenLocal(walker, 0f, 0f, null, "Completed", null, null, MotionTween.LoopType.Once, true, (Vector3?)null,
                                   null, null, "Started", null, null, "Stepped", null, null,
                                   new[] { new Vector3(0f, 4f, 0f) });
        yield return Frames(4);

        Assert.AreEqual("start complete", moves.Sequence(), "a move of no duration");
        Assert.AreEqual(new Vector3(4f, 0f, 0f), mover.transform.localPosition, 0f, "the move's end");
        Assert.AreEqual("start update*1 complete", walks.Sequence(), "a path of no duration");
        Assert.AreEqual(1, walks.Of("complete")[0].frame - walks.Of("start")[0].frame, "frames from the path's start to its end");
        Assert.AreEqual(new Vector3(0f, 4f, 0f), walker.transform.localPosition, 0f, "the path's end");
    }

    // The exit zone: the object drops into the zone and turns once about y on its way down.
    [Test]
    public IEnumerator TheGamesExitZoneCallsEndExactlyInTheZone()
    {
        GameObject target = Fixture.Clone("Plain");
        Vector3 zone = new Vector3(3f, 1f, -2f);
        Quaternion before = target.transform.localRotation;
        MotionTween.MoveTween(target, 2f, null, zone);
        MotionTween.MoveTween(target, 2f, 2f, zone - new Vector3(0f, 1f, 0f));
        MotionTween.RotateTweenTurnsLocal(target, 2f, 2f, new Vector3(0f, 1f, 0f));

        yield return Seconds(3f);
        Assert.IsTrue(Quaternion.Angle(before, target.transform.localRotation) > 90f, "turning half way down");
        yield return Seconds(1.2f);

        Assert.AreEqual(zone - new Vector3(0f, 1f, 0f), target.transform.localPosition, 0f, "in the zone");
        Quaternion after = target.transform.localRotation;
        Assert.AreEqual(1.0, System.Math.Abs(Quaternion.Dot(before, after)), 1e-5, "one whole turn");
        Assert.AreEqual(0, MotionTween.Count(target), "tweens left");
    }
}
