using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;
using Kind = MotionTween.FunctionType;

// What each kind writes step by step and at its end.
public class TweenKindTests
{
    static MotionTween.Arguments ByAmount(Kind kind, float duration, Vector3 amount, bool multiplied)
    {
        MotionTween.Arguments record = Of(kind, duration, 0f, amount);
        record.byAmount = true;
        record.multiplied = multiplied;
        return record;
    }

    [Test]
    public IEnumerator AMoveByAmountTotalsExactlyThatAndLogsEachStep()
    {
        GameObject target = Fixture.Clone("Plain");
        target.transform.localPosition = new Vector3(1f, 1f, 1f);
        MotionTween.EasingType[] curves = { MotionTween.EasingType.CubicInOut, MotionTween.EasingType.Bounce };
        foreach (MotionTween.EasingType curve in curves)
        {
            MotionTween.Arguments record = ByAmount(Kind.Move, 0.5f, new Vector3(1f, 0f, 0f), false);
            record.curve = curve;
            record.space = (int)TransformSpace.World;
            Vector3 before = target.transform.localPosition;
            MotionTween.Launch(target, record);
            yield return Seconds(0.6f);
            Assert.AreEqual(before + new Vector3(1f, 0f, 0f), target.transform.localPosition, 1e-6f, curve + ": moved by the amount");
            LogCapture.Take(LogType.Log, "MotionTween moved by", StepsFor(0.5f));
        }
    }

    [Test]
    public IEnumerator ARotationTakesTheShorterWayAndTurnsCountWholeTurns()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        target.transform.localEulerAngles = new Vector3(0f, 350f, 0f);
        MotionTween.Arguments record = Of(Kind.Rotate, 0.5f, 0f, new Vector3(0f, 10f, 0f));
        record.hasX = record.hasZ = false;
        MotionTween.Launch(target, record);
        yield return Seconds(0.6f);
        foreach (TweenRecorder.Call step in recorder.Of("update"))
        {
            float y = step.rotation.eulerAngles.y;
            Assert.IsTrue(y >= 349.99f || y <= 10.01f, "turns through 360, at " + y);
        }
        Assert.AreEqual(10.0, target.transform.localEulerAngles.y, 1e-3, "ends at 10");

