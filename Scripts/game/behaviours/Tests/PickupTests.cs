using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Pickups over game time: lives, blinks, pauses, flights, and who collects them.
class PickupTests
{
    const float Frame = 1f / 60f;

    // A pickup of the type on its own match client, started on the next frame.
    static T Pickup<T>(MatchClient client, Vector3 at) where T : ExpiringPickup
    {
        GameObject holder = Fixture.Create(typeof(T).Name);
        holder.active = false;
        holder.transform.position = at;
        T pickup = holder.AddComponent<T>();
        pickup.matchClient = client;
        holder.AddComponent<MessageRecorder>();
        holder.active = true;
        return pickup;
    }

    static MatchClient RunningMatch(int players)
    {
        MatchClient client = PlayerParts.CentralObject(players);
        client.controller.running = true;
        return client;
    }

    [Test]
    IEnumerator PickupsBlinkThriceBeforeTheyGoAndFreezeWhileTheMatchIsPaused()
    {
        // pickup, paused from 5 s for this long, first blink and removal after start
        object[,] cases =
        {
            { typeof(TimedPickup), 0f, 12.5f, 14f },
            { typeof(TimedPickup), 1f, 13.5f, 15f },
            { typeof(ScorePickup), 0f, 2.5f, 4f },
        };
        int n = cases.GetLength(0);
        var clients = new MatchClient[n];
        var pickups = new ExpiringPickup[n];
        // The recorders go with their pickups; their lists stay.
        var flashTimes = new List<float>[n];
        var flashes = new List<Color>[n];
        var gone = new float[n];
        for (int i = 0; i < n; i++)
        {
            clients[i] = RunningMatch(1);
            Vector3 at = new Vector3(100f + 3f * i, 1f, 100f);
            pickups[i] = cases[i, 0] == (object)typeof(TimedPickup) ? (ExpiringPickup)Pickup<TimedPickup>(clients[i], at)
                                                                     : Pickup<ScorePickup>(clients[i], at);
            MessageRecorder recorder = pickups[i].GetComponent<MessageRecorder>();
            flashTimes[i] = recorder.flashTimes;
            flashes[i] = recorder.flashes;
        }
        float started = Time.time;
        yield return null;
        for (int i = 0; i < n; i++)
            Assert.AreEqual(started + (float)cases[i, 3] - (float)cases[i, 1], pickups[i].expiry, 1e-4, "case " + i + " expiry set at start");
        while (Time.time - started < 16f)
        {
            float t = Time.time - started;
            for (int i = 0; i < n; i++)
            {
                clients[i].controller.running = !(t >= 5f && t < 5f + (float)cases[i, 1]);
                if (pickups[i] == null && gone[i] == 0f)
                    gone[i] = t;
            }
            yield return null;
        }
        for (int i = 0; i < n; i++)
        {
            string label = "case " + i + " ";
            float firstBlink = (float)cases[i, 2];
            Assert.AreEqual(3, flashTimes[i].Count, label + "blinks");
            for (int b = 0; b < 3; b++)
            {
                float at = flashTimes[i][b] - started;
                float earliest = firstBlink + 0.5f * b;
                Assert.IsTrue(at > earliest - 0.001f && at <= earliest + (b + 2) * Frame, label + "blink " + b + " at " + at);
                Color towards = flashes[i][b];
                Assert.IsTrue(towards.r == 0f && towards.g == 0f && towards.b == 0f && towards.a == 1f, label + "blinks towards black");
            }
            float removal = (float)cases[i, 3];
            Assert.IsTrue(gone[i] > removal && gone[i] <= removal + 3f * Frame, label + "gone at " + gone[i]);
        }
    }

    // Characters placed where a test wants them; a pickup's trigger body placed over them touches
    // them in its first physics step.
    static GameObject Character(string name, Vector3 at, bool alive)
    {
        GameObject character = Fixture.Create(name);
        character.tag = GameNames.Tags.Player;
        character.transform.position = at;
        character.AddComponent<BoxCollider>();
        Health health = character.AddComponent<Health>();
        health.alive = alive;
        character.AddComponent<BonusCounter>();
        return character;
    }

    // A pickup on a copy of the scene's trigger body (a trigger box on a body without gravity).
    static T TouchablePickup<T>(Vector3 at) where T : ExpiringPickup
    {
        GameObject body = Fixture.Clone("Pickup Trigger");
        body.transform.position = at;
        return body.AddComponent<T>();
    }

    [Test]
    IEnumerator TwoPlayersTouchingAScorePickupInOneStepCollectItOnce()
    {
        MatchClient client = RunningMatch(2);
        client.flagA = false;
        ProgressMeter meter = client.gameObject.AddComponent<ProgressMeter>();
        Vector3 at = new Vector3(120f, 1f, 100f);
        // Both arrive in the same physics step; a knocked-out third collects nothing.
        Character("First", at, true);
        Character("Second", at, true);
        GameObject down = Character("Down", at + new Vector3(10f, 0f, 0f), false);
        ScorePickup score = TouchablePickup<ScorePickup>(at);
        ScorePickup ignored = TouchablePickup<ScorePickup>(down.transform.position);
        for (int frame = 0; frame < 5; frame++)
            yield return null;
        Assert.AreEqual("AddToSlot 100|PlayerEvent 2", string.Join("|", TracedMatchController.Of(client.controller).ToArray()),
                        "one credit and one event");
        Assert.AreEqual(100f, meter.collected, 0.0, "counted as collected once");
        Assert.AreEqual(200f, meter.dropped, 0.0, "both placed pickups counted as dropped");
        Assert.IsTrue(score == null, "taken away");
        Assert.IsTrue(ignored != null && !ignored.taken, "left for a living player");
    }

