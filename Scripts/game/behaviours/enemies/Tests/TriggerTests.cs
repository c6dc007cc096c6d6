using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Counts the messages level pieces send to their targets.
public class TargetProbe : MonoBehaviour
{
    public List<string> heard = new List<string>();

    public void Activate() { heard.Add("Activate"); }
    public void OnReleased() { heard.Add("OnReleased"); }
    public void OnOpen() { heard.Add("OnOpen"); }
}

// Keeps the names of the events sent under one key.
public class EventProbe : IEventListener
{
    public List<string> names = new List<string>();

    public EventProbe(int key)
    {
        EventBus.Subscribe(this, key);
    }

    public void OnEvent(int eventIndex)
    {
        names.Add(EventBus.events[eventIndex].name);
    }
}

// The level's trigger pieces, touched the way the physics scene touches them: by their trigger
// messages with the other collider.
public class TriggerTests
{
    const int PieceEventKey = 2;

    // A player with a bag holding the given number of keys (reporting to a hub of its own), or
    // with no bag for a negative number.
    static Collider NewPlayer(string name, int keys)
    {
        GameObject player = Fixture.Create(name);
        player.tag = GameNames.Tags.Player;
        if (keys >= 0)
        {
            ItemBag bag = player.AddComponent<ItemBag>();
            bag.matchClient = EnemyDirectorScene.NewClient(false);
            bag.counts[1] = keys;
        }
        return player.AddComponent<BoxCollider>();
    }

    static Collider NewBlocker()
    {
        GameObject blocker = Fixture.Create("blocker");
        blocker.tag = GameNames.Tags.Blocker;
        return blocker.AddComponent<BoxCollider>();
    }

    static void Enter(Component piece, Collider other)
    {
        piece.gameObject.SendMessage("OnTriggerEnter", other);
    }

    static void Leave(Component piece, Collider other)
    {
        piece.gameObject.SendMessage("OnTriggerExit", other);
    }

    static int Recorded(MatchClient client, string call)
    {
        int n = 0;
        foreach (string made in TracedMatchController.Of(client.controller))
            n += made == call ? 1 : 0;
        return n;
    }

    [Test]
    public void APlateIsPressedByTheFirstPlayerOnAndReleasedByTheLastOff()
    {
        // steps (+ enters, - leaves; a or b), what the targets heard after all steps
        object[][] cases =
        {
            new object[] { "+a +b -a -b", new[] { "Activate", "OnReleased" } },
            new object[] { "+a -a +b -b", new[] { "Activate", "OnReleased", "Activate", "OnReleased" } },
            new object[] { "+a +b -b", new[] { "Activate" } },
            new object[] { "-a +b -b", new[] { "Activate", "OnReleased" } },
        };
        Collider a = NewPlayer("player a", -1), b = NewPlayer("player b", -1);
        foreach (object[] row in cases)
        {
            GameObject target = Fixture.Create("plate target");
            TargetProbe probe = target.AddComponent<TargetProbe>();
            GameObject plateObject = Fixture.Create("plate");
            PressurePlate plate = plateObject.AddComponent<PressurePlate>();
            plate.targets = new[] { target, null };
            foreach (string step in ((string)row[0]).Split(' '))
            {
                Collider who = step[1] == 'a' ? a : b;
                if (step[0] == '+')
                    Enter(plate, who);
                else
                    Leave(plate, who);
            }
            Assert.AreEqual(string.Join(" ", (string[])row[1]), string.Join(" ", probe.heard.ToArray()), (string)row[0]);
            Assert.AreEqual(probe.heard[probe.heard.Count - 1] == "Activate", plate.pressed, (string)row[0] + ": pressed");
        }
    }

