using System;
using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;
using Object = VemtaEngine.Object;
using Kind = MotionTween.FunctionType;

// Bad targets, settings and components: one logged exception ends the tween's coroutine and the
// component stays; durations that are not positive end at once; nothing hangs.
public class TweenBadInputTests
{
    [Test]
    public IEnumerator ANullOrDestroyedTargetFailsInTheCaller()
    {
        GameObject gone = Fixture.Clone("Plain");
        Object.Destroy(gone);
        yield return 0;
        foreach (GameObject target in new[] { null, gone })
        {
            foreach (Action<GameObject> call in new Action<GameObject>[]
                     {
                         t => MotionTween.MoveTween(t, 1f, 0f, Vector3.one),
                         t => MotionTween.RotateTweenTurnsLocal(t, 1f, 0f, Vector3.one),
                         t => MotionTween.PlayClip(t, 0f, 1f, 1f, null),
                     })
            {
                bool raised = false;
                try
                {
                    call(target);
                }
                catch (NullReferenceException)
                {
                    raised = true;
                }
                Assert.IsTrue(raised, "a null-reference exception for " + (target == null ? "a null" : "a destroyed") + " target");
            }
        }
    }

    struct Broken
    {
        public string name;
        public string fixture;
        public Action<GameObject> launch;
    }

    static MotionTween.Arguments WithCurve(int curve)
    {
        MotionTween.Arguments record = Move(1f, 0f, Vector3.one);
        record.curve = (MotionTween.EasingType)curve;
        return record;
    }

    static readonly Broken[] kBroken =
    {
        new Broken { name = "a curve of 27", fixture = "Plain", launch = t => MotionTween.Launch(t, WithCurve(27)) },
        new Broken { name = "empty waypoints", fixture = "Plain", launch = t => MotionTween.PathTweenLocal(t, 1f, 0f, MotionTween.LoopType.Once, new List<Vector3>()) },
        new Broken { name = "null waypoints", fixture = "Plain", launch = t => MotionTween.PathTweenLocal(t, 1f, 0f, MotionTween.LoopType.Once, (List<Vector3>)null) },
        new Broken { name = "a tint without a colour target", fixture = "Plain", launch = t => MotionTween.TintTween(t, 1f, 0f, Color.red) },
        new Broken { name = "an audio tween without an audio source", fixture = "Plain", launch = t => MotionTween.AudioTween(t, 1f, 0f, 0.5f, 0.5f) },
        new Broken { name = "a face without a point", fixture = "Plain", launch = t => MotionTween.Launch(t, Of(Kind.Face, 1f, 0f, Vector3.one)) },
    };

    [Test]
    public IEnumerator BrokenSettingsLogOneExceptionAndLeaveTheComponent()
    {
        foreach (Broken broken in kBroken)
        {
            GameObject target = Fixture.Clone(broken.fixture);
            broken.launch(target);
            yield return Frames(10);
            Assert.AreEqual(1, LogCapture.Count(LogType.Exception, ""), broken.name + ": one logged exception");
            LogCapture.Take(LogType.Exception, "", 1);
            Assert.AreEqual(1, MotionTween.Count(target), broken.name + ": the component stays");
            Object.Destroy(target);
        }
    }

    [Test]
    public IEnumerator DurationsThatAreNotPositiveEndAtOnce()
    {
        foreach (float duration in new[] { 0f, -1f, float.NaN })
        {
            GameObject mover = Fixture.Clone("Plain");
            TweenRecorder moves = TweenRecorder.On(mover);
            MotionTween.Arguments record = Move(duration, 0f, new Vector3(2f, 0f, 0f));
            record.repeatMode = MotionTween.LoopType.Repeat;
            MotionTween.Launch(mover, record);

            GameObject walker = Fixture.Clone("Plain");
            MotionTween.PathTweenLocal(walker, duration, 0f, MotionTween.LoopType.Repeat, new List<Vector3> { Vector3.one });
            yield return Frames(4);

            Assert.AreEqual("start complete", moves.Sequence(), duration + ": one run, no steps");
            Assert.AreEqual(new Vector3(2f, 0f, 0f), mover.transform.localPosition, 0f, duration + ": the end value");
            Assert.AreEqual(0, MotionTween.Count(mover), duration + ": the move is gone");
            Assert.AreEqual(Vector3.one, walker.transform.localPosition, 0f, duration + ": the path's end");
            Assert.AreEqual(0, MotionTween.Count(walker), duration + ": the path is gone");
        }
    }
}