    [Test]
    IEnumerator ATimedPickupHealsOnlyTheFirstToTouchIt()
    {
        RunningMatch(2);
        Vector3 at = new Vector3(140f, 1f, 100f);
        Health first = Character("First", at, true).GetComponent<Health>();
        Health second = Character("Second", at, true).GetComponent<Health>();
        GameObject bodiless = Fixture.Create("Without health");
        bodiless.tag = GameNames.Tags.Player;
        bodiless.transform.position = at + new Vector3(10f, 0f, 0f);
        bodiless.AddComponent<BoxCollider>();
        yield return null;
        first.health = 50;
        second.health = 50;
        TimedPickup healing = TouchablePickup<TimedPickup>(at);
        TimedPickup lost = TouchablePickup<TimedPickup>(bodiless.transform.position);
        for (int frame = 0; frame < 5; frame++)
            yield return null;
        Assert.AreEqual(110, first.GetHealth() + second.GetHealth(), "ten hit points, once");
        Assert.IsTrue(healing == null, "taken away");
        Assert.IsTrue(lost == null, "a player without health takes it without gaining anything");
    }

    [Test]
    IEnumerator AFlyingScorePickupClosesOnItsTargetAndFreezesWhilePaused()
    {
        // Without a view camera the screen target lies at the world's origin.
        MatchClient client = RunningMatch(1);
        // start, removed on the next running frame
        object[,] cases =
        {
            { new Vector3(Mathf.Sqrt(0.99f), 0f, 0f), true },
            { new Vector3(10f, 0f, 0f), false },
            { new Vector3(0f, 0f, -30f), false },
        };
        int n = cases.GetLength(0);
        var pickups = new ScorePickup[n];
        for (int i = 0; i < n; i++)
        {
            pickups[i] = Pickup<ScorePickup>(client, (Vector3)cases[i, 0]);
            pickups[i].StartFlight(client.GetPlayerAt(0));
        }
        client.controller.running = false;
        yield return null;
        yield return null;
        for (int i = 0; i < n; i++)
        {
            Assert.IsTrue(pickups[i] != null, "case " + i + " waits while paused");
            Assert.AreEqual((Vector3)cases[i, 0], pickups[i].transform.position, 0f, "case " + i + " does not move while paused");
        }
        client.controller.running = true;
        yield return null;
        for (int i = 0; i < n; i++)
        {
            string label = "case " + i + " ";
            if ((bool)cases[i, 1])
            {
                Assert.IsFalse(pickups[i].flying, label + "arrived");
                continue;
            }
            Vector3 start = (Vector3)cases[i, 0];
            Vector3 expected = start - start * (7f * Frame);
            Assert.AreEqual(expected, pickups[i].transform.position, 1e-4f, label + "closed 7 x the frame time of the way");
            Assert.AreEqual(1f - 2f * Frame, pickups[i].transform.localScale.x, 1e-5, label + "shrinking");
        }
        pickups[2].transform.localScale = new Vector3(0.000001f, 0.000001f, 0.000001f);
        yield return null;
        yield return null;
        Assert.IsTrue(pickups[0] == null, "an arrived pickup is gone");
        Assert.IsTrue(pickups[2] == null, "a pickup shrunk away is gone");
    }

    // A drop may land after the last player went down: it enters the match like any other.
    [Test]
    void AScorePickupEntersAMatchWithNoPlayerLeft()
    {
        MatchClient client = RunningMatch(0);
        ProgressMeter meter = client.gameObject.AddComponent<ProgressMeter>();
        ScorePickup score = Pickup<ScorePickup>(client, Vector3.zero);
        Assert.AreEqual(100, score.value, "its value");
        Assert.AreEqual(100f, meter.dropped, 0.0, "counted as dropped");
    }

    [Test]
    void TheMeterRatioIsCollectedOverDropped()
    {
        // dropped, collected, fraction
        float[,] cases = { { 0f, 0f, 0f }, { 0f, 50f, 0f }, { 200f, 50f, 0.25f }, { 100f, 100f, 1f }, { 100f, 4e9f, 1f } };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            ProgressMeter meter = PlayerParts.Dormant<ProgressMeter>("Meter");
            meter.AddDropped(cases[i, 0]);
            meter.AddCollected(cases[i, 1]);
            Assert.AreEqual(cases[i, 2], meter.GetFraction(), 1e-6, "dropped " + cases[i, 0] + " collected " + cases[i, 1]);
        }
        ProgressMeter kept = PlayerParts.Dormant<ProgressMeter>("Meter");
        kept.AddDropped(float.NaN);
        kept.AddCollected(float.PositiveInfinity);
        LogCapture.Take(LogType.Error, GameNames.Logs.ProgressValueRefused, 2);
        Assert.AreEqual(0f, kept.GetFraction(), 0.0, "values that are not numbers are refused");
    }
}
