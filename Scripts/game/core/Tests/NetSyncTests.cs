using System.Collections;
using VemtaEngine;
using VemtaTesting;

public class NetSyncTests
{
    static readonly Quaternion Upright = Quaternion.identity;

    [Test]
    public void TransformsShowTheStateBackTimeAgoBlendedBetweenStamps()
    {
        var cases = new[]
        {
            // Stamps 0.05 s apart, t0 = now - 0.1 halfway between them: the midpoint.
            new { older = 1.00, newer = 1.05, now = 1.125, expected = new Vector3(1f, 0f, 0f) },
            // t0 a fifth of the way.
            new { older = 1.00, newer = 1.05, now = 1.11, expected = new Vector3(0.4f, 0f, 0f) },
            // Equal stamps: the older state.
            new { older = 1.00, newer = 1.00, now = 1.05, expected = new Vector3(0f, 0f, 0f) },
            // t0 before both: the oldest.
            new { older = 1.00, newer = 1.05, now = 0.5, expected = new Vector3(0f, 0f, 0f) },
            // No state newer than t0: the newest.
            new { older = 1.00, newer = 1.05, now = 3.0, expected = new Vector3(2f, 0f, 0f) },
        };
        foreach (var c in cases)
        {
            NetworkInterpolatedTransform synced = Fixture.Create("Synced").AddComponent<NetworkInterpolatedTransform>();
            synced.Receive(c.older, new Vector3(0f, 0f, 0f), Upright);
            synced.Receive(c.newer, new Vector3(2f, 0f, 0f), Upright);
            synced.Show(c.now);
            Assert.AreEqual(c.expected, synced.transform.localPosition, 1e-4f,
                            "stamps " + c.older + " and " + c.newer + " seen at " + c.now);
        }
    }

    [Test]
    public void NothingMovesBeforeAFiniteStateArrives()
    {
        NetworkInterpolatedTransform synced = Fixture.Create("Synced").AddComponent<NetworkInterpolatedTransform>();
        synced.transform.localPosition = new Vector3(5f, 6f, 7f);
        synced.Show(10.0);
        Assert.AreEqual(new Vector3(5f, 6f, 7f), synced.transform.localPosition, 0f, "no state: kept in place");
        synced.Receive(1.0, new Vector3(float.NaN, 0f, 0f), Upright);
        synced.Receive(double.PositiveInfinity, Vector3.zero, Upright);
        LogCapture.Take(LogType.Error, GameNames.Logs.NetSyncStateRefused, 2);
        synced.Show(10.0);
        Assert.AreEqual(new Vector3(5f, 6f, 7f), synced.transform.localPosition, 0f, "refused states are not kept");

        NetworkRigidbody body = Fixture.Create("Body").AddComponent<NetworkRigidbody>();
        body.gameObject.AddComponent<Rigidbody>();
        body.rigidbody.position = new Vector3(5f, 6f, 7f);
        body.Show(10.0);
        Assert.AreEqual(new Vector3(5f, 6f, 7f), body.rigidbody.position, 0f, "no state: the body is left alone");
    }

    [Test]
    public void RigidBodiesCarryOnFromTheNewestStateForHalfASecond()
    {
        var cases = new[]
        {
            new { after = 0.3, expected = new Vector3(1.6f, 2f, 2.7f) },
            new { after = 0.0, expected = new Vector3(1f, 2f, 3f) },
            new { after = 0.6, expected = new Vector3(9f, 9f, 9f) },
        };
        foreach (var c in cases)
        {
            NetworkRigidbody synced = Fixture.Create("Body").AddComponent<NetworkRigidbody>();
            Rigidbody body = synced.gameObject.AddComponent<Rigidbody>();
            body.position = new Vector3(9f, 9f, 9f);
            synced.Receive(2.0, new Vector3(1f, 2f, 3f), new Vector3(2f, 0f, -1f), Upright, Vector3.zero);
            // The state is shown backTime (0.1 s) late.
            synced.Show(2.1 + c.after);
            Assert.AreEqual(c.expected, body.position, 1e-4f, c.after + " s after the state");
            if (c.after < 0.5)
                Assert.AreEqual(new Vector3(2f, 0f, -1f), body.velocity, 1e-4f, "the velocity carried on");
        }
    }

