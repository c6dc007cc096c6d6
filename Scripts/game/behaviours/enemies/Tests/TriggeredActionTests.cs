using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// An action that counts how often it was told to act.
public class ActionRecorder : TriggeredAction
{
    public int executed;

    public override void Execute()
    {
        executed += 1;
    }
}

// The level's mover as the route expects it: it goes where it is told at once.
public class MoverStub : MonoBehaviour
{
    public List<Vector3> targets = new List<Vector3>();

    public void MoveTo(Vector3 p)
    {
        targets.Add(p);
        transform.position = p;
    }
}

// Records the names of the events of one key.
public class EventNames : IEventListener
{
    public List<string> names = new List<string>();

    public void OnEvent(int eventIndex)
    {
        names.Add(EventBus.events[eventIndex].name);
    }
}

// Level actions: action sequences of spawn steps, routes, toggles and relays, and the counting of
// trigger zones.
public class TriggeredActionTests
{
    static ActionRecorder Recorder(string name)
    {
        return Fixture.Create(name).AddComponent<ActionRecorder>();
    }

    static SpawnStep Step(int points, GameObject prefab)
    {
        SpawnStep step = Fixture.Create("Step").AddComponent<SpawnStep>();
        step.points = new GameObject[points];
        for (int i = 0; i < points; ++i)
        {
            step.points[i] = Fixture.Create("Point");
            step.points[i].transform.position = new Vector3(i * 2f, 0f, 3f);
            step.points[i].AddComponent<PrefabDropper>().prefab = prefab;
        }
        return step;
    }

    static int Alive(GameObject[] objects)
    {
        int n = 0;
        foreach (GameObject o in objects)
        {
            if (o != null)
                ++n;
        }
        return n;
    }

    // The match client hears that a spawned object died, as from its enemy controller.
    static void Gone(WaveLevel level, GameObject child)
    {
        level.client.director.AddEnemy(child);
        level.client.UnregisterEnemy(child);
        Object.Destroy(child);
    }

    [Test]
    public void ASequenceRunsItsStepsStrictlyOneAfterAnother()
    {
        var level = new WaveLevel(1);
        var made = new List<GameObject>();
        try
        {
            GameObject prefab = Fixture.Create("Spawned");
            var steps = new[] { Step(2, prefab), Step(1, prefab), Step(2, prefab) };
            ActionSequence sequence = Fixture.Create("Sequence").AddComponent<ActionSequence>();
            ActionRecorder atStart = Recorder("At start");
            ActionRecorder atEnd = Recorder("At end");
            sequence.startTargets = new[] { atStart.gameObject };
            sequence.endTargets = new[] { atEnd.gameObject };
            sequence.stepObjects = new[] { steps[0].gameObject, steps[1].gameObject, steps[2].gameObject };

            sequence.Execute();
            Assert.AreEqual(1, atStart.executed, "start targets told at once");
            for (int s = 0; s < steps.Length; ++s)
            {
                for (int other = 0; other < steps.Length; ++other)
                {
                    int expected = other == s ? steps[other].points.Length : 0;
                    Assert.AreEqual(expected, Alive(steps[other].spawned ?? new GameObject[0]),
                                    "while step " + s + " runs, objects of step " + other);
                }
                made.AddRange(steps[s].spawned);
                Assert.AreEqual(0, atEnd.executed, "end targets wait during step " + s);
                GameObject[] children = (GameObject[])steps[s].spawned.Clone();
                for (int i = 0; i < children.Length; ++i)
                {
                    Gone(level, children[i]);
                    bool last = i == children.Length - 1;
                    Assert.AreEqual(!last, level.client.spawners.Contains(steps[s]),
                                    "step " + s + " registered until its last object is gone");
                }
            }
            Assert.AreEqual(1, atEnd.executed, "end targets told after the third step");
            Assert.AreEqual(1, atStart.executed, "start targets told once");
            LogCapture.Take(LogType.Log, GameNames.Logs.SpawnStepRun, 3);
            LogCapture.Take(LogType.Log, GameNames.Logs.SpawnStepChildGone, 5);
            LogCapture.Take(LogType.Log, GameNames.Logs.SpawnStepDone, 3);
        }
        finally
        {
            foreach (GameObject o in made)
            {
                if (o != null)
                    Object.Destroy(o);
            }
            level.Restore();
        }
    }

