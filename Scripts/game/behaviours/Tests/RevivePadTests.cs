using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Receives what a revive pad tells its own object.
class PadMessages : MonoBehaviour
{
    public List<string> heard = new List<string>();

    void OnPadNotifier(NotifierType kind) { heard.Add("notifier " + (int)kind); }
    void OnPadAppear() { heard.Add("appear"); }
    void OnPadGone() { heard.Add("gone"); }
}

// Receives the blast's push.
class PushRecorder : MonoBehaviour
{
    public List<Vector3> pushes = new List<Vector3>();

    void Knock(Vector3 push) { pushes.Add(push); }
}

class RevivePadTests
{
    const float Frame = 1f / 60f;

    static MatchClient RunningMatch()
    {
        MatchClient client = PlayerParts.CentralObject(2);
        client.controller.running = true;
        return client;
    }

    static RevivePad Pad()
    {
        return Fixture.Create("Pad").AddComponent<RevivePad>();
    }

    // A living player as the pad sees one: tagged, active, with a health and a weapon that do not start.
    static GameObject StandingPlayer(string name)
    {
        GameObject player = Fixture.Create(name);
        player.tag = GameNames.Tags.Player;
        player.AddComponent<BoxCollider>();
        player.AddComponent<Health>().enabled = false;
        player.AddComponent<WeaponBase>().enabled = false;
        return player;
    }

    static void Enter(RevivePad pad, GameObject player)
    {
        pad.gameObject.SendMessage("OnTriggerEnter", player.collider);
    }

    // The frame, counted from 1, in which a charge growing by the float step first passes the
    // charge time, worked out apart from the pad.
    static int FramesToPass(float chargeTime, float step)
    {
        float charge = 0f;
        int frames = 0;
        while (!(charge > chargeTime))
        {
            charge += step;
            frames++;
        }
        return frames;
    }