        GameObject turner = Fixture.Clone("Plain");
        MotionTween.Launch(turner, ByAmount(Kind.Rotate, 0.5f, new Vector3(0f, 0.5f, 0f), true));
        yield return Seconds(0.6f);
        Assert.AreEqual(1.0, System.Math.Abs(Quaternion.Dot(Quaternion.Euler(0f, 180f, 0f), turner.transform.localRotation)), 1e-5, "half a turn is 180 degrees");
    }

    [Test]
    public IEnumerator AMultipliedScaleChangesOnlyTheGivenAxes()
    {
        GameObject target = Fixture.Clone("Plain");
        target.transform.localScale = new Vector3(3f, 4f, 5f);
        MotionTween.Arguments record = ByAmount(Kind.Scale, 0.25f, new Vector3(2f, 0f, 0f), true);
        record.hasY = record.hasZ = false;
        MotionTween.Launch(target, record);
        yield return Seconds(0.4f);
        Assert.AreEqual(new Vector3(6f, 4f, 5f), target.transform.localScale, 0f, "x doubled");
    }

    [Test]
    public IEnumerator ImpulsesSwingOppositeWaysAndEndExactlyAtTheStart()
    {
        GameObject positive = Fixture.Clone("Plain");
        GameObject negative = Fixture.Clone("Plain");
        TweenRecorder up = TweenRecorder.On(positive);
        TweenRecorder down = TweenRecorder.On(negative);
        Vector3 start = new Vector3(0.5f, 0.25f, 0f);
        positive.transform.localPosition = start;
        negative.transform.localPosition = start;
        MotionTween.Launch(positive, Of(Kind.ImpulsePosition, 0.5f, 0f, new Vector3(1f, 0f, 0f)));
        MotionTween.Launch(negative, Of(Kind.ImpulsePosition, 0.5f, 0f, new Vector3(-1f, 0f, 0f)));
        yield return Seconds(0.6f);

        List<TweenRecorder.Call> a = up.Of("update"), b = down.Of("update");
        Assert.AreEqual(StepsFor(0.5f), a.Count, "steps");
        float largest = 0f;
        for (int i = 0; i < a.Count; ++i)
        {
            Assert.AreEqual(a[i].position.x - start.x, start.x - b[i].position.x, 1e-6, "mirrored at step " + i);
            largest = Mathf.Max(largest, Mathf.Abs(a[i].position.x - start.x));
        }
        Assert.IsTrue(largest > 0.5f, "it swings, largest offset " + largest);
        Assert.AreEqual(start, positive.transform.localPosition, 0f, "x = 1 ends at the start");
        Assert.AreEqual(start, negative.transform.localPosition, 0f, "x = -1 ends at the start");
        Assert.AreEqual(1, up.CountOf("complete"), "complete callback");
    }

    [Test]
    public IEnumerator AJitterShowsTheFullAmountFirstAndEndsAtTheStart()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        Vector3 amount = new Vector3(1f, 0f, 2f);
        MotionTween.Launch(target, Of(Kind.Jitter, 0.5f, 0f, amount));
        yield return Seconds(0.6f);
        List<TweenRecorder.Call> steps = recorder.Of("update");
        Assert.AreEqual(amount, steps[0].position, 0f, "the first step shows start + amount");
        for (int i = 1; i < steps.Count; ++i)
        {
            float left = 1f - ProgressAfter(0.5f, i);
            Assert.IsTrue(Mathf.Abs(steps[i].position.x) <= amount.x * left + 1e-5f && steps[i].position.y == 0f,
                          "step " + i + " within the shrinking amount");
        }
        Assert.AreEqual(Vector3.zero, target.transform.localPosition, 0f, "ends at the start");
    }

    // Reversed tweens jump to the given values first and run back to where the object was.
    [Test]
    public IEnumerator ReversedRotateAndAudioTweensRunBackFromTheGivenValues()
    {
        GameObject turner = Fixture.Clone("Plain");
        TweenRecorder turns = TweenRecorder.On(turner);
        MotionTween.RotateTweenReversedLocal(turner, 0.25f, 0f, 0f, 90f, 0f, MotionTween.EasingType.Linear, null, null, null,
                                             null, null, null, "Stepped", null, null);
        GameObject speaker = Fixture.Clone("Speaker");
        speaker.audio.volume = 1f;
        speaker.audio.pitch = 1f;
        MotionTween.AudioTweenReversed(speaker, 0.25f, 0f, 0.5f, 1.5f, MotionTween.EasingType.Linear);
        yield return 0;
        Assert.AreEqual(0.5, speaker.audio.volume, 1e-6, "the audio starts at the given volume");
        Assert.AreEqual(1.5, speaker.audio.pitch, 1e-6, "and pitch");
        yield return Seconds(0.35f);
        List<TweenRecorder.Call> steps = turns.Of("update");
        Assert.AreEqual(Quaternion.Euler(0f, 90f, 0f) * Vector3.forward, steps[0].rotation * Vector3.forward, 1e-5f, "the turn starts at the given angle");
        Assert.AreEqual(Vector3.forward, turner.transform.localRotation * Vector3.forward, 1e-5f, "and ends where it was");
        Assert.AreEqual(1.0, speaker.audio.volume, 1e-6, "the volume ends where it was");
        Assert.AreEqual(1.0, speaker.audio.pitch, 1e-6, "the pitch ends where it was");
    }

    // An alternating rotation of one axis comes back to its start, whatever angles the first
    // run's end reads back as.
    [Test]
    public IEnumerator AnAlternatingRotationOfOneAxisComesBack()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        MotionTween.Arguments record = Of(Kind.Rotate, 0.25f, 0f, new Vector3(120f, 0f, 0f));
        record.hasY = record.hasZ = false;
        record.repeatMode = MotionTween.LoopType.Alternate;
        MotionTween.Launch(target, record);
        yield return Seconds(0.6f);
        MotionTween.StopAll(target);
        yield return Frames(2);
        List<TweenRecorder.Call> ends = recorder.Of("complete");
        Assert.IsTrue(ends.Count >= 2, "two runs, got " + ends.Count);
        Assert.AreEqual(Quaternion.Euler(120f, 0f, 0f) * Vector3.up, ends[0].rotation * Vector3.up, 1e-5f, "the first run ends at 120 about x");
        Assert.AreEqual(Vector3.up, ends[1].rotation * Vector3.up, 1e-5f, "the second run ends at the start");
        Assert.AreEqual(Vector3.forward, ends[1].rotation * Vector3.forward, 1e-5f, "all of it");
    }

    // A tint leaves the alpha to whatever sets it while the tint runs.
    [Test]
    public IEnumerator ATintKeepsAnAlphaChangedWhileItRuns()
    {
        GameObject box = Fixture.Clone("Box");
        box.renderer.material.color = new Color(1f, 1f, 1f, 1f);
        MotionTween.TintTween(box, 0.25f, 0f, new Color(0f, 0f, 1f, 1f));
        yield return Frames(3);
        Color c = box.renderer.material.color;
        c.a = 0.3f;
        box.renderer.material.color = c;
        yield return Seconds(0.3f);
        Assert.AreEqual(0.3, box.renderer.material.color.a, 1e-6, "the alpha set meanwhile stays");
        Assert.AreEqual(0.0, box.renderer.material.color.r, 1e-6, "the tint still ends at its colour");
    }

    [Test]
    public IEnumerator AnImpulseRotationAndScaleReturnToTheirStart()
    {
        GameObject target = Fixture.Clone("Plain");
        Quaternion rotation = Quaternion.Euler(10f, 20f, 30f);
        target.transform.localRotation = rotation;
        MotionTween.Launch(target, Of(Kind.ImpulseRotation, 0.25f, 0f, new Vector3(0f, 0.25f, 0f)));
        MotionTween.Launch(target, Of(Kind.ImpulseScale, 0.25f, 0f, new Vector3(1f, 1f, 0f)));
        yield return Seconds(0.4f);
        // Compared through rotated axes: a dot product of unit quaternions hides small angles.
        foreach (Vector3 axis in new[] { Vector3.forward, Vector3.up })
            Assert.AreEqual(rotation * axis, target.transform.localRotation * axis, 1e-5f, "rotation back exactly");
        Assert.AreEqual(Vector3.one, target.transform.localScale, 0f, "scale back");
    }

    [Test]
    public IEnumerator AnAudioTweenRunsOnceToItsEndValues()
    {
        GameObject speaker = Fixture.Clone("Speaker");
        TweenRecorder recorder = TweenRecorder.On(speaker);
        MotionTween.Arguments record = new MotionTween.Arguments();
        record.InitAudio(0.25f, 1f, 0f, 0f, null, MotionTween.EasingType.Linear, "Completed", null, Kind.Audio, false,
                         0.5f, 1f, 1.5f, 1f, null, null, null, null, null, null, null, null, null);
        record.repeatMode = MotionTween.LoopType.Repeat;
        MotionTween.Launch(speaker, record);
        yield return Seconds(0.6f);
        Assert.AreEqual(0.5, speaker.audio.volume, 1e-6, "end volume");
        Assert.AreEqual(1.5, speaker.audio.pitch, 1e-6, "end pitch");
        Assert.AreEqual("complete", recorder.Sequence(), "no update callbacks, one completion even with Repeat");
        Assert.AreEqual(0, MotionTween.Count(speaker), "gone");
    }

    [Test]
    public IEnumerator APlayedClipCompletesAfterItsLengthOverItsPitch()
    {
        GameObject speaker = Fixture.Clone("Speaker");
        TweenRecorder recorder = TweenRecorder.On(speaker);
        MotionTween.PlayClip(speaker, 0f, 1f, 2f, null, "Completed", null, null, "Started", null, null, null, null, null);
        yield return Seconds(1.7f);
        Assert.AreEqual(3.0, speaker.audio.clip.length, 1e-3, "the fixture's clip");
        int frames = recorder.Of("complete")[0].frame - recorder.Of("start")[0].frame;
        Assert.IsTrue(frames >= 90 && frames <= 91, "completes after 1.5 s, took " + frames + " frames");

        // Pitch 0 would wait for ever: the clip tween ends in the next frame instead.
        GameObject silent = Fixture.Clone("Speaker");
        MotionTween.PlayClip(silent, 0f, 1f, 0f, null);
        yield return Frames(4);
        Assert.AreEqual(0, MotionTween.Count(silent), "pitch 0 ends");
    }

    [Test]
    public IEnumerator AClipTweenAddsAnAudioSourceWhereThereIsNone()
    {
        GameObject speaker = Fixture.Clone("Speaker");
        GameObject target = Fixture.Clone("Plain");
        MotionTween.PlayClip(target, 0f, 1f, 1f, speaker.audio.clip);
        yield return Frames(2);
        Assert.IsNotNull(target.audio, "an audio source was added");
        Assert.AreEqual(speaker.audio.clip, target.audio.clip, "playing the clip");
    }

    [Test]
    public IEnumerator AFaceTweenWithMaskYTurnsAboutYOnly()
    {
        GameObject target = Fixture.Clone("Plain");
        MotionTween.FaceTween(target, 0.25f, 0f, new Vector3(1f, 1f, 1f), MotionTween.AxisType.Y);
        yield return Frames(3);
        MotionTween tween = TweenOn(target);
        Assert.AreEqual(MotionTween.FunctionType.Rotate, tween.args.kind, "the face tween became a rotation");
        yield return Seconds(0.4f);
        Vector3 angles = target.transform.localEulerAngles;
        Assert.AreEqual(45.0, angles.y, 1e-3, "turned about y towards the point");
        Assert.AreEqual(0.0, angles.x, 1e-4, "x untouched");
        Assert.AreEqual(0.0, angles.z, 1e-4, "z untouched");
    }

    [Test]
    public IEnumerator AReversedMoveWithAFacePointFacesItAtOnce()
    {
        GameObject target = Fixture.Clone("Plain");
        MotionTween.MoveTweenReversedWorld(target, 0.5f, 0f, new Vector3(0f, 0f, -3f), null, new Vector3(5f, 0f, 0f),
                                           MotionTween.AxisType.XYZ, 0f, null, null, null, null, null, null, null, null, null);
        yield return Frames(3);
        // From the swapped position (0, 0, -3), where the run back starts, towards (5, 0, 0).
        Assert.AreEqual(System.Math.Atan2(5.0, 3.0) * 180.0 / System.Math.PI, target.transform.eulerAngles.y, 0.5,
                        "turned to the point before moving back");
    }

    [Test]
    public IEnumerator AReversedMoveJumpsToTheGivenPointAndRunsBack()
    {
        GameObject target = Fixture.Clone("Plain");
        target.transform.localPosition = new Vector3(1f, 2f, 3f);
        TweenRecorder recorder = TweenRecorder.On(target);
        MotionTween.MoveTweenReversedLocal(target, 0.25f, 0f, null, 5f, null, null, (Vector3?)null, null, null,
                                           null, null, null, null, null, null, "Stepped", null, null);
        yield return Seconds(0.4f);
        Assert.AreEqual(new Vector3(1f, 5f, 3f), recorder.Of("update")[0].position, 0f, "jumped to the given y at once");
        Assert.AreEqual(new Vector3(1f, 2f, 3f), target.transform.localPosition, 0f, "ran back");
    }
}
