using System;
using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;
using Object = VemtaEngine.Object;
using Kind = MotionTween.FunctionType;

// Bad targets, settings and components: settings that could never finish or would write values
// that are not finite are refused with an error; other broken settings log one exception that ends
// the tween's coroutine while the component stays; durations that are not positive end at once;
// nothing hangs.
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
        new Broken { name = "a tint without a colour target", fixture = "Plain", launch = t => MotionTween.TintTween(t, 1f, 0f, Color.red) },
        new Broken { name = "an audio tween without an audio source", fixture = "Plain", launch = t => MotionTween.AudioTween(t, 1f, 0f, 0.5f, 0.5f) },
        new Broken { name = "a face without a point", fixture = "Plain", launch = t => MotionTween.Launch(t, Of(Kind.Face, 1f, 0f, Vector3.one)) },
    };

    static MotionTween.Arguments Changed(Kind kind, Action<MotionTween.Arguments[]> change)
    {
        MotionTween.Arguments[] record = { Of(kind, 0.2f, 0f, Vector3.one) };
        change(record);
        return record[0];
    }

    struct Refused
    {
        public string name;
        public string fixture;
        public Action<GameObject> launch;
        public string error;
    }

    static readonly List<Vector3> kNoWaypoints = new List<Vector3>();

    static readonly Refused[] kRefused =
    {
        new Refused { name = "empty waypoints", fixture = "Body", error = "at least one waypoint",
                      launch = t => MotionTween.PathTweenLocal(t, 1f, 0f, MotionTween.LoopType.Once, kNoWaypoints) },
        new Refused { name = "null waypoints", fixture = "Body", error = "at least one waypoint",
                      launch = t => MotionTween.PathTweenLocal(t, 1f, 0f, MotionTween.LoopType.Once, (List<Vector3>)null) },
        new Refused { name = "a waypoint at infinity", fixture = "Body", error = "waypoint 1 is not a finite number",
                      launch = t => MotionTween.PathTweenLocal(t, 1f, 0f, MotionTween.LoopType.Once,
                                                               new List<Vector3> { Vector3.one, new Vector3(0f, float.PositiveInfinity, 0f) }) },
        new Refused { name = "a move to x = NaN", fixture = "Hierarchy", error = "x is not a finite number",
                      launch = t => MotionTween.MoveTween(t, 0.2f, 0f, float.NaN, 1f, 1f) },
        new Refused { name = "a scale to z = -infinity", fixture = "Hierarchy", error = "z is not a finite number",
                      launch = t => MotionTween.Launch(t, Of(Kind.Scale, 0.2f, 0f, new Vector3(1f, 1f, float.NegativeInfinity))) },
        new Refused { name = "a face rate of NaN", fixture = "Body", error = "the face rate is not a finite number",
                      launch = t => MotionTween.Launch(t, Changed(Kind.Move, r => r[0].faceRate = float.NaN)) },
        new Refused { name = "a face point at NaN", fixture = "Plain", error = "the face point is not a finite number",
                      launch = t => MotionTween.Launch(t, Changed(Kind.Face, r => r[0].facePoint = new Vector3(float.NaN, 0f, 0f))) },
        new Refused { name = "an alpha of NaN", fixture = "Panel", error = "the alpha is not a finite number",
                      launch = t => MotionTween.AlphaTween(t, 0.2f, 0f, float.NaN) },
        new Refused { name = "a pitch of infinity", fixture = "Speaker", error = "the pitch is not a finite number",
                      launch = t => MotionTween.PlayClip(t, 0f, 1f, float.PositiveInfinity, null) },
        new Refused { name = "a delay of infinity", fixture = "Plain", error = "the delay is not a finite number",
                      launch = t => MotionTween.MoveTween(t, 0.2f, float.PositiveInfinity, 1f, 1f, 1f) },
        new Refused { name = "a duration of infinity", fixture = "Plain", error = "the duration is not a finite number",
                      launch = t => MotionTween.MoveTween(t, float.PositiveInfinity, 0f, 1f, 1f, 1f) },
    };

    // Refused settings leave no component, no kinematic body, and every transform of the
    // hierarchy as it was.
    [Test]
    public IEnumerator SettingsThatCannotFinishOrAreNotFiniteAreRefused()
    {
        foreach (Refused refused in kRefused)
        {
            GameObject target = Fixture.Clone(refused.fixture);
            Transform[] all = Array.ConvertAll(target.GetComponentsInChildren(typeof(Transform)), c => (Transform)c);
            Vector3[] positions = Array.ConvertAll(all, t => t.position);
            Vector3[] scales = Array.ConvertAll(all, t => t.localScale);
            refused.launch(target);
            LogCapture.Take(LogType.Error, refused.error, 1);
            yield return Frames(5);
            Assert.AreEqual(0, MotionTween.Count(target), refused.name + ": nothing runs");
            Rigidbody body = (Rigidbody)target.GetComponent(typeof(Rigidbody));
            if (body != null)
                Assert.IsFalse(body.isKinematic, refused.name + ": the body is left to physics");
            for (int i = 0; i < all.Length; ++i)
            {
                // A body left to physics falls; everything else stays where it was.
                if (body == null)
                    Assert.AreEqual(positions[i], all[i].position, 0f, refused.name + ": " + all[i].name + " stays");
                Assert.AreEqual(scales[i], all[i].localScale, 0f, refused.name + ": " + all[i].name + " keeps its scale");
            }
            Object.Destroy(target);
        }
        Assert.AreEqual(0, kNoWaypoints.Count, "the caller's empty list is not written to");
    }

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
