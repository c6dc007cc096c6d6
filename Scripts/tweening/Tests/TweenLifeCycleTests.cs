using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using static TweenTestSupport;
using Loop = MotionTween.LoopType;

// How tweens start, displace each other, spread, repeat, stop, count and call back.
public class TweenLifeCycleTests
{
    // Each scenario launches its tweens on a fresh object with a recorder, runs the given seconds
    // and checks the callbacks that arrived, the tweens left and where the object ended.
    struct Scenario
    {
        public string name;
        public System.Func<GameObject, IEnumerator> script;
        public float seconds;
        public string callbacks;
        public int tweensLeft;
        public Vector3 position;
    }

    static IEnumerator Launch(GameObject target, params MotionTween.Arguments[] records)
    {
        foreach (MotionTween.Arguments record in records)
            MotionTween.Launch(target, record);
        yield break;
    }

    static MotionTween.Arguments Completing(MotionTween.Arguments record, string message)
    {
        record.completeMessage = message;
        record.startMessage = null;
        record.updateMessage = null;
        return record;
    }

    static IEnumerator StopAfter(GameObject target, MotionTween.Arguments record, int frames)
    {
        MotionTween.Launch(target, record);
        yield return Frames(frames);
        MotionTween.StopAll(target);
    }

    static MotionTween.Arguments Repeating(Loop mode, float duration, float delay, Vector3 to)
    {
        MotionTween.Arguments record = Move(duration, delay, to);
        record.repeatMode = mode;
        record.updateMessage = null;
        return record;
    }

    static readonly Scenario[] kScenarios =
    {
        new Scenario { name = "two moves in one frame: the second displaces the first",
                       script = t => Launch(t, Completing(Move(0.5f, 0f, new Vector3(1f, 0f, 0f)), "Received"),
                                            Completing(Move(0.5f, 0f, new Vector3(0f, 2f, 0f)), "Completed")),
                       seconds = 1f, callbacks = "complete", tweensLeft = 0, position = new Vector3(0f, 2f, 0f) },
        new Scenario { name = "a move and a scale run side by side",
                       script = t => Launch(t, Completing(Move(0.5f, 0f, new Vector3(1f, 0f, 0f)), "Completed"),
                                            Completing(Of(MotionTween.FunctionType.Scale, 0.5f, 0f, new Vector3(2f, 2f, 2f)), "Completed")),
                       seconds = 1f, callbacks = "complete complete", tweensLeft = 0, position = new Vector3(1f, 0f, 0f) },
        new Scenario { name = "a stop during the delay: start callback, no step, no end value",
                       script = t => StopAfter(t, Move(0.5f, 0.5f, new Vector3(1f, 0f, 0f)), 5),
                       seconds = 1.5f, callbacks = "start", tweensLeft = 0, position = Vector3.zero },
        new Scenario { name = "a stop mid-run: no end value, no complete callback",
                       script = t => StopAfter(t, Move(1f, 0f, new Vector3(1f, 0f, 0f)), 30),
                       seconds = 1.5f, callbacks = "start update*30", tweensLeft = 0, position = new Vector3(ProgressAfter(1f, 29), 0f, 0f) },
        new Scenario { name = "an impulse stopped mid-run puts the start back",
                       script = t => StopAfter(t, Completing(Of(MotionTween.FunctionType.ImpulsePosition, 1f, 0f, new Vector3(1f, 0f, 0f)), "Completed"), 10),
                       seconds = 1.5f, callbacks = "", tweensLeft = 0, position = Vector3.zero },
        new Scenario { name = "a jitter stopped mid-run puts the start back",
                       script = t => StopAfter(t, Completing(Of(MotionTween.FunctionType.Jitter, 1f, 0f, new Vector3(1f, 1f, 0f)), "Completed"), 10),
                       seconds = 1.5f, callbacks = "", tweensLeft = 0, position = Vector3.zero },
        new Scenario { name = "a kind outside the enumeration starts and stays",
                       script = t => Launch(t, Of((MotionTween.FunctionType)12, 0.25f, 0f, Vector3.one)),
                       seconds = 0.5f, callbacks = "start", tweensLeft = 1, position = Vector3.zero },
    };