    [Test]
    public void AKeyGateTakesOneKeyAndWithoutOneSaysItIsLocked()
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        var events = new EventProbe(PieceEventKey);
        try
        {
            GameObject target = Fixture.Create("gate target");
            TargetProbe probe = target.AddComponent<TargetProbe>();
            GameObject gateObject = Fixture.Create("gate");
            KeyGate gate = gateObject.AddComponent<KeyGate>();
            gate.matchClient = client;
            gate.targets = new[] { target };

            Collider keyless = NewPlayer("keyless", 0);
            Enter(gate, keyless);
            Assert.AreEqual(GameNames.Events.GateLocked, string.Join(" ", events.names.ToArray()), "the locked event");
            Assert.AreEqual(0, probe.heard.Count, "the gate stays shut");
            Assert.IsFalse(gate.taken, "and open to a key");

            Collider first = NewPlayer("first", 1), second = NewPlayer("second", 1);
            Enter(gate, first);
            Enter(gate, second);
            Assert.AreEqual("OnOpen", string.Join(" ", probe.heard.ToArray()), "opened once");
            Assert.AreEqual(0, first.GetComponent<ItemBag>().GetCount(1), "the first player's key is spent");
            Assert.AreEqual(1, second.GetComponent<ItemBag>().GetCount(1), "the second keeps its key");
            Assert.AreEqual(1, events.names.Count, "no locked event for the second");
        }
        finally
        {
            EventBus.Unsubscribe(events);
        }
    }

    [Test]
    public void PickupsGoToTheFirstPlayerAndBlockersCrushOnlyKindZero()
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        var events = new EventProbe(PieceEventKey);
        try
        {
            // kind, toucher ("blocker", "player", "two players"), expected count in the first bag, taken, events
            object[][] cases =
            {
                new object[] { 1, "blocker", 1, false, "" },
                new object[] { 0, "blocker", 0, true, "" },
                new object[] { 0, "player", 1, true, GameNames.Events.ItemCollected },
                new object[] { 1, "two players", 2, true, GameNames.Events.KeyCollected },
            };
            foreach (object[] row in cases)
            {
                events.names.Clear();
                TracedMatchController.Of(client.controller).Clear();
                int kind = (int)row[0];
                string label = "kind " + kind + " touched by " + row[1];
                GameObject pickupObject = Fixture.Create("pickup");
                Pickup pickup = pickupObject.AddComponent<Pickup>();
                pickup.matchClient = client;
                pickup.itemKind = kind;
                Collider player = NewPlayer("collector", 1), other = NewPlayer("latecomer", 1);
                if ((string)row[1] == "blocker")
                    Enter(pickup, NewBlocker());
                else
                    Enter(pickup, player);
                if ((string)row[1] == "two players")
                    Enter(pickup, other);
                int expectedCount = (int)row[2];
                int start = kind == 1 ? 1 : 0;
                Assert.AreEqual(expectedCount, player.GetComponent<ItemBag>().GetCount(kind), label + ": first bag");
                Assert.AreEqual(start, other.GetComponent<ItemBag>().GetCount(kind), label + ": the other bag");
                Assert.AreEqual((bool)row[3], pickup.taken, label + ": taken");
                Assert.AreEqual((string)row[4], string.Join(" ", events.names.ToArray()), label + ": events");
                Assert.AreEqual(kind == 0 && (string)row[1] == "player" ? 1 : 0, Recorded(client, "PlayerEvent 6"), label + ": player event 6");
            }
        }
        finally
        {
            EventBus.Unsubscribe(events);
        }
    }

    [Test]
    public IEnumerator AnExitDrawsThePlayerInAndEndsItExactlyOneUnitBelowTheZone()
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        var events = new EventProbe(PieceEventKey);
        try
        {
            GameObject zoneObject = Fixture.Create("exit");
            zoneObject.transform.position = new Vector3(3f, 0.5f, -2f);
            ExitZone zone = zoneObject.AddComponent<ExitZone>();
            zone.matchClient = client;
            zone.finishValue = 7;
            Collider player = NewPlayer("leaver", -1);
            player.transform.position = new Vector3(4.5f, 0f, -1f);
            Enter(zone, player);
            // A second entry (another collider, or a step back in while sinking) finishes nobody again.
            Enter(zone, player);
            Assert.AreEqual(2, TracedMatchController.Of(client.controller).Count, "one finish: " + string.Join(", ", TracedMatchController.Of(client.controller).ToArray()));
            Assert.AreEqual("MarkPlayerDone 7", TracedMatchController.Of(client.controller)[0], "done with the zone's value");
            Assert.AreEqual("PlayerEvent 9", TracedMatchController.Of(client.controller)[1], "player event 9");
            Assert.AreEqual(GameNames.Events.PlayerExited, string.Join(" ", events.names.ToArray()), "the exit event");
            float end = Time.time + 4.2f;
            while (Time.time < end)
                yield return null;
            Assert.AreEqual(new Vector3(3f, -0.5f, -2f), player.transform.position, 0f, "sunk one unit into the exit");
            Assert.IsFalse(player.gameObject.active, "and gone");
            LogCapture.Take(LogType.Log, GameNames.Logs.ExitStarted + "leaver", 1);
            LogCapture.Take(LogType.Log, GameNames.Logs.ExitFinished + "leaver", 1);
        }
        finally
        {
            EventBus.Unsubscribe(events);
        }
    }

    [Test]
    public IEnumerator AWaveTriggerActsOnceAndOneWithoutRunnerSaysSo()
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        var events = new EventProbe(1);
        try
        {
            // The runner takes the hub on set-up; it has a spawn area, so starting it schedules the
            // first wave.
            GameObject runner = Fixture.Create("runner");
            runner.active = false;
            WaveSequence sequence = runner.AddComponent<WaveSequence>();
            sequence.matchClient = client;
            sequence.spawnPoints = new[] { Fixture.Create("spawn area") };
            runner.active = true;
            GameObject shown = Fixture.Create("shown");
            GameObject triggerObject = Fixture.Create("wave trigger");
            WaveTrigger trigger = triggerObject.AddComponent<WaveTrigger>();
            trigger.matchClient = client;
            trigger.waveObject = runner;
            trigger.shownA = shown;
            GameObject loose = Fixture.Create("runnerless trigger");
            WaveTrigger runnerless = loose.AddComponent<WaveTrigger>();
            runnerless.matchClient = client;
            yield return null;
            LogCapture.Take(LogType.Error, GameNames.Logs.WaveTriggerWithoutRunner + "runnerless trigger", 1);
            Assert.IsNotNull(trigger.waveSequence, "the runner found");

            Enter(trigger, NewPlayer("first", -1));
            Enter(trigger, NewPlayer("second", -1));
            Assert.IsTrue(trigger.used, "used");
            Assert.AreEqual(1, Recorded(client, "PlayerEvent 2"), "one player event");
            Assert.IsFalse(shown.active, "its markers hidden");
            Assert.IsTrue(sequence.waitingForNext, "the run started");
            Assert.AreEqual(-1, sequence.waveIndex, "before its first wave");
            yield return null;
            yield return null;
            Assert.AreEqual(GameNames.Events.WavesTriggered, string.Join(" ", events.names.ToArray()), "one start event");
            Assert.IsTrue(triggerObject == null, "gone");
        }
        finally
        {
            EventBus.Unsubscribe(events);
        }
    }

    [Test]
    public void APlayerCountZoneCountsEveryEntry()
    {
        MatchClient client = EnemyDirectorScene.NewClient(false);
        GameObject zoneObject = Fixture.Create("count zone");
        zoneObject.active = false;
        PlayerCountZone zone = zoneObject.AddComponent<PlayerCountZone>();
        zone.matchClient = client;
        zoneObject.active = true;
        Collider a = NewPlayer("a", -1), b = NewPlayer("b", -1);
        Enter(zone, a);
        Enter(zone, a);
        Enter(zone, b);
        Assert.AreEqual(3, zone.Count, "a re-entry counts twice");
        Leave(zone, a);
        Assert.AreEqual(2, zone.Count, "a leave removes one entry");
        zone.RemovePlayer(b.gameObject);
        zone.RemovePlayer(a.gameObject.GetInstanceID());
        zone.RemovePlayer(a.gameObject.GetInstanceID());
        Assert.AreEqual(0, zone.Count, "removed by object and by id");
        LogCapture.Take(LogType.Log, GameNames.Logs.ZoneEnteredPrefix, 3);
        LogCapture.Take(LogType.Log, GameNames.Logs.ZoneLeftPrefix, 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.ZoneRemovedPrefix, 2);
    }
}
