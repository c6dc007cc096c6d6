using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A state that handles two names: the first asks its machine for another state, the second is
// only heard. What it heard, per object, in order.
public class MatchStateProbe : MatchState
{
    public static readonly EventNameTable Names = new EventNameTable(
        GameNames.Events.OpenMenuEvent, GameNames.Events.CloseMenuEvent);

    public readonly List<int> heard = new List<int>();
    public StateMachine machine;
    public IState next;

    public MatchStateProbe(MatchController controller) : base(controller) { }

    public override void Enter(object owner) { Listen(); }
    public override void Exit() { StopListening(); }
    protected override EventNameTable HandledEvents() { return Names; }

    protected override void OnNamedEvent(int eventCase)
    {
        heard.Add(eventCase);
        if (eventCase == 0 && machine != null)
            machine.ChangeState(next);
    }
}

public class MatchStateTests
{
    [Test]
    public void TheNameTableMapsEachHandledNameToItsCaseAndNothingElse()
    {
        var table = new EventNameTable("A", "B", "C");
        Assert.AreEqual(-1, table.CaseOf(null), "a null name");
        Assert.IsFalse(table.IsBuilt, "a null name builds no table");
        object[,] cases =
        {
            { "A", 0 }, { "B", 1 }, { "C", 2 }, { "a", -1 }, { "", -1 }, { "D", -1 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], table.CaseOf((string)cases[i, 0]), "name '" + cases[i, 0] + "'");
        Assert.IsTrue(table.IsBuilt, "built on first use");
    }

    // Every flow event reaches every entered state; each acts on its own names only, a change of
    // state asked inside the dispatch happens before the send returns, and the state left stops
    // hearing at once.
    [Test]
    public void EnteredStatesHearEveryFlowEventAndActOnTheirOwnNamesDuringTheSend()
    {
        EventBus.Init();
        try
        {
            var machine = new StateMachine(null);
            var first = new MatchStateProbe(null);
            var second = new MatchStateProbe(null);
            first.machine = machine;
            first.next = second;
            machine.ChangeState(first);

            EventBus.Send(MatchState.FlowEventKey, GameNames.Events.LeaveMatchEvent);
            EventBus.Send(MatchState.FlowEventKey, GameNames.Events.CloseMenuEvent);
            EventBus.Send(MatchController.ScreenEventKey, GameNames.Events.OpenMenuEvent);
            Assert.AreEqual("1", string.Join(",", first.heard.ConvertAll(c => c.ToString()).ToArray()),
                            "foreign names and other keys are ignored");

            EventBus.Send(MatchState.FlowEventKey, GameNames.Events.OpenMenuEvent);
            Assert.IsTrue(ReferenceEquals(second, machine.current), "changed inside the send");
            Assert.AreEqual(0, MatchControllerHarness.SubscriptionsOf(first), "the state left stopped listening");
            Assert.AreEqual(1, MatchControllerHarness.SubscriptionsOf(second), "the state entered listens");
            Assert.AreEqual("1,0", string.Join(",", first.heard.ConvertAll(c => c.ToString()).ToArray()), "first");
            Assert.AreEqual(0, second.heard.Count, "the new state did not hear the event that entered it");

            second.OnEvent(IndexOfNamed(null));
            Assert.AreEqual(0, second.heard.Count, "a record without a name is ignored");
            Assert.IsTrue(MatchStateProbe.Names.IsBuilt, "one table for the class, built by the first event");
        }
        finally
        {
            EventBus.Init();
        }
    }

    // A pool record carrying the name, as the bus hands it to listeners.
    static int IndexOfNamed(string name)
    {
        EventBus.events[0].name = name;
        return 0;
    }

    [Test]
    public void TheIdleStateLeavesNothingBehind()
    {
        EventBus.Init();
        int objects = Object.FindObjectsOfType(typeof(GameObject)).Length;
        var machine = new StateMachine(null);
        var idle = new IdleState(null);
        machine.ChangeState(idle);
        machine.Update();
        machine.ChangeState(null);
        Assert.AreEqual(-1, EventBus.highestSubscription, "no subscription");
        Assert.AreEqual(objects, Object.FindObjectsOfType(typeof(GameObject)).Length, "no object");
    }
}