    // The object stands at the origin at 0.98 s and 1.00 s, then at (1, 0, 0) at 1.06 s; a peer's
    // state stamped 1.00 s is compared with the local pose of 1.00 s.
    [Test]
    public void GradualUpdatesCorrectOnlyWhenCloseToTheLocalPoseOfThatMoment()
    {
        var cases = new[]
        {
            new { peer = new Vector3(0.1f, 0f, 0f), correcting = true, target = new Vector3(-0.9f, 0f, 0f) },
            new { peer = new Vector3(0f, 0.24f, 0f), correcting = true, target = new Vector3(-1f, 0.24f, 0f) },
            new { peer = new Vector3(0f, 0f, 0.25f), correcting = false, target = Vector3.zero },
            new { peer = new Vector3(3f, 0f, 0f), correcting = false, target = Vector3.zero },
        };
        foreach (var c in cases)
        {
            GraduallyUpdateState synced = Fixture.Create("Gradual").AddComponent<GraduallyUpdateState>();
            synced.transform.position = Vector3.zero;
            synced.RecordPose(0.98);
            synced.RecordPose(1.00);
            synced.transform.position = new Vector3(1f, 0f, 0f);
            synced.Receive(1.00, 1.05, c.peer, Upright);
            synced.RecordPose(1.06);
            Assert.AreEqual(c.correcting, synced.IsCorrecting, "correcting for a peer at " + c.peer);
            if (c.correcting)
                Assert.AreEqual(c.target, synced.CorrectionTarget, 1e-5f, "the target for a peer at " + c.peer);

            // A state newer than every remembered pose matches none: the decision stands.
            synced.Receive(5.0, 5.0, new Vector3(40f, 0f, 0f), Upright);
            synced.RecordPose(1.07);
            Assert.AreEqual(c.correcting, synced.IsCorrecting, "kept without a match, peer at " + c.peer);
        }
    }

    // The object has no clips, so each cross-fade shows as the engine's error naming the clip.
    [Test]
    IEnumerator ClipsFadeOncePerChangeAndUnknownValuesAreIgnored()
    {
        GameObject character = Fixture.Create("Animated");
        character.AddComponent<Animation>();
        AnimationStateSync synced = character.AddComponent<AnimationStateSync>();
        var steps = new[]
        {
            new { value = -2, clipName = (string)null, faded = "", refused = 0 },
            new { value = 0, clipName = (string)null, faded = "idle", refused = 0 },
            new { value = 0, clipName = (string)null, faded = "", refused = 0 },
            new { value = 7, clipName = (string)null, faded = "", refused = 1 },
            new { value = 65535, clipName = (string)null, faded = "", refused = 1 },
            new { value = -1, clipName = "run", faded = "run", refused = 0 },
            new { value = -1, clipName = "nope", faded = "", refused = 1 },
            new { value = 6, clipName = (string)null, faded = "Start", refused = 0 },
        };
        foreach (var step in steps)
        {
            if (step.clipName != null)
                synced.SetState(step.clipName);
            else if (step.value != -2)
                synced.Show(step.value);
            LogCapture.Take(LogType.Error, GameNames.Logs.NetSyncClipRefused, step.refused);
            yield return null;
            var fades = LogCapture.Take(LogType.Error, "could not be played", step.faded.Length > 0 ? 1 : 0);
            if (fades.Count > 0)
                Assert.IsTrue(fades[0].message.Contains("state " + step.faded + " could"), "faded to " + step.faded);
        }
    }
}