    [Test]
    public IEnumerator ScenariosEndWithTheirCallbacksTweensAndPositions()
    {
        foreach (Scenario scenario in kScenarios)
        {
            GameObject target = Fixture.Clone("Plain");
            TweenRecorder recorder = TweenRecorder.On(target);
            yield return scenario.script(target);
            yield return Seconds(scenario.seconds);
            string callbacks = recorder.Sequence().Replace("received ", "").Replace("received", "");
            Assert.AreEqual(scenario.callbacks, callbacks.Trim(), scenario.name + ": callbacks");
            Assert.AreEqual(scenario.tweensLeft, MotionTween.Count(target), scenario.name + ": tweens left");
            Assert.AreEqual(scenario.position, target.transform.localPosition, 1e-6f, scenario.name + ": position");
            Assert.AreEqual(0, recorder.CountOf("received"), scenario.name + ": displaced tweens do not complete");
        }
    }

    [Test]
    public IEnumerator ADelayedMoveDisplacesARunningOneWhenItsDelayEnds()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        MotionTween.Launch(target, Completing(Move(2f, 0f, new Vector3(5f, 0f, 0f)), "Received"));
        MotionTween.Launch(target, Completing(Move(0.5f, 0.5f, new Vector3(0f, 1f, 0f)), "Completed"));
        yield return Frames(20);
        Assert.AreEqual(2, MotionTween.Count(target), "both exist during the delay");
        Assert.IsTrue(target.transform.localPosition.x > 0f, "the first one moves during the delay");
        yield return Frames(20);
        Assert.AreEqual(1, MotionTween.Count(target), "the first one is gone once the delay is over");
        yield return Seconds(0.6f);
        Assert.AreEqual("complete", recorder.Sequence(), "only the newer one completes");
        Assert.AreEqual(new Vector3(0f, 1f, 0f), target.transform.localPosition, 0f, "the newer one's end");
    }

    [Test]
    public IEnumerator ASpreadingTweenReachesEveryDescendantWhoseTweensSendNothing()
    {
        GameObject parent = Fixture.Clone("Hierarchy");
        List<TweenRecorder> recorders = new List<TweenRecorder>();
        List<GameObject> descendants = new List<GameObject>();
        foreach (Transform child in parent.transform)
        {
            descendants.Add(child.gameObject);
            foreach (Transform grandchild in child)
                descendants.Add(grandchild.gameObject);
        }
        Assert.AreEqual(3, descendants.Count, "two children and a grandchild");
        TweenRecorder parentRecorder = TweenRecorder.On(parent);
        foreach (GameObject descendant in descendants)
            recorders.Add(TweenRecorder.On(descendant));

        MotionTween.Arguments record = Of(MotionTween.FunctionType.Scale, 0.5f, 0f, new Vector3(2f, 3f, 4f));
        record.spreadToChildren = true;
        MotionTween.Launch(parent, record);
        yield return Frames(3);
        foreach (GameObject descendant in descendants)
            Assert.AreEqual(1, MotionTween.Count(descendant), descendant.name + " has its own tween");
        yield return Seconds(0.6f);

        Assert.AreEqual("start update*" + StepsFor(0.5f) + " complete", parentRecorder.Sequence(), "the parent's callbacks");
        foreach (TweenRecorder recorder in recorders)
            Assert.AreEqual("", recorder.Sequence(), recorder.gameObject.name + " sends no callback");
        foreach (GameObject descendant in descendants)
            Assert.AreEqual(new Vector3(2f, 3f, 4f), descendant.transform.localScale, 0f, descendant.name + " scaled");
    }

    [Test]
    public IEnumerator ARepeatWaitsItsDelayAndStartsAgainEveryRun()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        MotionTween.Launch(target, Repeating(Loop.Repeat, 0.25f, 0.25f, new Vector3(1f, 0f, 0f)));
        yield return Seconds(1.6f);
        MotionTween.StopAll(target);
        yield return Seconds(0.6f);

        List<TweenRecorder.Call> starts = recorder.Of("start");
        List<TweenRecorder.Call> completes = recorder.Of("complete");
        Assert.IsTrue(starts.Count >= 3, "three runs or more, got " + starts.Count);
        for (int i = 0; i + 1 < completes.Count && i + 1 < starts.Count; ++i)
        {
            int wait = starts[i + 1].frame - completes[i].frame;
            Assert.IsTrue(wait >= 15 && wait <= 16, "run " + (i + 2) + " waits the delay again: " + wait + " frames");
            Assert.AreEqual(Vector3.zero, starts[i + 1].position, 0f, "run " + (i + 2) + " starts from the start value");
        }
        Assert.AreEqual(0, MotionTween.Count(target), "stopped");
    }

    [Test]
    public IEnumerator AlternateRunsBackAndForth()
    {
        GameObject target = Fixture.Clone("Plain");
        TweenRecorder recorder = TweenRecorder.On(target);
        MotionTween.Launch(target, Repeating(Loop.Alternate, 0.25f, 0f, new Vector3(2f, 0f, 0f)));
        yield return Seconds(1.1f);
        MotionTween.StopAll(target);
        yield return Frames(3);

        List<TweenRecorder.Call> completes = recorder.Of("complete");
        Assert.AreEqual(4, completes.Count, "runs completed");
        for (int i = 0; i < completes.Count; ++i)
            Assert.AreEqual(i % 2 == 0 ? new Vector3(2f, 0f, 0f) : Vector3.zero, completes[i].position, 0f, "end of run " + (i + 1));
        Assert.AreEqual(5, recorder.CountOf("start"), "every run sends its start callback");
    }

    [Test]
    public IEnumerator CountIncludesTweensStillWaitingForTheirDelay()
    {
        GameObject target = Fixture.Clone("Plain");
        MotionTween.Launch(target, Move(1f, 0f, Vector3.one));
        MotionTween.Launch(target, Of(MotionTween.FunctionType.Scale, 1f, 5f, Vector3.one));
        yield return Frames(3);
        Assert.AreEqual(2, MotionTween.Count(target), "one running, one waiting");
        MotionTween.StopKind(target, MotionTween.FunctionType.Move);
        yield return Frames(3);
        Assert.AreEqual(1, MotionTween.Count(target), "StopKind stops only the move");
    }

    [Test]
    public IEnumerator CallbacksGoToTheirReceiverInOrderWithTheirArguments()
    {
        GameObject target = Fixture.Clone("Plain");
        GameObject receiver = Fixture.Clone("Plain");
        TweenRecorder onTarget = TweenRecorder.On(target);
        TweenRecorder onReceiver = TweenRecorder.On(receiver);
        MotionTween.Arguments record = Move(0.25f, 0f, Vector3.one);
        record.startReceiver = receiver;
        record.completeMessage = "Received";
        record.completeArgument = "done";
        record.completeReceiver = receiver;
        MotionTween.Launch(target, record);
        yield return Seconds(0.5f);

        Assert.AreEqual("start", onReceiver.Sequence().Replace(" received", ""), "the start callback goes to its receiver");
        Assert.AreEqual("done", onReceiver.Of("received")[0].argument, "with the complete argument");
        Assert.AreEqual("update*" + StepsFor(0.25f), onTarget.Sequence(), "update callbacks without a receiver go to the target");
    }

    [Test]
    public IEnumerator TheRigidbodyGuardHoldsUntilTheLastTweenGoes()
    {
        GameObject body = Fixture.Clone("Body");
        Rigidbody rigidbody = body.rigidbody;
        MotionTween.Launch(body, Move(0.5f, 0f, Vector3.one));
        yield return Frames(3);
        Assert.IsTrue(rigidbody.isKinematic, "kinematic while a move runs");
        yield return Seconds(0.5f);
        Assert.IsFalse(rigidbody.isKinematic, "free again when the move has gone");

        // A newer move displaces the one that set the flag: the body stays kinematic under it.
        MotionTween.Launch(body, Move(1f, 0f, Vector3.one));
        yield return Frames(10);
        MotionTween.Launch(body, Move(0.5f, 0f, Vector3.zero));
        yield return Frames(10);
        Assert.AreEqual(1, MotionTween.Count(body), "the older move is displaced");
        Assert.IsTrue(rigidbody.isKinematic, "still kinematic under the newer move");
        yield return Seconds(0.5f);
        Assert.IsFalse(rigidbody.isKinematic, "free when the newer move has gone");

        // A move and a longer scale: the body stays kinematic until the scale ends.
        MotionTween.Launch(body, Move(0.25f, 0f, Vector3.one));
        MotionTween.Launch(body, Of(MotionTween.FunctionType.Scale, 0.75f, 0f, Vector3.one));
        yield return Seconds(0.4f);
        Assert.AreEqual(1, MotionTween.Count(body), "the move has ended");
        Assert.IsTrue(rigidbody.isKinematic, "kinematic while the scale runs");
        yield return Seconds(0.5f);
        Assert.IsFalse(rigidbody.isKinematic, "free when both have gone");

        // A body that was kinematic before stays so.
        rigidbody.isKinematic = true;
        MotionTween.Launch(body, Move(0.25f, 0f, Vector3.zero));
        yield return Seconds(0.4f);
        Assert.IsTrue(rigidbody.isKinematic, "a tween does not free a body it did not make kinematic");
    }
}