    [Test]
    public void AStepWithoutPointsIsDoneAtOnce()
    {
        var level = new WaveLevel(1);
        try
        {
            ActionSequence sequence = Fixture.Create("Sequence").AddComponent<ActionSequence>();
            ActionRecorder atEnd = Recorder("At end");
            sequence.endTargets = new[] { atEnd.gameObject };
            sequence.stepObjects = new[] { Step(0, null).gameObject };
            sequence.Execute();
            Assert.AreEqual(1, atEnd.executed, "end targets told in the same call");
            Assert.AreEqual(0, level.client.spawners.Count, "no step left waiting");
            sequence.Execute();
            Assert.AreEqual(2, atEnd.executed, "a sequence runs again from its first step");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator TriggerZonesExecuteWhenEnoughPlayersAreIn()
    {
        // requiredCount, maxUses, player slots, steps ("+" a player enters, "-" one leaves, "e" an
        // enemy enters), executions after each step, active after the last step
        object[,] cases =
        {
            { 2, 1, 2, "++", "01", false },
            { -1, 1, 4, "+++-++", "000001", false },
            { 1, -1, 1, "+-+-+", "11223", true },
            { 1, 2, 1, "+-+", "112", false },
            { 1, 1, 1, "e+", "01", false },
            { 0, -1, 2, "++", "00", true },
            // A player inside when the zone came on leaves first: the count stays at zero.
            { 1, -1, 1, "-+", "01", true },
        };
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            // The previous case's central object is gone before the zone looks for one.
            yield return 0;
            var level = new WaveLevel((int)cases[c, 2]);
            try
            {
                TriggerZone zone = Fixture.Create("Zone").AddComponent<TriggerZone>();
                zone.requiredCount = (int)cases[c, 0];
                zone.maxUses = (int)cases[c, 1];
                ActionRecorder target = Recorder("Zone target");
                zone.targets = new[] { target.gameObject };
                yield return 0;
                string steps = (string)cases[c, 3];
                string label = "required " + cases[c, 0] + ", uses " + cases[c, 1] + ", step ";
                Collider last = null;
                for (int i = 0; i < steps.Length; ++i)
                {
                    if (steps[i] == '-')
                        WaveLevel.Exit(zone, last ?? WaveLevel.Body(GameNames.Tags.Player));
                    else
                        WaveLevel.Enter(zone, last = WaveLevel.Body(steps[i] == 'e' ? GameNames.Tags.Enemy : GameNames.Tags.Player));
                    Assert.AreEqual(((string)cases[c, 4])[i] - '0', target.executed, label + i + " (" + steps[i] + ")");
                }
                Assert.AreEqual(cases[c, 5], zone.gameObject.active, label + "end: zone active");
            }
            finally
            {
                level.Restore();
            }
        }
    }

    [Test]
    public IEnumerator AZoneWithoutUsesSwitchesOffAtStartAndAToggleZoneFlipsItsTargets()
    {
        var level = new WaveLevel(1);
        try
        {
            TriggerZone unused = Fixture.Create("Unused zone").AddComponent<TriggerZone>();
            unused.maxUses = 0;
            ToggleZone toggle = Fixture.Create("Toggle zone").AddComponent<ToggleZone>();
            toggle.maxUses = -1;
            GameObject shown = Fixture.Create("Shown");
            GameObject hidden = Fixture.Create("Hidden");
            hidden.active = false;
            toggle.targets = new[] { shown, hidden };
            yield return 0;
            Assert.IsFalse(unused.gameObject.active, "maxUses 0 switches the zone off at start");
            Assert.IsTrue(toggle.matchClient == level.client, "a toggle zone starts as a trigger zone");
            WaveLevel.Enter(toggle, WaveLevel.Body(GameNames.Tags.Player));
            Assert.IsFalse(shown.active, "the active target goes inactive");
            Assert.IsTrue(hidden.active, "the inactive one active");
            Assert.AreEqual(1, toggle.uses, "one use");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator TogglesAndRelaysPassTheActionOn()
    {
        var level = new WaveLevel(1);
        try
        {
            GameObject parent = Fixture.Create("Children holder");
            ChildrenToggle children = parent.AddComponent<ChildrenToggle>();
            var kids = new GameObject[2];
            for (int i = 0; i < kids.Length; ++i)
            {
                kids[i] = Fixture.Create("Child " + i);
                kids[i].transform.parent = parent.transform;
            }
            children.Execute();
            Assert.IsFalse(kids[0].active || kids[1].active, "first execution hides the visible children");
            children.Execute();
            Assert.IsTrue(kids[0].active && kids[1].active, "the second shows them again");

            ActionRecorder near = Recorder("Relay target");
            ActionRecorder gone = Recorder("Gone target");
            GameObject plain = Fixture.Create("Plain target");
            ActionRelay relay = Fixture.Create("Relay").AddComponent<ActionRelay>();
            relay.targets = new[] { near.gameObject, gone.gameObject, plain, null };
            Object.Destroy(gone.gameObject);
            yield return 0;
            relay.Execute();
            Assert.AreEqual(1, near.executed, "a living target acts");

            GameObject on = Fixture.Create("On");
            ToggleTargets toggles = Fixture.Create("Toggles").AddComponent<ToggleTargets>();
            toggles.targets = new[] { on };
            toggles.Execute();
            Assert.IsFalse(on.active, "toggled off");
            toggles.Execute();
            Assert.IsTrue(on.active, "toggled on");
        }
        finally
        {
            level.Restore();
        }
    }

    [Test]
    public IEnumerator ARouteLeadsTheMoverOverItsPointsAtItsOwnHeightAndHome()
    {
        var level = new WaveLevel(1);
        var events = new EventNames();
        EventBus.Subscribe(events, 4);
        try
        {
            GameObject mover = Fixture.Create(GameNames.Objects.Mover);
            mover.transform.position = new Vector3(0f, 2f, 0f);
            MoverStub moved = mover.AddComponent<MoverStub>();
            RouteRunner route = Fixture.Create("Route").AddComponent<RouteRunner>();
            ActionRecorder first = Recorder("Route point 0");
            ActionRecorder second = Recorder("Route point 1");
            first.transform.position = new Vector3(5f, 7f, 0f);
            second.transform.position = new Vector3(5f, -3f, 5f);
            route.points = new[] { first.gameObject, second.gameObject };
            route.waits = new[] { 0.5f, 0.2f };
            yield return 0;

            route.Execute();
            Assert.IsTrue(level.client.routeActive, "the route is marked on the match client");
            Assert.AreEqual(new Vector3(5f, 2f, 0f), moved.targets[0], 0.001f, "first point at the mover's height");
            yield return 0;
            Assert.AreEqual(1, first.executed, "the first point is told on arrival");
            yield return new WaitForSeconds(0.4f);
            Assert.AreEqual(1, moved.targets.Count, "waiting at the first point");
            yield return new WaitForSeconds(0.2f);
            Assert.AreEqual(new Vector3(5f, 2f, 5f), moved.targets[1], 0.001f, "second point at the mover's height");
            yield return new WaitForSeconds(0.4f);
            Assert.AreEqual(1, second.executed, "the second point told");
            Assert.AreEqual(new Vector3(0f, 2f, 0f), moved.targets[2], 0.001f, "then home");
            yield return 0;
            Assert.IsFalse(level.client.routeActive, "the route ends at home");
            Assert.AreEqual(GameNames.Events.TriggerStart + "," + GameNames.Events.TriggerEnd,
                            string.Join(",", events.names.ToArray()), "start and end announced");
        }
        finally
        {
            EventBus.Unsubscribe(events);
            level.Restore();
        }
    }
}