    [Test]
    void PlayersInsideChargeThePad()
    {
        // players inside, frame time, seconds the charge should take
        float[,] cases = { { 2f, Frame, 2f }, { 1f, Frame, 4f }, { 2f, 0.5f, 2f * 0.5f / 0.1f } };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            RunningMatch();
            RevivePad pad = Pad();
            for (int p = 0; p < (int)cases[i, 0]; p++)
                Enter(pad, StandingPlayer("Player " + p));
            float counted = Mathf.Min(cases[i, 1], 0.1f);
            int expected = FramesToPass(pad.chargeTime, counted * cases[i, 0]);
            string label = cases[i, 0] + " players, frames of " + cases[i, 1] + " s";
            Assert.AreEqual(cases[i, 2], expected * cases[i, 1], cases[i, 1] + 0.0001, label + ": charge time in game seconds");
            for (int f = 1; f < expected; f++)
                pad.Step(cases[i, 1]);
            Assert.IsFalse(pad.done, label + ": not complete one frame early");
            Assert.AreEqual(1, pad.direction, label + ": charging");
            pad.Step(cases[i, 1]);
            Assert.IsTrue(pad.done, label + ": complete in frame " + expected);
            Fixture.DestroyClones();
        }
    }

    [Test]
    void AnEmptyPadDrainsAndStopsAtZero()
    {
        RunningMatch();
        RevivePad pad = Pad();
        pad.charge = 0.25f;
        // After each 0.5 s frame (counted as 0.1): charge and direction. The drain takes the charge
        // below 0; the next frame sets it to 0 without draining.
        float[,] frames = { { 0.15f, -1 }, { 0.05f, -1 }, { -0.05f, -1 }, { 0f, 1 }, { -0.1f, -1 }, { 0f, 1 } };
        for (int f = 0; f < frames.GetLength(0); f++)
        {
            pad.Step(0.5f);
            Assert.AreEqual(frames[f, 0], pad.charge, 1e-5, "charge after frame " + f);
            Assert.AreEqual((int)frames[f, 1], pad.direction, "direction after frame " + f);
        }
        float before = pad.charge;
        pad.Step(float.NaN);
        Assert.AreEqual(0f, pad.charge - before, 1e-6, "a frame time that is not a number counts nothing");
    }

    [Test]
    void APausedMatchKeepsThePadSilentAndStill()
    {
        MatchClient client = RunningMatch();
        RevivePad pad = Pad();
        Enter(pad, StandingPlayer("Player 0"));
        Enter(pad, StandingPlayer("Player 1"));
        pad.Step(0.1f);
        Assert.AreEqual(0.2f, pad.charge, 1e-6, "two players charge 0.2 in a 0.1 s frame");
        client.controller.running = false;
        pad.Step(0.1f);
        Assert.AreEqual(0.2f, pad.charge, 1e-6, "no charge while paused");
        Assert.AreEqual(0f, pad.hum.volume, 0.0, "the hum is silent while paused");
        client.controller.running = true;
        pad.Step(0.1f);
        Assert.AreEqual(0.2f / pad.chargeTime, pad.hum.volume, 1e-6, "the hum follows the charge again");
    }

    [Test]
    void OnlyLivingPlayersCountAndEachOnce()
    {
        RunningMatch();
        RevivePad pad = Pad();
        GameObject first = StandingPlayer("First");
        GameObject down = StandingPlayer("Down");
        down.GetComponent<Health>().alive = false;
        GameObject away = StandingPlayer("Inactive");
        away.active = false;
        GameObject untagged = StandingPlayer("Untagged");
        untagged.tag = GameNames.Tags.Enemy;
        foreach (GameObject player in new[] { first, first, down, away, untagged })
            Enter(pad, player);
        Assert.AreEqual(1, pad.playersInside.Count, "only the living, active, tagged player, once");
        Assert.AreEqual(first.GetComponent<WeaponBase>(), pad.weaponsInside[first], "its weapon is mapped");

        GameObject second = StandingPlayer("Second");
        Enter(pad, second);
        pad.RemovePlayer(first);
        Assert.AreEqual(1, pad.playersInside.Count, "the player-gone message removes a player");
        Assert.AreEqual(1, pad.weaponsInside.Count, "and its weapon");
        pad.RemovePlayer(untagged);
        pad.gameObject.SendMessage("OnTriggerExit", second.collider);
        Assert.AreEqual(0, pad.playersInside.Count, "leaving the trigger removes a player");
        Assert.AreEqual(0, pad.weaponsInside.Count, "and its weapon");
    }

    [Test]
    IEnumerator TheSlotPicksTheNotifierKind()
    {
        // slot, notifier kind
        int[,] cases = { { 0, 3 }, { 1, 4 }, { 2, 2 }, { 3, 5 }, { 7, 3 }, { -1, 3 } };
        MatchClient client = RunningMatch();
        var pads = new List<RevivePad>();
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            RevivePad pad = Pad();
            pad.gameObject.AddComponent<PadMessages>();
            pad.SetSlotIndex(cases[i, 0]);
            pads.Add(pad);
        }
        yield return 0;
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            List<string> heard = pads[i].GetComponent<PadMessages>().heard;
            Assert.AreEqual("notifier " + cases[i, 1] + "|appear", string.Join("|", heard.ToArray()), "slot " + cases[i, 0]);
            Assert.IsTrue(client.tracked.Contains(pads[i].gameObject), "slot " + cases[i, 0] + ": tracked for the player-gone message");
        }
    }

    [Test]
    IEnumerator AFullPadBringsThePlayerBackAfterTheBlast()
    {
        MatchClient client = RunningMatch();
        GameObject knockedOut = Fixture.Create("Knocked out");
        Health health = knockedOut.AddComponent<Health>();
        GameObject near = Fixture.Create("Near enemy");
        near.layer = GameNames.Layers.Enemies;
        near.AddComponent<SphereCollider>();
        near.transform.position = new Vector3(1f, 0f, 0f);
        PushRecorder nearPushes = near.AddComponent<PushRecorder>();
        GameObject reaching = Fixture.Create("Enemy reaching in");
        reaching.layer = GameNames.Layers.Enemies;
        reaching.AddComponent<SphereCollider>();
        reaching.transform.localScale = new Vector3(2f, 2f, 2f);
        reaching.transform.position = new Vector3(0f, 0f, -2.5f);
        PushRecorder reachingPushes = reaching.AddComponent<PushRecorder>();
        yield return 0;
        // As the character's own knock-out leaves it: down, hidden, its start long done.
        health.health = 0;
        health.alive = false;
        knockedOut.active = false;

        RevivePad pad = Pad();
        PadMessages messages = pad.gameObject.AddComponent<PadMessages>();
        pad.SetPlayer(knockedOut);
        yield return 0;
        Enter(pad, StandingPlayer("Helper"));
        pad.charge = pad.chargeTime;
        TracedMatchController.Of(client.controller).Clear();
        pad.Step(Frame);
        float completed = Time.time;
        Assert.IsTrue(pad.done, "complete");
        Assert.IsFalse(client.tracked.Contains(pad.gameObject), "no longer tracked");
        Assert.AreEqual(1, nearPushes.pushes.Count, "the enemy within reach is pushed once");
        Assert.AreEqual(new Vector3(14f, 0f, 0f), nearPushes.pushes[0], 1e-4f, "away, by (2 - 1) / 2 x 28");
        Assert.IsTrue(reachingPushes.pushes.Count == 0 || reachingPushes.pushes[0].magnitude < 1e-6,
                      "an enemy whose centre lies past the reach is not pulled in");

        while (!knockedOut.active && Time.time - completed < 2f)
            yield return 0;
        // The routine's wait ends on a frame boundary, and whether it resumes before or after this
        // test's own step in that frame depends on which behaviours earlier tests left running.
        Assert.AreEqual(0.7, Time.time - completed, 2 * Frame + 0.0001, "back after the blast's 0.7 s");
        Assert.IsTrue(health.IsAlive(), "alive again");
        Assert.AreEqual(50, health.GetHealth(), "with the revive health");
        Assert.AreEqual("NotifyController 50|NotifyObject 0", string.Join("|", TracedMatchController.Of(client.controller).ToArray()),
                        "the revive is reported");
        Assert.AreEqual("notifier 3|appear|gone", string.Join("|", messages.heard.ToArray()),
                        "the pad says it is gone");
        yield return 0;
        Assert.IsTrue(pad == null, "the pad removed itself");
    }

    [Test]
    IEnumerator APauseHoldsTheRevive()
    {
        MatchClient client = RunningMatch();
        GameObject knockedOut = Fixture.Create("Knocked out");
        knockedOut.active = false;
        RevivePad pad = Pad();
        pad.SetPlayer(knockedOut);
        yield return 0;
        // Empty, the pad drains this frame: start it far enough past full.
        pad.charge = pad.chargeTime + 0.1f;
        pad.Step(Frame);
        Assert.IsTrue(pad.done, "complete");
        client.controller.running = false;
        float paused = Time.time;
        while (Time.time - paused < 1.5f)
            yield return 0;
        Assert.IsFalse(knockedOut.active, "still out while the match is paused");
        client.controller.running = true;
        float resumed = Time.time;
        while (!knockedOut.active && Time.time - resumed < 1f)
            yield return 0;
        Assert.IsTrue(knockedOut.active, "back once the match runs again");
        Assert.IsTrue(Time.time - resumed <= 0.1f + Frame, "within one 0.1 s poll");
    }

    [Test]
    void PrefabTimesThatCannotDivideFallBackToTheirDefaults()
    {
        // charge time, blast duration, errors logged, charge time and blast duration used
        object[,] cases =
        {
            { 0f, 0.7f, 1, 4f, 0.7f },
            { float.NaN, -1f, 2, 4f, 0.7f },
            { 3f, float.PositiveInfinity, 1, 3f, 0.7f },
        };
        RunningMatch();
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            GameObject template = Fixture.Create("Pad template");
            template.active = false;
            RevivePad prefab = template.AddComponent<RevivePad>();
            prefab.chargeTime = (float)cases[i, 0];
            prefab.blastDuration = (float)cases[i, 1];
            RevivePad pad = ((GameObject)Object.Instantiate(template)).GetComponent<RevivePad>();
            string label = "charge time " + cases[i, 0] + ", blast " + cases[i, 1];
            LogCapture.Take(LogType.Error, GameNames.Logs.RevivePadBadField, (int)cases[i, 2]);
            Assert.AreEqual((float)cases[i, 3], pad.chargeTime, 1e-6, label + ": charge time");
            Assert.AreEqual((float)cases[i, 4], pad.blastDuration, 1e-6, label + ": blast duration");
            pad.charge = 1f;
            pad.Step(0.1f);
            Assert.AreEqual(1f / (float)cases[i, 3], pad.hum.volume, 1e-6, label + ": a finite hum");
            Object.Destroy(pad.gameObject);
        }
    }
}
